// A card host on the loopback interface for the tests: an HTTPS server (cpp-httplib with
// OpenSSL) with a certificate for "localhost" made when it starts. Each address under
// /pirk/ answers in its own way: a real picture, an error status, a page, nothing, too much,
// a stall, a slow but steady body. It stops with the object.
#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vmtest {

class TestCardHost {
 public:
  // How one address answers.
  enum class Answer {
    Picture,         // 200, the picture, with its length
    PictureChunked,  // 200, the picture, without a length
    PictureChunkedCut,  // 200, half the picture without a length, then the connection drops
    NotFound,        // 404
    ServerError,     // 500 with a short text
    Html,            // 200, an HTML page
    Empty,           // 200, no body
    OverCap,         // 200, a length one byte over `cap`
    OverCapChunked,  // 200, more than `cap` bytes without a length
    Stall,           // 200, the picture's length, 200 bytes, then nothing more
    SlowSteady,      // 200, the picture in 12 pieces, `slowGapMs` apart
  };

  // `picture`: the bytes of the real card picture served; `cap`: the download limit.
  TestCardHost(const std::filesystem::path& dir, std::vector<unsigned char> picture, int64_t cap)
      : dir_(dir), picture_(picture.begin(), picture.end()), cap_(cap) {
    makeCertificate();
    server_ = std::make_unique<httplib::SSLServer>(cert_, key_);
    if (!server_->is_valid()) throw std::runtime_error("the test card host has no usable certificate");
  }
  ~TestCardHost() {
    stopping_ = true;
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  TestCardHost(const TestCardHost&) = delete;
  TestCardHost& operator=(const TestCardHost&) = delete;

  int slowGapMs = 200;

  // Serves `path` (e.g. "/pirk/g-n3.jpg") as told. Call before start().
  void serve(const std::string& path, Answer a) {
    server_->Get(path, [this, a](const httplib::Request&, httplib::Response& res) { answer(a, res); });
  }
  // Answers `path` with a redirect (302) to `to`, an address on this host or elsewhere.
  void redirect(const std::string& path, const std::string& to) {
    server_->Get(path, [this, to](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(to.rfind("/", 0) == 0 ? host() + to : to);
    });
  }
  void start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test card host cannot listen");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    for (int i = 0; i < 200 && !server_->is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string host() const { return "https://localhost:" + std::to_string(port_); }
  // The certificate to trust (PEM).
  std::string caFile() const { return (dir_ / "card-host-cert.pem").string(); }

 private:
  void answer(Answer a, httplib::Response& res) {
    const std::string& pic = picture_;
    switch (a) {
      case Answer::Picture:
        res.set_content(pic, "image/jpeg");
        return;
      case Answer::PictureChunked:
        res.set_chunked_content_provider("image/jpeg", [pic](size_t offset, httplib::DataSink& sink) {
          if (offset >= pic.size()) {
            sink.done();
            return true;
          }
          size_t n = std::min<size_t>(4096, pic.size() - offset);
          return sink.write(pic.data() + offset, n);
        });
        return;
      case Answer::PictureChunkedCut:
        res.set_chunked_content_provider("image/jpeg", [pic](size_t offset, httplib::DataSink& sink) {
          if (offset >= pic.size() / 2) return false;  // drops the connection mid-body
          return sink.write(pic.data() + offset, std::min<size_t>(4096, pic.size() / 2 - offset));
        });
        return;
      case Answer::NotFound:
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
      case Answer::ServerError:
        res.status = 500;
        res.set_content("the server broke", "text/plain");
        return;
      case Answer::Html:
        res.set_content("<!doctype html><html><body><p>维护中</p></body></html>", "text/html");
        return;
      case Answer::Empty:
        res.set_content("", "image/jpeg");
        return;
      case Answer::OverCap:
        res.set_content_provider(size_t(cap_) + 1, "image/jpeg",
                                 [](size_t, size_t length, httplib::DataSink& sink) {
                                   std::string block(std::min<size_t>(length, 65536), '\xff');
                                   return sink.write(block.data(), block.size());
                                 });
        return;
      case Answer::OverCapChunked: {
        int64_t cap = cap_;
        res.set_chunked_content_provider("image/jpeg", [cap](size_t offset, httplib::DataSink& sink) {
          if (int64_t(offset) > cap + 65536) {
            sink.done();
            return true;
          }
          std::string block(65536, '\xff');
          return sink.write(block.data(), block.size());
        });
        return;
      }
      case Answer::Stall:
        res.set_content_provider(pic.size(), "image/jpeg",
                                 [this, pic](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset == 0) return sink.write(pic.data(), 200);
                                   // Nothing more, until the client gives up or the host stops.
                                   for (int i = 0; i < 1000 && !stopping_ && sink.is_writable(); ++i)
                                     std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                   return false;
                                 });
        return;
      case Answer::SlowSteady:
        res.set_content_provider(pic.size(), "image/jpeg",
                                 [this, pic](size_t offset, size_t length, httplib::DataSink& sink) {
                                   if (offset > 0) {
                                     for (int i = 0; i < slowGapMs / 10 && !stopping_; ++i)
                                       std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                   }
                                   size_t piece = pic.size() / 12 + 1;
                                   return sink.write(pic.data() + offset, std::min(piece, length));
                                 });
        return;
    }
  }

  // A self-signed certificate for localhost and 127.0.0.1, written out for the client to
  // trust.
  void makeCertificate() {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    if (!key_ || !cert_) throw std::runtime_error("cannot make a test key");
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 24 * 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert_, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      if (!ext) throw std::runtime_error("cannot make a test certificate");
      X509_add_ext(cert_, ext, -1);
      X509_EXTENSION_free(ext);
    }
    if (!X509_sign(cert_, key_, EVP_sha256())) throw std::runtime_error("cannot sign the test certificate");
    std::FILE* f = std::fopen(caFile().c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write the test certificate");
    PEM_write_X509(f, cert_);
    std::fclose(f);
  }

  std::filesystem::path dir_;
  std::string picture_;
  int64_t cap_;
  X509* cert_ = nullptr;
  EVP_PKEY* key_ = nullptr;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
};

}  // namespace vmtest

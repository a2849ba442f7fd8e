// Network access for the desktop: HTTPS requests with libcurl on one worker thread. Results
// and progress are handed to the game thread through the queue; a cancelled request never
// reports. Only https:// addresses are fetched, with certificate checks on, and file://
// addresses of regular files inside the one folder allowed for them (the bundled card
// pictures), opened segment by segment without following links.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/picture.h"
#include "platform/sdl/event_queue.h"
#include "platform/services.h"

namespace vm::sdl {

class NetWorker {
 public:
  struct Result {
    bool ok = false;
    long httpStatus = 0;
    std::string error;
    std::vector<unsigned char> body;
    int64_t total = 0;  // the size the host announced (0: none)
    std::shared_ptr<const DecodedPicture> picture;  // set by a request's `finish`
  };
  struct Request {
    std::string url;
    bool headOnly = false;       // a probe: no body
    long timeoutS = 5;           // the whole request; 0: no limit
    long connectTimeoutMs = 5000;
    size_t maxBytes = 16u << 20;  // bodies beyond this fail
    bool successOnly = true;      // an answer other than 2xx is a failure
    // Reports progress (done, total); the last report before a successful result is always
    // of the whole body.
    std::function<void(int64_t done, int64_t total)> progress;  // game thread
    // Runs on the worker once the transfer has ended, before `done` is posted: work on the
    // result that must not hold up the game thread (decoding a picture).
    std::function<void(Result&)> finish;                        // worker thread
    std::function<void(Result)> done;                           // game thread
  };

  explicit NetWorker(GameThreadQueue& queue);
  ~NetWorker();
  NetWorker(const NetWorker&) = delete;
  NetWorker& operator=(const NetWorker&) = delete;

  // Returns a handle for cancel(). A URL that is not https:// fails at once (reported on
  // the game thread like any other result).
  int submit(Request r);
  void cancel(int handle);
  // Trust this CA bundle instead of the system's (tests use a private certificate).
  void setCaFile(std::string path);
  // file:// addresses of files inside this folder are fetched too; none by default.
  void allowFiles(const std::filesystem::path& folder);
  // Whether an address would be fetched (https://, or a file in the allowed folder).
  bool fetchable(const std::string& url) const;
  // How many times the worker has woken up to look for work: it sleeps without a time
  // limit while nothing is under way.
  uint64_t wakeups() const { return wakeups_.load(); }
  // The bytes of a file:// address inside the allowed folder, read at once; false when the
  // address names no such file, it cannot be read, or it is larger than `maxBytes`.
  bool readAllowedFile(const std::string& url, size_t maxBytes, std::vector<unsigned char>& out) const;

 private:
  struct Transfer;
  void run();
  void post(int handle, std::function<void()> fn);
  // Runs the request's `finish` on this (worker) thread, then posts its `done`.
  void finishAndPost(int handle, const Request& req, Result res);
  // A file of the bundled folder, opened without following links and checked once open.
  static Result readBundled(const Request& req, const std::filesystem::path& root);

  GameThreadQueue& queue_;
  mutable std::mutex mu_;
  std::deque<std::pair<int, Request>> inbox_;
  std::set<int> cancelled_;
  std::set<int> live_;  // game thread: handles whose reports are still wanted
  std::string caFile_;
  std::filesystem::path fileRoot_;  // canonical; empty: no file:// addresses
  int next_ = 1;
  std::atomic<bool> stop_{false};
  std::condition_variable work_;  // a request, a cancel or the end arrived
  std::atomic<uint64_t> wakeups_{0};
  void* multi_ = nullptr;
  std::thread thread_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Reachability by a real HEAD request. A script can take over the answers (`net up|down`).
class CurlReachability : public Reachability {
 public:
  explicit CurlReachability(NetWorker& net) : net_(net) {}
  int probe(const std::string& url, std::function<void(bool available)> report) override;
  void cancel(int handle) override;
  // Scripted answers: probes answer `up` on the next frame without touching the network.
  void setScripted(bool scripted, bool up, GameThreadQueue* queue);

 private:
  NetWorker& net_;
  bool scripted_ = false, up_ = true;
  GameThreadQueue* queue_ = nullptr;
  std::map<int, std::shared_ptr<bool>> scriptedLive_;
  int nextScripted_ = 1 << 30;
};

// Picture downloads: no limit on the whole time, a connection within the limit, bodies up to
// the limit, success answers only; a finished body is checked and decoded on the worker. A script can hold downloads and answer them
// (`download ok|fail`).
class CurlDownloads : public Downloads {
 public:
  explicit CurlDownloads(NetWorker& net) : net_(net) {}
  int start(const std::string& url, const PictureFit& fit, Callbacks cb) override;
  void cancel(int handle) override;
  DownloadLimits limits() const override { return limits_; }
  void setLimits(const DownloadLimits& l) { limits_ = l; }
  void setScripted(bool scripted) { scripted_ = scripted; }
  // Scripted: answers the oldest held download. When ok, a file of the bundled card folder
  // brings its own bytes and any other address a tiny PNG. False if none is held.
  bool answerOldest(bool ok);
  size_t held() const { return held_.size(); }

 private:
  NetWorker& net_;
  DownloadLimits limits_;
  bool scripted_ = false;
  struct Held {
    int handle;
    std::string url;
    PictureFit fit;
    Callbacks cb;
  };
  std::deque<Held> held_;
  int nextScripted_ = 1 << 30;
};

}  // namespace vm::sdl

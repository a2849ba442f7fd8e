// The card viewer against real hosts: a loopback HTTPS card host started by the tests, the
// desktop's libcurl downloads, and the game's own viewer in the album. Every answer the host
// can give ends where the viewer's rulings say: a real picture shows; an error status, a
// page, an empty body, a body over the limit, a stall, a missing length and a host that
// never completes its connection end on the error step; a slow download that keeps coming
// is never cut off. Also the bundled card folder fetched through file:// addresses.
#if VELMORA_HAVE_SDL

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "card_host.h"
#include "picture_files.h"
#include "cards/card_album.h"
#include "cards/card_record.h"
#include "cards/card_viewer.h"
#include "platform/picture.h"
#include "platform/sdl/event_queue.h"
#include "platform/sdl/net.h"
#include "shell/small_clips.h"
#include "test_support.h"
#include "velmora_config.h"

namespace {

namespace fs = std::filesystem;
using Answer = vmtest::TestCardHost::Answer;

fs::path freshDir(const std::string& tag) {
  fs::path d = fs::temp_directory_path() /
               ("velmora-cardhost-" + tag + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(d);
  return d;
}

std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A card picture as the host serves it: the build's own rendering of N card 1 when there is
// one, else a 600x800 JPEG made here.
std::vector<unsigned char> cardPicture() {
  fs::path built = fs::path(VELMORA_CARD_DIR) / "pirk" / "g-n1.jpg";
  if (fs::exists(built)) return readBytes(built);
  return vmtest::jpegOf(600, 800, [](int x, int y, unsigned char* p) {
    p[0] = 240;
    p[1] = static_cast<unsigned char>(150 + x * 80 / 600);
    p[2] = static_cast<unsigned char>(170 + y * 60 / 800);
  });
}

class RealCardHost : public ::testing::Test {
 protected:
  fs::path dir;
  std::vector<unsigned char> picture = cardPicture();
  std::unique_ptr<vmtest::TestCardHost> host;
  vm::sdl::GameThreadQueue queue;
  std::unique_ptr<vm::sdl::NetWorker> net;
  std::unique_ptr<vm::sdl::CurlDownloads> downloads;
  std::unique_ptr<vmtest::GameHarness> hp;
  std::string hostBefore = vm::cardHost();

  // N card k is served as answers[k - 1]; `more` adds addresses before the host starts.
  void startHost(const std::vector<Answer>& answers,
                 const std::function<void(vmtest::TestCardHost&)>& more = nullptr) {
    dir = freshDir("https");
    host = std::make_unique<vmtest::TestCardHost>(dir, picture, vm::DownloadLimits().maxBytes);
    for (size_t k = 1; k <= answers.size(); ++k)
      host->serve(vm::cardPicturePath(vm::Rarity::N, int(k)), answers[k - 1]);
    if (more) more(*host);
    host->start();
  }
  // The game on its headless services, its picture downloads through libcurl.
  void startGame(const std::string& cardHost, vm::DownloadLimits limits) {
    net = std::make_unique<vm::sdl::NetWorker>(queue);
    if (host) net->setCaFile(host->caFile());
    downloads = std::make_unique<vm::sdl::CurlDownloads>(*net);
    downloads->setLimits(limits);
    vm::setCardHost(cardHost);
    hp = std::make_unique<vmtest::GameHarness>();
    vm::Services& s = hp->stage().services();
    s.downloads = downloads.get();
    s.pumpEvents = [this] { queue.runPending(); };
  }
  void TearDown() override {
    // The game first: its viewers end their downloads on the way out.
    hp.reset();
    downloads.reset();
    net.reset();
    host.reset();
    vm::setCardHost(hostBefore);
    if (!dir.empty()) fs::remove_all(dir);
  }
  vmtest::GameHarness& h() { return *hp; }

  // To the N page of the album, owning N cards 1 to `owned`.
  void toNormalPage(int owned) {
    nlohmann::json normal = nlohmann::json::object();
    for (int k = 1; k <= owned; ++k) normal[vm::cardKey(k)] = 1;
    ASSERT_TRUE(h().toParkAsReturningPlayer(
        {{"objd", {{"normal", normal}, {"rare", nlohmann::json::object()}, {"srare", nlohmann::json::object()},
                   {"ssrare", nlohmann::json::object()}}}}));
    h().frames(2);
    ASSERT_TRUE(h().tap("gatyaBtn"));
    h().frames(1);
    ASSERT_TRUE(h().tap("gatya.galbumBtn"));
    h().frames(1);
    ASSERT_TRUE(h().tap("galbum.st1Btn"));
  }
  vm::RarityClip* page() { return h().findAs<vm::CardAlbumScreen>("galbum")->rarityClip(); }
  vm::CardViewer* viewer() { return page()->viewer(); }

  // Opens N card k and runs display frames at their real pace, as the desktop does, until its
  // viewer leaves the loading step (or `limitMs` pass). Returns the real time it took.
  int64_t openAndWait(int k, int64_t limitMs = 10000) {
    EXPECT_TRUE(h().tap(page()->list()->slot(k)));
    auto t0 = std::chrono::steady_clock::now();
    int64_t r0 = h().stage().runningMs();
    for (;;) {
      h().frames(1);
      int64_t ran = h().stage().runningMs() - r0;
      std::this_thread::sleep_until(t0 + std::chrono::milliseconds(ran));
      vm::CardViewer* v = viewer();
      if (ran > 200 && (!v || (v->stateLabel() != "loading" && v->stateLabel() != "idle"))) break;
      if (ran > limitMs) break;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  }
  // Back to the list from the picture or the error step.
  void close() {
    vm::CardViewer* v = viewer();
    ASSERT_NE(v, nullptr);
    if (v->stateLabel() == "picture") {
      h().releaseAnywhere();
    } else if (v->okBtn()) {
      ASSERT_TRUE(h().tap(v->okBtn()));
    }
    ASSERT_EQ(v->stateLabel(), "idle");
  }
};

TEST_F(RealCardHost, EveryAnswerOfTheHostEndsWhereTheViewerRules) {
  struct Case {
    const char* name;
    Answer answer;
    const char* state;
  };
  const Case cases[] = {
      {"a real card picture", Answer::Picture, "picture"},
      {"404", Answer::NotFound, "err"},
      {"500", Answer::ServerError, "err"},
      {"200 with an HTML page", Answer::Html, "err"},
      {"200 with an empty body", Answer::Empty, "err"},
      {"a length over the limit", Answer::OverCap, "err"},
      {"a body over the limit without a length", Answer::OverCapChunked, "err"},
      {"a stall after some bytes", Answer::Stall, "err"},
      {"slow but steady", Answer::SlowSteady, "picture"},
      {"the picture without a length", Answer::PictureChunked, "picture"},
      {"a body without a length cut short", Answer::PictureChunkedCut, "err"},
  };
  std::vector<Answer> answers;
  for (const Case& c : cases) answers.push_back(c.answer);
  ASSERT_NO_FATAL_FAILURE(startHost(answers));
  // Shortened limits: 0.8 s without a new byte is a stall; the slow host sends a piece every
  // 0.2 s for 2.4 s in all.
  vm::DownloadLimits limits;
  limits.connectMs = 3000;
  limits.stallMs = 800;
  host->slowGapMs = 200;
  startGame(host->host(), limits);
  ASSERT_NO_FATAL_FAILURE(toNormalPage(int(answers.size())));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    int k = int(i) + 1;
    int64_t took = openAndWait(k);
    vm::CardViewer* v = viewer();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->card(), k);
    nlohmann::json url;
    ASSERT_TRUE(v->readField("url", url));
    EXPECT_EQ(url, host->host() + "/pirk/g-n" + std::to_string(k) + ".jpg");
    EXPECT_EQ(v->stateLabel(), c.state) << v->failure();
    if (std::string(c.state) == "picture") {
      ASSERT_NE(v->picture(), nullptr);
      ASSERT_NE(v->picture()->picture(), nullptr);
      EXPECT_EQ(v->picture()->picture()->width, 600);
      EXPECT_EQ(v->picture()->picture()->height, 800);
      EXPECT_EQ(v->percent, 100);
      EXPECT_FLOAT_EQ(v->loadGage() ? v->loadGage()->scaleX : 1, 1);
    } else {
      EXPECT_EQ(v->picture(), nullptr);
      EXPECT_FALSE(v->failure().empty());
    }
    if (c.answer == Answer::SlowSteady) {
      EXPECT_GT(took, 2 * limits.stallMs) << "it lasts longer than the stall limit";
    }
    if (c.answer == Answer::Stall) {
      EXPECT_LT(took, 5000);
    }
    ASSERT_NO_FATAL_FAILURE(close());
  }
}

TEST_F(RealCardHost, RedirectsAreFollowedOnHttpsOnlyAndAtMostThreeTimes) {
  // N card 1: three redirects to the picture; card 2: four; card 3: one to plain http.
  ASSERT_NO_FATAL_FAILURE(startHost({}, [](vmtest::TestCardHost& h) {
    h.serve("/real.jpg", Answer::Picture);
    h.redirect(vm::cardPicturePath(vm::Rarity::N, 1), "/a1");
    h.redirect("/a1", "/a2");
    h.redirect("/a2", "/real.jpg");
    h.redirect(vm::cardPicturePath(vm::Rarity::N, 2), "/b1");
    h.redirect("/b1", "/b2");
    h.redirect("/b2", "/b3");
    h.redirect("/b3", "/real.jpg");
    h.redirect(vm::cardPicturePath(vm::Rarity::N, 3), "http://localhost:1/real.jpg");
  }));
  startGame(host->host(), vm::DownloadLimits());
  ASSERT_NO_FATAL_FAILURE(toNormalPage(3));
  for (auto [k, state] : {std::pair{1, "picture"}, std::pair{2, "err"}, std::pair{3, "err"}}) {
    SCOPED_TRACE(k);
    openAndWait(k);
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->stateLabel(), state) << viewer()->failure();
    ASSERT_NO_FATAL_FAILURE(close());
  }
}

TEST_F(RealCardHost, AHostThatNeverCompletesItsConnectionIsGivenUpAtTheConnectLimit) {
  // A socket that listens and never answers: the connection is queued by the system, and the
  // TLS handshake never comes.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 8), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  vm::DownloadLimits limits;
  limits.connectMs = 500;
  limits.stallMs = 6000;  // longer, so the connect limit is the one that ends it
  startGame("https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)), limits);
  ASSERT_NO_FATAL_FAILURE(toNormalPage(1));
  int64_t took = openAndWait(1);
  ::close(fd);
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(viewer()->stateLabel(), "err");
  EXPECT_LT(took, 3000);
  EXPECT_GE(took, 450);
  ASSERT_NO_FATAL_FAILURE(close());
}

TEST_F(RealCardHost, TheBundledCardFolderIsFetchedThroughFileAddressesInsideItOnly) {
  dir = freshDir("files");
  fs::path cards = dir / "cards";
  fs::create_directories(cards / "pirk");
  {
    std::ofstream out(cards / "pirk" / "g-n1.jpg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
  }
  std::ofstream(dir / "secret.txt") << "not a card";
  fs::create_symlink(dir / "secret.txt", cards / "pirk" / "g-n2.jpg");
  // A link to a picture inside the folder and a pipe are not regular files of the folder
  // either: a file swapped for either is never followed, nor waited on.
  fs::create_symlink(cards / "pirk" / "g-n1.jpg", cards / "pirk" / "g-n4.jpg");
  ASSERT_EQ(::mkfifo((cards / "pirk" / "g-n5.jpg").c_str(), 0600), 0);
  startGame(vm::fileUrl(cards.string()), vm::DownloadLimits());
  net->allowFiles(cards);
  // Only files inside the folder are fetched.
  EXPECT_TRUE(net->fetchable(vm::fileUrl(cards.string()) + "/pirk/g-n1.jpg"));
  for (const std::string& url :
       {vm::fileUrl(cards.string()) + "/pirk/g-n2.jpg", vm::fileUrl(cards.string()) + "/../secret.txt",
        vm::fileUrl(cards.string()) + "/pirk/%2e%2e/%2e%2e/secret.txt", vm::fileUrl((dir / "secret.txt").string()),
        std::string("file:///etc/passwd"), std::string("file://elsewhere") + cards.string() + "/pirk/g-n1.jpg",
        vm::fileUrl(cards.string()) + "/pirk/g-n9.jpg", vm::fileUrl(cards.string()) + "/pirk",
        vm::fileUrl(cards.string()) + "/pirk/g-n4.jpg", vm::fileUrl(cards.string()) + "/pirk/g-n5.jpg"})
    EXPECT_FALSE(net->fetchable(url)) << url;

  ASSERT_NO_FATAL_FAILURE(toNormalPage(5));
  openAndWait(1);
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(viewer()->stateLabel(), "picture") << viewer()->failure();
  EXPECT_EQ(viewer()->picture()->picture()->width, 600);
  ASSERT_NO_FATAL_FAILURE(close());
  // A link out of the folder, a missing picture, a link inside it and a pipe end on the
  // error step.
  for (int k : {2, 3, 4, 5}) {
    SCOPED_TRACE(k);
    openAndWait(k);
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->stateLabel(), "err");
    ASSERT_NO_FATAL_FAILURE(close());
  }
}

// A script answering a download with "ok" gets the bundled picture's own bytes, so a scripted
// window shows the real card; a file outside the folder, a link out of it, a picture over
// the size limit and any host's address get the stand-in picture instead.
TEST(ScriptedCardDownloads, AnOkBringsTheBundledFilesOwnBytesAndAStandInOtherwise) {
  fs::path dir = freshDir("scripted");
  fs::path cards = dir / "cards";
  fs::create_directories(cards / "pirk");
  std::vector<unsigned char> jpeg = cardPicture();
  {
    std::ofstream out(cards / "pirk" / "g-n1.jpg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
  }
  std::ofstream(dir / "secret.txt") << "not a card";
  fs::create_symlink(dir / "secret.txt", cards / "pirk" / "g-n2.jpg");
  vm::sdl::GameThreadQueue queue;
  vm::sdl::NetWorker net(queue);
  net.allowFiles(cards);
  vm::sdl::CurlDownloads dl(net);
  dl.setScripted(true);
  const std::string folder = vm::fileUrl(cards.string());
  vm::DownloadLimits small;
  small.maxBytes = int64_t(jpeg.size()) - 1;
  struct Case {
    std::string url;
    bool underLimit;
    bool own;  // its own bytes, else the stand-in
  };
  for (const Case& c : std::vector<Case>{{folder + "/pirk/g-n1.jpg", false, true},
                                         {folder + "/pirk/g-n1.jpg", true, false},
                                         {folder + "/pirk/g-n2.jpg", false, false},
                                         {folder + "/pirk/g-n9.jpg", false, false},
                                         {vm::fileUrl((dir / "secret.txt").string()), false, false},
                                         {"https://img.example/pirk/g-n1.jpg", false, false}}) {
    SCOPED_TRACE(c.url);
    dl.setLimits(c.underLimit ? small : vm::DownloadLimits());
    std::shared_ptr<const vm::DecodedPicture> pic;
    vm::Downloads::Callbacks cb;
    cb.complete = [&](std::shared_ptr<const vm::DecodedPicture> p) { pic = std::move(p); };
    dl.start(c.url, {}, cb);
    ASSERT_TRUE(dl.answerOldest(true));
    ASSERT_NE(pic, nullptr);
    // The card is 600x800; the stand-in one pixel.
    EXPECT_EQ(pic->width, c.own ? 600 : 1);
    EXPECT_EQ(pic->height, c.own ? 800 : 1);
  }
  fs::remove_all(dir);
}

}  // namespace

#endif  // VELMORA_HAVE_SDL

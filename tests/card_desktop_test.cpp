// The card screens in the desktop window, under SDL's offscreen driver: a card picture
// downloaded through libcurl from a bundled-style card folder is drawn in the viewer at its
// place and size (not the placeholder look), and the draw screen draws a face of each rarity
// with its own looks.
#if VELMORA_HAVE_SDL

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/desktop_hooks.h"
#include "app/driver.h"
#include "app/game.h"
#include "cards/card_album.h"
#include "cards/card_draw.h"
#include "cards/card_record.h"
#include "cards/card_viewer.h"
#include "platform/picture.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/desktop_backend.h"
#include "platform/sdl/event_queue.h"
#include "platform/sdl/looks.h"
#include "platform/sdl/net.h"
#include "platform/stage.h"
#include "velmora_config.h"
#include "desktop_support.h"
#include "picture_files.h"

namespace {

namespace fs = std::filesystem;
using vmtest::loadShot;
using vmtest::Shot;

std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Mean {
  double r = 0, g = 0, b = 0;
  double distance(const Mean& o) const {
    return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)});
  }
};

class CardDesktop : public ::testing::Test {
 protected:
  fs::path dir;
  vm::sdl::GameThreadQueue queue;
  std::unique_ptr<vm::sdl::DesktopBackend> backend;
  std::unique_ptr<vm::sdl::NetWorker> net;
  std::unique_ptr<vm::sdl::CurlDownloads> downloads;
  std::unique_ptr<vm::Game> game;
  std::unique_ptr<vm::Driver> driver;
  std::string hostBefore = vm::cardHost();
  int screenW = 720, screenH = 1280;  // the window of the next start()

  void SetUp() override {
    vmtest::useOffscreenDrivers();
    dir = fs::temp_directory_path() /
          ("velmora-card-desktop-" + std::to_string(::getpid()) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir / "cards" / "pirk");
  }
  void TearDown() override {
    driver.reset();
    game.reset();
    downloads.reset();
    net.reset();
    backend.reset();
    vm::setCardHost(hostBefore);
    fs::remove_all(dir);
  }
  // The desktop window on a script, its card pictures downloaded through libcurl from a
  // card folder of the test's own, as the game fetches its bundled one.
  void start() {
    vm::sdl::DesktopConfig cfg;
    cfg.screenW = screenW;
    cfg.screenH = screenH;
    cfg.scripted = true;
    cfg.nativeDialogs = false;
    cfg.assetDir = VELMORA_ASSET_DIR;
    cfg.musicDir = VELMORA_MUSIC_DIR;
    cfg.cardLooksDir = VELMORA_CARD_LOOKS_DIR;
    backend = std::make_unique<vm::sdl::DesktopBackend>(cfg);
    net = std::make_unique<vm::sdl::NetWorker>(queue);
    net->allowFiles(dir / "cards");
    downloads = std::make_unique<vm::sdl::CurlDownloads>(*net);
    vm::Services s = backend->services();
    s.downloads = downloads.get();
    auto inner = s.pumpEvents;
    s.pumpEvents = [inner, this] {
      if (inner) inner();
      queue.runPending();
    };
    vm::GameOptions go;
    go.stage.startMs = 1'700'000'000'000;
    go.cardHost = vm::fileUrl((dir / "cards").string());
    game = std::make_unique<vm::Game>(go, s);
    backend->attach(&game->stage());
    game->launch();
    driver = std::make_unique<vm::Driver>(*game, nullptr, nullptr, vm::desktopDriverHooks(*backend));
  }
  // A returning player with `record` set, from the park to the results of a ten draw.
  static std::string toTenDrawResults(const std::string& record) {
    return vmtest::toPark(record) + R"(
frames 2
tap gatyaBtn
until gatya 1000
frames 1
tap g10btn
wait 3800
expect count gatya.fruitMcList 10
frames 1
)";
  }
  bool run(const std::string& script) {
    bool ok = driver->run(script, "card desktop");
    if (!ok) ADD_FAILURE() << driver->error();
    return ok;
  }
  Shot shoot(const std::string& name) {
    fs::path f = dir / (name + ".png");
    std::string err;
    EXPECT_TRUE(backend->screenshot(f, &err)) << err;
    // VELMORA_KEEP_SHOTS=DIR keeps a copy of each screenshot there, to look at.
    if (std::getenv("VELMORA_KEEP_SHOTS")) fs::copy_file(f, fs::path(std::getenv("VELMORA_KEEP_SHOTS")) / f.filename(), fs::copy_options::overwrite_existing);
    return loadShot(f);
  }
  // The mean colour of a stage rectangle as the window shows it.
  Mean shown(const Shot& s, float sx, float sy, float sw, float sh) {
    float x0, y0, x1, y1;
    backend->toPixel(sx, sy, x0, y0);
    backend->toPixel(sx + sw, sy + sh, x1, y1);
    Mean m;
    int n = 0;
    for (int y = int(std::ceil(y0)); y < int(y1) && y < s.h; ++y)
      for (int x = int(std::ceil(x0)); x < int(x1) && x < s.w; ++x) {
        SDL_Color c = s.at(x, y);
        m.r += c.r;
        m.g += c.g;
        m.b += c.b;
        ++n;
      }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
  }
};

// A JPEG of w x h pixels in four broad colour bands.
std::vector<unsigned char> bandedPicture(int w, int h) {
  static const unsigned char bands[4][3] = {{40, 150, 160}, {230, 120, 60}, {90, 60, 170}, {250, 210, 70}};
  return vmtest::jpegOf(
      w, h, [h](int, int y, unsigned char* p) { std::copy_n(bands[y * 4 / h], 3, p); }, 90);
}

// The global rectangle of a clip on the stage.
SDL_FRect stageRect(const vm::Clip* c) {
  float x, y;
  c->globalPos(x, y);
  return SDL_FRect{x, y, c->width * c->globalScaleX(), c->height * c->globalScaleY()};
}

bool overlaps(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(CardDesktop, TheViewerFitsAnyPictureInItsFrameClearOfThePagesTitleAndBackButton) {
  // The build's own picture of N card 1 when it has one, else one made here; and pictures of
  // other shapes and sizes, as other hosts serve them.
  fs::path built = fs::path(VELMORA_CARD_DIR) / "pirk" / "g-n1.jpg";
  struct Case {
    const char* name;
    int screenW, screenH;
    std::vector<unsigned char> jpeg;
  };
  const std::vector<unsigned char> card = fs::exists(built) ? readBytes(built) : bandedPicture(600, 800);
  const Case cases[] = {
      {"the card picture at 720x1280", 720, 1280, card},
      {"the card picture at 600x800", 600, 800, card},
      {"a large wide picture at 720x1280", 720, 1280, bandedPicture(2400, 1200)},
      {"a small tall picture at 600x800", 600, 800, bandedPicture(120, 400)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    {
      std::ofstream out(dir / "cards" / "pirk" / "g-n1.jpg", std::ios::binary);
      out.write(reinterpret_cast<const char*>(c.jpeg.data()), std::streamsize(c.jpeg.size()));
    }
    auto picture = vm::decodePicture(c.jpeg);
    ASSERT_NE(picture, nullptr);
    screenW = c.screenW;
    screenH = c.screenH;
    start();
    ASSERT_TRUE(run(vmtest::toPark(R"(save set objd {"normal": {"2": 1}, "rare": {}, "srare": {}, "ssrare": {}}
)") + R"(
frames 2
tap gatyaBtn
until gatya 1000
frames 1
tap galbumBtn
frames 1
tap st1Btn
frames 2
)"));
    auto* album = dynamic_cast<vm::CardAlbumScreen*>(game->root().child("galbum"));
    ASSERT_NE(album, nullptr);
    ASSERT_NE(album->rarityClip(), nullptr);
    const vm::Clip* title = album->child("titleText");
    const vm::Clip* back = album->rarityClip()->list()->child("backBtn");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(back, nullptr);
    Shot before = shoot("list");
    ASSERT_TRUE(run("tap st1Btn\nframes 1\nexpect state galbum.ng.viewer loading"));
    // The download runs on the network thread; frames go on at their pace meanwhile.
    vm::CardViewer* viewer = nullptr;
    for (int i = 0; i < 300; ++i) {
      ASSERT_TRUE(run("frames 1"));
      viewer = album->rarityClip()->viewer();
      if (viewer && viewer->stateLabel() != "loading") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->stateLabel(), "picture") << viewer->failure();
    vm::CardPicture* pic = viewer->picture();
    ASSERT_NE(pic, nullptr);
    // Within the frame, aspect kept, filling it one way.
    SDL_FRect r = stageRect(pic);
    float vx, vy;
    viewer->globalPos(vx, vy);
    EXPECT_GE(r.x + 0.01f, vx + vm::CardViewer::kFrameX);
    EXPECT_GE(r.y + 0.01f, vy + vm::CardViewer::kFrameY);
    EXPECT_LE(r.x + r.w, vx + vm::CardViewer::kFrameX + vm::CardViewer::kFrameW + 0.01f);
    EXPECT_LE(r.y + r.h, vy + vm::CardViewer::kFrameY + vm::CardViewer::kFrameH + 0.01f);
    EXPECT_TRUE(std::abs(r.w - vm::CardViewer::kFrameW) < 0.5f || std::abs(r.h - vm::CardViewer::kFrameH) < 0.5f);
    EXPECT_NEAR(r.w / r.h, float(picture->width) / float(picture->height), 0.01f);
    // Never decoded larger than twice the frame.
    EXPECT_LE(pic->picture()->width, vm::CardViewer::kDecodeFit.maxWidth);
    EXPECT_LE(pic->picture()->height, vm::CardViewer::kDecodeFit.maxHeight);
    EXPECT_FALSE(overlaps(r, stageRect(title)));
    EXPECT_FALSE(overlaps(r, stageRect(back)));

    Shot s = shoot("viewer");
    ASSERT_GT(s.w, 0);
    // The title and the back button look as they did before the card opened: nothing lies
    // over them.
    for (const vm::Clip* kept : {title, back}) {
      SDL_FRect k = stageRect(kept);
      Mean was = shown(before, k.x, k.y, k.w, k.h), now = shown(s, k.x, k.y, k.w, k.h);
      EXPECT_LT(now.distance(was), 6) << kept->name();
    }
    // Block by block, the window shows the picture's own colours, scaled into the frame.
    const Mean placeholder{255, 250, 252};
    int unlikePlaceholder = 0;
    const float sx = r.w / float(picture->width), sy = r.h / float(picture->height);
    for (int by = 0; by < 4; ++by)
      for (int bx = 0; bx < 4; ++bx) {
        SCOPED_TRACE(testing::Message() << "block " << bx << "," << by);
        // The inner part of each block, away from its edges.
        int bw = picture->width / 4, bh = picture->height / 4;
        int x0 = bx * bw + bw / 7, y0 = by * bh + bh / 10, w = bw * 5 / 7, h = bh * 8 / 10;
        Mean want;
        for (int y = y0; y < y0 + h; ++y)
          for (int x = x0; x < x0 + w; ++x) {
            const unsigned char* p = &picture->rgba[(size_t(y) * picture->width + x) * 4];
            want.r += p[0];
            want.g += p[1];
            want.b += p[2];
          }
        want.r /= w * h, want.g /= w * h, want.b /= w * h;
        Mean got = shown(s, r.x + x0 * sx, r.y + y0 * sy, w * sx, h * sy);
        EXPECT_LT(got.distance(want), 12) << "want " << want.r << "," << want.g << "," << want.b << " got "
                                          << got.r << "," << got.g << "," << got.b;
        if (got.distance(placeholder) > 40) ++unlikePlaceholder;
      }
    EXPECT_GE(unlikePlaceholder, 4);
  }
}

TEST_F(CardDesktop, TheDrawScreenDrawsAFaceOfEachRarity) {
  start();
  ASSERT_TRUE(run(vmtest::toPark() + R"(
frames 2
tap gatyaBtn
until gatya 1000
frames 1
)"));
  auto* draw = dynamic_cast<vm::CardDrawScreen*>(game->root().child("gatya"));
  ASSERT_NE(draw, nullptr);
  Shot before = shoot("before-faces");
  // One face of each rarity, as a ten draw shows them, in a row below the buttons.
  std::vector<vm::CardFace*> faces;
  const int cards[4] = {3, 5, 2, 6};
  for (vm::Rarity r : vm::kRarities) {
    auto* f = draw->add<vm::CardFace>(r, draw);
    f->placeCentre(110.f + 140.f * int(r), 820, 1);
    f->showCard(cards[int(r)]);
    faces.push_back(f);
  }
  ASSERT_TRUE(run("frames 1"));
  Shot s = shoot("faces");
  ASSERT_GT(s.w, 0);
  for (vm::CardFace* f : faces) {
    SCOPED_TRACE(f->look());
    float gx, gy;
    f->globalPos(gx, gy);
    // The face is drawn over the screen: where it stands, the window has changed.
    float w = vm::CardFace::kWidth, h = vm::CardFace::kHeight;
    int changed = 0;
    for (float dy : {0.1f, 0.35f, 0.6f, 0.85f})
      for (float dx : {0.1f, 0.5f, 0.85f})
        changed += shown(s, gx + w * dx, gy + h * dy, 6, 6).distance(shown(before, gx + w * dx, gy + h * dy, 6, 6)) > 6;
    EXPECT_GE(changed, 6);
    // Drawn by its own looks, the face's and its picture's, never as the plain fallback panel.
    vm::sdl::LookLibrary looks(nullptr, fs::path(VELMORA_ASSET_DIR) / "looks");
    EXPECT_NE(looks.find(f->look(), f->state(), f->stateLabel()), nullptr);
    EXPECT_NE(looks.find(f->g()->look(), f->g()->state(), f->g()->stateLabel()), nullptr);
  }
}

// The mean colour of a picture file over the part (fractions of its size) given.
Mean fileMean(const fs::path& file, float fx0, float fy0, float fx1, float fy1) {
  Shot s = loadShot(file);
  Mean m;
  int n = 0;
  for (int y = int(s.h * fy0); y < int(s.h * fy1); ++y)
    for (int x = int(s.w * fx0); x < int(s.w * fx1); ++x) {
      SDL_Color c = s.at(x, y);
      m.r += c.r, m.g += c.g, m.b += c.b;
      ++n;
    }
  if (n) m.r /= n, m.g /= n, m.b /= n;
  return m;
}

// Every text of the draw results, at the window's own scale, is at least 14 pixels tall:
// the ten small faces of a ten draw and the large face of a single draw, on a 600-wide screen.
TEST_F(CardDesktop, TheDrawResultsShowNoTextUnder14PixelsOnA600WideScreen) {
  screenW = 600;
  screenH = 800;
  start();
  ASSERT_TRUE(run(toTenDrawResults("save set coin 6300\n")));
  auto* draw = dynamic_cast<vm::CardDrawScreen*>(game->root().child("gatya"));
  ASSERT_NE(draw, nullptr);
  // The pixels of one stage unit, as the window shows the stage.
  float x0, y0, x1, y1;
  backend->toPixel(0, 0, x0, y0);
  backend->toPixel(100, 100, x1, y1);
  const float perUnit = (y1 - y0) / 100;
  auto expectReadable = [&](const vm::Clip* face) {
    int texts = 0;
    for (const vm::Clip* c : face->children()) {
      if (c->text().empty() || !c->visible) continue;
      ++texts;
      EXPECT_GE(c->fontSize * c->globalScaleY() * perUnit, 14.f) << c->name() << " '" << c->text() << "'";
    }
    EXPECT_GE(texts, 2) << "the face shows its rank and whose card it is";
  };
  for (vm::CardFace* f : draw->fruitMcList) expectReadable(f);
  ASSERT_TRUE(run("frames 20\ntap c4btn\nframes 2\ntap g1btn\nframes 2"));
  bool sawSingle = false;
  for (const vm::Clip* c : draw->children())
    if (auto* f = dynamic_cast<const vm::CardFace*>(c)) {
      sawSingle = true;
      expectReadable(f);
    }
  EXPECT_TRUE(sawSingle);
}

TEST_F(CardDesktop, DrawResultsAndAlbumSlotsShowEachCardsOwnThumbnail) {
  const fs::path thumbs = VELMORA_CARD_LOOKS_DIR;
  ASSERT_TRUE(fs::is_directory(thumbs)) << "the build made no card thumbnails";
  // The album's picture area of a slot: 88 x 74 at (6, 6) of its 100 x 120.
  const float px0 = 0.1f, py0 = 0.1f, px1 = 0.9f, py1 = 0.62f;
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{600, 800}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    TearDown();
    SetUp();
    screenW = w;
    screenH = h;
    start();
    // Three N cards owned before the draw: 1, 3 and 5 (the record keeps card k under k + 1).
    ASSERT_TRUE(run(toTenDrawResults(R"(save set coin 3000
save set objd {"normal": {"2": 1, "4": 2, "6": 1}, "rare": {}, "srare": {}, "ssrare": {}}
)")));
    auto* draw = dynamic_cast<vm::CardDrawScreen*>(game->root().child("gatya"));
    ASSERT_NE(draw, nullptr);
    Shot s = shoot("draw-results-" + std::to_string(w));
    ASSERT_GT(s.w, 0);
    for (vm::CardFace* f : draw->fruitMcList) {
      fs::path file = thumbs / ("card.g." + std::string(vm::rarityInfo(f->rarity()).code) + "-" +
                                std::to_string(f->g()->state()) + ".png");
      SCOPED_TRACE(file.filename().string());
      ASSERT_TRUE(fs::exists(file));
      float gx, gy;
      f->g()->globalPos(gx, gy);
      float gw = f->g()->width * f->g()->globalScaleX(), gh = f->g()->height * f->g()->globalScaleY();
      // The face's picture is the card's own thumbnail, as the window shows it.
      Mean want = fileMean(file, 0.15f, 0.15f, 0.85f, 0.85f);
      Mean got = shown(s, gx + gw * 0.15f, gy + gh * 0.15f, gw * 0.7f, gh * 0.7f);
      EXPECT_LT(got.distance(want), 14) << "want " << want.r << "," << want.g << "," << want.b << " got "
                                        << got.r << "," << got.g << "," << got.b;
    }
    ASSERT_TRUE(run("frames 20\ntap c4btn\nframes 1\ntap galbumBtn\nframes 2\ntap st1Btn\nframes 2"));
    auto* album = dynamic_cast<vm::CardAlbumScreen*>(game->root().child("galbum"));
    ASSERT_NE(album, nullptr);
    ASSERT_NE(album->rarityClip(), nullptr);
    vm::CardSlotList* list = album->rarityClip()->list();
    for (int k : {1, 3, 5}) EXPECT_GE(list->copies(k), 1) << "card " << k << " was owned before the draw";
    Shot a = shoot("album-" + std::to_string(w));
    ASSERT_GT(a.w, 0);
    Mean lockedSeen{}, ownedSeen{};
    bool haveLocked = false;
    for (int k = 1; k <= list->slotCount(); ++k) {
      vm::CardSlot* slot = list->slot(k);
      SCOPED_TRACE(testing::Message() << "slot " << k);
      float sx, sy;
      slot->globalPos(sx, sy);
      float sw = slot->width * slot->globalScaleX(), sh = slot->height * slot->globalScaleY();
      Mean got = shown(a, sx + sw * px0, sy + sh * py0, sw * (px1 - px0), sh * (py1 - py0));
      if (list->copies(k) > 0) {
        // An owned card: its own thumbnail, and its caption under it.
        ASSERT_EQ(slot->state(), k + 1);
        Mean want = fileMean(thumbs / ("galbum.card.n-" + std::to_string(k + 1) + ".png"), px0, py0, px1, py1);
        EXPECT_LT(got.distance(want), 14) << "want " << want.r << "," << want.g << "," << want.b << " got "
                                          << got.r << "," << got.g << "," << got.b;
        EXPECT_NE(slot->cap()->text(), "？");
        ownedSeen = got;
      } else {
        EXPECT_EQ(slot->state(), 1);
        EXPECT_EQ(slot->cap()->text(), "？");
        if (haveLocked) {
          EXPECT_LT(got.distance(lockedSeen), 3) << "every locked slot looks the same";
        }
        lockedSeen = got;
        haveLocked = true;
      }
    }
    ASSERT_TRUE(haveLocked);
    // The locked look is plainly unlike an owned card's.
    EXPECT_GT(ownedSeen.distance(lockedSeen), 20);
  }
}

}  // namespace

#endif  // VELMORA_HAVE_SDL

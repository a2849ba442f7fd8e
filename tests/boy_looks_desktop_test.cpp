// The boys' looks in the desktop window, under SDL's offscreen driver, at a tall and a short
// phone screen: each boy's room, and each boy's faces side by side in it. The pictures are
// kept in desktop-shots/ of the build's tests folder for a reviewer to look at.
#if VELMORA_HAVE_SDL

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop_hooks.h"
#include "app/driver.h"
#include "app/game.h"
#include "boys/faces.h"
#include "boys/profile.h"
#include "boys/room.h"
#include "platform/sdl/desktop_backend.h"
#include "platform/stage.h"
#include "desktop_support.h"

namespace {

namespace fs = std::filesystem;
using vmtest::loadShot;
using vmtest::Shot;

// The summed colour difference of two shots over a window rectangle, per pixel.
double difference(const Shot& a, const Shot& b, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = std::max(0, y0); y < std::min({y1, a.h, b.h}); ++y)
    for (int x = std::max(0, x0); x < std::min({x1, a.w, b.w}); ++x) {
      Uint32 p = a.px[size_t(y) * size_t(a.w) + size_t(x)], q = b.px[size_t(y) * size_t(b.w) + size_t(x)];
      for (int sh : {16, 8, 0}) sum += std::abs(int((p >> sh) & 255) - int((q >> sh) & 255));
      ++n;
    }
  return n ? sum / n : 0;
}

struct ScreenSize {
  int w, h;
};
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class BoyLooksDesktop : public ::testing::TestWithParam<ScreenSize> {
 protected:
  fs::path out = fs::path(VELMORA_SHOT_DIR);
  std::unique_ptr<vm::sdl::DesktopBackend> backend;
  std::unique_ptr<vm::Game> game;
  std::unique_ptr<vm::Driver> driver;

  void SetUp() override {
    vmtest::useOffscreenDrivers();
    fs::create_directories(out);
    vm::sdl::DesktopConfig cfg;
    cfg.screenW = GetParam().w;
    cfg.screenH = GetParam().h;
    cfg.scripted = true;
    cfg.nativeDialogs = false;
    cfg.audio = false;
    cfg.renderer = vm::sdl::RendererChoice::Software;
    cfg.assetDir = VELMORA_ASSET_DIR;
    backend = std::make_unique<vm::sdl::DesktopBackend>(cfg);
    vm::GameOptions go;
    go.stage.startMs = 1'700'000'000'000;
    game = std::make_unique<vm::Game>(go, backend->services());
    backend->attach(&game->stage());
    game->launch();
    driver = std::make_unique<vm::Driver>(*game, nullptr, nullptr, vm::desktopDriverHooks(*backend));
    ASSERT_TRUE(run(vmtest::toPark() + R"(
frames 2
)"));
  }
  void TearDown() override {
    driver.reset();
    game.reset();
    backend.reset();
  }
  bool run(const std::string& script) {
    bool ok = driver->run(script, "boy looks");
    if (!ok) ADD_FAILURE() << driver->error();
    return ok;
  }
  std::string size() const { return std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h); }
  Shot shoot(const std::string& name) {
    fs::path f = out / (name + "-" + size() + ".png");
    std::string err;
    EXPECT_TRUE(backend->screenshot(f, &err)) << err;
    return loadShot(f);
  }
  // Shows boy N's room, as his walker leads there, and lets it arrive.
  vm::BoyRoom* room(int boy) {
    const vm::BoyProfile& p = vm::boyProfile(boy);
    game->stage().save().set("k" + std::to_string(boy) + "lev", 1);
    game->stage().save().set("kpkp", 3);
    game->root().show("game");
    run("frames 1");
    game->root().show(p.roomLabel());
    run("frames 2");
    auto* r = dynamic_cast<vm::BoyRoom*>(game->root().child("room"));
    if (!r) ADD_FAILURE() << "no room for boy " << boy;
    return r;
  }
};

// Each room on its own, and the boy's faces in a row over it: every face is drawn, and each
// looks unlike his own face where his head is.
TEST_P(BoyLooksDesktop, ShowsEachRoomAndEachBoysFacesSideBySide) {
  std::vector<Shot> rooms;
  for (int boy = 1; boy <= 6; ++boy) {
    SCOPED_TRACE("boy " + std::to_string(boy));
    vm::BoyRoom* r = room(boy);
    ASSERT_NE(r, nullptr);
    rooms.push_back(shoot("room-k" + std::to_string(boy)));
    ASSERT_GT(rooms.back().w, 0);

    // His faces in two rows of three, each a whole figure at 180 x 300 stage units, over his room.
    if (vm::Clip* own = r->child("figure")) own->visible = false;
    const std::vector<vm::Face>& faces = vm::facesOf(boy);
    std::vector<vm::BoyFigure*> row;
    for (size_t i = 0; i < faces.size(); ++i) {
      auto* f = r->add<vm::BoyFigure>(boy);
      f->setName("face" + std::to_string(i));
      f->setSize(180, 300);
      f->setPos(20 + 205.f * float(i % 3), float(r->height) * 0.12f + 310.f * float(i / 3));
      row.push_back(f);
    }
    ASSERT_TRUE(run("frames 1"));
    for (size_t i = 0; i < faces.size(); ++i) row[i]->show(faces[i]);
    ASSERT_TRUE(run("frames 1"));
    Shot s = shoot("faces-k" + std::to_string(boy));
    // Where each head is drawn, in window pixels; every face against his own.
    std::vector<std::array<float, 4>> heads;
    for (vm::BoyFigure* f : row) {
      float gx, gy, x0, y0, x1, y1;
      f->globalPos(gx, gy);
      backend->toPixel(gx + 36, gy + 20, x0, y0);
      backend->toPixel(gx + 144, gy + 150, x1, y1);
      heads.push_back({x0, y0, x1, y1});
    }
    for (size_t i = 1; i < faces.size(); ++i) {
      // The same place in the window: the own face's head moved over face i's place.
      Shot moved = s;
      const auto& a = heads[0];
      const auto& b = heads[i];
      int dx = int(b[0] - a[0]), dy = int(b[1] - a[1]);
      for (int y = int(a[1]); y < int(a[3]); ++y)
        for (int x = int(a[0]); x < int(a[2]); ++x)
          if (x + dx >= 0 && x + dx < s.w && y + dy >= 0 && y + dy < s.h && x >= 0 && y >= 0)
            moved.px[size_t(y + dy) * size_t(s.w) + size_t(x + dx)] = s.px[size_t(y) * size_t(s.w) + size_t(x)];
      EXPECT_GT(difference(s, moved, int(b[0]), int(b[1]), int(b[2]), int(b[3])), 1.0)
          << vm::faceName(faces[i]) << " looks like his own face";
    }
  }
  // No two rooms are the same picture.
  for (size_t i = 0; i < rooms.size(); ++i)
    for (size_t j = i + 1; j < rooms.size(); ++j)
      EXPECT_GT(difference(rooms[i], rooms[j], 0, 0, rooms[i].w, rooms[i].h), 8.0)
          << "rooms of boys " << i + 1 << " and " << j + 1;
}

INSTANTIATE_TEST_SUITE_P(Screens, BoyLooksDesktop, ::testing::Values(ScreenSize{720, 1280}, ScreenSize{600, 800}),
                         [](const ::testing::TestParamInfo<ScreenSize>& i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace

#endif  // VELMORA_HAVE_SDL

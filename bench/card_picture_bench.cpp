// The card pictures' costs on the desktop: the longest and the 95th-percentile display frame
// while a 4096x4096 picture is downloaded, decoded and shown in the card viewer (the decoding
// runs on the network worker; the game thread only uploads the finished picture), and how
// often the network worker wakes up while nothing is downloading.
#if VELMORA_HAVE_SDL

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "cards/card_album.h"
#include "cards/card_record.h"
#include "cards/card_viewer.h"
#include "platform/sdl/desktop_backend.h"
#include "platform/sdl/event_queue.h"
#include "platform/sdl/net.h"
#include "desktop_game.h"
#include "picture_files.h"
#include "platform/stage.h"

namespace {

namespace fs = std::filesystem;
using vmbench::DesktopGame;

// A 4096x4096 JPEG of soft gradients (well under the 4 MB download limit).
std::vector<unsigned char> largePicture() {
  return vmtest::jpegOf(
      4096, 4096,
      [](int x, int y, unsigned char* p) {
        p[0] = static_cast<unsigned char>(x / 16);
        p[1] = static_cast<unsigned char>(y / 16);
        p[2] = static_cast<unsigned char>((x + y) / 32);
      },
      80);
}

void BM_FramesWhileALargeCardPictureArrives(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("velmora-bench-cards-" + std::to_string(::getpid()));
  fs::create_directories(dir / "pirk");
  {
    std::vector<unsigned char> jpeg = largePicture();
    std::ofstream(dir / "pirk" / "g-n1.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
  }
  const std::string hostBefore = vm::cardHost();
  for (auto _ : state) {
    vm::sdl::GameThreadQueue queue;
    vm::sdl::NetWorker net(queue);
    net.allowFiles(dir);
    vm::sdl::CurlDownloads downloads(net);
    DesktopGame g(true, [&](vm::Services& s, vm::GameOptions& go) {
      s.downloads = &downloads;
      auto inner = s.pumpEvents;
      s.pumpEvents = [inner, &queue] {
        if (inner) inner();
        queue.runPending();
      };
      go.cardHost = vm::fileUrl(dir.string());
    });
    vm::Game* game = g.game.get();
    vm::sdl::DesktopBackend* backend = g.backend.get();
    bool ok = g.play(R"(
save set ft true
save set fname "林"
save set mname "小雨"
save set car 1
save set car1lev 1
save set kpkp 3
save set cmc 3
save set ct 1800
save set objd {"normal": {"2": 1}, "rare": {}, "srare": {}, "ssrare": {}}
until title 5000
ad dismiss-splash
frames 2
tap startBtn
until game 3000
frames 2
tap gatyaBtn
until gatya 1000
frames 1
tap galbumBtn
frames 1
tap st1Btn
frames 2
tap st1Btn
)");
    if (!ok) {
      state.SkipWithError(g.driver->error().c_str());
      break;
    }
    auto* album = dynamic_cast<vm::CardAlbumScreen*>(game->root().child("galbum"));
    // Display frames at the game's pace until the picture shows, each timed whole: the
    // game's step, the upload of anything that arrived, drawing and presenting.
    std::vector<double> frameMs;
    const auto period = std::chrono::microseconds(1'000'000 / 30);
    auto next = std::chrono::steady_clock::now();
    bool shown = false;
    for (int i = 0; i < 30 * 20 && !shown; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      game->stage().runFrame();
      backend->afterFrame();
      frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      vm::CardViewer* v = album && album->rarityClip() ? album->rarityClip()->viewer() : nullptr;
      if (v && v->stateLabel() == "err") {
        state.SkipWithError(("the picture failed: " + v->failure()).c_str());
        break;
      }
      shown = v && v->stateLabel() == "picture";
      next += period;
      std::this_thread::sleep_until(next);
    }
    // And a second's frames with it on the screen.
    for (int i = 0; i < 30 && shown; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      game->stage().runFrame();
      backend->afterFrame();
      frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      next += period;
      std::this_thread::sleep_until(next);
    }
    if (!shown) {
      state.SkipWithError("the picture did not show within 20 s");
      break;
    }
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    state.SetIterationTime(sorted.back() / 1000.0);
    state.counters["max_frame_ms"] = sorted.back();
    state.counters["p95_frame_ms"] = sorted[sorted.size() * 95 / 100];
    state.counters["frames"] = double(sorted.size());
  }
  vm::setCardHost(hostBefore);
  fs::remove_all(dir);
}
BENCHMARK(BM_FramesWhileALargeCardPictureArrives)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);

// The network worker with nothing to download: its wake-ups per second.
void BM_NetWorkerIdleWakeups(benchmark::State& state) {
  for (auto _ : state) {
    vm::sdl::GameThreadQueue queue;
    vm::sdl::NetWorker net(queue);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // past its first look
    uint64_t w0 = net.wakeups();
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    state.counters["wakeups_per_s"] = double(net.wakeups() - w0) / s;
  }
}
BENCHMARK(BM_NetWorkerIdleWakeups)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

}  // namespace

#endif  // VELMORA_HAVE_SDL

// Cost of writing the save record: a realistic record of about sixty keys including the
// nested card map, flushed plainly (every change) and durably (background, quit), beside the
// floor any atomic save pays: the same bytes written to a temp file and renamed over the
// file. Read Flush/plain over RawWriteRename/plain (real time, medians of runs taken in
// turns, as bench/table.sh does) as the flush's overhead.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/save_store.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path makeTempDir() {
  std::string templ = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
  if (!::mkdtemp(templ.data())) return {};
  return templ;
}

void fillRecord(vm::SaveStore& s) {
  s.set("pname", "小明");
  s.set("coin", 12840);
  s.set("day", 23);
  s.set("lastMs", 1735312345678.0);
  s.set("musicVol", 0.8);
  s.set("sfxVol", 0.6);
  s.set("tutorialDone", true);
  for (int b = 1; b <= 6; ++b) {
    const std::string p = "boy" + std::to_string(b);
    s.set(p + "Name", "男孩" + std::to_string(b));
    s.set(p + "Love", 37 * b);
    s.set(p + "Talk", b % 4);
    s.set(p + "Scene", b % 3);
    s.set(p + "Met", b % 2 == 0);
    s.set(p + "Gift", 1735312000000.0 + b);
    s.set(p + "Mood", "开心");
    s.set(p + "Visits", 11 * b);
  }
  for (int i = 0; i < 5; ++i) s.set("stock" + std::to_string(i), 20 - i);
  json cards = json::object();
  for (int c = 0; c < 36; ++c) {
    cards["card" + std::to_string(c)] = {
        {"have", c % 3 != 0}, {"seen", c % 2 == 0}, {"url", "card/" + std::to_string(c) + ".png"}};
  }
  s.set("cards", cards);
}

void BM_Flush(benchmark::State& state, bool durable) {
  const fs::path dir = makeTempDir();
  {
    vm::SaveStore store(dir / "save.json");
    fillRecord(store);
    int n = 0;
    for (auto _ : state) {
      store.set("coin", ++n);
      bool ok = durable ? store.flushDurable() : store.flush();
      if (!ok) {
        state.SkipWithError("flush failed");
        break;
      }
    }
    state.counters["keys"] = static_cast<double>(store.all().size());
    state.counters["bytes"] = static_cast<double>(fs::file_size(store.file()));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

BENCHMARK_CAPTURE(BM_Flush, plain, false);
BENCHMARK_CAPTURE(BM_Flush, durable, true);

// The part of a flush that is not the file system: the record as the text the file holds.
void BM_SerializeRecord(benchmark::State& state) {
  vm::SaveStore store;
  fillRecord(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.all().dump(1));
}
BENCHMARK(BM_SerializeRecord)->Unit(benchmark::kMicrosecond);

// The floor: bytes to a temp file, then a rename over the file (synced when durable).
bool rawWriteRename(const fs::path& dir, const std::string& text, bool durable) {
  const std::string file = (dir / "save.json").string(), tmp = file + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  if (ok && durable) ok = ::fsync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(tmp.c_str(), file.c_str()) == 0;
  if (ok && durable) {
    int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = d >= 0 && ::fsync(d) == 0;
    if (d >= 0) ::close(d);
  }
  return ok;
}

// The record's bytes as the store writes them, written raw.
void BM_RawWriteRename(benchmark::State& state, bool durable) {
  const fs::path dir = makeTempDir();
  std::string text;
  {
    vm::SaveStore store;
    fillRecord(store);
    text = store.all().dump(1) + "\n";
  }
  for (auto _ : state) {
    if (!rawWriteRename(dir, text, durable)) {
      state.SkipWithError("raw write failed");
      break;
    }
  }
  state.counters["bytes"] = double(text.size());
  std::error_code ec;
  fs::remove_all(dir, ec);
}

BENCHMARK_CAPTURE(BM_RawWriteRename, plain, false);
BENCHMARK_CAPTURE(BM_RawWriteRename, durable, true);

}  // namespace

// libFuzzer target for the save record's loader: the input is the bytes of save.json, and
// after a line "--bak--" those of save.json.bak. The record is opened as at a launch (a
// broken file kept aside, the backup tried), read through every typed reader, written back
// as the start-up flush does and opened again; the second opening must find the same record.
// Any crash, sanitizer report or lost record is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/save_store.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process's own, in memory when the system offers one.
fs::path workFolder() {
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path dir = base / ("velmora-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void writeBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

void emptyFolder(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
}

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "save loader fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = workFolder();
  const fs::path file = dir / "save.json";
  std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSplit = "\n--bak--\n";
  size_t cut = input.find(kSplit);
  writeBytes(file, input.substr(0, cut));
  if (cut != std::string_view::npos) writeBytes(dir / "save.json.bak", input.substr(cut + kSplit.size()));

  auto quiet = [](const std::string&) {};
  {
    vm::SaveStore store(file, quiet);
    if (!store.all().is_object()) finding("the record is not a map");
    for (const auto& [key, value] : store.all().items()) {
      (void)store.getInt(key);
      (void)store.getInt64(key);
      (void)store.getReal(key);
      (void)store.getBool(key);
      (void)store.getText(key);
      (void)store.getMap(key);
    }
    if (!store.refusesWrites()) {
      if (!store.flush()) finding("the record loaded but could not be written back");
      vm::SaveStore again(file, quiet);
      if (again.all() != store.all()) finding("the record written back reads differently");
    }
  }
  emptyFolder(dir);
  return 0;
}

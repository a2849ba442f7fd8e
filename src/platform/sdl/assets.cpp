#include "platform/sdl/assets.h"

#include <cstdlib>
#include <system_error>


namespace vm::sdl {

namespace fs = std::filesystem;

namespace {

bool hasLooks(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "looks", ec);
}

fs::path exeDir(const std::string& argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.parent_path();
  if (!argv0.empty()) return fs::absolute(fs::path(argv0), ec).parent_path();
  return {};
}

}  // namespace

fs::path findAssetDir(const std::string& argv0) {
  if (const char* env = std::getenv("VELMORA_ASSETS"); env && *env) return fs::path(env);
  fs::path dir = exeDir(argv0);
  for (int up = 0; up < 3 && !dir.empty(); ++up) {
    if (hasLooks(dir / "assets")) return dir / "assets";
    dir = dir.parent_path();
  }
#ifdef VELMORA_ASSET_DIR
  if (hasLooks(fs::path(VELMORA_ASSET_DIR))) return fs::path(VELMORA_ASSET_DIR);
#endif
  return fs::path("assets");
}

fs::path findCardLooksDir(const std::string& argv0) {
  std::error_code ec;
  fs::path dir = exeDir(argv0);
  if (!dir.empty() && fs::is_directory(dir / "card-looks", ec)) return dir / "card-looks";
#ifdef VELMORA_CARD_LOOKS_DIR
  if (fs::is_directory(fs::path(VELMORA_CARD_LOOKS_DIR), ec)) return fs::path(VELMORA_CARD_LOOKS_DIR);
#endif
  return {};
}

bool isPlainAssetName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace vm::sdl

/*
 * Probes the disk for the game's data. The executable's folder yields candidate folders, and the
 * first with looks/ in it fills in for what an override folder lacks. Only looks/ is compulsory:
 * without it the search throws, while the other parts may come back empty or absent.
 */
#include "platform/sdl/assets.h"

#include <cstdlib>
#include <system_error>

namespace vm::sdl {

namespace fs = std::filesystem;

namespace {

// A path that is missing or cannot be examined counts as no folder instead of throwing.
bool isDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

fs::path executableDir(const std::string& argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.parent_path();
  if (!argv0.empty()) {
    fs::path p = fs::absolute(fs::path(argv0), ec);
    if (!ec) return p.parent_path();
  }
  return {};
}

std::vector<fs::path> dataFolders(const fs::path& exeDir) {
  if (exeDir.empty()) return {};
  // For /opt/bin this gives /opt/share/velmora, then /opt/bin; the ".." is folded as text,
  // following no links.
  return {(exeDir / ".." / "share" / "velmora").lexically_normal(), exeDir};
}

GameData findGameData(const fs::path& exeDir, const std::string& override) {
  // The executable's own data folder: the first that holds looks.
  fs::path own;
  for (const fs::path& d : dataFolders(exeDir))
    if (isDir(d / "looks")) {
      own = d;
      break;
    }
  GameData g;
  if (!override.empty()) {
    std::error_code ec;
    g.assets = fs::absolute(fs::path(override), ec).lexically_normal();
    if (ec) g.assets = fs::path(override);
    // A wrong override is an error even when the executable's own data would do.
    if (!isDir(g.assets / "looks"))
      throw MissingData("VELMORA_ASSETS names " + g.assets.string() +
                        ", which holds no looks/ folder of the game's pictures");
  } else if (!own.empty()) {
    g.assets = own;
  } else {
    std::string where;
    for (const fs::path& d : dataFolders(exeDir)) where += (where.empty() ? "" : " or ") + d.string();
    if (where.empty()) where = "(the executable's folder is unknown)";
    throw MissingData("found no game data: looked for a looks/ folder in " + where +
                      "; install the game, or set VELMORA_ASSETS to its data folder");
  }
  auto firstHolding = [&](const fs::path& sub) {
    if (isDir(g.assets / sub)) return g.assets;
    if (!own.empty() && isDir(own / sub)) return own;
    return fs::path();
  };
  fs::path musicRoot = firstHolding("music");
  // Unlike the card folders, this path is set even when no music folder exists.
  g.music = (musicRoot.empty() ? g.assets : musicRoot) / "music";
  // Tests for cards/pirk but keeps cards, so a cards folder without pirk is passed over.
  fs::path cardsRoot = firstHolding(fs::path("cards") / "pirk");
  if (!cardsRoot.empty()) g.cards = cardsRoot / "cards";
  fs::path thumbsRoot = firstHolding("card-looks");
  if (!thumbsRoot.empty()) g.cardLooks = thumbsRoot / "card-looks";
  return g;
}

GameData findGameData() {
  const char* env = std::getenv("VELMORA_ASSETS");
  return findGameData(executableDir(), env ? std::string(env) : std::string());
}

bool isPlainAssetName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  // Unsigned, because UTF-8 bytes from 0x80 up would be negative in a signed char and refused as
  // control characters.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace vm::sdl

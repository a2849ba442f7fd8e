// Where the desktop build finds its data: drawn looks, card pictures, music and sound files.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vm::sdl {

// The game's data as the desktop uses it. The data folder holds looks/ (the SVGs), sfx/
// (optional sound files), music/ (the rendered tracks) and cards/pirk/ (the bundled card
// pictures) and card-looks/ (the thumbnails made from them).
struct GameData {
  std::filesystem::path assets;  // the folder holding looks/ and sfx/
  std::filesystem::path music;   // the rendered tracks; may be absent (the game is then silent)
  std::filesystem::path cards;   // the bundled card folder; empty when none was found
  // The card thumbnails made at build, looks searched after looks/; empty when none was found.
  std::filesystem::path cardLooks;
};

// No data folder where one was looked for; the message names the folders.
class MissingData : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folder of the running executable (from /proc/self/exe, else `argv0`); empty if unknown.
std::filesystem::path executableDir(const std::string& argv0 = {});

// Where an executable in `exeDir` has its own data, in the order looked at: ../share/velmora
// (installed), then `exeDir` itself (the build folder's layout).
std::vector<std::filesystem::path> dataFolders(const std::filesystem::path& exeDir);

// The game's data for an executable in `exeDir`. A non-empty `override` (VELMORA_ASSETS)
// names the folder of the looks and sounds; music/ and cards/ it does not hold come from the
// executable's own data. Throws MissingData when no folder holding looks/ is found.
GameData findGameData(const std::filesystem::path& exeDir, const std::string& override);
// The same for the running executable and $VELMORA_ASSETS.
GameData findGameData();

// Only plain file names (no folders, no "..", no leading dot) name a file inside an asset
// folder; anything else is refused so that a name can never reach outside it.
bool isPlainAssetName(const std::string& name);

}  // namespace vm::sdl

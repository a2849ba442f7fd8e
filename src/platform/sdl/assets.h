// Where the desktop build finds its drawn looks, music and sound files.
#pragma once

#include <filesystem>
#include <string>

namespace vm::sdl {

// The assets folder: $VELMORA_ASSETS when set, else the first "assets" folder holding
// "looks" next to the executable or one or two levels above it, else the source tree's
// (when built with VELMORA_ASSET_DIR), else "./assets". `argv0` may be empty.
std::filesystem::path findAssetDir(const std::string& argv0 = {});

// The thumbnails made at build from the card pictures: a "card-looks" folder beside the
// executable, else the build's (when built with VELMORA_CARD_LOOKS_DIR); empty when neither is
// there.
std::filesystem::path findCardLooksDir(const std::string& argv0 = {});

// Only plain file names (no folders, no "..", no leading dot) name a file inside an asset
// folder; anything else is refused so that a name can never reach outside it.
bool isPlainAssetName(const std::string& name);

}  // namespace vm::sdl

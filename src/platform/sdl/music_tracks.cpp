#include "platform/sdl/music_tracks.h"

#include <system_error>

namespace vm::sdl {

namespace fs = std::filesystem;

const std::vector<OwnTrack>& ownTracks() {
  static const std::vector<OwnTrack> tracks = {
      {"bgm1.mp3", "bgm1.ogg", 120},   // the park, where players stay long
      {"bgm10.mp3", "bgm10.ogg", 30},  // the story scenes' usual theme
      {"bgm8.mp3", "bgm8.ogg", 30},    // tender and serious moments
      {"bgm12.mp3", "bgm12.ogg", 30},  // the recital
      {"ame.mp3", "ame.ogg", 20},      // rain
  };
  return tracks;
}

std::string musicFileOf(const std::string& track) {
  for (const OwnTrack& t : ownTracks())
    if (t.track == track) return t.file;
  return track;
}

fs::path findMusicDir(const fs::path& assetDir, const std::string& argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if ((ec || self.empty()) && !argv0.empty()) self = fs::absolute(fs::path(argv0), ec);
  if (!self.empty() && fs::is_directory(self.parent_path() / "music", ec))
    return self.parent_path() / "music";
#ifdef VELMORA_MUSIC_DIR
  if (fs::is_directory(fs::path(VELMORA_MUSIC_DIR), ec)) return fs::path(VELMORA_MUSIC_DIR);
#endif
  return assetDir / "music";
}

}  // namespace vm::sdl

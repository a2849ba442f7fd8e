#include "platform/sdl/music_tracks.h"

#include <cmath>

// Set by cmake/music.cmake, which also checks the loudness of the rain over the park's music.
#ifndef VELMORA_RAIN_UNDER_MUSIC_DB
#error "VELMORA_RAIN_UNDER_MUSIC_DB is not defined"
#endif

namespace vm::sdl {

const std::vector<OwnTrack>& ownTracks() {
  static const std::vector<OwnTrack> tracks = {
      {"bgm1.mp3", "bgm1.ogg", 120},   // the park, where players stay long
      {"bgm10.mp3", "bgm10.ogg", 30},  // the story scenes' usual theme
      {"bgm8.mp3", "bgm8.ogg", 30},    // tender and serious moments
      {"bgm12.mp3", "bgm12.ogg", 30},  // the recital
      {"ame.mp3", "ame.ogg", 20, VELMORA_RAIN_UNDER_MUSIC_DB},  // rain
  };
  return tracks;
}

std::string musicFileOf(const std::string& track) {
  for (const OwnTrack& t : ownTracks())
    if (t.track == track) return t.file;
  return track;
}

double gainUnderMusic(const std::string& track) {
  for (const OwnTrack& t : ownTracks())
    if (t.track == track) return std::pow(10.0, -t.underMusicDb / 20.0);
  return 1.0;
}

}  // namespace vm::sdl

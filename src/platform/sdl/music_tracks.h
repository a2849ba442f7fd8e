// The game's own music: the track names the game plays (the names its players carry) and
// the files the build renders for them from the scores in music/. This table is the one
// place where a track name meets a file.
#pragma once

#include <string>
#include <vector>

namespace vm::sdl {

struct OwnTrack {
  std::string track;  // the name the game asks for ("bgm1.mp3")
  std::string file;   // the rendered file in the music folder ("bgm1.ogg")
  int minSeconds;     // the shortest the rendered loop may be (an intro not counted)
  // How many dB softer the track plays while another track plays with it: the rain, which
  // a rain talk lays over the park's music, so that the two together are no louder than
  // one track alone.
  int underMusicDb = 0;
};

// Every track the game plays, in no particular order.
const std::vector<OwnTrack>& ownTracks();

// The file in the music folder that plays `track`: the rendered file of one of the game's
// own tracks, or the name itself for any other (a file dropped into the folder by hand).
std::string musicFileOf(const std::string& track);

// The gain (0 to 1) of `track` while another track plays with it.
double gainUnderMusic(const std::string& track);

}  // namespace vm::sdl

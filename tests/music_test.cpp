// The game's own music as built: every track the game can ask for has a rendered file that
// SDL_mixer decodes, long enough, and whose end runs into its beginning without a gap or a
// click. (Loudness is measured by the music.loudness test with ffmpeg.)
#if VELMORA_HAVE_SDL

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/music_tracks.h"
#include "scenes/scene_loader.h"
#include "scenes/scenes.h"
#include "shell/music.h"
#include "talks/conversation.h"
#include "talks/talks.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace vm;
using namespace vm::sdl;

namespace {

// Every track name the game's players can carry: the park's, the scenes' (by the scene
// data and the scene player's own naming) and the rain talks'.
std::set<std::string> tracksTheGameAsksFor() {
  std::set<std::string> tracks;
  vmtest::GameHarness h;
  h.launch();
  ScreenRoot& r = h.root();
  r.go = false;
  r.show("init");
  if (r.bgmc()) tracks.insert(r.bgmc()->track());
  h.save().set("mname", "小春");
  for (int boy = 1; boy <= 6; ++boy) {
    for (const SceneData& s : scenesOf(boy))
      for (const std::string& p : s.music) tracks.insert(sceneTrackOf(p));
    for (const ConversationScript& t : talksOf(boy)) {
      if (!t.hasRain) continue;
      // The talk makes its rain player when it is set up on the stage.
      r.registerScreen("talk-probe", [boy, &t](ScreenRoot& root) { root.adopt(makeConversation(boy, t.talkNumber), true); });
      r.show("talk-probe");
      auto* c = dynamic_cast<ConversationScene*>(r.child("talk"));
      if (c && c->ame()) tracks.insert(c->ame()->track());
      r.show("init");
    }
  }
  return tracks;
}

// S16 stereo frames of a decoded chunk.
struct Pcm {
  const int16_t* s = nullptr;
  size_t frames = 0;
  int at(size_t frame, int ch) const { return s[2 * frame + size_t(ch)]; }
};

class MusicFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_OGG);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    dir = VELMORA_MUSIC_DIR;
  }
  void TearDown() override {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  fs::path dir;
};

TEST_F(MusicFiles, EveryTrackTheGameAsksForIsOneOfItsOwn) {
  std::set<std::string> asked = tracksTheGameAsksFor();
  std::set<std::string> own;
  for (const OwnTrack& t : ownTracks()) own.insert(t.track);
  EXPECT_EQ(asked, own) << "the game's players and the table of rendered tracks disagree";
  EXPECT_TRUE(asked.count("bgm1.mp3") && asked.count("ame.mp3") && asked.count("bgm12.mp3"));
}

TEST_F(MusicFiles, EachTrackDecodesIsLongEnoughAndLoopsWithoutAGapOrAClick) {
  for (const OwnTrack& t : ownTracks()) {
    SCOPED_TRACE(t.track);
    fs::path file = dir / musicFileOf(t.track);
    ASSERT_TRUE(fs::is_regular_file(file)) << file << " was not built";
    Mix_Music* m = Mix_LoadMUS(file.string().c_str());
    ASSERT_NE(m, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(m), MUS_OGG);
    double seconds = Mix_MusicDuration(m);
    Mix_FreeMusic(m);
    EXPECT_GT(seconds, t.minSeconds);
    EXPECT_LT(seconds, 200);

    // The whole loop, decoded: the last frames must run on into the first ones.
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    ASSERT_NE(c, nullptr) << Mix_GetError();
    Pcm pcm{reinterpret_cast<const int16_t*>(c->abuf), c->alen / 4};
    ASSERT_GT(pcm.frames, size_t(44100 * t.minSeconds));
    const size_t w = 441;  // 10 ms either side of the loop point
    for (int ch = 0; ch < 2; ++ch) {
      // The largest step between neighbouring samples near the loop point, inside the file.
      int local = 0;
      double energyEnd = 0, energyStart = 0;
      for (size_t i = 1; i < w; ++i) {
        local = std::max(local, std::abs(pcm.at(i, ch) - pcm.at(i - 1, ch)));
        local = std::max(local, std::abs(pcm.at(pcm.frames - i, ch) - pcm.at(pcm.frames - i - 1, ch)));
      }
      for (size_t i = 0; i < 4 * w; ++i) {
        energyStart += std::pow(pcm.at(i, ch), 2);
        energyEnd += std::pow(pcm.at(pcm.frames - 1 - i, ch), 2);
      }
      int seam = std::abs(pcm.at(0, ch) - pcm.at(pcm.frames - 1, ch));
      EXPECT_LE(seam, 2 * local + 64) << "a click where the loop starts again (channel " << ch << ")";
      // Neither side of the loop point is silence: the sound goes on across it at about the
      // same level (within 12 dB over 40 ms).
      EXPECT_GT(energyEnd, 0.0);
      EXPECT_GT(energyStart, 0.0);
      double ratio = 10 * std::log10((energyEnd + 1) / (energyStart + 1));
      EXPECT_LT(std::abs(ratio), 12.0) << "a gap or a jump in level at the loop point (channel " << ch << ")";
    }
    Mix_FreeChunk(c);
  }
}

}  // namespace

#endif  // VELMORA_HAVE_SDL

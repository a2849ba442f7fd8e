// The game's own music as built: every track the game can ask for has a rendered file that
// SDL_mixer decodes, long enough, and whose end runs into its loop point (its beginning, or
// the end of its intro) without a gap or a click. (Loudness is measured by the
// music.loudness test with ffmpeg.)
#if VELMORA_HAVE_SDL

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/audio.h"
#include "platform/sdl/event_queue.h"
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

// Where a file's loop starts again, in frames: after its intro (the LOOPSTART comment that
// SDL_mixer follows), or at the beginning.
size_t loopStartFrame(Mix_Music* m) {
  double t = Mix_GetMusicLoopStartTime(m);
  return t > 0 ? size_t(std::lround(t * 44100)) : 0;
}

// How far (dB) the difference between `n` frames at `a` and at `b` lies under those at `a`.
double differenceDb(const Pcm& pcm, size_t a, size_t b, size_t n, int ch) {
  double signal = 0, diff = 0;
  for (size_t i = 0; i < n; ++i) {
    signal += std::pow(pcm.at(a + i, ch), 2);
    diff += std::pow(pcm.at(a + i, ch) - pcm.at(b + i, ch), 2);
  }
  return 10 * std::log10((diff + 1) / (signal + 1));
}

// What the mixer hands to the device, gathered on the mixer's thread.
struct Capture {
  std::mutex mu;
  std::vector<int16_t> samples;
  static void SDLCALL hook(void* self, Uint8* stream, int len) {
    auto* c = static_cast<Capture*>(self);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    std::lock_guard<std::mutex> lock(c->mu);
    c->samples.insert(c->samples.end(), s, s + len / 2);
  }
};

// The first frame from which `n` frames of `pcm` at `from` appear in `heard`, or npos.
size_t find(const std::vector<int16_t>& heard, const Pcm& pcm, size_t from, size_t n) {
  const size_t frames = heard.size() / 2;
  for (size_t k = 0; k + n <= frames; ++k) {
    size_t i = 0;
    while (i < n && std::abs(heard[2 * (k + i)] - pcm.at(from + i, 0)) <= 2 &&
           std::abs(heard[2 * (k + i) + 1] - pcm.at(from + i, 1)) <= 2)
      ++i;
    if (i == n) return k;
  }
  return std::string::npos;
}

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
    const size_t loop = loopStartFrame(m);
    Mix_FreeMusic(m);
    EXPECT_GT(seconds - loop / 44100.0, t.minSeconds);
    EXPECT_LT(seconds, 200);

    // The whole file, decoded: the last frames must run on into the loop point.
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    ASSERT_NE(c, nullptr) << Mix_GetError();
    Pcm pcm{reinterpret_cast<const int16_t*>(c->abuf), c->alen / 4};
    ASSERT_GT(pcm.frames, loop + size_t(44100 * t.minSeconds));
    const size_t w = 441;  // 10 ms either side of the loop point
    for (int ch = 0; ch < 2; ++ch) {
      // The largest step between neighbouring samples near the loop point, inside the file.
      int local = 0;
      double energyEnd = 0, energyStart = 0;
      for (size_t i = 1; i < w; ++i) {
        local = std::max(local, std::abs(pcm.at(loop + i, ch) - pcm.at(loop + i - 1, ch)));
        local = std::max(local, std::abs(pcm.at(pcm.frames - i, ch) - pcm.at(pcm.frames - i - 1, ch)));
      }
      for (size_t i = 0; i < 4 * w; ++i) {
        energyStart += std::pow(pcm.at(loop + i, ch), 2);
        energyEnd += std::pow(pcm.at(pcm.frames - 1 - i, ch), 2);
      }
      int seam = std::abs(pcm.at(loop, ch) - pcm.at(pcm.frames - 1, ch));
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

// The park's intro plays once: SDL_mixer reads the loop point from the file, and a play
// without end runs from the file's last frame on into the first frame after the intro.
TEST_F(MusicFiles, TheParkPlaysItsIntroOnceAndThenLoopsFromAfterIt) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  if (freq != 44100 || format != AUDIO_S16SYS || channels != 2)
    GTEST_SKIP() << "the mixer runs at another format than the files";
  fs::path file = dir / musicFileOf("bgm1.mp3");
  ASSERT_TRUE(fs::is_regular_file(file)) << file << " was not built";
  Mix_Music* m = Mix_LoadMUS(file.string().c_str());
  ASSERT_NE(m, nullptr) << Mix_GetError();
  const double duration = Mix_MusicDuration(m);
  const double start = Mix_GetMusicLoopStartTime(m);
  EXPECT_GT(start, 4.0) << "no intro of a few bars before the loop point";
  EXPECT_LT(start, 20.0);
  EXPECT_NEAR(Mix_GetMusicLoopEndTime(m), duration, 1.0 / 44100);
  Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
  ASSERT_NE(c, nullptr) << Mix_GetError();
  Pcm pcm{reinterpret_cast<const int16_t*>(c->abuf), c->alen / 4};
  const size_t loop = loopStartFrame(m);
  ASSERT_GT(loop, size_t(44100));

  // The loop ends with the intro's last bars, so the second before the loop point sounds
  // the same on every pass (up to the encoder's noise).
  for (int ch = 0; ch < 2; ++ch)
    EXPECT_LT(differenceDb(pcm, loop - 44100, pcm.frames - 44100, 44100, ch), -20.0)
        << "the loop's last bars are not the intro's (channel " << ch << ")";

  // Played from half a second before its end, the music goes on after the intro.
  Capture heard;
  Mix_SetPostMix(&Capture::hook, &heard);
  ASSERT_EQ(Mix_PlayMusic(m, -1), 0) << Mix_GetError();
  ASSERT_EQ(Mix_SetMusicPosition(duration - 0.5), 0) << Mix_GetError();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  double at = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    at = Mix_GetMusicPosition(m);
    if (at > start + 0.6 && at < duration - 1) break;
    SDL_Delay(20);
  }
  Mix_HaltMusic();
  Mix_SetPostMix(nullptr, nullptr);
  EXPECT_GT(at, start + 0.6) << "the second pass did not start after the intro";
  EXPECT_LT(at, start + 5.0);

  std::vector<int16_t> played;
  {
    std::lock_guard<std::mutex> lock(heard.mu);
    played = heard.samples;
  }
  const size_t w = 4410;  // 100 ms
  size_t end = find(played, pcm, pcm.frames - w, w);
  ASSERT_NE(end, std::string::npos) << "the end of the file was not heard";
  ASSERT_LE(end + 3 * w, played.size() / 2);
  size_t next = find(played, pcm, loop, 2 * w);
  EXPECT_EQ(next, end + w) << "what follows the last frame is not the loop point";
  Mix_FreeChunk(c);
  Mix_FreeMusic(m);
}

// A rain talk lays the rain over the park's music: while another track plays, the rain
// plays softer, on whichever of the mixer's outputs it is (the music stream when it came
// first, as in a rain scene, or a channel of its own), and at its own level again alone.
TEST(MusicLevels, TheRainPlaysSofterWhileOtherMusicPlaysWithIt) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const double under = gainUnderMusic("ame.mp3");
  EXPECT_LT(under, 0.5) << "the rain over the park's music would be louder than one track";
  EXPECT_GT(under, 0.2) << "the rain would be lost under the park's music";
  EXPECT_EQ(gainUnderMusic("bgm1.mp3"), 1.0);
  GameThreadQueue q;
  SdlAudio a(q, VELMORA_MUSIC_DIR, fs::path(VELMORA_MUSIC_DIR) / "no-effects");
  if (!a.deviceOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  const int full = MIX_MAX_VOLUME;
  const int soft = int(std::lround(under * MIX_MAX_VOLUME));
  auto channelOf = [] {
    for (int c = 0; c < 4; ++c)
      if (Mix_Playing(c)) return c;
    return -1;
  };

  // The park's music first, on the stream; the rain over it on a channel.
  Audio::PlaybackId park = a.playMusic("bgm1.mp3", 0, 10, [] {});
  Audio::PlaybackId rain = a.playMusic("ame.mp3", 0, 10, [] {});
  ASSERT_NE(park, 0);
  ASSERT_NE(rain, 0);
  int ch = channelOf();
  ASSERT_GE(ch, 0);
  EXPECT_EQ(Mix_Volume(ch, -1), soft);
  EXPECT_EQ(Mix_VolumeMusic(-1), full);
  a.stopMusic(park);
  EXPECT_EQ(Mix_Volume(ch, -1), full) << "the rain alone stays soft";
  a.stopMusic(rain);

  // The rain first, on the stream; the park's music joins it, then the global volume moves.
  rain = a.playMusic("ame.mp3", 0, 10, [] {});
  EXPECT_EQ(Mix_VolumeMusic(-1), full);
  park = a.playMusic("bgm1.mp3", 0, 10, [] {});
  ASSERT_NE(park, 0);
  ch = channelOf();
  ASSERT_GE(ch, 0);
  EXPECT_EQ(Mix_Volume(ch, -1), full);
  EXPECT_EQ(Mix_VolumeMusic(-1), soft);
  a.setVolume(0.4);
  EXPECT_EQ(Mix_VolumeMusic(-1), int(std::lround(0.4 * under * MIX_MAX_VOLUME)));
  a.stopMusic(park);
  EXPECT_EQ(Mix_VolumeMusic(-1), int(std::lround(0.4 * MIX_MAX_VOLUME)));
  a.stopMusic(rain);
}

// The park's music on a channel (another track had the stream): a channel repeats a whole
// chunk, so the music plays from its loop point on, and never the intro again.
TEST(MusicLevels, OnAChannelTheParkPlaysFromItsLoopPoint) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  GameThreadQueue q;
  SdlAudio a(q, VELMORA_MUSIC_DIR, fs::path(VELMORA_MUSIC_DIR) / "no-effects");
  if (!a.deviceOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  if (freq != 44100 || format != AUDIO_S16SYS || channels != 2)
    GTEST_SKIP() << "the mixer runs at another format than the files";
  const std::string file = (fs::path(VELMORA_MUSIC_DIR) / musicFileOf("bgm1.mp3")).string();
  Mix_Music* m = Mix_LoadMUS(file.c_str());
  ASSERT_NE(m, nullptr) << Mix_GetError();
  const size_t loop = loopStartFrame(m);
  Mix_FreeMusic(m);
  ASSERT_GT(loop, size_t(44100));
  Mix_Chunk* c = Mix_LoadWAV(file.c_str());
  ASSERT_NE(c, nullptr) << Mix_GetError();
  Pcm pcm{reinterpret_cast<const int16_t*>(c->abuf), c->alen / 4};

  // The rain takes the stream and stops again before the mixer runs, so that what is heard
  // is the park's music alone from its first frame.
  Capture heard;
  SDL_LockAudio();
  Mix_SetPostMix(&Capture::hook, &heard);
  Audio::PlaybackId rain = a.playMusic("ame.mp3", 0, 10, [] {});
  Audio::PlaybackId park = a.playMusic("bgm1.mp3", 0, 10, [] {});
  a.stopMusic(rain);
  SDL_UnlockAudio();
  ASSERT_NE(park, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard<std::mutex> lock(heard.mu);
      if (heard.samples.size() >= 2 * 44100 / 2) break;
    }
    SDL_Delay(20);
  }
  Mix_SetPostMix(nullptr, nullptr);
  a.stopMusic(park);
  std::vector<int16_t> played;
  {
    std::lock_guard<std::mutex> lock(heard.mu);
    played = heard.samples;
  }
  size_t at = find(played, pcm, loop, 4410);
  EXPECT_NE(at, std::string::npos) << "the park's music on a channel did not start at its loop point";
  EXPECT_LT(at, size_t(4410));  // after at most a buffer or two that were mixed already
  Mix_FreeChunk(c);
}

}  // namespace

#endif  // VELMORA_HAVE_SDL

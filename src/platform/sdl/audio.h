// SDL_mixer audio: music tracks from the music folder, the sound effects (synthesised unless
// a file of the effect's name exists), one global volume over both. Completions are handed
// to the game thread through the queue. Without an audio device everything stays silent.
#pragma once

#include <array>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/event_queue.h"
#include "platform/services.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace vm::sdl {

class SdlAudio : public Audio {
 public:
  // `openDevice` false keeps it silent without trying (tests of the bookkeeping).
  SdlAudio(GameThreadQueue& queue, std::filesystem::path musicDir, std::filesystem::path sfxDir,
           bool openDevice = true);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  PlaybackId playMusic(const std::string& track, int startMs, int loops,
                       std::function<void()> onComplete) override;
  void stopMusic(PlaybackId id) override;
  void playEffect(const std::string& name) override;
  void setVolume(double v) override;
  double volume() const override { return volume_; }
  void setAmbientMode() override { ambient_ = true; }
  bool ambientMode() const override { return ambient_; }

  bool deviceOpen() const { return open_; }
  // Effects ready to play (synthesised or loaded).
  std::vector<std::string> effectsReady() const;
  // Playbacks still running.
  size_t activePlaybacks() const { return playbacks_.size(); }
  // Tracks warned about as missing (each once).
  const std::set<std::string>& warnedMissing() const { return warned_; }

 private:
  static constexpr int kMusicChannels = 4;
  struct Playback {
    std::string track;
    int startMs = 0;
    int remaining = 0;  // plays left, counting the current one; <= 0 = without end
    std::function<void()> onComplete;
    bool onMusicStream = false;  // Mix_Music, else a chunk on a reserved channel
    int channel = -1;
    Mix_Chunk* view = nullptr;  // the track's chunk from startMs on (owned), when startMs > 0
  };
  struct ChunkTrack {
    Mix_Chunk* chunk = nullptr;
    int users = 0;
    unsigned long long loopStart = 0;  // bytes: where a track with an intro loops from
  };

  static void musicFinishedHook();
  static void channelFinishedHook(int channel);
  void onMusicFinished(unsigned gen);
  void onChannelFinished(int channel, unsigned gen);
  bool startStream(Playback& p);
  bool startChunk(PlaybackId id, Playback& p);
  void finish(PlaybackId id);
  void release(Playback& p);
  void loadEffects(const std::filesystem::path& sfxDir);
  bool missingTrack(const std::string& track);
  void applyLevels();

  GameThreadQueue& queue_;
  std::filesystem::path musicDir_;
  bool open_ = false;
  int freq_ = 44100, channels_ = 2;
  unsigned short format_ = 0;
  double volume_ = 1.0;
  double streamGain_ = 1.0;  // of the track on the music stream, under the global volume
  bool ambient_ = false;
  PlaybackId next_ = 1;
  std::map<PlaybackId, Playback> playbacks_;
  PlaybackId streamOwner_ = 0;
  _Mix_Music* stream_ = nullptr;
  std::map<std::string, ChunkTrack> chunkTracks_;
  std::array<PlaybackId, kMusicChannels> channelOwner_{};
  std::map<std::string, Mix_Chunk*> effects_;
  std::vector<std::vector<unsigned char>> effectData_;
  std::set<std::string> warned_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Read by the mixer's thread in the hooks.
  std::atomic<unsigned> streamGen_{0};
  std::array<std::atomic<unsigned>, kMusicChannels> channelGen_{};
  std::atomic<bool> halting_{false};
};

}  // namespace vm::sdl

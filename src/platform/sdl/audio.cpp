#include "platform/sdl/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/sdl/assets.h"
#include "platform/sdl/music_tracks.h"
#include "platform/sdl/synth.h"

namespace vm::sdl {

namespace {
// SDL_mixer's hooks are plain functions; one audio backend exists at a time.
std::atomic<SdlAudio*> g_audio{nullptr};
}  // namespace

SdlAudio::SdlAudio(GameThreadQueue& queue, std::filesystem::path musicDir,
                   std::filesystem::path sfxDir, bool openDevice)
    : queue_(queue), musicDir_(std::move(musicDir)) {
  for (auto& g : channelGen_) g = 0;
  if (!openDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "velmora: no audio (" << SDL_GetError() << "); running silently\n";
    return;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    std::cerr << "velmora: no audio device (" << Mix_GetError() << "); running silently\n";
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  int ch = 0;
  // The device may open with other values than requested; start offsets and effect conversion
  // depend on the real ones.
  Mix_QuerySpec(&freq_, &format_, &ch);
  channels_ = ch > 0 ? ch : 2;
  Mix_AllocateChannels(kMusicChannels + 12);
  // Reserved channels are skipped when the mixer picks a free channel itself, so effects cannot
  // take a music channel.
  Mix_ReserveChannels(kMusicChannels);  // music chunks use 0..3, effects the rest
  g_audio = this;
  Mix_HookMusicFinished(&SdlAudio::musicFinishedHook);
  Mix_ChannelFinished(&SdlAudio::channelFinishedHook);
  loadEffects(sfxDir);
  // Must follow open_ = true, or setVolume would only store the value.
  setVolume(volume_);
}

SdlAudio::~SdlAudio() {
  *alive_ = false;
  if (!open_) return;
  // After these return no hook runs any more.
  Mix_HookMusicFinished(nullptr);
  // With both hooks gone, the halts below post nothing to the queue.
  Mix_ChannelFinished(nullptr);
  g_audio = nullptr;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Views go before the decoded chunks whose samples they point into, and both only after the
  // halts, when the mixer no longer reads them.
  for (auto& [id, p] : playbacks_)
    if (p.view) Mix_FreeChunk(p.view);
  playbacks_.clear();
  if (stream_) Mix_FreeMusic(stream_);
  for (auto& [t, c] : chunkTracks_) Mix_FreeChunk(c.chunk);
  for (auto& [n, c] : effects_) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- hooks, on the mixer's thread (or inside a halt call on ours)

void SdlAudio::musicFinishedHook() {
  SdlAudio* a = g_audio.load();
  // Halting fires this hook too; halting_ marks a stop made by release, which must not count as a
  // natural end.
  if (!a || a->halting_) return;
  unsigned gen = a->streamGen_.load();
  // The object may be gone when the queue runs this, so the flag is checked before the raw pointer
  // is used.
  std::weak_ptr<bool> alive = a->alive_;
  a->queue_.post([a, gen, alive] {
    if (auto p = alive.lock(); p && *p) a->onMusicFinished(gen);
  });
}

void SdlAudio::channelFinishedHook(int channel) {
  SdlAudio* a = g_audio.load();
  // Effects have no owner or completion, so their channels are ignored.
  if (!a || a->halting_ || channel < 0 || channel >= kMusicChannels) return;
  unsigned gen = a->channelGen_[size_t(channel)].load();
  std::weak_ptr<bool> alive = a->alive_;
  a->queue_.post([a, channel, gen, alive] {
    if (auto p = alive.lock(); p && *p) a->onChannelFinished(channel, gen);
  });
}

// ---- game thread

bool SdlAudio::missingTrack(const std::string& track) {
  std::error_code ec;
  const std::filesystem::path file = musicDir_ / musicFileOf(track);
  // A name that is not a plain file name counts as missing, whatever the disk holds.
  if (isPlainAssetName(track) && std::filesystem::is_regular_file(file, ec)) return false;
  if (warned_.insert(track).second)
    std::cerr << "velmora: music file " << file.string()
              << " not found; that track stays silent\n";
  return true;
}

Audio::PlaybackId SdlAudio::playMusic(const std::string& track, int startMs, int loops,
                                      std::function<void()> onComplete) {
  if (missingTrack(track) || !open_) return 0;
  PlaybackId id = next_++;
  Playback p;
  p.track = track;
  p.startMs = std::max(0, startMs);
  p.remaining = loops;
  p.onComplete = std::move(onComplete);
  bool ok = streamOwner_ == 0 ? startStream(p) : false;
  if (ok) {
    streamOwner_ = id;
  } else if (!startChunk(id, p)) {
    release(p);
    return 0;
  }
  playbacks_[id] = std::move(p);
  applyLevels();
  return id;
}

bool SdlAudio::startStream(Playback& p) {
  if (!stream_) {
    stream_ = Mix_LoadMUS((musicDir_ / musicFileOf(p.track)).string().c_str());
    if (!stream_) return false;
  }
  ++streamGen_;
  // The library plays the whole count itself (n plays n times, -1 without end), restarting
  // inside the stream: the loop point has no gap waiting for the game thread.
  int plays = p.remaining > 0 ? p.remaining : -1;
  // The fade lasts 0 ms; this call is used because it accepts a start position, in seconds: 1500
  // ms becomes 1.5.
  int rc = p.startMs > 0 ? Mix_FadeInMusicPos(stream_, plays, 0, p.startMs / 1000.0)
                         : Mix_PlayMusic(stream_, plays);
  if (rc != 0) {
    Mix_FreeMusic(stream_);
    stream_ = nullptr;
    return false;
  }
  p.onMusicStream = true;
  if (p.remaining > 0) p.remaining = 1;  // what is left when the library reports the end
  return true;
}

bool SdlAudio::startChunk(PlaybackId id, Playback& p) {
  int channel = -1;
  for (int c = 0; c < kMusicChannels; ++c)
    if (channelOwner_[size_t(c)] == 0 && !Mix_Playing(c)) {
      channel = c;
      break;
    }
  if (channel < 0) return false;
  const Uint64 bytesPerFrame = Uint64(SDL_AUDIO_BITSIZE(format_) / 8) * Uint64(channels_);
  ChunkTrack& ct = chunkTracks_[p.track];
  if (!ct.chunk) {
    const std::string file = (musicDir_ / musicFileOf(p.track)).string();
    ct.chunk = Mix_LoadWAV(file.c_str());
    if (!ct.chunk) {
      chunkTracks_.erase(p.track);
      return false;
    }
    // A track with an intro loops from after it. A channel can only repeat a whole chunk,
    // so there the track plays from its loop point, without the intro.
    if (Mix_Music* m = Mix_LoadMUS(file.c_str())) {
      double at = Mix_GetMusicLoopStartTime(m);
      if (at > 0) ct.loopStart = Uint64(std::llround(at * freq_)) * bytesPerFrame;
      Mix_FreeMusic(m);
    }
  }
  ++ct.users;
  Mix_Chunk* play = ct.chunk;
  const Uint64 off = std::max<Uint64>(
      Uint64(p.startMs) * Uint64(freq_) / 1000 * bytesPerFrame, ct.loopStart);
  if (off > 0) {
    if (off >= ct.chunk->alen) {
      if (--ct.users <= 0) {
        Mix_FreeChunk(ct.chunk);
        chunkTracks_.erase(p.track);
      }
      return false;
    }
    p.view = Mix_QuickLoad_RAW(ct.chunk->abuf + off, Uint32(ct.chunk->alen - off));
    if (p.view) play = p.view;
  }
  ++channelGen_[size_t(channel)];
  int extra = p.remaining > 0 ? p.remaining - 1 : -1;
  if (Mix_PlayChannel(channel, play, extra) < 0) {
    if (p.view) Mix_FreeChunk(p.view);
    p.view = nullptr;
    if (--ct.users <= 0) {
      Mix_FreeChunk(ct.chunk);
      chunkTracks_.erase(p.track);
    }
    return false;
  }
  p.channel = channel;
  p.remaining = p.remaining > 0 ? 1 : 0;  // the library plays the whole count itself
  channelOwner_[size_t(channel)] = id;
  return true;
}

void SdlAudio::onMusicFinished(unsigned gen) {
  if (gen != streamGen_ || streamOwner_ == 0) return;  // stopped or replaced meanwhile
  auto it = playbacks_.find(streamOwner_);
  if (it == playbacks_.end()) return;
  // The library has played the whole count; a play without end that stopped all the same
  // starts again.
  if (it->second.remaining <= 0) {
    // If the restart fails, control falls through and the playback ends normally.
    ++streamGen_;
    if (Mix_PlayMusic(stream_, -1) == 0) return;
  }
  finish(it->first);
}

void SdlAudio::onChannelFinished(int channel, unsigned gen) {
  if (gen != channelGen_[size_t(channel)]) return;
  PlaybackId id = channelOwner_[size_t(channel)];
  if (id != 0) finish(id);
}

void SdlAudio::finish(PlaybackId id) {
  auto it = playbacks_.find(id);
  if (it == playbacks_.end()) return;
  auto done = std::move(it->second.onComplete);
  release(it->second);
  playbacks_.erase(it);
  applyLevels();
  if (done) done();
}

void SdlAudio::release(Playback& p) {
  if (p.onMusicStream) {
    streamOwner_ = 0;
    // Makes a finish that is already queued for this stream out of date.
    ++streamGen_;
    halting_ = true;
    Mix_HaltMusic();
    halting_ = false;
    if (stream_) Mix_FreeMusic(stream_);
    stream_ = nullptr;
    p.onMusicStream = false;
  }
  if (p.channel >= 0) {
    ++channelGen_[size_t(p.channel)];
    halting_ = true;
    Mix_HaltChannel(p.channel);
    halting_ = false;
    channelOwner_[size_t(p.channel)] = 0;
    p.channel = -1;
    // Only after the halt, since the mixer may still be reading the view until then.
    if (p.view) Mix_FreeChunk(p.view);
    p.view = nullptr;
    auto it = chunkTracks_.find(p.track);
    if (it != chunkTracks_.end() && --it->second.users <= 0) {
      Mix_FreeChunk(it->second.chunk);
      chunkTracks_.erase(it);
    }
  }
}

void SdlAudio::stopMusic(PlaybackId id) {
  auto it = playbacks_.find(id);
  if (it == playbacks_.end()) return;
  release(it->second);  // no completion for a stopped playback
  playbacks_.erase(it);
  applyLevels();
}

void SdlAudio::playEffect(const std::string& name) {
  if (!open_) return;
  auto it = effects_.find(name);
  if (it == effects_.end()) return;
  Mix_PlayChannel(-1, it->second, 0);  // a new playback each time; none when all are busy
}

void SdlAudio::setVolume(double v) {
  volume_ = std::clamp(v, 0.0, 1.0);
  if (!open_) return;
  int level = int(std::lround(volume_ * MIX_MAX_VOLUME));
  Mix_MasterVolume(level);  // every channel: effects and music chunks
  Mix_VolumeMusic(int(std::lround(volume_ * streamGain_ * MIX_MAX_VOLUME)));
}

// A track that sits under other music (the rain) plays softer while another track plays
// with it, and at its own level again once it plays alone.
void SdlAudio::applyLevels() {
  if (!open_) return;
  streamGain_ = 1.0;
  for (const auto& [id, p] : playbacks_) {
    bool withOthers = std::any_of(playbacks_.begin(), playbacks_.end(), [&](const auto& other) {
      return other.first != id && other.second.track != p.track;
    });
    double gain = withOthers ? gainUnderMusic(p.track) : 1.0;
    if (p.onMusicStream)
      streamGain_ = gain;
    else if (p.channel >= 0)
      Mix_Volume(p.channel, int(std::lround(gain * MIX_MAX_VOLUME)));
  }
  Mix_VolumeMusic(int(std::lround(volume_ * streamGain_ * MIX_MAX_VOLUME)));
}

std::vector<std::string> SdlAudio::effectsReady() const {
  std::vector<std::string> v;
  for (auto& [n, c] : effects_) v.push_back(n);
  return v;
}

// A readable .wav wins over the synthesised sound; a name for which neither works is left out, and
// playEffect then ignores it.
void SdlAudio::loadEffects(const std::filesystem::path& sfxDir) {
  for (const std::string& name : effectNames()) {
    std::error_code ec;
    auto file = sfxDir / (name + ".wav");
    if (std::filesystem::is_regular_file(file, ec)) {
      if (Mix_Chunk* c = Mix_LoadWAV(file.string().c_str())) {
        effects_[name] = c;
        continue;
      }
      std::cerr << "velmora: cannot load " << file.string() << " (" << Mix_GetError()
                << "); using the built-in sound\n";
    }
    // Generated at the device's own rate, so the conversion below changes only sample format and
    // channel count.
    std::vector<float> mono = synthesiseEffect(name, freq_);
    if (mono.empty()) continue;
    // Convert the mono float samples to the device's format.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, freq_, format_, Uint8(channels_), freq_) < 0)
      continue;
    size_t inBytes = mono.size() * sizeof(float);
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len times
    // len_mult.
    std::vector<unsigned char> buf(inBytes * size_t(std::max(1, cvt.len_mult)));
    std::memcpy(buf.data(), mono.data(), inBytes);
    cvt.len = int(inBytes);
    cvt.buf = buf.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) continue;
    // Cuts the spare room, which would otherwise be played as part of the sound.
    buf.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
    Mix_Chunk* c = Mix_QuickLoad_RAW(buf.data(), Uint32(buf.size()));
    if (!c) continue;
    // Moving the vector hands over its storage, so the address held by the chunk stays valid.
    effectData_.push_back(std::move(buf));  // the chunk points into this buffer
    effects_[name] = c;
  }
}

}  // namespace vm::sdl

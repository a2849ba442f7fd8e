#include "platform/sdl/async_audio.h"

#include <algorithm>

#include <SDL.h>

namespace vm::sdl {

AsyncAudio::AsyncAudio(GameThreadQueue& queue, std::filesystem::path musicDir, std::filesystem::path sfxDir) {
  std::weak_ptr<Handover> slot = handover_;
  worker_ = std::thread([this, &queue, slot, musicDir = std::move(musicDir), sfxDir = std::move(sfxDir)] {
    auto audio = std::make_unique<SdlAudio>(queue, musicDir, sfxDir, true);
    if (auto h = slot.lock()) h->audio = std::move(audio);
    // The game thread takes it at the start of its next frame (the queue orders the two).
    queue.post([this, slot] {
      if (slot.lock()) adopt();
    });
    // SDL keeps per-thread state (its error text) for threads it did not start; free it here.
    SDL_TLSCleanup();
  });
}

AsyncAudio::~AsyncAudio() {
  if (worker_.joinable()) worker_.join();
}

void AsyncAudio::adopt() {
  if (audio_ || !handover_->audio) return;
  audio_ = std::move(handover_->audio);
  audio_->setVolume(volume_);
  if (ambient_) audio_->setAmbientMode();
  std::vector<Waiting> waiting = std::move(waiting_);
  waiting_.clear();
  for (Waiting& w : waiting) {
    // A track that cannot play now simply stays silent, as it would have from the start.
    if (start(w.id, w.track, w.startMs, w.loops, std::move(w.onComplete)) == 0) device_.erase(w.id);
  }
}

Audio::PlaybackId AsyncAudio::start(PlaybackId id, const std::string& track, int startMs, int loops,
                                    std::function<void()> onComplete) {
  PlaybackId real = audio_->playMusic(track, startMs, loops, [this, id, done = std::move(onComplete)] {
    device_.erase(id);
    if (done) done();
  });
  if (real == 0) return 0;
  device_[id] = real;
  return id;
}

Audio::PlaybackId AsyncAudio::playMusic(const std::string& track, int startMs, int loops,
                                        std::function<void()> onComplete) {
  PlaybackId id = next_++;
  if (audio_) return start(id, track, startMs, loops, std::move(onComplete));
  waiting_.push_back({id, track, startMs, loops, std::move(onComplete)});
  return id;
}

void AsyncAudio::stopMusic(PlaybackId id) {
  std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; });
  auto it = device_.find(id);
  if (it == device_.end()) return;
  PlaybackId real = it->second;
  device_.erase(it);
  audio_->stopMusic(real);
}

void AsyncAudio::playEffect(const std::string& name) {
  if (audio_) audio_->playEffect(name);
}

void AsyncAudio::setVolume(double v) {
  volume_ = std::clamp(v, 0.0, 1.0);
  if (audio_) audio_->setVolume(volume_);
}

void AsyncAudio::setAmbientMode() {
  ambient_ = true;
  if (audio_) audio_->setAmbientMode();
}

}  // namespace vm::sdl

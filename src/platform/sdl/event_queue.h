// A queue of work for the game thread. Worker threads (network, audio callbacks) post
// closures; the frame loop runs them at the start of a frame through Services::pumpEvents.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace vm::sdl {

class GameThreadQueue {
 public:
  void post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mu_);
    items_.push_back(std::move(fn));
  }
  // Runs everything posted so far, in order. Work posted while it runs waits for the next
  // call, so a callback that posts again cannot starve the frame.
  void runPending() {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(mu_);
      batch.swap(items_);
    }
    for (auto& fn : batch)
      if (fn) fn();
  }
  bool empty() const {
    std::lock_guard<std::mutex> lock(mu_);
    return items_.empty();
  }

 private:
  mutable std::mutex mu_;
  std::deque<std::function<void()>> items_;
};

}  // namespace vm::sdl

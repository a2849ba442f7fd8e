// A queue of work for the game thread. Worker threads (network, audio callbacks) post
// closures; the frame loop runs them at the start of a frame through Services::pumpEvents.
// A post wakes a frame loop that sleeps in waitFor() or through the wake hook.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vm::sdl {

class GameThreadQueue {
 public:
  void post(std::function<void()> fn) {
    std::function<void()> wake;
    {
      std::lock_guard<std::mutex> lock(mu_);
      items_.push_back(std::move(fn));
      wake = wake_;
    }
    posted_.notify_all();
    if (wake) wake();
  }
  // Called after every post, on the posting thread (e.g. to wake an event wait). Set it
  // before any worker may post.
  void setWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(mu_);
    wake_ = std::move(wake);
  }
  // Sleeps until something is posted or the time is up; true when work is waiting.
  bool waitFor(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> lock(mu_);
    return posted_.wait_for(lock, d, [this] { return !items_.empty(); });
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
  std::condition_variable posted_;
  std::deque<std::function<void()>> items_;
  std::function<void()> wake_;
};

}  // namespace vm::sdl

// The stage: owns the clip tree, the clocks, timers, frame callbacks, input dispatch, the
// random source, the save record and the outside services. One thread runs it all.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/clip.h"
#include "platform/services.h"

namespace vm {

class SaveStore;

// A uniform whole number in [lo, hi] as `uniform` gives one, drawn again while it equals
// `previous`, so that one value never comes twice in a row (without a previous, the first
// draw stands). A range of one value gives that value without drawing.
int drawUnlike(const std::function<int(int lo, int hi)>& uniform, int lo, int hi,
               std::optional<int> previous);

// What a stage listener waits for: one of the pointer phases on its clip (in the order of
// PointerKind), an app notice, the back key, every frame, or its timer.
enum class ListenerKind {
  Press, Release, Click, ReleaseAnywhere, RollOut, TouchMove,
  AppBackground, AppReturn, Key, Frame, Timer,
};
constexpr ListenerKind listenerKindOf(PointerKind k) { return ListenerKind(int(k)); }
static_assert(listenerKindOf(PointerKind::TouchMove) == ListenerKind::TouchMove);
constexpr ListenerKind listenerKindOf(AppEvent e) {
  return e == AppEvent::Background ? ListenerKind::AppBackground : ListenerKind::AppReturn;
}
// A pointer phase that hit-tests its clip (a release anywhere does not).
constexpr bool hitsItsClip(ListenerKind k) {
  return k <= ListenerKind::TouchMove && k != ListenerKind::ReleaseAnywhere;
}

// The latest wall clock the game accepts, 9999-12-31 23:59:59.999 UTC in ms since the epoch.
// Every wall-clock value and clock step is kept within 0..this, so sums of times never
// overflow and a time in ms stays exact in the record's reals (below 2^53).
inline constexpr int64_t kLatestWallClockMs = 253'402'300'799'999;

struct StageConfig {
  int fps = 30;
  int64_t startMs = 0;        // wall clock at launch, ms since the epoch
  uint64_t seed = 1;
  float stageW = 640, stageH = 960;
};

class Stage {
 public:
  Stage(StageConfig cfg, Services services, SaveStore* save);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // The root clip; set once. The stage owns it.
  Clip* setRoot(std::unique_ptr<Clip> root);
  Clip* root() const { return root_.get(); }

  // ---- time
  int fps() const { return cfg_.fps; }
  int64_t frame() const { return frame_; }
  int64_t runningMs() const { return runningMs_; }  // time since launch on the running clock
  int64_t nowMs() const { return wallOffset_ + runningMs_; }  // wall clock, ms since the epoch
  // Moves the wall clock without running frames (a clock change on the device).
  void shiftWallClock(int64_t deltaMs) { wallOffset_ += deltaMs; }
  void setWallClock(int64_t ms) { wallOffset_ = ms - runningMs_; }
  // Runs one display frame: service events, due timers, frame callbacks, clip steps.
  void runFrame();
  // How many of the coming frames would find nothing to do (no timer due, no frame
  // callback, no playing clip), counted up to `limit`; service events are not counted.
  int idleFrames(int limit) const;
  // Passes `n` such frames without running them: the clocks move exactly as if they ran.
  void skipIdleFrames(int n);

  // ---- random numbers
  // Uniform whole number in [lo, hi], the same sequence for a seed on every platform.
  int randInt(int lo, int hi);
  // drawUnlike on this stage's random source.
  int randIntUnlike(int lo, int hi, std::optional<int> previous);

  // ---- input (coordinates in stage units)
  void pointerDown(float x, float y);
  void pointerMove(float x, float y);
  void pointerUp(float x, float y);
  // A touch that ends: the release as pointerUp, then the pointer is over nothing, as a lifted
  // finger is, so the clip pressed hears RollOut if the pointer was still over it.
  void pointerLift(float x, float y);
  void key(const std::string& key);  // "back"
  // Text typed into the focused editable field (the last one pressed), or into `field`.
  void typeText(Clip* field, const std::string& typed);
  void backspace(Clip* field);
  Clip* focusedField() const { return focus_; }
  void setFocus(Clip* f) { focus_ = f; }
  void appEvent(AppEvent e);
  bool backgrounded() const { return backgrounded_; }
  // Called when nobody prevented the back key's default action.
  std::function<void()> onBackDefault;

  // ---- services and the record
  Services& services() { return services_; }
  SaveStore& save() { return *save_; }
  float stageWidth() const { return cfg_.stageW; }
  float stageHeight() const { return cfg_.stageH; }

  // ---- trace: one JSON object per observable event
  using TraceSink = std::function<void(const nlohmann::json&)>;
  void setTraceSink(TraceSink s) { trace_ = std::move(s); }
  void trace(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

  // Deletion of clips taken off the tree waits until no handler is running.
  void bury(std::unique_ptr<Clip> c);

  // A clip entered a labelled state (for the trace).
  void noteState(Clip* c);
  std::string pathOf(const Clip* c) const;

 private:
  friend class Clip;
  struct Listener {
    ListenerId id;
    Clip* owner;
    ListenerKind kind;
    std::function<void(const PointerEvent&)> pointer;
    std::function<void()> plain;
    std::function<void(KeyEvent&)> keyFn;
    int64_t dueMs = 0;
    int intervalMs = 0;
    bool repeat = false;
    uint64_t seq = 0;
    bool dead = false;
  };
  // Registers a listener and records its id on its owner clip.
  ListenerId addListener(Listener l);
  void removeListener(ListenerId id);
  void forget(Clip* c);
  Listener* find(ListenerId id);
  // The live listeners of a kind, in registration order: the ones a dispatch calls.
  std::vector<ListenerId> inOrder(ListenerKind kind) const;
  // Calls the plain callbacks of a kind in registration order; those added meanwhile wait.
  void runPlain(ListenerKind kind);
  Clip* hitClip(float x, float y) const;
  void deliverPointer(Clip* target, PointerKind k, const PointerEvent& ev);
  // Calls one pointer listener, unless it was removed before its turn.
  void callPointer(ListenerId id, const PointerEvent& ev);
  void endDispatch();
  void advanceClock();
  struct Scope {
    Stage& s;
    explicit Scope(Stage& st) : s(st) { ++s.depth_; }
    ~Scope() { if (--s.depth_ == 0) s.endDispatch(); }
  };

  StageConfig cfg_;
  Services services_;
  SaveStore* save_;
  std::unique_ptr<Clip> root_;
  int64_t frame_ = 0;
  int64_t runningMs_ = 0;
  int64_t wallOffset_ = 0;
  double frameAcc_ = 0;
  std::mt19937_64 rng_;
  std::map<ListenerId, Listener> listeners_;
  ListenerId nextId_ = 1;
  uint64_t seq_ = 0;
  int depth_ = 0;
  std::vector<std::unique_ptr<Clip>> graveyard_;
  Clip* pressed_ = nullptr;
  std::weak_ptr<bool> pressedToken_;
  bool pressedInside_ = false;
  Clip* focus_ = nullptr;
  bool backgrounded_ = false;
  TraceSink trace_;
};

}  // namespace vm

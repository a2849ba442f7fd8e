// The clip runtime: a tree of clips, each a little state machine with visual properties.
// Game code moves clips between numbered (some labelled) states; entering a state runs its
// set-up once; children built by a state's set-up go away when that state is left.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vm {

class Stage;
class Clip;

struct PointerEvent {
  float x = 0, y = 0;     // stage coordinates
  Clip* target = nullptr; // the clip the event is delivered for (null for "anywhere" events)
};

enum class PointerKind {
  Press,          // pressed on this clip
  Release,        // released on this clip
  Click,          // pressed and released on this clip
  ReleaseAnywhere,// a release anywhere on the screen
  RollOut,        // the pointer left this clip while pressed on it (slide-off), or the
                  // touch that pressed it was lifted over it
  TouchMove,      // the pointer moved while pressed on this clip (touch-point mode)
};

enum class AppEvent { Background, Return };

struct KeyEvent {
  std::string key;              // "back" for the system back key
  bool defaultPrevented = false;
  bool propagationStopped = false;
  void preventDefault() { defaultPrevented = true; }
  void stopImmediatePropagation() { propagationStopped = true; }
};

using ListenerId = unsigned long;

// A rectangle in stage units, x0 <= x1 and y0 <= y1.
struct StageRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct ColorMul {
  float r = 1, g = 1, b = 1;
  bool operator==(const ColorMul&) const = default;
};

class Clip {
 public:
  explicit Clip(std::string name = {}, std::string look = {});
  virtual ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  // ---- identity
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& look() const { return look_; }
  void setLook(std::string l) { look_ = std::move(l); }
  // A short class name for dumps and error messages.
  virtual const char* kind() const { return "Clip"; }

  // ---- states (numbered from 1; 0 = not entered yet)
  void setStateCount(int n) { stateCount_ = n; }
  int stateCount() const { return stateCount_; }
  void labelState(int n, std::string label);
  int stateOf(const std::string& label) const;  // 0 when unknown
  int state() const { return state_; }
  std::string stateLabel() const;               // "" when the state has no label
  void gotoAndStop(int n);
  void gotoAndStop(const std::string& label);
  void gotoAndPlay(int n);
  void gotoAndPlay(const std::string& label);
  void stop() { playing_ = false; }
  void play() { playing_ = true; }
  bool playing() const { return playing_; }
  // One display-frame step for a playing clip: next state (wrapping to 1 after the last).
  void stepFrame();

  // ---- tree
  Clip* parent() const { return parent_; }
  Stage* stage() const { return stage_; }
  const std::vector<Clip*>& children() const { return order_; }
  Clip* child(const std::string& name) const;  // first child of that instance name
  // Adds a child owned by the current state: it goes away when this clip leaves the state.
  template <class T, class... A>
  T* add(A&&... args) {
    return static_cast<T*>(adopt(std::make_unique<T>(std::forward<A>(args)...), true));
  }
  // Adds a child that stays across state changes (until removed or its parent goes).
  template <class T, class... A>
  T* addKeep(A&&... args) {
    return static_cast<T*>(adopt(std::make_unique<T>(std::forward<A>(args)...), false));
  }
  Clip* adopt(std::unique_ptr<Clip> c, bool stateOwned);
  // Takes a child off the tree. Its timers and listeners die now; the object itself is
  // deleted once the current dispatch returns.
  void removeChild(Clip* c);
  void removeSelf();
  // Depth among siblings: index 0 is drawn first (bottom).
  int depth() const;
  void setDepth(int index);

  // ---- visual properties
  float x = 0, y = 0;
  float width = 0, height = 0;    // bounds for hit-testing and drawing, before scale
  float scaleX = 1, scaleY = 1;
  float alpha = 1;
  bool visible = true;
  ColorMul color;
  bool mouseEnabled = true;       // hit-testable when it has pointer listeners
  void setPos(float nx, float ny) { x = nx; y = ny; }
  void setSize(float w, float h) { width = w; height = h; }
  // Position of this clip's origin on the stage.
  void globalPos(float& gx, float& gy) const;
  float globalScaleX() const;
  float globalScaleY() const;
  bool visibleOnStage() const;    // this clip and all its ancestors are visible
  bool hitTest(float sx, float sy) const;
  // The clip's bounds on the stage (its origin and size, scaled as drawn).
  StageRect stageRect() const;

  // ---- text fields
  const std::string& text() const { return text_; }
  void setText(std::string t);
  // Editable field: the player types into it, at most maxChars characters.
  bool editable() const { return maxChars_ > 0; }
  int maxChars() const { return maxChars_; }
  void setEditable(int maxChars) { maxChars_ = maxChars; }
  bool background = false;        // an editable field drawn with a background
  float fontSize = 24;
  std::string align = "left";     // "left", "center"
  // Text the player is composing with an input method (shown in place, not yet typed).
  std::string composition;

  // ---- listeners, timers, frame callbacks (all die with the clip)
  ListenerId on(PointerKind k, std::function<void(const PointerEvent&)> fn);
  ListenerId onApp(AppEvent e, std::function<void()> fn);
  ListenerId onKey(std::function<void(KeyEvent&)> fn);
  ListenerId onFrame(std::function<void()> fn);
  ListenerId setTimer(int ms, bool repeat, std::function<void()> fn);
  void off(ListenerId id);   // any of the above
  void offAll(PointerKind k);
  bool hasPointerListener() const;
  // Wraps a callback for an outside service: called only while this clip lives.
  std::function<void()> guard(std::function<void()> fn);
  template <class... A, class F>
  std::function<void(A...)> guardArgs(F fn) {
    std::weak_ptr<bool> w = token_;
    return [w, fn](A... a) {
      if (auto p = w.lock(); p && *p) fn(a...);
    };
  }

  // ---- introspection for the scripted driver and tests
  void exposeField(std::string name, std::function<nlohmann::json()> get);
  void exposeList(std::string name, std::function<std::vector<Clip*>()> get);
  bool readField(const std::string& name, nlohmann::json& out) const;
  bool readList(const std::string& name, std::vector<Clip*>& out) const;
  std::vector<std::string> fieldNames() const;

 protected:
  // Runs once on every entry into state n (the set-up).
  virtual void enterState(int) {}
  // Runs when the clip goes off the tree (its parent's state left, removed, screen changed).
  virtual void onDetach() {}

 private:
  friend class Stage;
  void enter(int n, bool play);
  void attachTo(Clip* parent, Stage* stage);
  void detach();  // recursive: listeners die, onDetach runs
  void dropStateChildren();
  std::unique_ptr<Clip> release(Clip* c);

  std::string name_, look_;
  int stateCount_ = 1;
  int state_ = 0;
  bool playing_ = false;
  int entering_ = 0;  // guards against re-entrant set-up loops
  std::map<int, std::string> labels_;
  Clip* parent_ = nullptr;
  Stage* stage_ = nullptr;
  bool alive_ = true;
  std::shared_ptr<bool> token_ = std::make_shared<bool>(true);
  std::vector<std::unique_ptr<Clip>> owned_;
  std::vector<Clip*> order_;
  std::vector<Clip*> stateOwned_;
  std::string text_;
  int maxChars_ = 0;
  std::vector<ListenerId> ids_;
  std::map<std::string, std::function<nlohmann::json()>> fields_;
  std::map<std::string, std::function<std::vector<Clip*>()>> lists_;
};

}  // namespace vm

/*
 * Runs the clip tree: ownership, state changes, stage geometry and listeners. A parent owns its
 * children in one list, keeps their drawing order in a second and marks in a third those that go
 * with the current state. Joining a stage enters state 1 unless a state was set before; removal
 * detaches the whole branch and hands it to the stage for later deletion. Listeners and timers are
 * stored by the stage, while the clip holds their ids and a life token for outside callbacks.
 */
#include "platform/clip.h"

#include <algorithm>

#include "platform/stage.h"
#include "platform/utf8.h"

namespace vm {

Clip::Clip(std::string name, std::string look) : name_(std::move(name)), look_(std::move(look)) {}

// Covers clips destroyed without a detach; after a detach both steps are harmless repeats.
Clip::~Clip() {
  *token_ = false;
  if (stage_) stage_->forget(this);
}

// Labelling can raise the state count but never lowers it: label 2 on a one-state clip makes it
// two.
void Clip::labelState(int n, std::string label) {
  labels_[n] = std::move(label);
  if (n > stateCount_) stateCount_ = n;
}

// If two states share a label, the lower number wins, as the map is ordered.
int Clip::stateOf(const std::string& label) const {
  for (auto& [n, l] : labels_)
    if (l == label) return n;
  return 0;
}

std::string Clip::stateLabel() const {
  auto it = labels_.find(state_);
  return it == labels_.end() ? std::string() : it->second;
}

void Clip::gotoAndStop(int n) { enter(n, false); }
void Clip::gotoAndPlay(int n) { enter(n, true); }
// An unknown label changes nothing, not even whether the clip is playing.
void Clip::gotoAndStop(const std::string& label) {
  int n = stateOf(label);
  if (n > 0) enter(n, false);
}
void Clip::gotoAndPlay(const std::string& label) {
  int n = stateOf(label);
  if (n > 0) enter(n, true);
}

// Out-of-range numbers are clamped: 12 on a ten-state clip enters 10, and 0 enters 1.
void Clip::enter(int n, bool play) {
  if (n < 1) n = 1;
  if (n > stateCount_) n = stateCount_;
  // Set before the early return, so gotoAndPlay on the current state still starts it, and before
  // the set-up, so a stop() in enterState has the last word.
  playing_ = play;
  if (n == state_) return;  // asking for the state already shown is no entry
  // Has to come before enterState, or the children built for the new state would be dropped too.
  dropStateChildren();
  state_ = n;
  if (stage_ && alive_) stage_->noteState(this);
  ++entering_;
  enterState(n);
  --entering_;
}

void Clip::stepFrame() {
  if (!playing_) return;
  int next = state_ >= stateCount_ ? 1 : state_ + 1;
  if (next == state_) return;  // a one-state clip has nowhere to go
  enter(next, true);
}

// Looks at direct children in drawing order, so among equal names setDepth can change which one is
// found.
Clip* Clip::child(const std::string& name) const {
  for (Clip* c : order_)
    if (c->name_ == name) return c;
  return nullptr;
}

// The lists are filled before attachTo, because the child's set-up may already look at its parent
// or remove itself.
Clip* Clip::adopt(std::unique_ptr<Clip> c, bool stateOwned) {
  Clip* raw = c.get();
  raw->parent_ = this;
  owned_.push_back(std::move(c));
  order_.push_back(raw);
  if (stateOwned) stateOwned_.push_back(raw);
  if (stage_ && alive_) raw->attachTo(this, stage_);
  return raw;
}

// Children join first, so a parent's enterState can already register listeners on them, as the
// park walkers do with their figure.
void Clip::attachTo(Clip* parent, Stage* stage) {
  parent_ = parent;
  stage_ = stage;
  // Children added before the clip reached the stage join it now.
  for (Clip* c : order_) c->attachTo(this, stage);
  // A clip sent to a state before it joined keeps that state, and its set-up is not run again.
  if (state_ == 0) enter(1, playing_);
}

// Returns null for a clip that is not a child here, which makes a repeated removal do nothing.
std::unique_ptr<Clip> Clip::release(Clip* c) {
  auto it = std::find_if(owned_.begin(), owned_.end(), [c](auto& p) { return p.get() == c; });
  if (it == owned_.end()) return nullptr;
  std::unique_ptr<Clip> out = std::move(*it);
  owned_.erase(it);
  order_.erase(std::remove(order_.begin(), order_.end(), c), order_.end());
  stateOwned_.erase(std::remove(stateOwned_.begin(), stateOwned_.end(), c), stateOwned_.end());
  return out;
}

// Removal is often asked for from the child's own callback, so on a stage the object is handed
// over and not deleted here.
void Clip::removeChild(Clip* c) {
  std::unique_ptr<Clip> p = release(c);
  if (!p) return;
  p->detach();
  if (stage_) stage_->bury(std::move(p));
  // Not on a stage: the child goes at once (nothing of it can be running).
}

void Clip::removeSelf() {
  if (parent_) parent_->removeChild(this);
}

// Works on a copy because removeChild edits stateOwned_ during the loop.
void Clip::dropStateChildren() {
  std::vector<Clip*> drop = stateOwned_;
  for (Clip* c : drop) removeChild(c);
}

// alive_ drops first, so an onDetach that asks for a listener gets 0. Children are detached before
// their parent's onDetach runs, and a second call does nothing.
void Clip::detach() {
  if (!alive_) return;
  alive_ = false;
  *token_ = false;
  for (Clip* c : order_) c->detach();
  onDetach();
  if (stage_) stage_->forget(this);
}

int Clip::depth() const {
  if (!parent_) return 0;
  auto& o = parent_->order_;
  return int(std::find(o.begin(), o.end(), this) - o.begin());
}

// The index counts the siblings without this clip: with A, B, C, moving A to 5 is clamped to 2 and
// gives B, C, A.
void Clip::setDepth(int index) {
  if (!parent_) return;
  auto& o = parent_->order_;
  o.erase(std::remove(o.begin(), o.end(), this), o.end());
  index = std::clamp(index, 0, int(o.size()));
  o.insert(o.begin() + index, this);
}

// A clip's own scale does not move its origin; its ancestors' scales do. Under a parent at 100
// with scale 2, a child at 10 lies at 120.
void Clip::globalPos(float& gx, float& gy) const {
  if (!parent_) {
    gx = x;
    gy = y;
    return;
  }
  float px, py;
  parent_->globalPos(px, py);
  gx = px + x * parent_->globalScaleX();
  gy = py + y * parent_->globalScaleY();
}

float Clip::globalScaleX() const { return parent_ ? parent_->globalScaleX() * scaleX : scaleX; }
float Clip::globalScaleY() const { return parent_ ? parent_->globalScaleY() * scaleY : scaleY; }

bool Clip::visibleOnStage() const {
  for (const Clip* c = this; c; c = c->parent_)
    if (!c->visible) return false;
  return true;
}

// Edges count as hits, but a clip without width or height is never hit.
bool Clip::hitTest(float sx, float sy) const {
  if (width <= 0 || height <= 0) return false;
  StageRect r = stageRect();
  return sx >= r.x0 && sx <= r.x1 && sy >= r.y0 && sy <= r.y1;
}

// A negative scale draws backwards from the origin, hence the min and max: origin 100, width 90
// and scale -1 give 10 to 100.
StageRect Clip::stageRect() const {
  float gx, gy;
  globalPos(gx, gy);
  float w = width * globalScaleX(), h = height * globalScaleY();
  return {std::min(gx, gx + w), std::min(gy, gy + h), std::max(gx, gx + w), std::max(gy, gy + h)};
}

void Clip::setText(std::string t) {
  if (maxChars_ > 0) t.resize(utf8::bytesOf(t, maxChars_));  // cut at a character boundary
  text_ = std::move(t);
}

// Off the stage or after detaching this returns 0, which off() ignores; the other registering
// methods do the same.
ListenerId Clip::on(PointerKind k, std::function<void(const PointerEvent&)> fn) {
  if (!stage_ || !alive_) return 0;
  Stage::Listener l{};
  l.owner = this;
  l.kind = listenerKindOf(k);
  l.pointer = std::move(fn);
  return stage_->addListener(std::move(l));
}

ListenerId Clip::onApp(AppEvent e, std::function<void()> fn) {
  if (!stage_ || !alive_) return 0;
  Stage::Listener l{};
  l.owner = this;
  l.kind = listenerKindOf(e);
  l.plain = std::move(fn);
  return stage_->addListener(std::move(l));
}

ListenerId Clip::onKey(std::function<void(KeyEvent&)> fn) {
  if (!stage_ || !alive_) return 0;
  Stage::Listener l{};
  l.owner = this;
  l.kind = ListenerKind::Key;
  l.keyFn = std::move(fn);
  return stage_->addListener(std::move(l));
}

ListenerId Clip::onFrame(std::function<void()> fn) {
  if (!stage_ || !alive_) return 0;
  Stage::Listener l{};
  l.owner = this;
  l.kind = ListenerKind::Frame;
  l.plain = std::move(fn);
  return stage_->addListener(std::move(l));
}

ListenerId Clip::setTimer(int ms, bool repeat, std::function<void()> fn) {
  if (!stage_ || !alive_) return 0;
  Stage::Listener l{};
  l.owner = this;
  l.kind = ListenerKind::Timer;
  l.plain = std::move(fn);
  // At least 1 ms, so a repeating timer's due time always moves forward.
  l.intervalMs = std::max(1, ms);
  l.dueMs = stage_->runningMs() + l.intervalMs;
  l.repeat = repeat;
  return stage_->addListener(std::move(l));
}

void Clip::off(ListenerId id) {
  if (!id) return;
  ids_.erase(std::remove(ids_.begin(), ids_.end(), id), ids_.end());
  if (stage_) stage_->removeListener(id);
}

void Clip::offAll(PointerKind k) {
  if (!stage_) return;
  std::vector<ListenerId> keep;
  for (ListenerId id : ids_) {
    auto* l = stage_->find(id);
    if (l && l->kind == listenerKindOf(k))
      stage_->removeListener(id);
    else
      keep.push_back(id);
  }
  ids_ = keep;
}

// Listeners already marked dead do not count, even while the stage can still find them.
bool Clip::hasPointerListener() const {
  if (!stage_) return false;
  for (ListenerId id : ids_) {
    auto* l = stage_->find(id);
    if (l && !l->dead && hitsItsClip(l->kind))
      return true;
  }
  return false;
}

// The weak token does not prolong the clip's life. It stops the call both when the clip is deleted
// and when it is detached but still awaiting deletion.
std::function<void()> Clip::guard(std::function<void()> fn) {
  std::weak_ptr<bool> w = token_;
  return [w, fn = std::move(fn)] {
    if (auto p = w.lock(); p && *p) fn();
  };
}

// The getter runs on each read, so readers see the current value; a repeated name replaces the
// earlier getter.
void Clip::exposeField(std::string name, std::function<nlohmann::json()> get) {
  fields_[std::move(name)] = std::move(get);
}
void Clip::exposeList(std::string name, std::function<std::vector<Clip*>()> get) {
  lists_[std::move(name)] = std::move(get);
}
bool Clip::readField(const std::string& name, nlohmann::json& out) const {
  auto it = fields_.find(name);
  if (it == fields_.end()) return false;
  out = it->second();
  return true;
}
bool Clip::readList(const std::string& name, std::vector<Clip*>& out) const {
  auto it = lists_.find(name);
  if (it == lists_.end()) return false;
  out = it->second();
  return true;
}
// Lists follow the plain fields and carry a "[]" suffix, which readList does not expect in the
// name.
std::vector<std::string> Clip::fieldNames() const {
  std::vector<std::string> v;
  for (auto& [k, f] : fields_) v.push_back(k);
  for (auto& [k, f] : lists_) v.push_back(k + "[]");
  return v;
}

}  // namespace vm

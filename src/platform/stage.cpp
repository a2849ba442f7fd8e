#include "platform/stage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/save_store.h"
#include "platform/utf8.h"

namespace vm {

Stage::Stage(StageConfig cfg, Services services, SaveStore* save)
    : cfg_(cfg), services_(services), save_(save), rng_(cfg.seed) {
  if (cfg_.fps <= 0) cfg_.fps = 30;
  wallOffset_ = cfg_.startMs;
}

Stage::~Stage() {
  // Take the tree down while the stage still exists: clips unregister from it.
  if (root_) {
    root_->detach();
    root_.reset();
  }
  graveyard_.clear();
}

Clip* Stage::setRoot(std::unique_ptr<Clip> root) {
  root_ = std::move(root);
  Scope scope(*this);
  root_->attachTo(nullptr, this);
  return root_.get();
}

// ---- listeners

ListenerId Stage::addListener(Listener l) {
  l.id = nextId_++;
  l.seq = ++seq_;
  ListenerId id = l.id;
  l.owner->ids_.push_back(id);  // the owner's listeners go with it
  listeners_.emplace(id, std::move(l));
  return id;
}

void Stage::removeListener(ListenerId id) {
  auto it = listeners_.find(id);
  if (it == listeners_.end()) return;
  if (depth_ > 0)
    it->second.dead = true;  // erased once the dispatch returns
  else
    listeners_.erase(it);
}

Stage::Listener* Stage::find(ListenerId id) {
  auto it = listeners_.find(id);
  return it == listeners_.end() ? nullptr : &it->second;
}

std::vector<ListenerId> Stage::inOrder(ListenerKind kind) const {
  std::vector<std::pair<uint64_t, ListenerId>> bySeq;
  for (auto& [id, l] : listeners_)
    if (l.kind == kind && !l.dead) bySeq.push_back({l.seq, id});
  std::sort(bySeq.begin(), bySeq.end());
  std::vector<ListenerId> ids;
  ids.reserve(bySeq.size());
  for (auto& [seq, id] : bySeq) ids.push_back(id);
  return ids;
}

void Stage::runPlain(ListenerKind kind) {
  for (ListenerId id : inOrder(kind)) {
    Listener* l = find(id);
    if (!l || l->dead) continue;  // removed before its turn
    std::function<void()> fn = l->plain;
    fn();
  }
}

void Stage::forget(Clip* c) {
  for (auto& [id, l] : listeners_)
    if (l.owner == c) l.dead = true;
  if (depth_ == 0) std::erase_if(listeners_, [](auto& p) { return p.second.dead; });
  if (pressed_ == c) pressed_ = nullptr;
  if (focus_ == c) focus_ = nullptr;
}

void Stage::bury(std::unique_ptr<Clip> c) {
  if (depth_ > 0)
    graveyard_.push_back(std::move(c));
  // Outside any dispatch the clip is deleted here and now.
}

void Stage::endDispatch() {
  // Deleting a buried clip can run destructors that bury more; loop until quiet.
  while (!graveyard_.empty()) {
    auto g = std::move(graveyard_);
    graveyard_.clear();
    ++depth_;
    g.clear();
    --depth_;
  }
  std::erase_if(listeners_, [](auto& p) { return p.second.dead; });
}

// ---- time

void Stage::advanceClock() {
  ++frame_;
  // The running clock advances by one frame's worth, kept exact over many frames.
  frameAcc_ += 1000.0 / cfg_.fps;
  int64_t step = int64_t(frameAcc_);
  frameAcc_ -= double(step);
  runningMs_ += step;
}

int Stage::idleFrames(int limit) const {
  if (depth_ > 0 || limit <= 0) return 0;
  int64_t nextDue = std::numeric_limits<int64_t>::max();
  for (const auto& [id, l] : listeners_) {
    if (l.dead) continue;
    if (l.kind == ListenerKind::Frame) return 0;
    if (l.kind == ListenerKind::Timer) nextDue = std::min(nextDue, l.dueMs);
  }
  std::function<bool(const Clip*)> moving = [&](const Clip* c) {
    if (c->playing()) return true;
    for (const Clip* k : c->children())
      if (moving(k)) return true;
    return false;
  };
  if (root_ && moving(root_.get())) return 0;
  // The frames before the one whose running time reaches the next timer.
  double acc = frameAcc_;
  int64_t t = runningMs_;
  int n = 0;
  while (n < limit) {
    acc += 1000.0 / cfg_.fps;
    int64_t step = int64_t(acc);
    acc -= double(step);
    t += step;
    if (t >= nextDue) break;
    ++n;
  }
  return n;
}

void Stage::skipIdleFrames(int n) {
  for (int i = 0; i < n; ++i) advanceClock();
}

void Stage::runFrame() {
  Scope scope(*this);
  advanceClock();

  if (services_.pumpEvents) services_.pumpEvents();

  // Due timers, in due order (ties by registration order).
  for (;;) {
    Listener* next = nullptr;
    for (auto& [id, l] : listeners_) {
      if (l.kind != ListenerKind::Timer || l.dead || l.dueMs > runningMs_) continue;
      if (!next || l.dueMs < next->dueMs || (l.dueMs == next->dueMs && l.seq < next->seq)) next = &l;
    }
    if (!next) break;
    std::function<void()> fn = next->plain;
    if (next->repeat) {
      next->dueMs += next->intervalMs;
      next->seq = ++seq_;
    } else {
      next->dead = true;
    }
    fn();
  }

  // Frame callbacks in registration order; those added during this pass wait a frame.
  runPlain(ListenerKind::Frame);

  // Clip steps: every playing clip advances one state.
  std::vector<std::pair<Clip*, std::weak_ptr<bool>>> playing;
  std::function<void(Clip*)> collect = [&](Clip* c) {
    if (c->playing_) playing.push_back({c, c->token_});
    for (Clip* k : c->order_) collect(k);
  };
  if (root_) collect(root_.get());
  for (auto& [c, tok] : playing) {
    auto p = tok.lock();
    if (p && *p) c->stepFrame();
  }
}

// ---- random numbers

namespace {
// The high and low 64 bits of a * b.
void multiply64(uint64_t a, uint64_t b, uint64_t& hi, uint64_t& lo) {
  const uint64_t a0 = uint32_t(a), a1 = a >> 32, b0 = uint32_t(b), b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t mid = (p00 >> 32) + uint32_t(p01) + uint32_t(p10);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
  lo = (mid << 32) | uint32_t(p00);
}
}  // namespace

// A draw in [0, n) by multiply and reject (Lemire): the high half of engine * n, redrawn
// while the low half falls in the short first stretch. Written out here rather than left to
// the standard library's distribution, so a seed gives the same numbers on every library;
// it is the algorithm libstdc++ uses for a 64-bit engine, so the games played so far stay.
int Stage::randInt(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  const uint64_t n = uint64_t(int64_t(hi) - int64_t(lo)) + 1;  // 1 to 2^32
  uint64_t high, low;
  multiply64(rng_(), n, high, low);
  if (low < n) {
    const uint64_t threshold = (0 - n) % n;
    while (low < threshold) multiply64(rng_(), n, high, low);
  }
  return int(int64_t(lo) + int64_t(high));
}

int Stage::randIntUnlike(int lo, int hi, std::optional<int> previous) {
  return drawUnlike([this](int a, int b) { return randInt(a, b); }, lo, hi, previous);
}

int drawUnlike(const std::function<int(int lo, int hi)>& uniform, int lo, int hi,
               std::optional<int> previous) {
  if (hi <= lo) return lo;
  int r;
  do {
    r = uniform(lo, hi);
  } while (previous && r == *previous);
  return r;
}

// ---- input

Clip* Stage::hitClip(float x, float y) const {
  // Topmost visible clip with pointer listeners under the point: children after (above)
  // their parent, later siblings above earlier ones.
  Clip* found = nullptr;
  std::function<void(Clip*)> walk = [&](Clip* c) {
    if (!c->visible || !c->alive_) return;
    if (c->mouseEnabled && c->hasPointerListener() && c->hitTest(x, y)) found = c;
    for (Clip* k : c->order_) walk(k);
  };
  if (root_) walk(root_.get());
  return found;
}

void Stage::deliverPointer(Clip* target, PointerKind k, const PointerEvent& ev) {
  if (!target) return;
  std::vector<ListenerId> ids;
  for (auto& [id, l] : listeners_)
    if (l.owner == target && l.kind == listenerKindOf(k) && !l.dead) ids.push_back(id);
  for (ListenerId id : ids) callPointer(id, ev);
}

void Stage::callPointer(ListenerId id, const PointerEvent& ev) {
  Listener* l = find(id);
  if (!l || l->dead) return;  // removed before its turn
  auto fn = l->pointer;
  fn(ev);
}

void Stage::pointerDown(float x, float y) {
  Scope scope(*this);
  Clip* c = hitClip(x, y);
  pressed_ = c;
  pressedInside_ = c != nullptr;
  if (c) pressedToken_ = c->token_;
  if (c && c->editable()) focus_ = c;
  PointerEvent ev{x, y, c};
  if (c) deliverPointer(c, PointerKind::Press, ev);
}

void Stage::pointerMove(float x, float y) {
  Scope scope(*this);
  auto tok = pressedToken_.lock();
  if (!pressed_ || !tok || !*tok) return;
  Clip* c = pressed_;
  PointerEvent ev{x, y, c};
  deliverPointer(c, PointerKind::TouchMove, ev);
  if (pressed_ && pressedInside_ && !c->hitTest(x, y)) {
    pressedInside_ = false;
    deliverPointer(c, PointerKind::RollOut, ev);
  } else if (pressed_ && !pressedInside_ && c->hitTest(x, y)) {
    pressedInside_ = true;
  }
}

void Stage::pointerUp(float x, float y) {
  Scope scope(*this);
  Clip* down = nullptr;
  if (auto tok = pressedToken_.lock(); tok && *tok) down = pressed_;
  pressed_ = nullptr;
  Clip* over = hitClip(x, y);
  PointerEvent ev{x, y, over};
  // Listeners present when the release starts are the ones that hear it.
  std::vector<ListenerId> anywhere = inOrder(ListenerKind::ReleaseAnywhere);
  std::vector<ListenerId> rel, clk;
  if (over)
    for (auto& [id, l] : listeners_)
      if (l.owner == over && !l.dead) {
        if (l.kind == ListenerKind::Release) rel.push_back(id);
        if (l.kind == ListenerKind::Click && over == down) clk.push_back(id);
      }
  for (ListenerId id : rel) callPointer(id, ev);
  for (ListenerId id : clk) callPointer(id, ev);
  PointerEvent any{x, y, nullptr};
  for (ListenerId id : anywhere) callPointer(id, any);
}

void Stage::pointerLift(float x, float y) {
  Clip* down = nullptr;
  std::weak_ptr<bool> token = pressedToken_;
  if (auto tok = token.lock(); tok && *tok && pressedInside_) down = pressed_;
  pointerUp(x, y);
  // The release may have removed the clip; only one still on stage hears the pointer leave.
  auto tok = token.lock();
  if (!down || !tok || !*tok) return;
  Scope scope(*this);
  PointerEvent ev{x, y, down};
  deliverPointer(down, PointerKind::RollOut, ev);
}

void Stage::key(const std::string& k) {
  Scope scope(*this);
  KeyEvent ev;
  ev.key = k;
  for (ListenerId id : inOrder(ListenerKind::Key)) {
    Listener* l = find(id);
    if (!l || l->dead) continue;
    auto fn = l->keyFn;
    fn(ev);
    if (ev.propagationStopped) break;
  }
  if (!ev.defaultPrevented && onBackDefault && k == "back") onBackDefault();
}

void Stage::typeText(Clip* field, const std::string& typed) {
  Scope scope(*this);
  Clip* f = field ? field : focus_;
  if (!f || !f->editable()) return;
  std::string t = f->text();
  // Add one character at a time so the limit holds as the player types.
  for (size_t i = 0; i < typed.size() && utf8::length(t) < f->maxChars();) {
    const size_t len = utf8::step(typed, i).len;
    t += typed.substr(i, len);
    i += len;
  }
  f->setText(t);
}

void Stage::backspace(Clip* field) {
  Clip* f = field ? field : focus_;
  if (!f || !f->editable()) return;
  std::string t = f->text();
  if (t.empty()) return;
  t.resize(utf8::lastStart(t));
  f->setText(t);
}

void Stage::appEvent(AppEvent e) {
  Scope scope(*this);
  if (e == AppEvent::Background) {
    backgrounded_ = true;
  } else {
    backgrounded_ = false;
  }
  runPlain(listenerKindOf(e));
  if (e == AppEvent::Background && save_) save_->flushDurable();
}

// ---- trace

void Stage::trace(const std::string& kind, nlohmann::json fields) {
  if (!trace_) return;
  nlohmann::json j = nlohmann::json::object();
  j["event"] = kind;
  j["frame"] = frame_;
  j["ms"] = runningMs_;
  for (auto& [k, v] : fields.items()) j[k] = v;
  trace_(j);
}

std::string Stage::pathOf(const Clip* c) const {
  std::vector<std::string> parts;
  for (const Clip* p = c; p && p != root_.get(); p = p->parent_)
    parts.push_back(p->name_.empty() ? std::string("?") : p->name_);
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += '.';
    out += *it;
  }
  return out;
}

void Stage::noteState(Clip* c) {
  if (!trace_ || c->name_.empty()) return;
  auto it = c->labels_.find(c->state_);
  if (it == c->labels_.end()) return;
  trace("state", {{"path", c == root_.get() ? std::string("root") : pathOf(c)}, {"label", it->second}});
}

}  // namespace vm

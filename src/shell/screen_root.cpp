#include "shell/screen_root.h"

#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/music.h"
#include "shell/park_ops.h"
#include "shell/save_banner.h"
#include "shell/save_keys.h"
#include "shell/title.h"

namespace vm {

const std::vector<std::string>& ScreenRoot::screenLabels() {
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> v = {"title", "init", "opening", "tyut", "game", "ind",
                                  "album", "plf",  "gatya",   "galbum"};
    for (char s : std::string("abc"))
      for (int n = 1; n <= 6; ++n) v.push_back("k" + std::to_string(n) + s);
    return v;
  }();
  return labels;
}

ScreenRoot::ScreenRoot(std::string appId) : Clip("root", "root"), appid1(std::move(appId)) {
  const auto& labels = screenLabels();
  setStateCount(int(labels.size()) + 1);
  // State 1 is the launch and has no label, so "title" is state 2 and the 28 labels make 29
  // states.
  for (size_t i = 0; i < labels.size(); ++i) labelState(int(i) + 2, labels[i]);
}

ScreenRoot* rootOf(const Clip* c) {
  while (c && c->parent()) c = c->parent();
  // Null when the topmost clip is not a ScreenRoot or c is null, so callers test the result.
  return dynamic_cast<ScreenRoot*>(const_cast<Clip*>(c));
}

void showNextFrame(Clip& from, std::string label) {
  from.onFrame([&from, label = std::move(label)] {
    if (ScreenRoot* r = rootOf(&from)) r->show(label);
  });
}

SaveStore& ScreenRoot::so() { return stage()->save(); }

void ScreenRoot::registerScreen(const std::string& label, Factory f) {
  factories_[label] = std::move(f);
}

void ScreenRoot::show(const std::string& label) {
  int n = stateOf(label);
  if (n == 0) return;
  if (n != state()) stage()->trace("screen", {{"to", label}});
  gotoAndStop(n);
}

ParkOps* ScreenRoot::park() const { return stateLabel() == "game" ? park_ : nullptr; }

void ScreenRoot::enterState(int n) {
  stop();
  Stage& s = *stage();
  std::string label = stateLabel();
  if (label != "game") park_ = nullptr;
  if (n == 1) {
    // Launch: open the record, stamp the launch time, arm the start-up check. From here on a
    // failed save shows the banner on whatever screen is up.
    if (!saveBanner_) {
      saveBanner_ = addKeep<SaveBanner>();
      so().setFailureWatcher(guardArgs<bool>([this](bool failing) { saveBanner_->failing(failing); }));
    }
    kaipingtime = s.nowMs();
    keys::kaipingtime.put(so(), double(kaipingtime));
    so().flush();
    go = true;
    timeCheck_ = onFrame([this] { timeOver(); });
  } else if (label == "title") {
    go = false;
    startOutsideServices(*this);
  } else if (label == "init") {
    if (!exitHooked_) {
      exitHooked_ = true;
      onKey([this](KeyEvent& e) { onExit(e); });
    }
    if (!bgmc_) {
      // The park music lives on the root from here on, across every screen.
      bgmc_ = addKeep<MusicPlayer>("bgmc", "bgm1.mp3");
    }
  }
  auto it = factories_.find(n == 1 ? std::string() : label);
  if (it != factories_.end()) it->second(*this);
  if (saveBanner_ && saveBanner_->visible) saveBanner_->raise();
}

void ScreenRoot::timeOver() {
  double launched = keys::kaipingtime.get(so());
  // With a launch at 10000 ms, a frame at 13000 does nothing and one at 13001 shows the title.
  if (go && double(stage()->nowMs()) - launched > 3000) {
    go = false;
    show("title");
  }
  // Once disarmed (here or by the title) the check has nothing left to do: a frame with no
  // callback can pass without running.
  if (!go && timeCheck_) {
    off(timeCheck_);
    timeCheck_ = 0;
  }
}

void ScreenRoot::onExit(KeyEvent& e) {
  if (e.key != "back") return;
  e.preventDefault();
  e.stopImmediatePropagation();
  if (auto* d = stage()->services().exitDialog) d->show();
}

}  // namespace vm

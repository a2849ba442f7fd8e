/*
 * Runs two panels that the park opens by moving them to state 2. The invitation uses that state
 * only as a switch: it reads the boy's number from the root and jumps to that boy's state, which
 * shows his portrait and line, while "end" repeats the line above two answers. A network probe
 * decides whether the video answer can be pressed. Both answers finish through Reset, which closes
 * the panel and shows the park's buttons. The review panel passes straight back to closed.
 */
#include "park/prompts.h"

#include "boys/cast.h"
#include "park/park_clips.h"
#include "park/park_screen.h"
#include "park/video_windows.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/layout.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"
#include "shell/sound.h"

namespace vm {

namespace {
constexpr float kW = 600, kH = 560, kMargin = 30;

// What each boy says, in his own voice.
const char* const kInvitation[6] = {
    "「喂，反正现在也没什么事，陪我一起看个视频吧？就一小会儿，保证不无聊！」",
    "「那个……如果您不介意的话，要不要和我一起看个视频？一个人看的话……总觉得有点寂寞。」",
    "「……今天的书看完了。你要是有空，可以陪我看个视频。……只是顺便而已。」",
    "「训练完了。我弟睡了，挺安静。……一起看个视频？就一会儿。」",
    "「姐姐～今天帮邻居们干完活啦！要不要一起看个视频？嘿嘿，两个人一起看肯定更开心！」",
    "「……我找到一个很安静的视频。要不要一起看？和你在一起的话，好像在哪里都不会觉得陌生。」",
};
}  // namespace

std::string invitationLine(int boy) {
  // The check guards the table index below, where boy 1 reads entry 0; any other number gives an
  // empty string.
  if (boy < 1 || boy > 6) return {};
  std::string key = "k" + std::to_string(boy) + ".name";
  return Cast::get().value(key).value_or("") + "\n" + kInvitation[boy - 1];
}

WatchTogetherPrompt::WatchTogetherPrompt() : TextOwner("movedou", "prompt.watch") {
  setStateCount(9);
  labelState(1, "closed");
  labelState(2, "opening");
  for (int n = 1; n <= 6; ++n) labelState(n + 2, "k" + std::to_string(n));
  labelState(9, "end");
  setPos((640 - kW) / 2, 120);
  setSize(kW, kH);
  kya_ = addKeep<Clip>("kya", "prompt.portrait");
  kya_->setStateCount(6);
  kya_->setPos(kW / 2 - 120, 20);
  kya_->setSize(240, 300);
  kya_->mouseEnabled = false;
  exposeField("myData", [this] { return myData; });
}

void WatchTogetherPrompt::enterState(int n) {
  stop();
  visible = n != 1;
  // The answers are made only in "end", so in other states null pointers make Reset and checkHTTP
  // skip them.
  watch_ = decline_ = nullptr;
  ScreenRoot* r = rootOf(this);
  if (n == 1 || !r) return;
  blockTouches(*this, block_);
  if (n == 2) {
    int boy = r->kflag;
    // The park hid its buttons when it scheduled this opening; they come back here even if no boy
    // is found.
    if (ParkScreen* p = parkOf(this)) p->bton();
    if (boy < 1 || boy > 6) {
      gotoAndStop(1);  // no conversation named a boy: nothing to offer
      return;
    }
    kya_->gotoAndStop(boy);
    gotoAndStop(boy + 2);
    return;
  }
  Layout l = Layout::read(stage()->save());
  // Sized to what it holds: the portrait alone while the line is typed below it, the
  // portrait, the line and the two answers at the end.
  float w = n <= 8 ? kya_->width + 2 * kMargin : kW;
  // With the 240 by 300 portrait at y 20, the panel is 300 wide and 350 high, so it sits at x 170.
  float h = n <= 8 ? kya_->y + kya_->height + kMargin : kH;
  setPos((640 - w) / 2, 120);
  setSize(w, h);
  kya_->x = (w - kya_->width) / 2;
  if (n <= 8) {
    myData = invitationLine(n - 2);
    auto* box = add<EndingTextBox>("text2Box");
    box->y = float(l.textBoxY() - y);
    // Centred on the 640-wide screen, not the panel, hence the panel's own x is taken off.
    box->x = (640 - box->width) / 2 - x;
    return;
  }
  // "end": the answer. The video button waits for the network.
  Clip* line = add<Clip>("line", "");
  line->setPos(20, 330);
  line->setSize(kW - 40, 100);
  line->setText(myData);
  watch_ = add<ClickButton>("serect4Btn", "prompt.watchBtn", "一起看");
  watch_->setPos(60, 450);
  watch_->alpha = 0.3f;
  decline_ = add<ClickButton>("serect5Btn", "prompt.declineBtn", "下次吧");
  decline_->setPos(kW - 260, 450);
  decline_->arm([this] {
    playSE(*stage(), "ClickSE");
    if (ParkScreen* p = parkOf(this)) p->bton();
    Reset();
  });
  startProbe(*this, probe_, [this](bool ok) { checkHTTP(ok); });
  if (Ads* ads = stage()->services().ads) ads->prepareVideo("baitian", false);
}

void WatchTogetherPrompt::checkHTTP(bool available) {
  // A probe answer that comes after the panel has left "end" is dropped.
  if (stateLabel() != "end" || !watch_) return;
  if (!available) {
    watch_->disarm();
    watch_->alpha = 0.3f;
    return;
  }
  watch_->alpha = 1;
  // A repeated good answer keeps the handler already armed.
  if (!watch_->armed())
    watch_->arm([this] {
      playSE(*stage(), "ClickSE");
      startRewardedVideo(*this, "baitian");
      Reset();
    });
}

void WatchTogetherPrompt::Reset() {
  // Disarming comes before the state change, because entering state 1 clears both pointers.
  if (watch_) watch_->disarm();
  if (decline_) decline_->disarm();
  gotoAndStop(1);
  if (ParkScreen* p = parkOf(this)) p->bton();
}

// The probe's callback captures this panel, so a pending probe is cancelled on detach.
void WatchTogetherPrompt::onDetach() { cancelProbe(*this, probe_); }

ReviewPrompt::ReviewPrompt() : Clip("rebdou", "prompt.review") {
  setStateCount(2);
  labelState(1, "closed");
  labelState(2, "opening");
  setPos((640 - kW) / 2, 120);
  setSize(kW, kH);
}

void ReviewPrompt::enterState(int n) {
  stop();
  visible = false;
  if (n != 2) return;
  // The review request is not shown: the opening gives the park its buttons back and
  // closes again at once.
  if (ParkScreen* p = parkOf(this)) p->bton();
  gotoAndStop(1);
}

}  // namespace vm

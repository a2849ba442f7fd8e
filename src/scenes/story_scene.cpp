#include "scenes/story_scene.h"

#include "boys/profile.h"

#include "boys/faces.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/layout.h"
#include "shell/music.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/sound.h"

namespace vm {

// ---- FrameAdvanceClip

FrameAdvanceClip::FrameAdvanceClip(Sound sound, std::string look)
    : Clip("advance", std::move(look)), sound_(sound) {
  setStateCount(kSteps);
  setSize(640, 960);
  mouseEnabled = false;
}

void FrameAdvanceClip::enterState(int n) {
  stop();
  if (n == 1) {
    if (frameId_) return;
    // Counted on the stage's frame counter, so the hold lasts 30 frames wherever in a frame
    // the clip was placed.
    int64_t placed = stage()->frame();
    frameId_ = onFrame([this, placed] {
      int64_t k = stage()->frame() - placed;
      if (k > 1 && k <= kSteps) gotoAndStop(int(k));
    });
    return;
  }
  if (n == 10 && sound_ == Sound::HenSE) playSE(*stage(), "henSE");
  if (n == kSteps) {
    off(frameId_);
    frameId_ = 0;
    // The owner leaving its step takes this clip away with it; it never moves it twice.
    if (Clip* owner = parent()) owner->gotoAndStop(owner->state() + 1);
  }
}

// ---- StoryScene

StoryScene::StoryScene(SceneData data)
    : TextOwner("scene"), data_(std::move(data)) {
  int n = data_.stepCount();
  setStateCount(n > 0 ? n : 1);
  labelState(1, "hold");
  if (n > 1) labelState(n, "end");
  setLook("scene.k" + std::to_string(data_.boy) + (data_.kind == SceneKind::Gift ? "b" : "c"));
  setSize(640, 960);
  // The first player plays from the moment the scene is shown, through the opening.
  if (!data_.music.empty()) {
    const std::string& p = data_.music.front();
    players_[p] = addKeep<MusicPlayer>(p, sceneTrackOf(p));
  }
  exposeField("step", [this] { return state(); });
  exposeField("boy", [this] { return data_.boy; });
  exposeField("kind", [this] { return std::string(sceneKindName(data_.kind)); });
  exposeField("number", [this] { return data_.number; });
  exposeField("version", [this]() -> nlohmann::json {
    if (!data_.version) return nullptr;
    return std::string(1, data_.version);
  });
}

// Where the scene takes place: its backdrop's look, with the boy's cart as the park draws it,
// lanterns lit and rain falling where the place has them. All of it stays under the scene's
// lines and pictures.
void StoryScene::showBackdrop() {
  backdropShown_ = true;
  const SceneBackdrop* b = findBackdrop(data_.backdrop);
  if (!b) return;
  // The place fills the whole screen, above and below the stage too.
  Layout l = Layout::read(stage()->save());
  int depth = 0;
  auto still = [this, &depth](const char* name, std::string look, float x, float y, float w, float h) {
    Clip* c = addKeep<Clip>(name, std::move(look));
    c->setPos(x, y);
    c->setSize(w, h);
    c->mouseEnabled = false;
    c->setDepth(depth++);
    return c;
  };
  still("backdrop", b->look, 0, float(l.top()), 640, float(l.bottom() - l.top()));
  if (b->cart) {
    int cart = boyProfile(data_.boy).cart;
    still("cart", "park.cart" + std::to_string(cart), 170, 170, 300, 220)->setStateCount(3);
    if (b->lamps) still("lamp", "park.cartLamp", 170, 240, 300, 150);
  }
  if (b->rain) still("rain", "scene.rain", 0, float(l.top()), 640, float(l.bottom() - l.top()));
}

MusicPlayer* StoryScene::player(const std::string& name) const {
  auto it = players_.find(name);
  return it == players_.end() ? nullptr : it->second;
}

void StoryScene::enterState(int n) {
  stop();
  if (!backdropShown_) showBackdrop();
  if (n < 1 || n > data_.stepCount()) return;
  const SceneStep& s = data_.steps[n - 1];
  switch (s.kind) {
    case StepKind::Hold:
      // Only the advance clip leaves the opening; taps do nothing here.
      add<FrameAdvanceClip>(FrameAdvanceClip::Sound::Plain, "scene.opening");
      break;
    case StepKind::Line:
      if (!box_) setUp();
      lineStep(n, s);
      break;
    case StepKind::PicturePause:
      stopAndStart(n, s);
      picturePause();
      break;
    case StepKind::TransitionHide:
    case StepKind::TransitionKeep:
      stopAndStart(n, s);
      transitionPause(s.kind == StepKind::TransitionHide);
      break;
    case StepKind::End:
      endStep(s);
      break;
  }
}

void StoryScene::setUp() {
  // Read once per showing: the heroine's name and the metrics that place the box.
  SaveStore& so = stage()->save();
  parentObject_ = rootOf(this);
  mname_ = keys::mname.get(so).value_or(std::string());
  boxY_ = Layout::read(so).textBoxY();
  // The boy stands above the box while he speaks (drawn content; the data decides when).
  figure_ = addKeep<BoyFigure>(data_.boy);
  figure_->setSize(234, 390);
  figure_->setPos(203, float(boxY_) - 400);
  figure_->visible = false;
}

void StoryScene::stopAndStart(int n, const SceneStep& s) {
  for (const std::string& p : s.stops)
    if (MusicPlayer* m = player(p)) m->stopMusic();
  // A later player is first shown on the step that stops the one before it.
  for (size_t i = 1; i < data_.music.size(); ++i) {
    const std::string& p = data_.music[i];
    if (data_.startStepOf(i) == n && !player(p)) players_[p] = addKeep<MusicPlayer>(p, sceneTrackOf(p));
  }
}

std::string StoryScene::compose(const StoryLine& line) const {
  std::string body = line.words;
  if (line.holdsName)
    for (size_t p = 0; (p = body.find("{mname}", p)) != std::string::npos; p += mname_.size())
      body.replace(p, 7, mname_);
  switch (line.speaker) {
    case LineSpeaker::Heroine: return mname_ + "\n" + body;
    case LineSpeaker::Boy:
    case LineSpeaker::Other: return line.label + "\n" + body;
    case LineSpeaker::Narration: return body;
  }
  return body;
}

void StoryScene::showBox(bool show) {
  if (!box_) return;
  box_->visible = show;
  boxHidden_ = !show;
}

void StoryScene::lineStep(int n, const SceneStep& s) {
  // The box comes back after a pause that hid it, then the step's music marks, then the line.
  if (boxHidden_) showBox(true);
  stopAndStart(n, s);
  myData = compose(s.line);
  if (figure_) {
    figure_->visible = s.line.speaker == LineSpeaker::Boy ||
                       (s.line.speaker == LineSpeaker::Other && s.line.label == "少年");
    figure_->show(s.line.face);
  }
  if (!box_) {
    // The box's first state copies myData, so it is made only once the first line is set.
    box_ = addKeep<TextBox>("textBox");
    box_->y = float(boxY_);
  } else {
    box_->restart();
  }
}

void StoryScene::picturePause() {
  showBox(false);
  auto* pic = add<Clip>("picture", "scene.picture.k" + std::to_string(data_.boy) +
                                       (data_.kind == SceneKind::Gift ? "b" : "c") +
                                       std::to_string(data_.number));
  pic->setSize(640, 960);
  // Registered now, so the release that brought the scene here is not counted.
  mouseUp_ = on(PointerKind::ReleaseAnywhere, [this](const PointerEvent&) { mouseUp(); });
}

void StoryScene::mouseUp() {
  off(mouseUp_);
  mouseUp_ = 0;
  gotoAndStop(state() + 1);
}

void StoryScene::transitionPause(bool hide) {
  if (hide) showBox(false);
  auto* f = add<FrameAdvanceClip>(FrameAdvanceClip::Sound::HenSE, "scene.transition");
  // Over the picture, but under a box that stays shown.
  if (!hide && box_) f->setDepth(box_->depth());
}

void StoryScene::endStep(const SceneStep& s) {
  for (const std::string& p : s.stops)
    if (MusicPlayer* m = player(p)) m->stopMusic();
  ScreenRoot* root = parentObject_ ? parentObject_ : rootOf(this);
  if (!root) return;
  root->pflag = data_.boy;
  if (data_.raisesReviewFlag && !root->aflag) root->bflag = true;
  root->show("game");
}

}  // namespace vm

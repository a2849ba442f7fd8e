/*
 * Runs two screens as numbered steps, each step putting its line in myData and restarting one kept
 * text box. Step 1 of either screen creates the background, the illustration and the box with
 * addKeep, so later steps can go on using them, while the name form belongs to its own step. On
 * the first run, Send stores the names and step 3 reads them back from the record. The last step
 * of both screens shows "game"; the first run writes its metrics and starting values just before
 * that.
 */
#include "shell/opening.h"

#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"

namespace vm {

const std::string& openingLine() {
  static const std::string line =
      "从今天起，我就要在这座公园里经营爸爸妈妈留给我的餐车了。我的名字是……";
  return line;
}

// With 宫泽 and 樱 the line begins 我叫宫泽樱。 An empty name simply adds nothing.
std::string nameLine(const std::string& fname, const std::string& mname) {
  return "我叫" + fname + mname + "。我的梦想是用美味的食物让大家都露出笑容，我会加油的！";
}

// Order and count both matter: caption i goes with illustration state i + 1, and the step totals
// assume fourteen entries (3 + 14 + 1 = 18 for the opening, 14 + 1 = 15 for the replay). Adding or
// removing a caption means changing both kSteps constants.
const std::vector<std::string>& tutorialCaptions() {
  static const std::vector<std::string> captions = {
      "那么，现在开始教程吧！",
      "把客人滑到餐车前，他们就会买东西并付金币，金币有很多用处哦。",
      "男孩子们会混在客人里走过，把其中一个滑到餐车前，就能和他相处。",
      "每和男孩子相处一次，时间就会流逝。相处三次后就会入夜：男孩子不再出现，客人也会变少。",
      "过一段时间就会迎来新的一天，男孩子们也会回来；观看视频可以立刻跳过夜晚。",
      "和男孩子在一起时，可以选择「聊天」或者「送礼物」。",
      "聊天能提升好感度，好感度满了「亲密」等级就会上升，还能解锁更多故事。",
      "每次聊天最多有三次选择，只要没选中他最喜欢的回答，聊天就会提前结束。",
      "三次都选中他最喜欢的回答，好感度会大幅提升；选了他讨厌的回答，好感度就不会增加。",
      "金币足够的话，就可以给男孩子买礼物，还能解锁特别的故事。",
      "在餐车商店里，可以花金币升级餐车或者购买新的餐车。",
      "升级后的餐车会吸引更多客人，每位客人付的金币也更多，最多可以升到三级。",
      "其他餐车卖的是不同的商品，换一辆餐车就能遇见其他男孩子。",
      "努力赚金币，和男孩子们好好相处吧！",
  };
  return captions;
}

// ---- alert

AlertClip::AlertClip(std::string message) : Clip("arat", "alert") {
  setStateCount(2);
  labelState(1, "hidden");
  labelState(2, "shown");
  setText(std::move(message));
  align = "center";
  mouseEnabled = false;
}

void AlertClip::enterState(int n) {
  stop();
  visible = n == 2;
}

// ---- name form

namespace {

Clip* addNameField(Clip& owner, const std::string& name, const std::string& text, float x,
                   float y, float w) {
  Clip* f = owner.add<Clip>(name, "field.name");
  f->setPos(x, y);
  f->setSize(w, 64);
  f->fontSize = 32;
  f->setText(text);
  f->setEditable(kNameMaxChars);
  f->background = true;
  // A press focuses the field for typing (the stage focuses the editable clip pressed).
  f->on(PointerKind::Press, [](const PointerEvent&) {});
  return f;
}

Clip* addLabel(Clip& owner, const std::string& name, const std::string& text, float x, float y,
               float w, float h) {
  Clip* l = owner.add<Clip>(name, "label");
  l->setPos(x, y);
  l->setSize(w, h);
  l->setText(text);
  l->fontSize = 28;
  l->mouseEnabled = false;
  return l;
}

}  // namespace

NameForm NameForm::build(Clip& owner, SaveStore& so, float left, float top, float width) {
  std::string f = kDefaultFname, m = kDefaultMname;
  // The family name alone decides: once it is stored, a missing given name leaves that field empty
  // instead of offering 樱, and filled() then refuses the form until something is typed.
  if (auto stored = keys::fname.get(so)) {
    f = *stored;
    m = keys::mname.get(so).value_or(std::string());
  }
  NameForm form;
  // The label column is taken out of the given width. The settings panel passes left 40 and width
  // 440, so its fields start at 110, are 370 wide and end at 480.
  float labelW = 70, fieldW = width - labelW;
  addLabel(owner, "formTitle", "你的名字是？", left, top, width, 50)->align = "center";
  addLabel(owner, "fnameLabel", "姓", left, top + 80, labelW, 64);
  form.fnameText = addNameField(owner, "fnameText", f, left + labelW, top + 80, fieldW);
  addLabel(owner, "mnameLabel", "名", left, top + 170, labelW, 64);
  form.mnameText = addNameField(owner, "mnameText", m, left + labelW, top + 170, fieldW);
  form.sendBtn = owner.add<ClickButton>("sendBtn", "btn.send", "确定");
  form.sendBtn->align = "center";
  // Centring uses the button's own width, so it has to follow the button's creation.
  form.sendBtn->setPos(left + (width - form.sendBtn->width) / 2, top + 270);
  form.arat = owner.add<AlertClip>();
  form.arat->setPos(left, top + 370);
  form.arat->setSize(width, 60);
  return form;
}

// The null tests make a default-constructed form count as unfilled, so submit() on one returns
// false without reading a field.
bool NameForm::filled() const {
  return fnameText && mnameText && !fnameText->text().empty() && !mnameText->text().empty();
}

bool NameForm::submit(SaveStore& so) const {
  if (!filled()) {
    if (arat) arat->gotoAndStop(2);
    return false;
  }
  keys::fname.put(so, fnameText->text());
  keys::mname.put(so, mnameText->text());
  // Both names are put before the single flush, so they are written out together.
  so.flush();
  return true;
}

// ---- shared screen parts

namespace {

// Background over the visible area and the illustration clip (one drawn look per caption;
// its copies of the park's controls are never armed).
void addTutorialDecor(Clip& owner, const Layout& l, float w, const char* bgLook, Clip*& bg,
                      Clip*& art) {
  bg = owner.addKeep<Clip>("bg", bgLook);
  bg->setPos(0, float(l.top()));
  bg->setSize(w, float(l.bottom() - l.top()));
  bg->mouseEnabled = false;
  art = owner.addKeep<Clip>("art", "tutorial.art");
  // One state per caption, so showCaption can pick the look by index.
  art->setStateCount(int(tutorialCaptions().size()));
  art->setPos(40, float(l.top()) + 60);
  art->setSize(w - 80, 560);
  art->mouseEnabled = false;
  art->visible = false;
}

// Takes a zero-based index from 0 to 13, which is not range-checked. The line goes into myData
// before restart(), because the box plays the owner's current line.
void showCaption(TextOwner& owner, TextBox* box, Clip* art, int index) {
  owner.myData = tutorialCaptions()[size_t(index)];
  art->visible = true;
  art->gotoAndStop(index + 1);
  box->visible = true;
  box->restart();
}

}  // namespace

// ---- opening

OpeningTutorial::OpeningTutorial() : TextOwner("opening") { setStateCount(kSteps); }

void OpeningTutorial::enterState(int n) {
  stop();
  Stage& s = *stage();
  SaveStore& so = s.save();
  if (n == 1) {
    const ScreenInfo* screen = s.services().screen;
    metrics_ = computeMetrics(screen ? *screen : ScreenInfo{});
    // Built from the metrics just computed, not read from the record, since this screen stores
    // them only in its last step.
    Layout l{.pad = metrics_.pad, .ssh = metrics_.ssh, .hhhh = metrics_.hhhh, .hhhhh = metrics_.hhhhh};
    addTutorialDecor(*this, l, s.stageWidth(), "opening.bg", bg_, art_);
    myData = openingLine();
    // A box placed now starts by itself with the line just set.
    box_ = addKeep<TextBox>();
    box_->y = float(l.textBoxY());
    return;
  }
  if (!box_) return;  // steps only follow the first
  if (n == 2) {
    box_->visible = false;
    form_ = NameForm::build(*this, so, 100, 300, s.stageWidth() - 200);
    // Leaving this step depends on the button: the box is hidden, and sendBtnClick moves on only
    // after a successful submit.
    form_.sendBtn->arm([this] { sendBtnClick(); });
  } else if (n == 3) {
    // The form's clips went with step 2, so the pointers to them are cleared here.
    form_ = NameForm{};
    fname = keys::fname.get(so).value_or(std::string());
    mname = keys::mname.get(so).value_or(std::string());
    myData = nameLine(fname, mname);
    box_->visible = true;
    box_->restart();
  } else if (n < kSteps) {
    // Steps 4 to 17 map to captions 0 to 13: step 4 shows caption 0 with illustration state 1,
    // step 17 caption 13 with state 14.
    showCaption(*this, box_, art_, n - 4);
  } else {
    // The first-run values, written together with one flush.
    storeMetrics(so, metrics_);
    keys::ft.put(so, true);
    keys::ct.put(so, 1800);
    keys::car.put(so, 1);
    keys::kpkp.put(so, 3);
    // The key is "car1lev", matching the active cart set above; the levels of carts 2 and 3 are
    // not written here.
    keys::cartLevel(1).put(so, 1);
    keys::cmc.put(so, 3);
    so.flush();
    // Showing another screen removes this one's clips, this object included, so it must stay the
    // last action, after the flush.
    if (ScreenRoot* r = rootOf(this)) r->show("game");
  }
}

void OpeningTutorial::sendBtnClick() {
  form_.sendBtn->playOff();
  if (!form_.submit(stage()->save())) return;  // the alert shows; Send stays armed
  // Disarmed before the step changes, while the pointer is still valid; entering step 3 resets
  // form_.
  form_.sendBtn->disarm();
  gotoAndStop(3);
}

// ---- replay

TutorialReplay::TutorialReplay() : TextOwner("tyut") { setStateCount(kSteps); }

void TutorialReplay::enterState(int n) {
  stop();
  Stage& s = *stage();
  if (n == 1) {
    // Uses the metrics already in the record, where the first run computes its own.
    Layout l = Layout::read(s.save());
    addTutorialDecor(*this, l, s.stageWidth(), "tutorial.bg", bg_, art_);
    // The first caption is set up by hand because showCaption needs a box, and the box created
    // below starts by itself with this line.
    myData = tutorialCaptions()[0];
    art_->visible = true;
    art_->gotoAndStop(1);
    box_ = addKeep<TextBox>();
    box_->y = float(l.textBoxY());
    return;
  }
  if (!box_) return;
  // Steps 2 to 14 show captions 1 to 13; step 15 falls through to the park.
  if (n < kSteps) {
    showCaption(*this, box_, art_, n - 1);
  } else if (ScreenRoot* r = rootOf(this)) {
    r->show("game");
  }
}

void buildOpeningScreen(ScreenRoot& root) { root.add<OpeningTutorial>(); }
void buildTutorialReplayScreen(ScreenRoot& root) { root.add<TutorialReplay>(); }

}  // namespace vm

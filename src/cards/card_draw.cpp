#include "cards/card_draw.h"

#include <iostream>

#include "cards/card_clips.h"
#include "cards/card_titles.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/ad_strip.h"
#include "shell/coin_bar.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"
#include "shell/sound.h"

namespace vm {

namespace {

// The draw screen's buttons: look "gatya.<name>", 28 px captions.
PressButton* addButton(Clip& owner, const char* name, const char* caption, float x, float y,
                       float w, float h) {
  return addCardButton(owner, name, std::string("gatya.") + name, caption, x, y, w, h, 28);
}

// A record that had to be repaired is reported once per draw; the draw goes on.
void reportRecordProblems(const std::vector<std::string>& problems) {
  for (const std::string& p : problems) std::cerr << "velmora: " << p << '\n';
}

}  // namespace

// ---- face

CardFace::CardFace(Rarity r, CardDrawScreen* owner)
    : Clip(rarityInfo(r).faceName, std::string("card.") + rarityInfo(r).faceName),
      rarity_(r),
      owner_(owner) {
  setSize(kWidth, kHeight);
  mouseEnabled = false;
  const RarityInfo& info = rarityInfo(r);
  // Everything inside the face's border, which keeps 9 units in.
  auto* rank = addKeep<Clip>("rank", "text");
  rank->setPos(9, 7);
  rank->setSize(kWidth - 18, 21);
  rank->fontSize = kSmallestCardText;
  rank->align = "center";
  rank->mouseEnabled = false;
  rank->setText(info.label);
  // One step per card picture; the step is the card key (step 1 is never shown).
  g_ = addKeep<Clip>("g", std::string("card.g.") + info.code);
  g_->setStateCount(info.viewers + 1);
  g_->setPos(12, 28);
  g_->setSize(80, 45);
  g_->mouseEnabled = false;
  title_ = addKeep<Clip>("title", "text");
  title_->setPos(9, 75);
  title_->setSize(kWidth - 18, 28);
  title_->fontSize = kSmallestCardText;
  title_->align = "center";
  title_->mouseEnabled = false;
}

void CardFace::showCard(int k) {
  g_->gotoAndStop(k + 1);
  // A face at its own size holds the boy's name, large enough to read; a face shown larger
  // (the single draw) has room for the caption too, in two lines.
  if (scaleY >= 2) {
    title_->fontSize = 11;
    title_->setText(cardTitle(rarity_, k, "\n"));
  } else {
    title_->fontSize = kSmallestCardText;
    title_->setText(cardBoyName(rarity_, k));
  }
}

void CardFace::placeCentre(float cx, float cy, float scale) {
  scaleX = scaleY = scale;
  x = cx - kWidth * scale / 2;
  y = cy - kHeight * scale / 2;
}

void CardFace::Endm() {
  if (owner_) owner_->forgetFace(this);
  removeSelf();
}

// ---- screen

CardDrawScreen::CardDrawScreen() : Clip("gatya", "gatya.bg") {
  setStateCount(4);
  labelState(2, "st");
  labelState(3, "h1");
  labelState(4, "h2");
  setSize(640, 960);
  mouseEnabled = false;
  exposeField("coin", [this] { return coin; });
  exposeField("n", [this] { return n; });
  exposeField("r", [this] { return r; });
  exposeField("sr", [this] { return sr; });
  exposeField("ssr", [this] { return ssr; });
  exposeField("count", [this] { return count; });
  exposeField("i", [this] { return i; });
  exposeField("band", [this] { return band_ && band_->shown(); });
  exposeList("fruitMcList", [this] { return std::vector<Clip*>(fruitMcList.begin(), fruitMcList.end()); });
  // Step 1 holds nothing and leads to the front step at the next display frame.
  play();
}

CardDrawScreen::~CardDrawScreen() = default;

void CardDrawScreen::enterState(int s) {
  if (s == 1) return;
  stop();
  g1btn_ = g10btn_ = backBtn_ = galbumBtn_ = c3btn_ = c4btn_ = nullptr;
  bar1_ = nullptr;
  if (s == 2)
    frontStep();
  else if (s == 3)
    singleDraw();
  else if (s == 4)
    tenDraw();
}

void CardDrawScreen::onDetach() { adOff(); }

void CardDrawScreen::adOff() {
  if (band_) band_->adOff();
  band_.reset();
}

void CardDrawScreen::syoukyo() {
  adOff();
  for (PressButton* b : {g1btn_, g10btn_, backBtn_, galbumBtn_})
    if (b) b->disarm();
}

void CardDrawScreen::forgetFace(CardFace* f) {
  std::erase(fruitMcList, f);
  if (single_ == f) single_ = nullptr;
}

void CardDrawScreen::frontStep() {
  SaveStore& so = stage()->save();
  // One band at most: a new one for every entry into the front step.
  adOff();
  band_ = std::make_unique<AdStrip>(*this, false);

  coin = keys::coin.get(so);
  addCardText(*this, "titleText", "抽卡", 170, 40, 300, 56, 40);
  bar1_ = add<CoinBar>();
  bar1_->setPos(200, 130);
  bar1_->setBalance(coin);
  addCardText(*this, "rateText", "普通 70%  稀有 24%  超稀有 5.4%  传说 0.6%\n十连抽的第十张必得稀有以上", 40,
          230, 560, 80, 20);
  fruitMcList.clear();

  g1btn_ = addButton(*this, "g1btn", "抽1次\n300金币", 60, 360, 240, 170);
  g10btn_ = addButton(*this, "g10btn", "抽10次\n3000金币", 340, 360, 240, 170);
  galbumBtn_ = addButton(*this, "galbumBtn", "卡册", 60, 600, 240, 110);
  backBtn_ = addButton(*this, "backBtn", "返回", 340, 600, 240, 110);
  g1btn_->arm([this] { pay(kOnePrice, 1, "h1"); });
  g10btn_->arm([this] { pay(kTenPrice, 10, "h2"); });
  backBtn_->arm([this] {
    syoukyo();
    if (ScreenRoot* root = rootOf(this)) root->show("game");
  });
  galbumBtn_->arm([this] {
    syoukyo();
    if (ScreenRoot* root = rootOf(this)) root->show("galbum");
  });
}

void CardDrawScreen::pay(int price, int cards, const char* step) {
  if (coin < price) {
    // Refused: the front step stays exactly as it was.
    playSE(*stage(), "buSE");
    return;
  }
  playSE(*stage(), "tyaSE");
  SaveStore& so = stage()->save();
  // Every card of the draw is rolled now and kept together with the payment in one flush:
  // the record on disk holds either the old balance and none of the cards, or the new
  // balance and all of them, whenever the draw is closed, sent away or killed.
  std::vector<std::string> problems;
  nlohmann::json record = recordForDraw(so, &problems);
  reportRecordProblems(problems);
  Stage* st = stage();
  RandInt rand = [st](int lo, int hi) { return st->randInt(lo, hi); };
  paid_.clear();
  shown_ = 0;
  for (int k = 1; k <= cards; ++k) {
    // The tenth card of ten is never N.
    CardRoll c = k == 10 ? rollTenthCard(rand) : rollOrdinaryCard(rand);
    addCard(record, c.rarity, c.card);
    paid_.push_back(c);
  }
  keys::coin.put(so, coin - price);
  keys::objd.put(so, std::move(record));
  so.flush();
  syoukyo();
  gotoAndStop(step);
}

const CardRoll& CardDrawScreen::nextCard() {
  static const CardRoll none;
  if (shown_ >= paid_.size()) return none;  // never: a draw step is entered only when paid
  const CardRoll& c = paid_[shown_++];
  n = c.n;
  r = c.r;
  sr = c.sr;
  ssr = c.ssr;
  return c;
}

CardFace* CardDrawScreen::reveal(const CardRoll& c, float cx, float cy, float scale) {
  auto* face = add<CardFace>(c.rarity, this);
  face->placeCentre(cx, cy, scale);
  face->showCard(c.card);
  return face;
}

void CardDrawScreen::singleDraw() {
  const CardRoll& c = nextCard();
  playSE(*stage(), "shotSE");
  addCardText(*this, "titleText", "抽卡结果", 170, 120, 300, 56, 36);
  c3btn_ = addButton(*this, "c3btn", "确定", 220, 660, 200, 90);
  single_ = reveal(c, 320, 450, 2);
  c3btn_->arm([this] {
    c3btn_->disarm();
    if (single_) single_->Endm();
    single_ = nullptr;
    gotoAndStop("st");
  });
}

void CardDrawScreen::tenDraw() {
  count = 0;
  i = 0;
  addCardText(*this, "titleText", "十连抽结果", 170, 220, 300, 56, 36);
  c4btn_ = addButton(*this, "c4btn", "确定", 220, 640, 200, 90);
  c4btn_->visible = false;
  off(gtimer_);
  gtimer_ = setTimer(100, true, [this] { ++count; });
  off(frameFn_);
  frameFn_ = onFrame([this] { displayListDepthOrder(); });
}

void CardDrawScreen::displayListDepthOrder() {
  if (count >= 3 && i < 10) {
    ++i;
    playSE(*stage(), "shotSE");
    const CardRoll& c = nextCard();
    // Two rows of five: x = 90, 205, 320, 435, 550.
    float cx = i <= 5 ? -25.f + 115.f * i : -25.f + 115.f * i - 575.f;
    float cy = i <= 5 ? 380.f : 500.f;
    fruitMcList.push_back(reveal(c, cx, cy, 1));
    count = 0;
  } else if (count >= 5 && i == 10) {
    c4btn_->visible = true;
    off(gtimer_);
    gtimer_ = 0;
    c4btn_->arm([this] { closeTen(); });
    off(frameFn_);
    frameFn_ = 0;
  }
}

void CardDrawScreen::closeTen() {
  // The faces go in reveal order.
  while (!fruitMcList.empty()) fruitMcList.front()->Endm();
  c4btn_->disarm();
  gotoAndStop("st");
}

}  // namespace vm

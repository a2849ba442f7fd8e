/*
 * Runs the shop window as two nested state machines: the panel chooses which cart is in view, and
 * the page inside it sells, levels up or activates that cart. Opening reads the active cart from
 * the save store and jumps to its page; the arrows then move round the three pages, and each move
 * builds a new page clip. The page takes the balance from the running park when there is one and
 * keeps cart levels in the save store. Changes to the active cart leave the park and rebuild it
 * through "ind", while others only refresh the page.
 */
#include "park/cart_shop.h"

#include <algorithm>

#include "park/park_clips.h"
#include "park/park_screen.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"
#include "shell/sound.h"

namespace vm {

namespace {
constexpr float kW = 560, kH = 700;
constexpr int kBuyPrice = 5000;
// The carts by what they sell, as the shop's pictures are captioned.
const char* const kCartNames[3] = {"面包餐车", "可丽饼餐车", "鲷鱼烧餐车"};

// A price field and the coin word after it; the field itself holds the bare number.
Clip* addPrice(Clip& parent, bool keep, float x, float y) {
  Clip* price = keep ? parent.addKeep<Clip>("scoreTextField", "") : parent.add<Clip>("scoreTextField", "");
  price->setPos(x, y);
  price->setSize(110, 40);
  price->align = "center";
  Clip* unit = keep ? parent.addKeep<Clip>("coinUnit", "") : parent.add<Clip>("coinUnit", "");
  unit->setPos(x + 110, y);
  unit->setSize(80, 40);
  unit->setText("金币");
  return price;
}
constexpr int kHusokuFrames = 20;  // the "not enough coins" animation
}  // namespace

// ---- panel

CartShopPanel::CartShopPanel() : Clip("shopwin", "shop.panel") {
  setStateCount(5);
  labelState(1, "closed");
  labelState(2, "opening");
  labelState(3, "shop1");
  labelState(4, "shop2");
  labelState(5, "shop3");
  setPos((640 - kW) / 2, (960 - kH) / 2);
  setSize(kW, kH);
  exposeField("flag", [this] { return flag; });
  left_ = addKeep<ClickButton>("leftBtn", "shop.left", "◀");
  left_->setPos(10, kH / 2 - 40);
  left_->setSize(60, 80);
  right_ = addKeep<ClickButton>("rightBtn", "shop.right", "▶");
  right_->setPos(kW - 70, kH / 2 - 40);
  right_->setSize(60, 80);
  ss_ = addKeep<Clip>("ss", "shop.pages");
  ss_->setStateCount(3);
  // The page dots, one state per page, each state's look lighting that page's dot; under the
  // cart's picture (the header band above it holds the cart's name).
  ss_->setPos(kW / 2 - 60, 280);
  ss_->setSize(120, 20);
}

// State 2 is a pass-through: it arms the arrows and moves straight on to a page state, so opening
// must go through it. States 3 to 5 show pages 1 to 3. The two pointers are cleared first because
// each page state builds its own cart picture and page.
void CartShopPanel::enterState(int n) {
  stop();
  visible = n != 1;
  shopMc_ = nullptr;
  page_ = nullptr;
  if (n == 1) return;
  blockTouches(*this, block_);
  if (n == 2) {
    SaveStore& so = stage()->save();
    if (ScreenRoot* r = rootOf(this))
      if (Clip* bar = r->child("bar1")) bar->visible = true;
    int car = keys::car.get(so);
    left_->arm([this] {
      left_->playOff();
      // The pages form a ring: left from page 1 leads to 3, and right from page 3 leads to 1.
      go(flag == 1 ? 3 : flag - 1);
    });
    right_->arm([this] {
      right_->playOff();
      go(flag == 3 ? 1 : flag + 1);
    });
    // Opens on the active cart's page; a saved value outside 1 to 3 opens page 1. The jump enters
    // the page state from within this call, so nothing may follow it but the return.
    go(car >= 1 && car <= 3 ? car : 1);
    return;
  }
  int page = n - 2;
  ss_->gotoAndStop(page);
  flag = page;
  shopMc_ = add<Clip>("shopMc", "shop.cart" + std::to_string(page));
  shopMc_->setStateCount(4);
  shopMc_->setPos(kW / 2 - 150, 60);
  shopMc_->setSize(300, 220);
  shopMc_->mouseEnabled = false;
  // The cart's name on a plate in the window's header band (its top 70 units).
  Clip* name = add<Clip>("cartName", "shop.title");
  name->setPos(kW / 2 - 130, 14);
  name->setSize(260, 50);
  name->fontSize = 28;
  name->align = "center";
  name->mouseEnabled = false;
  name->setText(kCartNames[page - 1]);
  page_ = add<CartPage>(this, page);
}

void CartShopPanel::go(int page) { gotoAndStop(page + 2); }

// The arrows stay disarmed until state 2 arms them again at the next opening. The move to state 1
// hides the window and drops its pointers to the page, so it comes last.
void CartShopPanel::Reset() {
  if (ParkScreen* p = parkOf(this)) {
    p->bton();
    p->carset();
  }
  left_->disarm();
  right_->disarm();
  gotoAndStop(1);
}

// ---- page

CartPage::CartPage(CartShopPanel* panel, int cart) : Clip("page", "shop.page"), panel_(panel), cart_(cart) {
  // Cart 1 needs no purchase and so has no "none" state. "buy" is therefore state 1 for cart 1 but
  // state 2 for the others, which is why the page's code goes by label where the two kinds differ.
  if (cart_ == 1) {
    setStateCount(2);
    labelState(1, "buy");
    labelState(2, "husoku");
  } else {
    setStateCount(3);
    labelState(1, "none");
    labelState(2, "buy");
    labelState(3, "husoku");
  }
  setPos(0, 300);
  setSize(kW, kH - 300);
  exposeField("coin", [this] { return coin; });
  exposeField("car", [this] { return car; });
  exposeField("level", [this] { return level; });
  exposeField("point", [this] { return point; });
}

// The park's own balance comes first because it can be ahead of the saved one while the park runs.
// The saved balance serves only when no park is found.
int CartPage::liveCoin() const {
  if (ParkScreen* p = parkOf(this)) return p->coin;
  return keys::coin.get(stage()->save());
}

void CartPage::setLiveCoin(int v) {
  if (ParkScreen* p = parkOf(this)) p->coin = v;
}

// The frame listener is removed on every state change, so a countdown left early cannot move the
// page later. The button pointers are cleared because each state creates only the buttons it
// needs.
void CartPage::enterState(int) {
  stop();
  off(husoku_);
  husoku_ = 0;
  buyBtn_ = levupBtn_ = setBtn_ = close_ = nullptr;
  std::string label = stateLabel();
  if (label == "husoku") {
    husokuFrames_ = 0;
    husoku_ = onFrame([this] {
      // The first 19 frames only count; the 20th leaves the notice.
      if (++husokuFrames_ < kHusokuFrames) return;
      // Back to the state the page came from, armed as before.
      if (cart_ == 1 || levelKey().get(stage()->save()) >= 1)
        gotoAndStop("buy");
      else
        gotoAndStop(1);
    });
    return;
  }
  if (label == "none") {
    SaveStore& so = stage()->save();
    coin = liveCoin();
    level = levelKey().get(so);
    // A cart already bought skips the offer. "buy" is entered inside this call, so the return
    // keeps the offer's clips from being added on top of it.
    if (level >= 1) {
      gotoAndStop("buy");
      return;
    }
    point = kBuyPrice;
    if (Clip* pic = panel_->shopMc()) pic->gotoAndStop(1);
    Clip* price = addPrice(*this, false, kW / 2 - 95, 60);
    price->setText(std::to_string(point));
    buyBtn_ = add<ClickButton>("buyBtn", "shop.buy", "购买");
    buyBtn_->setPos(kW / 2 - 100, 120);
    close_ = add<ClickButton>("cmwind_btn", "btn.close", "关闭");
    close_->setPos(kW / 2 - 100, 260);
    buyBtn_->arm([this] { buy(); });
    close_->arm([this] { close(); });
    return;
  }
  // "buy": the cart is owned
  Clip* me = add<Clip>("me", "shop.level");
  me->setStateCount(3);
  me->align = "center";
  me->setPos(kW / 2 - 100, 10);
  me->setSize(200, 40);
  Clip* bt = add<Clip>("bt", "shop.levup");
  bt->setPos(kW / 2 - 100, 60);
  bt->setSize(200, 120);
  addPrice(*bt, true, 5, 0);
  levupBtn_ = bt->addKeep<ClickButton>("levupBtn", "shop.levupBtn", "升级");
  levupBtn_->setPos(0, 40);
  setBtn_ = add<ClickButton>("setBtn", "shop.set", "使用");
  setBtn_->setPos(kW / 2 - 100, 190);
  close_ = add<ClickButton>(cart_ == 1 ? "cmwind_btn" : "cmwind2btn", "btn.close", "关闭");
  close_->setPos(kW / 2 - 100, 290);
  if (cart_ == 1) point = 0;
  setup();
  levupBtn_->arm([this] { levelUp(); });
  close_->arm([this] { close(); });
}

// Brings the page in line with the save store without changing state, so levelUp can call it again
// after raising a cart that is not active. It needs the clips "me" and "bt", which only the "buy"
// state creates.
void CartPage::setup() {
  SaveStore& so = stage()->save();
  coin = liveCoin();
  car = keys::car.get(so);
  level = levelKey().get(so);
  // An owned cart is at least at level 1 (cart 1 always is); a level above 3 shows as 3.
  int shown = std::clamp(level, 1, 3);
  Clip* me = child("me");
  Clip* bt = child("bt");
  if (!me || !bt) return;
  // Raising from level 1 costs 2000 and from level 2 costs 4000. Level 3 sets no price, since the
  // whole "bt" group with price and button is hidden there.
  if (shown == 1) {
    point = 2000;
  } else if (shown == 2) {
    point = 4000;
  }
  me->gotoAndStop(shown);
  me->setText("等级" + std::to_string(shown));
  bt->visible = shown < 3;
  // Carts 2 and 3 use picture state 1 for "not bought", so their levels sit one state higher: cart
  // 2 at level 1 shows state 2, while cart 1 at level 1 shows state 1.
  if (Clip* pic = panel_->shopMc()) pic->gotoAndStop(cart_ == 1 ? shown : shown + 1);
  if (setBtn_) {
    // The active cart's button is dimmed and disarmed, so choosing it again cannot rebuild the
    // park for nothing.
    if (car == cart_) {
      setBtn_->alpha = 0.3f;
      setBtn_->disarm();
      setBtn_->setText("使用中");
    } else {
      setBtn_->alpha = 1;
      setBtn_->setText("使用");
      setBtn_->arm([this] { makeActive(); });
    }
  }
  if (Clip* f = bt->child("scoreTextField")) f->setText(std::to_string(point));
}

void CartPage::unhook() {
  for (ClickButton* b : {buyBtn_, levupBtn_, setBtn_, close_})
    if (b) b->disarm();
}

void CartPage::husoku() {
  playSE(*stage(), "buSE");
  gotoAndPlay("husoku");
}

// The balance is read afresh at the tap, because the park may have earned since the page was
// drawn. Exactly 5000 is enough and leaves 0. Level 1 is what marks the cart as owned, so it is
// stored before "buy" is entered, where setup reads it.
void CartPage::buy() {
  int live = liveCoin();
  if (live < kBuyPrice) {
    husoku();
    return;
  }
  playSE(*stage(), "tyaSE");
  live -= kBuyPrice;
  setLiveCoin(live);
  SaveStore& so = stage()->save();
  keys::coin.put(so, live);
  levelKey().put(so, 1);
  so.flush();
  if (buyBtn_) buyBtn_->disarm();
  if (close_) close_->disarm();
  gotoAndStop("buy");
}

void CartPage::levelUp() {
  if (cart_ == 1 && levupBtn_) levupBtn_->playOff();
  int live = liveCoin();
  if (live < point) {
    husoku();
    return;
  }
  SaveStore& so = stage()->save();
  // Cart 1 may have no level stored yet and counts as level 1, so its first raise stores 2, not 1.
  int from = std::max(level, 1);
  levelKey().put(so, from + 1);
  so.flush();
  playSE(*stage(), "tyaSE");
  if (car == cart_) {
    // The running park changes: it stores the new balance as it is left, then is built
    // afresh through "ind".
    unhook();
    setLiveCoin(live - point);
    if (ParkScreen* p = parkOf(this)) p->leavePark();
    if (ScreenRoot* r = rootOf(this)) r->show("ind");
    return;
  }
  setLiveCoin(live - point);
  keys::coin.put(so, live - point);
  so.flush();
  setup();
}

// The choice is saved before the park is left, because the rebuilt park reads the active cart from
// the save store.
void CartPage::makeActive() {
  if (setBtn_) setBtn_->playOff();
  SaveStore& so = stage()->save();
  keys::car.put(so, cart_);
  so.flush();
  unhook();
  if (ParkScreen* p = parkOf(this)) p->leavePark();
  if (ScreenRoot* r = rootOf(this)) r->show("ind");
}

// Reset takes the panel out of its page state, so it is the last call and the page touches nothing
// of its own afterwards.
void CartPage::close() {
  if (close_) close_->playOff();
  unhook();
  panel_->Reset();
}

}  // namespace vm

/*
 * Runs the gift sale: opening the shop's state 2 reads the balance and builds a tile per gift, and
 * each tile reads the boy's level and its own ownership. A click on a gift on sale moves its tile
 * to the confirm state, where buy() stores the purchase and requests the gift's scene, or cancel()
 * goes back to the tile. Handlers are unhooked before the change of state or screen they trigger,
 * so a second click finds none.
 */
#include "boys/gift_shop.h"

#include "shell/coin_bar.h"
#include "boys/scene_request.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/music.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"
#include "shell/sound.h"

namespace vm {

// ---- badge

GiftLockBadge::GiftLockBadge(int unlockLevel)
    : Clip("badge", "giftbadge.lv" + std::to_string(unlockLevel)), level_(unlockLevel) {
  setStateCount(3);
  labelState(1, "locked");
  labelState(2, "sale");
  labelState(3, "owned");
  setSize(96, 36);
  fontSize = 18;
  align = "center";
  mouseEnabled = false;
}

void GiftLockBadge::choose(int lev, bool owned) {
  // The level is tested before ownership: with unlock level 3, level 2 gives locked whatever
  // `owned` says, and level 3 gives sale or owned.
  if (lev < level_)
    gotoAndStop(1);
  else if (owned)
    gotoAndStop(3);
  else
    gotoAndStop(2);
}

void GiftLockBadge::enterState(int n) {
  stop();
  if (n == 1)
    setText("亲密" + std::to_string(level_) + "解锁");
  else if (n == 2)
    setText("可购买");
  else
    setText("已送出");
}

// ---- shop

GiftShop::GiftShop(const BoyProfile& boy) : Clip("shop", "giftshop.panel"), boy_(&boy) {
  setStateCount(2);
  labelState(1, "closed");
  labelState(2, "open");
  setPos(40, 110);
  setSize(560, 740);
  exposeField("coin", [this] { return coin; });
}

void GiftShop::enterState(int n) {
  stop();
  // The tiles and buttons belong to the open state, so the pointers are dropped on each entry;
  // Reset() on a closed shop then has nothing to unhook.
  items_.clear();
  backBtn_ = nullptr;
  bar1_ = nullptr;
  visible = n == 2;
  if (n != 2) return;
  SaveStore& so = stage()->save();
  coin = keys::coin.get(so);
  bar1_ = add<CoinBar>();
  bar1_->setPos(20, 20);
  bar1_->setBalance(coin);
  auto* title = add<Clip>("title", "text");
  title->setPos(280, 28);
  title->setSize(260, 40);
  title->fontSize = 28;
  title->setText("送礼物");
  for (int m = 1; m <= boy_->gifts; ++m) {
    auto* item = add<GiftItem>(*this, boy_->giftOffer(m));
    // Two columns: gift 5 has col 0 and row 2, so it sits at (20, 460).
    int col = (m - 1) % 2, row = (m - 1) / 2;
    item->setPos(20 + col * 270.f, 100 + row * 180.f);
    items_.push_back(item);
  }
  backBtn_ = add<ClickButton>("backBtn", "btn.back", "返回");
  backBtn_->setPos(180, 640);
  backBtn_->arm([this] {
    Reset();
    gotoAndStop(1);
  });
}

void GiftShop::buyse() { playSE(*stage(), "tyaSE"); }
void GiftShop::buse() { playSE(*stage(), "buSE"); }

void GiftShop::Reset() {
  if (backBtn_) backBtn_->disarm();
  for (GiftItem* it : items_) it->off();
}

// ---- item

GiftItem::GiftItem(GiftShop& shop, const GiftOffer& offer)
    : Clip("p" + std::to_string(offer.giftNumber), "gift.item"), shop_(&shop), offer_(offer) {
  setStateCount(2);
  labelState(1, "tile");
  labelState(2, "confirm");
  setSize(250, 160);
  std::string n = std::to_string(shop.boy().number), m = std::to_string(offer.giftNumber);
  p1Btn_ = addKeep<ClickButton>("p1Btn", "gift.k" + n + ".p" + m, offer.name);
  p1Btn_->setSize(250, 160);
  badge_ = addKeep<GiftLockBadge>(offer.unlockLevel);
  badge_->setPos(146, 8);
  exposeField("coin", [this] { return coin; });
  exposeField("lev", [this] { return lev; });
  exposeField("kp", [this] { return kp; });
}

void GiftItem::enterState(int n) {
  stop();
  // Null outside the confirm state, which lets Reset() skip them.
  buyBtn_ = cancelBtn_ = nullptr;
  SaveStore& so = stage()->save();
  const BoyProfile& b = shop_->boy();
  if (n == 1) {
    // Tile set-up: re-read the level and ownership; arm only a gift on sale.
    lev = keys::boyLevel(b.number).get(so);
    kp = keys::boyGift(b.number, offer_.giftNumber).get(so);
    if (!kp && lev >= offer_.unlockLevel) {
      p1Btn_->alpha = 1;
      p1Btn_->arm([this] {
        // The tile button is kept through both states, so without this it would stay armed while
        // the panel is open.
        off();
        gotoAndStop(2);
      });
    } else {
      p1Btn_->disarm();
      p1Btn_->alpha = 0.3f;
    }
    badge_->choose(lev, kp);
    return;
  }
  // Confirm panel: above the other tiles, centred on the stage.
  setDepth(int(parent()->children().size()));
  coin = keys::coin.get(so);
  float gx, gy;
  globalPos(gx, gy);
  auto* panel = add<Clip>("confirm", "gift.confirm");
  // The panel is a child of the tile, so the tile's stage position is taken off: a tile at (60,
  // 210) places it at (40, 120), which is (100, 330) on the stage.
  panel->setPos(100 - gx, 330 - gy);
  panel->setSize(440, 300);
  panel->align = "center";
  panel->fontSize = 28;
  panel->setText("要送出「" + std::string(offer_.name) + "」吗？\n" + std::to_string(offer_.cost) + "金币");
  // The gift itself, above the question.
  Clip* art = panel->add<Clip>("art", "gift.art.k" + std::to_string(b.number) + ".p" + std::to_string(offer_.giftNumber));
  art->setPos(160, 14);
  art->setSize(120, 90);
  art->mouseEnabled = false;
  buyBtn_ = panel->add<ClickButton>("buyBtn", "btn.buy", "购买");
  buyBtn_->setPos(20, 200);
  cancelBtn_ = panel->add<ClickButton>("cancelBtn", "btn.cancel", "取消");
  cancelBtn_->setPos(220, 200);
  buyBtn_->arm([this] { buy(); });
  cancelBtn_->arm([this] { cancel(); });
}

void GiftItem::off() { p1Btn_->disarm(); }

void GiftItem::Reset() {
  if (buyBtn_) buyBtn_->disarm();
  if (cancelBtn_) cancelBtn_->disarm();
}

void GiftItem::buy() {
  // A balance equal to the cost is enough. On a shortfall the sound plays and the panel stays open
  // with both buttons armed.
  if (coin < offer_.cost) {
    shop_->buse();
    return;
  }
  ScreenRoot* root = rootOf(this);
  const BoyProfile& b = shop_->boy();
  shop_->buyse();
  if (root && root->bgmc()) root->bgmc()->stopMusic();
  SaveStore& so = stage()->save();
  // `coin` was read when the panel opened and is at least the cost here, so the stored balance
  // cannot fall below zero.
  keys::coin.put(so, coin - offer_.cost);
  keys::boyGift(b.number, offer_.giftNumber).put(so, true);
  so.flush();
  Reset();
  shop_->Reset();
  // Comes last, once the purchase is stored and the buttons are unhooked, because it leads to
  // another screen; false means live play, not a replay. Without a root the purchase stands and no
  // scene starts.
  if (root) requestScene(*root, b.number, SceneKind::Gift, offer_.giftNumber, false);
}

void GiftItem::cancel() {
  cancelBtn_->playOff();
  Reset();
  // State 1 reads level and ownership again and re-arms the tile its own click had unhooked.
  gotoAndStop(1);
}

}  // namespace vm

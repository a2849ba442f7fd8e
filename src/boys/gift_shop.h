// The gift shop of a boy's room (child "shop"): a panel with the coin balance and one tile
// per gift. A gift is sold once, for coins, from its unlock level on; the purchase stores the
// lowered balance and the gift's key kNpM in one flush and plays the gift's scene.
#pragma once

#include <vector>

#include "boys/profile.h"
#include "platform/clip.h"

namespace vm {

class ClickButton;
class CoinBar;
class GiftItem;

// A tile's three-state marker: 1 locked, 2 on sale, 3 owned. It reads only its item's values.
class GiftLockBadge : public Clip {
 public:
  explicit GiftLockBadge(int unlockLevel);
  const char* kind() const override { return "GiftLockBadge"; }
  int level() const { return level_; }
  // Chooses the state once per tile set-up.
  void choose(int lev, bool owned);

 protected:
  void enterState(int n) override;

 private:
  int level_;
};

class GiftShop : public Clip {
 public:
  explicit GiftShop(const BoyProfile& boy);
  const char* kind() const override { return "GiftShop"; }
  const BoyProfile& boy() const { return *boy_; }
  bool isOpen() const { return state() == 2; }
  int coin = 0;  // the balance read when the shop opened

  void buyse();  // tyaSE
  void buse();   // buSE
  // Unhooks the back button, then every tile.
  void Reset();

 protected:
  void enterState(int n) override;

 private:
  const BoyProfile* boy_;
  ClickButton* backBtn_ = nullptr;
  CoinBar* bar1_ = nullptr;
  std::vector<GiftItem*> items_;
};

class GiftItem : public Clip {
 public:
  GiftItem(GiftShop& shop, const GiftOffer& offer);
  const char* kind() const override { return "GiftItem"; }
  const GiftOffer& offer() const { return offer_; }
  int lev = 0;       // the boy's level, read at the tile's set-up
  bool kp = false;   // owned, read at the tile's set-up
  int coin = 0;      // the balance, read when the confirm panel opens

  void off();    // unhooks the tile
  void Reset();  // unhooks buy and cancel
  ClickButton* tile() const { return p1Btn_; }
  GiftLockBadge* badge() const { return badge_; }

 protected:
  void enterState(int n) override;

 private:
  void buy();
  void cancel();
  GiftShop* shop_;
  GiftOffer offer_;
  ClickButton* p1Btn_ = nullptr;
  GiftLockBadge* badge_ = nullptr;
  ClickButton* buyBtn_ = nullptr;
  ClickButton* cancelBtn_ = nullptr;
};

}  // namespace vm

// BoyRoom: a met boy's room ("k1a".."k6a"). Arriving spends one of the day's three talks
// (the first of three stamps the refill clock coldt). The talk button draws one of his talks
// from the pool his level allows and shows it on the state "tk" + n; the gift button opens
// his gift shop. Once a talk is shown the room's buttons are gone; while the shop is open
// the talk button does nothing.
#pragma once

#include "boys/profile.h"
#include "platform/clip.h"

namespace vm {

class AffectionBar;
class ClickButton;
class GiftShop;

class BoyRoom : public Clip {
 public:
  explicit BoyRoom(const BoyProfile& boy);
  const char* kind() const override { return "BoyRoom"; }
  const BoyProfile& boy() const { return *boy_; }

  int rand_old = 0;  // ScreenRoot's rand_old, copied on arrival
  int lev = 0;       // the boy's level, read on arrival
  int kpkp = 0;      // talks left, read on arrival (before spending)

  // RandGetInt: 1..range, drawn again while it equals rand_old; stores the draw in
  // ScreenRoot's rand_old.
  int RandGetInt(int range);

  GiftShop* shop() const { return shop_; }
  AffectionBar* bar() const { return bar1_; }

 protected:
  void enterState(int n) override;

 private:
  void arrive();
  void talkClick();
  const BoyProfile* boy_;
  ClickButton* bmae_ = nullptr;
  ClickButton* bato_ = nullptr;
  GiftShop* shop_ = nullptr;
  AffectionBar* bar1_ = nullptr;
};

}  // namespace vm

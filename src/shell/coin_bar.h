// CoinBar: the coin display (instance "bar1") of the park, the gift shop and the card draw.
// No logic of its own: the owner writes the balance into `scoreTextField`.
#pragma once

#include <string>

#include "platform/clip.h"

namespace vm {

// The most coins a balance holds: nine digits, what the coin display has room for.
inline constexpr int kCoinCeiling = 999'999'999;

// `balance` with `amount` (0 or more) added, stopping at the ceiling. A balance already above
// it (only an edited record holds one) is left as it is: a sum never wraps nor lowers it.
inline int addCoins(int balance, int amount) {
  if (balance >= kCoinCeiling || amount <= 0) return balance;
  return amount >= kCoinCeiling - balance ? kCoinCeiling : balance + amount;
}

class CoinBar : public Clip {
 public:
  CoinBar() : Clip("bar1", "coinbar") {
    setSize(240, 60);
    mouseEnabled = false;
    field_ = addKeep<Clip>("scoreTextField", "");
    field_->setPos(70, 12);
    field_->setSize(160, 36);
    field_->fontSize = 28;
    field_->setText("0");
  }
  const char* kind() const override { return "CoinBar"; }
  Clip* scoreTextField() const { return field_; }
  // Decimal digits, no separators or unit.
  void setBalance(int coins) { field_->setText(std::to_string(coins)); }

 private:
  Clip* field_;
};

}  // namespace vm

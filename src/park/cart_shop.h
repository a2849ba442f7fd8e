// The cart shop `shopwin`: one page per cart. A page buys carts 2 and 3, raises a cart from
// level 1 to 3 and makes a cart the active one. Prices are tested against the park's live
// balance (the park keeps earning behind the window) and taken from it.
#pragma once

#include <string>

#include "platform/clip.h"
#include "shell/save_keys.h"

namespace vm {

class ClickButton;
class CartPage;

class CartShopPanel : public Clip {
 public:
  CartShopPanel();
  const char* kind() const override { return "CartShopPanel"; }
  // Closes the window: park buttons shown, the park's capacity re-read, arrows unhooked.
  void Reset();
  int flag = 0;  // the page shown, 1..3
  Clip* shopMc() const { return shopMc_; }
  CartPage* page() const { return page_; }
  ClickButton* leftBtn() const { return left_; }
  ClickButton* rightBtn() const { return right_; }

 protected:
  void enterState(int n) override;

 private:
  void go(int page);
  ClickButton* left_;
  ClickButton* right_;
  Clip* ss_;
  Clip* shopMc_ = nullptr;
  CartPage* page_ = nullptr;
  ListenerId block_ = 0;
};

class CartPage : public Clip {
 public:
  CartPage(CartShopPanel* panel, int cart);
  const char* kind() const override { return "CartPage"; }
  int cart() const { return cart_; }
  // Refresh of the "buy" state: level display, price, make-active button.
  void setup();

  int coin = 0;   // the balance as last read
  int car = 0;    // the active cart as last read
  int level = 0;  // this cart's level as last read
  int point = 0;  // the price of what the page offers now

 protected:
  void enterState(int n) override;

 private:
  keys::Key<int> levelKey() const { return keys::cartLevel(cart_); }
  int liveCoin() const;
  void setLiveCoin(int v);
  void unhook();
  void buy();
  void levelUp();
  void makeActive();
  void close();
  void husoku();
  CartShopPanel* panel_;
  int cart_;
  ClickButton *buyBtn_ = nullptr, *levupBtn_ = nullptr, *setBtn_ = nullptr, *close_ = nullptr;
  ListenerId husoku_ = 0;
  int husokuFrames_ = 0;
};

}  // namespace vm

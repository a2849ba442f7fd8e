// The card draw ("gatya"): one card for 300 coins or ten for 3000. A paid draw rolls all of
// its cards at once and stores the lowered balance together with every card in one flush,
// so no moment of the draw leaves coins taken and cards missing; the reveal then only shows
// what is stored: one large face, or ten small faces coming one by one into a grid of two
// rows of five.
#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "cards/card_record.h"
#include "platform/clip.h"

namespace vm {

class AdStrip;
class CardDrawScreen;
class CoinBar;
class PressButton;

// The face of a drawn card ("mc1".."mc4" by rarity). Its child `g` shows card key k + 1.
// Placed by its centre.
class CardFace : public Clip {
 public:
  static constexpr float kWidth = 104, kHeight = 112;
  CardFace(Rarity r, CardDrawScreen* owner);
  const char* kind() const override { return "CardFace"; }
  Rarity rarity() const { return rarity_; }
  Clip* g() const { return g_; }
  // Shows card k (moves `g` to the card's key).
  void showCard(int k);
  void placeCentre(float cx, float cy, float scale);
  // Leaves the owner's display and the owner's fruitMcList.
  void Endm();

 private:
  Rarity rarity_;
  CardDrawScreen* owner_;
  Clip* g_;
  Clip* title_;
};

class CardDrawScreen : public Clip {
 public:
  static constexpr int kOnePrice = 300;
  static constexpr int kTenPrice = 3000;

  CardDrawScreen();
  ~CardDrawScreen() override;
  const char* kind() const override { return "CardDrawScreen"; }

  // ---- what the screen holds while it is shown
  int coin = 0;                 // the balance read on the front step
  int n = 0, r = 0, sr = 0, ssr = 0;  // the last roll: the rolled rarity's card key
  std::vector<CardFace*> fruitMcList;  // faces of the ten draw, in reveal order
  int count = 0;                // gtimer ticks since the ten draw began or its last reveal
  int i = 0;                    // cards of the ten draw revealed so far

  AdStrip* band() const { return band_.get(); }
  // Removes the band; nothing when there is none.
  void adOff();
  // adOff, then disarms the four front buttons (a pending release included).
  void syoukyo();
  // Drops a face from fruitMcList (CardFace::Endm).
  void forgetFace(CardFace* f);

 protected:
  void enterState(int n) override;
  void onDetach() override;

 private:
  void frontStep();
  void singleDraw();
  void tenDraw();
  void pay(int price, int cards, const char* step);
  // The next card of the paid draw, into the result fields.
  const CardRoll& nextCard();
  CardFace* reveal(const CardRoll& c, float cx, float cy, float scale);
  void displayListDepthOrder();
  void closeTen();

  std::unique_ptr<AdStrip> band_;
  // The cards of the paid draw, rolled and stored at the payment, in reveal order.
  std::vector<CardRoll> paid_;
  size_t shown_ = 0;
  CoinBar* bar1_ = nullptr;
  PressButton* g1btn_ = nullptr;
  PressButton* g10btn_ = nullptr;
  PressButton* backBtn_ = nullptr;
  PressButton* galbumBtn_ = nullptr;
  PressButton* c3btn_ = nullptr;
  PressButton* c4btn_ = nullptr;
  CardFace* single_ = nullptr;
  ListenerId gtimer_ = 0, frameFn_ = 0;
};

}  // namespace vm

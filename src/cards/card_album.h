// The card album ("galbum"): four rarity buttons on its front step "top"; each rarity page
// lists one slot per card, live when the card record holds a copy of it; a live slot opens
// that card's viewer. The album only reads the record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cards/card_record.h"
#include "platform/clip.h"

namespace vm {

class AdStrip;
class CardAlbumScreen;
class CardSlotList;
class CardViewer;
class PressButton;

// A slot thumbnail: step 1 the locked look, step k + 1 card k (its own thumbnail, made at
// build from the card's picture). Its caption `cap` sits in the band under the picture.
class CardSlot : public Clip {
 public:
  CardSlot(Rarity r, int k);
  const char* kind() const override { return "CardSlot"; }
  int card() const { return card_; }
  bool live() const { return tapId_ != 0; }
  Clip* cap() const { return cap_; }
  void arm(std::function<void()> onTap);
  void disarm();

 protected:
  void enterState(int n) override;

 private:
  Rarity rarity_;
  int card_;
  Clip* cap_;
  ListenerId tapId_ = 0;
};

// A rarity page's clip ("ng", "rg", "srg", "ssrg"): its slot list stays on every step; step
// "n" + k holds card k's viewer.
class RarityClip : public Clip {
 public:
  RarityClip(Rarity r, CardAlbumScreen& album);
  const char* kind() const override { return "RarityClip"; }
  Rarity rarity() const { return rarity_; }
  CardSlotList* list() const { return list_; }
  // The viewer of the card step shown (null on the first step).
  CardViewer* viewer() const { return viewer_; }
  // Shows card k: moves to its step, or starts its idle viewer again when already there.
  void openCard(int k);

 protected:
  void enterState(int n) override;

 private:
  Rarity rarity_;
  CardSlotList* list_;
  CardViewer* viewer_ = nullptr;
};

class CardSlotList : public Clip {
 public:
  CardSlotList(Rarity r, RarityClip& owner, CardAlbumScreen& album);
  const char* kind() const override { return "CardSlotList"; }
  CardSlot* slot(int k) const { return slots_[k - 1]; }
  int slotCount() const { return int(slots_.size()); }
  // Copies read for slot k.
  int64_t copies(int k) const { return copies_[k - 1]; }
  // Removes the back button's press and every slot's tap.
  void off();

 protected:
  void enterState(int n) override;

 private:
  Rarity rarity_;
  RarityClip* owner_;
  CardAlbumScreen* album_;
  std::vector<CardSlot*> slots_;
  std::vector<int64_t> copies_;
  PressButton* backBtn_ = nullptr;
};

class CardAlbumScreen : public Clip {
 public:
  // States: 1 arrival, 2 "top", 3 "normal", 4 "rare", 5 "srare", 6 "ssrare".
  CardAlbumScreen();
  ~CardAlbumScreen() override;
  const char* kind() const override { return "CardAlbumScreen"; }

  AdStrip* band() const { return band_.get(); }
  RarityClip* rarityClip() const { return rarityClip_; }
  // Removes the band; nothing when there is none.
  void adOff();
  // adOff, then disarms the four rarity buttons and the back button.
  void off();

 protected:
  void enterState(int n) override;
  void onDetach() override;

 private:
  void top();
  std::unique_ptr<AdStrip> band_;
  std::vector<PressButton*> buttons_;  // st1Btn..st4Btn, backBtn
  RarityClip* rarityClip_ = nullptr;
};

}  // namespace vm

/*
 * Shows the card album: a top page with a button per rarity and an ad strip, and for each rarity a
 * page of slots with a viewer laid over it. A tap on an owned slot goes to its rarity clip's
 * openCard(), which picks the viewer by state; the list's back button sends the album to "top"
 * again. Ownership comes from the saved record, read when the slot list enters its state. The
 * strip lives on the top page alone, so leaving that page goes through off(), and removal of the
 * whole screen through onDetach().
 */
#include "cards/card_album.h"

#include "cards/card_clips.h"
#include "cards/card_titles.h"
#include "cards/card_viewer.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/ad_strip.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"

namespace vm {

namespace {

// The album's buttons: look "galbum.<name>", 30 px captions.
PressButton* addButton(Clip& owner, const std::string& name, const std::string& caption, float x,
                       float y, float w, float h) {
  return addCardButton(owner, name, "galbum." + name, caption, x, y, w, h, 30);
}

}  // namespace

// ---- slot

CardSlot::CardSlot(Rarity r, int k)
    : Clip("st" + std::to_string(k) + "Btn", std::string("galbum.card.") + rarityInfo(r).code),
      rarity_(r),
      card_(k) {
  // State 1 is the unknown card and state c + 1 shows card c, hence one state more than there are
  // slots.
  setStateCount(rarityInfo(r).slots + 1);
  setSize(100, 120);
  // The looks draw the picture in the upper 88 x 74 and leave the band below it for this:
  // the boy's name, large enough to read on a small phone (the card's caption shows when
  // it is opened).
  cap_ = addKeep<Clip>("cap", "text");
  cap_->setPos(6, 82);
  cap_->setSize(88, 34);
  cap_->fontSize = kSmallestCardText;
  cap_->align = "center";
  cap_->mouseEnabled = false;
}

void CardSlot::enterState(int n) {
  stop();
  cap_->setText(n == 1 ? std::string("？") : cardBoyName(rarity_, n - 1));
}

void CardSlot::arm(std::function<void()> onTap) {
  // Drops an earlier listener first, so arming twice still runs one handler per tap.
  disarm();
  tapId_ = on(PointerKind::Click, [fn = std::move(onTap)](const PointerEvent&) { fn(); });
}

void CardSlot::disarm() {
  off(tapId_);
  tapId_ = 0;
}

// ---- slot list

CardSlotList::CardSlotList(Rarity r, RarityClip& owner, CardAlbumScreen& album)
    : Clip("list"), rarity_(r), owner_(&owner), album_(&album) {
  const RarityInfo& info = rarityInfo(r);
  for (int k = 1; k <= info.slots; ++k) {
    auto* s = addKeep<CardSlot>(r, k);
    // Five to a row: slot 7 has col 1 and row 1, so it sits at (155, 275).
    int col = (k - 1) % 5, row = (k - 1) / 5;
    s->setPos(40 + 115.f * col, 140 + 135.f * row);
    slots_.push_back(s);
  }
  // One count per slot from the start, as enterState() writes by index.
  copies_.assign(slots_.size(), 0);
  backBtn_ = addKeep<PressButton>("backBtn", "galbum.backBtn", "返回");
  backBtn_->setPos(220, 830);
  backBtn_->setSize(200, 90);
  backBtn_->align = "center";
  backBtn_->fontSize = 30;
}

void CardSlotList::enterState(int) {
  stop();
  // Read afresh on every visit of the page.
  std::optional<nlohmann::json> rec = keys::objd.get(stage()->save());
  const RarityInfo& info = rarityInfo(rarity_);
  for (int k = 1; k <= slotCount(); ++k) {
    // Without a saved record each card counts as not owned.
    int64_t c = rec ? cardCopies(&*rec, rarity_, k) : 0;
    copies_[k - 1] = c;
    // A slot opens only a card that has a viewer.
    if (c >= 1 && k <= info.viewers) {
      // Slot 3 goes to state 4. An owned card beyond info.viewers stays on state 1 and unarmed, as
      // openCard() would have no state for it.
      slots_[k - 1]->gotoAndStop(k + 1);
      slots_[k - 1]->arm([this, k] { owner_->openCard(k); });
    }
  }
  backBtn_->arm([this] {
    off();
    album_->gotoAndStop("top");
  });
}

void CardSlotList::off() {
  backBtn_->disarm();
  for (CardSlot* s : slots_) s->disarm();
}

// ---- rarity clip

RarityClip::RarityClip(Rarity r, CardAlbumScreen& album)
    : Clip(rarityInfo(r).clipName, std::string("galbum.page.") + rarityInfo(r).code), rarity_(r) {
  const RarityInfo& info = rarityInfo(r);
  // State 1 has no viewer and state k + 1 holds the viewer of card k. The list is kept through
  // them all, so changing cards does not rebuild it.
  setStateCount(info.viewers + 1);
  for (int k = 1; k <= info.viewers; ++k) labelState(k + 1, "n" + std::to_string(k));
  setSize(640, 960);
  mouseEnabled = false;
  list_ = addKeep<CardSlotList>(r, *this, album);
}

void RarityClip::enterState(int n) {
  stop();
  viewer_ = nullptr;
  if (n < 2) return;
  // Above the list, which stays usable once the viewer is idle again.
  viewer_ = add<CardViewer>(rarity_, n - 1);
  viewer_->setPos(60, 170);
}

void RarityClip::openCard(int k) {
  // With 5 viewers there are 6 states, so card 6 would need state 7 and is ignored.
  if (k < 1 || k + 1 > stateCount()) return;
  // The card's state is already showing, so its existing viewer is opened again in place.
  if (state() == k + 1) {
    if (viewer_) viewer_->reopen();
    return;
  }
  gotoAndStop(k + 1);
}

// ---- album

CardAlbumScreen::CardAlbumScreen() : Clip("galbum", "galbum.bg") {
  setStateCount(6);
  labelState(2, "top");
  // Rarity value 0 gets state 3, value 3 gets state 6. enterState() maps back with kRarities[n -
  // 3], so that array must keep the order of the enum values.
  for (Rarity r : kRarities) labelState(3 + int(r), rarityInfo(r).member);
  setSize(640, 960);
  mouseEnabled = false;
  exposeField("band", [this] { return band_ && band_->shown(); });
  // The first step leads to "top" at the next display frame.
  play();
}

// Defined here, where AdStrip is a complete type, as destroying band_ requires.
CardAlbumScreen::~CardAlbumScreen() = default;

void CardAlbumScreen::adOff() {
  // May be called repeatedly: after the first call band_ is null and nothing more happens.
  if (band_) band_->adOff();
  band_.reset();
}

void CardAlbumScreen::off() {
  adOff();
  for (PressButton* b : buttons_) b->disarm();
}

void CardAlbumScreen::onDetach() { adOff(); }

void CardAlbumScreen::enterState(int n) {
  // Returns before stop(), so the first state can play on to "top".
  if (n == 1) return;
  stop();
  // These clips belonged to the state just left, so off() must not reach them through old
  // pointers.
  buttons_.clear();
  rarityClip_ = nullptr;
  if (n == 2) {
    top();
    return;
  }
  Rarity r = kRarities[n - 3];
  addCardText(*this, "titleText", std::string(rarityInfo(r).label) + "卡", 170, 50, 300, 56, 36);
  rarityClip_ = add<RarityClip>(r, *this);
}

void CardAlbumScreen::top() {
  // Removes any strip still held before a new one is made.
  adOff();
  band_ = std::make_unique<AdStrip>(*this, false);
  addCardText(*this, "titleText", "卡册", 170, 60, 300, 56, 40);
  for (Rarity r : kRarities) {
    int i = int(r);
    // Two columns: i = 3 gives column 1 and row 1, so the button sits at (340, 400).
    PressButton* b = addButton(*this, "st" + std::to_string(i + 1) + "Btn", rarityInfo(r).label,
                               60 + 280.f * (i % 2), 200 + 200.f * (i / 2), 240, 160);
    buttons_.push_back(b);
    b->arm([this, r] {
      // Takes the strip down and unhooks the buttons while they still exist, before the state
      // changes.
      off();
      gotoAndStop(rarityInfo(r).member);
    });
  }
  PressButton* back = addButton(*this, "backBtn", "返回", 220, 660, 200, 90);
  buttons_.push_back(back);
  back->arm([this] {
    off();
    if (ScreenRoot* root = rootOf(this)) root->show("gatya");
  });
}

}  // namespace vm

// The boys' album: the boy selector on "album", the profile switcher on "plf" showing the
// chosen boy's AlbumMenu, with his affection bar, a web strip, his story episode pages
// ("story") and his gift scene list ("present"). An unlocked entry replays its scene
// (aflag true); the scene ends at the park.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "boys/profile.h"
#include "platform/clip.h"

namespace vm {

class AdStrip;
class AffectionBar;
class ClickButton;
class EpisodePager;

// One boy's emblem on the selector: state 1 not met, state 2 met.
class AlbumEmblem : public Clip {
 public:
  explicit AlbumEmblem(const BoyProfile& boy);
  const char* kind() const override { return "AlbumEmblem"; }
  void arm(std::function<void()> fn);
  void disarm();

 protected:
  void enterState(int n) override;

 private:
  const BoyProfile* boy_;
  ListenerId id_ = 0;
};

class AlbumBoySelector : public Clip {
 public:
  AlbumBoySelector();
  const char* kind() const override { return "AlbumBoySelector"; }
  // Disarms the six emblems and the back button.
  void syoukyo();
  AlbumEmblem* emblem(int boy) const { return em_[boy - 1]; }

 protected:
  void enterState(int n) override;

 private:
  AlbumEmblem* em_[6] = {};
  ClickButton* backBtn_ = nullptr;
  int lev_[6] = {};
};

// "plf": shows state "c" + pflag, which holds that boy's AlbumMenu.
class ProfileSwitcher : public Clip {
 public:
  ProfileSwitcher();
  const char* kind() const override { return "ProfileSwitcher"; }

 protected:
  void enterState(int n) override;
};

class AlbumMenu : public Clip {
 public:
  explicit AlbumMenu(const BoyProfile& boy, bool loadsAdPage = true);
  ~AlbumMenu() override;
  const char* kind() const override { return "AlbumMenu"; }
  const BoyProfile& boy() const { return *boy_; }
  bool loadsAdPage() const { return loadsAdPage_; }

  // The menu's strip (null or not shown when there is none).
  AdStrip* swv() const { return swv_.get(); }
  // Removes the strip; does nothing when there is none.
  void adOff();
  // adOff, then disarms the back, story and present buttons.
  void off();
  AffectionBar* bar() const { return bar1_; }

 protected:
  void enterState(int n) override;
  void onDetach() override;

 private:
  const BoyProfile* boy_;
  bool loadsAdPage_;
  std::unique_ptr<AdStrip> swv_;
  AffectionBar* bar1_ = nullptr;
  ClickButton* backBtn_ = nullptr;
  ClickButton* stoBtn_ = nullptr;
  ClickButton* preBtn_ = nullptr;
};

// The two pages of episodes of boys with more than six ("sto1", "sto2").
class EpisodePager : public Clip {
 public:
  explicit EpisodePager(AlbumMenu& menu);
  const char* kind() const override { return "EpisodePager"; }
  int page = 1;
  // The menu's adOff, then disarms both arrows.
  void Reset();

 protected:
  void enterState(int n) override;

 private:
  void flip();
  AlbumMenu* menu_;
  ClickButton* leftBtn_ = nullptr;
  ClickButton* rightBtn_ = nullptr;
  Clip* ss_ = nullptr;
};

// One page of episode entries st<first>Btn..st<last>Btn; entry I is live at level I or more.
class EpisodeList : public Clip {
 public:
  EpisodeList(AlbumMenu& menu, EpisodePager* pager, int first, int last);
  const char* kind() const override { return "EpisodeList"; }
  // Two-page boys: the pager's Reset, then the list's own buttons.
  void off();
  // One-page boys: the list's own buttons.
  void sto1off();

 protected:
  void enterState(int n) override;

 private:
  void leave();
  AlbumMenu* menu_;
  EpisodePager* pager_;
  int first_, last_;
  ClickButton* backBtn_ = nullptr;
  std::vector<ClickButton*> entries_;
};

// The gift scene list p1Btn..pKBtn; entry M is live when gift M is owned.
class GiftReplayList : public Clip {
 public:
  explicit GiftReplayList(AlbumMenu& menu);
  const char* kind() const override { return "GiftReplayList"; }
  void pre1off();

 protected:
  void enterState(int n) override;

 private:
  AlbumMenu* menu_;
  ClickButton* backBtn_ = nullptr;
  std::vector<ClickButton*> entries_;
};

}  // namespace vm

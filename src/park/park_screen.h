// ParkScreen: the root child `game`, the home screen. It fills the park with customers,
// brings the active cart's boys by day, keeps the coin balance and the talks left, runs the
// rush after a rewarded rush video, applies the video rewards, drives the park buttons and
// the coin display on the root, saves a snapshot when the app goes to the background or the
// park is left, and catches up on the time away.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clip.h"
#include "shell/park_ops.h"

namespace vm {

class Walker;
class CoinBar;
class PressButton;
class TalkCounter;
class ParkBackground;
class ScreenRoot;

class ParkScreen : public Clip, public ParkOps {
 public:
  ParkScreen();
  const char* kind() const override { return "ParkScreen"; }

  // ---- operations offered to other screens and widgets
  void bton() override;
  void btoff() override;
  void leavePark() override;
  void carset() override;
  // A coin pop at (356, 380), in front of the park's other children.
  void coinSet();
  void pauseControl();
  void unPauseControl();
  // The root's buttons, displays and panels the park drives, handed over by the screen's
  // factory as it makes each (the arrival overlay already shows the buttons as it appears).
  struct Controls {
    CoinBar* bar1 = nullptr;
    PressButton *cusBtn = nullptr, *albumBtn = nullptr, *gatyaBtn = nullptr, *setupBtn = nullptr,
                *dayBtn = nullptr, *movead = nullptr;
    TalkCounter* talkCounter = nullptr;  // on dayBtn's skin
    Clip *eff = nullptr, *eff2 = nullptr, *bgmc3 = nullptr, *shopwin = nullptr, *setup = nullptr,
         *movew = nullptr, *dayw = nullptr, *movedou = nullptr, *rebdou = nullptr, *cm1 = nullptr;
  };
  Controls& controls() { return ui_; }
  // The set-up: run by the screen's factory once the root children exist, and again at
  // the end of a rush.
  void build();

  // ---- used by the walkers
  void removeFromList(Walker* w);
  Clip* dBox = nullptr;
  ParkBackground* bg = nullptr;

  // ---- fields
  std::vector<Walker*> fruitMcList;
  int maxFruitCount = 10;  // capacity by the active cart's level
  int eee = 10;            // coins per served customer
  int esp = 90;            // customer period in 100 ms ticks
  int count = 0;           // ticks toward the next customer
  int kcount = 0;          // seconds since the last boy check
  int bstcount = 0;        // seconds since the rush began
  int kpc = 900;           // talk refill period in seconds
  int kpkp = 0;            // talks left
  int64_t coldt = 0;       // the park's copy of the refill clock
  int coin = 0;            // the balance while the park is shown
  int cmc = 0;             // emptied-park cycle counter
  int car = 0, carlev = 0; // active cart and its level
  bool cflag = false;      // a boy is on the park
  bool flagad = false;     // a rush is running
  bool cont = false;       // the list was non-empty since the last emptying
  int rand_old = 0;        // the previous boy draw
  // The day and evening tints, applied to the whole park as colour multipliers. The evening
  // one dims the walkers towards a blue dusk; the background and cart show their night
  // drawings with it, and the buttons a softer dusk of their own.
  static constexpr ColorMul dayColor{1, 1, 1};
  static constexpr ColorMul color_transform{0.72f, 0.76f, 0.96f};
  static constexpr ColorMul buttonsAtNight{0.86f, 0.88f, 1.0f};

  // ---- state, for the walkers, the windows and tests
  bool left() const { return left_; }           // leavePark has run: the park is thrown away
  bool loopRunning() const { return loopOn_; }
  bool pollRunning() const { return pollOn_; }
  int customers() const;                        // the list less the boy

  // `RandGetInt`: 1..n, drawn again while it equals rand_old, which then holds the draw.
  int RandGetInt(int n);

 protected:
  void enterState(int n) override;

 private:
  ScreenRoot* root() const;
  // bton/btoff: the park's buttons and coin display shown or hidden together.
  void showButtons(bool shown);
  // Draws the park by day or by night as its tint says: the background's night drawing with
  // the lamps lit, and the buttons' dusk.
  void showTint();
  bool nightShown_ = false;

  // The set-up's steps, in order.
  void followBackgroundAndReturn();
  void startFresh();
  void placeControls();
  void readRecord(int64_t& oldtime, int& num);
  void catchUp(int64_t oldtime, int num);
  void setDayOrNight();

  // Every frame: the reward poll, then the park's loop while it runs.
  void tick();
  void onAdFinished();
  // The loop's steps, in order.
  void rushOrDay();
  bool endRushWhenOver();  // true: the park is built again after this frame's steps
  void admitDueCustomer();
  void answerTheDaysLastTalk();
  void openReview();
  void refillTalksInMemory();
  void noteEmptiedPark();
  void showCoins();
  void orderByDepth();
  void restart();  // after the rush: saves, takes every walker off and builds the park again
  void fruitSet(int64_t n);
  void charaSet();
  void refreshTalks();
  void admitCustomersWhileAway();
  void Pause();
  void unPause();
  void startTimers();
  void stopBst();
  // Shows a panel's second state after `ms`, unless the park is left first.
  void later(int ms, Clip* panel);
  int levelOf(int cart) const;
  void setCapacityAndPay(int level);

  // button handlers
  void armButtons(bool first);
  void moveadUp();
  void dayBtnUp();
  void cusBtnUp();
  void albumBtnUp();
  void setupBtnUp();
  void gatyaBtnUp();

  Controls ui_;
  bool left_ = false;
  bool pollOn_ = false, loopOn_ = false;
  bool backgrounded_ = false;  // a background notification not yet answered by a return
  ListenerId bgId_ = 0, retId_ = 0, frameId_ = 0;
  ListenerId fruitTimer_ = 0, charaTimer_ = 0, bstTimer_ = 0;
  std::vector<ListenerId> pending_;  // delayed openings of the prompts and the pop-up
  std::vector<Walker*> sorted_;
};

// The park shown on c's root, or null when "game" is not shown or the park has been left.
ParkScreen* parkOf(const Clip* c);

}  // namespace vm

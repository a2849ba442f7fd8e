// The figures on the park: customers (looks kare1Mc and kare2Mc) and the six boys (k1Mc ..
// k6Mc). They walk in from the right, wander in a band at the bottom of the park and wait
// for a swipe. A swiped customer is pulled to the counter, pays through a coin pop and
// slides away; a swiped boy makes the park leave and glides to the meeting point, then his
// story or room is shown. The coin pop pays on its 10th step.
#pragma once

#include <string>

#include "platform/clip.h"

namespace vm {

class ParkScreen;

class Walker : public Clip {
 public:
  Walker(ParkScreen* park, std::string name, std::string look, float x, float y);
  const char* kind() const override { return "Walker"; }
  virtual bool isBoy() const = 0;

  // Stand still and ignore swipes (customers are also hidden).
  virtual void Pause();
  // Accept swipes again; walk in again when no step is running.
  virtual void unPause();
  // Leave the park for good.
  void Endm2();

  // Frame steps that are running, for the park and tests.
  bool walkingIn() const { return walkIn_ != 0; }
  bool listeningForSwipe() const { return swipe_ != 0; }
  bool mirrored() const { return mirrored_; }

  Clip* app = nullptr;    // the figure: "lm" walks, "ls" stands; mirrored faces right
  Clip* hitMc = nullptr;  // the walker's hit area for the counter test
  ParkScreen* parentObject;
  double moveX = 1, moveY = 1;
  int count = 0;

 protected:
  void enterState(int n) override;
  virtual void comeIntoBeing() {}
  virtual void drawStopLine() {}
  virtual double walkInStep() const { return -5; }
  virtual double stopLine() const = 0;
  virtual void appClick() = 0;
  virtual bool anyStepRunning() const { return walkIn_ || wander_; }
  virtual void endMovement();

  void startWalkIn();
  void endWalkIn();
  void startWander();
  void endWander();
  void listenSwipe();
  void stopSwipe();
  void setFigure(bool mirror, const char* label);
  void setMirror(bool mirror);
  void placeFigure();

  double appX_ = 0;  // the figure's own x within the walker
  bool mirrored_ = false;

 private:
  void moveStage();
  void moveStage2();
  int drawMoveY();
  ListenerId walkIn_ = 0, wander_ = 0, swipe_ = 0;
};

class CustomerWalker : public Walker {
 public:
  CustomerWalker(ParkScreen* park, std::string look, float x, float y);
  const char* kind() const override { return "CustomerWalker"; }
  bool isBoy() const override { return false; }
  void Pause() override;
  void unPause() override;
  // Leaves the walker list (it stays on the park while it slides out).
  void Endm();
  // Ends the counter test (the park does so when it is left).
  void endCounterTest();
  bool pulled() const { return pull_ != 0; }
  bool counterTesting() const { return hit_ != 0; }
  bool slidingOut() const { return slide_ != 0; }
  int poji = 100;  // the walk-in ends below this x

 protected:
  void drawStopLine() override;
  double walkInStep() const override;
  double stopLine() const override { return poji; }
  void appClick() override;
  bool anyStepRunning() const override;
  void endMovement() override;

 private:
  void moveStage4();
  void hitFruit();
  void moveStage3();
  ListenerId pull_ = 0, hit_ = 0, slide_ = 0;
};

class BoyWalker : public Walker {
 public:
  BoyWalker(ParkScreen* park, int boy, float x, float y);
  const char* kind() const override { return "BoyWalker"; }
  bool isBoy() const override { return true; }
  int boy() const { return boy_; }
  int klev = 0;  // his level when he came into being (0 = not met)

 protected:
  void comeIntoBeing() override;
  double stopLine() const override { return 320; }
  void appClick() override;
  bool anyStepRunning() const override;
  void endMovement() override;

 private:
  void moveStage3();
  void arrive();
  int boy_;
  ListenerId glide_ = 0;
};

// `coinMc`: plays ten steps; on the 10th it plays tyaSE, pays the park's `eee` into its
// `coin` and removes itself.
class CoinPop : public Clip {
 public:
  explicit CoinPop(ParkScreen* park);
  const char* kind() const override { return "CoinPop"; }
  // Pays now (the park settles pops in flight before it is left).
  void settle();

 protected:
  void enterState(int n) override;

 private:
  ParkScreen* park_;
  bool paid_ = false;
  ListenerId step_ = 0;
};

}  // namespace vm

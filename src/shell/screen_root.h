// ScreenRoot: the one outermost clip. Its labelled states are the game's screens; showing a
// label removes the old screen's clips and builds the new screen afresh from the factory
// registered for it. Its members carry values from one screen to the next (none is saved).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clip.h"

namespace vm {

class SaveStore;
class SaveBanner;
class MusicPlayer;
class ParkOps;

class ScreenRoot : public Clip {
 public:
  // Builds a screen's clips; they are added to the root as children of the screen's state.
  using Factory = std::function<void(ScreenRoot& root)>;

  explicit ScreenRoot(std::string appId = "velmora");
  const char* kind() const override { return "ScreenRoot"; }

  // All 28 screen labels, in state order after the unlabelled launch state.
  static const std::vector<std::string>& screenLabels();

  void registerScreen(const std::string& label, Factory f);

  // Builds boy `boy`'s conversation `talk` (1..8); a room adopts it as the state-owned child
  // "talk" of its state "tk<talk>".
  using TalkMaker = std::function<std::unique_ptr<Clip>(int boy, int talk)>;
  // Builds boy `boy`'s gift scene (gift = true) or story episode `number`, or null when there
  // is none; a switcher adopts it as the state-owned child "scene" of its entry "ep<number>".
  using SceneMaker = std::function<std::unique_ptr<Clip>(int boy, bool gift, int number)>;
  // Registered like the screens by the app at start-up; until then (or when replaced by an
  // empty one) the makers below return null and the room or switcher goes on to the park.
  void registerTalkMaker(TalkMaker m) { talkMaker_ = std::move(m); }
  void registerSceneMaker(SceneMaker m) { sceneMaker_ = std::move(m); }
  std::unique_ptr<Clip> makeTalk(int boy, int talk) const {
    return talkMaker_ ? talkMaker_(boy, talk) : nullptr;
  }
  std::unique_ptr<Clip> makeScene(int boy, bool gift, int number) const {
    return sceneMaker_ ? sceneMaker_(boy, gift, number) : nullptr;
  }
  // Shows a screen by label. Unknown labels are a programming error and are ignored.
  void show(const std::string& label);
  std::string screen() const { return stateLabel(); }

  // ---- members screens leave for each other (0 or false at launch, never saved)
  // The entry the next screen shows: an episode, gift or boy number. A scene's end leaves
  // its boy's number here, a conversation's end the boy's level.
  int pflag = 0;
  bool aflag = false;    // the scene about to play is an album replay, not reached in play
  int kflag = 0;         // the boy (1..6) of the last conversation
  bool mflag = false;    // a conversation spent the last talk and raised no level
  bool bflag = false;    // the park asks for a review when it opens next
  bool m1flag = false;   // the day video was watched to its reward
  bool m2flag = false;   // the rush video was watched to its reward; true while the rush runs
  int rand_old = 0;      // the last talk number any room drew, so the next one differs
  // ---- the root's own
  std::string appid1;    // the application ID
  bool go = false;       // the start-up check (on to the title after 3 s) is still armed
  int64_t kaipingtime = 0;  // the launch, ms since the epoch

  SaveStore& so();
  // The park music player, present from "init" on (null before).
  MusicPlayer* bgmc() const { return bgmc_; }
  // The park screen when "game" is shown, else null.
  ParkOps* park() const;
  void setPark(ParkOps* p) { park_ = p; }
  // The banner shown over every screen while saving fails (from launch on).
  SaveBanner* saveBanner() const { return saveBanner_; }

 protected:
  void enterState(int n) override;

 private:
  void timeOver();
  void onExit(KeyEvent& e);
  std::map<std::string, Factory> factories_;
  TalkMaker talkMaker_;
  SceneMaker sceneMaker_;
  MusicPlayer* bgmc_ = nullptr;
  ParkOps* park_ = nullptr;
  SaveBanner* saveBanner_ = nullptr;
  bool exitHooked_ = false;
  ListenerId timeCheck_ = 0;  // the start-up check's frame callback while it is armed
};

// The root of a clip, as a ScreenRoot (null when the tree has another root).
ScreenRoot* rootOf(const Clip* c);

// Shows a screen at the next display frame, for a clip that cannot leave from inside its own
// set-up; nothing happens if the clip is gone by then.
void showNextFrame(Clip& from, std::string label);

}  // namespace vm

// The app shell: start-up timing, title and init, the outside-service calls, the back key,
// screen metrics, the opening with its name form, the tutorial replay, the settings panel,
// the mute rule, music players and the text box.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <set>

#include "platform/headless/headless.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/intro.h"
#include "shell/layout.h"
#include "shell/music.h"
#include "shell/opening.h"
#include "shell/park_ops.h"
#include "shell/screen_root.h"
#include "shell/settings.h"
#include "shell/small_clips.h"
#include "shell/sound.h"
#include "shell/text_box.h"
#include "shell/title.h"
#include "test_support.h"
#include "velmora_config.h"

namespace {

using nlohmann::json;
using vmtest::GameHarness;
using vmtest::HarnessOptions;

// What the stand-in park was asked, with the screen shown at the time ("leavePark on game").
// Kept outside the park, which goes with its screen.
std::vector<std::string>& parkCalls() {
  // One list serves the whole test program, so calls logged in one test would still be here in the
  // next. launchShell empties it before each launch; a test that launched in another way would
  // have to do that itself.
  static std::vector<std::string> calls;
  return calls;
}

// Stands in for the park screen: logs the operations the shell calls.
class FakePark : public vm::Clip, public vm::ParkOps {
 public:
  FakePark() : vm::Clip("game") {}
  void bton() override { log("bton"); }
  void btoff() override { log("btoff"); }
  void leavePark() override { log("leavePark"); }
  void carset() override { log("carset"); }

 protected:
  void enterState(int) override {
    stop();
    if (auto* r = vm::rootOf(this)) r->setPark(this);
  }

 private:
  // The screen name is read at the moment of the call, so an entry also proves order: "leavePark
  // on game" shows the park was left before the root changed to the next screen. Without a root
  // the name is "?".
  void log(const std::string& op) {
    auto* r = vm::rootOf(this);
    parkCalls().push_back(op + " on " + (r ? r->screen() : std::string("?")));
  }
};

// Launches the game with the shell's screens and a stand-in park (with the settings panel)
// on "game", so these tests depend on nothing outside the shell.
void launchShell(GameHarness& h) {
  parkCalls().clear();
  h.launch();
  h.root().registerScreen("game", [](vm::ScreenRoot& r) {
    r.add<FakePark>();
    r.add<vm::SettingsPanel>();
  });
}

HarnessOptions atFps(int fps) {
  HarnessOptions o;
  o.fps = fps;
  return o;
}

HarnessOptions savedIn(const std::filesystem::path& dir) {
  HarnessOptions o;
  o.saveDir = dir;
  return o;
}

// The process id keeps test programs that run side by side apart. A second call with the same name
// in one process wipes the folder, so a test that restarts the game must reuse the path it got and
// not ask again.
std::filesystem::path freshDir(const std::string& name) {
  auto d = std::filesystem::path(testing::TempDir()) / ("velmora-shell-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

// A missing file gives an empty object, so callers can use contains() and value() without a check.
// Broken JSON makes the parser throw, which fails the test.
json readSaveFile(const std::filesystem::path& dir) {
  std::ifstream in(dir / "save.json");
  if (!in) return json::object();
  return json::parse(in);
}

// Completes the current line if it is still typing, then advances its owner.
void nextLine(GameHarness& h, vm::TextBox* box) {
  // ASSERT_NE leaves just this helper, not the calling test. A line that is already whole gets one
  // release, because a second one would act on the step after it. The box is not touched after the
  // last release, since that one may change the screen and take the box with it.
  ASSERT_NE(box, nullptr);
  if (!box->whole()) h.releaseAnywhere();
  h.releaseAnywhere();
}

// Lines come back in the order the trace holds them, and an event without a text counts as an
// empty string. The result therefore covers everything since the launch or the last clearTrace.
std::vector<std::string> textsOf(const GameHarness& h) {
  std::vector<std::string> v;
  for (auto& e : h.events("text")) v.push_back(e.value("text", ""));
  return v;
}

// ================================================================ start-up

TEST(StartUp, IntroShowsTitleOnceAtItsLastStepAndTheCheckStaysQuiet) {
  // After n frames the intro is on step n + 1. So kSteps - 2 frames leave it one step short of the
  // last, where neither the title nor the ambient mode may be there yet, and one more frame brings
  // both.
  GameHarness h;
  launchShell(h);
  EXPECT_EQ(h.screen(), "");
  // The launch shows step 1; each display frame is one more step.
  h.frames(vm::IntroClip::kSteps - 2);
  EXPECT_EQ(h.screen(), "");
  EXPECT_FALSE(h.hs.audio.ambientMode());
  h.frames(1);
  EXPECT_EQ(h.screen(), "title");
  EXPECT_TRUE(h.hs.audio.ambientMode());

  // Start and on; the 3000 ms mark passes on "opening" without a second title.
  h.frames(1);
  ASSERT_TRUE(h.tap("startBtn"));
  ASSERT_TRUE(h.runUntilScreen("opening"));
  // 4000 ms is longer than the 3000 ms mark by itself, so the mark is passed here however little
  // time the steps before took.
  h.runMs(4000);
  EXPECT_EQ(h.screen(), "opening");
  EXPECT_EQ(h.shows("title"), 1);
  // A single showing of the title makes one activation but two publisher starts. Two is the
  // expected number, not a sign of a second title; ServiceCallsInOrderAndTheBannerAfterTheSplash
  // lists the same pair.
  EXPECT_EQ(h.hs.analytics.activations, 1);
  EXPECT_EQ(h.hs.publisher.starts, 2);
}

TEST(StartUp, LateIntroGivesWayOnTheFirstFrameAfter3000ms) {
  // 4 frames a second: frame 12 is exactly 3000 ms after launch, frame 13 is past it, and
  // the intro would only end on frame 14.
  GameHarness h(atFps(4));
  launchShell(h);
  h.frames(12);
  EXPECT_EQ(h.stage().runningMs(), 3000);
  EXPECT_EQ(h.screen(), "") << "exactly 3000 ms must not fire";
  h.frames(1);
  EXPECT_EQ(h.screen(), "title");
  EXPECT_TRUE(h.hs.audio.ambientMode()) << "the title step sets the ambient mode itself";
  // These frames run to number 23, well beyond frame 14 where the intro would have ended by
  // itself. They show that an intro cut short does not bring the title a second time.
  h.frames(10);
  EXPECT_EQ(h.shows("title"), 1);
  EXPECT_EQ(h.hs.analytics.activations, 1);
}

TEST(StartUp, CheckComparesTheWallClockStrictly) {
  GameHarness h;
  launchShell(h);
  // First frame is 33 ms: with the clock moved on by 2967 ms it reads exactly 3000.
  h.stage().shiftWallClock(2967);
  h.frames(1);
  EXPECT_EQ(h.screen(), "");
  h.frames(1);
  EXPECT_EQ(h.screen(), "title");
  // Two frames are far fewer than the intro needs, so the title can have come from the time check
  // alone and not from the intro's last step.
  EXPECT_LT(h.stage().frame(), vm::IntroClip::kSteps - 1);
}

TEST(StartUp, ClockSetBackKeepsTheCheckQuietAndTheIntroStillBringsTheTitle) {
  // Half a second a frame: without the change the check would fire on frame 7.
  GameHarness h(atFps(2));
  launchShell(h);
  // The intro ends on frame 14, which is 7000 ms at this rate. With the clock 10,000 ms back, the
  // time since launch then reads -3000 ms, so the check has no chance to fire before the intro is
  // through.
  h.stage().shiftWallClock(-10'000);
  h.frames(vm::IntroClip::kSteps - 2);
  EXPECT_EQ(h.screen(), "");
  h.frames(1);
  EXPECT_EQ(h.screen(), "title");
  EXPECT_EQ(h.shows("title"), 1);
}

TEST(StartUp, LaunchTimeIsStoredInMilliseconds) {
  GameHarness h;
  launchShell(h);
  // The value is too big for a 32-bit integer, so it is read as a real, which holds it exactly.
  // Stored in seconds it would be 1,700,000,000 and the test would fail.
  EXPECT_DOUBLE_EQ(h.save().getReal("kaipingtime"), 1'700'000'000'000.0);
}

// ================================================================ title and init

TEST(Title, StartIsInertOnTheFirstStepAndStopsTheTitleMusic) {
  GameHarness h;
  launchShell(h);
  ASSERT_TRUE(h.runUntilScreen("title"));
  auto* opbgm = h.findAs<vm::MusicPlayer>("opbgm");
  ASSERT_NE(opbgm, nullptr);
  EXPECT_EQ(opbgm->state(), 1);

  // A true result from tap means the button was found and touched, not that it did anything. Here
  // it is true and the screen still stays.
  ASSERT_TRUE(h.tap("startBtn"));
  EXPECT_EQ(h.screen(), "title") << "Start acts only from the second step";

  h.frames(1);
  ASSERT_TRUE(h.tap("startBtn"));
  EXPECT_EQ(h.screen(), "init");
  EXPECT_EQ(h.shows("init"), 1);
  // The title player was sent to its stop state before the title went.
  bool stopped = false;
  // The player has gone with the title screen by now and cannot be asked, so its stop is looked up
  // in the trace.
  for (auto& e : h.events("state"))
    if (e["path"] == "opbgm" && e["label"] == "stop") stopped = true;
  EXPECT_TRUE(stopped);
}

// A save record that cannot be read or is in use elsewhere is left alone and nothing of the
// run is saved; a folder that cannot be written is tried again at every save. The title
// tells the player so, not only standard error.
TEST(Title, ASaveRecordThatCannotBeReadIsNoticedOnTheTitle) {
  namespace fs = std::filesystem;
  // The cases below reuse these two pointers, and later checks compare c.notice with them by
  // address, not by text. A case that spelled out the same sentence again might not match, so new
  // cases should use the variables.
  const char* unreadable = "无法读取存档。为保护原存档，本次游戏进度不会保存。";
  const char* restored = "存档已损坏，已载入上一份完好的存档。";
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> prepare;
    // Refusing writes and showing the notice are separate. A folder that cannot be made shows a
    // notice but refuses nothing, because saving is tried again; a restored backup also shows one
    // while saving goes on.
    bool refused;
    bool shown;          // the notice is up
    // This is checked in the hidden cases too: the clip holds the "unreadable" text even when it
    // is not shown, which is why "fresh" and "broken" name it.
    const char* notice;  // its text
    const char* told;    // on standard error
  };
  // flock ties a lock to the opened file, not to the process, so a second open of the same lock
  // file by the store in this very process is turned away just as another window's would be. Each
  // case closes it at its end.
  int heldLock = -1;  // another window's hold on the record
  const Case cases[] = {
      {"fresh", [](const fs::path&) {}, false, false, unreadable, nullptr},
      {"a_folder_in_the_way", [](const fs::path& d) { fs::create_directory(d / "save.json"); }, true, true,
       unreadable, "saving is off"},
      {"a_loop_of_links",
       [](const fs::path& d) {
         // save.json points to b and b points back to save.json, so opening either can never reach
         // a file. The name exists but cannot be read, which must not be taken for a first run
         // with no record.
         fs::create_symlink("b", d / "save.json");
         fs::create_symlink("save.json", d / "b");
       },
       true, true, unreadable, "saving is off"},
      {"a_link_into_a_disk_not_mounted",
       [](const fs::path& d) { fs::create_symlink("/nonexistent-disk/velmora/save.json", d / "save.json"); }, true,
       true, unreadable, "saving is off"},
      // Broken but readable: set aside, and saving goes on.
      {"broken", [](const fs::path& d) { std::ofstream(d / "save.json") << "{\"coin\": "; }, false, false,
       unreadable, "kept as"},
      {"in_use_by_another_window",
       [&heldLock](const fs::path& d) {
         heldLock = ::open((d / "save.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
         ASSERT_EQ(::flock(heldLock, LOCK_EX | LOCK_NB), 0);
       },
       true, true, "存档正在另一个窗口中使用，本次进度不会保存。", "in use by another velmora process"},
      {"a_folder_that_cannot_be_made",
       [](const fs::path& d) {
         // With a plain file under the folder's own name, the store can neither create the folder
         // nor put a record in it. Nothing unreadable has been found, so writes are not refused,
         // just unsuccessful for now.
         fs::remove_all(d);
         std::ofstream(d) << "a file where the folder goes";
       },
       false, true, "无法写入存档，进度暂时不会保存，游戏会继续尝试。", "cannot create save folder"},
      {"broken_with_a_good_backup",
       [](const fs::path& d) {
         // The record is cut off in the middle and the backup is whole, so the store can load the
         // backup. That is told to the player but costs nothing further: writes are accepted.
         std::ofstream(d / "save.json") << "{\"coin\": ";
         std::ofstream(d / "save.json.bak") << "{\"coin\": 7}";
       },
       false, true, restored, "using backup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = freshDir(std::string("notice-") + c.name);
    c.prepare(dir);
    // The capture starts before the harness exists, so that messages from opening the record are
    // caught as well as those from the launch. It has to end within each round, as GoogleTest
    // allows one capture of standard error at a time.
    testing::internal::CaptureStderr();
    GameHarness h(savedIn(dir));
    launchShell(h);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(h.runUntilScreen("title"));
    EXPECT_EQ(h.save().refusesWrites(), c.refused);
    vm::Clip* notice = h.find("titleStart.saveNotice");
    ASSERT_NE(notice, nullptr) << h.lastError();
    EXPECT_EQ(notice->visibleOnStage(), c.shown);
    EXPECT_EQ(notice->text(), c.notice);
    if (c.told) {
      EXPECT_NE(err.find(c.told), std::string::npos) << err;
    }
    // Being locked by another window also refuses writes, but has its own message. So "saving is
    // off" is expected just where the notice is the unreadable one, and must be absent in the
    // other cases.
    EXPECT_EQ(err.find("saving is off") != std::string::npos, c.refused && c.notice == unreadable) << err;
    // The title says it; no banner on top of it.
    vm::Clip* banner = h.find("saveBanner");
    EXPECT_TRUE(banner == nullptr || !banner->visibleOnStage());
    // The notice keeps clear of Start, which still works.
    vm::Clip* start = h.find("startBtn");
    ASSERT_NE(start, nullptr);
    EXPECT_GE(notice->y, start->y + start->height);
    // Start does nothing on the title's first step; this frame brings the second.
    h.frames(1);
    ASSERT_TRUE(h.tap(start));
    EXPECT_EQ(h.screen(), "init");
    // The title again: a restored backup was told once; the rest still holds.
    h.root().show("title");
    h.frames(2);
    vm::Clip* again = h.find("titleStart.saveNotice");
    ASSERT_NE(again, nullptr) << h.lastError();
    // For the backup case the notice was shown the first time and must now be hidden. The lock is
    // still held at this point, so that case must show its notice again.
    EXPECT_EQ(again->visibleOnStage(), c.shown && c.notice != restored);
    // Closing the file lets the lock go. The value -1 keeps the next rounds, which hold no lock,
    // from closing a number that may by then belong to another file.
    if (heldLock >= 0) ::close(heldLock);
    heldLock = -1;
  }
}

// A save that fails later in the run shows a banner over whatever screen is up; the game
// keeps trying at every save; a tap puts the banner away, and it comes back only after a save
// has worked and a later one fails again.
TEST(SaveBanner, AFailedSaveIsShownOnEveryScreenUntilOneWorks) {
  namespace fs = std::filesystem;
  fs::path dir = freshDir("banner");
  GameHarness h(savedIn(dir));
  launchShell(h);
  ASSERT_TRUE(h.toTitleReady());
  vm::Clip* banner = h.find("saveBanner");
  ASSERT_NE(banner, nullptr) << h.lastError();
  EXPECT_FALSE(banner->visibleOnStage());

  // A file where the folder was makes writing fail for any user. Taking away permissions would not
  // do, since an administrator account can write regardless.
  auto breakFolder = [&] {
    fs::remove_all(dir);
    std::ofstream(dir) << "not a folder";
  };
  // The new folder is empty, so whatever is read from it later must have been written by a flush
  // after this point.
  auto mendFolder = [&] {
    fs::remove(dir);
    fs::create_directories(dir);
  };
  // Children are counted from 0 and the last one is drawn over the others, so the top clip has
  // depth size - 1. The check is made again after a screen change because new clips could have
  // landed above the banner.
  auto onTop = [&] { return banner->depth() == int(banner->parent()->children().size()) - 1; };

  testing::internal::CaptureStderr();
  breakFolder();
  h.save().set("coin", 5);
  EXPECT_FALSE(h.save().flush());
  EXPECT_TRUE(banner->visibleOnStage());
  EXPECT_TRUE(onTop());
  // Another screen: still there, over it.
  ASSERT_TRUE(h.tap("startBtn"));
  h.frames(2);
  EXPECT_NE(h.screen(), "title");
  EXPECT_TRUE(banner->visibleOnStage());
  EXPECT_TRUE(onTop());
  const std::string screen = h.screen();
  ASSERT_TRUE(h.tap(banner));
  EXPECT_FALSE(banner->visibleOnStage());
  EXPECT_EQ(h.screen(), screen);  // the tap went to the banner only
  // This is a second failure in the same unbroken row of failures. Having been put away, the
  // banner must not come back for it.
  EXPECT_FALSE(h.save().flush());
  EXPECT_FALSE(banner->visibleOnStage()) << "put away until a save works again";

  mendFolder();
  // The coin was set while the folder was broken. That failed flush did not lose it: the value is
  // still in memory, and this flush puts the 5 on disk.
  EXPECT_TRUE(h.save().flush());
  EXPECT_FALSE(banner->visibleOnStage());
  EXPECT_EQ(readSaveFile(dir)["coin"], 5);
  breakFolder();
  // Nothing has been set since the flush that worked, yet this one is expected to fail. The test
  // relies on flush trying the disk even when there is no new value.
  EXPECT_FALSE(h.save().flush());
  EXPECT_TRUE(banner->visibleOnStage());
  mendFolder();
  EXPECT_TRUE(h.save().flush());
  EXPECT_FALSE(banner->visibleOnStage());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write save file"), std::string::npos) << err;
}

TEST(Title, TitleMusicNeverPlaysButAppliesTheMuteRule) {
  GameHarness h;
  launchShell(h);
  // This must be read before the title is up, because the title's player changes the volume as
  // soon as it applies the rule.
  EXPECT_DOUBLE_EQ(h.hs.audio.volume(), 1.0) << "platform default until a player applies the rule";
  ASSERT_TRUE(h.toTitleReady());
  EXPECT_DOUBLE_EQ(h.hs.audio.volume(), 0.4);
  h.stage().appEvent(vm::AppEvent::Background);
  h.stage().appEvent(vm::AppEvent::Return);
  // The app events just before matter: a player that restarted its track on return would show up
  // here. With no music events at all the loop passes too, which is correct for a title that plays
  // nothing.
  for (auto& e : h.events("music")) EXPECT_NE(e["track"], "op.mp3") << e.dump();
}

TEST(Title, ServiceCallsInOrderAndTheBannerAfterTheSplash) {
  GameHarness h;
  launchShell(h);
  ASSERT_TRUE(h.runUntilScreen("title"));
  std::vector<json> calls;
  for (auto& e : h.trace()) {
    std::string k = e.value("event", "");
    if (k == "analytics" || k == "ad" || k == "publisher") {
      // Frame and time are dropped so that the comparison depends on which calls were made, with
      // which arguments and in which order, and not on when.
      json c = e;
      c.erase("frame");
      c.erase("ms");
      calls.push_back(c);
    }
  }
  std::vector<json> want = {
      {{"event", "analytics"}, {"call", "activate"}},
      {{"event", "ad"}, {"call", "start"}, {"args", {"ANDROID", vm::config::mediaCode, false, false}}},
      {{"event", "ad"}, {"call", "splash"}, {"args", {3000, "GroupIndex"}}},
      {{"event", "publisher"}, {"call", "start"}},
      {{"event", "publisher"}, {"call", "start"}},
  };
  EXPECT_EQ(calls, want);

  // A true result means something was listening for the splash's dismissal. The banner calls come
  // as its answer, not at the title's start, which is why the list above ends without them.
  ASSERT_TRUE(h.hs.adEvents.emit("ad_splash_dismissGroupIndex"));
  // Start and splash take places 0 and 1, the banner and its style 2 and 3. Fewer than four
  // entries would make the indexing below run off the end.
  ASSERT_GE(h.hs.ads.calls.size(), 4u);
  auto& banner = h.hs.ads.calls[2];
  EXPECT_EQ(banner.name, "banner");
  EXPECT_EQ(banner.args, (std::vector<std::string>{"1", "0", "150", "30", "true", "GroupIndex"}));
  auto& style = h.hs.ads.calls[3];
  EXPECT_EQ(style.name, "bannerStyle");
  EXPECT_EQ(style.args, (std::vector<std::string>{"#80000000", "6", "5"}));
}

struct FtCase {
  const char* name;
  json ft;  // null = never stored
  const char* next;
};
// GoogleTest looks for PrintTo in the namespace of the type it prints, so it has to stand beside
// the struct. Without it a failure would print the case's raw bytes or fields and not its name.
void PrintTo(const FtCase& c, std::ostream* os) { *os << c.name; }


class InitChoosesTheNextScreen : public testing::TestWithParam<FtCase> {};

TEST_P(InitChoosesTheNextScreen, ByTheFirstRunFlag) {
  GameHarness h;
  // Null leaves the key out altogether, which makes "absent" a different case from a stored false,
  // though both must lead to the opening.
  if (!GetParam().ft.is_null()) h.save().set("ft", GetParam().ft);
  launchShell(h);
  ASSERT_TRUE(h.startFromTitle(GetParam().next));
  // The sum also catches a detour: passing through the opening on the way to the park would give
  // 2.
  EXPECT_EQ(h.shows("opening") + h.shows("game"), 1);
}

INSTANTIATE_TEST_SUITE_P(Shell, InitChoosesTheNextScreen,
                         testing::Values(FtCase{"absent", nullptr, "opening"},
                                         FtCase{"false", false, "opening"},
                                         FtCase{"true", true, "game"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(BackKey, DefaultActionBeforeInitExitDialogOnlyFromInitOn) {
  GameHarness h;
  h.save().set("ft", true);
  launchShell(h);
  h.pressBack();  // intro
  ASSERT_TRUE(h.toTitleReady());
  h.pressBack();  // title
  EXPECT_EQ(h.backDefaults, 2);
  EXPECT_EQ(h.hs.exitDialog.shown, 0);

  ASSERT_TRUE(h.tap("startBtn"));
  ASSERT_EQ(h.screen(), "init");
  h.pressBack();
  ASSERT_TRUE(h.runUntilScreen("game"));
  h.pressBack();
  h.stage().key("menu");  // any other key is left alone
  // One press on init and one in the park make two. The two earlier presses stay the count of
  // default actions, so each press went to one side and not to both.
  EXPECT_EQ(h.hs.exitDialog.shown, 2);
  EXPECT_EQ(h.backDefaults, 2);
  EXPECT_EQ(h.screen(), "game");
}

// ================================================================ screen metrics

struct MetricsCase {
  const char* name;
  vm::ScreenInfo screen;
  int sw, sh;
  // For 1080x1920: pad is 1920 / 1080 = 1.7778. At the stage's width of 640 the screen is 1137.78
  // high, 177.78 more than 960, and half of that is hhhh, 88.89. hhhhh is 960 + 88.89 = 1048.89,
  // and ps is (1080 - 640) / 2 = 220. On a squatter screen hhhh and ps turn negative, as 600x800
  // shows with -53.33 and -20.
  double ssw, ssh, pad, hhhh, hhhhh, ps;
  // The box stands 125 above an edge. From a pad of 1.5 up that edge is hhhhh: 1048.89 - 125 =
  // 923.89. Below 1.5 it is the stage's own 960, giving 835 for 600x800, where hhhhh would have
  // put it at 781.67.
  double textBoxY;  // where the opening places its text box
};
void PrintTo(const MetricsCase& c, std::ostream* os) { *os << c.name; }


// A resolution of 0 stands for a size the platform did not give. Cases that pass 0 as the visible
// size too, or as the stage size, test what is used in its place: first the resolution, then 640
// by 960.
vm::ScreenInfo screenOf(float vw, float vh, float rw = 0, float rh = 0, float stw = 640,
                        float sth = 960) {
  vm::ScreenInfo s;
  s.visibleW = vw;
  s.visibleH = vh;
  s.resolutionW = rw;
  s.resolutionH = rh;
  s.stageW = stw;
  s.stageH = sth;
  return s;
}

class MetricsAtInit : public testing::TestWithParam<MetricsCase> {};

TEST_P(MetricsAtInit, StoredWithFallbacksAndUsedByTheLayoutRule) {
  const MetricsCase& c = GetParam();
  GameHarness h;
  // The screen has to be in place before the launch, since the metrics are worked out and stored
  // on the way from the title to the opening.
  h.hs.screen = c.screen;
  launchShell(h);
  ASSERT_TRUE(h.startFromTitle("opening"));
  vm::SaveStore& so = h.save();
  EXPECT_EQ(so.getInt("sw"), c.sw);
  EXPECT_EQ(so.getInt("sh"), c.sh);
  // The type is checked as well as the value, since 1080.0 would also compare equal through
  // getInt.
  EXPECT_TRUE(so.raw("sw")->is_number_integer());
  EXPECT_TRUE(so.raw("sh")->is_number_integer());
  EXPECT_DOUBLE_EQ(so.getReal("ssw"), c.ssw);
  EXPECT_DOUBLE_EQ(so.getReal("ssh"), c.ssh);
  // The tolerance allows for the table's rounding but not for uncut pixels: 1920.9 / 1080.7 is
  // 1.7775, too far from 1.7778 to pass. The fractional case therefore proves that pad comes from
  // the whole numbers.
  EXPECT_NEAR(so.getReal("pad"), c.pad, 1e-4);
  EXPECT_NEAR(so.getReal("hhhh"), c.hhhh, 1e-2);
  EXPECT_NEAR(so.getReal("hhhhh"), c.hhhhh, 1e-2);
  EXPECT_NEAR(so.getReal("ps"), c.ps, 1e-9);
  auto* box = h.findAs<vm::TextBox>("opening.textBox");
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->y, c.textBoxY, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, MetricsAtInit,
    testing::Values(
        MetricsCase{"tall1080x1920", screenOf(1080, 1920), 1080, 1920, 640, 960, 1.7778, 88.89,
                    1048.89, 220, 923.89},
        MetricsCase{"squat600x800", screenOf(600, 800), 600, 800, 640, 960, 1.3333, -53.33,
                    906.67, -20, 835},
        // Exactly 1.5 takes the visible-edge branch, which here meets the stage's edges.
        MetricsCase{"exact640x960", screenOf(640, 960), 640, 960, 640, 960, 1.5, 0, 960, 0, 835},
        MetricsCase{"allZero", screenOf(0, 0, 0, 0, 0, 0), 640, 960, 640, 960, 1.5, 0, 960, 0,
                    835},
        MetricsCase{"resolutionFallback", screenOf(0, 0, 720, 1280), 720, 1280, 640, 960,
                    1.7778, 88.89, 1048.89, 40, 923.89},
        MetricsCase{"fractionalPixelsCut", screenOf(1080.7f, 1920.9f), 1080, 1920, 640, 960,
                    1.7778, 88.89, 1048.89, 220, 923.89}),
    [](const auto& i) { return std::string(i.param.name); });

// ================================================================ opening

class Opening : public testing::Test {
 protected:
  void SetUp() override {
    launchShell(h);
    ASSERT_TRUE(h.startFromTitle("opening"));
    op = h.findAs<vm::OpeningTutorial>("opening");
    ASSERT_NE(op, nullptr);
  }
  // From the opening line to the name form.
  void toNameForm() {
    // The opening line is step 1 and the form is step 2. Tests call this first because the name
    // fields and Send do not exist until step 2.
    nextLine(h, op->textBox());
    ASSERT_EQ(op->state(), 2);
  }
  GameHarness h;
  // This belongs to the opening screen. Once the game has moved on to the park it must not be
  // used, so tests look at h.screen() from there on.
  vm::OpeningTutorial* op = nullptr;
};

TEST_F(Opening, OffersDefaultNamesAndStoresThemOnSendAtOnce) {
  toNameForm();
  EXPECT_EQ(h.find("opening.fnameText")->text(), "宫泽");
  EXPECT_EQ(h.find("opening.mnameText")->text(), "樱");
  EXPECT_TRUE(h.find("opening.fnameText")->background);
  EXPECT_FALSE(h.find("opening.textBox")->visible);
  ASSERT_TRUE(h.tap("opening.sendBtn"));
  EXPECT_EQ(op->state(), 3);
  EXPECT_EQ(h.save().getText("fname"), "宫泽");
  EXPECT_EQ(h.save().getText("mname"), "樱");
  EXPECT_TRUE(op->textBox()->visible);
  EXPECT_EQ(op->textBox()->line(), vm::nameLine("宫泽", "樱"));
  // rfind with position 0 looks for a match at the very start, so this means "begins with". It
  // pins the wording in full, while the check above would still pass if nameLine itself were
  // wrong.
  EXPECT_EQ(op->textBox()->line().rfind("我叫宫泽樱。", 0), 0u);
  EXPECT_EQ(h.find("opening.sendBtn"), nullptr) << "the form goes with its step";
}

TEST_F(Opening, NameStepIsLeftOnlyBySend) {
  toNameForm();
  h.releaseAnywhere();
  h.releaseAnywhere();
  h.frames(30);
  EXPECT_EQ(op->state(), 2);
}

TEST_F(Opening, EmptyFieldShowsTheAlertAndStoresNothing) {
  toNameForm();
  auto* arat = h.find("opening.arat");
  ASSERT_NE(arat, nullptr);
  EXPECT_EQ(arat->state(), 1);
  EXPECT_FALSE(arat->visibleOnStage());
  h.clearField("opening.mnameText");
  ASSERT_TRUE(h.tap("opening.sendBtn"));
  EXPECT_EQ(op->state(), 2);
  EXPECT_EQ(arat->state(), 2);
  EXPECT_TRUE(arat->visibleOnStage());
  // The family name was filled in and is still not stored: both fields are checked before either
  // is written, so a refused Send cannot leave half a name behind.
  EXPECT_FALSE(h.save().getText("fname"));
  EXPECT_FALSE(h.save().getText("mname"));
  // Send stays armed: one character later it goes through.
  h.type("opening.mnameText", "雪");
  ASSERT_TRUE(h.tap("opening.sendBtn"));
  EXPECT_EQ(op->state(), 3);
  EXPECT_EQ(h.save().getText("mname"), "雪");
}

TEST_F(Opening, FieldsTakeFourCharactersAndNamesAreStoredExactly) {
  toNameForm();
  h.clearField("opening.fnameText");
  h.clearField("opening.mnameText");
  // Each of these characters takes three bytes in UTF-8, so four of them make 12 bytes. The limit
  // must count characters; a byte limit would cut the first field after one.
  h.type("opening.fnameText", "一二三四五");
  EXPECT_EQ(h.find("opening.fnameText")->text(), "一二三四");
  h.type("opening.fnameText", "六");
  EXPECT_EQ(h.find("opening.fnameText")->text(), "一二三四");
  // A blank, a quote, an a and a backslash are exactly four characters, so nothing is cut and the
  // stored text can be compared whole.
  h.type("opening.mnameText", " \"a\\");  // blanks and JSON-special characters, untrimmed
  ASSERT_TRUE(h.tap("opening.sendBtn"));
  ASSERT_EQ(op->state(), 3);
  const json* f = h.save().raw("fname");
  const json* m = h.save().raw("mname");
  ASSERT_TRUE(f && m);
  EXPECT_TRUE(f->is_string());
  EXPECT_EQ(*f, "一二三四");
  EXPECT_EQ(*m, " \"a\\");
  EXPECT_EQ(op->textBox()->line(), vm::nameLine("一二三四", " \"a\\"));
  EXPECT_EQ(op->textBox()->line().rfind("我叫一二三四 \"a\\。", 0), 0u);
}

TEST_F(Opening, BlankOnlyFieldCountsAsFilled) {
  toNameForm();
  h.clearField("opening.fnameText");
  h.type("opening.fnameText", "  ");
  ASSERT_TRUE(h.tap("opening.sendBtn"));
  EXPECT_EQ(op->state(), 3);
  // The test for an empty field goes by length alone. Two blanks pass it and are stored as two
  // blanks.
  EXPECT_EQ(h.save().getText("fname"), "  ");
}

TEST_F(Opening, LinesInOrderThenFirstRunValuesAndThePark) {
  toNameForm();
  ASSERT_TRUE(h.tap("opening.sendBtn"));
  const auto& caps = vm::tutorialCaptions();
  ASSERT_EQ(caps.size(), 14u);
  // Step 3 is the name line and the 14 captions follow from step 4 on. The advance from step
  // kSteps - 1 leads to the park, so the loop makes one advance for each line and never asks for
  // the state after the last.
  for (int step = 3; step < vm::OpeningTutorial::kSteps; ++step) {
    ASSERT_EQ(op->state(), step);
    nextLine(h, op->textBox());
  }
  EXPECT_EQ(h.screen(), "game");

  // Comparing the whole list also catches a line that is started twice, which the step checks in
  // the loop would miss.
  std::vector<std::string> want = {vm::openingLine(), vm::nameLine("宫泽", "樱")};
  want.insert(want.end(), caps.begin(), caps.end());
  EXPECT_EQ(textsOf(h), want);
  for (auto& c : caps) {
    EXPECT_EQ(c.find('\n'), std::string::npos);
    EXPECT_FALSE(c.empty());
  }
  EXPECT_NE(caps[6].find("亲密"), std::string::npos);

  vm::SaveStore& so = h.save();
  // This is the flag init reads on the next start; once it is true the game goes straight to the
  // park and the opening is not run again.
  EXPECT_TRUE(so.getBool("ft"));
  EXPECT_EQ(so.getInt("ct"), 1800);
  EXPECT_EQ(so.getInt("car"), 1);
  EXPECT_EQ(so.getInt("kpkp"), 3);
  EXPECT_EQ(so.getInt("car1lev"), 1);
  EXPECT_EQ(so.getInt("cmc"), 3);
}

TEST_F(Opening, CaptionsAdvanceOnAReleaseOverTheDrawnControls) {
  toNameForm();
  ASSERT_TRUE(h.tap("opening.sendBtn"));
  nextLine(h, op->textBox());
  ASSERT_EQ(op->state(), 4);
  vm::Clip* art = h.find("opening.art");
  ASSERT_NE(art, nullptr);
  ASSERT_TRUE(art->visibleOnStage());
  float gx, gy;
  art->globalPos(gx, gy);
  // The two taps land in the middle of the picture. The first completes the line and the second
  // advances, so the picture must let a release through to the text box.
  h.tapAt(gx + art->width / 2, gy + art->height / 2);
  h.tapAt(gx + art->width / 2, gy + art->height / 2);
  EXPECT_EQ(op->state(), 5);
}

// The picture state each caption step shows: the illustration clip must be visible and
// turned to that caption's own picture (its look's state N is drawn by "tutorial.art-N").
int pictureOf(GameHarness& h, const std::string& art) {
  // States count from 1, so 0 can stand for "no picture": no such clip, a hidden one, or one with
  // another look.
  vm::Clip* a = h.find(art);
  if (!a || !a->visibleOnStage() || a->look() != "tutorial.art") return 0;
  return a->state();
}

// Caption i in the list, counted from 0, belongs to picture i + 1, so the expected row is 1, 2, 3
// up to the number of captions.
std::vector<int> captionNumbers() {
  std::vector<int> v(vm::tutorialCaptions().size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = int(i) + 1;
  return v;
}

TEST_F(Opening, EachCaptionShowsItsOwnPicture) {
  toNameForm();
  EXPECT_EQ(pictureOf(h, "opening.art"), 0) << "no picture over the name form";
  ASSERT_TRUE(h.tap("opening.sendBtn"));
  EXPECT_EQ(pictureOf(h, "opening.art"), 0) << "no picture under the name line";
  std::vector<int> shown;
  for (int step = 4; step < vm::OpeningTutorial::kSteps; ++step) {
    nextLine(h, op->textBox());
    ASSERT_EQ(op->state(), step);
    shown.push_back(pictureOf(h, "opening.art"));
  }
  EXPECT_EQ(shown, captionNumbers());
}

TEST(OpeningRun, FirstRunValuesGoOutTogetherWithOneFlush) {
  auto dir = freshDir("first-run");
  GameHarness h(savedIn(dir));
  h.hs.screen = screenOf(1080, 1920);
  launchShell(h);
  ASSERT_TRUE(h.startFromTitle("opening"));
  auto* op = h.findAs<vm::OpeningTutorial>("opening");
  nextLine(h, op->textBox());
  ASSERT_TRUE(h.tap("opening.sendBtn"));
  while (op->state() < vm::OpeningTutorial::kSteps - 1) nextLine(h, op->textBox());
  // The last caption is now whole but not yet left, so the next release does the closing work and
  // nothing else. If the line is whole already, a release here would finish the opening too early.
  if (!op->textBox()->whole()) h.releaseAnywhere();

  json before = readSaveFile(dir);
  // None of the closing values may be on disk early, while the names already are, because Send
  // saved them. A run broken off here starts the opening again but keeps the names.
  for (const char* k : {"ft", "ct", "car", "kpkp", "car1lev", "cmc"}) EXPECT_FALSE(before.contains(k)) << k;
  EXPECT_EQ(before.value("fname", ""), "宫泽");
  // With the trace emptied, what is collected below comes from the final release and what follows
  // it.
  h.clearTrace();
  // Another device's metrics meanwhile: the opening stores its own, from its first step.
  h.hs.screen = screenOf(600, 800);
  h.releaseAnywhere();
  ASSERT_EQ(h.screen(), "game");

  // One handler wrote every value, the screen change came after them.
  std::set<std::string> keys;
  // The first loop skips to the first save, the second collects saves for as long as they follow
  // each other directly. Any other event in between would end the collection and leave keys
  // missing from the set.
  size_t i = 0;
  const auto& tr = h.trace();
  while (i < tr.size() && tr[i]["event"] != "save") ++i;
  for (; i < tr.size() && tr[i]["event"] == "save"; ++i) keys.insert(tr[i]["key"]);
  // The trace must go on after the last save, or the screen change was never logged and reading
  // the entry would run past the end.
  ASSERT_LT(i, tr.size());
  EXPECT_EQ(tr[i]["event"], "screen");
  EXPECT_EQ(tr[i]["to"], "game");
  std::set<std::string> want = {"ft", "ct", "car", "kpkp", "car1lev", "cmc", "sw", "sh",
                                "ssw", "ssh", "hhhh", "hhhhh", "pad", "ps"};
  EXPECT_EQ(keys, want);

  // The file is read while the game is still running, so the values must have been flushed already
  // and not merely written on closing.
  json after = readSaveFile(dir);
  EXPECT_EQ(after["ft"], true);
  EXPECT_EQ(after["ct"], 1800);
  EXPECT_EQ(after["car"], 1);
  EXPECT_EQ(after["kpkp"], 3);
  EXPECT_EQ(after["car1lev"], 1);
  EXPECT_EQ(after["cmc"], 3);
  EXPECT_EQ(after["sw"], 1080);
  EXPECT_NEAR(after["hhhhh"].get<double>(), 1048.89, 1e-2);
}

TEST(OpeningRun, UnfinishedOpeningRunsAgainWithTheNamesAlreadySent) {
  auto dir = freshDir("unfinished");
  {
    // The inner block ends the first game before the second opens the same folder. The record can
    // be held by one window at a time, so with both alive the second would refuse to save.
    GameHarness h(savedIn(dir));
    launchShell(h);
    ASSERT_TRUE(h.startFromTitle("opening"));
    auto* op = h.findAs<vm::OpeningTutorial>("opening");
    nextLine(h, op->textBox());
    h.clearField("opening.fnameText");
    h.clearField("opening.mnameText");
    h.type("opening.fnameText", "林");
    h.type("opening.mnameText", "小雨");
    ASSERT_TRUE(h.tap("opening.sendBtn"));
  }
  GameHarness h(savedIn(dir));
  launchShell(h);
  ASSERT_TRUE(h.startFromTitle("opening"));
  auto* op = h.findAs<vm::OpeningTutorial>("opening");
  EXPECT_EQ(op->textBox()->line(), vm::openingLine());
  nextLine(h, op->textBox());
  EXPECT_EQ(h.find("opening.fnameText")->text(), "林");
  EXPECT_EQ(h.find("opening.mnameText")->text(), "小雨");
}

// ================================================================ settings panel

class Settings : public testing::Test {
 protected:
  void SetUp() override { open(); }
  void open() {
    // Set before the launch so that init picks the park; otherwise startFromTitle would end up on
    // the opening.
    h.save().set("ft", true);
    launchShell(h);
    ASSERT_TRUE(h.startFromTitle("game"));
    park = h.findAs<FakePark>("game");
    panel = h.findAs<vm::SettingsPanel>("setup");
    ASSERT_TRUE(park && panel);
    EXPECT_EQ(panel->state(), 1);
    EXPECT_FALSE(panel->visibleOnStage());
    panel->gotoAndStop(2);
  }
  // This counts starts in the trace, not what is playing now. A track that was stopped and started
  // again raises it, which a look at the active tracks would not reveal.
  int plays(const std::string& track) const {
    int n = 0;
    for (auto& e : h.events("music"))
      if (e["track"] == track && e["op"] == "play") ++n;
    return n;
  }
  GameHarness h;
  FakePark* park = nullptr;
  vm::SettingsPanel* panel = nullptr;
};

TEST_F(Settings, MuteTwiceEndsUnmutedAtFullVolumeWithoutRestartingMusic) {
  int bgm = plays("bgm1.mp3");
  ASSERT_EQ(h.hs.audio.activeTracks(), std::vector<std::string>{"bgm1.mp3"});
  ASSERT_TRUE(h.tap("setup.myuBtn"));
  EXPECT_TRUE(h.save().getBool("soundd"));
  EXPECT_DOUBLE_EQ(h.hs.audio.volume(), 0.0);
  EXPECT_EQ(h.find("setup.myuBtn")->stateLabel(), "muted");
  EXPECT_EQ(h.hs.audio.activeTracks(), std::vector<std::string>{"bgm1.mp3"}) << "muting stops nothing";
  ASSERT_TRUE(h.tap("setup.myuBtn"));
  EXPECT_FALSE(h.save().getBool("soundd"));
  // Unmuting stores a plain false and does not remove the key; the check above would be satisfied
  // by a missing key as well.
  EXPECT_EQ(*h.save().raw("soundd"), false);
  EXPECT_DOUBLE_EQ(h.hs.audio.volume(), 0.4);
  EXPECT_EQ(h.find("setup.myuBtn")->stateLabel(), "on");
  EXPECT_EQ(plays("bgm1.mp3"), bgm);
  EXPECT_EQ(panel->state(), 2);
}

TEST_F(Settings, RenameStoresBothNamesAndReturnsToTheMainButtons) {
  ASSERT_TRUE(h.tap("setup.nameBtn"));
  ASSERT_EQ(panel->stateLabel(), "name");
  EXPECT_EQ(h.find("setup.backBtn"), nullptr) << "main buttons act only in the main state";
  EXPECT_EQ(h.find("setup.fnameText")->text(), "宫泽");
  EXPECT_EQ(h.find("setup.mnameText")->text(), "樱");

  h.clearField("setup.mnameText");
  ASSERT_TRUE(h.tap("setup.sendBtn"));
  EXPECT_EQ(panel->stateLabel(), "name");
  EXPECT_EQ(h.find("setup.arat")->state(), 2);
  // The family name field was full, the given name empty. As in the opening, the form stays up and
  // writes nothing until both are filled.
  EXPECT_FALSE(h.save().getText("mname"));

  h.type("setup.mnameText", "小雪");
  ASSERT_TRUE(h.tap("setup.sendBtn"));
  EXPECT_EQ(panel->stateLabel(), "main");
  EXPECT_EQ(h.save().getText("fname"), "宫泽");
  EXPECT_EQ(h.save().getText("mname"), "小雪");
  // Main buttons are armed again, and the form shows the new names next time.
  ASSERT_TRUE(h.tap("setup.nameBtn"));
  EXPECT_EQ(h.find("setup.mnameText")->text(), "小雪");
}

TEST_F(Settings, TutorialResetsTheParkAndTheReplayWritesNothing) {
  // The replay places its box by the stored metrics.
  h.save().set("pad", 1.8);
  h.save().set("hhhhh", 1000.0);
  // The two values just set leave save events of their own, so the trace is cleared after them;
  // otherwise the last check would blame the replay.
  h.clearTrace();
  ASSERT_TRUE(h.tap("setup.tyutBtn"));
  EXPECT_EQ(parkCalls(), std::vector<std::string>{"leavePark on game"});
  ASSERT_EQ(h.screen(), "tyut");
  auto* rep = h.findAs<vm::TutorialReplay>("tyut");
  ASSERT_NE(rep, nullptr);
  // A pad of 1.8 is above 1.5, so the box goes by hhhhh: 1000 - 125 = 875.
  EXPECT_NEAR(rep->textBox()->y, 875, 1e-9);
  for (int step = 1; step < vm::TutorialReplay::kSteps; ++step) {
    ASSERT_EQ(rep->state(), step);
    nextLine(h, rep->textBox());
  }
  EXPECT_EQ(h.screen(), "game");
  EXPECT_EQ(textsOf(h), vm::tutorialCaptions());
  // The replay shares the captions with the opening but must not repeat its closing work, or a
  // player looking at the tutorial would have first-run values written over the progress made.
  EXPECT_TRUE(h.events("save").empty());
}

TEST_F(Settings, TheReplayShowsEachCaptionsOwnPicture) {
  ASSERT_TRUE(h.tap("setup.tyutBtn"));
  auto* rep = h.findAs<vm::TutorialReplay>("tyut");
  ASSERT_NE(rep, nullptr);
  std::vector<int> shown;
  for (int step = 1; step < vm::TutorialReplay::kSteps; ++step) {
    ASSERT_EQ(rep->state(), step);
    // The picture is read before advancing, because the replay already shows the first caption on
    // step 1. In the opening it is read after, since a name line comes first there.
    shown.push_back(pictureOf(h, "tyut.art"));
    nextLine(h, rep->textBox());
  }
  EXPECT_EQ(shown, captionNumbers());
}

TEST_F(Settings, BackShowsTheParkButtonsAndCloses) {
  vm::Clip* back = h.find("setup.backBtn");
  ASSERT_NE(back, nullptr);
  float gx, gy;
  // The position is taken while the button exists. Once the panel is closed it cannot be found,
  // and the last check needs the old spot.
  back->globalPos(gx, gy);
  ASSERT_TRUE(h.tap(back));
  EXPECT_EQ(parkCalls(), std::vector<std::string>{"bton on game"});
  EXPECT_EQ(panel->stateLabel(), "closed");
  EXPECT_FALSE(panel->visibleOnStage());
  EXPECT_EQ(h.find("setup.backBtn"), nullptr);
  h.tapAt(gx + 10, gy + 10);  // where Back was: nothing there any more
  EXPECT_EQ(parkCalls().size(), 1u);
}

TEST(SettingsMute, StoredAtOnceAndAppliedByTheFirstPlayerAfterARestart) {
  auto dir = freshDir("mute");
  {
    GameHarness h(savedIn(dir));
    h.save().set("ft", true);
    launchShell(h);
    ASSERT_TRUE(h.startFromTitle("game"));
    h.find("setup")->gotoAndStop(2);
    ASSERT_TRUE(h.tap("setup.myuBtn"));
  }
  GameHarness h(savedIn(dir));
  launchShell(h);
  // The mute is on disk but has no effect yet; it takes the title's player to apply it.
  EXPECT_DOUBLE_EQ(h.hs.audio.volume(), 1.0);
  ASSERT_TRUE(h.runUntilScreen("title"));
  EXPECT_DOUBLE_EQ(h.hs.audio.volume(), 0.0);
}

// ================================================================ bare-stage fixture

// A stage with a plain root, for widgets tested on their own.
struct BareStage {
  explicit BareStage(int fps = 30) {
    vm::StageConfig cfg;
    cfg.fps = fps;
    cfg.startMs = 1'700'000'000'000;
    stage = std::make_unique<vm::Stage>(cfg, hs.services(), &save);
    root = stage->setRoot(std::make_unique<vm::Clip>("root"));
  }
  // The stage was given the services and the address of the save, and its clips stop their music
  // as they go. It therefore has to be destroyed while both are still there.
  ~BareStage() { stage.reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) stage->runFrame();
  }
  void release() {
    stage->pointerDown(1, 1);
    stage->pointerUp(1, 1);
  }
  // Stopped playbacks leave the map, so this counts what is playing now. Unlike the count in the
  // Settings fixture, it does not tell a restart from a track that ran on.
  int plays(const std::string& track) const {
    int n = 0;
    for (auto& [id, p] : hs.audio.playbacks)
      if (p.track == track) ++n;
    return n;
  }
  vm::headless::HeadlessServices hs;
  vm::SaveStore save;
  std::unique_ptr<vm::Stage> stage;
  vm::Clip* root = nullptr;
};

// ================================================================ mute rule

struct MuteCase {
  const char* name;
  json soundd;
  double volume;
};
void PrintTo(const MuteCase& c, std::ostream* os) { *os << c.name; }


class MuteRule : public testing::TestWithParam<MuteCase> {};

TEST_P(MuteRule, SetsTheGlobalVolumeFromTheStoredSetting) {
  BareStage b;
  // A setting never stored must behave like an unmuted one, so null skips the set.
  if (!GetParam().soundd.is_null()) b.save.set("soundd", GetParam().soundd);
  vm::SoundSwich(*b.stage);
  EXPECT_DOUBLE_EQ(b.hs.audio.volume(), GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(Shell, MuteRule,
                         testing::Values(MuteCase{"absent", nullptr, 0.4},
                                         MuteCase{"off", false, 0.4},
                                         MuteCase{"on", true, 0.0}),
                         [](const auto& i) { return std::string(i.param.name); });

// ================================================================ music players

TEST(Music, BackgroundStopsPlayingPlayersAndReturnRestartsOnlyThem) {
  // A platform may report the background twice before the return.
  for (int backgrounds : {1, 2}) {
    SCOPED_TRACE(backgrounds);
    BareStage b;
    auto* a = b.root->addKeep<vm::MusicPlayer>("bgmc", "bgm1.mp3");
    auto* s = b.root->addKeep<vm::MusicPlayer>("bgm", "bgm8.mp3");
    // Players start by themselves when added, so this one has to be stopped to serve as the silent
    // one, which the return must leave alone.
    s->stopMusic();
    ASSERT_TRUE(a->isPlaying());
    ASSERT_FALSE(s->isPlaying());
    // The second report finds no music playing. It must not make the player forget that it was
    // playing before the first, or the return would bring back silence.
    for (int i = 0; i < backgrounds; ++i) b.stage->appEvent(vm::AppEvent::Background);
    EXPECT_TRUE(b.hs.audio.playbacks.empty());
    b.stage->appEvent(vm::AppEvent::Return);
    ASSERT_EQ(b.hs.audio.activeTracks(), std::vector<std::string>{"bgm1.mp3"});
    const auto& p = b.hs.audio.playbacks.begin()->second;
    // The track begins again from its start and does not resume where it was cut off.
    EXPECT_EQ(p.startMs, 0);
    EXPECT_EQ(p.loops, 10);
  }
}

TEST(Music, ReturnWithoutBackgroundChangesNothing) {
  BareStage b;
  auto* a = b.root->addKeep<vm::MusicPlayer>("bgmc", "bgm1.mp3");
  auto id = b.hs.audio.playbacks.begin()->first;
  b.stage->appEvent(vm::AppEvent::Return);
  ASSERT_EQ(b.hs.audio.playbacks.size(), 1u);
  // The same id means the same playback. A player that stopped and started again would also leave
  // one playback, but with another id.
  EXPECT_EQ(b.hs.audio.playbacks.begin()->first, id);
  EXPECT_TRUE(a->isPlaying());
}

TEST(Music, CutDownPlayersNeverPlayNorFollowBackgroundAndReturn) {
  BareStage b;
  auto* op = b.root->addKeep<vm::MusicPlayer>("opbgm", "op.mp3", vm::MusicPlayer::Variant::TitleCut);
  auto* c3 = b.root->addKeep<vm::MusicPlayer>("bgmc3", "bgm13.mp3", vm::MusicPlayer::Variant::ParkCut);
  EXPECT_DOUBLE_EQ(b.hs.audio.volume(), 0.4) << "the title player applies the mute rule";
  c3->stopMusic();
  b.stage->appEvent(vm::AppEvent::Background);
  b.stage->appEvent(vm::AppEvent::Return);
  op->stopMusic();
  // Even a direct request to start must not make a sound with this variant.
  op->start();
  EXPECT_TRUE(b.hs.audio.playbacks.empty());
}

TEST(Music, LoopsWithoutEndAndAskingForPlayEveryFrameKeepsOnePlayback) {
  BareStage b;
  auto* a = b.root->addKeep<vm::MusicPlayer>("bgmc", "bgm1.mp3");
  for (int i = 0; i < 5; ++i) {
    a->start();
    b.frames(1);
  }
  EXPECT_EQ(b.plays("bgm1.mp3"), 1);
  // Each playback asks for ten loops, so endless music depends on the player starting a new one
  // when the old reports its end. One playback is still counted, since the new one takes the
  // finished one's place.
  b.hs.audio.completeTrack("bgm1.mp3");  // ten loops ran out
  EXPECT_EQ(b.plays("bgm1.mp3"), 1);
  EXPECT_TRUE(a->isPlaying());
}

TEST(Music, StopsWhenTakenOffThePlayingAndLateCompletionsAreIgnored) {
  BareStage b;
  auto* a = b.root->addKeep<vm::MusicPlayer>("bgmc", "bgm1.mp3");
  // A backend that reports a halted playback as completed must not restart the music.
  auto late = b.hs.audio.playbacks.begin()->second.onComplete;
  a->stopMusic();
  ASSERT_TRUE(b.hs.audio.playbacks.empty());
  late();
  EXPECT_TRUE(b.hs.audio.playbacks.empty());

  a->start();
  auto* other = b.root->addKeep<vm::MusicPlayer>("ame", "ame.mp3");
  ASSERT_EQ(b.hs.audio.playbacks.size(), 2u);
  // Taking the clip off the stage must stop its track, and only its own. The pointer is not to be
  // used after this.
  b.root->removeChild(other);
  EXPECT_EQ(b.hs.audio.activeTracks(), std::vector<std::string>{"bgm1.mp3"});
}

TEST(Music, MissingTrackLeavesThePlayerSilentAndItsRequestsWorking) {
  BareStage b;
  // Set before the player is added, since it tries to play at once.
  b.hs.audio.missing = {"bgm1.mp3"};
  auto* a = b.root->addKeep<vm::MusicPlayer>("bgmc", "bgm1.mp3");
  EXPECT_FALSE(a->isPlaying());
  a->stopMusic();
  a->start();
  b.stage->appEvent(vm::AppEvent::Background);
  b.stage->appEvent(vm::AppEvent::Return);
  EXPECT_EQ(a->state(), 1);
}

// ================================================================ text box

// Shows one line per state; the state after the last is "end".
template <class Box>
class LineOwner : public vm::TextOwner {
 public:
  explicit LineOwner(std::vector<std::string> lines)
      : vm::TextOwner("owner"), lines_(std::move(lines)) {
    // There is one state more than there are lines: two lines give states 1 and 2 for the lines
    // and state 3 as "end".
    setStateCount(int(lines_.size()) + 1);
    labelState(int(lines_.size()) + 1, "end");
  }
  Box* box = nullptr;

 protected:
  void enterState(int n) override {
    stop();
    if (n > int(lines_.size())) return;
    // The line must be set before the box is made or restarted, because the box takes its text
    // from here as it starts. In the end state neither happens, so the box stays idle with its
    // last line.
    myData = lines_[size_t(n) - 1];
    if (!box)
      box = addKeep<Box>();  // starts by itself with the line just set
    else
      box->restart();
  }

 private:
  std::vector<std::string> lines_;
};

struct TypingCase {
  const char* name;
  std::string line;
  // Length is counted in UTF-16 units, not in characters or bytes. The emoji is a pair of two
  // units, so "a😀b" has 4, while "你好呀" has 3.
  int units;
  std::vector<std::string> shown;  // field text after each tick
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }


class TextBoxTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(TextBoxTyping, OneUnitPerTickNeverHalfAPair) {
  const TypingCase& c = GetParam();
  BareStage b(20);  // one 50 ms tick per frame
  auto* o = b.root->addKeep<LineOwner<vm::TextBox>>(std::vector<std::string>{c.line, "next"});
  vm::TextBox* box = o->box;
  EXPECT_EQ(box->dataLen(), c.units);
  for (int t = 0; t < c.units; ++t) {
    EXPECT_FALSE(box->whole());
    EXPECT_EQ(box->nexthbt()->state(), 1);
    b.frames(1);
    // For "a😀b" the second tick has reached just the first half of the pair, so the field still
    // shows "a"; the third tick brings the whole emoji. Half a pair would not be valid text.
    EXPECT_EQ(box->myField()->text(), c.shown[size_t(t)]) << "tick " << t + 1;
  }
  EXPECT_TRUE(box->whole());
  EXPECT_EQ(box->nexthbt()->state(), 2);
  EXPECT_EQ(box->myField()->text(), c.line);
  b.frames(5);
  EXPECT_EQ(box->cnt(), c.units) << "the timer stops with the whole line";
}

INSTANTIATE_TEST_SUITE_P(
    Shell, TextBoxTyping,
    testing::Values(TypingCase{"ascii", "abc", 3, {"a", "ab", "abc"}},
                    TypingCase{"chinese", "你好呀", 3, {"你", "你好", "你好呀"}},
                    TypingCase{"surrogatePair", "a😀b", 4, {"a", "a", "a😀", "a😀b"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(TextBox, ReleaseCompletesThenTheNextAdvancesThenItIsIdle) {
  BareStage b(20);
  auto* o = b.root->addKeep<LineOwner<vm::TextBox>>(std::vector<std::string>{"一二三四五", "下一句"});
  vm::TextBox* box = o->box;
  b.frames(2);
  box->restart();  // asking again while typing changes nothing
  // Two ticks before and one after give three characters. Had the restart been obeyed, the field
  // would show one.
  b.frames(1);
  EXPECT_EQ(box->myField()->text(), "一二三");
  b.release();
  EXPECT_EQ(box->myField()->text(), "一二三四五");
  EXPECT_EQ(box->nexthbt()->state(), 2);
  EXPECT_EQ(o->state(), 1) << "the completing release does not advance";
  b.frames(3);
  EXPECT_EQ(box->myField()->text(), "一二三四五");
  b.release();
  EXPECT_EQ(o->state(), 2);
  EXPECT_EQ(box->line(), "下一句");
  EXPECT_EQ(box->cnt(), 0) << "the advancing release is not also taken by the next line";
  // The second line takes two releases like the first: one completes it and one advances, here to
  // state 3, the end.
  b.release();
  b.release();
  EXPECT_EQ(o->state(), 3);
  EXPECT_EQ(box->state(), 2);
  b.release();
  EXPECT_EQ(o->state(), 3) << "an idle box ignores releases";
}

TEST(TextBox, EmptyLineAdvancesOnTheFirstRelease) {
  BareStage b(20);
  auto* o = b.root->addKeep<LineOwner<vm::TextBox>>(std::vector<std::string>{"", "x"});
  // An empty line has nothing to type and counts as whole from the start, so there is no
  // completing release to spend.
  b.release();
  EXPECT_EQ(o->state(), 2);
}

TEST(TextBox, EndingBoxSendsItsOwnerToEndFromAnyStep) {
  BareStage b(20);
  auto* o = b.root->addKeep<LineOwner<vm::EndingTextBox>>(std::vector<std::string>{"a", "b", "c"});
  EXPECT_STREQ(o->box->kind(), "EndingTextBox");
  // The first release completes "a". The second goes right to the end state, number 4, where a
  // plain text box would have gone on to "b" in state 2.
  b.release();
  b.release();
  EXPECT_EQ(o->stateLabel(), "end");
}

}  // namespace

// The command line and the scripted driver: scripts run in-process against a small test
// tree (paths, input, expectations, scripted service events) and against the real game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "app/options.h"
#include "platform/clip.h"
#include "platform/headless/headless.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/screen_root.h"

namespace {

using vm::AppOptions;
using vm::Clip;
using vm::PointerKind;

// ---- command line --------------------------------------------------------------------------

AppOptions parse(std::vector<std::string> args) {
  // The program name goes in first because parseOptions, like main, gets argv with the arguments
  // starting at index 1. The insert has to come before any pointer is taken, since growing the
  // vector can move its strings and leave earlier data() pointers dangling.
  args.insert(args.begin(), "velmora");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // argv ends with a null pointer as main's does, while the count passed on is args.size(), which
  // leaves the null out.
  argv.push_back(nullptr);
  return vm::parseOptions(int(args.size()), argv.data());
}

TEST(Options, DefaultsAndEveryOption) {
  AppOptions d = parse({});
  EXPECT_FALSE(d.headless);
  EXPECT_EQ(d.screenW, 720);
  EXPECT_EQ(d.screenH, 1280);
  EXPECT_EQ(d.fps, 30);
  EXPECT_TRUE(d.ads);
  EXPECT_EQ(d.renderer, "auto");
  EXPECT_FALSE(d.seed.has_value());
  EXPECT_FALSE(d.startMs.has_value());

  AppOptions o = parse({"--headless", "--script", "a.vms", "--trace", "--save-dir", "/tmp/x", "--seed",
                        "18446744073709551615", "--start-ms=1700000000000", "--screen", "1080x2340",
                        "--fps", "60", "--ads", "off", "--renderer", "software"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "a.vms");
  EXPECT_TRUE(o.trace);
  EXPECT_EQ(o.saveDir, "/tmp/x");
  EXPECT_EQ(*o.seed, 18446744073709551615ull);
  EXPECT_EQ(*o.startMs, 1700000000000);
  EXPECT_EQ(o.screenW, 1080);
  EXPECT_EQ(o.screenH, 2340);
  EXPECT_EQ(o.fps, 60);
  EXPECT_FALSE(o.ads);
  EXPECT_EQ(o.renderer, "software");
  EXPECT_EQ(parse({"--renderer", "gpu"}).renderer, "gpu");
  EXPECT_EQ(vm::effectiveSeed(o), 18446744073709551615ull);
  EXPECT_EQ(vm::effectiveStartMs(o), 1700000000000);

  AppOptions s = parse({"--script", "a.vms", "--screenshot", "shot.PNG"});
  EXPECT_EQ(s.screenshot, "shot.PNG");
  EXPECT_TRUE(d.cardHost.empty());
  for (const char* host : {"https://cards.example.com:8443/velmora/", "https://cards.example.com",
                           "HTTPS://cards.example.com/", "https://[::1]:8443", "https://127.0.0.1/a/b-c_d.e~/"})
    EXPECT_EQ(parse({"--card-host", host}).cardHost, host);
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"-h"}).help);
  EXPECT_EQ(parse({"--fps", "20", "--fps", "40"}).fps, 40);  // the last of a repeated option counts
  EXPECT_EQ(parse({"--script", "a", "--"}).script, "a");    // "--" ends the options
  EXPECT_EQ(*parse({"--start-ms", "253402300799999"}).startMs, 253402300799999);
  // Headless runs are reproducible by default.
  EXPECT_EQ(vm::effectiveSeed(parse({"--headless", "--script", "a"})), 1u);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--seed", "-1"}, "--seed: expected a whole number"},
      {{"--seed", "12x"}, "got '12x'"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--start-ms", "-5"}, "--start-ms"},
      // A start time past what the clock keeps would overflow at the first frame.
      {{"--start-ms", "9223372036854775807"}, "--start-ms: expected milliseconds since the epoch from 0 to"},
      {{"--start-ms", "253402300800000"}, "the end of the year 9999"},
      {{"--screen", "720"}, "--screen: expected WIDTHxHEIGHT"},
      {{"--screen", "0x100"}, "--screen"},
      {{"--screen", "720x1280x3"}, "--screen"},
      // A larger screen takes gigabytes and seconds a frame.
      {{"--screen", "16384x16384"}, "--screen: expected WIDTHxHEIGHT in pixels (1 to 4096 each"},
      {{"--screen", "4097x1280"}, "--screen"},
      {{"--screen", "720x4097"}, "--screen"},
      {{"--fps", "0"}, "--fps: expected a whole number from 1 to 240"},
      {{"--fps", "241"}, "--fps"},
      {{"--ads", "maybe"}, "--ads: expected 'on' or 'off'"},
      {{"--renderer", "opengl"}, "--renderer: expected 'auto', 'gpu' or 'software', got 'opengl'"},
      {{"--screenshot", "shot.jpg", "--script", "a"}, "--screenshot: expected a file name ending in .png"},
      {{"--screenshot", "shot.png"}, "add --script FILE"},
      {{"--headless", "--script", "a", "--screenshot", "s.png"}, "needs the desktop window"},
      {{"--headless"}, "--headless needs --script FILE"},
      // The card host is fetched over HTTPS only.
      {{"--card-host", "http://cards.example.com"}, "--card-host: expected an https:// address"},
      {{"--card-host", "file:///tmp/cards"}, "got 'file:///tmp/cards'"},
      {{"--card-host", "cards.example.com"}, "--card-host"},
      {{"--card-host", "https://"}, "--card-host"},
      {{"--card-host", "https:///pirk"}, "--card-host"},
      {{"--card-host", "https://a b"}, "--card-host"},
      // Only an origin and a path ending in "/": anything else would build broken addresses.
      {{"--card-host", "https://cards.example.com/velmora"}, "its path does not end in /"},
      {{"--card-host", "https://cards.example.com/?v=1"}, "it holds a query"},
      {{"--card-host", "https://cards.example.com/a/?v=1"}, "it holds a query"},
      {{"--card-host", "https://cards.example.com/#top"}, "it holds a fragment"},
      {{"--card-host", "https://user:pass@cards.example.com/"}, "it holds a user name"},
      {{"--card-host", "https://cards.example.com:0/"}, "its port is not from 1 to 65535"},
      {{"--card-host", "https://cards.example.com:70000"}, "its port"},
      {{"--card-host", "https://cards.example.com:/"}, "its port is empty"},
      {{"--card-host", "https://cards.example.com//"}, "empty, . or .. segment"},
      {{"--card-host", "https://cards.example.com/../"}, "empty, . or .. segment"},
      {{"--card-host", "https://cards..example.com"}, "its host is not a name"},
      {{"--card-host"}, "--card-host: expected a value"},
      {{"--script"}, "--script: expected a value"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--trace=yes"}, "takes no value"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--script", "a", "--", "--fps"}, "unexpected argument '--fps'"},
      {{"--trace=yes"}, "--trace: this option takes no value"},
      {{"--fps", "20", "--fps", "0"}, "--fps: expected a whole number from 1 to 240, got '0'"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (auto& a : c.args) joined += a + " ";
    try {
      parse(c.args);
      ADD_FAILURE() << "accepted: " << joined;
    } catch (const vm::OptionsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << joined << "-> " << e.what();
    }
  }
}

// The options' text has one source: the README quotes what --help prints, line for line.
TEST(Options, TheReadmeQuotesTheHelpText) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in) << "no README.md";
  std::string line, quoted;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (!inBlock) {
      inBlock = line == "    usage: velmora [options]";
      if (!inBlock) continue;
    } else if (!line.empty() && line.rfind("    ", 0) != 0) {
      break;  // the block ends at the first line of text after it
    }
    quoted += (line.empty() ? line : line.substr(4)) + "\n";
  }
  ASSERT_FALSE(quoted.empty()) << "the README quotes no --help";
  while (quoted.size() > 1 && quoted.ends_with("\n\n")) quoted.pop_back();
  EXPECT_EQ(quoted, vm::usageText());
}

// ---- a small tree to drive -----------------------------------------------------------------

// A clip that logs the pointer events it hears, with their stage coordinates.
class Probe : public Clip {
 public:
  Probe(std::string name, float x, float y, float w, float h) : Clip(std::move(name), "probe") {
    setPos(x, y);
    setSize(w, h);
  }
  // log and at grow together, one entry each per event, so at[i] is the stage position of log[i].
  // A test that clears only log breaks that pairing and should then read at from the back.
  std::vector<std::string> log;
  std::vector<std::pair<float, float>> at;
  // Optional; runs after the click has been logged, so the entry is there even when the callback
  // switches to another screen.
  std::function<void()> onClick;

 protected:
  void enterState(int) override {
    // Builds one handler per event kind. Capturing the bare pointer is enough because the names
    // passed in are string literals, which live as long as the program.
    auto note = [this](const char* what) {
      return [this, what](const vm::PointerEvent& e) {
        log.push_back(what);
        at.push_back({e.x, e.y});
        // The name is turned into a std::string because comparing two const char* values would
        // compare addresses, not letters.
        if (std::string(what) == "click" && onClick) onClick();
      };
    };
    on(PointerKind::Press, note("press"));
    on(PointerKind::Release, note("release"));
    on(PointerKind::Click, note("click"));
    on(PointerKind::RollOut, note("rollout"));
    on(PointerKind::TouchMove, note("move"));
  }
};

// Listens for a rewarded video's close on "pos1"; the handler leaves the screen and then
// still uses its own clip, which must not have been deleted yet.
class RewardWatcher : public Clip {
 public:
  // The results are written through pointers to the fixture's members, because the clip itself
  // belongs to the title screen and cannot be asked once that screen is gone.
  RewardWatcher(std::string* seen, int64_t* frame) : Clip("watcher"), seen_(seen), frame_(frame) {}

 protected:
  void enterState(int) override {
    stage()->services().adEvents->on(
        "ad_reward_onClose", "pos1", guardArgs<const std::string&>([this](const std::string&) {
          // The order is the point of the test: the screen is left first, and only then are name()
          // and stage() read. Moving the reads above this line would make the test pass even if
          // leaving the screen deleted the clip at once.
          vm::rootOf(this)->show("init");
          *seen_ = name();
          *frame_ = stage()->frame();
        }));
  }

 private:
  // Not owned. Both pointers must stay valid for as long as the clip may hear the event;
  // buildTitle passes watcherSaw and watcherFrame.
  std::string* seen_;
  int64_t* frame_;
};

// GoogleTest builds a new fixture for each test, so every test starts at frame 0 with an empty
// save, no traces and the launch screen still ahead of it.
class DriverTest : public testing::Test {
 protected:
  void SetUp() override {
    vm::StageConfig cfg;
    // Frame and time figures in the tests rest on this rate: a frame lasts 33 or 34 ms, and 30
    // frames make exactly one second.
    cfg.fps = 30;
    cfg.startMs = 1'700'000'000'000;
    // The stage gets what events.wire returns rather than the headless services directly, which is
    // how a script's "ad" lines reach listeners in the tree. It also keeps the address of save.
    stage = std::make_unique<vm::Stage>(cfg, events.wire(hs.services()), &save);
    stage->setTraceSink([this](const nlohmann::json& j) { traces.push_back(j); });
    auto r = std::make_unique<vm::ScreenRoot>();
    // A screen is registered as a function that fills the root, so the clips exist only once the
    // screen is shown. Tests that touch okBtn or target have to reach the title first.
    r->registerScreen("title", [this](vm::ScreenRoot& root) { buildTitle(root); });
    r->registerScreen("init", [](vm::ScreenRoot& root) {
      auto* msg = root.add<Clip>("msg");
      // The text holds quotes, a backslash and non-ASCII letters so that "expect text" and its
      // error message have to escape and unescape it correctly.
      msg->setText("说 \"好\" \\ 了");
      msg->labelState(1, "idle");
      msg->labelState(2, "busy");
    });
    // The raw pointer is taken before the move, which leaves r empty. The stage owns the root from
    // then on.
    root = r.get();
    stage->setRoot(std::move(r));
    // Both the headless services and the scripted events are given here, so service commands act
    // on them directly. DriverNoHeadless below passes null for both and relies on hooks.
    driver = std::make_unique<vm::Driver>(*stage, &hs, &events);
    driver->setOutput(out);
  }

  // Each clip exists for a particular path or pointer rule. Tests quote positions, names and child
  // lists from here, so adding a child to panel, for example, changes the "children: okBtn"
  // message they expect.
  void buildTitle(vm::ScreenRoot& r) {
    auto* panel = r.add<Clip>("panel", "panel");
    panel->setPos(100, 200);
    panel->scaleX = panel->scaleY = 2;
    okBtn = panel->add<Probe>("okBtn", 10, 10, 50, 20);  // on stage: 120,220 100x40
    // Covers 400 to 500 across and 600 to 700 down, so its centre is 450,650, the point where a
    // swipe to it must end.
    target = r.add<Probe>("target", 400, 600, 100, 100);
    // Two ways to be out of sight: ghost is hidden itself, while inner is visible but sits in a
    // hidden box. The driver must count both as hidden, with different messages.
    auto* ghost = r.add<Probe>("ghost", 0, 0, 10, 10);
    ghost->visible = false;
    auto* box = r.add<Clip>("box");
    box->visible = false;
    box->add<Probe>("inner", 0, 0, 10, 10);
    // The same name under two visible parents makes the bare name "twin" ambiguous, while
    // left.twin and right.twin stay usable.
    r.add<Clip>("left")->add<Probe>("twin", 0, 0, 5, 5);
    r.add<Clip>("right")->add<Probe>("twin", 0, 0, 5, 5);
    auto* lone = r.add<Clip>("deep")->add<Clip>("deeper")->add<Probe>("lone", 300, 300, 20, 20);
    (void)lone;
    auto* name = r.add<Clip>("nameText");
    name->setSize(200, 40);
    // The limit counts characters, not bytes: typing five Chinese characters into the cleared
    // field leaves four, which take 12 bytes in UTF-8.
    name->setEditable(4);
    name->setText("宫泽");
    auto* shop = r.add<Clip>("shop");
    // The three clips share one name, so the tests reach them through the exposed list:
    // shop.items.2 is the clip whose text is "item2".
    for (int i = 0; i < 3; ++i) shop->add<Clip>("item")->setText("item" + std::to_string(i));
    shop->exposeField("coin", [] { return nlohmann::json(120); });
    shop->exposeList("items", [shop] { return shop->children(); });
    auto* go = r.add<Probe>("goBtn", 0, 900, 100, 50);
    // Capturing the root by reference is sound because the button lives inside that root and
    // cannot outlive it.
    go->onClick = [&r] { r.show("init"); };
    r.add<RewardWatcher>(&watcherSaw, &watcherFrame);
  }

  // The name "t.vms" is only a label for error messages; no such file is opened. failure() relies
  // on it for its prefix.
  bool run(const std::string& script) { return driver->run(script, "t.vms"); }
  // Runs a script that must fail; returns the message after "t.vms:LINE: ".
  std::string failure(const std::string& script, int line) {
    // These checks do not stop the helper, so a script that wrongly succeeds is reported and a
    // string still comes back for the caller to compare.
    EXPECT_FALSE(run(script)) << script;
    std::string prefix = "t.vms:" + std::to_string(line) + ": ";
    const std::string& e = driver->error();
    EXPECT_EQ(e.rfind(prefix, 0), 0u) << e;
    // The length test keeps substr from throwing std::out_of_range when the error is shorter than
    // the prefix, for instance when the run succeeded and left it empty.
    return e.size() >= prefix.size() ? e.substr(prefix.size()) : e;
  }
  bool toTitle() { return run("until title"); }
  int tracesOf(const std::string& kind) const {
    int n = 0;
    for (auto& t : traces) n += t["event"] == kind;
    return n;
  }

  // The declaration order matters. Members are destroyed in reverse, so the driver goes before the
  // stage it drives, and the stage before the save, events and services it was given.
  vm::headless::HeadlessServices hs;
  vm::ScriptEvents events;
  vm::SaveStore save;
  std::unique_ptr<vm::Stage> stage;
  vm::ScreenRoot* root = nullptr;
  std::unique_ptr<vm::Driver> driver;
  std::ostringstream out;
  std::vector<nlohmann::json> traces;
  // Set by buildTitle and owned by the tree. They are null before the title is shown and must not
  // be used after the script has left it.
  Probe* okBtn = nullptr;
  Probe* target = nullptr;
  std::string watcherSaw;
  // Frames count up from 0, so -1 means the handler has not run.
  int64_t watcherFrame = -1;
};

TEST_F(DriverTest, ClockCommandsRunTheRightFrames) {
  // Launch shows the title on the first frame more than 3000 ms in: frame 91 at 30 fps.
  ASSERT_TRUE(run("# comment\n\n   expect screen launch\nuntil title\n")) << driver->error();
  // Frame 90 falls on exactly 3000 ms, which is not yet more than 3000; frame 91, at 3033 ms, is
  // the first past it.
  EXPECT_EQ(stage->frame(), 91);
  ASSERT_TRUE(run("frames 3\nwait 100")) << driver->error();
  EXPECT_EQ(stage->frame(), 97);  // 100 ms needs 3 frames (33 + 33 + 34)
  int64_t wall = stage->nowMs();
  ASSERT_TRUE(run("clock +5000\nclock -200")) << driver->error();
  EXPECT_EQ(stage->nowMs(), wall + 4800);
  ASSERT_TRUE(run("clock set 42")) << driver->error();
  EXPECT_EQ(stage->nowMs(), 42);
  EXPECT_EQ(stage->frame(), 97);  // clock changes run no frames
}

TEST_F(DriverTest, TimesPastWhatTheClockKeepsFailTheLine) {
  // Each would overflow the clock if it were carried out (the waits would run frames without end).
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"clock +9223372036854775807", "clock +9223372036854775807 moves the wall clock too late"},
      {"clock -9223372036854775808", "moves the wall clock before 1970"},
      {"clock -1700000000001", "before 1970"},
      {"clock set 9223372036854775807", "clock set 9223372036854775807 is too late (the wall clock stays from 0 "
                                        "to 253402300799999, the end of the year 9999)"},
      {"wait 9223372036854775807", "expected milliseconds from 0 to 86400000 (one day), got 9223372036854775807"},
      {"until title 9223372036854775807", "expected a time limit in milliseconds from 0 to 86400000"},
      {"frames 2592001", "expected a frame count from 0 to 2592000 (one day at 30 frames a second), got 2592001"},
      {"frames 9223372036854775807", "expected a frame count from 0 to 2592000"},
  };
  for (const Case& c : cases) {
    std::string msg = failure(c.line, 1);
    EXPECT_NE(msg.find(c.message), std::string::npos) << c.line << " -> " << msg;
  }
  EXPECT_EQ(stage->frame(), 0);
  EXPECT_EQ(stage->nowMs(), 1'700'000'000'000);
  // The edges themselves are accepted.
  ASSERT_TRUE(run("clock set 253402300799999\nclock -253402300799999\nclock +253402300799999")) << driver->error();
  EXPECT_EQ(stage->nowMs(), vm::kLatestWallClockMs);
  // At the end of the year 9999 the clock runs no further.
  for (const char* line : {"wait 1", "frames 1", "wait 86400000"}) {
    std::string msg = failure(line, 1);
    EXPECT_NE(msg.find(std::string(line) + " would carry the wall clock past the end of the year 9999"),
              std::string::npos) << msg;
  }
  EXPECT_EQ(stage->nowMs(), vm::kLatestWallClockMs);
  EXPECT_EQ(stage->frame(), 0);
  ASSERT_TRUE(run("clock -1000\nwait 1000")) << driver->error();
  EXPECT_LE(stage->nowMs(), vm::kLatestWallClockMs);
}

// The record never holds what its loader would refuse: a value nested deeper than a save
// file may hold fails the line and is not stored.
TEST_F(DriverTest, SaveSetRefusesAValueNestedDeeperThanAFileMayHold) {
  auto lists = [](int n) { return std::string(size_t(n), '[') + std::string(size_t(n), ']'); };
  const int most = vm::SaveStore::kMaxNesting - 1;  // the record itself is the first level
  ASSERT_TRUE(run("save set fits " + lists(most))) << driver->error();
  EXPECT_NE(save.raw("fits"), nullptr);
  std::string msg = failure("save set deep {\"a\": " + lists(most) + "}", 1);
  EXPECT_NE(msg.find("save set 'deep': the value nests more than 15 levels"), std::string::npos) << msg;
  EXPECT_EQ(save.raw("deep"), nullptr);
  msg = failure("save set deeper " + lists(100000), 1);
  EXPECT_NE(msg.find("nests more than"), std::string::npos) << msg;
}

TEST_F(DriverTest, UntilGivesUpAtItsLimitNamingTheScreenShown) {
  EXPECT_EQ(failure("frames 1\nuntil init 500", 2), "expected screen \"init\" within 500 ms, got \"launch\"");
  // One frame from "frames 1" and 15 for the 500 ms limit make 16 frames, and 16 * 1000 / 30 is
  // 533 ms in whole milliseconds.
  EXPECT_EQ(stage->runningMs(), 533);
  EXPECT_EQ(failure("until nowhere", 1), "unknown screen 'nowhere'");
}

TEST_F(DriverTest, PathsResolveFromTheRootByBareNameAndThroughLists) {
  ASSERT_TRUE(toTitle());
  EXPECT_TRUE(run("expect visible panel.okBtn\n"
                  "expect visible okBtn\n"          // bare: the one visible clip of that name
                  "expect visible lone\n"           // found deep in the tree
                  "expect visible deep.deeper.lone\n"
                  "expect text shop.items.2 item2\n"
                  "expect count shop.items 3\n"
                  "expect field shop.coin 120\n"
                  "expect hidden ghost\n"           // not visible
                  "expect hidden inner\n"           // visible itself, inside a hidden clip
                  "expect hidden box.inner\n"
                  "expect hidden nothing.here\n"    // absent
                  "expect hidden shop.items.7\n"))
      << driver->error();

  struct Case {
    std::string line, message;
  };
  // ghost and inner fail differently because of where they sit. ghost is a direct child of the
  // root, so its name is a path that finds a hidden clip; inner is deeper, so the bare name is
  // searched among visible clips, finds none, and the message lists the hidden match.
  const Case cases[] = {
      {"tap twin", "several visible clips are named 'twin': left.twin, right.twin"},
      {"tap ghost", "'ghost' is hidden"},
      {"tap inner", "'inner' is absent: no visible clip is named 'inner' (hidden: box.inner)"},
      {"tap box.inner", "'box.inner' is hidden ('box' is not visible)"},
      {"tap nobody", "'nobody' is absent: no clip is named 'nobody'"},
      {"tap panel.nope", "'panel.nope' is absent: 'panel' has no child 'nope' (children: okBtn)"},
      {"expect text shop.items.3 x", "'shop.items.3' is absent: 'shop' list 'items' has 3 clips, none at 3"},
      {"expect visible ghost", "expected 'ghost' visible, got hidden"},
      {"expect visible inner", "expected 'inner' visible, got absent (no visible clip is named 'inner' (hidden: box.inner))"},
      {"expect hidden okBtn", "expected 'okBtn' hidden, got visible"},
      {"expect field shop.cash 1", "'shop' exposes no field 'cash' (exposed: coin, items[])"},
      {"expect count shop.coin 1", "'shop' exposes no list 'coin' (exposed: coin, items[])"},
      {"expect field shop.coin 121", "expected shop.coin = 121, got 120"},
      {"expect count shop.items 2", "expected 2 clips in shop.items, got 3"},
      {"tap panel..okBtn", "bad path 'panel..okBtn' (names joined by single dots)"},
  };
  // The whole message is compared, so the lists of children, fields and matches in it must keep
  // their order.
  for (const Case& c : cases) EXPECT_EQ(failure(c.line, 1), c.message) << c.line;
}

TEST_F(DriverTest, TapPressesAndReleasesAtTheCentreOnStage) {
  ASSERT_TRUE(toTitle());
  ASSERT_TRUE(run("tap okBtn")) << driver->error();
  EXPECT_EQ(okBtn->log, (std::vector<std::string>{"press", "release", "click"}));
  ASSERT_FALSE(okBtn->at.empty());
  EXPECT_FLOAT_EQ(okBtn->at[0].first, 170);  // 100 + (10 + 25) * 2
  EXPECT_FLOAT_EQ(okBtn->at[0].second, 240); // 200 + (10 + 10) * 2
  okBtn->log.clear();
  // One unit inside the button's top left corner at 120,220. Plain numbers are stage coordinates
  // and are used as given, without the panel's offset or scale.
  ASSERT_TRUE(run("tap 121 221")) << driver->error();
  EXPECT_EQ(okBtn->log, (std::vector<std::string>{"press", "release", "click"}));
  okBtn->log.clear();
  ASSERT_TRUE(run("tap 10 10")) << driver->error();  // nothing there
  EXPECT_TRUE(okBtn->log.empty());
}

TEST_F(DriverTest, SlideOffAndSwipeMoveTheHeldPointer) {
  ASSERT_TRUE(toTitle());
  ASSERT_TRUE(run("press okBtn\nslideoff okBtn")) << driver->error();
  EXPECT_EQ(okBtn->log, (std::vector<std::string>{"press", "move", "rollout"}));  // no release, no click
  okBtn->log.clear();
  // The first slideoff let go of the pointer outside the button, so this one has to press again;
  // the log is therefore the same as before.
  ASSERT_TRUE(run("slideoff okBtn")) << driver->error();  // presses first when nothing is held
  EXPECT_EQ(okBtn->log, (std::vector<std::string>{"press", "move", "rollout"}));
  okBtn->log.clear();

  // The swipe makes six moves with one frame before each, so the game can react on the way.
  int64_t f = stage->frame();
  ASSERT_TRUE(run("swipe okBtn target")) << driver->error();
  EXPECT_EQ(stage->frame(), f + 6);  // a frame before each move
  EXPECT_EQ(okBtn->log.front(), "press");
  // The pressed clip hears all six moves, even those made after the pointer has left it.
  EXPECT_EQ(std::count(okBtn->log.begin(), okBtn->log.end(), "move"), 6);
  // The release goes to the clip under the pointer at the end. No click follows, because the press
  // began on another clip.
  EXPECT_EQ(target->log, (std::vector<std::string>{"release"}));
  EXPECT_FLOAT_EQ(target->at.back().first, 450);
  EXPECT_FLOAT_EQ(target->at.back().second, 650);

  target->log.clear();
  ASSERT_TRUE(run("press target\nrelease 600 5")) << driver->error();
  // Releasing at another point first moves the pointer there. 600,5 is outside the target, so it
  // hears a move and a rollout but no release.
  EXPECT_EQ(target->log, (std::vector<std::string>{"press", "move", "rollout"}));
  EXPECT_EQ(failure("release", 1), "nothing is pressed (press first)");
}

// A clip with no size of its own (a walker: a figure and a hidden hit area under a bare
// parent) is aimed at by its own path, at the centre of its visible children's bounds.
TEST_F(DriverTest, AClipWithNoSizeIsAimedAtTheCentreOfItsChildren) {
  ASSERT_TRUE(toTitle());
  auto* walker = root->addKeep<Clip>("walker");
  walker->setPos(200, 500);
  auto* fig = walker->addKeep<Probe>("fig", -40, -100, 80, 100);  // on stage: 160,400 80x100
  auto* hit = walker->addKeep<Probe>("hit", -200, -200, 400, 400);
  // The hidden area must not count. It spans 0 to 400 by 300 to 700 on stage, so including it
  // would move the aim from 200,450 to 200,500, and the check on the y coordinate below would
  // fail.
  hit->visible = false;
  // Its only child has no size either, so there are no bounds to take a centre from and the
  // command must fail instead of tapping the clip's origin.
  auto* empty = root->addKeep<Clip>("empty");
  empty->addKeep<Clip>("nothing");

  ASSERT_TRUE(run("tap walker")) << driver->error();
  EXPECT_EQ(fig->log, (std::vector<std::string>{"press", "release", "click"}));
  EXPECT_FLOAT_EQ(fig->at[0].first, 200);
  EXPECT_FLOAT_EQ(fig->at[0].second, 450);
  fig->log.clear();
  ASSERT_TRUE(run("swipe walker target")) << driver->error();
  EXPECT_EQ(fig->log.front(), "press");
  EXPECT_EQ(target->log, (std::vector<std::string>{"release"}));
  EXPECT_EQ(failure("tap empty", 1), "'empty' has no size to tap");
  EXPECT_EQ(failure("swipe empty target", 1), "'empty' has no size to swipe");
}

TEST_F(DriverTest, RepeatRunsTheRestOfTheLineNTimes) {
  ASSERT_TRUE(toTitle());
  int64_t f = stage->frame();
  ASSERT_TRUE(run("repeat 3 frames 2  # six frames\nrepeat 0 tap okBtn\nrepeat 2 repeat 2 tap okBtn"))
      << driver->error();
  // Three times two frames. The taps on the later lines add no frames, and "repeat 0" runs its
  // command not at all.
  EXPECT_EQ(stage->frame(), f + 6);
  // The repeats nest: two times two taps. A tap from "repeat 0" would make it five.
  EXPECT_EQ(std::count(okBtn->log.begin(), okBtn->log.end(), "click"), 4);
  EXPECT_EQ(failure("repeat 2", 1), "expected a command to repeat");
  EXPECT_EQ(failure("repeat -1 frames 1", 1), "expected a repeat count (0 or more), got -1");
  // The error carries the number of the script line that holds the repeat, not the number of the
  // round that failed.
  EXPECT_EQ(failure("frames 1\nrepeat 2 expect screen game", 2), "expected screen \"game\", got \"title\"");
}

TEST_F(DriverTest, CallRunsAnotherScriptInPlaceFromTheCallersFolder) {
  namespace fs = std::filesystem;
  std::string templ = (fs::temp_directory_path() / "velmora-call-XXXXXX").string();
  // mkdtemp writes the final name over the X's in the string it is given, so it needs a writable
  // buffer, and dir may be built only after it has returned.
  ASSERT_NE(::mkdtemp(templ.data()), nullptr);
  const fs::path dir = templ;
  fs::create_directories(dir / "fixtures");
  // Each stream is a temporary, closed at the end of its statement, so the file is complete before
  // the driver reads it. "more.vms" is named without a folder and must be found beside title.vms,
  // not beside main.vms.
  std::ofstream(dir / "fixtures" / "title.vms") << "# to the title\nuntil title\ncall more.vms\n";
  std::ofstream(dir / "fixtures" / "more.vms") << "save set from \"more\"\n";
  std::ofstream(dir / "main.vms") << "call fixtures/title.vms\nexpect screen title\nexpect save from \"more\"\n";
  std::ofstream(dir / "broken.vms") << "frames 1\ncall fixtures/bad.vms\n";
  std::ofstream(dir / "fixtures" / "bad.vms") << "frames 1\nexpect screen game\n";
  std::ofstream(dir / "self.vms") << "call self.vms\n";

  EXPECT_TRUE(driver->runFile(dir / "main.vms")) << driver->error();
  // The expected "got title" depends on main.vms having run first: the same stage is still on the
  // title when bad.vms asks for the game screen.
  EXPECT_FALSE(driver->runFile(dir / "broken.vms"));
  EXPECT_EQ(driver->error(), (dir / "broken.vms").string() + ":2: in " + (dir / "fixtures" / "bad.vms").string() +
                                 ":2: expected screen \"game\", got \"title\"");
  EXPECT_FALSE(driver->runFile(dir / "self.vms"));
  EXPECT_NE(driver->error().find("calls nest more than 16 deep"), std::string::npos) << driver->error();
  // Running a good script again shows that the nesting count was wound back after the failure; if
  // it stayed at its limit, these calls would fail too.
  EXPECT_TRUE(driver->runFile(dir / "main.vms")) << driver->error();
  EXPECT_FALSE(run("call nowhere.vms"));
  EXPECT_NE(driver->error().find("t.vms:1: call 'nowhere.vms': "), std::string::npos) << driver->error();
  fs::remove_all(dir);
}

TEST_F(DriverTest, TypingRespectsTheFieldAndQuotedText) {
  ASSERT_TRUE(toTitle());
  // Two levels of escaping. After C++ the script line reads type nameText "\"b\\", and after the
  // driver's own unescaping the field holds three characters: a quote, b and a backslash.
  ASSERT_TRUE(run("clear nameText\ntype nameText \"\\\"b\\\\\"\nexpect text nameText \"\\\"b\\\\\"")) << driver->error();
  EXPECT_EQ(stage->root()->child("nameText")->text(), "\"b\\");
  // Typing leaves the field focused.
  EXPECT_EQ(stage->focusedField(), stage->root()->child("nameText"));
  ASSERT_TRUE(run("clear nameText\ntype nameText 小林一二三\nexpect text nameText 小林一二")) << driver->error();
  EXPECT_EQ(failure("type okBtn x", 1), "'okBtn' is not an editable field");
  EXPECT_EQ(failure("type nameText \"open", 1), "unterminated text in the text to type (missing closing \")");
  EXPECT_EQ(failure("type nameText \"a\\t\"", 1),
            "unknown escape \\t in the text to type (only \\\", \\\\ and \\n)");
}

TEST_F(DriverTest, ExpectationsReportExpectedAndGot) {
  // The values are JSON. A "#" after the value starts a comment, but the one inside "#x" belongs
  // to the string and must be kept.
  ASSERT_TRUE(run("until title\ntap goBtn\nsave set ft true\nsave set name \"樱\" # comment\n"
                  "save set deep {\"a\": [1, 2.5, \"#x\"]}"))
      << driver->error();
  EXPECT_TRUE(run("expect screen init\n"
                  "expect save ft true\n"
                  "expect save name \"樱\"\n"
                  "expect save deep {\"a\": [1, 2.5, \"#x\"]}\n"
                  "expect save missing null\n"
                  "expect member pflag 0\n"
                  "expect member go false\n"
                  "expect state msg 1\n"
                  "expect state msg idle\n"
                  "expect text msg \"说 \\\"好\\\" \\\\ 了\"\n"))
      << driver->error();
  struct Case {
    std::string line, message;
  };
  // Only the start of each message is compared, because some go on with text not pinned here, such
  // as the JSON parser's own explanation. A state can be asked for by number or by label, and the
  // answer gives both.
  const Case cases[] = {
      {"expect screen title", "expected screen \"title\", got \"init\""},
      {"expect save ft false", "expected save ft = false, got true"},
      {"expect save missing 0", "expected save missing = 0, got null"},
      {"expect member pflag 2", "expected member pflag = 2, got 0"},
      {"expect member nope 1", "unknown member 'nope'"},
      {"expect state msg busy", "expected 'msg' in state \"busy\", got state 1 (\"idle\")"},
      {"expect state msg 2", "expected 'msg' in state 2, got state 1 (\"idle\")"},
      {"expect text msg hello", "expected text \"hello\" in 'msg', got \"说 \\\"好\\\" \\\\ 了\""},
      {"expect save ft {bad", "bad JSON for the expected value: parse error"},
      {"expect screen", "expected a screen label"},
      {"expect nonsense", "unknown expectation 'nonsense'"},
      {"frames -1", "expected a frame count (0 or more), got -1"},
      {"frames x", "expected a frame count (a whole number), got 'x'"},
      {"frames 1 2", "unexpected '2'"},
      {"jump", "unknown command 'jump'"},
  };
  for (const Case& c : cases) {
    std::string m = failure(c.line, 1);
    EXPECT_EQ(m.rfind(c.message, 0), 0u) << c.line << " -> " << m;
  }
  // The failing line is named among others; nothing after it runs.
  int64_t f = stage->frame();
  // Line numbers count comments and blank lines, so the failing line is 4.
  EXPECT_EQ(failure("# first\n\nframes 1\nexpect screen title\nframes 5", 4),
            "expected screen \"title\", got \"init\"");
  // Only "frames 1" ran; had the script gone on after the failure, the count would be six higher.
  EXPECT_EQ(stage->frame(), f + 1);
}

TEST_F(DriverTest, AdEventsArriveInsideTheNextFrame) {
  ASSERT_TRUE(toTitle());
  int64_t f = stage->frame();
  ASSERT_TRUE(run("ad close pos1\nexpect screen init")) << driver->error();
  // The handler ran during the frame the command ran, and its clip outlived the handler.
  EXPECT_EQ(watcherFrame, f + 1);
  EXPECT_EQ(watcherSaw, "watcher");
  bool found = false;
  for (auto& t : traces)
    if (t["event"] == "ad" && t["call"] == "status") {
      // A braced list of two strings becomes a JSON array here, event name first and ad position
      // second.
      EXPECT_EQ(t["args"], nlohmann::json({"ad_reward_onClose", "pos1"}));
      EXPECT_EQ(t["taken"], true);
      EXPECT_EQ(t["frame"], f + 1);
      found = true;
    }
  EXPECT_TRUE(found);
  // An event nobody listens for is delivered and dropped.
  ASSERT_TRUE(run("ad reward elsewhere")) << driver->error();
  // The earlier close event is still in traces, so the loop runs to the end and keeps the last
  // match, which is the reward.
  nlohmann::json lastAd;
  for (auto& t : traces)
    if (t["event"] == "ad" && t["call"] == "status") lastAd = t;
  EXPECT_EQ(lastAd["args"], nlohmann::json({"ad_reward_onReward", "elsewhere"}));
  EXPECT_EQ(lastAd["taken"], false);
  // The title started the ad service and asked for the splash; its dismissal adds the banner.
  EXPECT_TRUE(run("ad dismiss-splash\n"
                  "expect ad banner [1, 0, 150, 30, true, \"GroupIndex\"]\n"
                  "expect ad bannerStyle [\"#80000000\", \"6\", \"5\"]\n"
                  "expect ad none"))
      << driver->error();
  // Checking an ad call uses it up. The banner was matched above and nothing was left afterwards,
  // so asking for it again finds no call.
  EXPECT_EQ(failure("expect ad banner", 1), "expected ad call banner, got no ad call");
  EXPECT_EQ(failure("ad skip", 1).rfind("unknown ad event 'skip'", 0), 0u);
}

TEST_F(DriverTest, DownloadsAndNetworkFollowTheScript) {
  EXPECT_EQ(failure("download ok", 1), "no download is pending");
  std::vector<std::string> answers;
  vm::Downloads::Callbacks cb;
  cb.complete = [&](std::shared_ptr<const vm::DecodedPicture>) { answers.push_back("ok"); };
  cb.error = [&](const std::string&) { answers.push_back("fail"); };
  hs.downloads.start("https://a/1.png", {}, cb);
  hs.downloads.start("https://a/2.png", {}, cb);
  ASSERT_TRUE(run("download hold")) << driver->error();
  EXPECT_TRUE(answers.empty());
  ASSERT_TRUE(run("download fail\ndownload ok")) << driver->error();
  EXPECT_EQ(answers, (std::vector<std::string>{"fail", "ok"}));
  EXPECT_EQ(stage->frame(), 2);

  ASSERT_TRUE(run("net down")) << driver->error();
  bool seen = true;
  hs.reachability.probe("u", [&](bool up) { seen = up; });
  EXPECT_FALSE(seen);
  ASSERT_TRUE(run("net up")) << driver->error();
  hs.reachability.probe("u", [&](bool up) { seen = up; });
  EXPECT_TRUE(seen);
}

TEST_F(DriverTest, AudioExpectationsCountSinceTheLastCheck) {
  hs.audio.playEffect("ClickSE");
  hs.audio.playEffect("ClickSE");
  hs.audio.playEffect("CoinSE");
  EXPECT_TRUE(run("expect sfx ClickSE 2")) << driver->error();
  // The check above cleared every count, not just ClickSE's: the CoinSE played before it is no
  // longer reported.
  EXPECT_TRUE(run("expect sfx none")) << driver->error();
  hs.audio.playEffect("CoinSE");
  // Without a number the expected count is 1. The message names what was played instead since the
  // last check.
  EXPECT_EQ(failure("expect sfx ClickSE", 1), "expected ClickSE played 1 times, got 0 (played: CoinSE)");

  bool ended = false;
  hs.audio.playMusic("bgm1.mp3", 0, 1, [&] { ended = true; });
  hs.audio.setVolume(0);
  EXPECT_TRUE(run("expect music bgm1.mp3 playing\nexpect volume 0\nmusic end bgm1.mp3\n"
                  "expect music bgm1.mp3 stopped"))
      << driver->error();
  // Ending the music from the script must run the callback given to playMusic, as a track that
  // finishes by itself would.
  EXPECT_TRUE(ended);
  EXPECT_EQ(failure("music end op.mp3", 1), "no playback of \"op.mp3\" is active (nothing plays)");
  EXPECT_EQ(failure("expect volume 1", 1), "expected volume 1.0, got 0.0");
}

TEST_F(DriverTest, OtherServicesAndDumps) {
  ASSERT_TRUE(toTitle());
  hs.browser.open("https://example.com/a");
  EXPECT_TRUE(run("expect browser https://example.com/a\nexpect browser none")) << driver->error();
  // The second expectation is for zero because the first used up the request, so a single back key
  // asks for one dialog only.
  ASSERT_TRUE(run("tap goBtn\nkey back\nexpect exit-dialog\nexpect exit-dialog 0")) << driver->error();
  EXPECT_EQ(failure("key home", 1), "unknown key 'home' (keys: back)");

  ASSERT_TRUE(run("background\nreturn\ndump tree\ndump save")) << driver->error();
  std::string dumped = out.str();
  // The dump gives name, type, state number and label, and indents children by two spaces. The
  // text is searched for fragments so that other clips and keys may be added.
  EXPECT_NE(dumped.find("root ScreenRoot state=3:init"), std::string::npos) << dumped;
  EXPECT_NE(dumped.find("  msg Clip state=1:idle"), std::string::npos) << dumped;
  EXPECT_NE(dumped.find("\"kaipingtime\""), std::string::npos) << dumped;
}

TEST(DriverNoHeadless, ServiceCommandsUseTheHooksOrFail) {
  vm::headless::HeadlessServices hs;  // the backend; the driver is not told about it
  vm::SaveStore save;
  vm::Stage stage(vm::StageConfig{}, hs.services(), &save);
  stage.setRoot(std::make_unique<vm::ScreenRoot>());
  std::vector<std::string> calls;
  vm::DriverHooks hooks;
  int drawn = 0;
  hooks.afterFrame = [&] { ++drawn; };
  // A hook returns an empty string for success and an error text otherwise; the driver puts the
  // script name and line in front of that text.
  hooks.ad = [&](const std::string& op, const std::string& pos) {
    calls.push_back(op + ":" + pos);
    return std::string();
  };
  hooks.download = [&](const std::string& op) { return op == "ok" ? std::string("no picture host") : std::string(); };
  // Null for the headless services and the events sends ad and download commands to the hooks. No
  // network hook is set, which is why "net" fails below.
  vm::Driver d(stage, nullptr, nullptr, hooks);
  EXPECT_TRUE(d.run("frames 2\nad dismiss-splash\nad reward p\ndownload hold")) << d.error();
  // Only the two frames from "frames 2" count: the ad and download lines handled by hooks run no
  // frame of their own.
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"dismiss-splash:", "reward:p"}));
  EXPECT_FALSE(d.run("download ok"));
  // "script" is the name used in errors when run is called without one.
  EXPECT_EQ(d.error(), "script:1: no picture host");
  EXPECT_FALSE(d.run("net down"));
  EXPECT_EQ(d.error(), "script:1: 'net' needs the headless backend or a network handler");
  EXPECT_FALSE(d.run("expect sfx ClickSE"));
  EXPECT_EQ(d.error(), "script:1: 'expect sfx' needs the headless backend");
}

// ---- the real game, in-process -------------------------------------------------------------

TEST(HeadlessGameScript, ReachesTheTitleAndRecordsTheLaunch) {
  vm::HeadlessGame::Config cfg;
  cfg.game.stage.startMs = 1'700'000'000'000;
  vm::HeadlessGame g(cfg);
  // The saved launch time equals startMs to the millisecond, so the value must come from the
  // stage's clock and not from the machine's.
  ASSERT_TRUE(g.run("until title 10000\n"
                    "expect save kaipingtime 1700000000000\n"
                    "expect member go false\n"
                    "expect ad splash [3000, \"GroupIndex\"]\n",
                    "inline.vms"))
      << g.error();
  EXPECT_EQ(g.services.screen.visibleW, 720);
  EXPECT_EQ(g.services.screen.visibleH, 1280);
}

TEST(HeadlessGameScript, MissingScriptFileIsAnError) {
  vm::HeadlessGame g;
  EXPECT_FALSE(g.driver.runFile("/nonexistent/x.vms"));
  // There is no line number because no line was read; the rest is the system's text for a missing
  // file.
  EXPECT_EQ(g.error(), "/nonexistent/x.vms: cannot read the script: No such file or directory");
}

TEST(HeadlessGameScript, ScriptsThatAreNotTextFailWithASafeMessage) {
  namespace fs = std::filesystem;
  std::string templ = (fs::temp_directory_path() / "velmora-script-XXXXXX").string();
  ASSERT_NE(::mkdtemp(templ.data()), nullptr);
  const fs::path dir = templ;
  struct Case {
    const char* name;
    std::string bytes;    // written to NAME in the folder; empty: NAME is the folder itself
    std::string message;  // the whole error after the file name
  };
  // Longer than an error message will quote: the first 80 bytes are kept and the full length, 300,
  // is given after them.
  const std::string longWord(300, 'x');
  // The binary case passes its length because building a std::string from the bare literal would
  // stop at the NUL and drop the bytes this case is about.
  const Case cases[] = {
      {"", "", ": cannot read the script: it is a folder, not a text file"},
      // Terminal escapes and a NUL: escaped, and the message is not cut at the NUL.
      {"bin.vms", std::string("until title\n\x01\x1b[31mred\0zz\n", 26),
       ":2: this line is not text (a binary file?): '\\x01\\x1b[31mred\\x00zz'"},
      {"latin1.vms", "expect text a \"caf\xe9\"\n", ":1: this line is not text (a binary file?): "
                                                  "'expect text a \"caf\\xe9\"'"},
      {"long.vms", longWord + "\n", ":1: unknown command '" + longWord.substr(0, 80) + "' (cut; 300 bytes in all)"},
  };
  for (const Case& c : cases) {
    fs::path file = dir / c.name;
    // The first case has no bytes and an empty name, so dir / "" is the folder itself and nothing
    // is written.
    if (!c.bytes.empty()) {
      // Binary mode keeps the bytes as listed, with no newline translation on platforms that do
      // it.
      std::ofstream(file, std::ios::binary) << c.bytes;
    }
    vm::HeadlessGame g;
    EXPECT_FALSE(g.driver.runFile(file)) << c.name;
    std::string e = g.error();
    // This has to be an ASSERT: the substr below cuts off the file name by length and would throw
    // or give nonsense if the error did not begin with it.
    ASSERT_EQ(e.rfind(file.string(), 0), 0u) << e;
    std::string rest = e.substr(file.string().size());
    // The unknown command message may go on after the quoted word, so only its beginning is
    // compared; the others must match to the end.
    if (c.message.find("unknown command") != std::string::npos)
      EXPECT_EQ(rest.substr(0, c.message.size()), c.message) << c.name;
    else
      EXPECT_EQ(rest, c.message) << c.name;
  }
  fs::remove_all(dir);
}

}  // namespace

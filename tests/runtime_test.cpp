// The clip runtime on its own: a bare stage with no services and a plain root. Each case of
// the table plays one rule of dispatch, deletion, time or states and writes what happened
// into a log, which must read as the rule says.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/clip.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "platform/utf8.h"

namespace {

using vm::Clip;
using vm::PointerKind;

// A clip that logs each state set-up it runs and its own deletion.
class Logged : public Clip {
 public:
  // The log is borrowed, not owned: it must outlive the clip, because the destructor writes to it
  // too.
  Logged(std::string name, std::string* log) : Clip(std::move(name)), log_(log) {
    setStateCount(3);
    labelState(2, "two");
  }
  ~Logged() override { *log_ += name() + "~ "; }
  std::function<void(int)> setUp;

 protected:
  void enterState(int n) override {
    *log_ += name() + "@" + std::to_string(n) + " ";
    // The entry is logged before the set-up runs, so a child made there logs after its parent, as
    // in "p@2 owned@1".
    if (setUp) setUp(n);
  }

 private:
  std::string* log_;
};

// Owns everything a case needs: the stage with its root, the save record, the queued events and
// the log. Clips handed out are plain pointers owned by the tree, valid only until they are
// removed.
struct Rig {
  Rig() {
    vm::StageConfig cfg;
    cfg.startMs = 1'700'000'000'000;
    vm::Services sv;
    sv.pumpEvents = [this] {
      // The queue is emptied before the calls run, so an event that queues another does not
      // disturb this loop; the new one waits for the next pump.
      auto now = std::move(events);
      events.clear();
      for (auto& fn : now) fn();
    };
    stage = std::make_unique<vm::Stage>(cfg, sv, &save);
    root = stage->setRoot(std::make_unique<Clip>("root"));
  }
  // Members are destroyed in reverse order, which would end `log` before `stage`. Resetting the
  // stage first lets the destructors of remaining Logged clips write to a live string.
  ~Rig() { stage.reset(); }
  // A 100x100 clip at (x, 0) on the root.
  Clip* box(const std::string& name, float x = 0) {
    Clip* c = root->addKeep<Clip>(name);
    c->setPos(x, 0);
    c->setSize(100, 100);
    return c;
  }
  // Press and release at one point, which also makes a click when a clip lies there.
  void tap(float x, float y) {
    stage->pointerDown(x, y);
    stage->pointerUp(x, y);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) stage->runFrame();
  }
  // Service events delivered at the start of the next frame, as a backend's are.
  std::vector<std::function<void()>> events;
  vm::SaveStore save;
  std::unique_ptr<vm::Stage> stage;
  Clip* root = nullptr;
  std::string log;
};

struct RuntimeCase {
  const char* name;
  std::function<void(Rig&)> play;
  const char* log;
};

void PrintTo(const RuntimeCase& c, std::ostream* os) { *os << c.name; }

const RuntimeCase kRules[] = {
    {"ListenerAddedDuringAPressHearsOnlyTheNextPress",
     [](Rig& r) {
       Clip* b = r.box("b");
       // The second tap adds another B listener too, yet the log shows a single B: only the one
       // added during the first tap is heard.
       b->on(PointerKind::Press, [&r, b](const vm::PointerEvent&) {
         r.log += "A ";
         b->on(PointerKind::Press, [&r](const vm::PointerEvent&) { r.log += "B "; });
       });
       r.tap(50, 50);
       r.log += "| ";
       r.tap(50, 50);
     },
     "A | A B "},
    {"PressListenerRemovedBeforeItsTurnIsNotCalled",
     [](Rig& r) {
       Clip* b = r.box("b");
       // The first listener needs the id of one registered after it, so the id is captured by
       // reference and filled in before the tap.
       vm::ListenerId second = 0;
       b->on(PointerKind::Press, [&r, b, &second](const vm::PointerEvent&) {
         r.log += "A ";
         b->off(second);
       });
       second = b->on(PointerKind::Press, [&r](const vm::PointerEvent&) { r.log += "B "; });
       r.tap(50, 50);
     },
     "A "},
    {"ReleaseAnywhereListenerRemovedBeforeItsTurnIsNotCalled",
     [](Rig& r) {
       Clip* a = r.box("a");
       Clip* b = r.box("b", 200);
       a->on(PointerKind::ReleaseAnywhere, [&r, b](const vm::PointerEvent&) {
         r.log += "A ";
         b->offAll(PointerKind::ReleaseAnywhere);
       });
       b->on(PointerKind::ReleaseAnywhere, [&r](const vm::PointerEvent&) { r.log += "B "; });
       // The point lies outside both boxes (x 0 to 100 and 200 to 300), so only the anywhere kind
       // can reach them.
       r.tap(500, 500);
     },
     "A "},
    {"ClipRemovedByItsOwnClickLivesUntilTheDispatchReturns",
     [](Rig& r) {
       auto* b = r.root->addKeep<Logged>("b", &r.log);
       b->setSize(100, 100);
       b->on(PointerKind::Click, [&r, b](const vm::PointerEvent&) {
         b->removeSelf();
         // Reading the name after removal needs the clip alive. Its "b~" comes after this text,
         // and the second click listener is skipped.
         r.log += "removed " + b->name() + " ";
       });
       b->on(PointerKind::Click, [&r](const vm::PointerEvent&) { r.log += "second "; });
       r.tap(50, 50);
       r.log += "| ";
       r.tap(50, 50);
     },
     "b@1 removed b b~ | "},
    {"LateServiceCallbackForAGoneClipIsDropped",
     [](Rig& r) {
       Clip* b = r.box("b");
       // The guarded call is queued while the clip lives but runs in the next frame's pump, after
       // the removal. The same steps with a live clip follow, to show that guard does let calls
       // through.
       r.events.push_back(b->guard([&r] { r.log += "late "; }));
       b->removeSelf();
       r.frames(1);
       Clip* c = r.box("c");
       r.events.push_back(c->guard([&r] { r.log += "live "; }));
       r.frames(1);
     },
     "live "},
    {"TimersFireInDueOrderAndTiesInRegistrationOrder",
     [](Rig& r) {
       Clip* b = r.box("b");
       // Registered out of order, with two timers due at 100 ms. Ten frames reach 333 ms, enough
       // for all four. The `tag = tag` capture copies the structured binding into the callback.
       for (auto [ms, tag] : {std::pair{300, "300 "}, {100, "100a "}, {200, "200 "}, {100, "100b "}})
         b->setTimer(ms, false, [&r, tag = tag] { r.log += tag; });
       r.frames(10);
     },
     "100a 100b 200 300 "},
    {"TimersOfAGoneClipNeverFire",
     [](Rig& r) {
       Clip* b = r.box("b");
       // A repeating timer: four frames reach 133 ms, so it ticks once. The ten frames after the
       // removal would have covered 200, 300 and 400 ms.
       b->setTimer(100, true, [&r] { r.log += "tick "; });
       r.frames(4);
       b->removeSelf();
       r.frames(10);
     },
     "tick "},
    {"RequestForTheStateShownIsNoEntry",
     [](Rig& r) {
       auto* b = r.root->addKeep<Logged>("b", &r.log);
       // The label "two" names state 2, so the two requests after this one ask for the state
       // already shown and run no set-up, whether by number, by label or with play.
       b->gotoAndStop("two");
       b->gotoAndStop(2);
       b->gotoAndPlay("two");
       b->gotoAndStop(3);
     },
     "b@1 b@2 b@3 "},
    {"WallClockMovesNeverFireNorStarveATimer",
     [](Rig& r) {
       Clip* b = r.box("b");
       b->setTimer(1000, false, [&r] { r.log += "due "; });
       // An hour forward must not make the timer due: 29 frames reach only 966 ms of running time.
       // Setting the clock back to 0 must not delay it either, and the 30th frame fires it.
       r.stage->shiftWallClock(3'600'000);
       r.frames(29);
       r.log += "| ";
       r.stage->setWallClock(0);
       r.frames(1);
     },
     "| due "},
    {"StateOwnedChildrenGoWhenTheStateIsLeftKeptOnesStay",
     [](Rig& r) {
       auto* p = r.root->addKeep<Logged>("p", &r.log);
       p->setUp = [&r, p](int n) {
         if (n == 2) p->add<Logged>("owned", &r.log);
       };
       p->addKeep<Logged>("kept", &r.log);
       p->gotoAndStop(2);
       // Leaving state 2 deletes its own child before state 3 is entered, hence "owned~" ahead of
       // "p@3". The kept child logs no deletion, as the log is compared before the stage goes.
       p->gotoAndStop(3);
       r.log += "| ";
     },
     "p@1 kept@1 p@2 owned@1 owned~ p@3 | "},
    {"FrameCallbacksRunInRegistrationOrderAfterTimers",
     [](Rig& r) {
       Clip* b = r.box("b");
       b->onFrame([&r] { r.log += "f1 "; });
       // Registered between the two frame callbacks and due within the first frame, yet it runs
       // ahead of both.
       b->setTimer(1, false, [&r] { r.log += "timer "; });
       b->onFrame([&r] { r.log += "f2 "; });
       r.frames(1);
     },
     "timer f1 f2 "},
    {"FrameAndAppCallbacksRemovedBeforeTheirTurnAreNotCalled",
     [](Rig& r) {
       Clip* a = r.box("a");
       Clip* gone = r.box("gone");
       vm::ListenerId later = 0, laterBg = 0;
       a->onFrame([&r, a, gone, &later] {
         r.log += "A ";
         a->off(later);
         gone->removeSelf();
       });
       later = a->onFrame([&r] { r.log += "later "; });
       gone->onFrame([&r] { r.log += "gone "; });
       a->onApp(vm::AppEvent::Background, [&r, a, &laterBg] {
         r.log += "bg ";
         a->off(laterBg);
       });
       laterBg = a->onApp(vm::AppEvent::Background, [&r] { r.log += "laterBg "; });
       r.frames(1);
       r.log += "| ";
       r.stage->appEvent(vm::AppEvent::Background);
     },
     "A | bg "},
    {"IdleFramesEndAtTheFrameThatRunsTheNextTimerAndSkippingThemKeepsTime",
     [](Rig& r) {
       Clip* b = r.box("b");
       b->setTimer(1000, false, [&r] { r.log += "due "; });
       b->setTimer(5000, false, [&r] { r.log += "late "; });
       // The argument is a cap; the timer at 1000 ms cuts the answer to 29.
       int idle = r.stage->idleFrames(1000);
       r.log += std::to_string(idle) + " ";
       // Skipping moves the frame count and running time on without firing anything, so the next
       // real frame is the one that runs the timer.
       r.stage->skipIdleFrames(idle);
       r.log += "f" + std::to_string(r.stage->frame()) + " " + std::to_string(r.stage->runningMs()) + "ms | ";
       r.frames(1);
       r.log += std::to_string(r.stage->runningMs()) + "ms " + std::to_string(r.stage->idleFrames(30)) + " ";
     },
     // 29 frames of 33.3 ms reach 966 ms; the 30th reaches 1000 and fires; 30 more idle ones
     // fit before 5000.
     "29 f29 966ms | due 1000ms 30 "},
    {"AFrameCallbackOrAPlayingClipLeavesNoIdleFrame",
     [](Rig& r) {
       // With nothing scheduled the cap itself comes back.
       r.log += std::to_string(r.stage->idleFrames(50)) + " ";
       Clip* b = r.box("b");
       vm::ListenerId f = b->onFrame([] {});
       r.log += std::to_string(r.stage->idleFrames(50)) + " ";
       b->off(f);
       auto* p = b->addKeep<Logged>("p", &r.log);
       // A playing clip below the root's own children counts too, and stopping it makes frames
       // idle again.
       p->play();
       r.log += std::to_string(r.stage->idleFrames(50)) + " ";
       p->stop();
       r.log += std::to_string(r.stage->idleFrames(50)) + " ";
     },
     "50 0 p@1 0 50 "},
};

class RuntimeRules : public testing::TestWithParam<RuntimeCase> {};

TEST_P(RuntimeRules, LogReadsAsTheRuleSays) {
  // Each case gets its own rig, so no clip, timer or log text carries over to the next.
  Rig r;
  GetParam().play(r);
  EXPECT_EQ(r.log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(Runtime, RuntimeRules, testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- text: one reading of UTF-8 for counting, typing, erasing and drawing

// A bad byte (a stray continuation, a cut-off sequence, 0xFF) is one character of its own:
// it neither swallows the bytes after it nor is merged with the bytes before it.
struct Utf8Case {
  const char* name;
  std::string text;
  // The two counts differ only beyond the basic plane: the emoji is one character but two UTF-16
  // units, giving 3 and 4 for "a", emoji, "b".
  int chars, utf16;
  // A character is never split: after "a" one unit is left, too few for the emoji, so the prefix
  // is just "a".
  std::string firstTwoUnits;  // utf16Prefix(text, 2)
  std::string afterBackspace;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

const Utf8Case kTexts[] = {
    {"Ascii", "abc", 3, 3, "ab", "ab"},
    {"Chinese", "你好呀", 3, 3, "你好", "你好"},
    {"BeyondTheBasicPlane", "a\U0001F600b", 3, 4, "a", "a\U0001F600"},
    {"StrayContinuationByte", "\x80" "ab", 3, 3, "\x80" "a", "\x80" "a"},
    {"CutOffSequenceAtTheEnd", "a\xE6\x9E", 3, 3, "a\xE6", "a\xE6"},
    {"CutOffSequenceBeforeText", "\xE6\x9E" "a", 3, 3, "\xE6\x9E", "\xE6\x9E"},
    {"ByteThatLeadsNothing", "\xFF" "a", 2, 2, "\xFF" "a", "\xFF"},
};

class Utf8Text : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Text, CountsCutsAndErasesByCharacter) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(vm::utf8::length(c.text), c.chars);
  EXPECT_EQ(vm::utf8::utf16Length(c.text), c.utf16);
  EXPECT_EQ(vm::utf8::utf16Prefix(c.text, 2), c.firstTwoUnits);
  EXPECT_EQ(int(vm::utf8::decodeLenient(c.text).size()), c.chars) << "the drawing sees as many";

  // The stage's field editing reads the text the same way.
  Rig r;
  Clip* field = r.box("field");
  // One more than the text holds, so the limit cannot cut what is typed.
  field->setEditable(c.chars + 1);
  r.stage->typeText(field, c.text);
  EXPECT_EQ(field->text(), c.text);
  r.stage->backspace(field);
  EXPECT_EQ(field->text(), c.afterBackspace);
  // The limit is lowered before the text is set again, so setText has to do the cutting.
  field->setEditable(1);
  field->setText(c.text);
  EXPECT_EQ(vm::utf8::length(field->text()), 1) << "cut to the limit at a character boundary";
}

INSTANTIATE_TEST_SUITE_P(Runtime, Utf8Text, testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Typing, StopsAtTheLimitOneCharacterAtATime) {
  Rig r;
  Clip* field = r.box("field");
  field->setEditable(4);
  // Five characters against a limit of four: the stray byte takes one place and the last character
  // is dropped.
  r.stage->typeText(field, "小\x80花花花");
  EXPECT_EQ(field->text(), "小\x80花花");
  // Decoding shows the bad byte as U+FFFD, while the field keeps the raw byte, which is why the
  // text is still not valid UTF-8.
  EXPECT_EQ(vm::utf8::decodeLenient(field->text()), (std::vector<char32_t>{U'小', 0xFFFD, U'花', U'花'}));
  EXPECT_FALSE(vm::utf8::valid(field->text()));
}

// ---- the random source

// A seed plays the same numbers on every standard library: these are the stage's own draws.
TEST(RuntimeRandom, SeedGivesAFixedSequence) {
  Rig r;
  std::vector<int> got;
  for (auto [lo, hi] : {std::pair{0, 99}, {1, 3}, {0, 5}, {1, 2}, {0, 199}, {-5, 5}, {7, 7}, {1, 1000000}})
    got.push_back(r.stage->randInt(lo, hi));
  got.push_back(r.stage->randInt(3, 1));  // bounds in either order
  EXPECT_EQ(got, (std::vector<int>{13, 1, 2, 1, 70, 5, 7, 74426, 2}));
}

// The one bounded draw: drawn again while it equals the previous draw; without a previous
// the first draw stands; a range of one value is that value, without a draw.
TEST(RuntimeRandom, ADrawUnlikeThePreviousOneDrawsAgainOnlyWhileItRepeats) {
  struct Case {
    int lo, hi;
    std::optional<int> previous;
    std::vector<int> draws;  // what the source gives, in order
    int result;
    size_t drawn;            // how many draws were taken
  };
  const Case cases[] = {
      {1, 2, std::nullopt, {2, 1}, 2, 1},
      {1, 2, 0, {1, 2}, 1, 1},
      {1, 2, 2, {2, 2, 1, 2}, 1, 3},
      {1, 8, 5, {5, 3}, 3, 2},
      {2, 22, std::nullopt, {2, 2}, 2, 1},
      {1, 1, 1, {}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << "] after " << c.previous.value_or(-1));
    size_t next = 0;
    auto source = [&](int lo, int hi) {
      EXPECT_EQ(lo, c.lo);
      EXPECT_EQ(hi, c.hi);
      return next < c.draws.size() ? c.draws[next++] : (ADD_FAILURE() << "drew too often", lo);
    };
    EXPECT_EQ(vm::drawUnlike(source, c.lo, c.hi, c.previous), c.result);
    EXPECT_EQ(next, c.drawn);
  }
}

#if defined(__GLIBCXX__)
// The draw is the one libstdc++'s uniform_int_distribution makes with this engine, so games
// seeded before the stage drew by itself still play the same.
TEST(RuntimeRandom, MatchesTheLibraryDistributionItReplaced) {
  Rig r;
  std::mt19937_64 engine(1);
  std::mt19937_64 ranges(99);
  for (int i = 0; i < 20000; ++i) {
    int lo = int(ranges() % 2001) - 1000;
    int span = i % 3 == 0 ? int(ranges() % 7) : i % 3 == 1 ? int(ranges() % 1000) : int(ranges() % 2000000000);
    int hi = lo + span;
    ASSERT_EQ(r.stage->randInt(lo, hi), std::uniform_int_distribution<int>(lo, hi)(engine))
        << "draw " << i << " in [" << lo << ", " << hi << "]";
  }
  EXPECT_EQ(r.stage->randInt(INT32_MIN, INT32_MAX),
            std::uniform_int_distribution<int>(INT32_MIN, INT32_MAX)(engine));
}
#endif

}  // namespace

// The desktop backend: line breaking, the stage-to-window mapping, the ad simulator, the
// browser hand-off, audio bookkeeping, looks, fonts covering every text of the game, and
// whole runs under SDL's offscreen driver that draw the title, the opening and the park.
#if VELMORA_HAVE_SDL

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/desktop_hooks.h"
#include "app/driver.h"
#include "boys/profile.h"
#include "app/game.h"
#include "scenes/scene_loader.h"
#include "platform/clip.h"
#include "platform/embedded.h"
#include "platform/save_store.h"
#include "platform/sdl/ad_simulator.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/async_audio.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/desktop_backend.h"
#include "platform/sdl/desktop_services.h"
#include "platform/sdl/event_queue.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/looks.h"
#include "platform/sdl/net.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/synth.h"
#include "platform/sdl/text_layout.h"
#include "platform/sdl/view.h"
#include "platform/save_store.h"
#include "platform/sdl/text_renderer.h"
#include "platform/stage.h"
#include "platform/utf8.h"
#include "shell/layout.h"
#include "shell/opening.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"
#include "desktop_support.h"

namespace fs = std::filesystem;
using namespace vm;
using namespace vm::sdl;
using vmtest::loadShot;
using vmtest::Shot;
using vmtest::useOffscreenDrivers;

namespace {

// The name joins the tag, the process id and the steady clock's tick count, so two test processes,
// or two calls in one process, do not meet in one folder. The folder exists on return. The caller
// removes it, as the tests and fixtures below do with remove_all.
fs::path tempDir(const std::string& tag) {
  fs::path d = fs::temp_directory_path() /
               ("velmora-desktop-" + tag + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(d);
  return d;
}

// An existing file is replaced, which the cache test uses to change a look between two launches.
// The stream closes as the function returns, so the whole text is on disk before the caller's next
// step reads it. Binary mode keeps the bytes as given, which the WAV data needs.
void writeFile(const fs::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary);
  out << s;
}

// A file that cannot be opened reads as an empty string, with no error raised. LocalHttps builds
// on that: a port file that never appeared reads as "", which atoi turns into 0, and 0 means that
// the server is not running.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ---- line breaking ----------------------------------------------------------------------

std::vector<std::string> lines(const std::string& text, float width) {
  // The text is decoded first because the spans from breakLines count characters, not bytes. The
  // same decoded vector must be used to cut the lines out again below, or the indices would point
  // into the middle of other text.
  auto cps = utf8::decodeLenient(text);
  // Every character 10 px wide, a space 5.
  auto spans = breakLines(cps, width, [](char32_t c) { return c == U' ' ? 5.0f : 10.0f; });
  std::vector<std::string> out;
  // A span runs from begin up to, but not including, end. Line breaks, and the space at which a
  // line was wrapped, lie in no span: "ab cdefg" comes back as "ab" and "cdefg".
  for (auto& s : spans) out.push_back(utf8::encode(cps, s.begin, s.end));
  return out;
}

// Widths are in the made-up pixels of lines(): 10 for a character and 5 for a space. A width of 50
// therefore holds five characters, or four with up to two spaces between them.
struct BreakCase {
  const char* name;
  const char* text;
  float width;
  std::vector<std::string> expected;
};

// The rule under test: a line is filled up to the width, but closing punctuation may not begin the
// next line, nor an opening bracket end one. To keep that, the break moves back and takes a
// character down. A run of Latin letters or digits moves as a whole.
TEST(DesktopTextLayout, BreaksInsideTheWidthAndKeepsPunctuationOffLineStarts) {
  // Three cases by the numbers. "一二三四五，六" at 50: five characters fill the line and the comma would
  // start the next, so 五 goes down with it. "金币 12345" at 60: 20 + 5 + 50 is 75, too wide, so the
  // digits move down together. At width 5 no character fits, yet each line still takes one, since
  // otherwise the breaking could not advance. Width 0 means no limit.
  const std::vector<BreakCase> cases = {
      {"fits", "一二三", 50, {"一二三"}},
      {"wraps", "一二三四五六七", 50, {"一二三四五", "六七"}},
      {"comma takes the last character down", "一二三四五，六", 50, {"一二三四", "五，六"}},
      {"full stop", "一二三四五。", 50, {"一二三四", "五。"}},
      {"closing bracket after full stop", "一二三四五。」", 50, {"一二三四", "五。」"}},
      {"ellipsis", "一二三四五……", 50, {"一二三四", "五……"}},
      {"closing paren", "（一二三四）", 50, {"（一二三", "四）"}},
      {"question and exclamation", "一二三四五？！", 50, {"一二三四", "五？！"}},
      {"opening bracket never ends a line", "一二三四「五六」", 50, {"一二三四", "「五六」"}},
      {"explicit newline", "一二\n三四", 50, {"一二", "三四"}},
      {"crlf is one break", "一二\r\n三四", 50, {"一二", "三四"}},
      {"trailing newline leaves an empty line", "一\n", 50, {"一", ""}},
      {"blank line kept", "一\n\n二", 50, {"一", "", "二"}},
      {"latin word kept whole", "ab cdefg", 50, {"ab", "cdefg"}},
      {"digits kept whole", "金币 12345", 60, {"金币", "12345"}},
      {"no limit", "一二三四五六七八九十", 0, {"一二三四五六七八九十"}},
      {"too narrow still advances", "一二三", 5, {"一", "二", "三"}},
      {"empty", "", 50, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(c.text, c.width), c.expected) << c.name;
}

TEST(DesktopTextLayout, NoWrappedLineStartsWithClosingPunctuation) {
  // Random mixes of characters and punctuation at many widths.
  const std::vector<std::string> pool = {"一", "二", "三", "，", "。", "、", "！", "？", "」",
                                         "）", "』", "…", "：", "「", "（", "『", "a", "1"};
  // The seed is fixed and the standard defines this generator's output, so each run tries the same
  // 400 texts and a failure can be repeated. The pool holds no space and no newline. That is why
  // the joined lines must give back the text exactly, with nothing dropped at a break.
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    int n = 1 + int(rng() % 40);
    for (int i = 0; i < n; ++i) text += pool[rng() % pool.size()];
    // The width lies between 20 and 139, so two characters of 10 fit in the narrowest case and a
    // line of one character comes from the punctuation rules or from the end of the text.
    float width = float(20 + rng() % 120);
    auto ls = lines(text, width);
    std::string joined;
    for (size_t i = 0; i < ls.size(); ++i) {
      joined += ls[i];
      auto cps = utf8::decodeLenient(ls[i]);
      ASSERT_FALSE(cps.empty()) << text;
      // A line of several characters must fit the width, with a hundredth allowed for rounding. A
      // line of one character gets 10 more, because a single character is kept even where it is
      // wider than the line.
      EXPECT_LE(float(cps.size()) * 10, std::max(width, 10.0f) + 0.01f + (cps.size() > 1 ? 0 : 10))
          << "line too wide in '" << text << "'";
      // The first line is exempt: the random text may itself begin with closing punctuation, and
      // there is no line before it to take a character from.
      if (i > 0 && isClosingPunct(cps[0])) {
        // Allowed only where the line before is a single character that could not give one
        // up, or was all punctuation itself.
        auto prev = utf8::decodeLenient(ls[i - 1]);
        // The previous line could have helped only by giving up a tail that starts with something
        // other than closing punctuation. With "一。。" the search for such a character goes back to
        // 一 itself, and moving that would leave the line empty. So a line of one character, or one
        // with nothing but closing punctuation after its first character, counts as stuck.
        bool stuck = prev.size() <= 1 ||
                     std::all_of(prev.begin() + 1, prev.end(), [](char32_t c) { return isClosingPunct(c); });
        EXPECT_TRUE(stuck) << "'" << ls[i] << "' starts a line in '" << text << "' at width " << width;
      }
    }
    EXPECT_EQ(joined, text) << "characters lost or added";
  }
}

// A sequence cut short gives one replacement character for each broken byte, so two stray bytes
// become two characters and the decoder keeps going. A four-byte sequence becomes a single code
// point, which keeps character counts and break positions right. The end index given to encode is
// exclusive and counted in characters, so 0 to 4 covers the two names and both brackets.
TEST(DesktopTextLayout, DecodesUtf8AndReplacesBrokenBytes) {
  EXPECT_EQ(utf8::decodeLenient("林a"), (std::vector<char32_t>{U'林', U'a'}));
  EXPECT_EQ(utf8::decodeLenient("\xE6\x9E"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
  EXPECT_EQ(utf8::decodeLenient("\xF0\x9F\x98\x80"), (std::vector<char32_t>{0x1F600}));
  EXPECT_EQ(utf8::encode(utf8::decodeLenient("「小雨」"), 0, 4), "「小雨」");
}

// ---- the window ---------------------------------------------------------------------------

TEST(DesktopDisplay, NoDisplayIsReportedUnlessADriverWithoutOneIsChosen) {
  // A null pointer stands for a variable that is not set, an empty string for one that is set but
  // blank. Both must count as no display.
  struct Case {
    const char* display;
    const char* wayland;
    const char* driver;
    bool missing;
  };
  // The driver changes the answer only where it is one that needs no display, as offscreen and
  // dummy are here. Asking for x11 with no display set is still reported, and a blank driver
  // counts as no choice. One display variable of the two is enough.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true},     {"", "", nullptr, true},
      {nullptr, nullptr, "x11", true},       {nullptr, nullptr, "", true},
      {":0", nullptr, nullptr, false},       {nullptr, "wayland-0", nullptr, false},
      {nullptr, nullptr, "offscreen", false}, {nullptr, nullptr, "dummy", false},
  };
  for (const Case& c : cases) {
    // The three values are passed in rather than read from the environment, so the cases need no
    // setenv and leave nothing behind. An empty result means that a display can be used; otherwise
    // the result is the message for the player.
    std::string why = missingDisplay(c.display, c.wayland, c.driver);
    EXPECT_EQ(!why.empty(), c.missing) << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-")
                                       << " " << (c.driver ? c.driver : "-");
    if (c.missing) {
      EXPECT_NE(why.find("found no display"), std::string::npos) << why;
    }
  }
}

// ---- the stage in the window --------------------------------------------------------------

TEST(DesktopView, EveryWindowShowsTheWholePhoneScreenTheMetricsDescribe) {
  // The layout rule places things by the metrics of the phone screen; whatever the window's
  // size, the window shows that whole screen, scaled uniformly and centred: its top and bottom
  // are the rule's edges (-hhhh and hhhhh on a tall screen, the stage's own edges with bands
  // at the sides on a squat one), with bars where the window's shape differs.
  struct Size {
    int w, h;
  };
  // The sizes cover screens taller than the stage's 640 by 960, one of exactly that shape, and
  // squat ones, two of which are 600x800 and 800x600. The odd 481x1013 catches rounding that even
  // sizes would hide.
  const std::vector<Size> phones = {{720, 1280}, {1080, 1920}, {640, 960}, {600, 800}, {800, 600}, {481, 1013}};
  const std::vector<Size> windows = {{500, 700}, {1000, 1300}, {1920, 1080}, {300, 1500}, {720, 1280}};
  for (Size p : phones) {
    ScreenInfo info;
    info.visibleW = float(p.w);
    info.visibleH = float(p.h);
    Metrics m = computeMetrics(info);
    Layout l{m.pad, m.ssh, m.hhhh, m.hhhhh};
    // A screen counts as squat when its height is less than one and a half times its width, the
    // stage's own proportion. A tall screen fits the stage by width and shows more above and
    // below; a squat one fits it by height and shows bands at the sides.
    bool squat = m.pad < 1.5;
    std::vector<Size> all = windows;
    // The phone's own size is tried as a window too, so for each phone there is one case with no
    // bars at all.
    all.push_back(p);
    for (Size w : all) {
      SCOPED_TRACE(std::to_string(p.w) + "x" + std::to_string(p.h) + " in " + std::to_string(w.w) + "x" +
                   std::to_string(w.h));
      // Traced for a 720x1280 phone in a 500x700 window: the factors are 500/720 = 0.694 and
      // 700/1280 = 0.547, and the smaller one wins. The phone screen becomes 393.75 by 700 pixels,
      // with 53.125 pixels of bar on the left and as much on the right.
      View v = View::forWindow(w.w, w.h, 640, 960, p.w, p.h);
      // The phone screen: inside the window, centred, of the phone's shape, touching two sides.
      EXPECT_GE(v.vx, -1e-3);
      EXPECT_GE(v.vy, -1e-3);
      EXPECT_LE(v.vx + v.vw, w.w + 1e-3);
      EXPECT_LE(v.vy + v.vh, w.h + 1e-3);
      EXPECT_NEAR(v.vx * 2 + v.vw, float(w.w), 1e-3);
      EXPECT_NEAR(v.vy * 2 + v.vh, float(w.h), 1e-3);
      EXPECT_NEAR(v.vh / v.vw, float(p.h) / float(p.w), 1e-4);
      // At least one of the two dimensions must be filled. Without this check a view that shrank
      // the screen more than needed would still pass the centring and shape checks above.
      EXPECT_TRUE(std::abs(v.vw - float(w.w)) < 1e-3 || std::abs(v.vh - float(w.h)) < 1e-3);
      // Its edges are the layout rule's.
      EXPECT_NEAR(v.toStageY(v.vy), l.top(), 1e-2);
      EXPECT_NEAR(v.toStageY(v.vy + v.vh), l.bottom(), 1e-2);
      // The band at each side in stage units. For 600x800 the scale is 800/960 = 0.8333, so 600
      // pixels are 720 units, and the 80 beyond the stage's 640 split into 40 on the left and 40
      // on the right. A tall screen has none.
      float side = squat ? (v.vw / v.scale() - 640) / 2 : 0;
      EXPECT_NEAR(v.toStageX(v.vx), -side, 1e-2);
      EXPECT_NEAR(v.toStageX(v.vx + v.vw), 640 + side, 1e-2);
      // The two mappings must undo each other. Clicks go from pixels to the stage and drawing goes
      // the other way, so any difference would put taps beside what is seen.
      EXPECT_NEAR(v.toPixelX(v.toStageX(123.5f)), 123.5f, 1e-3);
      EXPECT_NEAR(v.toPixelY(v.toStageY(77.25f)), 77.25f, 1e-3);
    }
  }
  // Without a phone size the window itself is the screen.
  View whole = View::forWindow(500, 700);
  EXPECT_EQ(whole.vx, 0);
  EXPECT_EQ(whole.vy, 0);
  EXPECT_EQ(whole.vw, 500);
  EXPECT_EQ(whole.vh, 700);
}

// ---- ad simulator -------------------------------------------------------------------------

class AdSimulatorTest : public ::testing::Test {
 protected:
  // The simulator is a local of each test built over these two, so it is destroyed before they
  // are. Declare anything that the simulator keeps a reference to here, or ahead of it in the
  // test.
  AdEvents events;
  GameThreadQueue queue;
  std::vector<std::string> heard;
  // The listener notes the event's code joined to its position, in order of arrival, and ignores
  // the message that comes with it. A reward for "jili" is therefore expected as
  // "ad_reward_onRewardjili". Events that a test did not listen for leave no trace in heard.
  void listen(const std::string& code, const std::string& pos) {
    events.on(code, pos, [this, code, pos](const std::string&) { heard.push_back(code + pos); });
  }
  // A view with no phone size given: 720 pixels for 640 stage units, a scale of 1.125. The
  // simulator takes it as an argument to place its banner and close button and to test taps
  // against them.
  View view = View::forWindow(720, 1280);
};

// tick() is given the time now, not the time passed since the last call. The clock stands at 1000
// when the splash is asked for, so it must last until 1000 + kSplashMs; one millisecond earlier it
// is still up. A deadline counted from zero would fail here.
TEST_F(AdSimulatorTest, SplashGoesAfterThreeSecondsAndTellsTheGameOnItsThread) {
  AdSimulator ads(events, queue, true);
  listen("ad_splash_dismiss", "GroupIndex");
  ads.tick(1000);
  ads.requestSplash(3000, "GroupIndex");
  EXPECT_TRUE(ads.splashShown());
  EXPECT_TRUE(ads.capturesInput());
  ads.tick(1000 + AdSimulator::kSplashMs - 1);
  EXPECT_TRUE(ads.splashShown());
  ads.tick(1000 + AdSimulator::kSplashMs);
  EXPECT_FALSE(ads.splashShown());
  EXPECT_TRUE(heard.empty()) << "delivered outside the game thread's frame";
  // The dismissal is posted, not called from tick(). Listeners belong to the game, so they run
  // when the game thread empties its queue and not in the middle of the simulator's own work.
  queue.runPending();
  EXPECT_EQ(heard, std::vector<std::string>{"ad_splash_dismissGroupIndex"});
}

TEST_F(AdSimulatorTest, ATapDismissesTheSplash) {
  AdSimulator ads(events, queue, true);
  listen("ad_splash_dismiss", "GroupIndex");
  ads.requestSplash(3000, "GroupIndex");
  // Both the press and the release must be claimed by the simulator. If the release went through,
  // the game below would see half a tap. Once the splash is gone the next press is refused, so it
  // goes to the game.
  EXPECT_TRUE(ads.pointerDown(100, 100, view));
  EXPECT_TRUE(ads.pointerUp(100, 100, view));
  queue.runPending();
  EXPECT_FALSE(ads.splashShown());
  EXPECT_EQ(heard.size(), 1u);
  // Nothing left covering the game.
  EXPECT_FALSE(ads.pointerDown(100, 100, view));
}

TEST_F(AdSimulatorTest, AVideoWatchedToTheEndRewardsOnceAndAnEarlyCloseDoesNot) {
  AdSimulator ads(events, queue, true);
  listen("ad_reward_onReward", "jili");
  listen("ad_reward_onClose", "jili");
  listen("ad_reward_onReward", "baitian");
  listen("ad_reward_onClose", "baitian");

  // Preparing with false leaves the screen as it was, while the load with true puts the video up.
  // The simulator's clock is still at 0 here, so the video runs out at exactly kVideoMs.
  ads.prepareVideo("jili", false);
  EXPECT_EQ(ads.videoShown(), "");
  ads.loadVideo("jili", true);
  EXPECT_EQ(ads.videoShown(), "jili");
  EXPECT_EQ(ads.videoSecondsLeft(), AdSimulator::kVideoMs / 1000);
  ads.tick(AdSimulator::kVideoMs - 1);
  queue.runPending();
  EXPECT_TRUE(heard.empty());
  // The end is passed twice, once exactly and once half a second late, and the reward must come a
  // single time. The video stays up after its reward until it is closed, and closing it then adds
  // the onClose event.
  ads.tick(AdSimulator::kVideoMs);
  ads.tick(AdSimulator::kVideoMs + 500);
  queue.runPending();
  EXPECT_EQ(heard, std::vector<std::string>{"ad_reward_onRewardjili"});
  // The close button then takes it away.
  SDL_FRect c = ads.closeButtonRect(view);
  ads.pointerDown(c.x + c.w / 2, c.y + c.h / 2, view);
  ads.pointerUp(c.x + c.w / 2, c.y + c.h / 2, view);
  queue.runPending();
  EXPECT_EQ(ads.videoShown(), "");
  EXPECT_EQ(heard.back(), "ad_reward_onClosejili");

  heard.clear();
  // The clock is moved on before the second video, so that one starts at 10000 and is a second old
  // when the taps come. The close button's rectangle from the first video is used again, as it is
  // worked out from the same view.
  ads.tick(10000);
  ads.loadVideo("baitian", true);
  ads.tick(11000);
  // A tap beside the close button does nothing; on it, the video closes without a reward.
  EXPECT_TRUE(ads.pointerDown(10, 600, view));
  ads.pointerUp(10, 600, view);
  EXPECT_EQ(ads.videoShown(), "baitian");
  ads.pointerDown(c.x + 2, c.y + 2, view);
  ads.pointerUp(c.x + 2, c.y + 2, view);
  // The closed video's time is let run on well past the close, to show that a video taken away
  // early does not pay out later. The single event left in heard is the close.
  ads.tick(20000);
  queue.runPending();
  EXPECT_EQ(heard, std::vector<std::string>{"ad_reward_onClosebaitian"});
}

// With the simulator off, a request must still be answered. A game window that waits for a video
// would otherwise keep its buttons disabled for good. The failure comes through the queue like any
// other event, and the listeners for splash and reward are there to prove that neither is heard.
TEST_F(AdSimulatorTest, OffShowsNoAdAndFailsEveryVideo) {
  AdSimulator ads(events, queue, false);
  listen("ad_splash_dismiss", "GroupIndex");
  listen("ad_reward_onFail", "jili");
  listen("ad_reward_onReward", "jili");
  ads.start("ANDROID", "768923417", false, false);
  ads.requestSplash(3000, "GroupIndex");
  ads.addBanner(1, 0, 150, 30, true, "GroupIndex");
  ads.loadVideo("jili", true);
  ads.tick(100000);
  queue.runPending();
  EXPECT_FALSE(ads.started());
  EXPECT_FALSE(ads.splashShown());
  EXPECT_FALSE(ads.bannerShown());
  EXPECT_EQ(ads.videoShown(), "");
  EXPECT_FALSE(ads.capturesInput());
  // The game hears the video fail, never a reward, so a waiting window gives its buttons back.
  EXPECT_EQ(heard, std::vector<std::string>{"ad_reward_onFailjili"});
}

// Without timing, even a minute of ticks does not end the splash. A script can therefore take as
// many frames as it likes and end the splash by its own command, which makes its screenshots
// independent of the clock.
TEST_F(AdSimulatorTest, ScriptedRunsWaitForTheScript) {
  AdSimulator ads(events, queue, true);
  ads.setTimed(false);
  listen("ad_splash_dismiss", "GroupIndex");
  ads.requestSplash(3000, "GroupIndex");
  ads.tick(60000);
  EXPECT_TRUE(ads.splashShown());
  ads.dismissSplash();
  queue.runPending();
  EXPECT_EQ(heard.size(), 1u);
}

// The banner's width is given in stage units and drawn in window pixels: 150 x 1.125 = 168.75. Its
// middle must fall on 360, half of the 720-pixel window.
TEST_F(AdSimulatorTest, BannerSitsAtTheTopInTheGivenColour) {
  AdSimulator ads(events, queue, true);
  ads.addBanner(1, 0, 150, 30, true, "GroupIndex");
  ads.setBannerStyle("#80000000", 6, 5);
  SDL_FRect b = ads.bannerRect(view);
  EXPECT_NEAR(b.y, 0, 0.01);
  EXPECT_NEAR(b.x + b.w / 2, 360, 0.01);
  EXPECT_NEAR(b.w, 150 * view.scale(), 0.01);  // 150 stage units
  struct C {
    const char* text;
    bool ok;
    SDL_Color c;
  };
  // Eight digits are read with alpha first: "#80000000" is black at alpha 128, and "#FF112233" is
  // opaque. Six digits mean an opaque colour. A name, a wrong number of digits or a digit that is
  // not hexadecimal is refused, and the output is then not looked at.
  for (C c : {C{"#80000000", true, {0, 0, 0, 128}}, C{"#ff8800", true, {255, 136, 0, 255}},
              C{"#FF112233", true, {0x11, 0x22, 0x33, 255}}, C{"red", false, {}}, C{"#12345", false, {}},
              C{"#gg0000", false, {}}}) {
    SDL_Color out{};
    EXPECT_EQ(parseAdColor(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out.r, c.c.r) << c.text;
      EXPECT_EQ(out.g, c.c.g) << c.text;
      EXPECT_EQ(out.b, c.c.b) << c.text;
      EXPECT_EQ(out.a, c.c.a) << c.text;
    }
  }
}

// ---- browser ------------------------------------------------------------------------------

TEST(DesktopBrowser, OnlyWebAddressesAreHandedOver) {
  struct U {
    const char* url;
    bool ok;
  };
  // An accepted address starts with http or https in any letter case, has something after the
  // slashes, and holds no space or line break. Characters that mean something to a shell are
  // allowed, since the address is handed over as one argument, which the next test shows.
  for (U u : {U{"https://ad.velmora-games.example/ad/android/velmora/ad.html?1", true},
              U{"http://example.com/", true}, U{"HTTPS://EXAMPLE.COM/", true},
              U{"https://example.com/?q=$(id);x", true},  // passed as data, never to a shell
              U{"file:///etc/passwd", false}, U{"javascript:alert(1)", false},
              U{"--help", false}, U{"https://", false}, U{"https://a b", false},
              U{"https://a\nb", false}, U{"", false}, U{"ftp://example.com", false}})
    EXPECT_EQ(XdgBrowser::acceptable(u.url), u.ok) << u.url;
}

// A small script stands in for the browser helper. It writes how many arguments it got and what
// the first one was, so the test can see exactly what the program was started with.
TEST(DesktopBrowser, TheAddressIsOneArgumentOfTheHelper) {
  fs::path dir = tempDir("browser");
  fs::path out = dir / "args.txt";
  fs::path helper = dir / "fake-open";
  writeFile(helper, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + out.string() + "'\n");
  fs::permissions(helper, fs::perms::owner_all);
  XdgBrowser b;
  b.program = helper.string();
  // The address contains command substitutions, one of which would create a file if a shell read
  // the text as a command. The file must not appear, and the address must arrive unchanged, dollar
  // signs and backquotes included.
  const std::string url = "https://example.com/?a=1&b=$(touch${IFS}" + (dir / "pwned").string() + ");c=`x`";
  b.open(url);
  // The refused address follows at once. Had it been opened too, the helper would have overwritten
  // args.txt, and the comparison below would fail.
  b.open("file:///etc/passwd");
  // open() does not wait for the helper, so the test polls for up to two seconds. The shell
  // creates the output file before printf has written to it, and the extra 50 ms give the text
  // time to arrive.
  for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(readFile(out), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_EQ(b.opened, std::vector<std::string>{url});
  EXPECT_EQ(b.refused, std::vector<std::string>{"file:///etc/passwd"});
  fs::remove_all(dir);
}

// ---- sound ---------------------------------------------------------------------------------

TEST(DesktopSound, EveryEffectIsAShortDistinctSound) {
  // Whole sample vectors are compared, so two effects count as alike only if each sample is equal.
  // The length limit is 22050 x 0.7 = 15435 samples, under seven tenths of a second.
  std::set<std::vector<float>> seen;
  for (const std::string& name : effectNames()) {
    auto s = synthesiseEffect(name, 22050);
    ASSERT_FALSE(s.empty()) << name;
    EXPECT_LT(s.size(), size_t(22050 * 0.7)) << name << " is too long";
    float peak = 0;
    for (float v : s) {
      // This check must come before the peak is taken. A comparison with NaN is false, so std::max
      // would keep the old peak and a broken sample would go unseen.
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.1f) << name << " is nearly silent";
    EXPECT_TRUE(seen.insert(s).second) << name << " sounds like another effect";
  }
  EXPECT_TRUE(synthesiseEffect("noSuchSE", 22050).empty());
}

// A mono 16-bit WAV of `ms` milliseconds of a quiet tone.
std::string wavFile(int ms) {
  // The file is put together by hand so that the tests need no sound files. At this rate 120 ms
  // are 22050 x 120 / 1000 = 2646 samples, or 5292 bytes of data.
  const int rate = 22050;
  int n = rate * ms / 1000;
  std::string d;
  // A WAV file stores its numbers with the low byte first. Shifting the bytes out one at a time
  // gives that order on any machine, which copying the integer's memory would not.
  auto u32 = [&d](uint32_t v) { for (int i = 0; i < 4; ++i) d += char((v >> (8 * i)) & 0xFF); };
  auto u16 = [&d](uint16_t v) { d += char(v & 0xFF); d += char(v >> 8); };
  d += "RIFF";
  // The RIFF size leaves out the first eight bytes of the file: 36 bytes of header follow it, and
  // then the samples at two bytes each. The fields after it must agree with one another: one
  // channel of 16 bits makes two bytes a frame, and so rate x 2 bytes a second.
  u32(36 + uint32_t(n) * 2);
  d += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  d += "data";
  u32(uint32_t(n) * 2);
  // The sample goes through a signed 16-bit value first, so a negative one keeps its two's
  // complement bits when it is written as unsigned. The amplitude of 2000, out of 32767, keeps the
  // tone quiet.
  for (int i = 0; i < n; ++i) u16(uint16_t(int16_t(2000 * std::sin(i * 0.1))));
  return d;
}

class DesktopAudioTest : public ::testing::Test {
 protected:
  // The drivers are chosen before any SdlAudio is built, because SDL reads these variables when it
  // opens the audio device. Setting them later would have no effect on a device that is already
  // open.
  void SetUp() override {
    useOffscreenDrivers();
    dir = tempDir("audio");
    fs::create_directories(dir / "music");
    fs::create_directories(dir / "sfx");
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the game-thread queue until `done` or the time is up.
  bool pumpUntil(GameThreadQueue& q, const std::function<bool()>& done, int ms) {
    // Completions reach the test through the queue, so plain sleeping would not deliver them. The
    // condition is asked once more after the time is up, which counts a result that came during
    // the last sleep. With a condition that stays false, the call simply keeps the queue running
    // for the given time; the tests use that to catch late or repeated callbacks.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      q.runPending();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  fs::path dir;
};

TEST_F(DesktopAudioTest, MissingTracksStaySilentWithOneWarningAndEffectsAreReady) {
  GameThreadQueue q;
  SdlAudio a(q, dir / "music", dir / "sfx");
  if (!a.deviceOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  // An id of 0 means that nothing is playing, so a caller can tell a missing track from a started
  // one without an error being raised.
  EXPECT_EQ(a.playMusic("bgm1.mp3", 0, 10, [] {}), 0);
  EXPECT_EQ(a.playMusic("bgm1.mp3", 0, 10, [] {}), 0);
  EXPECT_EQ(a.playMusic("../../etc/passwd", 0, 1, [] {}), 0);
  // Three requests give two warnings: bgm1.mp3 is noted once although it was asked for twice, and
  // the path that leads out of the music folder is treated as one more missing track.
  EXPECT_EQ(a.warnedMissing().size(), 2u);
  auto ready = a.effectsReady();
  for (const std::string& n : effectNames())
    EXPECT_NE(std::find(ready.begin(), ready.end(), n), ready.end()) << n;
  a.playEffect("ClickSE");
  a.playEffect("noSuchSE");
  a.setVolume(0.4);
  EXPECT_DOUBLE_EQ(a.volume(), 0.4);
  // A volume above the range is held at 1.0. The effect name that does not exist, a few lines up,
  // must pass quietly too.
  a.setVolume(7);
  EXPECT_DOUBLE_EQ(a.volume(), 1.0);
}

TEST_F(DesktopAudioTest, LoopsRunTheirCountAndAStoppedTrackNeverCompletes) {
  writeFile(dir / "music" / "short.wav", wavFile(120));
  writeFile(dir / "music" / "other.wav", wavFile(120));
  GameThreadQueue q;
  SdlAudio a(q, dir / "music", dir / "sfx");
  if (!a.deviceOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  // Three counters for three tracks that are started together: one that plays twice, one that
  // plays once, and one that is stopped before the queue has run at all. Separate counters show
  // which of them completed.
  int done1 = 0, done2 = 0, doneStopped = 0;
  auto t0 = std::chrono::steady_clock::now();
  Audio::PlaybackId p1 = a.playMusic("short.wav", 0, 2, [&] { ++done1; });
  Audio::PlaybackId p2 = a.playMusic("other.wav", 0, 1, [&] { ++done2; });  // plays alongside
  Audio::PlaybackId p3 = a.playMusic("other.wav", 0, 1, [&] { ++doneStopped; });
  ASSERT_NE(p1, 0);
  ASSERT_NE(p2, 0);
  ASSERT_NE(p3, 0);
  a.stopMusic(p3);
  ASSERT_TRUE(pumpUntil(q, [&] { return done1 == 1 && done2 == 1; }, 5000));
  // The first track lasts 2 x 120 = 240 ms. The limit of 200 leaves room for the size of the
  // device's buffers, yet a track played once, at 120 ms, would fail it.
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  EXPECT_GE(took.count(), 200) << "two plays of 120 ms each ended too soon";
  // The queue is kept running for 300 ms more, over twice the length of the stopped track. A
  // completion that was merely late, or that came twice, would show up in this time.
  pumpUntil(q, [] { return false; }, 300);
  EXPECT_EQ(done1, 1);
  EXPECT_EQ(done2, 1);
  EXPECT_EQ(doneStopped, 0);
  EXPECT_EQ(a.activePlaybacks(), 0u);
}

// The player's sound card opens on a worker. Music asked for before it is ready starts once
// it is (or, with no device, stays silent and never completes); a stop before then keeps it
// from starting; the volume and mode set meanwhile hold; afterwards calls go straight through.
TEST_F(DesktopAudioTest, MusicAskedForWhileTheDeviceOpensStartsOnceItIsReady) {
  writeFile(dir / "music" / "short.wav", wavFile(120));
  // The same steps run with a driver that opens and with one that SDL does not have. The variable
  // is set before AsyncAudio is built, since its worker opens the device in the background.
  for (const char* driver : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    GameThreadQueue q;
    AsyncAudio a(q, dir / "music", dir / "sfx");
    int done = 0, doneStopped = 0;
    // These settings are made before there is a device to hold them. They have to be remembered
    // and handed on when the device opens, which is checked below on both the wrapper and the
    // device itself.
    a.setVolume(0.5);
    a.setAmbientMode();
    Audio::PlaybackId p = a.playMusic("short.wav", 0, 1, [&] { ++done; });
    Audio::PlaybackId s = a.playMusic("short.wav", 0, 1, [&] { ++doneStopped; });
    a.playEffect("ClickSE");  // too early to be heard in time: skipped
    // The ids are given out before the device exists, so they must be nonzero and distinct at
    // once, even where the opening later fails. The caller needs them straight away to be able to
    // stop a track, as the next step does.
    EXPECT_NE(p, 0);
    EXPECT_NE(s, 0);
    EXPECT_NE(p, s);
    a.stopMusic(s);
    // device() turns from null to an object once the attempt to open has finished, whether or not
    // it worked; deviceOpen() tells which. With no open device no completion will come, so the
    // test waits for one only when the device is open.
    ASSERT_TRUE(pumpUntil(q, [&] { return a.device() != nullptr; }, 20000));
    EXPECT_DOUBLE_EQ(a.volume(), 0.5);
    EXPECT_TRUE(a.ambientMode());
    if (a.deviceOpen()) pumpUntil(q, [&] { return done == 1; }, 5000);
    pumpUntil(q, [] { return false; }, 200);
    EXPECT_EQ(doneStopped, 0);
    if (std::string(driver) == "dummy") {
      if (!a.deviceOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
      EXPECT_DOUBLE_EQ(a.device()->volume(), 0.5);
      EXPECT_TRUE(a.device()->ambientMode());
      EXPECT_EQ(done, 1);
      EXPECT_EQ(a.device()->activePlaybacks(), 0u);
      // From here on the calls act at once: the number of active tracks goes up and down without
      // the queue being run. The early requests had to wait for the worker instead.
      Audio::PlaybackId later = a.playMusic("short.wav", 0, 1, [] {});
      EXPECT_NE(later, 0);
      EXPECT_EQ(a.device()->activePlaybacks(), 1u);
      a.stopMusic(later);
      EXPECT_EQ(a.device()->activePlaybacks(), 0u);
    } else {
      EXPECT_FALSE(a.deviceOpen());
      EXPECT_EQ(done, 0);
      // Once it is known that there is no device, a request gets the id 0. Before that the answer
      // could not be known, so the earlier requests got real ids even though they stayed silent.
      EXPECT_EQ(a.playMusic("short.wav", 0, 1, [] {}), 0);
    }
  }
  // The variable belongs to the whole process, so the driver that works is put back for the tests
  // that follow.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(DesktopAudioTest, AStreamedTrackLoopsInsideTheMixerWithoutWaitingForTheGame) {
  writeFile(dir / "music" / "short.wav", wavFile(120));
  GameThreadQueue q;
  SdlAudio a(q, dir / "music", dir / "sfx");
  if (!a.deviceOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  int done = 0;
  auto t0 = std::chrono::steady_clock::now();
  // Three plays of a 120 ms track, 360 ms in all, whose end must be reported once and not at each
  // loop point.
  ASSERT_NE(a.playMusic("short.wav", 0, 3, [&] { ++done; }), 0);
  // The game thread is busy: nothing of the queue runs. The second play has begun all the
  // same, so the loop point has no gap waiting for a frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(180));
  // SDL_mixer is asked directly. The test has slept 180 ms without running the queue, which falls
  // in the second play, between 120 and 240 ms. If the restart were a message to the game thread,
  // nothing would be playing now.
  EXPECT_EQ(Mix_PlayingMusic(), 1) << "the track stopped at the end of its first play";
  ASSERT_TRUE(pumpUntil(q, [&] { return done == 1; }, 5000));
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  // The whole is 360 ms, and 320 allows for buffering. Two plays, at 240 ms, would be too short.
  EXPECT_GE(took.count(), 320) << "three plays of 120 ms each ended too soon";
  pumpUntil(q, [] { return false; }, 200);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(a.activePlaybacks(), 0u);
}

TEST_F(DesktopAudioTest, AnEffectFileReplacesTheBuiltInSound) {
  writeFile(dir / "sfx" / "ClickSE.wav", wavFile(30));
  // A file with the right name but no sound in it. The effect must still be reported as ready, so
  // a damaged replacement does not leave a button silent.
  writeFile(dir / "sfx" / "buSE.wav", "not a wave file");
  GameThreadQueue q;
  SdlAudio a(q, dir / "music", dir / "sfx");
  if (!a.deviceOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  // Both play; the broken file falls back to the synthesised sound.
  auto ready = a.effectsReady();
  EXPECT_NE(std::find(ready.begin(), ready.end(), "ClickSE"), ready.end());
  EXPECT_NE(std::find(ready.begin(), ready.end(), "buSE"), ready.end());
}

// ---- looks --------------------------------------------------------------------------------

class LookLibraryTest : public ::testing::Test {
 protected:
  // The software renderer draws straight into a surface in memory, so a test can read back the
  // pixels with no window. The renderer depends on the surface, which is why TearDown destroys the
  // renderer first.
  void SetUp() override {
    useOffscreenDrivers();
    dir = tempDir("looks");
    surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    fs::remove_all(dir);
  }
  // A drawing of one flat colour. The fill is written into the SVG text as given, so a test can
  // tell which file was found by searching the look's bytes for the colour, without drawing
  // anything.
  static std::string solid(const char* colour, int w = 40, int h = 20) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
           "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" +
           colour + "\"/></svg>";
  }
  // The colour drawn at a pixel after copying a texture to the whole target.
  SDL_Color drawnAt(SDL_Texture* t, int x, int y) {
    // The target is cleared to black first, so parts that a texture leaves transparent read as
    // black and not as what was drawn before. The copy stretches the texture over the whole
    // 256x256 target, which makes (128, 128) its middle whatever its size.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, t, nullptr, nullptr);
    // The pitch is the length of a row in bytes and may be more than the width needs, so the row
    // is found by pitch / 4 and not by 256.
    Uint32 px = static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    SDL_Color c;
    SDL_GetRGB(px, surface->format, &c.r, &c.g, &c.b);
    return c;
  }
  fs::path dir;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// A look's file is chosen in three steps: name-label, then name-number, then the plain name.
TEST_F(LookLibraryTest, StateLabelThenStateNumberThenThePlainLook) {
  writeFile(dir / "btn.svg", solid("#ff0000"));
  writeFile(dir / "btn-2.svg", solid("#00ff00"));
  writeFile(dir / "btn-on.svg", solid("#0000ff"));
  LookLibrary looks(renderer, dir);
  struct Case {
    int state;
    const char* label;
    const char* expectFill;
  };
  // Traced: state 2 with the label "on" takes btn-on although btn-2 exists as well. State 3 with
  // "off" finds neither btn-off nor btn-3 and falls back to btn. The numbers 40 and 20 come from
  // the size written in the SVG.
  for (Case c : {Case{1, "", "#ff0000"}, Case{2, "", "#00ff00"}, Case{2, "on", "#0000ff"},
                 Case{3, "on", "#0000ff"}, Case{3, "off", "#ff0000"}}) {
    const LookLibrary::Svg* s = looks.find("btn", c.state, c.label);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->bytes.find(c.expectFill), std::string::npos) << c.state << " " << c.label;
    EXPECT_EQ(s->w, 40);
    EXPECT_EQ(s->h, 20);
  }
  EXPECT_EQ(looks.find("nothing", 1, ""), nullptr);
  EXPECT_EQ(looks.find("", 1, ""), nullptr);
  // A look name never reaches outside the folder.
  writeFile(dir.parent_path() / "outside.svg", solid("#123456"));
  // The file really exists beside the folder, so a null result shows that the name was refused and
  // not merely that nothing was there. It lies outside the test's own folder, so it is removed by
  // hand.
  EXPECT_EQ(looks.find("../outside", 1, ""), nullptr);
  fs::remove(dir.parent_path() / "outside.svg");
}

TEST_F(LookLibraryTest, AFurtherFolderIsSearchedAfterTheFirstAndMayHoldPngLooks) {
  fs::path more = dir / "more";
  fs::create_directories(more);
  writeFile(dir / "card.svg", solid("#ff0000"));
  writeFile(dir / "card-3.svg", solid("#00ff00"));
  // A 30 x 10 picture, blue, as the build writes the thumbnails.
  SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 30, 10, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(blue, nullptr, SDL_MapRGB(blue->format, 0, 0, 255));
  ASSERT_EQ(IMG_SavePNG(blue, (more / "card-2.png").string().c_str()), 0) << IMG_GetError();
  ASSERT_EQ(IMG_SavePNG(blue, (more / "card-3.png").string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(blue);
  writeFile(more / "card-4.png", solid("#123456"));  // no PNG, whatever its name says
  // The folders after the first are a list searched in order, once the first has been tried. The
  // set-up makes the three outcomes differ: card-2 is only in the second folder, card-3 is in
  // both, and card-4 only looks like a PNG.
  LookLibrary looks(renderer, dir, {more});
  const LookLibrary::Svg* two = looks.find("card", 2, "");
  ASSERT_NE(two, nullptr);
  // The raster flag marks a look made of pixels. Its own size, 30 by 10, is read from the picture,
  // while texture() scales it to the size that is asked for.
  EXPECT_TRUE(two->raster);
  EXPECT_EQ(two->w, 30);
  EXPECT_EQ(two->h, 10);
  // Drawn at the size asked, from its own pixels.
  SDL_Texture* t = looks.texture(*two, 64, 32);
  ASSERT_NE(t, nullptr);
  int tw = 0, th = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  EXPECT_EQ(tw, 64);
  EXPECT_EQ(th, 32);
  SDL_Color c = drawnAt(t, 128, 128);
  EXPECT_EQ(c.b, 255);
  EXPECT_EQ(c.r, 0);
  // The first folder's look of a name comes first; a file that is no PNG is no look.
  const LookLibrary::Svg* three = looks.find("card", 3, "");
  ASSERT_NE(three, nullptr);
  EXPECT_FALSE(three->raster);
  const LookLibrary::Svg* four = looks.find("card", 4, "");
  // card-4.png holds SVG text, so it is passed over and the search goes on to the plain card, the
  // red one. A broken file thus costs the special look, not the whole picture.
  ASSERT_NE(four, nullptr);
  EXPECT_NE(four->bytes.find("#ff0000"), std::string::npos);
}

TEST_F(LookLibraryTest, ALookCanSetItsCaptionColourAndCentring) {
  writeFile(dir / "plain.svg", solid("#ffffff"));
  std::string button = solid("#ff0000");
  // Position 4 is just behind "<svg", so the two attributes land inside the root tag. A look
  // without them leaves the colour unset and the centring off, and the text then keeps its own
  // settings.
  button.insert(4, " data-text-color=\"#fafbfc\" data-text-align=\"center\"");
  writeFile(dir / "button.svg", button);
  LookLibrary looks(renderer, dir);
  const LookLibrary::Svg* p = looks.find("plain", 1, "");
  const LookLibrary::Svg* b = looks.find("button", 1, "");
  ASSERT_TRUE(p && b);
  EXPECT_FALSE(p->textColor.has_value());
  EXPECT_FALSE(p->textCentered);
  ASSERT_TRUE(b->textColor.has_value());
  EXPECT_EQ(b->textColor->r, 0xfa);
  EXPECT_EQ(b->textColor->g, 0xfb);
  EXPECT_EQ(b->textColor->b, 0xfc);
  EXPECT_TRUE(b->textCentered);
}

TEST_F(LookLibraryTest, RasterisesAtTheDrawnSizeAndCaches) {
  writeFile(dir / "panel.svg", solid("#ff8000"));
  LookLibrary looks(renderer, dir);
  const LookLibrary::Svg* s = looks.find("panel", 1, "");
  ASSERT_NE(s, nullptr);
  SDL_Texture* t = looks.texture(*s, 200, 100);
  ASSERT_NE(t, nullptr) << SDL_GetError();
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
  SDL_Color c = drawnAt(t, 128, 128);
  EXPECT_NEAR(c.r, 255, 2);
  EXPECT_NEAR(c.g, 128, 3);
  EXPECT_NEAR(c.b, 0, 2);
  // The counter and the pointer are checked together: asking again for the same size must give the
  // same texture and do no new work. A width of 201 is another size and gets its own texture, so
  // both stay valid side by side.
  uint64_t before = looks.rasterised();
  EXPECT_EQ(looks.texture(*s, 200, 100), t);
  EXPECT_EQ(looks.rasterised(), before);
  EXPECT_NE(looks.texture(*s, 201, 100), t);
  // Drawn at another shape, the look is stretched to fill it, not letterboxed.
  SDL_Texture* square = looks.texture(*s, 100, 100);
  SDL_QueryTexture(square, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 100);
  // The look is 40 by 20 and is asked for as a square. If its proportions were kept, there would
  // be empty strips above and below, and the point near the corner would read black instead of
  // orange.
  SDL_Color corner = drawnAt(square, 250, 250);
  EXPECT_NEAR(corner.r, 255, 2);
  EXPECT_NEAR(corner.g, 128, 3);
}

// A launch's first frame keeps its looks on disk; the next launch draws them without
// rasterising, the very same pixels. A changed look, another size or a damaged entry is
// rasterised again, and what the last first frame did not draw is cleared away.
TEST_F(LookLibraryTest, TheFirstFramesLooksAreKeptForTheNextLaunch) {
  writeFile(dir / "bg.svg", solid("#ff8000"));
  writeFile(dir / "old.svg", solid("#00ff00"));
  const fs::path cacheDir = dir / "cache";
  // One launch in small: a cache over the folder, a library that uses it, one look drawn, the
  // cache detached and finished. The texture belongs to the library, so its colour is read inside
  // the lambda, before the library goes out of scope.
  auto launch = [&](const char* look, int w, uint64_t* rasterised) {
    RasterCache cache(cacheDir);
    LookLibrary looks(renderer, dir);
    looks.setDiskCache(&cache);
    // The look is found anew in each launch, as a fresh library knows nothing of the last one.
    // Only the files in the cache folder carry anything over.
    SDL_Texture* t = looks.texture(*looks.find(look, 1, ""), w, 100);
    looks.setDiskCache(nullptr);
    cache.finish();
    *rasterised = looks.rasterised();
    return drawnAt(t, 10, 10);
  };
  auto entries = [&] {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(cacheDir)) n += e.path().extension() == ".raster";
    return n;
  };
  uint64_t rasterised = 0;
  // This launch is there to leave an entry behind. The next one draws "bg" alone, so the entry for
  // "old" must be gone afterwards; otherwise the folder would grow with each change of look or
  // window size.
  launch("old", 200, &rasterised);
  SDL_Color first = launch("bg", 200, &rasterised);
  EXPECT_EQ(rasterised, 1u);
  EXPECT_EQ(entries(), 1u) << "the entry the last first frame did not draw is gone";
  SDL_Color again = launch("bg", 200, &rasterised);
  // The counter belongs to the new library, so 0 means that the pixels came from disk. The colours
  // must match the first launch exactly, with no tolerance.
  EXPECT_EQ(rasterised, 0u) << "the kept pixels were not used";
  EXPECT_EQ(again.r, first.r);
  EXPECT_EQ(again.g, first.g);
  EXPECT_EQ(again.b, first.b);

  launch("bg", 210, &rasterised);  // another window size
  EXPECT_EQ(rasterised, 1u);
  // The name and the size stay the same and only the content changes, so an entry found by name
  // and size alone would show the old orange here.
  writeFile(dir / "bg.svg", solid("#0000ff"));  // the look changed
  SDL_Color blue = launch("bg", 210, &rasterised);
  EXPECT_EQ(rasterised, 1u);
  EXPECT_NEAR(blue.b, 255, 2);
  // Each entry is cut to 100 bytes. A cache that trusted its files would draw rubbish or fail; the
  // look must be made again and the damaged entry replaced, which leaves a single file.
  for (const auto& e : fs::directory_iterator(cacheDir)) fs::resize_file(e.path(), 100);  // damaged
  blue = launch("bg", 210, &rasterised);
  EXPECT_EQ(rasterised, 1u);
  EXPECT_NEAR(blue.b, 255, 2);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(LookLibraryTest, PanelsArePastelAndStablePerLook) {
  LookLibrary looks(renderer, dir);
  for (const char* name : {"park.bg", "btn.start", "textbox", "shop.panel", "k3.walker"}) {
    SDL_Color a = LookLibrary::panelColor(name), b = LookLibrary::panelColor(name);
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.b, b.b);
    // Light: every channel well above the middle.
    EXPECT_GT(std::min({a.r, a.g, a.b}), 150) << name;
    SDL_Texture* t = looks.panel(name, 120, 60);
    ASSERT_NE(t, nullptr);
    SDL_Color mid = drawnAt(t, 128, 128);
    EXPECT_NEAR(mid.r, a.r, 3) << name;
    EXPECT_NEAR(mid.g, a.g, 3) << name;
    EXPECT_NEAR(mid.b, a.b, 3) << name;
  }
  EXPECT_NE(LookLibrary::panelColor("a").r * 65536 + LookLibrary::panelColor("a").g * 256,
            LookLibrary::panelColor("b").r * 65536 + LookLibrary::panelColor("b").g * 256);
}

TEST_F(LookLibraryTest, EveryShippedLookRasterises) {
  fs::path shipped = fs::path(VELMORA_ASSET_DIR) / "looks";
  ASSERT_TRUE(fs::is_directory(shipped));
  LookLibrary looks(renderer, shipped);
  int count = 0;
  for (auto& e : fs::directory_iterator(shipped)) {
    if (e.path().extension() != ".svg") continue;
    ++count;
    std::string stem = e.path().stem().string();
    // The whole file stem is passed as the name, suffix included, so "btn-2" is found as a plain
    // name of its own. That way each file in the folder is tested and not hidden behind the
    // fallback.
    const LookLibrary::Svg* s = looks.find(stem, 0, "");
    ASSERT_NE(s, nullptr) << stem;
    EXPECT_GT(s->w, 0) << stem << " has no width";
    EXPECT_GT(s->h, 0) << stem << " has no height";
    // The stream reads the look's bytes in place, without a copy, so the look must outlive it. The
    // sized SVG loader does not close the stream, which is why it is closed by hand.
    SDL_RWops* rw = SDL_RWFromConstMem(s->bytes.data(), int(s->bytes.size()));
    SDL_Surface* img = IMG_LoadSizedSVG_RW(rw, 64, 64);
    SDL_RWclose(rw);
    EXPECT_NE(img, nullptr) << stem << ": " << IMG_GetError();
    if (img) SDL_FreeSurface(img);
  }
  // Guards against an empty or misplaced folder, for which the loop would run zero times and the
  // test would pass.
  EXPECT_GT(count, 20);
}

// Every gift is drawn: its shop tile and the picture its confirmation shows are the food it
// names, a picture of its own for each gift.
TEST_F(LookLibraryTest, EveryGiftHasItsOwnPicture) {
  LookLibrary looks(renderer, fs::path(VELMORA_ASSET_DIR) / "looks");
  std::set<std::string> arts;
  int count = 0;
  for (int boy = 1; boy <= 6; ++boy)
    for (int g = 1; g <= boyProfile(boy).gifts; ++g) {
      // The key is built from the numbers of the boy and the gift, "k2.p3" for the third gift of
      // boy 2. The tile is "gift." plus the key and the confirmation's picture "gift.art." plus
      // the key, so a new gift needs both files.
      std::string key = "k" + std::to_string(boy) + ".p" + std::to_string(g);
      SCOPED_TRACE(key + " " + boyProfile(boy).giftOffer(g).name);
      const LookLibrary::Svg* tile = looks.find("gift." + key, 1, "");
      const LookLibrary::Svg* art = looks.find("gift.art." + key, 1, "");
      ASSERT_NE(tile, nullptr);
      ASSERT_NE(art, nullptr) << "the confirmation has no picture of the gift";
      EXPECT_GT(art->bytes.size(), 500u) << "a stand-in, not the food";
      // The two drawings have different root tags, so the comparison starts behind the first ">"
      // and takes the next 200 characters. The tile must contain that stretch, which ties it to
      // the same food without asking for equal files.
      EXPECT_NE(tile->bytes.find(art->bytes.substr(art->bytes.find('>') + 1, 200)), std::string::npos)
          << "the tile does not show the same food";
      arts.insert(art->bytes);
      ++count;
    }
  // The set drops equal pictures, so it is smaller than the count as soon as two gifts are drawn
  // alike. The backdrop and tutorial tests below use the same means.
  EXPECT_EQ(int(arts.size()), count) << "two gifts share a picture";
}

// Every place a scene can take place is drawn, and so are the rain and the cart's lanterns.
TEST_F(LookLibraryTest, EverySceneBackdropIsDrawn) {
  LookLibrary looks(renderer, fs::path(VELMORA_ASSET_DIR) / "looks");
  std::set<std::string> drawn;
  // The list of places comes from the game's own table, so a place added there without a drawing
  // fails here. The size limit catches a file that exists but holds next to nothing.
  for (const SceneBackdrop& b : sceneBackdrops()) {
    const LookLibrary::Svg* s = looks.find(b.look, 1, "");
    ASSERT_NE(s, nullptr) << b.name << " has no drawing";
    EXPECT_GT(s->bytes.size(), 1500u) << b.name << "'s drawing is a stand-in";
    drawn.insert(s->bytes);
  }
  EXPECT_EQ(drawn.size(), sceneBackdrops().size()) << "two places share a drawing";
  for (const char* extra : {"scene.rain", "park.cartLamp"}) EXPECT_NE(looks.find(extra, 1, ""), nullptr) << extra;
}

// The settings panel's sound switch has a drawing for each of its states, and they differ.
TEST_F(LookLibraryTest, TheSoundSwitchIsDrawnOnAndOff) {
  LookLibrary looks(renderer, fs::path(VELMORA_ASSET_DIR) / "looks");
  const LookLibrary::Svg* on = looks.find("btn.mute", 1, "on");
  // Looked up by the label "muted" first and by the number 2 after that. If neither file existed,
  // the search would end at the plain btn.mute or at nothing, and the comparison of the bytes
  // tells a fallback shared by both states from two real drawings.
  const LookLibrary::Svg* muted = looks.find("btn.mute", 2, "muted");
  ASSERT_NE(on, nullptr);
  ASSERT_NE(muted, nullptr) << "the muted switch falls back to a plain panel";
  EXPECT_NE(on->bytes, muted->bytes);
}

TEST_F(LookLibraryTest, EveryTutorialCaptionHasAPictureOfItsOwn) {
  LookLibrary looks(renderer, fs::path(VELMORA_ASSET_DIR) / "looks");
  std::set<std::string> pictures;
  // The captions are counted from 1, as the picture numbers are, and the loop follows the length
  // of the caption list, so a new caption needs its own picture.
  for (int n = 1; n <= int(tutorialCaptions().size()); ++n) {
    const LookLibrary::Svg* s = looks.find("tutorial.art", n, "");
    ASSERT_NE(s, nullptr) << "caption " << n << " has no picture";
    EXPECT_GT(s->bytes.size(), 2000u) << "caption " << n << "'s picture is a stand-in";
    pictures.insert(s->bytes);
  }
  EXPECT_EQ(pictures.size(), tutorialCaptions().size()) << "two captions share a picture";
  // No picture has the number 0, so this lookup could only succeed through a plain "tutorial.art".
  // Such a file would be found for any caption whose own picture is missing and would hide the
  // gap.
  EXPECT_EQ(looks.find("tutorial.art", 0, ""), nullptr) << "a shared stand-in picture is left";
}

// ---- text fitted into its box -------------------------------------------------------------

TEST(DesktopTextFit, WrapsThenShrinksUntilLinesAndInkFitTheBox) {
  useOffscreenDrivers();
  FontSet fonts;
  if (!fonts.ok()) GTEST_SKIP() << "no CJK font installed";
  TextRenderer text(nullptr, fonts);  // laying out needs no renderer
  struct Case {
    const char* name;
    const char* text;
    int px;
    float w, h;
    bool shrinks;
  };
  // In the second and third cases the same thirteen characters at 24 px need about 312 px and must
  // wrap in a box 200 wide. Two lines fit a height of 80 and keep their size; a height of 30
  // forces smaller text. The word of Latin letters cannot be wrapped, so there the width decides.
  const std::vector<Case> cases = {
      {"fits as asked", "亲密1", 22, 200, 40, false},
      {"wraps at the asked size", "还有聊天次数，暂时不用看哦", 24, 200, 80, false},
      {"too tall when wrapped", "还有聊天次数，暂时不用看哦", 24, 200, 30, true},
      {"a word wider than the box", "ABCDEFGHIJKLMNOP", 30, 120, 60, true},
      {"one character in a tiny box", "中", 40, 20, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument is the smallest size allowed. The result reports the size that was used,
    // and comparing it with the size asked for shows whether the text was shrunk.
    TextRenderer::Laid l = text.fit(c.text, c.px, c.w, c.h, 4);
    EXPECT_LE(l.maxWidth(), c.w + 0.5f);
    EXPECT_LE(l.inkHeight(), c.h + 0.5f);
    EXPECT_GT(l.inkHeight(), 0);
    EXPECT_EQ(l.px < c.px, c.shrinks) << "drawn at " << l.px;
    if (l.px < c.px) {
      // Only as small as it must be: a tenth larger would not fit.
      TextRenderer::Laid bigger = text.layout(c.text, l.px + std::max(1, l.px / 9), c.w);
      // This keeps the fitting from being too cautious. With a result of 20 px the trial is 22 px,
      // and that must overflow in width or height; if it fitted, the text would have been drawn
      // smaller than needed.
      EXPECT_TRUE(bigger.maxWidth() > c.w + 0.5f || bigger.inkHeight() > c.h + 0.5f) << l.px;
    }
  }
  // Never smaller than the floor, even when nothing fits.
  EXPECT_EQ(text.fit("一二三四五六七八九十", 30, 5, 5, 8).px, 8);
}

TEST(DesktopTextFit, TextKeepsInsideItsLooksBorderAndIsReportedWithItsFrame) {
  useOffscreenDrivers();
  FontSet fonts;
  if (!fonts.ok()) GTEST_SKIP() << "no CJK font installed";
  fs::path dir = tempDir("fit");
  writeFile(dir / "framed.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"60\" viewBox=\"0 0 200 60\" "
            "data-text-inset=\"10\"><rect x=\"2\" y=\"2\" width=\"196\" height=\"56\" rx=\"12\" fill=\"#fff\" "
            "stroke=\"#f2b8cc\" stroke-width=\"3\"/></svg>");
  writeFile(dir / "empty.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  {
    // These three hold textures made by the renderer. The inner scope ends their life before the
    // renderer is destroyed below.
    TextRenderer text(renderer, fonts);
    LookLibrary looks(renderer, dir);
    SceneRenderer scene(renderer, looks, text);
    // The window is as large as the stage, so one stage unit is one pixel and the expected boxes
    // can be worked out from the positions set here.
    scene.setView(View::forWindow(640, 960));
    SaveStore save;
    Stage stage(StageConfig{}, Services{}, &save);
    Clip* root = stage.setRoot(std::make_unique<Clip>("root", ""));
    root->setSize(640, 960);
    Clip* framed = root->add<Clip>("framed", "framed");
    framed->setPos(100, 100);
    framed->setSize(200, 60);
    framed->fontSize = 24;
    framed->setText("一二三四五六七八九十一二三四五六七八九十");
    // A text without a look of its own sits in its parent's frame, even where it is placed
    // across the border: the report shows it.
    Clip* across = framed->add<Clip>("across", "empty");
    across->setPos(-20, 0);
    across->setSize(80, 30);
    across->fontSize = 20;
    across->setText("越界");
    Clip* panel = root->add<Clip>("panel", "no.such.look");
    panel->setPos(100, 300);
    panel->setSize(160, 50);
    panel->fontSize = 24;
    panel->align = "center";
    panel->setText("第1话");
    scene.draw(stage, 0);

    // Finds the record of one drawn text by the name of its clip, or null when the clip drew none.
    // The three pointers are checked before use for that reason.
    auto of = [&](const char* name) -> const SceneRenderer::DrawnText* {
      for (const auto& d : scene.drawnTexts())
        if (d.clip->name() == name) return &d;
      return nullptr;
    };
    const auto* f = of("framed");
    const auto* a = of("across");
    const auto* p = of("panel");
    ASSERT_TRUE(f && a && p);
    // The look's own inset: 10 of its 200x60 units on every side.
    EXPECT_FLOAT_EQ(f->box.x, 110);
    // The clip sits at 100, 100 and measures 200 by 60, the size of its drawing, so the inset of
    // 10 applies unscaled: a box from 110, 110, 180 wide and 40 high. The ink must stay within it
    // to one pixel.
    EXPECT_FLOAT_EQ(f->box.y, 110);
    EXPECT_FLOAT_EQ(f->box.w, 180);
    EXPECT_FLOAT_EQ(f->box.h, 40);
    EXPECT_LT(f->px, f->askedPx) << "twenty characters in two lines of 180 px must shrink";
    EXPECT_GE(f->ink.x, f->box.x - 1);
    EXPECT_GE(f->ink.y, f->box.y - 1);
    EXPECT_LE(f->ink.x + f->ink.w, f->box.x + f->box.w + 1);
    EXPECT_LE(f->ink.y + f->ink.h, f->box.y + f->box.h + 1);
    // An empty picture frames nothing: the child's frame is its parent's inside.
    EXPECT_FLOAT_EQ(a->frame.x, 110);
    // The box and the frame differ here. The box is the clip's own, at 100 - 20 = 80. The frame is
    // the parent's inner area, from 110 and 180 wide. The ink starts to the left of the frame, and
    // this pair of values is what lets the screen tests further down notice a text that crosses a
    // border.
    EXPECT_FLOAT_EQ(a->frame.w, 180);
    EXPECT_FLOAT_EQ(a->box.x, 80);
    EXPECT_LT(a->ink.x, a->frame.x);
    // A panel keeps its text clear of its rounded border, and centres it by its ink.
    float in = LookLibrary::panelInset(160, 50);
    // The middle of the panel is 100 + 160/2 = 180 across and 300 + 50/2 = 325 down. The ink is
    // centred, not the line box, because the empty space that a font leaves above and below its
    // glyphs would push the text off the middle.
    EXPECT_GT(in, 3);
    EXPECT_FLOAT_EQ(p->box.x, 100 + in);
    EXPECT_NEAR(p->ink.x + p->ink.w / 2, 180, 1.5);
    EXPECT_NEAR(p->ink.y + p->ink.h / 2, 325, 1.5);
    EXPECT_EQ(p->px, p->askedPx);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  fs::remove_all(dir);
}

// ---- fonts cover every text of the game -----------------------------------------------------

// The string literals of a C++ source file (plain and u8, escapes left as they are).
std::vector<std::string> stringLiterals(const std::string& src) {
  // A small scanner that knows just enough C++ to tell strings from the rest. It walks the text
  // once and handles comments and character literals first, since a quote inside either would
  // otherwise seem to open a string. Anything left unclosed ends the scan, and what was found up
  // to then is returned.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < src.size()) {
    char c = src[i];
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
      continue;
    }
    // The step of 2 after a backslash jumps over an escaped quote, so the literal does not seem to
    // end there. Skipping these literals matters most for a quoted double quote, which would turn
    // the rest of the file inside out.
    if (c == '\'') {  // a character literal
      ++i;
      while (i < src.size() && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
      ++i;
      continue;
    }
    // A raw string ends at a bracket, its own delimiter and a quote. For R"PY( the end searched
    // for is )PY", so quotes and backslashes in between are plain text. The content is returned
    // without the delimiters.
    if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {  // raw string
      size_t open = src.find('(', i);
      std::string delim = ")" + src.substr(i + 2, open - i - 2) + "\"";
      size_t close = src.find(delim, open);
      if (close == std::string::npos) break;
      out.push_back(src.substr(open + 1, close - open - 1));
      i = close + delim.size();
      continue;
    }
    if (c == '"') {
      std::string lit;
      ++i;
      while (i < src.size() && src[i] != '"') {
        // A backslash and the character after it are copied as a pair, so an escaped quote does
        // not close the string. The escapes are not decoded; their letters are ordinary characters
        // that the font needs to have anyway.
        if (src[i] == '\\' && i + 1 < src.size()) {
          lit += src[i];
          lit += src[i + 1];
          i += 2;
        } else {
          lit += src[i++];
        }
      }
      ++i;
      out.push_back(lit);
      continue;
    }
    ++i;
  }
  return out;
}

// The code point with at least four digits: 林 gives "U+6797", and a character beyond the first
// plane gets five, as in "U+1F600".
std::string hexOf(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
  return buf;
}

TEST(DesktopFonts, EveryCharacterOfTheGameHasAGlyph) {
  useOffscreenDrivers();
  FontSet fonts;
  ASSERT_TRUE(fonts.ok()) << "no font found";
  // What the player can see: the content files and the strings the code sets.
  std::map<char32_t, std::string> where;
  auto note = [&](const std::string& text, const std::string& from) {
    // Control characters are left out, as they have no glyph. The first place where a character
    // was seen is kept, which is enough to find the text from the failure message.
    for (char32_t cp : utf8::decodeLenient(text))
      if (cp >= 0x20 && cp != 0x7f && !where.count(cp)) where[cp] = from;
  };
  for (std::string_view f : embeddedFiles()) note(std::string(embeddedFile(f)), std::string(f));
  size_t sources = 0;
  // All the literals in the sources are taken, including ones that the player does not see. That
  // asks slightly more of the font than is needed, but no list of visible strings has to be kept
  // up to date.
  for (auto& e : fs::recursive_directory_iterator(fs::path(VELMORA_SOURCE_DIR) / "src")) {
    if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
    ++sources;
    for (const std::string& lit : stringLiterals(readFile(e.path())))
      note(lit, fs::relative(e.path(), VELMORA_SOURCE_DIR).string());
  }
  // These two limits keep the test from passing on nothing. A wrong source folder or missing
  // content would leave few characters to check and so no missing glyph.
  ASSERT_GT(sources, 10u);
  ASSERT_GT(where.size(), 500u) << "too few characters found: is the content embedded?";
  // These must always render, whatever the content holds today.
  for (const char* must : {"0123456789", "ABCXYZabcxyz", "「」（）『』", "，。、！？…：", "林小雨亲密"})
    note(must, "always");
  std::string missing;
  for (auto& [cp, from] : where)
    if (!fonts.provides(cp)) missing += "  '" + utf8::encode(cp) + "' " + hexOf(cp) + " in " + from + "\n";
  EXPECT_TRUE(missing.empty()) << "no glyph in " << fonts.primary().path
                               << (fonts.fallback() ? " nor " + fonts.fallback()->path : "") << ":\n"
                               << missing;
}

TEST(DesktopFonts, ACommandLineFontIsUsedAndABadOneFallsBack) {
  useOffscreenDrivers();
  auto latin = findLatinFont();
  if (!latin) GTEST_SKIP() << "no Latin font installed";
  {
    // The font given on the command line becomes the primary one, and index 0 stands for the
    // primary font. A letter that it holds must be taken from it and not from the fallback.
    FontSet f(latin->path);
    EXPECT_EQ(f.primary().path, latin->path);
    EXPECT_EQ(f.fontFor(U'A'), 0);
  }
  // A path that cannot be opened must not stop the game. Another font takes its place, and the
  // Chinese characters are still covered.
  FontSet bad("/nonexistent/font.ttf");
  EXPECT_TRUE(bad.ok());
  EXPECT_NE(bad.primary().path, "/nonexistent/font.ttf");
  EXPECT_TRUE(bad.provides(U'林'));
}

// ---- the renderer ---------------------------------------------------------------------------

TEST(DesktopRenderer, SoftwareGlIsToldByItsNameOrByNoGpuDevice) {
  struct Case {
    const char* gl;
    bool software;
  };
  // The software rasterisers are told by their names, and real graphics chips, including Mesa's
  // driver for one, must not match. A bare search for "Mesa" would get that case wrong.
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                        Case{"Software Rasterizer", true}, Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                        Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, Case{"AMD Radeon RX 6600 (navi23)", false}})
    EXPECT_EQ(isSoftwareGlName(c.gl), c.software) << c.gl;

  // An empty folder plays the part of /dev, so the result does not depend on the machine's
  // graphics hardware. The two variables are cleared first because either of them would decide the
  // answer by itself.
  fs::path dev = tempDir("dev");
  unsetenv("LIBGL_ALWAYS_SOFTWARE");
  unsetenv("GALLIUM_DRIVER");
  EXPECT_TRUE(onlySoftwareGl(dev.c_str())) << "no GPU device at all";
  fs::create_directories(dev / "dri");
  writeFile(dev / "dri" / "renderD128", "");
  // One render node is enough to count as hardware, until one of the variables asks Mesa to draw
  // on the processor. They are then tested one at a time, each removed before the next is set.
  EXPECT_FALSE(onlySoftwareGl(dev.c_str())) << "a DRI render node";
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  EXPECT_TRUE(onlySoftwareGl(dev.c_str())) << "Mesa told to rasterise on the CPU";
  unsetenv("LIBGL_ALWAYS_SOFTWARE");
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  EXPECT_TRUE(onlySoftwareGl(dev.c_str()));
  unsetenv("GALLIUM_DRIVER");
  fs::remove_all(dev);

  // The value starts as Gpu so that the change to Software can be seen. A word that is not known
  // returns false, which leaves it to the caller to report the mistake.
  RendererChoice r = RendererChoice::Gpu;
  EXPECT_TRUE(parseRendererChoice("software", r));
  EXPECT_EQ(r, RendererChoice::Software);
  EXPECT_FALSE(parseRendererChoice("opengl", r));
}

// Offscreen, as under Xvfb, auto draws in software with no GL; GL is there when asked for.
// Either way the window stays hidden until it has a frame to show.
TEST(DesktopRenderer, AutoDrawsInSoftwareWithoutADisplayAndTheWindowShowsWithItsFirstFrame) {
  useOffscreenDrivers();
  for (RendererChoice choice : {RendererChoice::Auto, RendererChoice::Gpu}) {
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver is unloaded before the leak check, so what it keeps has no owner to name.
    std::optional<__lsan::ScopedDisabler> glLeaks;
    // Leak checking is switched off for the round that may load a GL driver and comes back on when
    // the optional goes out of scope, at the end of the round. Leaks of the software round are
    // still found.
    if (choice == RendererChoice::Gpu) glLeaks.emplace();
#endif
    DesktopConfig cfg;
    cfg.scripted = true;
    cfg.audio = false;
    cfg.assetDir = VELMORA_ASSET_DIR;
    cfg.musicDir = VELMORA_MUSIC_DIR;
    cfg.renderer = choice;
    DesktopBackend be(cfg);
    if (choice == RendererChoice::Auto) {
      EXPECT_EQ(be.rendererName(), "software");
    } else if (be.rendererName() == "software") {
      continue;  // no GL here: it fell back, as it says on stderr
    } else {
      // rfind with the position 0 looks for the word at the very start and nowhere else, so any
      // name that begins with "opengl" passes.
      EXPECT_EQ(be.rendererName().rfind("opengl", 0), 0u) << be.rendererName();
    }
    SaveStore save;
    Stage stage(StageConfig{}, be.services(), &save);
    stage.setRoot(std::make_unique<Clip>("root"));
    be.attach(&stage);
    // Attaching the stage must not show the window. It appears together with its first drawn
    // frame, so the player does not see an empty window while the game loads.
    EXPECT_FALSE(be.windowShown());
    be.draw(true);
    EXPECT_TRUE(be.windowShown());
  }
}

// A first frame without text is drawn without waiting for the fonts (their lookup through
// fontconfig is slow with no cache); the first text opens them, and draws.
TEST(DesktopFonts, AFrameWithoutTextLeavesTheFontsUnopenedAndTheFirstTextOpensThem) {
  useOffscreenDrivers();
  DesktopConfig cfg;
  cfg.scripted = true;
  cfg.audio = false;
  cfg.assetDir = VELMORA_ASSET_DIR;
  cfg.musicDir = VELMORA_MUSIC_DIR;
  cfg.renderer = RendererChoice::Software;
  DesktopBackend be(cfg);
  SaveStore save;
  Stage stage(StageConfig{}, be.services(), &save);
  // The root has a look but no text, so drawing it gives no reason to open a font. The frame must
  // be complete and the window shown without one.
  Clip* root = stage.setRoot(std::make_unique<Clip>("root", "title.bg"));
  root->setSize(640, 960);
  be.attach(&stage);
  be.draw(true);
  EXPECT_TRUE(be.windowShown());
  EXPECT_FALSE(be.fontsLoaded()) << "a frame without text waited for the fonts";
  Clip* line = root->add<Clip>("line", "");
  line->setPos(100, 100);
  line->setSize(400, 60);
  line->fontSize = 24;
  line->setText("林小雨");
  // The new line is the first text of this window. The fonts are opened in the course of this draw
  // and the line appears in the same frame, not one later, as the counter of rendered lines shows.
  be.draw(true);
  EXPECT_TRUE(be.fontsLoaded());
  EXPECT_GE(be.textLinesRendered(), 1u);
}

// ---- redrawing what changed ---------------------------------------------------------------

// Frames as lists of copies: texture `t` (a name, never drawn) at a rectangle.
PaintOp copyOp(uintptr_t t, SDL_Rect r, Uint8 alpha = 255) {
  // The texture is an integer dressed up as a pointer. damage() has to compare it and nothing
  // more, so these operations must not be handed to a renderer.
  PaintOp op;
  op.kind = PaintOp::Copy;
  op.tex = reinterpret_cast<SDL_Texture*>(t);
  op.rect = r;
  op.colour.a = alpha;
  return op;
}

// Tests each pixel against the whole list, so an area that several rectangles cover between them
// counts as covered. That leaves damage() free to split or join its rectangles. It is slow, but
// fine for areas of this size.
bool covers(const std::vector<SDL_Rect>& rects, const SDL_Rect& r) {
  // Every pixel of r lies in some rectangle of `rects`.
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      SDL_Point p{x, y};
      bool in = false;
      for (const SDL_Rect& d : rects) in = in || SDL_PointInRect(&p, &d);
      if (!in) return false;
    }
  return true;
}

TEST(DesktopDamage, TheRectanglesCoverEveryChangedPixelAndLittleElse) {
  const SDL_Rect window{0, 0, 720, 1280};
  const PaintOp bg = copyOp(1, window);
  const PaintOp a = copyOp(2, {100, 100, 80, 140}), b = copyOp(3, {400, 600, 80, 140});
  // The operation is taken by value, so the original stays as it was and can serve as the state
  // before.
  auto moved = [](PaintOp op, int dx, int dy) {
    op.rect.x += dx;
    op.rect.y += dy;
    return op;
  };
  // Each case has two sides: mustCover lists what may not be left out, since a missed pixel stays
  // stale on the screen, and atMost limits the total area, since redrawing the whole window would
  // cover everything and gain nothing.
  struct Case {
    const char* name;
    std::vector<PaintOp> before, after;
    std::vector<SDL_Rect> mustCover;
    long long atMost;  // pixels the rectangles may cover in all
  };
  PaintOp faded = a;
  faded.colour.a = 128;
  PaintOp clippedA = a, clippedA2 = moved(a, 30, 0);
  // The clip ends at x = 150. The walker covers 100 to 180 before and 130 to 210 after the move,
  // but only 100 to 150 can be seen, so at most 50 x 140 pixels need to be redrawn.
  clippedA.clipped = clippedA2.clipped = true;
  clippedA.clip = clippedA2.clip = SDL_Rect{0, 0, 150, 1280};
  std::vector<PaintOp> many{bg}, manyMoved{bg};
  // Eight columns by five rows of walkers, each moved by 2 and 1. That is more changes than the 24
  // rectangles allowed, so neighbours have to be joined, and the limit of 80 x 120 for each walker
  // leaves room for the gaps that the joining takes in.
  for (int i = 0; i < 40; ++i) {
    PaintOp w = copyOp(uintptr_t(10 + i), {(i % 8) * 90, 100 + (i / 8) * 230, 60, 100});
    many.push_back(w);
    manyMoved.push_back(moved(w, 2, 1));
  }
  const Case cases[] = {
      {"nothing changed", {bg, a, b}, {bg, a, b}, {}, 0},
      {"a walker moved", {bg, a, b}, {bg, moved(a, 3, 2), b}, {a.rect, moved(a, 3, 2).rect}, 90 * 150},
      {"a walker faded", {bg, a, b}, {bg, faded, b}, {a.rect}, 80 * 140},
      {"a walker left", {bg, a, b}, {bg, b}, {a.rect}, 80 * 140},
      {"a walker came", {bg, b}, {bg, a, b}, {a.rect}, 80 * 140},
      {"two walkers crossed in depth", {bg, a, moved(a, 40, 0)}, {bg, moved(a, 40, 0), a},
       {SDL_Rect{140, 100, 40, 140}}, 2 * 80 * 140},
      {"a clipped walker moved", {bg, clippedA}, {bg, clippedA2}, {SDL_Rect{100, 100, 50, 140}}, 50 * 140},
      {"forty walkers moved", many, manyMoved, {}, 40 * 80 * 120},
      {"the backdrop changed", {bg, a}, {copyOp(99, window), a}, {window}, 720 * 1280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument is the most rectangles that may come back. In the depth case both walkers
    // stay where they are and only their order changes, so the strip where they overlap, 140 to
    // 180 across, is what must be redrawn.
    std::vector<SDL_Rect> d = damage(c.before, c.after, window, 24);
    EXPECT_LE(d.size(), 24u);
    long long total = 0;
    // The areas are simply added up, so pixels that lie in two rectangles count twice. That is
    // intended, as they would be drawn twice.
    for (const SDL_Rect& r : d) total += (long long)r.w * r.h;
    EXPECT_LE(total, c.atMost);
    for (const SDL_Rect& r : c.mustCover) EXPECT_TRUE(covers(d, r)) << r.x << "," << r.y;
    if (std::string(c.name) == "forty walkers moved") {
      // Starts at 1 because entry 0 is the backdrop, which did not change. The new place of each
      // walker has to be covered here; the old places are left to the general limits above.
      for (size_t i = 1; i < many.size(); ++i) EXPECT_TRUE(covers(d, manyMoved[i].rect)) << i;
    }
  }
}

// ---- the frame loop ------------------------------------------------------------------------

// With nothing to do the loop sleeps through frames instead of running them, yet the clock
// keeps to real time and the next timer fires on its own frame.
TEST(DesktopLoop, IdleFramesPassWithoutRunningAndTheNextTimerStillFires) {
  useOffscreenDrivers();
  DesktopConfig cfg;
  cfg.nativeDialogs = false;
  cfg.audio = false;
  cfg.assetDir = VELMORA_ASSET_DIR;
  cfg.musicDir = VELMORA_MUSIC_DIR;
  DesktopBackend be(cfg);
  SaveStore save;
  StageConfig sc;
  sc.startMs = 1'700'000'000'000;
  Stage stage(sc, be.services(), &save);
  Clip* root = stage.setRoot(std::make_unique<Clip>("root"));
  int64_t firedAt = -1, firedFrame = -1;
  // The timer is due after 400 ms, which is frame 12, so a frame lasts a thirtieth of a second.
  // Both the time and the frame number are checked: a clock that jumped ahead, or one that stood
  // still during the sleep, would miss one of them.
  root->setTimer(400, false, [&] {
    firedAt = stage.runningMs();
    firedFrame = stage.frame();
    be.requestQuit();
  });
  be.attach(&stage);
  be.run();
  EXPECT_EQ(firedAt, 400);
  EXPECT_EQ(firedFrame, 12);
  // Drawn and skipped frames together are the ones the loop really ran. Of the twelve frames that
  // passed, fewer than six may have been run; the rest went by while it slept.
  int ran = be.framesDrawn() + be.framesSkipped();
  EXPECT_LT(ran, 6) << "frames with nothing to do were run";
}

// News that arrives in the middle of an idle sleep wakes it: the idle frames whose time has
// come pass at once, so the news is handled within a frame or two, on a running clock that
// kept to real time (not one that stood still through the sleep, nor one that ran ahead to
// the end of it).
TEST(DesktopLoop, NewsWakesAnIdleSleepOnTimeWithTheClockAtRealTime) {
  // A server that takes the probe's connection, holds it without a word, then hangs up.
  int server = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  // The address is zeroed, so the port is 0 and the system picks a free one. getsockname then
  // tells which, and the probe's address is built from it. Tests that run side by side do not
  // compete for a fixed port.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(server, 1), 0);
  ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  using Clock = std::chrono::steady_clock;
  // Written by the server's thread and read by the test's, hence atomic. The other times are taken
  // on the game thread and need no such care.
  std::atomic<int64_t> hungUpAt{0};
  auto msOf = [](Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  };
  std::thread holder([&] {
    int c = accept(server, nullptr, nullptr);
    if (c < 0) return;
    // The connection is held for 400 ms without an answer to the client's TLS greeting, long
    // enough for the loop to settle into an idle sleep. The time is noted just before the close,
    // so the answer cannot be heard earlier than it.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    hungUpAt = msOf(Clock::now());
    close(c);
  });

  useOffscreenDrivers();
  DesktopConfig cfg;
  cfg.nativeDialogs = false;
  cfg.audio = false;
  cfg.assetDir = VELMORA_ASSET_DIR;
  int64_t askedAt = 0, askedRunning = 0, heardAt = 0, heardRunning = 0;
  {
    DesktopBackend be(cfg);
    SaveStore save;
    StageConfig sc;
    sc.startMs = 1'700'000'000'000;
    Stage stage(sc, be.services(), &save);
    Clip* root = stage.setRoot(std::make_unique<Clip>("root"));
    std::string url = "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    // The probe starts from a timer inside the running loop, not before it, so the clock is
    // already going. Real time and running time are both noted here and again in the answer, and
    // later only the differences are compared.
    root->setTimer(100, false, [&] {
      askedAt = msOf(Clock::now());
      askedRunning = stage.runningMs();
      stage.services().reachability->probe(url, root->guardArgs<bool>([&](bool) {
        heardAt = msOf(Clock::now());
        heardRunning = stage.runningMs();
        be.requestQuit();
      }));
    });
    // Nothing else is due for seconds: without the news the loop would sleep on.
    root->setTimer(8000, false, [&] { be.requestQuit(); });
    be.attach(&stage);
    be.run();
  }
  // The server's thread uses variables of this function, so it is joined before they are read and
  // before the listening socket is closed.
  holder.join();
  close(server);
  ASSERT_GT(heardAt, 0) << "the probe's answer never came";
  ASSERT_GT(hungUpAt.load(), 0);
  // Counted from the moment the server hung up. A loop that slept on to the next timer would
  // answer seconds later.
  EXPECT_LT(heardAt - hungUpAt.load(), 150) << "the answer waited for the end of the sleep";
  int64_t real = heardAt - askedAt, running = heardRunning - askedRunning;
  EXPECT_NEAR(double(running), double(real), 70.0) << "the running clock left real time";
}

TEST(DesktopLoop, APostWakesTheWaitAndTheWakeHook) {
  GameThreadQueue q;
  // The post comes from another thread, so the counter is atomic.
  std::atomic<int> wakes{0};
  q.setWake([&] { ++wakes; });
  EXPECT_FALSE(q.waitFor(std::chrono::milliseconds(1)));
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    q.post([] {});
  });
  // The limit is a minute and the post comes after 20 ms. A wait that ran out returns false, as
  // the first call showed, so true means that the post woke it. Waiting does not run the posted
  // work, which is why the queue is still not empty at the end.
  EXPECT_TRUE(q.waitFor(std::chrono::seconds(60)));
  worker.join();
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_FALSE(q.empty());
}

// ---- whole runs in an offscreen window ----------------------------------------------------

class DesktopRun : public ::testing::Test {
 protected:
  void SetUp() override { useOffscreenDrivers(); }
  // The order is fixed by what each part needs. The backend comes first because the game is built
  // from its services; the stage is attached before launch() so that the first screen has a
  // window; the driver comes last, as it works on both.
  void start(bool scripted = true, int w = 720, int h = 1280) {
    DesktopConfig cfg;
    cfg.screenW = w;
    cfg.screenH = h;
    cfg.scripted = scripted;
    cfg.nativeDialogs = dialogs;
    cfg.assetDir = VELMORA_ASSET_DIR;
    cfg.musicDir = VELMORA_MUSIC_DIR;
    cfg.frameCache = frameCache;
    backend = std::make_unique<DesktopBackend>(cfg);
    GameOptions go;
    go.saveDir = saveDir;
    // A fixed start time makes the game's clock the same in each run, whatever the day. The trace
    // is gathered in memory, where countTrace and the music test read it.
    go.stage.startMs = 1'700'000'000'000;
    go.trace = true;
    go.traceSink = [this](const nlohmann::json& j) { trace.push_back(j); };
    game = std::make_unique<Game>(go, backend->services());
    backend->attach(&game->stage());
    game->launch();
    driver = std::make_unique<Driver>(*game, nullptr, nullptr, desktopDriverHooks(*backend));
    driver->setOutput(dumps);
  }
  // Takes the game and its window down (start() makes them anew).
  void stop() {
    // Taken down in the reverse order of start(): the driver refers to the game and the backend,
    // and the game to the backend's services. Calling it with nothing started does no harm, so
    // tests with a loop call it at the head of each round.
    driver.reset();
    game.reset();
    backend.reset();
  }
  void TearDown() override {
    stop();
    if (!shotDir.empty()) fs::remove_all(shotDir);
  }
  // A script that fails is reported with the driver's own message, which names the trouble better
  // than a bare "false" would. Callers wrap the call in ASSERT_TRUE to stop there, since later
  // steps would look at the wrong screen.
  bool run(const std::string& script) {
    bool ok = driver->run(script, "desktop");
    if (!ok) ADD_FAILURE() << driver->error();
    return ok;
  }
  Shot shoot(const std::string& name, bool redraw = true) {
    // The folder is made on the first shot, so tests that take none leave nothing to clear. Shots
    // of the same name replace each other. With redraw set to false the picture is what the window
    // has kept, not a fresh drawing.
    if (shotDir.empty()) shotDir = tempDir("shots");
    fs::path f = shotDir / (name + ".png");
    std::string err;
    EXPECT_TRUE(backend->screenshot(f, &err, redraw)) << err;
    return loadShot(f);
  }
  // Takes a path such as "textBox.myField". Each part is looked for among the direct children and,
  // failing that, anywhere below, parents before their children, so inner levels may be left out.
  // The result is null if a part is missing. Where a name occurs more than once, a longer path
  // picks the right one.
  Clip* find(const std::string& dotted) {
    Clip* c = game->stage().root();
    std::stringstream ss(dotted);
    std::string part;
    while (c && std::getline(ss, part, '.')) {
      Clip* next = c->child(part);
      if (!next) {
        // Search below for the first of that name.
        std::function<Clip*(Clip*)> walk = [&](Clip* k) -> Clip* {
          for (Clip* ch : k->children()) {
            if (ch->name() == part) return ch;
            if (Clip* f = walk(ch)) return f;
          }
          return nullptr;
        };
        next = walk(c);
      }
      c = next;
    }
    return c;
  }
  // A clip's rectangle in window pixels.
  SDL_Rect pixelRect(Clip* c) {
    // Both corners are mapped separately, with the clip's own scale on the stage included, and
    // then cut down to whole pixels. The rectangle follows the window's present size, so it must
    // be asked for again after a resize.
    float gx, gy;
    c->globalPos(gx, gy);
    float x0, y0, x1, y1;
    backend->toPixel(gx, gy, x0, y0);
    backend->toPixel(gx + c->width * c->globalScaleX(), gy + c->height * c->globalScaleY(), x1, y1);
    return SDL_Rect{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
  }
  // Counts the events of one name since the trace was last cleared. Entries without an event field
  // read as "" and do not match.
  int countTrace(const std::string& event) {
    int n = 0;
    for (auto& j : trace)
      if (j.value("event", "") == event) ++n;
    return n;
  }

  // Declared in the order they are made, so the language destroys them in the order stop() uses.
  std::unique_ptr<DesktopBackend> backend;
  std::unique_ptr<Game> game;
  std::unique_ptr<Driver> driver;
  std::vector<nlohmann::json> trace;
  std::ostringstream dumps;
  fs::path shotDir;
  bool dialogs = false;  // the exit confirmation shows (else it only counts)
  fs::path saveDir;      // empty: the record stays in memory
  fs::path frameCache;   // empty: no looks kept for the next launch
};

const std::string kToPark = vmtest::toPark();

const char* kToOpening = R"(
until title 5000
ad dismiss-splash
frames 2
tap startBtn
until opening 2000
)";

TEST_F(DesktopRun, TitleAndOpeningAreDrawnWithTheirTexts) {
  start();
  ASSERT_TRUE(run("until title 5000\nframes 3"));
  // The splash covers the title until it is dismissed.
  Shot splash = shoot("splash");
  ASSERT_EQ(splash.w, 720);
  ASSERT_EQ(splash.h, 1280);
  ASSERT_TRUE(run("ad dismiss-splash\nframes 2"));
  Shot title = shoot("title");
  EXPECT_GT(title.colours({0, 0, 720, 1280}), 40u) << "the title looks blank";
  Clip* start = find("startBtn");
  ASSERT_NE(start, nullptr);
  // The caption is light on a coloured button, so nearly white pixels inside the button's
  // rectangle show that the glyphs were drawn. The text box and the name fields have dark glyphs
  // and are measured with dark() instead.
  EXPECT_GT(title.light(pixelRect(start)), 150) << "no caption on the Start button";
  // The game's name is lettered above the cart in outlined shapes (the looks draw no text).
  SDL_Rect above{0, 0, 720, pixelRect(start).y};
  EXPECT_GT(title.dark(above), 5000) << "the title shows no lettering";

  ASSERT_TRUE(run("frames 1\ntap startBtn\nuntil opening 2000\nframes 20"));
  Shot typing = shoot("typing");
  Clip* field = find("textBox.myField");
  ASSERT_NE(field, nullptr);
  SDL_Rect fr = pixelRect(field);
  EXPECT_GT(typing.dark(fr), 200) << "the text box shows no glyphs while typing";
  EXPECT_GT(typing.colours({0, 0, 720, 1280}), 40u);

  // The name form: both names typed in Chinese show in their fields.
  ASSERT_TRUE(run(R"(
tap textBox
tap textBox
expect state opening 2
clear fnameText
clear mnameText
type fnameText "林"
type mnameText "小雨"
frames 2
)"));
  Shot names = shoot("names");
  Clip* f1 = find("fnameText");
  Clip* f2 = find("mnameText");
  ASSERT_NE(f1, nullptr);
  ASSERT_NE(f2, nullptr);
  int d1 = names.dark(pixelRect(f1)), d2 = names.dark(pixelRect(f2));
  EXPECT_GT(d1, 60) << "林 not drawn";
  // Two characters must leave at least twice the ink that is asked of one. A form that drew just
  // the first character of a name would fall short.
  EXPECT_GT(d2, 2 * 60) << "小雨 not drawn";

  // The wait lets the line that greets the player type itself out; at 50 ms a character, three
  // seconds are enough for 60 characters. The line must contain both names joined, 林小雨, which
  // shows that the saved values reached the text.
  ASSERT_TRUE(run("tap sendBtn\nexpect save fname \"林\"\nexpect save mname \"小雨\"\nwait 3000\nframes 2"));
  Shot line = shoot("nameline");
  ASSERT_NE(find("textBox.myField"), nullptr);
  EXPECT_NE(find("textBox.myField")->text().find("林小雨"), std::string::npos);
  EXPECT_GT(line.dark(pixelRect(find("textBox.myField"))), 400) << "the name line shows no glyphs";
}

TEST_F(DesktopRun, TypingRendersEachCharacterOnceAndAWholeLineStopsDrawing) {
  start();
  ASSERT_TRUE(run(kToOpening));
  Clip* field = find("textBox.myField");
  ASSERT_NE(field, nullptr);
  // The counter runs from the start of the program, so the difference is taken over the typing
  // alone.
  uint64_t before = backend->textLinesRendered();
  // Let the line type itself to the end (50 ms a character).
  ASSERT_TRUE(run("wait 6000"));
  std::string line = field->text();
  ASSERT_FALSE(line.empty());
  size_t chars = utf8::decodeLenient(line).size();
  uint64_t rendered = backend->textLinesRendered() - before;
  // Each growing prefix of the last line is rendered once; finished lines come from the cache.
  EXPECT_LE(rendered, chars + 12) << "text re-rendered while typing";
  // The lower limit shows that the text really was typed out step by step. Without it, a line that
  // appeared all at once, or did not appear, would satisfy the upper limit.
  EXPECT_GE(rendered, chars / 2);
  int drawn = backend->framesDrawn();
  ASSERT_TRUE(run("frames 60"));
  // Sixty frames of a screen where nothing changes may draw once, for a change still outstanding,
  // and the other 59 are skipped.
  EXPECT_LE(backend->framesDrawn() - drawn, 1) << "an unchanged screen was drawn again";
  EXPECT_GE(backend->framesSkipped(), 59);
}

TEST_F(DesktopRun, TheParkIsDrawn) {
  start();
  ASSERT_TRUE(run(std::string(kToPark) + "frames 90\n"));
  Shot park = shoot("park");
  EXPECT_GT(park.colours({0, 0, 720, 1280}), 60u) << "the park looks blank";
}

// On the software renderer a frame redraws only what changed over the frame the window
// keeps; what the window shows is still exactly a whole redraw of the scene, through the
// walkers' walking and the rush window opening over the park.
// The dots under the cart shop's picture: the one of the page shown is drawn lit, the others
// pale, on every page the arrows turn to.
TEST_F(DesktopRun, TheCartShopLightsTheDotOfThePageShown) {
  start();
  ASSERT_TRUE(run(std::string(kToPark) + "tap cusBtn\nframes 2"));
  Clip* shop = find("shopwin");
  ASSERT_NE(shop, nullptr);
  // Four rounds for three pages: the first looks at the page that is open, and the arrow is tapped
  // before each of the others, so the last round comes back to the first page and tests the turn
  // from the end to the start.
  for (int turn = 0; turn < 4; ++turn) {
    if (turn > 0) {
      ASSERT_TRUE(run("tap shopwin.rightBtn\nframes 2"));
    }
    ASSERT_EQ(shop->stateLabel().rfind("shop", 0), 0u) << shop->stateLabel();
    // The page is the last digit of the state's name: "shop2" gives 2. That works for as long as
    // there are fewer than ten pages.
    int page = shop->stateLabel().back() - '0';
    SCOPED_TRACE("page " + std::to_string(page));
    Shot shot = shoot("shop-" + std::to_string(turn));
    Clip* dots = find("shopwin.ss");
    ASSERT_NE(dots, nullptr);
    SDL_Rect r = pixelRect(dots);
    // Strongly coloured pixels round each of the three dot centres (a quarter, a half and
    // three quarters across).
    std::vector<int> lit;
    for (int i = 1; i <= 3; ++i) {
      // The dots sit at a quarter, a half and three quarters of the picture's width. A square
      // reaching a tenth of the width to either side is searched, a fifth in all, which is less
      // than the quarter between two centres, so neighbouring squares do not overlap.
      int cx = r.x + r.w * i / 4, cy = r.y + r.h / 2, half = r.w / 10;
      int n = 0;
      for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x)
          if (shot.at(x, y).b < 175) ++n;
      if (n > 0) lit.push_back(i);
    }
    // A list of the lit dots is compared, not a yes or no for one of them, so two lit dots fail
    // just as none would.
    EXPECT_EQ(lit, std::vector<int>{page});
  }
}

TEST_F(DesktopRun, TheSoftwareRendererRedrawsWhatChangedAndShowsTheWholeFrame) {
  start();
  ASSERT_EQ(backend->rendererName(), "software");
  ASSERT_TRUE(run(vmtest::toPark("save set car1lev 3\nsave set coin 500\n") + R"(
frames 20
)"));
  // The kept picture has to be taken first. The second shot redraws the whole scene, and after
  // that any stale pixels would be gone.
  auto sameAsWhole = [&](const std::string& what) {
    Shot kept = shoot(what + "-kept", /*redraw=*/false);
    Shot whole = shoot(what + "-whole");
    ASSERT_EQ(kept.px.size(), whole.px.size());
    size_t differ = 0;
    for (size_t i = 0; i < kept.px.size(); ++i) differ += kept.px[i] != whole.px[i];
    EXPECT_EQ(differ, 0u) << what << ": pixels the partial redraws left stale";
  };
  // Both counters are read before the walking starts, because the scenes drawn on the way to the
  // park redraw whole windows and would spoil the average.
  const int drawn0 = backend->framesDrawn();
  const double redrawn0 = backend->windowsRedrawn();
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(run("frames 9"));
    sameAsWhole("walking " + std::to_string(round));
  }
  const int drawn = backend->framesDrawn() - drawn0;
  ASSERT_GT(drawn, 20);
  // Each forced whole redraw counts one window; the walking frames redrew parts of it.
  EXPECT_LT((backend->windowsRedrawn() - redrawn0 - 4) / (drawn - 4), 0.6);

  ASSERT_NE(find("cusBtn"), nullptr);
  ASSERT_TRUE(run("tap cusBtn\nframes 5"));
  sameAsWhole("the rush window opening");
  ASSERT_TRUE(run("frames 12"));
  sameAsWhole("the rush window shown");
}

TEST_F(DesktopRun, WindowInputReachesTheGame) {
  start(/*scripted=*/false, 540, 960);
  ASSERT_TRUE(run("until title 5000\nframes 2"));
  // The splash takes the first tap.
  auto click = [&](float sx, float sy) {
    // The click is given in stage units and turned into window pixels, as a real mouse would
    // report it. It then goes through SDL's event queue, so the translation of window events is
    // tested too and not just the game's own handling.
    float px, py;
    backend->toPixel(sx, sy, px, py);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = int(px);
    e.button.y = int(py);
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    backend->pumpWindowEvents();
    backend->frame();
  };
  Clip* startBtn = find("startBtn");
  ASSERT_NE(startBtn, nullptr);
  float cx = startBtn->x + startBtn->width / 2, cy = startBtn->y + startBtn->height / 2;
  click(cx, cy);
  EXPECT_EQ(dynamic_cast<ScreenRoot*>(game->stage().root())->screen(), "title") << "the tap went through the splash";
  // The splash reports its end through the queue, so a few frames have to pass before the game has
  // heard of it. The second tap, at the same spot, then reaches the Start button.
  for (int i = 0; i < 3; ++i) backend->frame();
  click(cx, cy);
  for (int i = 0; i < 5; ++i) backend->frame();
  EXPECT_NE(dynamic_cast<ScreenRoot*>(game->stage().root())->screen(), "title");

  // Escape is the back key: from init on it opens the exit confirmation.
  int before = countTrace("exit-dialog");
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&k);
  backend->pumpWindowEvents();
  // The dialog is only counted in this test, not shown, as the fixture leaves native dialogs off.
  // The comparison is with the number before the key, so one press must give exactly one event.
  EXPECT_EQ(countTrace("exit-dialog"), before + 1);

  // Minimising is the background notification, restoring the return.
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&w);
  backend->pumpWindowEvents();
  EXPECT_TRUE(game->stage().backgrounded());
  w.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&w);
  backend->pumpWindowEvents();
  EXPECT_FALSE(game->stage().backgrounded());
}

TEST_F(DesktopRun, NameFieldsTakeTextInputWithCompositionAndBackspace) {
  start(/*scripted=*/false, 540, 960);
  ASSERT_TRUE(run(std::string(kToOpening) + "tap textBox\ntap textBox\nexpect state opening 2\nclear fnameText\n"));
  Clip* f = find("fnameText");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(game->stage().focusedField(), f);
  // Focus alone does not start SDL's text input; the backend does that in its next frame. The
  // events that follow depend on it.
  backend->frame();  // text input starts for the focused field
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  std::snprintf(e.edit.text, sizeof e.edit.text, "%s", "lin");
  SDL_PushEvent(&e);
  backend->pumpWindowEvents();
  // Text that is still being composed is kept apart from the field's text, so it can be shown
  // without being stored. The committed text then takes its place and clears it.
  EXPECT_EQ(f->composition, "lin");
  EXPECT_EQ(f->text(), "");
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::snprintf(t.text.text, sizeof t.text.text, "%s", "林");
  SDL_PushEvent(&t);
  std::snprintf(t.text.text, sizeof t.text.text, "%s", "小雨啊啊啊");
  SDL_PushEvent(&t);
  backend->pumpWindowEvents();
  EXPECT_EQ(f->composition, "");
  // Six characters arrive, 林 and then five more, and four are kept. The limit counts characters
  // and not bytes, and the text is cut at it rather than refused whole. Backspace likewise removes
  // one character, which is three bytes here.
  EXPECT_EQ(f->text(), "林小雨啊") << "the field's length limit was not kept";
  SDL_Event b{};
  b.type = SDL_KEYDOWN;
  b.key.keysym.sym = SDLK_BACKSPACE;
  SDL_PushEvent(&b);
  backend->pumpWindowEvents();
  EXPECT_EQ(f->text(), "林小雨");
}

TEST_F(DesktopRun, ScreenMetricsComeFromTheWindow) {
  start(true, 600, 800);
  EXPECT_EQ(backend->screenInfo().visibleW, 600);
  EXPECT_EQ(backend->screenInfo().visibleH, 800);
  EXPECT_EQ(backend->screenInfo().manufacturer, "Desktop");
  ASSERT_TRUE(run(std::string(kToOpening) + "expect save sw 600\nexpect save sh 800\n"));
  // A squat screen shows the stage whole, fitted to the height, with bands at the sides.
  float sx, sy;
  backend->toStage(0, 0, sx, sy);
  // At 600x800 the stage is fitted to the height: 800/960 = 0.8333, so the width shows 720 units
  // and the window's left edge lies at -(720 - 640)/2 = -40.
  EXPECT_NEAR(sy, 0, 0.01);
  EXPECT_NEAR(sx, -40, 0.01);
}

TEST_F(DesktopRun, AMouseReleaseLeavesTheButtonAsALiftedFingerDoes) {
  // Each park button opens its panel on the release; closing the panel shows the button
  // again, idle, not with the pressed look it had when the mouse went up over it.
  start(/*scripted=*/false, 540, 960);
  ASSERT_TRUE(run(std::string(kToPark) + "frames 5"));
  // Motion and button events keep their position in different parts of the SDL event, so the type
  // decides which one is filled. Each event is handled at once, before the next is sent.
  auto mouse = [&](Uint32 type, float sx, float sy) {
    float px, py;
    backend->toPixel(sx, sy, px, py);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = int(px);
      e.motion.y = int(py);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = int(px);
      e.button.y = int(py);
    }
    SDL_PushEvent(&e);
    backend->pumpWindowEvents();
  };
  auto click = [&](Clip* c) {
    float gx, gy;
    c->globalPos(gx, gy);
    float cx = gx + c->width / 2, cy = gy + c->height / 2;
    mouse(SDL_MOUSEBUTTONDOWN, cx, cy);
    mouse(SDL_MOUSEBUTTONUP, cx, cy);
    for (int i = 0; i < 12; ++i) backend->frame();  // the close button's "off" part runs
  };
  // Each button comes with the close button of the panel that it opens.
  struct Road {
    const char* button;
    const char* close;
  };
  for (Road r : {Road{"setupBtn", "setup.backBtn"}, Road{"cusBtn", "shopwin.cmwind_btn"},
                 Road{"dayBtn", "dayw.cmwind_btn"}}) {
    SCOPED_TRACE(r.button);
    auto* b = dynamic_cast<PressButton*>(find(r.button));
    ASSERT_NE(b, nullptr);
    // The button hides while its panel is open, so its visibility tells whether the panel opened.
    // The close button is looked up afterwards, by a path that goes through that panel.
    click(b);
    EXPECT_FALSE(b->visible) << "the panel did not open";
    Clip* close = find(r.close);
    ASSERT_NE(close, nullptr);
    click(close);
    EXPECT_TRUE(b->visible) << "the panel did not close";
    EXPECT_EQ(b->skin()->stateLabel(), "off") << "the pressed look stayed";
  }
  // A press that slid off still shows "off" and does not act, and the lift after it changes
  // nothing more.
  auto* b = dynamic_cast<PressButton*>(find("setupBtn"));
  float gx, gy;
  b->globalPos(gx, gy);
  // A press inside shows "on", and moving well away shows "off" before the button is let go. The
  // release far outside must then neither open the panel, whose state stays 1, nor change the look
  // again.
  mouse(SDL_MOUSEBUTTONDOWN, gx + 10, gy + 10);
  EXPECT_EQ(b->skin()->stateLabel(), "on");
  mouse(SDL_MOUSEMOTION, gx - 200, gy + 300);
  EXPECT_EQ(b->skin()->stateLabel(), "off");
  mouse(SDL_MOUSEBUTTONUP, gx - 200, gy + 300);
  backend->frame();
  EXPECT_TRUE(b->visible);
  EXPECT_EQ(find("setup")->state(), 1);
}

// The back key's confirmation is drawn over the running game, which goes on drawing below
// it; while it is open no press, release or key reaches the game, and afterwards the game
// takes input again as before. 退出 ends the run.
TEST_F(DesktopRun, TheExitConfirmationIsTheGamesOwnAndKeepsInputFromTheGame) {
  struct Size {
    int w, h;
  };
  for (Size z : {Size{720, 1280}, Size{600, 800}}) {
    SCOPED_TRACE(std::to_string(z.w) + "x" + std::to_string(z.h));
    // Each round starts the game afresh, as the last step of a round asks the program to quit. The
    // trace is cleared so that the dialog count starts at zero.
    stop();
    trace.clear();
    dialogs = true;
    start(/*scripted=*/false, z.w, z.h);
    ASSERT_TRUE(run(std::string(kToPark) + "frames 5"));
    auto push = [&](SDL_Event e) {
      SDL_PushEvent(&e);
      backend->pumpWindowEvents();
    };
    auto key = [&](SDL_Keycode k) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = k;
      push(e);
    };
    // Takes window pixels, not stage units, because the dialog reports its buttons in pixels.
    // Three frames follow so that anything the click set off has happened before the checks.
    auto clickAt = [&](float px, float py) {
      for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(px);
        e.button.y = int(py);
        push(e);
      }
      for (int i = 0; i < 3; ++i) backend->frame();
    };
    auto clickClip = [&](const char* name) {
      SDL_Rect r = pixelRect(find(name));
      clickAt(float(r.x + r.w / 2), float(r.y + r.h / 2));
    };
    auto centre = [](SDL_FRect r) { return std::pair<float, float>{r.x + r.w / 2, r.y + r.h / 2}; };
    auto* dialog = dynamic_cast<ExitConfirmation*>(backend->services().exitDialog);
    ASSERT_NE(dialog, nullptr);

    Shot before = shoot("park");
    key(SDLK_ESCAPE);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(countTrace("exit-dialog"), 1);
    // The game runs on beneath it.
    int64_t ran = game->stage().runningMs();
    // The running time must go on while the dialog is open, since it lies over the game and does
    // not pause it.
    for (int i = 0; i < 3; ++i) backend->frame();
    EXPECT_GT(game->stage().runningMs(), ran);
    Shot open = shoot("exit-" + std::to_string(z.w) + "x" + std::to_string(z.h));
    // A means to look at the result by eye: with this variable set to a folder, a copy of the
    // picture is saved there. It has no effect on the test.
    if (const char* dir = std::getenv("VELMORA_TEXT_SHOTS"))
      backend->screenshot(fs::path(dir) / ("exitDialog-" + std::to_string(z.w) + "x" + std::to_string(z.h) + ".png"));
    SDL_FRect panel = dialog->panelRect(backend->view());
    SDL_Rect pr{int(panel.x), int(panel.y), int(panel.w), int(panel.h)};
    EXPECT_GT(open.dark(pr), 100) << "the question is not written on the panel";
    // A point in the middle, a little above half height, is taken as the panel's paper and must be
    // light. The corner of the window lies outside the panel, so it shows the dimmed game and is
    // compared with the same pixel from before the dialog opened.
    SDL_Color mid = open.at(int(panel.x + panel.w / 2), int(panel.y + panel.h * 0.42f));
    EXPECT_GT(mid.r + mid.g + mid.b, 3 * 200) << "the panel is not the game's light paper";
    SDL_Color corner = open.at(2, 2), was = before.at(2, 2);
    EXPECT_LT(corner.r + corner.g + corner.b, was.r + was.g + was.b) << "the game behind is not dimmed";

    // Taps on the park's buttons and the back key's text keys do nothing to the game.
    clickClip("cusBtn");
    clickClip("setupBtn");
    EXPECT_EQ(find("shopwin")->state(), 1);
    EXPECT_EQ(find("setup")->state(), 1);
    EXPECT_TRUE(dialog->isOpen()) << "a tap beside the buttons closed the dialog";
    // 取消 (here the back key) closes it without a new confirmation.
    key(SDLK_ESCAPE);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(countTrace("exit-dialog"), 1);
    for (int i = 0; i < 3; ++i) backend->frame();
    EXPECT_EQ(find("shopwin")->state(), 1) << "a tap made while it was open was played after it";
    // Tapping the same button again after the dialog has gone must open the shop. This tells input
    // that was held back for a time from input that is blocked for good.
    clickClip("cusBtn");
    EXPECT_NE(find("shopwin")->state(), 1) << "the game takes no input after the dialog";
    clickClip("cmwind_btn");
    for (int i = 0; i < 12; ++i) backend->frame();
    ASSERT_EQ(find("shopwin")->state(), 1);

    key(SDLK_ESCAPE);
    ASSERT_TRUE(dialog->isOpen());
    auto [cx, cy] = centre(dialog->cancelRect(backend->view()));
    clickAt(cx, cy);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_FALSE(backend->quitRequested());
    key(SDLK_ESCAPE);
    auto [qx, qy] = centre(dialog->quitRect(backend->view()));
    clickAt(qx, qy);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_TRUE(backend->quitRequested());
    // Opened three times in this round: closed once by the key, once by the cancel button and once
    // by the quit button. Only the last of them sets the request to quit.
    EXPECT_EQ(countTrace("exit-dialog"), 3);
  }
}

// The first launch (no record, no kept looks) shows the title exactly as every later launch
// at the same window size does, though only the first one's Start stores the metrics.
TEST_F(DesktopRun, EveryLaunchAtOneSizeShowsTheSameTitle) {
  struct Size {
    int w, h;
  };
  for (Size z : {Size{720, 1280}, Size{600, 800}}) {
    std::string size = std::to_string(z.w) + "x" + std::to_string(z.h);
    SCOPED_TRACE(size);
    fs::path dir = tempDir("launches");
    // With a save folder set, the record is written to disk and outlives stop(); the frame cache
    // does the same for the looks. Both start empty, which is what makes the first round a first
    // launch.
    saveDir = dir / "save";
    frameCache = dir / "cache";
    fs::create_directories(saveDir);
    fs::create_directories(frameCache);
    struct Launch {
      Shot shot;
      SDL_Rect start;
    };
    // Plays one launch up to the title, takes the picture, and only then taps Start. The metrics
    // are stored by that tap, so the second launch begins with a record that the first did not
    // have. If the script fails, an empty result comes back and the failure is already reported.
    auto launch = [&](int n) {
      stop();
      trace.clear();
      start(true, z.w, z.h);
      Launch l;
      if (!run("until title 5000\nad dismiss-splash\nframes 3")) return l;
      l.shot = shoot("title-" + size + "-" + std::to_string(n));
      if (const char* shots = std::getenv("VELMORA_TEXT_SHOTS"))
        backend->screenshot(fs::path(shots) / ("title-" + size + "-launch" + std::to_string(n) + ".png"));
      l.start = pixelRect(find("startBtn"));
      run("tap startBtn\nframes 3");
      return l;
    };
    Launch first = launch(1);
    ASSERT_TRUE(fs::exists(saveDir / "save.json")) << "the first launch kept no record";
    Launch second = launch(2);
    EXPECT_EQ(first.start.x, second.start.x);
    EXPECT_EQ(first.start.y, second.start.y);
    EXPECT_EQ(first.start.w, second.start.w);
    // The sizes are compared before the pixels, because the loop runs over the first picture and
    // reads the second at the same index.
    ASSERT_EQ(first.shot.w, second.shot.w);
    ASSERT_EQ(first.shot.h, second.shot.h);
    size_t differ = 0;
    for (size_t i = 0; i < first.shot.px.size(); ++i) differ += first.shot.px[i] != second.shot.px[i];
    EXPECT_EQ(differ, 0u) << "the two launches' titles differ in " << differ << " pixels";
    // The game is taken down before its folder is removed, so it cannot write into a folder that
    // has gone.
    stop();
    fs::remove_all(dir);
  }
}

// WCAG's contrast ratio of two colours.
double contrast(SDL_Color a, SDL_Color b) {
  // The relative luminance of a colour: each channel is made linear and the three are weighted by
  // how bright they look. The ratio below puts the lighter colour on top, so the order of the
  // arguments does not matter. It runs from 1 for equal colours to 1.05 / 0.05 = 21 for black on
  // white.
  auto lum = [](SDL_Color c) {
    auto ch = [](Uint8 v) {
      double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
  };
  double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The caption of a disarmed, faded button stays readable: between its darkest ink and the
// commonest colour of its box the contrast is at least 4.5:1.
TEST_F(DesktopRun, FadedButtonsKeepReadableCaptions) {
  struct Road {
    const char* script;
    const char* button;
  };
  for (Road r : {Road{"tap cusBtn\nframes 3", "setBtn"},                             // 使用中
                 Road{"net down\ntap dayBtn\nframes 3", "dayw.movep"}}) {           // 看视频
    SCOPED_TRACE(r.button);
    struct Size {
      int w, h;
    };
    for (Size z : {Size{720, 1280}, Size{600, 800}}) {
      stop();
      start(true, z.w, z.h);
      ASSERT_TRUE(run(std::string(kToPark) + "save set kpkp 0\n" + r.script));
      Clip* b = find(r.button);
      ASSERT_NE(b, nullptr);
      // Makes sure that the test looks at a faded button. If the button were armed on this road,
      // its caption would be readable anyway and nothing would be shown.
      ASSERT_LT(b->alpha, 0.5f) << "the button is not faded here";
      Shot shot = shoot("faded");
      SDL_Rect box = pixelRect(b);
      // Exact colours are counted. The flat face of the button gives the commonest one, while the
      // smoothed edges of the glyphs spread over many, so the largest count is the background.
      std::map<Uint32, int> counts;
      // Starts at white so that the first darker pixel replaces it. The darkest pixel stands for
      // the inside of a stroke, without the paler edge pixels.
      SDL_Color darkest{255, 255, 255, 255};
      for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
          SDL_Color c = shot.at(x, y);
          ++counts[(Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b];
          if (c.r + c.g + c.b < darkest.r + darkest.g + darkest.b) darkest = c;
        }
      auto common = std::max_element(counts.begin(), counts.end(),
                                     [](auto& a, auto& b) { return a.second < b.second; })->first;
      SDL_Color bg{Uint8(common >> 16), Uint8(common >> 8), Uint8(common), 255};
      EXPECT_GE(contrast(darkest, bg), 4.5) << z.w << "x" << z.h;
    }
  }
}

// Held down, a button darkens in its own shape: round park buttons stay round (the corner
// of their box is untouched) and click buttons, answers among them, show it too; a finger
// that slides off leaves the button as it was.
TEST_F(DesktopRun, ThePressedLookFollowsTheButtonsShape) {
  struct Road {
    const char* script;  // from the park
    const char* button;
    float corner;  // a point this far into the box along both sides lies outside the shape (0: none does)
  };
  // Kept in a named string because the table below holds a bare pointer to its characters. The
  // string has to live for as long as the loop does.
  const std::string toTalk = "save set k2lev 1\nsave set oldtime 0\nwait 6000\nswipe k2Mc.app 320 400\n"
                             "until k2a 5000\nframes 2\ntap bmae\ntap 1 1\ntap 1 1\ntap 1 1\ntap 1 1\n"
                             "frames 3\nexpect visible room.talk.serect1Btn";
  for (Road r : {Road{"frames 1", "cusBtn", 0.08f}, Road{"tap setupBtn\nframes 3", "setup.backBtn", 0.03f},
                 Road{toTalk.c_str(), "room.talk.serect1Btn", 0}}) {
    SCOPED_TRACE(r.button);
    stop();
    start();
    ASSERT_TRUE(run(std::string(kToPark) + r.script));
    Clip* b = find(r.button);
    ASSERT_NE(b, nullptr);
    backend->draw(true);
    Shot idle = shoot("idle");
    SDL_Rect box = pixelRect(b);
    float gx, gy;
    b->globalPos(gx, gy);
    // The press goes straight to the stage and is left open, so the held look can be photographed.
    // Each picture follows a forced draw, so that it shows the state at that moment.
    game->stage().pointerDown(gx + b->width / 2, gy + b->height / 2);
    backend->draw(true);
    Shot held = shoot("held");
    auto sum = [](SDL_Color c) { return int(c.r) + int(c.g) + int(c.b); };
    // Measured at half the width and three quarters of the height, the same point in all three
    // pictures. The sum of its channels must fall by more than 30 while the button is held.
    int mx = box.x + box.w / 2, my = box.y + box.h * 3 / 4;
    EXPECT_LT(sum(held.at(mx, my)), sum(idle.at(mx, my)) - 30) << "held down, the button does not darken";
    if (r.corner > 0) {
      // A point just inside the box's corner but outside the button's rounded shape: with 0.08 and
      // a box of 100 pixels it is 8 pixels in. It shows what lies behind the button, so it must be
      // the same idle or held.
      int kx = box.x + int(float(box.w) * r.corner), ky = box.y + int(float(box.h) * r.corner);
      EXPECT_EQ(sum(idle.at(kx, ky)), sum(held.at(kx, ky))) << "the pressed look reaches the corner of the button's box";
    }
    // The finger moves off before it lifts, so the button does not act and the screen stays the
    // same. Without the move, the release would open a panel, and the last comparison would look
    // at something else.
    game->stage().pointerMove(gx - 300, gy + 400);
    game->stage().pointerUp(gx - 300, gy + 400);
    backend->draw(true);
    Shot after = shoot("after");
    EXPECT_EQ(sum(after.at(mx, my)), sum(idle.at(mx, my))) << "the pressed look stayed after sliding off";
  }
}

// The ad strip along the top of the screen leaves the conversation's affection bar whole.
TEST_F(DesktopRun, TheAdStripClearsTheConversationsAffectionBar) {
  struct Size {
    int w, h;
  };
  for (Size z : {Size{720, 1280}, Size{600, 800}}) {
    SCOPED_TRACE(std::to_string(z.w) + "x" + std::to_string(z.h));
    stop();
    start(true, z.w, z.h);
    ASSERT_TRUE(run(std::string(kToPark) +
                    "save set k2lev 1\nsave set oldtime 0\nwait 6000\nswipe k2Mc.app 320 400\n"
                    "until k2a 5000\nframes 2\ntap bmae\nframes 3"));
    auto* ads = dynamic_cast<AdSimulator*>(backend->services().ads);
    ASSERT_NE(ads, nullptr);
    // The strip must really be up, or the comparison of the two edges below would say nothing.
    ASSERT_TRUE(ads->bannerShown());
    Clip* bar = find("talk.bar1");
    ASSERT_NE(bar, nullptr);
    SDL_FRect strip = ads->bannerRect(backend->view());
    SDL_Rect b = pixelRect(bar);
    // Both rectangles are in window pixels with y growing downwards, so the bar's top must not lie
    // above the strip's lower edge.
    EXPECT_GE(float(b.y), strip.y + strip.h) << "the strip covers the bar's top";
  }
}

// The boys' album writes each met boy's name under his portrait, clear of his face (the
// upper three quarters of his emblem).
TEST_F(DesktopRun, TheAlbumsNamesSitBelowTheFaces) {
  struct Size {
    int w, h;
  };
  for (Size z : {Size{720, 1280}, Size{600, 800}}) {
    SCOPED_TRACE(std::to_string(z.w) + "x" + std::to_string(z.h));
    stop();
    start(true, z.w, z.h);
    ASSERT_TRUE(run(std::string(kToPark) + "save set k1lev 1\nsave set k2lev 1\nsave set k3lev 5\n"
                    "tap albumBtn\nuntil album 2000\nframes 2"));
    backend->draw(true);
    if (const char* dir = std::getenv("VELMORA_TEXT_SHOTS"))
      backend->screenshot(fs::path(dir) / ("album-" + std::to_string(z.w) + "x" + std::to_string(z.h) + ".png"));
    int names = 0;
    for (const auto& d : backend->drawnTexts()) {
      // The names are texts of the clips whose own names begin with "em". A boy who has not been
      // met shows question marks there instead and is left out.
      if (d.clip->name().rfind("em", 0) != 0 || d.text == "？？？") continue;
      ++names;
      SDL_Rect e = pixelRect(const_cast<Clip*>(d.clip));
      EXPECT_GE(d.ink.y, float(e.y) + 0.74f * float(e.h)) << d.text << " is written over the face";
    }
    // The script sets levels for boys 1, 2 and 3, so three names must have been checked. If the
    // clips were renamed, the loop would pass over them all, and this count would fail.
    EXPECT_EQ(names, 3) << "boys 1 to 3 are met in this record";
  }
}

TEST_F(DesktopRun, AResizedWindowShowsTheWholePhoneScreen) {
  start(true, 720, 1280);
  ASSERT_TRUE(run(std::string(kToPark) + "frames 5"));
  Clip* coins = find("bar1");
  Clip* bottom = find("cusBtn");
  ASSERT_NE(coins, nullptr);
  ASSERT_NE(bottom, nullptr);
  struct Size {
    int w, h;
  };
  for (Size w : {Size{500, 700}, Size{1000, 1300}, Size{720, 1280}}) {
    SCOPED_TRACE(std::to_string(w.w) + "x" + std::to_string(w.h));
    ASSERT_TRUE(run("window " + std::to_string(w.w) + "x" + std::to_string(w.h) + "\nframes 1"));
    // The game still sees the phone screen it was laid out for.
    EXPECT_EQ(backend->screenInfo().visibleW, 720);
    EXPECT_EQ(backend->screenInfo().visibleH, 1280);
    Shot shot = shoot("resized");
    ASSERT_EQ(shot.w, w.w);
    ASSERT_EQ(shot.h, w.h);
    // The phone's top and bottom edges (as the layout rule placed things) are on screen, and
    // the coin bar at the top and the buttons at the bottom are drawn whole.
    Layout l = Layout::read(game->save());
    float px, top, bot;
    backend->toPixel(0, float(l.top()), px, top);
    backend->toPixel(0, float(l.bottom()), px, bot);
    EXPECT_GE(top, -0.5f);
    EXPECT_LE(bot, float(w.h) + 0.5f);
    // The height the phone screen takes is the window's own or the one its width allows, whichever
    // is less. At 500x700 the width would allow 889, so it is 700; at 1000x1300 it would allow
    // 1778, so it is 1300.
    EXPECT_NEAR(bot - top, std::min(float(w.h), float(w.w) * 1280 / 720), 1.0f);
    for (Clip* c : {coins, bottom}) {
      SDL_Rect r = pixelRect(c);
      EXPECT_GE(r.y, 0) << c->name();
      EXPECT_LE(r.y + r.h, w.h) << c->name();
      EXPECT_GE(r.x, 0) << c->name();
      EXPECT_LE(r.x + r.w, w.w) << c->name();
      EXPECT_GT(shot.colours(r), 8u) << c->name() << " is not drawn";
    }
    // Where the window is wider or taller than the phone, plain bars fill the rest.
    SDL_Color corner = shot.at(0, 0);
    // The two proportions are compared by multiplying crosswise in whole numbers, so no rounding
    // can make equal shapes look different. For 500x700 that is 640000 against 504000, so there
    // are bars; for 720x1280 both sides are equal.
    bool bars = w.w * 1280 != w.h * 720;
    if (bars) {
      EXPECT_EQ(corner.r, SceneRenderer::kBars.r);
      EXPECT_EQ(corner.g, SceneRenderer::kBars.g);
      EXPECT_EQ(corner.b, SceneRenderer::kBars.b);
    }
  }
}

// ---- every text inside its frame ------------------------------------------------------------

// A player's record far enough on for every screen below: three carts' worth of coins, boy 3
// at his level cap, boys 1 and 2 met.
const std::string kPlayedOn = vmtest::returningPlayer() + R"(
save set coin 12000
save set oldtime 1800000000
save set num 0
save set coldt 1800000000
save set k1lev 1
save set k1exp 50
save set k2lev 1
save set k3lev 5
save set k3exp 0
save set k3p2 true
)";

// The clock is set before Start is tapped, so the park opens at a known moment and the countdowns
// can be compared to the second.
const char* kLaunchToPark = R"(
until title 5000
ad dismiss-splash
frames 1
clock set 1800000000000
tap startBtn
until game 3000
frames 2
)";

// One screen of the game and the way to it. The saved lines are put between the common record and
// the launch, so the game already starts with them; the script runs once the park is reached.
struct TextScreen {
  const char* name;
  const char* saved;                  // more of the record, before the launch
  const char* script;                 // from the park, to the screen
  std::vector<std::string> mustShow;  // texts the screen draws (each found in some text)
  std::vector<std::string> centred;   // clips whose text sits in the middle of their box
};

// Lets the test framework print a failing screen by its name, where it would otherwise show the
// bytes of the struct.
std::ostream& operator<<(std::ostream& o, const TextScreen& t) { return o << t.name; }

// The table is made on the first call, so it is ready whenever the test registration below asks
// for it. Each name becomes part of a test's name, so it must be unique and made of letters and
// digits.
const std::vector<TextScreen>& textScreens() {
  // An example of how the texts follow from the record: in feverCooling ct lies 10 seconds before
  // the clock. The wait is five minutes, so 300 - 10 = 290 seconds are left and the screen must
  // show 04:50. In the same way the park shows a full 15:00, since coldt is the present moment.
  static const std::vector<TextScreen> all = {
      {"park", "save set kpkp 1", "frames 3", {"聊天", "15:00"}, {"timcount", "dayBtn"}},
      {"parkNight", "save set kpkp 0", "frames 3", {"聊天"}, {"dayBtn"}},
      {"giftShop", "save set oldtime 0\nsave set k2lev 3",
       "wait 6000\nswipe k2Mc.app 320 400\nuntil k2a 5000\nframes 2\ntap bato\nframes 3",
       {"汉堡包", "软冰淇淋", "意大利面"}, {"p1Btn"}},
      {"giftConfirm", "save set oldtime 0\nsave set k2lev 3",
       "wait 6000\nswipe k2Mc.app 320 400\nuntil k2a 5000\nframes 2\ntap bato\nframes 3\n"
       "tap room.shop.p1.p1Btn\nframes 3",
       {"要送出「汉堡包」吗？", "购买", "取消"}, {"confirm"}},
      {"sceneRain", "save set k6lev 5",
       "tap albumBtn\nuntil album 2000\nframes 1\ntap em6\nframes 3\ntap stoBtn\nframes 3\ntap st5Btn\n"
       "until k6c 3000\nwait 3000\ntap 1 1\nframes 3",
       {}, {}},
      {"sceneStage", "save set k2lev 6",
       "tap albumBtn\nuntil album 2000\nframes 1\ntap em2\nframes 3\ntap stoBtn\nframes 3\ntap st6Btn\n"
       "until k2c 3000\nwait 3000\ntap 1 1\nframes 3",
       {}, {}},
      {"settings", "", "tap setupBtn\nframes 3", {"设置", "声音：开", "改名"}, {"title"}},
      {"settingsMuted", "save set soundd true", "tap setupBtn\nframes 3", {"设置", "声音：关"}, {"title"}},
      {"singleDraw", "", "tap gatyaBtn\nuntil gatya 2000\nframes 1\ntap g1btn\nframes 5", {"抽卡结果"}, {"rank"}},
      {"tenDraw", "", "tap gatyaBtn\nuntil gatya 2000\nframes 1\ntap g10btn\nwait 4000", {"稀有", "普通"},
       {"rank"}},
      {"cardAlbum", "save set objd {\"normal\": {\"2\": 1, \"4\": 1}, \"rare\": {}, \"srare\": {}, \"ssrare\": {}}",
       "tap gatyaBtn\nuntil gatya 2000\nframes 1\ntap galbumBtn\nframes 2\ntap st1Btn\nframes 2", {"普通卡"}, {}},
      {"cartShop", "", "tap cusBtn\nframes 2", {"面包餐车", "等级1", "2000", "金币"}, {"cartName", "me"}},
      {"cartShopOwned", "save set car2lev 3", "tap cusBtn\ntap shopwin.rightBtn\nframes 2", {"可丽饼餐车", "使用"},
       {"cartName"}},
      {"cartShopNotOwned", "", "tap cusBtn\ntap shopwin.leftBtn\nframes 2", {"鲷鱼烧餐车", "5000", "购买"},
       {"cartName"}},
      {"episodes", "", "tap albumBtn\nuntil album 2000\nframes 1\ntap em3\nframes 3\ntap stoBtn\nframes 3",
       {"第1话", "第5话", "MAX"},
       {"st1Btn", "st5Btn"}},
      {"episodePages", "save set k1lev 7",
       "tap albumBtn\nuntil album 2000\nframes 1\ntap em1\nframes 3\ntap stoBtn\nframes 3\ntap rightBtn\nframes 2",
       {"第7话", "第10话", "亲密7"},
       {"st7Btn", "st10Btn"}},
      {"gifts", "", "tap albumBtn\nuntil album 2000\nframes 1\ntap em3\nframes 3\ntap preBtn\nframes 3", {"MAX"}, {}},
      {"room", "save set oldtime 0", "wait 6000\nswipe k2Mc.app 320 400\nuntil k2a 5000\nframes 2", {"亲密1", "0/60"},
       {"shinText", "hpText"}},
      {"albumMax", "", "tap albumBtn\nuntil album 2000\nframes 1\ntap em3\nframes 3", {"MAX", "340/340"},
       {"shinText", "hpText"}},
      {"feverCooling", "", "save set ct 1799999990\ntap movead\nframes 2", {"休息中", "04:50"}, {"msg", "timcount"}},
      {"feverOffline", "", "net down\ntap movead\nframes 2", {"网络未连接"}, {"msg"}},
      {"feverReady", "", "tap movead\nframes 2", {"视频已准备好"}, {"msg"}},
      {"dayNotNeeded", "", "tap dayBtn\nframes 2", {"还有聊天次数，暂时不用看哦"}, {"msg"}},
      {"dayReady", "save set kpkp 0", "tap dayBtn\nframes 2", {"视频已准备好"}, {"msg"}},
      {"talk", "save set oldtime 0",
       "wait 6000\nswipe k2Mc.app 320 400\nuntil k2a 5000\nframes 2\ntap bmae\ntap 1 1\ntap 1 1\ntap 1 1\n"
       "tap 1 1\nframes 3\nexpect visible room.talk.serect3Btn",
       {"里面都有什么", "亲密1"},
       {"serect1Btn", "serect2Btn", "serect3Btn", "shinText"}},
  };
  return all;
}

class DesktopTexts : public DesktopRun, public ::testing::WithParamInterface<TextScreen> {
 protected:
  // The path of a clip from the root, for messages.
  static std::string pathOf(const Clip* c) {
    // Climbs from the clip to the root, putting each name in front. The root has no parent, so the
    // loop ends there and its name is left out, which gives a path in the form that find() takes.
    std::string p;
    for (; c && c->parent(); c = c->parent()) p = c->name() + (p.empty() ? "" : "." + p);
    return p;
  }
  // One pixel of tolerance on each side, as glyph edges are smoothed and positions are rounded to
  // pixels.
  static bool inside(const SDL_FRect& in, const SDL_FRect& out) {
    const float tol = 1.0f;
    return in.x >= out.x - tol && in.y >= out.y - tol && in.x + in.w <= out.x + out.w + tol &&
           in.y + in.h <= out.y + out.h + tol;
  }
  static std::string str(const SDL_FRect& r) {
    std::ostringstream o;
    o << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
    return o.str();
  }
};

TEST_P(DesktopTexts, EveryTextStaysInsideItsFrame) {
  const TextScreen& t = GetParam();
  struct Size {
    int phoneW, phoneH, windowW, windowH;
  };
  // Two phones, each in a window of its own size, and the tall one again in a window resized after
  // the screen was reached. A window width of 0 means no resize.
  for (Size z : {Size{720, 1280, 0, 0}, Size{600, 800, 0, 0}, Size{720, 1280, 500, 700}}) {
    std::string size = std::to_string(z.phoneW) + "x" + std::to_string(z.phoneH) +
                       (z.windowW ? " in a window resized to " + std::to_string(z.windowW) + "x" +
                                        std::to_string(z.windowH)
                                  : "");
    SCOPED_TRACE(size);
    stop();
    trace.clear();
    start(true, z.phoneW, z.phoneH);
    // The order matters: the record first, then the launch that reads it, then the way to the
    // screen. The resize is added last, so the texts were already laid out once for the full size
    // and have to be fitted again.
    std::string script = std::string(kPlayedOn) + t.saved + "\n" + kLaunchToPark + t.script + "\n";
    if (z.windowW) script += "window " + std::to_string(z.windowW) + "x" + std::to_string(z.windowH) + "\n";
    ASSERT_TRUE(run(script + "frames 1"));
    backend->draw(true);
    if (std::getenv("VELMORA_TEXT_SHOTS"))
      backend->screenshot(fs::path(std::getenv("VELMORA_TEXT_SHOTS")) /
                          (std::string(t.name) + "-" + std::to_string(z.phoneW) + "x" +
                           std::to_string(z.phoneH) + (z.windowW ? "-resized" : "") + ".png"));
    const auto& texts = backend->drawnTexts();
    ASSERT_FALSE(texts.empty());
    for (const auto& d : texts) {
      std::string who = pathOf(d.clip) + " \"" + d.text + "\"";
      // Two checks for each text. The box is the clip's own area, and the frame is the inside of
      // the look around it, which may belong to a parent. A text can keep to its box and still
      // cross a border when the box itself is badly placed.
      EXPECT_TRUE(inside(d.ink, d.box)) << who << ": ink " << str(d.ink) << " leaves its box " << str(d.box);
      EXPECT_TRUE(inside(d.ink, d.frame)) << who << ": ink " << str(d.ink) << " leaves its frame "
                                          << str(d.frame);
      // Fitted, not squeezed out of sight.
      EXPECT_GE(float(d.px), 0.6f * float(d.askedPx)) << who << " drawn at " << d.px << " px of " << d.askedPx;
      // Large enough to read on a small phone.
      if (z.phoneW == 600 && !z.windowW) {
        EXPECT_GE(d.px, 14) << who << " is drawn at " << d.px << " px on a 600-wide screen";
      }
    }
    for (const std::string& want : t.mustShow) {
      bool found = std::any_of(texts.begin(), texts.end(),
                               [&](const auto& d) { return d.text.find(want) != std::string::npos; });
      EXPECT_TRUE(found) << "no drawn text shows " << want;
    }
    for (const std::string& name : t.centred) {
      // The first drawn text of a clip with this name is taken. What is compared is the middle of
      // the ink with the middle of the box, to two pixels each way.
      auto it = std::find_if(texts.begin(), texts.end(), [&](const auto& d) { return d.clip->name() == name; });
      ASSERT_NE(it, texts.end()) << name << " draws no text";
      float dx = (it->ink.x + it->ink.w / 2) - (it->box.x + it->box.w / 2);
      float dy = (it->ink.y + it->ink.h / 2) - (it->box.y + it->box.h / 2);
      EXPECT_LE(std::abs(dx), 2.0f) << name << " \"" << it->text << "\" is off the middle across by " << dx;
      EXPECT_LE(std::abs(dy), 2.0f) << name << " \"" << it->text << "\" is off the middle down by " << dy;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopTexts, ::testing::ValuesIn(textScreens()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- network --------------------------------------------------------------------------------

// A local HTTPS server on 127.0.0.1 (Python's http.server) with a certificate made for the
// test by openssl. It stops by itself after a minute in case the test dies.
class LocalHttps {
 public:
  explicit LocalHttps(const fs::path& dir) : dir_(dir) {
    // The constructor gives up at the first step that fails and leaves ok_ false, and the test
    // then skips itself instead of failing on a machine without these programs.
    if (std::system("command -v openssl >/dev/null 2>&1 && command -v python3 >/dev/null 2>&1") != 0) return;
    std::string gen = "cd '" + dir.string() +
                      "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem "
                      "-days 1 -subj /CN=localhost -addext subjectAltName=DNS:localhost "
                      ">/dev/null 2>&1";
    if (std::system(gen.c_str()) != 0) return;
    // The file is plain letters under a picture's name. Its size is known, and it is large enough
    // that the transfer can be checked byte count against byte count.
    writeFile(dir / "pic.jpg", std::string(150000, 'x'));
    writeFile(dir / "serve.py", R"PY(
import http.server, os, ssl, sys, threading
os.chdir(sys.argv[1])
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *a): pass
srv = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain("cert.pem", "key.pem")
srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
threading.Timer(60, lambda: os._exit(0)).start()
with open("port.tmp", "w") as f: f.write(str(srv.server_address[1]))
os.rename("port.tmp", "port")
srv.serve_forever()
)PY");
    // The server runs in the background, and the shell writes its process id to a file for the
    // destructor to use. The server picks its own port and writes it to a temporary name that is
    // then renamed, so the port file cannot be read half written.
    std::string cmd = "python3 '" + (dir / "serve.py").string() + "' '" + dir.string() +
                      "' >/dev/null 2>&1 & echo $! > '" + (dir / "pid").string() + "'";
    if (std::system(cmd.c_str()) != 0) return;
    // Waits up to 300 x 20 ms, six seconds, for the port file. If it does not come, the port reads
    // as 0 and ok_ stays false.
    for (int i = 0; i < 300 && !fs::exists(dir / "port"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    port_ = std::atoi(readFile(dir / "port").c_str());
    ok_ = port_ > 0;
  }
  ~LocalHttps() {
    // The newline that echo left behind is cut off before the number goes into the command.
    // Without a pid file there is nothing to stop and no command is run.
    std::string pid = readFile(dir_ / "pid");
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    if (!pid.empty()) std::system(("kill " + pid + " >/dev/null 2>&1").c_str());
  }
  bool ok() const { return ok_; }
  std::string url(const std::string& path) const {
    return "https://localhost:" + std::to_string(port_) + "/" + path;
  }
  // The certificate is signed by its own key, so the file itself serves as the authority to trust.
  // It names localhost, which is why the address above uses that name and not the number.
  std::string ca() const { return (dir_ / "cert.pem").string(); }

 private:
  fs::path dir_;
  int port_ = 0;
  bool ok_ = false;
};

class DesktopNet : public ::testing::Test {
 protected:
  // Runs the queue on the test's thread, which plays the game thread here, until the condition
  // holds or the time is up. The worker's answers come by no other way.
  bool pumpUntil(const std::function<bool()>& done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      queue.runPending();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  GameThreadQueue queue;
};

TEST_F(DesktopNet, OnlyHttpsIsFetchedAndAnswersArriveOnTheGameThread) {
  NetWorker net(queue);
  CurlDownloads dl(net);
  std::string error;
  bool completed = false;
  Downloads::Callbacks cb;
  cb.complete = [&](std::shared_ptr<const vm::DecodedPicture>) { completed = true; };
  cb.error = [&](const std::string& e) { error = e; };
  // The address is turned down for its scheme, but the caller is not called back from inside
  // start(). The error comes with the queue like that of a failed transfer, so a caller has one
  // order of events to deal with. The same callbacks serve the second request.
  dl.start("http://example.com/pic.jpg", {}, cb);
  EXPECT_TRUE(error.empty()) << "reported outside the game thread's turn";
  ASSERT_TRUE(pumpUntil([&] { return !error.empty(); }, 2000));
  EXPECT_FALSE(completed);
  error.clear();
  dl.start("file:///etc/passwd", {}, cb);
  ASSERT_TRUE(pumpUntil([&] { return !error.empty(); }, 2000));
  EXPECT_FALSE(completed);
}

TEST_F(DesktopNet, AnIdleWorkerSleepsUntilWorkArrives) {
  NetWorker net(queue);
  // Idle for longer than any periodic wake-up would let it sleep.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // Two and a half seconds with nothing to do may bring one wake-up, for the start. A worker that
  // looked for work at intervals would have counted more.
  EXPECT_LE(net.wakeups(), 1u);
  // Work wakes it, and the answer arrives: a closed port refuses the connection at once.
  bool done = false;
  NetWorker::Request r;
  // Nothing listens on this port of the machine itself, so the refusal comes at once and the test
  // needs no network. The failure is reported through the ordinary result with ok set to false.
  r.url = "https://127.0.0.1:1/pic.jpg";
  r.done = [&](NetWorker::Result res) {
    EXPECT_FALSE(res.ok);
    done = true;
  };
  net.submit(std::move(r));
  ASSERT_TRUE(pumpUntil([&] { return done; }, 5000));
  EXPECT_GE(net.wakeups(), 2u);
}

TEST_F(DesktopNet, AClosedPortIsUnreachableAndACancelledProbeNeverReports) {
  NetWorker net(queue);
  CurlReachability reach(net);
  int reports = 0;
  bool available = true;
  reach.probe("https://127.0.0.1:1/", [&](bool up) {
    ++reports;
    available = up;
  });
  int cancelledReports = 0;
  int h = reach.probe("https://127.0.0.1:1/", [&](bool) { ++cancelledReports; });
  // Cancelled right after it was started, with the other probe still under way. It must stay
  // silent altogether: a cancelled probe does not report "unreachable" either, as its owner may be
  // gone by then.
  reach.cancel(h);
  ASSERT_TRUE(pumpUntil([&] { return reports == 1; }, 8000));
  EXPECT_FALSE(available);
  // Further time for a late report to arrive, after the first probe has shown that the worker has
  // been through its work.
  pumpUntil([] { return false; }, 200);
  EXPECT_EQ(cancelledReports, 0);
}

TEST_F(DesktopNet, DownloadsWithProgressFromALocalServerAndCertificatesAreChecked) {
  fs::path dir = tempDir("https");
  LocalHttps server(dir);
  if (!server.ok()) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no openssl or python3 to run a local HTTPS server";
  }
  {
    NetWorker net(queue);
    CurlDownloads dl(net);
    CurlReachability reach(net);
    // Without trusting the test certificate the download fails.
    std::string error;
    Downloads::Callbacks untrusted;
    untrusted.error = [&](const std::string& e) { error = e; };
    untrusted.complete = [&](std::shared_ptr<const vm::DecodedPicture>) { error = "completed"; };
    // The test certificate is not yet trusted, so the transfer must end in an error. The complete
    // callback writes "completed" into the same variable, which ends the wait either way and shows
    // which of the two came.
    dl.start(server.url("pic.jpg"), {}, untrusted);
    ASSERT_TRUE(pumpUntil([&] { return !error.empty(); }, 8000));
    EXPECT_NE(error, "completed") << "an untrusted certificate was accepted";

    // From here on the worker trusts the test's certificate, and the same server can be reached.
    net.setCaFile(server.ca());
    std::vector<unsigned char> body;
    std::vector<std::pair<int64_t, int64_t>> progress;
    bool done = false;
    // The request goes to the worker itself because the file is no picture: CurlDownloads hands
    // over a decoded picture, while here the raw bytes are wanted. The body's size must match the
    // 150000 bytes written for the server.
    NetWorker::Request req;
    req.url = server.url("pic.jpg");
    req.progress = [&](int64_t d, int64_t t) { progress.push_back({d, t}); };
    req.done = [&](NetWorker::Result r) {
      EXPECT_TRUE(r.ok) << r.error;
      body = std::move(r.body);
      done = true;
    };
    net.submit(std::move(req));
    ASSERT_TRUE(pumpUntil([&] { return done; }, 8000));
    EXPECT_EQ(body.size(), 150000u);
    ASSERT_FALSE(progress.empty());
    // The amount received may stay the same between two reports but may not go back, so a progress
    // bar fed from it does not jump.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);

    error.clear();
    Downloads::Callbacks missing;
    missing.error = [&](const std::string& e) { error = e; };
    missing.complete = [&](std::shared_ptr<const vm::DecodedPicture>) { error = "completed"; };
    // The server answers, but with a "not found" page. That reply is a complete transfer as far as
    // the connection goes, and it must still count as an error.
    dl.start(server.url("no-such.jpg"), {}, missing);
    ASSERT_TRUE(pumpUntil([&] { return !error.empty(); }, 8000));
    EXPECT_NE(error, "completed") << "a missing picture counted as downloaded";

    // Starts at -1 for "no answer yet", so an answer of 0 can be told from the wait running out.
    int up = -1;
    reach.probe(server.url(""), [&](bool a) { up = a ? 1 : 0; });
    ASSERT_TRUE(pumpUntil([&] { return up >= 0; }, 8000));
    EXPECT_EQ(up, 1);
  }
  fs::remove_all(dir);
}

TEST_F(DesktopNet, ScriptedAnswersTakeOverTheNetwork) {
  NetWorker net(queue);
  CurlReachability reach(net);
  CurlDownloads dl(net);
  // The answer is set to "unreachable" and goes through the queue that is passed in, so it comes
  // at the next turn of the queue as a real answer would.
  reach.setScripted(true, false, &queue);
  dl.setScripted(true);
  int answer = -1;
  reach.probe("https://www.example.com/", [&](bool a) { answer = a; });
  queue.runPending();
  EXPECT_EQ(answer, 0);
  bool got = false;
  Downloads::Callbacks cb;
  cb.complete = [&](std::shared_ptr<const vm::DecodedPicture> p) { got = p != nullptr; };
  dl.start("https://img.example/pirk/g-n1.jpg", {}, cb);
  // A scripted download is held until the script answers it. answerOldest then calls back at once,
  // without the queue, and hands over a picture that is not null. With nothing held it returns
  // false, so a script can notice that it answered a request that was not made.
  EXPECT_EQ(dl.held(), 1u);
  EXPECT_TRUE(dl.answerOldest(true));
  EXPECT_TRUE(got);
  EXPECT_FALSE(dl.answerOldest(true));
}


// The game's own music in the desktop window, on SDL's dummy audio device: the park's track
// plays from the start, a rain talk plays the rain over it until the talk ends, and the mute
// rule sets the volume without keeping any track from starting.
TEST_F(DesktopRun, TheParkMusicAndTheRainPlayTheirBuiltTracksUnderTheMuteRule) {
  start();
  auto* audio = dynamic_cast<SdlAudio*>(backend->services().audio);
  ASSERT_NE(audio, nullptr);
  if (!audio->deviceOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  // The music events since `from`, as "track op" (plays end in "ok" or "failed").
  auto musicSince = [this](size_t from) {
    // Leaves out the other events and writes each music event as one line of text, so a whole
    // stretch of play can be compared with one list. Extra events fail the comparison just as
    // missing ones do. The starting index lets each part of the test look at its own events.
    std::vector<std::string> v;
    for (size_t i = from; i < trace.size(); ++i) {
      const auto& j = trace[i];
      if (j.value("event", "") != "music") continue;
      std::string e = j.value("track", "") + " " + j.value("op", "");
      if (j.value("op", "") == "play") e += j.value("ok", false) ? " ok" : " failed";
      v.push_back(e);
    }
    return v;
  };
  ASSERT_TRUE(run(vmtest::toPark("save set k3lev 1\n") + R"(
frames 30
)"));
  // One single start of the park's track, although thirty frames have passed in the park, so the
  // screen does not start it again.
  EXPECT_EQ(musicSince(0), std::vector<std::string>{"bgm1.mp3 play ok"});
  EXPECT_DOUBLE_EQ(audio->volume(), 0.4) << "sound on: the park plays at 0.4";
  EXPECT_EQ(audio->activePlaybacks(), 1u);

  // Muted, boy 3's room shows his first talk, a rain talk. (The room touches no music, so
  // showing it straight away plays as his arrival at the cart would.)
  size_t mark = trace.size();
  ASSERT_TRUE(run("save set soundd true"));
  game->root().show(boyProfile(3).roomLabel());
  ASSERT_TRUE(run("frames 2"));
  Clip* room = find("room");
  ASSERT_NE(room, nullptr);
  // Jumps to the talk's label, as the game would on its way there; the frames that follow let the
  // room act on the new state, and the rain starts then.
  room->gotoAndStop("tk1");
  ASSERT_TRUE(run("frames 2\nexpect state room tk1"));
  EXPECT_EQ(musicSince(mark), std::vector<std::string>{"ame.mp3 play ok"})
      << "muting keeps no track from starting";
  EXPECT_DOUBLE_EQ(audio->volume(), 0.0);
  // Both tracks count as playing although the volume is 0: muting lowers the volume and leaves the
  // tracks running, so the music goes on from the right place when the sound comes back.
  EXPECT_EQ(audio->activePlaybacks(), 2u) << "the rain plays over the park music";

  // Two intro lines, then the bad answer ends the talk: the rain stops, the park plays on.
  mark = trace.size();
  ASSERT_TRUE(run(R"(
tap 1 1
tap 1 1
tap 1 1
tap 1 1
tap serect3Btn
tap 1 1
tap 1 1
until game 3000
frames 5
)"));
  // Only the rain is stopped when the talk ends. The park's track shows no event, because it ran
  // on underneath and needs no new start.
  EXPECT_EQ(musicSince(mark), std::vector<std::string>{"ame.mp3 stop"});
  EXPECT_DOUBLE_EQ(audio->volume(), 0.0) << "still muted";
  EXPECT_EQ(audio->activePlaybacks(), 1u);
  // A missing file would have been noted here, so an empty list shows that both tracks came from
  // real files in the music folder.
  EXPECT_TRUE(audio->warnedMissing().empty()) << "no track the game asked for was missing";
}

}  // namespace

#endif  // VELMORA_HAVE_SDL

// The scripted driver: plays a scenario script against a running game, one command a line,
// and stops at the first line that fails.
//
// A script is one command a line; blank lines and lines starting with `#` are skipped, and
// a `#` after the arguments starts a comment. TEXT is a bare word or a quoted string with
// \", \\ and \n (a line break) escapes. JSON is the rest of the line, parsed as one JSON
// value. Times are in milliseconds; a `wait` or `until` limit is at most a day, and the wall
// clock stays from 0 to the end of the year 9999. Coordinates are stage units (640x960).
//
//   frames N                 run N display frames
//   wait MS                  run frames until the running clock has advanced MS
//   until SCREEN [MS]        run frames until the root shows SCREEN (limit MS, default 60000)
//   tap PATH | tap X Y       press and release at the clip's centre (or at a point)
//   press PATH | press X Y   press and hold
//   release | release PATH | release X Y
//                            release the held pointer where it is, over a clip or at a point
//   slideoff PATH            move the held pointer off the clip (pressing on it first when
//                            nothing is held), a frame, then release off it
//   swipe PATH X Y | swipe PATH TO_PATH
//                            press at the clip's centre, move in steps with a frame between
//                            each, release at the point or the other clip's centre
//   type PATH TEXT           focus the editable field and type TEXT into it
//   clear PATH               erase the editable field's text, as backspaces do
//   key back                 the system back key
//   background | return      the app goes to the background / comes back
//   clock +MS | clock -MS | clock set MS
//                            move the wall clock (no frames run)
//   ad dismiss-splash | ad reward POS | ad close POS | ad fail POS
//                            deliver "ad_splash_dismiss"+"GroupIndex", "ad_reward_onReward"+POS,
//                            "ad_reward_onClose"+POS or "ad_reward_onFail"+POS on the ad status
//                            registry at the start of a frame the command runs
//   net up | net down        whether reachability probes answer available
//   download ok | download fail
//                            answer the oldest pending picture download (runs a frame; fails
//                            when none is pending)
//   download hold            leave downloads pending (the default; states it in a script)
//   window WxH               desktop: resize the window to W x H pixels, as a player dragging
//                            its border would (the phone screen and its metrics stay)
//   music end TRACK          the track's active playbacks end as if their loops ran out
//                            (runs a frame)
//   save set KEY JSON        store a value in the record and flush it
//   expect screen LABEL      the root shows LABEL ("launch" before the first screen)
//   expect save KEY JSON     the record holds JSON under KEY (null when absent)
//   expect member NAME JSON  a ScreenRoot member: pflag aflag kflag mflag bflag m1flag m2flag
//                            rand_old go kaipingtime appid1
//   expect field PATH JSON   PATH's last segment names a field the clip before it exposes
//   expect count PATH N      PATH's last segment names a list the clip before it exposes
//   expect visible PATH | expect hidden PATH   (hidden: absent, or not visible on stage)
//   expect state PATH LABEL|N
//   expect text PATH TEXT
//   expect sfx NAME [N]      NAME played exactly N times (default 1) since the last
//   expect sfx none          `expect sfx`; none: no effect at all
//   expect music TRACK playing|stopped
//   expect volume V          the audio volume (to 1e-6)
//   expect ad CALL [JSON]    an ad call named CALL (with those arguments, a JSON array) after
//   expect ad none           the call the last `expect ad` matched; none: no call after it
//   expect browser URL       the latest page opened in the browser since the last
//   expect browser none      `expect browser` was URL; none: no page opened
//   expect exit-dialog [N]   the exit confirmation opened N times (default 1) since the last
//                            `expect exit-dialog`
//   dump tree | dump save    print the clip tree / the record
//   call FILE                run the lines of another script in place (FILE is found from the
//                            calling script's folder); a failure there names both lines
//   repeat N COMMAND         run COMMAND (the rest of the line) N times
//
// PATH: instance names joined by dots, from the root (`setup.backBtn`, `game.dBox`). The
// first name is a child of the root, or else the one visible clip of that name anywhere in
// the tree. A list a clip exposes is reached by its name and an index (`game.fruitMcList.0`).
// A pointer command aims at a clip's centre, or, for a clip with no size of its own (a
// walker), at the centre of its visible children's bounds (`swipe game.fruitMcList.0 game.dBox`).
// The sfx, music, volume, ad, browser, exit-dialog, net, download and `music end` commands
// need the headless services (the ad, net and download commands use the hooks otherwise).
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "platform/headless/headless.h"
#include "platform/services.h"

namespace vm {

namespace script {
class Args;
}
class Clip;
class ScreenRoot;
class Stage;

// Service events a script delivers (ad status events, download answers, a track ending).
// Like a backend's own events they reach the game at the start of the next frame, inside
// that frame's dispatch, so a handler that changes the screen is as safe as anywhere else.
class ScriptEvents {
 public:
  void post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
  // Runs the events posted before this call, in order.
  void pump();
  bool empty() const { return queue_.empty(); }
  // `s` with its event pump extended to run this queue after the backend's own events.
  // The queue must outlive every stage built from the result.
  Services wire(Services s);

 private:
  std::deque<std::function<void()>> queue_;
};

// What a backend other than the headless one supplies so scripts can run on it.
struct DriverHooks {
  // Runs after every display frame the script runs (the desktop draws here).
  std::function<void()> afterFrame;
  // Outside-service commands when there are no headless services. Each returns an empty
  // string when done, or the reason it could not be done (reported on the script line).
  // ad: op is "dismiss-splash", "reward", "close" or "fail"; position is "" for the splash.
  std::function<std::string(const std::string& op, const std::string& position)> ad;
  std::function<std::string(bool up)> net;
  // download: op is "ok", "fail" or "hold".
  std::function<std::string(const std::string& op)> download;
  // window: resize the window to w x h pixels (the phone screen stays as it is).
  std::function<std::string(int w, int h)> window;
};

class Driver {
 public:
  // `hs` (the headless services the stage was built on) and `events` (the queue wired into
  // its services) may be null; commands that need them then use the hooks or fail.
  Driver(Stage& stage, headless::HeadlessServices* hs, ScriptEvents* events, DriverHooks hooks = {});
  Driver(Game& game, headless::HeadlessServices* hs, ScriptEvents* events, DriverHooks hooks = {});

  // Runs a whole script. Returns false at the first failing line; error() then reads
  // "NAME:LINE: message".
  bool run(std::string_view text, const std::string& name = "script");
  // Reads and runs a script file; a file that cannot be read is an error too.
  bool runFile(const std::filesystem::path& file);
  const std::string& error() const { return error_; }
  // Where `dump` writes (standard output by default).
  void setOutput(std::ostream& out) { out_ = &out; }

 private:
  using Args = script::Args;

  void runLine(std::string_view line);
  void frame();
  ScreenRoot& screenRoot() const;
  std::string screenName() const;
  headless::HeadlessServices& needHeadless(const char* what) const;

  // Finding clips by PATH (app/clip_path.h).
  Clip* present(const std::string& path) const;  // fails when absent
  Clip* shown(const std::string& path) const;    // fails when absent or hidden
  // Where a pointer command aims at `c`: its tap point, or its origin when it has no size.
  void centre(Clip* c, float& x, float& y) const;
  // Reads the rest of a pointer command, X Y or the path of a shown clip with a size (its
  // centre); `verb` names the command in the error.
  void pointAt(Args& a, const char* verb, float& x, float& y);

  // Commands.
  void cmdFrames(Args& a);
  void cmdWait(Args& a);
  void cmdUntil(Args& a);
  void cmdTap(Args& a);
  void cmdPress(Args& a);
  void cmdRelease(Args& a);
  void cmdSlideoff(Args& a);
  void cmdSwipe(Args& a);
  void cmdType(Args& a);
  void cmdClear(Args& a);
  void cmdKey(Args& a);
  void cmdClock(Args& a);
  void cmdAd(Args& a);
  void cmdNet(Args& a);
  void cmdDownload(Args& a);
  void cmdWindow(Args& a);
  void cmdMusic(Args& a);
  void cmdSave(Args& a);
  void cmdExpect(Args& a);  // one of these, by the word after `expect`:
  void expectScreen(Args& a);
  void expectSave(Args& a);
  void expectMember(Args& a);
  void expectField(Args& a);
  void expectCount(Args& a);
  void expectExposed(Args& a, bool field);
  void expectVisible(Args& a);
  void expectHidden(Args& a);
  void expectState(Args& a);
  void expectText(Args& a);
  void expectSfx(Args& a);
  void expectMusic(Args& a);
  void expectVolume(Args& a);
  void expectAd(Args& a);
  void expectBrowser(Args& a);
  void expectExitDialog(Args& a);
  void cmdDump(Args& a);
  void cmdCall(Args& a);
  void cmdRepeat(Args& a);
  void deliver(std::function<void()> fn, const char* what);

  Stage& stage_;
  headless::HeadlessServices* hs_;
  ScriptEvents* events_;
  DriverHooks hooks_;
  std::ostream* out_;
  std::string error_;
  // The folder `call` names files from (the running script's), and how deep calls nest.
  std::filesystem::path dir_;
  int calls_ = 0;
  // The pointer as the script left it.
  float px_ = 0, py_ = 0;
  bool held_ = false;
  // Where the "since the last check" expectations start.
  size_t sfxSeen_ = 0, adSeen_ = 0, browserSeen_ = 0;
  int exitSeen_ = 0;
};

// A headless game with a driver: the services, the queue of scripted events, the game
// (launched) and the driver. main() and the tests both use it.
class HeadlessGame {
 public:
  struct Config {
    GameOptions game;
    int screenW = 720, screenH = 1280;  // the phone screen the metrics are computed from
    bool launch = true;
  };
  explicit HeadlessGame(Config cfg);
  HeadlessGame() : HeadlessGame(Config{}) {}

  bool run(std::string_view script, const std::string& name = "script") {
    return driver.run(script, name);
  }
  const std::string& error() const { return driver.error(); }

  headless::HeadlessServices services;
  ScriptEvents events;
  Game game;
  Driver driver;
};

}  // namespace vm

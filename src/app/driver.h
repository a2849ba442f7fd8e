// The scripted driver: plays a scenario script against a running game, one command a line,
// and stops at the first line that fails. The commands are listed at the top of driver.cpp.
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
  class Args;
  struct Located {
    Clip* clip = nullptr;
    std::string why;  // what was missing when clip is null
  };

  void runLine(std::string_view line);
  void frame();
  ScreenRoot& screenRoot() const;
  std::string screenName() const;
  headless::HeadlessServices& needHeadless(const char* what) const;

  // Finding clips by PATH.
  Located locate(const std::string& path) const;
  Clip* present(const std::string& path) const;  // fails when absent
  Clip* shown(const std::string& path) const;    // fails when absent or hidden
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
  void cmdExpect(Args& a);
  void cmdDump(Args& a);
  void deliver(std::function<void()> fn, const char* what);

  Stage& stage_;
  headless::HeadlessServices* hs_;
  ScriptEvents* events_;
  DriverHooks hooks_;
  std::ostream* out_;
  std::string error_;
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

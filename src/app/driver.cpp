// The scripted driver: reading a script, running its lines, time, input, the record and
// dumps (the commands are listed in driver.h; outside services and expectations have units
// of their own).
#include "app/driver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/clip_path.h"
#include "app/script_args.h"
#include "platform/clip.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/line_text.h"
#include "shell/screen_root.h"

namespace vm {

using namespace script;

// ---- the driver ----------------------------------------------------------------------------

Driver::Driver(Stage& stage, headless::HeadlessServices* hs, ScriptEvents* events, DriverHooks hooks)
    : stage_(stage), hs_(hs), events_(events), hooks_(std::move(hooks)), out_(&std::cout) {
  // Expectations about what happened look at what happens from here on.
  if (hs_) {
    // The current totals become the starting marks, so effects, ad calls, pages and exit dialogs
    // from before the driver existed, such as those of the launch, are not counted.
    sfxSeen_ = hs_->audio.effects.size();
    adSeen_ = hs_->ads.calls.size();
    browserSeen_ = hs_->browser.opened.size();
    exitSeen_ = hs_->exitDialog.shown;
  }
}

// Only the game's stage is kept, by reference, so the game must outlive the driver.
Driver::Driver(Game& game, headless::HeadlessServices* hs, ScriptEvents* events, DriverHooks hooks)
    : Driver(game.stage(), hs, events, std::move(hooks)) {}

namespace {

// The deepest `call` inside `call`s.
constexpr int kDeepestCall = 16;

// The text of a script file; false with the reason when it cannot be read.
bool readScript(const std::filesystem::path& file, std::string& text, std::string& why) {
  // With an error code the test gives false for a missing path instead of throwing, and the open
  // below then reports the reason. Folders are caught here because some systems let them be opened
  // and fail only on reading.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    why = "cannot read the script: it is a folder, not a text file";
    return false;
  }
  // A stream need not set errno when it fails to open, so a stale value must not be left to pass
  // for the reason.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot read the script" + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  std::stringstream ss;
  // An empty file sets the fail bit of `ss` alone, which is not looked at, so an empty script
  // counts as read.
  ss << in.rdbuf();
  if (in.bad()) {
    why = "cannot read the script";
    return false;
  }
  text = ss.str();
  return true;
}

}  // namespace

bool Driver::runFile(const std::filesystem::path& file) {
  std::string text, why;
  if (!readScript(file, text, why)) {
    error_ = file.string() + ": " + why;
    return false;
  }
  // Set before the run, because `call` lines are resolved against it. A bare file name has an
  // empty parent, which leaves such calls relative to the working folder.
  dir_ = file.parent_path();
  return run(text, file.string());
}

bool Driver::run(std::string_view text, const std::string& name) {
  error_.clear();
  return forEachLine(withoutByteOrderMark(text), [&](int lineNo, std::string_view line) {
    // Scripts with CRLF line ends would otherwise carry the '\r' into the last argument.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    try {
      if (!script::isTextLine(line)) fail("this line is not text (a binary file?): " + quote(line));
      runLine(line);
    } catch (const script::Error& e) {
      error_ = name + ":" + std::to_string(lineNo) + ": " + e.what();
      return false;
    } catch (const std::exception& e) {
      // An exception from game code ends the script with the same NAME:LINE prefix as a script
      // error, rather than ending the process.
      error_ = name + ":" + std::to_string(lineNo) + ": the game failed: " + e.what();
      return false;
    }
    return true;
  });
}

void Driver::runLine(std::string_view line) {
  Args a(line);
  if (a.done()) return;
  std::string cmd = a.word("a command");
  using Fn = void (Driver::*)(Args&);
  static const std::map<std::string, Fn> table = {
      {"frames", &Driver::cmdFrames},     {"wait", &Driver::cmdWait},
      {"until", &Driver::cmdUntil},       {"tap", &Driver::cmdTap},
      {"press", &Driver::cmdPress},       {"release", &Driver::cmdRelease},
      {"slideoff", &Driver::cmdSlideoff}, {"swipe", &Driver::cmdSwipe},
      {"type", &Driver::cmdType},         {"clear", &Driver::cmdClear},
      {"key", &Driver::cmdKey},           {"clock", &Driver::cmdClock},
      {"ad", &Driver::cmdAd},             {"net", &Driver::cmdNet},
      {"download", &Driver::cmdDownload}, {"music", &Driver::cmdMusic},
      {"save", &Driver::cmdSave},         {"expect", &Driver::cmdExpect},
      {"dump", &Driver::cmdDump},         {"window", &Driver::cmdWindow},
      {"call", &Driver::cmdCall},         {"repeat", &Driver::cmdRepeat},
  };
  // These two share one stage call and have no method of their own, so they are missing from the
  // table and the error text below must add them by hand.
  if (cmd == "background" || cmd == "return") {
    a.end();
    stage_.appEvent(cmd == "background" ? AppEvent::Background : AppEvent::Return);
    return;
  }
  auto it = table.find(cmd);
  if (it == table.end()) {
    std::string all = "background, return";
    for (auto& [k, f] : table) all += ", " + k;
    fail("unknown command " + quote(cmd) + " (commands: " + all + ")");
  }
  (this->*(it->second))(a);
}

void Driver::cmdCall(Args& a) {
  std::string name = a.text("a script file");
  a.end();
  // `calls_` counts the calls now open: the 16th nested call still runs, the 17th fails here
  // before its file is read.
  if (calls_ >= kDeepestCall)
    fail("calls nest more than " + std::to_string(kDeepestCall) + " deep (does a script call itself?)");
  std::filesystem::path file = std::filesystem::path(name).is_absolute() ? std::filesystem::path(name) : dir_ / name;
  std::string text, why;
  if (!readScript(file, text, why)) fail("call " + quote(name) + ": " + file.string() + ": " + why);
  // The called script finds its own calls from its own folder: from `scenes`, `call sub/b.txt`
  // runs with `scenes/sub`. run() reports failures by its result, so the depth and folder below
  // are restored after a failed script too.
  std::filesystem::path caller = dir_;
  dir_ = file.parent_path();
  ++calls_;
  bool ok = run(text, file.string());
  --calls_;
  dir_ = caller;
  // The inner run left its NAME:LINE in `error_`. Failing with that text makes the outer run put
  // its own in front, as in "a.txt:3: in b.txt:7: ...".
  if (!ok) fail("in " + error_);
}

void Driver::cmdRepeat(Args& a) {
  int64_t n = a.count("a repeat count");
  std::string line(a.rest());
  if (Args(line).done()) fail("expected a command to repeat");
  // Each pass parses the line afresh, so repeats nest: `repeat 3 repeat 2 frames 1` runs six
  // frames. With a count of 0 the command is never looked up, so an unknown name goes unnoticed.
  for (int64_t i = 0; i < n; ++i) runLine(line);
}

void Driver::frame() {
  stage_.runFrame();
  if (hooks_.afterFrame) hooks_.afterFrame();
}

ScreenRoot& Driver::screenRoot() const {
  // The cast gives null both for no root and for a root of another type; the message tells them
  // apart.
  auto* r = dynamic_cast<ScreenRoot*>(stage_.root());
  if (!r) fail(stage_.root() ? "the root is not a ScreenRoot" : "the game has not been launched");
  return *r;
}

std::string Driver::screenName() const {
  std::string s = screenRoot().screen();
  return s.empty() ? std::string("launch") : s;
}

headless::HeadlessServices& Driver::needHeadless(const char* what) const {
  if (!hs_) fail(std::string("'") + what + "' needs the headless backend");
  return *hs_;
}

// ---- paths

Clip* Driver::present(const std::string& path) const {
  Located l = locateClip(stage_, path);
  // A refusal explains itself, so it is tested before plain absence, which also has a null clip
  // but needs the path named.
  if (l.refused) fail(l.why);
  if (!l.clip) fail("'" + path + "' is absent: " + l.why);
  return l.clip;
}

Clip* Driver::shown(const std::string& path) const {
  Clip* c = present(path);
  if (!c->visibleOnStage()) {
    // The clip may be on while a parent is off; the message then names that parent.
    const Clip* h = hiddenBy(c);
    std::string p = stage_.pathOf(h);
    fail("'" + path + "' is hidden" + (h == c ? std::string() : " ('" + p + "' is not visible)"));
  }
  return c;
}

void Driver::centre(Clip* c, float& x, float& y) const {
  if (tapPoint(c, x, y)) return;
  c->globalPos(x, y);  // nothing of it has a size: its origin
}

// ---- time

namespace {

// Running the clock on by `ms` must leave the wall clock within what it keeps.
void keepWallClockInRange(const Stage& stage, int64_t ms, const std::string& line) {
  // Subtracting from the limit avoids a sum that could overflow for a huge `ms`.
  if (ms > kLatestWallClockMs - stage.nowMs())
    fail(line + " would carry the wall clock past the end of the year 9999 (" + std::to_string(kLatestWallClockMs) +
         ")");
}

}  // namespace

void Driver::cmdFrames(Args& a) {
  int64_t n = a.count("a frame count");
  a.end();
  // At most a day of frames at the chosen rate, like a wait.
  const int64_t most = int64_t(stage_.fps()) * (kLongestWaitMs / 1000);
  // At 60 frames a second the most is 5,184,000. The bound also keeps `n * 1000` below from
  // overflowing.
  if (n > most)
    fail("expected a frame count from 0 to " + std::to_string(most) + " (one day at " + std::to_string(stage_.fps()) +
         " frames a second), got " + std::to_string(n));
  // Rounded up to whole milliseconds: 100 frames at 60 a second count as 1667. The check precedes
  // the first frame, so a refused command runs none.
  keepWallClockInRange(stage_, (n * 1000 + stage_.fps() - 1) / stage_.fps(), "frames " + std::to_string(n));
  for (int64_t i = 0; i < n; ++i) frame();
}

void Driver::cmdWait(Args& a) {
  int64_t ms = a.duration("milliseconds");
  a.end();
  keepWallClockInRange(stage_, ms, "wait " + std::to_string(ms));
  // Only whole frames run, so the wait may overshoot a little; `wait 0` runs none.
  int64_t until = stage_.runningMs() + ms;
  while (stage_.runningMs() < until) frame();
}

void Driver::cmdUntil(Args& a) {
  std::string want = a.word("a screen label");
  int64_t limit = a.done() ? 60000 : a.duration("a time limit in milliseconds");
  a.end();
  // Checking the label first makes a misspelt screen fail at once instead of after the whole time
  // limit. "launch" is screenName()'s own word for an empty label, so it is allowed separately.
  const auto& labels = ScreenRoot::screenLabels();
  if (want != "launch" && std::find(labels.begin(), labels.end(), want) == labels.end())
    fail("unknown screen '" + want + "'");
  int64_t start = stage_.runningMs();
  while (screenName() != want) {
    // The screen is compared before the time, so a limit of 0 checks without running a frame, and
    // a screen reached on the last frame still passes.
    if (stage_.runningMs() - start >= limit)
      fail("expected screen " + show(want) + " within " + std::to_string(limit) + " ms, got " +
           show(screenName()));
    frame();
  }
}

void Driver::cmdClock(Args& a) {
  std::string w = a.word("+MS, -MS or set MS");
  const std::string range = " (the wall clock stays from 0 to " + std::to_string(kLatestWallClockMs) +
                            ", the end of the year 9999)";
  if (w == "set") {
    int64_t ms = a.count("the wall clock in ms since the epoch");
    a.end();
    if (ms > kLatestWallClockMs) fail("clock set " + std::to_string(ms) + " is too late" + range);
    stage_.setWallClock(ms);
    return;
  }
  int64_t d = 0;
  // The sign is required, so `clock 500` is refused rather than taken as a shift or a set.
  if ((w[0] != '+' && w[0] != '-') || !parseNumber(w, d))
    fail("expected +MS, -MS or set MS, got " + quote(w));
  a.end();
  int64_t now = stage_.nowMs();
  if (d > 0 && d > kLatestWallClockMs - now) fail("clock " + w + " moves the wall clock too late" + range);
  // Landing exactly on 0 is allowed: with the clock at 5000, -5000 passes and -5001 fails.
  if (d < 0 && d < -now) fail("clock " + w + " moves the wall clock before 1970" + range);
  stage_.shiftWallClock(d);
}

void Driver::cmdSave(Args& a) {
  std::string op = a.word("set");
  if (op != "set") fail("unknown save command '" + op + "' (set KEY JSON)");
  std::string key = a.text("a record key");
  nlohmann::json v = a.json("the value");
  if (!stage_.save().set(key, std::move(v)))
    fail("save set " + quote(key) + ": the value nests more than " + std::to_string(SaveStore::kMaxNesting - 1) +
         " levels of lists and maps, deeper than a save file may hold");
  // Flushed at once, so a write failure is reported on this script line.
  if (!stage_.save().flush()) fail("the save record could not be written");
}

// ---- dumps

void Driver::cmdDump(Args& a) {
  std::string what = a.word("tree or save");
  a.end();
  std::ostream& out = *out_;
  if (what == "save") {
    out << stage_.save().all().dump(2) << '\n';
  } else if (what == "tree") {
    Clip* root = stage_.root();
    if (!root) fail("the game has not been launched");
    dumpTree(out, root);
  } else {
    fail("expected tree or save, got '" + what + "'");
  }
  // Flushed so that the dump is out before a later failure is printed on the error stream.
  out.flush();
}

}  // namespace vm

// The scripted driver.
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
//
// PATH: instance names joined by dots, from the root (`setup.backBtn`, `game.dBox`). The
// first name is a child of the root, or else the one visible clip of that name anywhere in
// the tree. A list a clip exposes is reached by its name and an index (`game.fruitMcList.0`).
// The sfx, music, volume, ad, browser, exit-dialog, net, download and `music end` commands
// need the headless services (the ad, net and download commands use the hooks otherwise).
#include "app/driver.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/clip.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/line_text.h"
#include "shell/screen_root.h"

namespace vm {

namespace {

// A line that cannot be carried out; the driver adds the file and line.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& msg) { throw ScriptError(msg); }

// The longest `wait` and `until` limit.
constexpr int64_t kLongestWaitMs = 24 * 60 * 60 * 1000;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The length of the well-formed UTF-8 sequence at s[i], or 0.
size_t utf8Length(std::string_view s, size_t i) {
  unsigned char c = s[i];
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return len;
}

// Script text in single quotes for a message: control bytes and bytes that are not UTF-8
// are written as \xNN (tab and line break as \t and \n), and past 80 bytes the rest is cut,
// so nothing a script holds can upset the terminal that shows the message or run on.
std::string scriptQuote(std::string_view s) {
  constexpr size_t kShown = 80;
  std::string out = "'";
  size_t i = 0;
  while (i < s.size() && i < kShown) {
    unsigned char c = s[i];
    size_t len = utf8Length(s, i);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (len == 0 || c < 0x20 || c == 0x7F) {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      len = 1;
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  out += "'";
  if (i < s.size()) out += " (cut; " + std::to_string(s.size()) + " bytes in all)";
  return out;
}

// A script line is text: UTF-8 without control bytes other than the spaces it may hold.
bool isTextLine(std::string_view line) {
  for (size_t i = 0; i < line.size();) {
    unsigned char c = line[i];
    size_t len = utf8Length(line, i);
    if (len == 0 || c == 0x7F || (c < 0x20 && !isSpace(char(c)))) return false;
    i += len;
  }
  return true;
}

std::string show(const nlohmann::json& j) { return j.dump(); }
std::string show(const std::string& s) { return nlohmann::json(s).dump(); }

std::string joinPaths(const Stage& st, const std::vector<Clip*>& v) {
  std::string out;
  for (Clip* c : v) {
    if (!out.empty()) out += ", ";
    out += st.pathOf(c);
  }
  return out;
}

template <class T>
bool parseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

bool isIndex(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string cleanJsonError(const std::string& what) {
  // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
  auto p = what.find("] ");
  return p == std::string::npos ? what : what.substr(p + 2);
}

// Ad arguments are recorded as text; expected JSON values compare by the same spelling.
std::string argText(const nlohmann::json& j) {
  if (j.is_string()) return j.get<std::string>();
  return j.dump();
}

}  // namespace

// ---- the argument reader -------------------------------------------------------------------

class Driver::Args {
 public:
  explicit Args(std::string_view s) : s_(s) {}

  // Nothing left but spaces or a comment.
  bool done() {
    while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
    return i_ >= s_.size() || s_[i_] == '#';
  }
  std::string word(const std::string& what) {
    if (done()) fail("expected " + what);
    size_t b = i_;
    while (i_ < s_.size() && !isSpace(s_[i_])) ++i_;
    return std::string(s_.substr(b, i_ - b));
  }
  std::string peek() {
    size_t keep = i_;
    std::string w = done() ? std::string() : word("");
    i_ = keep;
    return w;
  }
  std::string text(const std::string& what) {
    if (done()) fail("expected " + what);
    if (s_[i_] != '"') return word(what);
    ++i_;
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) fail("unterminated text in " + what + " (missing closing \")");
      char c = s_[i_++];
      if (c == '"') break;
      if (c == '\\') {
        if (i_ >= s_.size()) fail("unterminated text in " + what + " (missing closing \")");
        char e = s_[i_++];
        if (e == 'n') {
          out += '\n';  // a line break, as between a speaker's label and the line
          continue;
        }
        if (e != '"' && e != '\\')
          fail(std::string("unknown escape \\") + e + " in " + what + " (only \\\", \\\\ and \\n)");
        out += e;
      } else {
        out += c;
      }
    }
    if (i_ < s_.size() && !isSpace(s_[i_])) fail("expected a space after the closing quote of " + what);
    return out;
  }
  // The rest of the line as one JSON value (a trailing `#` comment allowed).
  nlohmann::json json(const std::string& what) {
    if (done()) fail("expected " + what + " (a JSON value)");
    std::string rest(s_.substr(i_));
    i_ = s_.size();
    std::string firstError;
    std::vector<size_t> cuts = {rest.size()};
    for (size_t p = 1; p < rest.size(); ++p)
      if (rest[p] == '#' && isSpace(rest[p - 1])) cuts.push_back(p);
    for (size_t cut : cuts) {
      try {
        return nlohmann::json::parse(rest.substr(0, cut));
      } catch (const nlohmann::json::parse_error& e) {
        if (firstError.empty()) firstError = cleanJsonError(e.what());
      }
    }
    fail("bad JSON for " + what + ": " + firstError);
  }
  int64_t integer(const std::string& what) {
    std::string w = word(what + " (a whole number)");
    int64_t v = 0;
    if (!parseNumber(w, v)) fail("expected " + what + " (a whole number), got " + scriptQuote(w));
    return v;
  }
  int64_t count(const std::string& what) {
    int64_t v = integer(what);
    if (v < 0) fail("expected " + what + " (0 or more), got " + std::to_string(v));
    return v;
  }
  // A span of the running clock: 0 to a day, so that adding it to the clock cannot overflow
  // and a mistyped number fails here instead of running frames without end.
  int64_t duration(const std::string& what) {
    int64_t v = count(what);
    if (v > kLongestWaitMs)
      fail("expected " + what + " from 0 to " + std::to_string(kLongestWaitMs) + " (one day), got " +
           std::to_string(v));
    return v;
  }
  double number(const std::string& what) {
    std::string w = word(what + " (a number)");
    double v = 0;
    if (!parseNumber(w, v) || !std::isfinite(v)) fail("expected " + what + " (a number), got " + scriptQuote(w));
    return v;
  }
  bool nextIsNumber() {
    std::string w = peek();
    double v = 0;
    return !w.empty() && parseNumber(w, v);
  }
  void end() {
    if (!done()) fail("unexpected " + scriptQuote(word("")));
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

// ---- scripted events -----------------------------------------------------------------------

void ScriptEvents::pump() {
  auto now = std::move(queue_);
  queue_.clear();
  for (auto& fn : now) fn();
}

Services ScriptEvents::wire(Services s) {
  auto inner = s.pumpEvents;
  s.pumpEvents = [this, inner] {
    if (inner) inner();
    pump();
  };
  return s;
}

// ---- the driver ----------------------------------------------------------------------------

Driver::Driver(Stage& stage, headless::HeadlessServices* hs, ScriptEvents* events, DriverHooks hooks)
    : stage_(stage), hs_(hs), events_(events), hooks_(std::move(hooks)), out_(&std::cout) {
  // Expectations about what happened look at what happens from here on.
  if (hs_) {
    sfxSeen_ = hs_->audio.effects.size();
    adSeen_ = hs_->ads.calls.size();
    browserSeen_ = hs_->browser.opened.size();
    exitSeen_ = hs_->exitDialog.shown;
  }
}

Driver::Driver(Game& game, headless::HeadlessServices* hs, ScriptEvents* events, DriverHooks hooks)
    : Driver(game.stage(), hs, events, std::move(hooks)) {}

bool Driver::runFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error_ = file.string() + ": cannot read the script: it is a folder, not a text file";
    return false;
  }
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error_ = file.string() + ": cannot read the script" + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    error_ = file.string() + ": cannot read the script";
    return false;
  }
  return run(ss.str(), file.string());
}

bool Driver::run(std::string_view text, const std::string& name) {
  error_.clear();
  return forEachLine(withoutByteOrderMark(text), [&](int lineNo, std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    try {
      if (!isTextLine(line)) fail("this line is not text (a binary file?): " + scriptQuote(line));
      runLine(line);
    } catch (const ScriptError& e) {
      error_ = name + ":" + std::to_string(lineNo) + ": " + e.what();
      return false;
    } catch (const std::exception& e) {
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
  };
  if (cmd == "background" || cmd == "return") {
    a.end();
    stage_.appEvent(cmd == "background" ? AppEvent::Background : AppEvent::Return);
    return;
  }
  auto it = table.find(cmd);
  if (it == table.end()) {
    std::string all = "background, return";
    for (auto& [k, f] : table) all += ", " + k;
    fail("unknown command " + scriptQuote(cmd) + " (commands: " + all + ")");
  }
  (this->*(it->second))(a);
}

void Driver::frame() {
  stage_.runFrame();
  if (hooks_.afterFrame) hooks_.afterFrame();
}

ScreenRoot& Driver::screenRoot() const {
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

Driver::Located Driver::locate(const std::string& path) const {
  Clip* root = stage_.root();
  if (!root) fail("the game has not been launched");
  std::vector<std::string> segs;
  size_t b = 0;
  for (;;) {
    size_t d = path.find('.', b);
    segs.push_back(path.substr(b, d == std::string::npos ? std::string::npos : d - b));
    if (d == std::string::npos) break;
    b = d + 1;
  }
  for (auto& s : segs)
    if (s.empty()) fail("bad path '" + path + "' (names joined by single dots)");

  auto where = [&](const Clip* c) {
    std::string p = stage_.pathOf(c);
    return p.empty() ? std::string("the root") : "'" + p + "'";
  };

  Located r;
  Clip* cur = root->child(segs[0]);
  if (!cur && segs[0] == root->name()) cur = root;
  if (!cur) {
    std::vector<Clip*> all;
    std::function<void(Clip*)> walk = [&](Clip* c) {
      for (Clip* k : c->children()) {
        if (k->name() == segs[0]) all.push_back(k);
        walk(k);
      }
    };
    walk(root);
    std::vector<Clip*> vis;
    for (Clip* c : all)
      if (c->visibleOnStage()) vis.push_back(c);
    if (vis.size() > 1)
      fail("several visible clips are named '" + segs[0] + "': " + joinPaths(stage_, vis));
    if (vis.empty()) {
      r.why = all.empty() ? "no clip is named '" + segs[0] + "'"
                          : "no visible clip is named '" + segs[0] + "' (hidden: " +
                                joinPaths(stage_, all) + ")";
      return r;
    }
    cur = vis[0];
  }
  for (size_t i = 1; i < segs.size(); ++i) {
    const std::string& seg = segs[i];
    std::vector<Clip*> list;
    if (i + 1 < segs.size() && isIndex(segs[i + 1]) && cur->readList(seg, list)) {
      size_t idx = 0;
      parseNumber(segs[i + 1], idx);
      if (idx >= list.size() || !list[idx]) {
        r.why = where(cur) + " list '" + seg + "' has " + std::to_string(list.size()) +
                " clips, none at " + segs[i + 1];
        return r;
      }
      cur = list[idx];
      ++i;
      continue;
    }
    Clip* c = cur->child(seg);
    if (!c) {
      std::string names;
      for (Clip* k : cur->children()) {
        if (k->name().empty()) continue;
        if (!names.empty()) names += ", ";
        names += k->name();
      }
      r.why = where(cur) + " has no child '" + seg + "'" +
              (names.empty() ? std::string(" (it has no named children)") : " (children: " + names + ")");
      return r;
    }
    cur = c;
  }
  r.clip = cur;
  return r;
}

Clip* Driver::present(const std::string& path) const {
  Located l = locate(path);
  if (!l.clip) fail("'" + path + "' is absent: " + l.why);
  return l.clip;
}

namespace {
// The first clip from `c` up that is switched off, for messages.
const Clip* hiddenBy(const Clip* c) {
  for (; c; c = c->parent())
    if (!c->visible) return c;
  return nullptr;
}
}  // namespace

Clip* Driver::shown(const std::string& path) const {
  Clip* c = present(path);
  if (!c->visibleOnStage()) {
    const Clip* h = hiddenBy(c);
    std::string p = stage_.pathOf(h);
    fail("'" + path + "' is hidden" + (h == c ? std::string() : " ('" + p + "' is not visible)"));
  }
  return c;
}

void Driver::centre(Clip* c, float& x, float& y) const {
  float gx, gy;
  c->globalPos(gx, gy);
  x = gx + c->width * c->globalScaleX() / 2;
  y = gy + c->height * c->globalScaleY() / 2;
}

// ---- time

void Driver::cmdFrames(Args& a) {
  int64_t n = a.count("a frame count");
  a.end();
  for (int64_t i = 0; i < n; ++i) frame();
}

void Driver::cmdWait(Args& a) {
  int64_t ms = a.duration("milliseconds");
  a.end();
  int64_t until = stage_.runningMs() + ms;
  while (stage_.runningMs() < until) frame();
}

void Driver::cmdUntil(Args& a) {
  std::string want = a.word("a screen label");
  int64_t limit = a.done() ? 60000 : a.duration("a time limit in milliseconds");
  a.end();
  const auto& labels = ScreenRoot::screenLabels();
  if (want != "launch" && std::find(labels.begin(), labels.end(), want) == labels.end())
    fail("unknown screen '" + want + "'");
  int64_t start = stage_.runningMs();
  while (screenName() != want) {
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
  if ((w[0] != '+' && w[0] != '-') || !parseNumber(w, d))
    fail("expected +MS, -MS or set MS, got " + scriptQuote(w));
  a.end();
  int64_t now = stage_.nowMs();
  if (d > 0 && d > kLatestWallClockMs - now) fail("clock " + w + " moves the wall clock too late" + range);
  if (d < 0 && d < -now) fail("clock " + w + " moves the wall clock before 1970" + range);
  stage_.shiftWallClock(d);
}

// ---- input

void Driver::pointAt(Args& a, const char* verb, float& x, float& y) {
  if (a.nextIsNumber()) {
    x = float(a.number("x"));
    y = float(a.number("y"));
  } else {
    std::string path = a.word("a clip path or X Y");
    Clip* c = shown(path);
    if (c->width <= 0 || c->height <= 0) fail("'" + path + "' has no size to " + verb);
    centre(c, x, y);
  }
  a.end();
}

void Driver::cmdTap(Args& a) {
  float x, y;
  pointAt(a, "tap", x, y);
  held_ = false;
  px_ = x;
  py_ = y;
  stage_.pointerDown(x, y);
  stage_.pointerUp(x, y);
}

void Driver::cmdPress(Args& a) {
  float x, y;
  pointAt(a, "press", x, y);
  held_ = true;
  px_ = x;
  py_ = y;
  stage_.pointerDown(x, y);
}

void Driver::cmdRelease(Args& a) {
  float x = px_, y = py_;
  if (a.nextIsNumber()) {
    x = float(a.number("x"));
    y = float(a.number("y"));
  } else if (!a.done()) {
    centre(shown(a.word("a clip path")), x, y);
  }
  a.end();
  if (!held_) fail("nothing is pressed (press first)");
  if (x != px_ || y != py_) stage_.pointerMove(x, y);
  held_ = false;
  px_ = x;
  py_ = y;
  stage_.pointerUp(x, y);
}

void Driver::cmdSlideoff(Args& a) {
  std::string path = a.word("a clip path");
  a.end();
  Clip* c = shown(path);
  if (c->width <= 0 || c->height <= 0) fail("'" + path + "' has no size");
  if (!held_) {
    centre(c, px_, py_);
    held_ = true;
    stage_.pointerDown(px_, py_);
  }
  // A point just outside the clip, on the stage if there is room.
  float gx, gy;
  c->globalPos(gx, gy);
  float w = c->width * c->globalScaleX(), h = c->height * c->globalScaleY();
  float x0 = std::min(gx, gx + w), x1 = std::max(gx, gx + w);
  float y0 = std::min(gy, gy + h), y1 = std::max(gy, gy + h);
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float gap = 10;
  std::pair<float, float> options[] = {
      {cx, y1 + gap}, {cx, y0 - gap}, {x1 + gap, cy}, {x0 - gap, cy}};
  std::pair<float, float> off = options[0];
  for (auto& o : options)
    if (o.first >= 0 && o.first <= stage_.stageWidth() && o.second >= 0 && o.second <= stage_.stageHeight()) {
      off = o;
      break;
    }
  px_ = off.first;
  py_ = off.second;
  stage_.pointerMove(px_, py_);
  frame();
  held_ = false;
  stage_.pointerUp(px_, py_);
}

void Driver::cmdSwipe(Args& a) {
  std::string path = a.word("a clip path");
  float tx, ty;
  if (a.nextIsNumber()) {
    tx = float(a.number("x"));
    ty = float(a.number("y"));
  } else {
    centre(present(a.word("X Y or a target clip path")), tx, ty);
  }
  a.end();
  Clip* c = shown(path);
  if (c->width <= 0 || c->height <= 0) fail("'" + path + "' has no size to swipe");
  float sx, sy;
  centre(c, sx, sy);
  held_ = true;
  px_ = sx;
  py_ = sy;
  stage_.pointerDown(sx, sy);
  const int steps = 6;
  for (int i = 1; i <= steps; ++i) {
    frame();
    px_ = sx + (tx - sx) * float(i) / steps;
    py_ = sy + (ty - sy) * float(i) / steps;
    stage_.pointerMove(px_, py_);
  }
  held_ = false;
  stage_.pointerUp(tx, ty);
}

void Driver::cmdType(Args& a) {
  std::string path = a.word("a field path");
  std::string t = a.text("the text to type");
  a.end();
  Clip* c = shown(path);
  if (!c->editable()) fail("'" + path + "' is not an editable field");
  stage_.setFocus(c);
  stage_.typeText(c, t);
}

void Driver::cmdClear(Args& a) {
  std::string path = a.word("a field path");
  a.end();
  Clip* c = shown(path);
  if (!c->editable()) fail("'" + path + "' is not an editable field");
  stage_.setFocus(c);
  for (size_t guard = c->text().size(); guard > 0 && !c->text().empty(); --guard) stage_.backspace(c);
}

void Driver::cmdKey(Args& a) {
  std::string k = a.word("a key name");
  a.end();
  if (k != "back") fail("unknown key '" + k + "' (keys: back)");
  stage_.key(k);
}

// ---- outside services

void Driver::deliver(std::function<void()> fn, const char* what) {
  if (!events_) fail(std::string("'") + what + "' needs scripted events wired into the services");
  events_->post(std::move(fn));
  frame();
}

void Driver::cmdAd(Args& a) {
  std::string op = a.word("dismiss-splash, reward, close or fail");
  std::string code, pos;
  if (op == "dismiss-splash") {
    code = "ad_splash_dismiss";
    pos = "GroupIndex";
  } else if (op == "reward" || op == "close" || op == "fail") {
    pos = a.text("an ad position");
    code = op == "reward" ? "ad_reward_onReward" : op == "close" ? "ad_reward_onClose" : "ad_reward_onFail";
  } else {
    fail("unknown ad event '" + op + "' (dismiss-splash, reward, close, fail)");
  }
  a.end();
  if (!hs_ && hooks_.ad) {
    std::string err = hooks_.ad(op, op == "dismiss-splash" ? std::string() : pos);
    if (!err.empty()) fail(err);
    return;
  }
  AdEvents* reg = stage_.services().adEvents;
  if (!reg) fail("this backend has no ad status registry");
  Stage* st = &stage_;
  deliver(
      [reg, st, code, pos] {
        // Traced before it is handled, so what the handler does follows it in the trace.
        st->trace("ad", {{"call", "status"}, {"args", {code, pos}}, {"taken", reg->has(code + pos)}, {"from", "script"}});
        reg->emit(code + pos);
      },
      "ad");
}

void Driver::cmdNet(Args& a) {
  std::string w = a.word("up or down");
  a.end();
  if (w != "up" && w != "down") fail("expected up or down, got '" + w + "'");
  if (hs_) {
    hs_->reachability.up = w == "up";
  } else if (hooks_.net) {
    std::string err = hooks_.net(w == "up");
    if (!err.empty()) fail(err);
  } else {
    fail("'net' needs the headless backend or a network handler");
  }
}

void Driver::cmdDownload(Args& a) {
  std::string w = a.word("ok, fail or hold");
  a.end();
  if (w != "ok" && w != "fail" && w != "hold") fail("expected ok, fail or hold, got '" + w + "'");
  if (!hs_) {
    if (!hooks_.download) fail("'download' needs the headless backend or a download handler");
    std::string err = hooks_.download(w);
    if (!err.empty()) fail(err);
    return;
  }
  if (w == "hold") return;
  if (hs_->downloads.pending() == 0) fail("no download is pending");
  auto* dl = &hs_->downloads;
  bool ok = w == "ok";
  deliver([dl, ok] { dl->completeOldest(ok); }, "download");
}

void Driver::cmdWindow(Args& a) {
  std::string w = a.word("the window's size WxH");
  a.end();
  size_t x = w.find('x');
  int64_t ww = 0, wh = 0;
  if (x == std::string::npos || !parseNumber(w.substr(0, x), ww) || !parseNumber(w.substr(x + 1), wh) ||
      ww < 1 || wh < 1 || ww > 16384 || wh > 16384)
    fail("expected the window's size as WIDTHxHEIGHT in pixels (e.g. 500x700), got '" + w + "'");
  if (!hooks_.window) fail("'window' needs the desktop window");
  std::string err = hooks_.window(int(ww), int(wh));
  if (!err.empty()) fail(err);
}

void Driver::cmdMusic(Args& a) {
  std::string op = a.word("end");
  if (op != "end") fail("unknown music command '" + op + "' (end TRACK)");
  std::string track = a.text("a track name");
  a.end();
  auto& hs = needHeadless("music end");
  auto active = hs.audio.activeTracks();
  if (std::find(active.begin(), active.end(), track) == active.end()) {
    std::string list;
    for (auto& t : active) list += (list.empty() ? "" : ", ") + t;
    fail("no playback of " + show(track) + " is active" +
         (list.empty() ? std::string(" (nothing plays)") : " (playing: " + list + ")"));
  }
  auto* audio = &hs.audio;
  deliver([audio, track] { audio->completeTrack(track); }, "music end");
}

void Driver::cmdSave(Args& a) {
  std::string op = a.word("set");
  if (op != "set") fail("unknown save command '" + op + "' (set KEY JSON)");
  std::string key = a.text("a record key");
  nlohmann::json v = a.json("the value");
  stage_.save().set(key, v);
  if (!stage_.save().flush()) fail("the save record could not be written");
}

// ---- expectations

void Driver::cmdExpect(Args& a) {
  std::string what = a.word("what to expect (screen, save, member, field, count, visible, hidden, "
                            "state, text, sfx, music, volume, ad, browser, exit-dialog)");
  auto mismatch = [](const std::string& expected, const std::string& got) {
    fail("expected " + expected + ", got " + got);
  };

  if (what == "screen") {
    std::string want = a.word("a screen label");
    a.end();
    std::string got = screenName();
    if (got != want) mismatch("screen " + show(want), show(got));
  } else if (what == "save") {
    std::string key = a.text("a record key");
    nlohmann::json want = a.json("the expected value");
    const nlohmann::json* v = stage_.save().raw(key);
    nlohmann::json got = v ? *v : nlohmann::json(nullptr);
    if (got != want) mismatch("save " + key + " = " + show(want), show(got));
  } else if (what == "member") {
    std::string name = a.word("a ScreenRoot member");
    nlohmann::json want = a.json("the expected value");
    ScreenRoot& r = screenRoot();
    std::map<std::string, nlohmann::json> members = {
        {"pflag", r.pflag},   {"aflag", r.aflag},       {"kflag", r.kflag},
        {"mflag", r.mflag},   {"bflag", r.bflag},       {"m1flag", r.m1flag},
        {"m2flag", r.m2flag}, {"rand_old", r.rand_old}, {"go", r.go},
        {"kaipingtime", r.kaipingtime}, {"appid1", r.appid1},
    };
    auto it = members.find(name);
    if (it == members.end()) {
      std::string names;
      for (auto& [k, v] : members) names += (names.empty() ? "" : ", ") + k;
      fail("unknown member '" + name + "' (members: " + names + ")");
    }
    if (it->second != want) mismatch("member " + name + " = " + show(want), show(it->second));
  } else if (what == "field" || what == "count") {
    std::string path = a.word("PATH.NAME");
    auto dot = path.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == path.size())
      fail("expected PATH.NAME (a clip path and the " + what + "'s name), got '" + path + "'");
    std::string owner = path.substr(0, dot), name = path.substr(dot + 1);
    Clip* c = present(owner);
    auto names = [&] {
      std::string s;
      for (auto& n : c->fieldNames()) s += (s.empty() ? "" : ", ") + n;
      return s.empty() ? std::string("none") : s;
    };
    if (what == "field") {
      nlohmann::json want = a.json("the expected value");
      nlohmann::json got;
      if (!c->readField(name, got))
        fail("'" + owner + "' exposes no field '" + name + "' (exposed: " + names() + ")");
      if (got != want) mismatch(path + " = " + show(want), show(got));
    } else {
      int64_t want = a.count("the expected count");
      a.end();
      std::vector<Clip*> list;
      if (!c->readList(name, list))
        fail("'" + owner + "' exposes no list '" + name + "' (exposed: " + names() + ")");
      if (int64_t(list.size()) != want)
        mismatch(std::to_string(want) + " clips in " + path, std::to_string(list.size()));
    }
  } else if (what == "visible") {
    std::string path = a.word("a clip path");
    a.end();
    Located l = locate(path);
    if (!l.clip) mismatch("'" + path + "' visible", "absent (" + l.why + ")");
    if (!l.clip->visibleOnStage()) {
      const Clip* h = hiddenBy(l.clip);
      mismatch("'" + path + "' visible",
               h == l.clip ? std::string("hidden") : "hidden ('" + stage_.pathOf(h) + "' is not visible)");
    }
  } else if (what == "hidden") {
    std::string path = a.word("a clip path");
    a.end();
    Located l = locate(path);
    if (l.clip && l.clip->visibleOnStage()) mismatch("'" + path + "' hidden", "visible");
  } else if (what == "state") {
    std::string path = a.word("a clip path");
    std::string want = a.text("a state label or number");
    a.end();
    Clip* c = present(path);
    std::string label = c->stateLabel();
    std::string got = "state " + std::to_string(c->state()) + (label.empty() ? "" : " (" + show(label) + ")");
    int64_t n = 0;
    bool ok = parseNumber(want, n) ? c->state() == n : label == want;
    if (!ok) mismatch("'" + path + "' in state " + (parseNumber(want, n) ? want : show(want)), got);
  } else if (what == "text") {
    std::string path = a.word("a clip path");
    std::string want = a.text("the expected text");
    a.end();
    Clip* c = present(path);
    if (c->text() != want) mismatch("text " + show(want) + " in '" + path + "'", show(c->text()));
  } else if (what == "sfx") {
    auto& hs = needHeadless("expect sfx");
    std::string name = a.text("an effect name or none");
    bool none = name == "none";
    int64_t want = none ? 0 : a.done() ? 1 : a.count("the expected count");
    a.end();
    const auto& fx = hs.audio.effects;
    std::vector<std::string> since(fx.begin() + std::min(sfxSeen_, fx.size()), fx.end());
    sfxSeen_ = fx.size();
    int64_t got = none ? int64_t(since.size()) : std::count(since.begin(), since.end(), name);
    if (got != want) {
      std::string list;
      for (auto& s : since) list += (list.empty() ? "" : ", ") + s;
      mismatch(none ? std::string("no sound effect") : name + " played " + std::to_string(want) + " times",
               std::to_string(got) + (list.empty() ? std::string(" (nothing played)") : " (played: " + list + ")"));
    }
  } else if (what == "music") {
    auto& hs = needHeadless("expect music");
    std::string track = a.text("a track name");
    std::string st = a.word("playing or stopped");
    a.end();
    if (st != "playing" && st != "stopped") fail("expected playing or stopped, got '" + st + "'");
    auto active = hs.audio.activeTracks();
    bool playing = std::find(active.begin(), active.end(), track) != active.end();
    if (playing != (st == "playing")) {
      std::string list;
      for (auto& t : active) list += (list.empty() ? "" : ", ") + t;
      mismatch(track + " " + st, std::string(playing ? "playing" : "stopped") +
                                     (list.empty() ? std::string(" (nothing plays)") : " (playing: " + list + ")"));
    }
  } else if (what == "volume") {
    auto& hs = needHeadless("expect volume");
    double want = a.number("the expected volume");
    a.end();
    double got = hs.audio.volume();
    if (std::abs(got - want) > 1e-6) mismatch("volume " + show(nlohmann::json(want)), show(nlohmann::json(got)));
  } else if (what == "ad") {
    auto& hs = needHeadless("expect ad");
    std::string call = a.word("an ad call name or none");
    nlohmann::json args;
    if (!a.done()) args = a.json("the expected arguments");
    if (!args.is_null() && !args.is_array()) fail("expected the arguments as a JSON array");
    const auto& calls = hs.ads.calls;
    size_t from = std::min(adSeen_, calls.size());
    auto describe = [&] {
      std::string d;
      for (size_t i = from; i < calls.size(); ++i) {
        nlohmann::json j = calls[i].args;
        d += (d.empty() ? "" : ", ") + calls[i].name + " " + j.dump();
      }
      return d.empty() ? std::string("no ad call") : d;
    };
    if (call == "none") {
      if (from < calls.size()) mismatch("no ad call", describe());
      return;
    }
    std::vector<std::string> want;
    if (args.is_array())
      for (auto& v : args) want.push_back(argText(v));
    for (size_t i = from; i < calls.size(); ++i) {
      if (calls[i].name != call || (args.is_array() && calls[i].args != want)) continue;
      adSeen_ = i + 1;  // the next expectation looks at the calls after this one
      return;
    }
    mismatch("ad call " + call + (args.is_array() ? " " + nlohmann::json(want).dump() : std::string()),
             describe());
  } else if (what == "browser") {
    auto& hs = needHeadless("expect browser");
    std::string url = a.text("a URL or none");
    a.end();
    const auto& op = hs.browser.opened;
    std::vector<std::string> since(op.begin() + std::min(browserSeen_, op.size()), op.end());
    browserSeen_ = op.size();
    std::string got = since.empty() ? std::string("no page opened") : show(since.back());
    if (url == "none") {
      if (!since.empty()) mismatch("no page opened", got);
    } else if (since.empty() || since.back() != url) {
      mismatch("browser opened " + show(url), got);
    }
  } else if (what == "exit-dialog") {
    auto& hs = needHeadless("expect exit-dialog");
    int64_t want = a.done() ? 1 : a.count("the expected count");
    a.end();
    int got = hs.exitDialog.shown - exitSeen_;
    exitSeen_ = hs.exitDialog.shown;
    if (got != want)
      mismatch("the exit dialog opened " + std::to_string(want) + " times", std::to_string(got));
  } else {
    fail("unknown expectation '" + what + "' (screen, save, member, field, count, visible, hidden, "
         "state, text, sfx, music, volume, ad, browser, exit-dialog)");
  }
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
    std::function<void(const Clip*, int)> walk = [&](const Clip* c, int depth) {
      out << std::string(size_t(depth) * 2, ' ') << (c->name().empty() ? "?" : c->name()) << ' '
          << c->kind() << " state=" << c->state();
      if (!c->stateLabel().empty()) out << ':' << c->stateLabel();
      if (c->playing()) out << " playing";
      if (!c->visible) out << " hidden";
      out << " at=" << c->x << ',' << c->y;
      if (c->width > 0 || c->height > 0) out << " size=" << c->width << 'x' << c->height;
      if (c->scaleX != 1 || c->scaleY != 1) out << " scale=" << c->scaleX << ',' << c->scaleY;
      if (c->alpha != 1) out << " alpha=" << c->alpha;
      if (!c->look().empty()) out << " look=" << c->look();
      if (c->editable()) out << " editable=" << c->maxChars();
      if (!c->text().empty()) out << " text=" << show(c->text());
      auto f = c->fieldNames();
      if (!f.empty()) {
        out << " exposes=";
        for (size_t i = 0; i < f.size(); ++i) out << (i ? "," : "") << f[i];
      }
      out << '\n';
      for (const Clip* k : c->children()) walk(k, depth + 1);
    };
    walk(root, 0);
  } else {
    fail("expected tree or save, got '" + what + "'");
  }
  out.flush();
}

// ---- the headless game ---------------------------------------------------------------------

HeadlessGame::HeadlessGame(Config cfg)
    : game(cfg.game, events.wire(services.services())), driver(game, &services, &events) {
  services.screen.visibleW = float(cfg.screenW);
  services.screen.visibleH = float(cfg.screenH);
  services.screen.resolutionW = float(cfg.screenW);
  services.screen.resolutionH = float(cfg.screenH);
  services.screen.stageW = cfg.game.stage.stageW;
  services.screen.stageH = cfg.game.stage.stageH;
  if (cfg.launch) game.launch();
}

}  // namespace vm

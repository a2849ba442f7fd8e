// The `expect` commands, one small function each, found by name in one table.
#include <algorithm>
#include <cmath>
#include <map>

#include "app/clip_path.h"
#include "app/driver.h"
#include "app/script_args.h"
#include "platform/clip.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/screen_root.h"

namespace vm {

using namespace script;

namespace {

// Callers count on this not returning: expectVisible dereferences l.clip straight after the
// mismatch for an absent clip. If it ever came back, that would be a null dereference.
[[noreturn]] void mismatch(const std::string& expected, const std::string& got) {
  fail("expected " + expected + ", got " + got);
}

// Ad arguments are recorded as text; expected JSON values compare by the same spelling.
std::string argText(const nlohmann::json& j) {
  // A string gives its bare characters, without JSON quotes. Anything else takes its JSON
  // spelling, so the number 5 becomes "5" and true becomes "true", ready to compare with the
  // recorded text.
  if (j.is_string()) return j.get<std::string>();
  return j.dump();
}

// A clip by path that may be absent; a path that cannot be used fails.
Located locateOrFail(const Stage& stage, const std::string& path) {
  Located l = locateClip(stage, path);
  // A refused path fails here. A clip that is merely absent comes back as a null clip with the
  // reason in why, and the caller decides: expectVisible reports a mismatch, expectHidden accepts
  // it.
  if (l.refused) fail(l.why);
  return l;
}

}  // namespace

void Driver::cmdExpect(Args& a) {
  using Fn = void (Driver::*)(Args&);
  // Built once, on the first call. Both messages below spell out the same names by hand, so a new
  // entry has to be added there as well.
  static const std::map<std::string, Fn> table = {
      {"screen", &Driver::expectScreen},   {"save", &Driver::expectSave},
      {"member", &Driver::expectMember},   {"field", &Driver::expectField},
      {"count", &Driver::expectCount},     {"visible", &Driver::expectVisible},
      {"hidden", &Driver::expectHidden},   {"state", &Driver::expectState},
      {"text", &Driver::expectText},       {"sfx", &Driver::expectSfx},
      {"music", &Driver::expectMusic},     {"volume", &Driver::expectVolume},
      {"ad", &Driver::expectAd},           {"browser", &Driver::expectBrowser},
      {"exit-dialog", &Driver::expectExitDialog},
  };
  std::string what = a.word("what to expect (screen, save, member, field, count, visible, hidden, "
                            "state, text, sfx, music, volume, ad, browser, exit-dialog)");
  auto it = table.find(what);
  // Once the name is found, the handler reads its own arguments from the same Args, which already
  // stands past the name.
  if (it == table.end())
    fail("unknown expectation '" + what + "' (screen, save, member, field, count, visible, hidden, "
         "state, text, sfx, music, volume, ad, browser, exit-dialog)");
  (this->*(it->second))(a);
}

void Driver::expectScreen(Args& a) {
  std::string want = a.word("a screen label");
  a.end();
  std::string got = screenName();
  if (got != want) mismatch("screen " + show(want), show(got));
}

void Driver::expectSave(Args& a) {
  std::string key = a.text("a record key");
  nlohmann::json want = a.json("the expected value");
  const nlohmann::json* v = stage_.save().raw(key);
  // A missing key reads as JSON null. Expecting null therefore passes both for a record without
  // the key and for a key that holds null.
  nlohmann::json got = v ? *v : nlohmann::json(nullptr);
  if (got != want) mismatch("save " + key + " = " + show(want), show(got));
}

void Driver::expectMember(Args& a) {
  std::string name = a.word("a ScreenRoot member");
  nlohmann::json want = a.json("the expected value");
  ScreenRoot& r = screenRoot();
  // Rebuilt on each call because it holds copies of the current values; making it static like the
  // command table would freeze them at the first check. The sorted map also lists the names in
  // order in the failure message.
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
}

void Driver::expectField(Args& a) { expectExposed(a, true); }
void Driver::expectCount(Args& a) { expectExposed(a, false); }

// PATH.NAME: a field (field) or a list (count) the clip at PATH exposes.
void Driver::expectExposed(Args& a, bool field) {
  std::string path = a.word("PATH.NAME");
  // The last dot separates the name, so the clip path may contain dots itself: "a.b.score" gives
  // owner "a.b" and name "score". Without a dot, or with nothing before or after it ("score",
  // ".score", "a."), the next test fails the command.
  auto dot = path.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == path.size())
    fail(std::string("expected PATH.NAME (a clip path and the ") + (field ? "field" : "count") + "'s name), got '" + path + "'");
  std::string owner = path.substr(0, dot), name = path.substr(dot + 1);
  Clip* c = present(owner);
  // Called just while a failure message is being built. It uses c without a null test, as do the
  // reads below, so present() must hand back a real clip or fail.
  auto names = [&] {
    std::string s;
    for (auto& n : c->fieldNames()) s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? std::string("none") : s;
  };
  if (field) {
    nlohmann::json want = a.json("the expected value");
    nlohmann::json got;
    // readField reports an unknown name through its result, which keeps a misspelt field apart
    // from a field with the wrong value.
    if (!c->readField(name, got))
      fail("'" + owner + "' exposes no field '" + name + "' (exposed: " + names() + ")");
    if (got != want) mismatch(path + " = " + show(want), show(got));
  } else {
    int64_t want = a.count("the expected count");
    a.end();
    std::vector<Clip*> list;
    if (!c->readList(name, list))
      fail("'" + owner + "' exposes no list '" + name + "' (exposed: " + names() + ")");
    // The size is cast to the signed type of want, so the two are not compared as unsigned
    // numbers.
    if (int64_t(list.size()) != want)
      mismatch(std::to_string(want) + " clips in " + path, std::to_string(list.size()));
  }
}

void Driver::expectVisible(Args& a) {
  std::string path = a.word("a clip path");
  a.end();
  Located l = locateOrFail(stage_, path);
  if (!l.clip) mismatch("'" + path + "' visible", "absent (" + l.why + ")");
  if (!l.clip->visibleOnStage()) {
    // A clip can be invisible because of another clip. hiddenBy finds the one responsible: if it
    // is the clip itself the message just says hidden, otherwise it names the other clip's path.
    const Clip* h = hiddenBy(l.clip);
    mismatch("'" + path + "' visible",
             h == l.clip ? std::string("hidden") : "hidden ('" + stage_.pathOf(h) + "' is not visible)");
  }
}

void Driver::expectHidden(Args& a) {
  std::string path = a.word("a clip path");
  a.end();
  Located l = locateOrFail(stage_, path);
  // An absent clip counts as hidden. A refused path does not get this far, since locateOrFail has
  // already failed on it, so an unusable path cannot pass as a hidden clip.
  if (l.clip && l.clip->visibleOnStage()) mismatch("'" + path + "' hidden", "visible");
}

void Driver::expectState(Args& a) {
  std::string path = a.word("a clip path");
  std::string want = a.text("a state label or number");
  a.end();
  Clip* c = present(path);
  std::string label = c->stateLabel();
  std::string got = "state " + std::to_string(c->state()) + (label.empty() ? "" : " (" + show(label) + ")");
  int64_t n = 0;
  // Text that parses as a number is compared with the state number, anything else with the label.
  // Expecting "3" looks at state() alone, even if some state is labelled "3"; expecting "open"
  // needs exactly that label.
  bool ok = parseNumber(want, n) ? c->state() == n : label == want;
  // The second parse just picks the spelling in the message: a number is printed bare, a label
  // through show().
  if (!ok) mismatch("'" + path + "' in state " + (parseNumber(want, n) ? want : show(want)), got);
}

void Driver::expectText(Args& a) {
  std::string path = a.word("a clip path");
  std::string want = a.text("the expected text");
  a.end();
  Clip* c = present(path);
  if (c->text() != want) mismatch("text " + show(want) + " in '" + path + "'", show(c->text()));
}

void Driver::expectSfx(Args& a) {
  auto& hs = needHeadless("expect sfx");
  std::string name = a.text("an effect name or none");
  bool none = name == "none";
  // With "none" no count is read. A name with nothing after it means exactly one play, not at
  // least one.
  int64_t want = none ? 0 : a.done() ? 1 : a.count("the expected count");
  a.end();
  const auto& fx = hs.audio.effects;
  // Looks at the effects recorded since the last `expect sfx`. With sfxSeen_ at 2 and effects a,
  // b, c, c the slice is c, c, so expecting c twice passes. The min keeps the start inside the
  // list if it is shorter than the mark.
  std::vector<std::string> since(fx.begin() + std::min(sfxSeen_, fx.size()), fx.end());
  // The mark moves to the end before the comparison and whatever the name, so effects not asked
  // about are used up too. Two different effects from the same stretch cannot be checked by two
  // commands in a row.
  sfxSeen_ = fx.size();
  // For "none" the plays of every effect count, so a single one of any name is a mismatch.
  int64_t got = none ? int64_t(since.size()) : std::count(since.begin(), since.end(), name);
  if (got != want) {
    std::string list;
    for (auto& s : since) list += (list.empty() ? "" : ", ") + s;
    mismatch(none ? std::string("no sound effect") : name + " played " + std::to_string(want) + " times",
             std::to_string(got) + (list.empty() ? std::string(" (nothing played)") : " (played: " + list + ")"));
  }
}

void Driver::expectMusic(Args& a) {
  auto& hs = needHeadless("expect music");
  std::string track = a.text("a track name");
  std::string st = a.word("playing or stopped");
  a.end();
  if (st != "playing" && st != "stopped") fail("expected playing or stopped, got '" + st + "'");
  // Asks what is active now; unlike the effects, there is no mark and repeating the check changes
  // nothing.
  auto active = hs.audio.activeTracks();
  bool playing = std::find(active.begin(), active.end(), track) != active.end();
  // Compares two yes-or-no answers, so one test covers both failures: a track that plays when
  // "stopped" was expected, and one that does not when "playing" was.
  if (playing != (st == "playing")) {
    std::string list;
    for (auto& t : active) list += (list.empty() ? "" : ", ") + t;
    mismatch(track + " " + st, std::string(playing ? "playing" : "stopped") +
                                   (list.empty() ? std::string(" (nothing plays)") : " (playing: " + list + ")"));
  }
}

void Driver::expectVolume(Args& a) {
  auto& hs = needHeadless("expect volume");
  double want = a.number("the expected volume");
  a.end();
  double got = hs.audio.volume();
  // Decimals such as 0.3 have no exact binary form, so a small tolerance takes the place of
  // equality.
  if (std::abs(got - want) > 1e-6) mismatch("volume " + show(nlohmann::json(want)), show(nlohmann::json(got)));
}

void Driver::expectAd(Args& a) {
  auto& hs = needHeadless("expect ad");
  std::string call = a.word("an ad call name or none");
  nlohmann::json args;
  // Without arguments args stays null, which below means that the call matches by name alone. An
  // empty array is different: it matches a call recorded with no arguments.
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
    // Passing or failing, "none" leaves adSeen_ where it is; the mark moves on a match alone.
    if (from < calls.size()) mismatch("no ad call", describe());
    return;
  }
  std::vector<std::string> want;
  if (args.is_array())
    for (auto& v : args) want.push_back(argText(v));
  for (size_t i = from; i < calls.size(); ++i) {
    // The search skips calls that do not match, and a match uses them up. With adSeen_ at 1 and
    // calls a, b, c, b, expecting c matches index 2 and sets the mark to 3, so the first b can no
    // longer be matched but the second can.
    if (calls[i].name != call || (args.is_array() && calls[i].args != want)) continue;
    adSeen_ = i + 1;  // the next expectation looks at the calls after this one
    return;
  }
  mismatch("ad call " + call + (args.is_array() ? " " + nlohmann::json(want).dump() : std::string()),
           describe());
}

void Driver::expectBrowser(Args& a) {
  auto& hs = needHeadless("expect browser");
  std::string url = a.text("a URL or none");
  a.end();
  const auto& op = hs.browser.opened;
  std::vector<std::string> since(op.begin() + std::min(browserSeen_, op.size()), op.end());
  // As with effects, the mark moves before the check, so each page is looked at by one command.
  browserSeen_ = op.size();
  // The last page opened since the mark is the one compared. If A and then B were opened,
  // expecting B passes and expecting A fails; "none" needs that no page was opened at all.
  std::string got = since.empty() ? std::string("no page opened") : show(since.back());
  if (url == "none") {
    if (!since.empty()) mismatch("no page opened", got);
  } else if (since.empty() || since.back() != url) {
    mismatch("browser opened " + show(url), got);
  }
}

void Driver::expectExitDialog(Args& a) {
  auto& hs = needHeadless("expect exit-dialog");
  int64_t want = a.done() ? 1 : a.count("the expected count");
  a.end();
  // The dialog keeps a running total, so the difference from the last check is what counts: 5
  // shown with exitSeen_ at 3 gives 2. Without a count, exactly one is expected.
  int got = hs.exitDialog.shown - exitSeen_;
  exitSeen_ = hs.exitDialog.shown;
  if (got != want)
    mismatch("the exit dialog opened " + std::to_string(want) + " times", std::to_string(got));
}

}  // namespace vm

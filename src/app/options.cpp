#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <chrono>
#include <functional>
#include <limits>
#include <random>
#include <string_view>
#include <vector>

#include "app/script_args.h"
#include "cards/card_record.h"
#include "platform/stage.h"

namespace vm {

namespace {

std::string inQuotes(const std::string& s) { return "'" + s + "'"; }

// A check of an option's value with the option's own wording: CLI11 reports a failure as
// "<option>: expected <wants>, got '<value>'". `ok` may rewrite the value it accepts.
CLI::Validator expecting(std::string wants, std::function<bool(std::string&)> ok) {
  return CLI::Validator(
      [wants, ok](std::string& val) {
        std::string given = val;
        return ok(val) ? std::string() : "expected " + wants + ", got " + inQuotes(given);
      },
      "");
}
// The same around one of CLI11's own validators.
CLI::Validator expecting(std::string wants, CLI::Validator check) {
  return expecting(std::move(wants), [check](std::string& val) { return check(val).empty(); });
}

// A whole number in [lo, hi], read as the scripts read numbers (decimal digits, an optional
// sign) and handed on in plain decimal.
template <class T>
CLI::Validator wholeNumber(std::string wants, T lo = std::numeric_limits<T>::min(),
                           T hi = std::numeric_limits<T>::max()) {
  return expecting(std::move(wants), [lo, hi](std::string& val) {
    T n{};
    if (!script::parseNumber(val, n) || n < lo || n > hi) return false;
    val = std::to_string(n);
    return true;
  });
}

// WIDTHxHEIGHT, each a whole number from 1 to kMaxScreenSide.
constexpr int kMaxScreenSide = 4096;  // a larger screen takes gigabytes and seconds a frame
bool readScreen(const std::string& val, int& w, int& h) {
  auto x = val.find('x');
  return x != std::string::npos && script::parseNumber(val.substr(0, x), w) &&
         script::parseNumber(val.substr(x + 1), h) && w >= 1 && h >= 1 && w <= kMaxScreenSide &&
         h <= kMaxScreenSide;
}

// An option that takes a value, named `typeName` in the help. CLI11 lets the value be
// missing, so that parseOptions reports a missing one in the options' own words.
CLI::Option* valued(CLI::Option* opt, const char* typeName) { return opt->type_name(typeName)->expected(0, 1); }

// The whole command line: every option with its text, its value's check and where it goes.
void declare(CLI::App& app, AppOptions& o) {
  app.set_help_flag();  // --help is a flag of ours: main() prints the text
  app.allow_extras();   // reported by parseOptions, in the same words as every other mistake
  // As with any command line: the last of a repeated option counts; a flag takes no value.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  auto fmt = app.get_formatter();
  fmt->label("Usage", "usage");
  fmt->label("OPTIONS", "options");
  fmt->column_width(22);
  const CLI::Validator noValue(
      [](std::string& val) { return val == "true" ? std::string() : std::string("this option takes no value"); }, "");

  const std::string run = "the run", window = "the desktop window";
  app.add_flag("--headless", o.headless, "run without a window on the virtual clock (needs --script)")
      ->check(noValue)->group(run);
  valued(app.add_option("--script", o.script,
                        "play a scenario script; headless runs exit 0 when it passes,\n"
                        "1 with the failing line's message otherwise"),
         "FILE")->group(run);
  app.add_flag("--trace", o.trace, "print every observable event as one JSON object a line")
      ->check(noValue)->group(run);
  valued(app.add_option("--save-dir", o.saveDir,
                        "folder of the save record (default: the per-user data folder;\n"
                        "headless runs without it keep the record in memory)"),
         "DIR")->group(run);
  valued(app.add_option_function<uint64_t>("--seed", [&o](uint64_t n) { o.seed = n; },
                                           "seed of the random source (default: 1 headless, random otherwise)"),
         "N")
      ->transform(wholeNumber<uint64_t>("a whole number from 0 to 18446744073709551615"))->group(run);
  valued(app.add_option_function<int64_t>("--start-ms", [&o](int64_t n) { o.startMs = n; },
                                          "wall clock at start, ms since the epoch, up to " +
                                              std::to_string(kLatestWallClockMs) +
                                              "\n(the end of the year 9999; default: now)"),
         "MS")
      ->transform(wholeNumber<int64_t>("milliseconds since the epoch from 0 to " +
                                           std::to_string(kLatestWallClockMs) + " (the end of the year 9999)",
                                       0, kLatestWallClockMs))
      ->group(run);
  valued(app.add_option_function<std::string>(
             "--screen", [&o](const std::string& val) { readScreen(val, o.screenW, o.screenH); },
             "phone screen size in pixels (default 720x1280)"),
         "WxH")
      ->check(expecting("WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxScreenSide) + " each, e.g. 720x1280)",
                        [](std::string& val) {
                          int w = 0, h = 0;
                          return readScreen(val, w, h);
                        }))
      ->group(run);
  valued(app.add_option("--fps", o.fps, "display frames per second, 1 to 240 (default 30)"), "N")
      ->transform(wholeNumber<int>("a whole number from 1 to 240"))
      ->check(expecting("a whole number from 1 to 240", CLI::Range(1, 240)))
      ->group(run);

  valued(app.add_option("--font", o.font, "font file for the desktop window (default: found by fontconfig)"),
         "PATH")->group(window);
  valued(app.add_option_function<std::string>(
             "--ads", [&o](const std::string& val) { o.ads = val == "on"; },
             "desktop ad simulator; off makes every ad a no-op (default on)"),
         "on|off")
      ->check(expecting("'on' or 'off'", CLI::IsMember({"on", "off"})))
      ->group(window);
  valued(app.add_option("--renderer", o.renderer,
                        "how the desktop window draws: auto uses the GPU when there is\n"
                        "one and SDL's software renderer (no GL at all) when GL would run\n"
                        "on the CPU, as under Xvfb or on a machine without a GPU; gpu and\n"
                        "software choose by hand (default auto)"),
         "auto|gpu|software")
      ->check(expecting("'auto', 'gpu' or 'software'", CLI::IsMember({"auto", "gpu", "software"})))
      ->group(window);
  valued(app.add_option("--screenshot", o.screenshot, "desktop: write the window to FILE.png after the script"),
         "FILE")
      ->check(expecting("a file name ending in .png",
                        [](std::string& val) {
                          std::string ext = std::filesystem::path(val).extension().string();
                          for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
                          return ext == ".png";
                        }))
      ->group(window);
  // An https:// origin with an optional path: the picture paths are joined to it as they are.
  valued(app.add_option("--card-host", o.cardHost,
                        "the host the card viewer downloads pictures from,\n"
                        "https://host[:port][/path/] (no user name, query or fragment; a\n"
                        "path ends in /) (default: the card folder bundled with the build)"),
         "URL")
      ->check(CLI::Validator(
          [](std::string& val) {
            std::string why;
            return validCardHost(val, &why) ? std::string()
                                            : "expected an https:// address https://host[:port][/path/], got " +
                                                  inQuotes(val) + ": " + why;
          },
          ""))
      ->group(window);
  app.add_flag("-h,--help", o.help, "show this text")->check(noValue)->group(run);
}

}  // namespace

std::string usageText() {
  AppOptions o;
  CLI::App app("", "velmora");
  declare(app, o);
  // CLI11 leaves two blank lines between groups; one reads better.
  std::string text = app.help();
  for (size_t at; (at = text.find("\n\n\n")) != std::string::npos;) text.erase(at, 1);
  while (text.ends_with("\n\n")) text.pop_back();
  return text;
}

AppOptions parseOptions(int argc, char* const* argv) {
  AppOptions o;
  CLI::App app("", "velmora");
  declare(app, o);
  // "--" ends the options: every word after it is an argument, of which there are none.
  // (Left to CLI11, an option whose value may be missing would swallow it.)
  int optionsEnd = 1;
  while (optionsEnd < argc && std::string_view(argv[optionsEnd]) != "--") ++optionsEnd;
  try {
    app.parse(optionsEnd, argv);
  } catch (const CLI::ParseError& e) {
    throw OptionsError(e.what());
  }
  // An option given without its value (at the end, or before another option).
  for (const CLI::Option* opt : app.get_options()) {
    if (opt->get_type_size() == 0 || opt->count() == 0) continue;
    if (opt->results().empty() || opt->results().back().empty())
      throw OptionsError(opt->get_name() + ": expected a value");
  }
  for (const std::string& extra : app.remaining()) {
    if (extra.size() > 1 && extra[0] == '-') throw OptionsError("unknown option " + inQuotes(extra));
    throw OptionsError("unexpected argument " + inQuotes(extra));
  }
  if (optionsEnd + 1 < argc) throw OptionsError("unexpected argument " + inQuotes(argv[optionsEnd + 1]));
  if (o.help) return o;
  // Options that make sense only together, or never together.
  const struct {
    bool broken;
    const char* message;
  } rules[] = {
      {o.headless && o.script.empty(), "--headless needs --script FILE (a headless run only plays a script)"},
      {o.headless && !o.screenshot.empty(), "--screenshot needs the desktop window; drop --headless"},
      {!o.screenshot.empty() && o.script.empty(), "--screenshot is written after a script; add --script FILE"},
  };
  for (const auto& rule : rules)
    if (rule.broken) throw OptionsError(rule.message);
  return o;
}

uint64_t effectiveSeed(const AppOptions& o) {
  // Tests whether a seed was given, not its value, so --seed 0 is respected. Headless runs fall
  // back to 1 and so repeat themselves.
  if (o.seed) return *o.seed;
  if (o.headless) return 1;
  std::random_device rd;
  // Two draws fill the upper and lower 32 bits. The cast comes before the shift, because shifting
  // a 32-bit value by 32 is undefined.
  return (uint64_t(rd()) << 32) ^ uint64_t(rd());
}

int64_t effectiveStartMs(const AppOptions& o) {
  // Here too a given 0 counts, and starts the clock at the epoch. Otherwise each call reads the
  // system clock afresh, so two calls can give different times.
  if (o.startMs) return *o.startMs;
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace vm

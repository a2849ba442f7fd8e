#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <chrono>
#include <limits>
#include <random>
#include <vector>

#include "app/script_args.h"
#include "cards/card_record.h"
#include "platform/stage.h"

namespace vm {

namespace {

std::string inQuotes(const std::string& s) { return "'" + s + "'"; }

}  // namespace

std::string usageText() {
  return
      "usage: velmora [options]\n"
      "\n"
      "  --headless          run without a window on the virtual clock (needs --script)\n"
      "  --script FILE       play a scenario script; headless runs exit 0 when it passes,\n"
      "                      1 with the failing line's message otherwise\n"
      "  --trace             print every observable event as one JSON object a line\n"
      "  --save-dir DIR      folder of the save record (default: the per-user data folder;\n"
      "                      headless runs without it keep the record in memory)\n"
      "  --seed N            seed of the random source (default: 1 headless, random otherwise)\n"
      "  --start-ms MS       wall clock at start, ms since the epoch, up to the end of the\n"
      "                      year 9999 (default: now)\n"
      "  --screen WxH        phone screen size in pixels (default 720x1280)\n"
      "  --fps N             display frames per second, 1 to 240 (default 30)\n"
      "  --font PATH         font file for the desktop window (default: found by fontconfig)\n"
      "  --ads on|off        desktop ad simulator; off makes every ad a no-op (default on)\n"
      "  --renderer auto|gpu|software\n"
      "                      how the desktop window draws: auto uses the GPU when there is\n"
      "                      one and SDL's software renderer when GL would run on the CPU\n"
      "                      (default auto)\n"
      "  --screenshot FILE   desktop: write the window to FILE.png after the script\n"
      "  --card-host URL     https://host[:port][/path/] serving the card pictures as /pirk/g-n1.jpg ...\n"
      "                      (default: the card folder bundled with the build)\n"
      "  --help              show this text\n";
}

AppOptions parseOptions(int argc, char* const* argv) {
  AppOptions o;
  CLI::App app("velmora");
  app.set_help_flag();  // --help prints usageText(), the options as this file words them
  app.allow_extras();   // reported below, in the same words as every other mistake
  // As with any command line: the last of a repeated option counts; a flag takes no value.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->disable_flag_override();
  // Every option with a value is read as text and checked here, so each says what it wants.
  auto value = [&app](const char* name, auto read) {
    app.add_option_function<std::string>(name, [name, read](const std::string& val) { read(std::string(name), val); });
  };
  auto bad = [](const std::string& name, const std::string& wants, const std::string& val) {
    throw OptionsError(name + ": expected " + wants + ", got " + inQuotes(val));
  };

  app.add_flag("--headless", o.headless);
  app.add_flag("--trace", o.trace);
  app.add_flag("-h,--help", o.help);
  value("--script", [&](const std::string&, const std::string& val) {
    if (val.empty()) throw OptionsError("--script: expected a file name");
    o.script = val;
  });
  value("--save-dir", [&](const std::string&, const std::string& val) {
    if (val.empty()) throw OptionsError("--save-dir: expected a folder name");
    o.saveDir = val;
  });
  value("--seed", [&](const std::string& name, const std::string& val) {
    uint64_t n = 0;
    if (!script::parseNumber(val, n)) bad(name, "a whole number from 0 to 18446744073709551615", val);
    o.seed = n;
  });
  value("--start-ms", [&](const std::string& name, const std::string& val) {
    int64_t n = 0;
    if (!script::parseNumber(val, n) || n < 0 || n > kLatestWallClockMs)
      bad(name, "milliseconds since the epoch from 0 to " + std::to_string(kLatestWallClockMs) +
                    " (the end of the year 9999)", val);
    o.startMs = n;
  });
  value("--screen", [&](const std::string& name, const std::string& val) {
    auto x = val.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !script::parseNumber(val.substr(0, x), w) ||
        !script::parseNumber(val.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384)
      bad(name, "WIDTHxHEIGHT in pixels (1 to 16384 each, e.g. 720x1280)", val);
    o.screenW = w;
    o.screenH = h;
  });
  value("--fps", [&](const std::string& name, const std::string& val) {
    int n = 0;
    if (!script::parseNumber(val, n) || n < 1 || n > 240) bad(name, "a whole number from 1 to 240", val);
    o.fps = n;
  });
  value("--font", [&](const std::string&, const std::string& val) {
    if (val.empty()) throw OptionsError("--font: expected a font file");
    o.font = val;
  });
  value("--ads", [&](const std::string& name, const std::string& val) {
    if (val != "on" && val != "off") bad(name, "'on' or 'off'", val);
    o.ads = val == "on";
  });
  value("--renderer", [&](const std::string& name, const std::string& val) {
    if (val != "auto" && val != "gpu" && val != "software") bad(name, "'auto', 'gpu' or 'software'", val);
    o.renderer = val;
  });
  value("--screenshot", [&](const std::string& name, const std::string& val) {
    std::filesystem::path p = val;
    std::string ext = p.extension().string();
    for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (val.empty() || ext != ".png") bad(name, "a file name ending in .png", val);
    o.screenshot = p;
  });
  value("--card-host", [&](const std::string& name, const std::string& val) {
    // An https:// origin with an optional path: the picture paths are joined to it as they are.
    std::string why;
    if (!validCardHost(val, &why))
      throw OptionsError(name + ": expected an https:// address https://host[:port][/path/], got " + inQuotes(val) +
                         ": " + why);
    o.cardHost = val;
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch& e) {
    // "--trace was given a disallowed flag override", "--script: 1 required TEXT missing"
    std::string what = e.what();
    std::string name = what.substr(0, what.find_first_of(": "));
    if (name.rfind("-", 0) != 0) name = (name.size() == 1 ? "-" : "--") + name;
    bool flag = what.find("flag override") != std::string::npos;
    throw OptionsError(name + (flag ? ": this option takes no value" : ": expected a value"));
  } catch (const CLI::ParseError& e) {
    throw OptionsError(e.what());
  }
  bool optionsEnded = false;  // after "--" every word is an argument
  for (const std::string& extra : app.remaining()) {
    if (extra == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && extra.size() > 1 && extra[0] == '-') throw OptionsError("unknown option " + inQuotes(extra));
    throw OptionsError("unexpected argument " + inQuotes(extra));
  }
  if (o.help) return o;
  if (o.headless && o.script.empty())
    throw OptionsError("--headless needs --script FILE (a headless run only plays a script)");
  if (o.headless && !o.screenshot.empty())
    throw OptionsError("--screenshot needs the desktop window; drop --headless");
  if (!o.screenshot.empty() && o.script.empty())
    throw OptionsError("--screenshot is written after a script; add --script FILE");
  return o;
}

uint64_t effectiveSeed(const AppOptions& o) {
  if (o.seed) return *o.seed;
  if (o.headless) return 1;
  std::random_device rd;
  return (uint64_t(rd()) << 32) ^ uint64_t(rd());
}

int64_t effectiveStartMs(const AppOptions& o) {
  if (o.startMs) return *o.startMs;
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace vm

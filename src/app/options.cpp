#include "app/options.h"

#include <getopt.h>

#include <cctype>
#include <chrono>
#include <limits>
#include <random>
#include <vector>

#include "app/script_args.h"
#include "platform/stage.h"

namespace vm {

namespace {

enum OptId {
  kHeadless = 1000, kScript, kTrace, kSaveDir, kSeed, kStartMs, kScreen, kFps, kFont, kAds,
  kScreenshot, kHelp, kCardHost
};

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
      "  --screenshot FILE   desktop: write the window to FILE.png after the script\n"
      "  --card-host URL     https:// host serving the card pictures as /pirk/g-n1.jpg ...\n"
      "                      (default: the card folder bundled with the build)\n"
      "  --help              show this text\n";
}

AppOptions parseOptions(int argc, char* const* argv) {
  static const option longOpts[] = {
      {"headless", no_argument, nullptr, kHeadless},
      {"script", required_argument, nullptr, kScript},
      {"trace", no_argument, nullptr, kTrace},
      {"save-dir", required_argument, nullptr, kSaveDir},
      {"seed", required_argument, nullptr, kSeed},
      {"start-ms", required_argument, nullptr, kStartMs},
      {"screen", required_argument, nullptr, kScreen},
      {"fps", required_argument, nullptr, kFps},
      {"font", required_argument, nullptr, kFont},
      {"ads", required_argument, nullptr, kAds},
      {"screenshot", required_argument, nullptr, kScreenshot},
      {"help", no_argument, nullptr, kHelp},
      {"card-host", required_argument, nullptr, kCardHost},
      {nullptr, 0, nullptr, 0},
  };
  AppOptions o;
  // getopt keeps its position in globals: start afresh on every call, report errors here.
  optind = 0;
  opterr = 0;
  for (;;) {
    int idx = 0;
    int c = getopt_long(argc, argv, "+:h", longOpts, &idx);
    if (c == -1) break;
    std::string val = optarg ? optarg : "";
    switch (c) {
      case kHeadless: o.headless = true; break;
      case kScript:
        if (val.empty()) throw OptionsError("--script: expected a file name");
        o.script = val;
        break;
      case kTrace: o.trace = true; break;
      case kSaveDir:
        if (val.empty()) throw OptionsError("--save-dir: expected a folder name");
        o.saveDir = val;
        break;
      case kSeed: {
        uint64_t n = 0;
        if (!script::parseNumber(val, n))
          throw OptionsError("--seed: expected a whole number from 0 to 18446744073709551615, got " + inQuotes(val));
        o.seed = n;
        break;
      }
      case kStartMs: {
        int64_t n = 0;
        if (!script::parseNumber(val, n) || n < 0 || n > kLatestWallClockMs)
          throw OptionsError("--start-ms: expected milliseconds since the epoch from 0 to " +
                             std::to_string(kLatestWallClockMs) + " (the end of the year 9999), got " +
                             inQuotes(val));
        o.startMs = n;
        break;
      }
      case kScreen: {
        auto x = val.find('x');
        int w = 0, h = 0;
        if (x == std::string::npos || !script::parseNumber(val.substr(0, x), w) ||
            !script::parseNumber(val.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384)
          throw OptionsError("--screen: expected WIDTHxHEIGHT in pixels (1 to 16384 each, e.g. 720x1280), got " + inQuotes(val));
        o.screenW = w;
        o.screenH = h;
        break;
      }
      case kFps: {
        int n = 0;
        if (!script::parseNumber(val, n) || n < 1 || n > 240)
          throw OptionsError("--fps: expected a whole number from 1 to 240, got " + inQuotes(val));
        o.fps = n;
        break;
      }
      case kFont:
        if (val.empty()) throw OptionsError("--font: expected a font file");
        o.font = val;
        break;
      case kAds:
        if (val == "on") o.ads = true;
        else if (val == "off") o.ads = false;
        else throw OptionsError("--ads: expected 'on' or 'off', got " + inQuotes(val));
        break;
      case kScreenshot: {
        std::filesystem::path p = val;
        std::string ext = p.extension().string();
        for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (val.empty() || ext != ".png")
          throw OptionsError("--screenshot: expected a file name ending in .png, got " + inQuotes(val));
        o.screenshot = p;
        break;
      }
      case kCardHost: {
        // An https:// address with a host; nothing else is fetched from the network.
        std::string scheme = val.substr(0, 8);
        for (char& ch : scheme) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        bool https = val.size() > 8 && scheme == "https://" && val[8] != '/';
        for (unsigned char ch : val) https = https && ch > 0x20 && ch != 0x7f;
        if (!https)
          throw OptionsError("--card-host: expected an https:// address (e.g. https://cards.example.com), got " + inQuotes(val));
        o.cardHost = val;
        break;
      }
      case kHelp:
      case 'h': o.help = true; break;
      case ':': {
        std::string opt = (optind > 0 && optind <= argc) ? argv[optind - 1] : "option";
        throw OptionsError(opt + ": expected a value");
      }
      default: {
        if (optopt >= kHeadless)  // a value given to an option that takes none
          throw OptionsError(std::string(argv[optind - 1]) + ": this option takes no value");
        std::string opt = optopt && optopt < 256 ? std::string("-") + char(optopt)
                          : (optind > 0 && optind <= argc) ? std::string(argv[optind - 1])
                                                           : std::string("?");
        throw OptionsError("unknown option " + inQuotes(opt));
      }
    }
  }
  if (optind < argc) throw OptionsError("unexpected argument " + inQuotes(argv[optind]));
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

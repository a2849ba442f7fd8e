// The command line of velmora: which backend runs, the script it plays and the settings of
// the virtual device (seed, start time, screen, frame rate).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace vm {

struct AppOptions {
  bool headless = false;
  std::filesystem::path script;       // empty: no script
  bool trace = false;
  std::filesystem::path saveDir;      // empty: the per-user folder (desktop), memory (headless)
  std::optional<uint64_t> seed;       // unset: fixed for headless runs, random on the desktop
  std::optional<int64_t> startMs;     // unset: the real wall clock at start
  int screenW = 720, screenH = 1280;  // the phone screen in pixels
  int fps = 30;
  std::filesystem::path font;         // empty: found through fontconfig
  bool ads = true;
  std::string renderer = "auto";      // desktop: "auto", "gpu" or "software"
  std::filesystem::path screenshot;   // empty: none
  std::string cardHost;               // empty: the build's card host (the bundled folder)
  bool help = false;
};

// A command line that cannot be run; what() says which option and why.
class OptionsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses argv (argv[0] is the program). Throws OptionsError on a bad option or value.
AppOptions parseOptions(int argc, char* const* argv);

// The --help text.
std::string usageText();

// The seed and start time a run uses once the defaults are filled in.
uint64_t effectiveSeed(const AppOptions& o);
int64_t effectiveStartMs(const AppOptions& o);

}  // namespace vm

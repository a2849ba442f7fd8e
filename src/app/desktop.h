// The desktop backend's entry point: a window, input, audio and the ad simulator around the
// game, optionally playing a script (then writing --screenshot).
#pragma once

#include "app/options.h"

namespace vm {

// Runs the game in a window until it closes; returns the process exit code.
int runDesktop(const AppOptions& opt);

}  // namespace vm

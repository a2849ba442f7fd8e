// The scripted driver's commands for the outside services, answered by the desktop window
// (ads by the simulator, the network and downloads as the script says, the window's size):
// one wiring for the program and for the tests that play scripts in a window.
#pragma once

#include <string>

#include "app/driver.h"
#include "platform/sdl/desktop_backend.h"

namespace vm {

inline DriverHooks desktopDriverHooks(sdl::DesktopBackend& be) {
  DriverHooks hooks;
  hooks.afterFrame = [&be] { be.afterFrame(); };
  hooks.ad = [&be](const std::string& op, const std::string& pos) { return be.scriptAd(op, pos); };
  hooks.net = [&be](bool up) { return be.scriptNet(up); };
  hooks.download = [&be](const std::string& op) { return be.scriptDownload(op); };
  hooks.window = [&be](int w, int h) {
    be.resizeWindow(w, h);
    return std::string();
  };
  return hooks;
}

}  // namespace vm

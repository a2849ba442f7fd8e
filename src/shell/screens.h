// The app shell's screens: launch (intro), "title", "init", "opening" and "tyut".
#pragma once

namespace vm {

class ScreenRoot;

void registerShellScreens(ScreenRoot& root);

}  // namespace vm

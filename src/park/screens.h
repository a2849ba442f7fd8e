// The park's screens: "game" (the park with its buttons, panels and prompts on the root)
// and "ind" (a one-frame stop that makes the park be built afresh).
#pragma once

namespace vm {

class ScreenRoot;

void registerParkScreens(ScreenRoot& root);

}  // namespace vm

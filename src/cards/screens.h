// The card screens: the card draw "gatya" and the card album "galbum".
#pragma once

namespace vm {

class ScreenRoot;

void registerCardScreens(ScreenRoot& root);

}  // namespace vm

// Building helpers the card screens share: their text labels and their buttons.
#pragma once

#include <string>

#include "platform/clip.h"

namespace vm {

class PressButton;

// The smallest text the card screens draw, in stage units: 14 pixels on a 600-wide screen,
// where a stage unit is five sixths of a pixel.
inline constexpr float kSmallestCardText = 17;

// A centred label of `size` px text, owned by the owner's current state; presses go through it.
Clip* addCardText(Clip& owner, const char* name, const std::string& text, float x, float y, float w,
                  float h, float size);

// A press-and-release button with centred `fontSize` px caption, owned by the owner's current
// state.
PressButton* addCardButton(Clip& owner, const std::string& name, const std::string& look,
                           const std::string& caption, float x, float y, float w, float h,
                           float fontSize);

}  // namespace vm

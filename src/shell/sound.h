// Sound effects by name and the mute rule.
#pragma once

#include <string>

namespace vm {

class Stage;

// Plays a short effect once, as a new playback: "ClickSE", "loveSE", "dameSE", "tyaSE",
// "buSE", "shotSE", "henSE", "setSE".
void playSE(Stage& stage, const std::string& name);

// The mute rule: `soundd` false or absent sets the global volume to 0.4, true sets it to 0.
void SoundSwich(Stage& stage);

}  // namespace vm

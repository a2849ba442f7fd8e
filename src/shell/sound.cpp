/*
 * Both calls do nothing without an audio service; muting only changes the volume, so effects are
 * still started while muted.
 */
#include "shell/sound.h"

#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/save_keys.h"

namespace vm {

void playSE(Stage& stage, const std::string& name) {
  if (auto* a = stage.services().audio) a->playEffect(name);
}

void SoundSwich(Stage& stage) {
  bool muted = keys::soundd.get(stage.save());
  if (auto* a = stage.services().audio) a->setVolume(muted ? 0.0 : 0.4);
}

}  // namespace vm

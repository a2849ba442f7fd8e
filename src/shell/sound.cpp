#include "shell/sound.h"

#include "platform/save_store.h"
#include "platform/stage.h"

namespace vm {

void playSE(Stage& stage, const std::string& name) {
  if (auto* a = stage.services().audio) a->playEffect(name);
}

void SoundSwich(Stage& stage) {
  bool muted = stage.save().getBool("soundd");
  if (auto* a = stage.services().audio) a->setVolume(muted ? 0.0 : 0.4);
}

}  // namespace vm

/*
 * Hands a scene over through flags on ScreenRoot and then switches screens; the first meeting and
 * the level-up prepare their data and go through the same requestScene(). The flags must be set
 * before show(), since the switcher reads pflag on entering its first state.
 */
#include "boys/scene_request.h"

#include <algorithm>

#include "boys/profile.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/music.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"

namespace vm {

void requestScene(ScreenRoot& root, int boy, SceneKind kind, int number, bool replay) {
  const BoyProfile& b = boyProfile(boy);
  if (MusicPlayer* m = root.bgmc()) m->stopMusic();
  root.pflag = number;
  root.aflag = replay;
  root.show(kind == SceneKind::Episode ? b.storyScreenLabel() : b.giftScreenLabel());
}

void startFirstMeeting(ScreenRoot& root, int boy) {
  const BoyProfile& b = boyProfile(boy);
  if (MusicPlayer* m = root.bgmc()) m->stopMusic();
  SaveStore& so = root.so();
  keys::boyLevel(b.number).put(so, 1);
  so.flush();
  requestScene(root, b.number, SceneKind::Episode, 1, false);
}

void startLevelUpEpisode(ScreenRoot& root, int boy) {
  const BoyProfile& b = boyProfile(boy);
  // A stored level of 0 plays episode 1, and one above the cap plays the last episode.
  int level = std::clamp(keys::boyLevel(b.number).get(root.so()), 1, b.levelCap);
  root.kflag = b.number;
  requestScene(root, b.number, SceneKind::Episode, level, false);
}

}  // namespace vm

// The one way a story episode or gift scene is started: stop the park music, hand the scene
// number and the replay mark over in ScreenRoot's pflag and aflag, show the boy's story
// screen ("k1c".."k6c") or gift screen ("k1b".."k6b"), whose SceneSwitcher plays entry
// "ep" + pflag.
#pragma once

namespace vm {

class ScreenRoot;

// A story episode or a gift scene: what the switchers play and the scene files hold.
enum class SceneKind { Episode, Gift };

// Stops bgmc, sets pflag := number and aflag := replay, shows the boy's screen of `kind`.
void requestScene(ScreenRoot& root, int boy, SceneKind kind, int number, bool replay);

// The walker's first meeting: stops bgmc, stores kNlev := 1 (flushed), plays episode 1 live.
void startFirstMeeting(ScreenRoot& root, int boy);

// A conversation's end after a level-up: pflag := kNlev (within 1..cap), kflag := boy, then
// plays that episode live.
void startLevelUpEpisode(ScreenRoot& root, int boy);

}  // namespace vm

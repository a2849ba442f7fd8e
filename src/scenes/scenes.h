// The story episodes and gift scenes of every boy, read from the scene files compiled into
// the game, and the maker that builds the scene a switcher entry shows.
#pragma once

#include <memory>
#include <vector>

#include "platform/clip.h"
#include "scenes/scene_loader.h"

namespace vm {

// Boy `boy`'s scenes in file order; empty for a boy without a scene file (or outside 1..6).
// Every file is read and checked once, at the first call; broken content stops the program
// with "scenes/data/boyN.txt:LINE: reason" on standard error.
const std::vector<SceneData>& scenesOf(int boy);
// The scene of exactly that kind, number and version (0 = none), or null.
const SceneData* findScene(int boy, SceneKind kind, int number, char version = 0);
// The scene a switcher entry shows: the scene of that number, and of a scene that exists in
// two versions, version A (boy 1's episode 10, boy 6's episode 7 with the rain).
const SceneData* sceneForEntry(int boy, bool gift, int number);
// The StoryScene for boy `boy`'s gift scene (gift = true) or story episode `number`, or
// null when he has no such scene.
std::unique_ptr<Clip> makeStoryScene(int boy, bool gift, int number);

}  // namespace vm

// Where the boys' screens get their talks and scenes. The conversation and scene
// subsystems supply the makers; the app wires them at start (src/app/screens.cpp).
// Until a maker is set, makeTalk/makeScene return null and the state stays empty.
#pragma once

#include <functional>
#include <memory>

#include "platform/clip.h"

namespace vm {

// Builds boy `boy`'s conversation `talk` (1..8). The room adopts it as the state-owned
// child "talk" of its state "tk<talk>".
using TalkMaker = std::function<std::unique_ptr<Clip>(int boy, int talk)>;
// Returns the maker it replaces.
TalkMaker setTalkMaker(TalkMaker maker);
std::unique_ptr<Clip> makeTalk(int boy, int talk);

// Builds boy `boy`'s gift scene (gift = true) or story episode (gift = false) `number`.
// Returns null when there is no such scene. A switcher adopts it as the state-owned
// child "scene" of its entry "ep<number>".
using SceneMaker = std::function<std::unique_ptr<Clip>(int boy, bool gift, int number)>;
// Returns the maker it replaces.
SceneMaker setSceneMaker(SceneMaker maker);
std::unique_ptr<Clip> makeScene(int boy, bool gift, int number);

}  // namespace vm

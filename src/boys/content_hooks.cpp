/*
 * Keeps one replaceable talk maker and one scene maker in function-local statics, so each is
 * constructed at its first use, whatever the order of static initialisation; the setters hand back
 * the previous maker, which lets a caller restore it.
 */
#include "boys/content_hooks.h"

namespace vm {

namespace {
TalkMaker& talkMaker() {
  static TalkMaker m;
  return m;
}
SceneMaker& sceneMaker() {
  static SceneMaker m;
  return m;
}
}  // namespace

TalkMaker setTalkMaker(TalkMaker maker) {
  TalkMaker old = std::move(talkMaker());
  talkMaker() = std::move(maker);
  return old;
}

std::unique_ptr<Clip> makeTalk(int boy, int talk) {
  return talkMaker() ? talkMaker()(boy, talk) : nullptr;
}

SceneMaker setSceneMaker(SceneMaker maker) {
  SceneMaker old = std::move(sceneMaker());
  sceneMaker() = std::move(maker);
  return old;
}

std::unique_ptr<Clip> makeScene(int boy, bool gift, int number) {
  return sceneMaker() ? sceneMaker()(boy, gift, number) : nullptr;
}

}  // namespace vm

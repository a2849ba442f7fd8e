/*
 * Loads the scene files of boys 1 to 6 into one static table at the first query and answers
 * lookups from it. A broken file therefore aborts whichever boy was asked for. Returned references
 * and pointers lead into that table, which stays unchanged once filled.
 */
#include "scenes/scenes.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "boys/profile.h"
#include "scenes/story_scene.h"

namespace vm {

namespace {

using Table = std::array<std::vector<SceneData>, 7>;  // by boy number, 0 unused

[[noreturn]] void broken(const std::string& error) {
  // Shipped content must be valid; the tests catch this before a build goes out.
  std::fprintf(stderr, "velmora: broken scene file: %s\n", error.c_str());
  std::abort();
}

// Ignores the version, so an episode stored only as 'A' and 'B' counts as present.
bool holds(const std::vector<SceneData>& v, SceneKind kind, int number) {
  for (const SceneData& s : v)
    if (s.kind == kind && s.number == number) return true;
  return false;
}

Table loadAll() {
  Table t;
  for (int boy = 1; boy <= 6; ++boy) {
    std::string error;
    if (!loadBoyScenes(boy, t[boy], error)) broken(error);
    // Every switcher entry of the boy needs its scene: one episode per level, one scene per gift.
    const BoyProfile& b = boyProfile(boy);
    for (int e = 1; e <= b.levelCap; ++e)
      if (!holds(t[boy], SceneKind::Episode, e))
        broken(sceneFileName(boy) + ":1: no episode " + std::to_string(e));
    for (int g = 1; g <= b.gifts; ++g)
      if (!holds(t[boy], SceneKind::Gift, g)) broken(sceneFileName(boy) + ":1: no gift " + std::to_string(g));
  }
  return t;
}

}  // namespace

const std::vector<SceneData>& scenesOf(int boy) {
  static const Table table = loadAll();
  static const std::vector<SceneData> none;
  // Boy 0 or 7 gets the shared empty list; index 7 would run past the seven slots.
  return boy >= 1 && boy <= 6 ? table[boy] : none;
}

const SceneData* findScene(int boy, SceneKind kind, int number, char version) {
  for (const SceneData& s : scenesOf(boy))
    if (s.kind == kind && s.number == number && s.version == version) return &s;
  return nullptr;
}

const SceneData* sceneForEntry(int boy, bool gift, int number) {
  SceneKind kind = gift ? SceneKind::Gift : SceneKind::Episode;
  // An episode 10 stored as 'A' and 'B' misses here, where version defaults to 0, and the 'A'
  // lookup below finds it.
  if (const SceneData* s = findScene(boy, kind, number)) return s;
  return findScene(boy, kind, number, 'A');
}

std::unique_ptr<Clip> makeStoryScene(int boy, bool gift, int number) {
  const SceneData* s = sceneForEntry(boy, gift, number);
  if (!s) return nullptr;
  // StoryScene takes its data by value, so playback works on a copy.
  return std::make_unique<StoryScene>(*s);
}

}  // namespace vm

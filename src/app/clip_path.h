// Finding clips by PATH, as scripts and tests name them: instance names joined by dots from
// the root (`setup.backBtn`, `game.dBox`). The first name is a child of the root (or the
// root's own name), or else the one visible clip of that name anywhere in the tree. A list a
// clip exposes is reached by its name and an index (`game.fruitMcList.0`).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vm {

class Clip;
class Stage;

struct Located {
  Clip* clip = nullptr;
  // Why clip is null: what was missing, or (refused) why the path itself cannot be used.
  std::string why;
  // The path is malformed, names several visible clips, or the tree is not there.
  bool refused = false;
};
Located locateClip(const Stage& stage, const std::string& path);

// The first clip from `c` up that is switched off (null when it is shown on stage).
const Clip* hiddenBy(const Clip* c);

// Where a tap on `c` lands, in stage units: the centre of its own bounds, or for a clip with
// no size of its own (a walker) the centre of the bounds of its visible children that have
// one. False when neither has a size.
bool tapPoint(const Clip* c, float& x, float& y);

// The stage paths of `clips`, joined by ", ".
std::string joinPaths(const Stage& stage, const std::vector<Clip*>& clips);

// Writes `top` and everything below it, one clip a line indented by depth: name, kind,
// state, and the properties that differ from a fresh clip's.
void dumpTree(std::ostream& out, const Clip* top);

}  // namespace vm

// A boy's faces: the expression his standing figure shows in his room and his scenes. Lines
// of talks and scenes choose one with a mark (`B @laugh | ...`); the figure clip has one
// labelled state per face, its look "kNFig" drawn as kNFig-<face>.svg.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/clip.h"

namespace vm {

enum class Face { Own, Smile, Laugh, Shy, Sad, Surprised };

// "own", "smile", "laugh", "shy", "sad", "surprised".
const char* faceName(Face f);
std::optional<Face> faceNamed(std::string_view name);
// The faces boy N (1..6) is drawn with; empty for another number.
const std::vector<Face>& facesOf(int boy);
bool hasFace(int boy, Face f);
// The marks a writer may use for boy N, joined with ", " (for messages).
std::string faceList(int boy);

// The boy standing in his room or his scene: one state per face of his, labelled by its name.
class BoyFigure : public Clip {
 public:
  explicit BoyFigure(int boy);
  const char* kind() const override { return "BoyFigure"; }
  int boy() const { return boy_; }
  // Shows face f (a face he has not got shows his own).
  void show(Face f);
  Face face() const;

 private:
  int boy_;
};

// The figure child of `owner` (a room or a scene), or null.
BoyFigure* figureOf(Clip* owner);

}  // namespace vm

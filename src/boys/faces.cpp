/*
 * Turns faces into names and back, and gives a boy's figure one state per face. State numbers
 * follow the order of facesOf(), counted from 1, so show() and face() both go through that list.
 */
#include "boys/faces.h"

#include <array>
#include <string>

namespace vm {

namespace {
// Indexed by the value of Face, so the order must follow the enum: Laugh is 2 and gives "laugh".
constexpr std::array<const char*, 6> kNames{"own", "smile", "laugh", "shy", "sad", "surprised"};
}

const char* faceName(Face f) { return kNames[size_t(f)]; }

std::optional<Face> faceNamed(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return Face(i);
  return std::nullopt;
}

const std::vector<Face>& facesOf(int boy) {
  static const std::vector<Face> all{Face::Own, Face::Smile, Face::Laugh, Face::Shy, Face::Sad, Face::Surprised};
  static const std::vector<Face> none;
  return boy >= 1 && boy <= 6 ? all : none;
}

bool hasFace(int boy, Face f) {
  for (Face g : facesOf(boy))
    if (g == f) return true;
  return false;
}

std::string faceList(int boy) {
  std::string s;
  for (Face f : facesOf(boy)) {
    if (!s.empty()) s += ", ";
    s += faceName(f);
  }
  return s;
}

BoyFigure::BoyFigure(int boy) : Clip("figure", "k" + std::to_string(boy) + "Fig"), boy_(boy) {
  const std::vector<Face>& faces = facesOf(boy);
  setStateCount(faces.empty() ? 1 : int(faces.size()));
  for (size_t i = 0; i < faces.size(); ++i) labelState(int(i) + 1, faceName(faces[i]));
  mouseEnabled = false;
}

void BoyFigure::show(Face f) {
  // Own stands in for a missing face; for a number outside 1..6 the list is empty, so the loop
  // finds nothing and the state stays.
  if (!hasFace(boy_, f)) f = Face::Own;
  const std::vector<Face>& faces = facesOf(boy_);
  for (size_t i = 0; i < faces.size(); ++i)
    if (faces[i] == f) gotoAndStop(int(i) + 1);
}

Face BoyFigure::face() const {
  const std::vector<Face>& faces = facesOf(boy_);
  int n = state();
  // States count from 1 and the list from 0: state 3 reads faces[2], Laugh.
  return n >= 1 && n <= int(faces.size()) ? faces[size_t(n) - 1] : Face::Own;
}

BoyFigure* figureOf(Clip* owner) {
  return owner ? dynamic_cast<BoyFigure*>(owner->child("figure")) : nullptr;
}

}  // namespace vm

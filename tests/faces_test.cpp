// The boys' faces: every expression mark in the talks and scenes names a face of that boy,
// and every face of every boy has its own drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "boys/faces.h"
#include "scenes/scenes.h"
#include "talks/talks.h"

namespace vm {
namespace {

// Uses EXPECT rather than ASSERT, so one run reports each wrong mark in the list; `where` and the
// source line lead back to the script.
void expectFacesOf(int boy, const std::vector<SceneLine>& lines, const std::string& where) {
  for (const SceneLine& l : lines)
    EXPECT_TRUE(hasFace(boy, l.face)) << where << " line " << l.sourceLine << ": " << faceName(l.face);
}

TEST(Faces, EveryMarkInTheTalksAndScenesIsAFaceOfThatBoy) {
  for (int boy = 1; boy <= 6; ++boy) {
    SCOPED_TRACE("boy " + std::to_string(boy));
    // A talk's lines sit in its intro, the three branches of each choice point and its ending; a
    // new place for lines needs its own call here.
    for (const ConversationScript& t : talksOf(boy)) {
      std::string where = "talk " + std::to_string(t.talkNumber);
      expectFacesOf(boy, t.introLines, where);
      for (const ChoicePoint& p : t.choicePoints) {
        expectFacesOf(boy, p.normalBranch, where);
        expectFacesOf(boy, p.badBranch, where);
        expectFacesOf(boy, p.goodBranch, where);
      }
      expectFacesOf(boy, t.endingLines, where);
    }
    for (const SceneData& s : scenesOf(boy))
      for (const SceneStep& st : s.steps)
        if (st.kind == StepKind::Line) {
          // Reached for Line steps only, so `st.line` is not judged on steps of another kind.
          EXPECT_TRUE(hasFace(boy, st.line.face)) << s.title() << " line " << st.line.sourceLine;
        }
  }
}

TEST(Faces, NamesReadBackAndEveryBoyHasTheFiveFacesBesidesHisOwn) {
  // Going to the name and back also catches two faces sharing a name, since one of them would read
  // back as the other.
  for (Face f : {Face::Own, Face::Smile, Face::Laugh, Face::Shy, Face::Sad, Face::Surprised})
    EXPECT_EQ(faceNamed(faceName(f)), f);
  // An unknown or empty name must give nullopt, not fall back to Own.
  EXPECT_EQ(faceNamed("angry"), std::nullopt);
  EXPECT_EQ(faceNamed(""), std::nullopt);
  // Six is Own plus the five others; a boy may have more.
  for (int boy = 1; boy <= 6; ++boy) EXPECT_GE(facesOf(boy).size(), 6u) << boy;
  // 0 and 7 lie just outside the boys 1 to 6.
  EXPECT_TRUE(facesOf(0).empty());
  EXPECT_TRUE(facesOf(7).empty());
}

// The figure's states are its faces, labelled by name; a face he lacks shows his own.
TEST(Faces, TheFigureHasOneLabelledStatePerFace) {
  BoyFigure fig(4);
  EXPECT_EQ(fig.look(), "k4Fig");
  EXPECT_EQ(fig.name(), "figure");
  EXPECT_EQ(fig.stateCount(), int(facesOf(4).size()));
  // State 0 does not count as a match: each face's label must give a positive number.
  for (Face f : facesOf(4)) EXPECT_GT(fig.stateOf(faceName(f)), 0) << faceName(f);
}

#ifdef VELMORA_ASSET_DIR
TEST(Faces, EveryFaceOfEveryBoyHasItsOwnDrawing) {
  namespace fs = std::filesystem;
  const fs::path looks = fs::path(VELMORA_ASSET_DIR) / "looks";
  for (int boy = 1; boy <= 6; ++boy)
    for (Face f : facesOf(boy)) {
      std::string base = "k" + std::to_string(boy) + "Fig";
      // For boy 4, Own is k4Fig.svg, and another face adds a hyphen and its name before the
      // extension.
      std::string file = f == Face::Own ? base + ".svg" : base + "-" + faceName(f) + ".svg";
      EXPECT_TRUE(fs::exists(looks / file)) << file;
    }
}
#endif

}  // namespace
}  // namespace vm

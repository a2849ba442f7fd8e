// Scene data: one story episode or gift scene as a list of steps, and the loader that reads
// a boy's scene file (scenes/data/boyN.txt, format in scenes/data/FORMAT.md) and checks
// everything the story scene player relies on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "boys/faces.h"
#include "boys/scene_request.h"

namespace vm {

// "episode", "gift".
const char* sceneKindName(SceneKind k);

enum class StepKind {
  Hold,            // step 1: the held opening, left when its advance clip ends
  Line,            // one line typed in the text box
  PicturePause,    // `P`: box hidden, one release anywhere moves on
  TransitionHide,  // `T`: box hidden, only the advance clip moves on
  TransitionKeep,  // `t`: box left as it is, only the advance clip moves on
  End,             // the last step: music off, pflag, bflag, back to the park
};

enum class LineSpeaker {
  Heroine,    // label: the player's given name
  Boy,        // label: the boy's display name
  Other,      // label of its own ("少年", "？？", "店员", the cousin's name)
  Narration,  // no label, no line break
};

enum class LineShape {
  Speech,         // 「…」
  Thought,        // （…）
  SpeechThought,  // 「…」（…） or 「…（…）」
  ThoughtSpeech,  // （…）「…」
  Plain,          // narration: the words alone
};

struct StoryLine {
  LineSpeaker speaker = LineSpeaker::Boy;
  LineShape shape = LineShape::Speech;
  std::string code;        // the line code as written: "H", "B+", "O(\"少年\")", "O(his cousin)"
  std::string label;       // the boy's display name or the other speaker's label; empty else
  std::string words;       // cast names put in, {mname} left in place, "\n" a real line break
  bool holdsName = false;  // the code ends in '+': the words hold {mname}
  bool bare = false;       // written with '!': the words stand without brackets on purpose
  int sourceLine = 0;      // line of the scene file the words came from
  // The boy's face from this line on: its mark, else the last mark before it in the scene,
  // else his usual face.
  Face face = Face::Own;
  bool marked = false;     // the face was written on this line
};

struct SceneStep {
  StepKind kind = StepKind::Line;
  std::string token;               // the step token as written (marks not included)
  StoryLine line;                  // Line steps only
  std::vector<std::string> stops;  // music players stopped on entering the step
};

struct SceneData {
  int boy = 1;
  SceneKind kind = SceneKind::Episode;
  int number = 1;
  char version = 0;  // 'A' or 'B' for a scene that exists in two versions, else 0
  std::vector<SceneStep> steps;     // step n is steps[n - 1]
  std::vector<std::string> music;   // the scene's players in the order they start
  std::string backdrop;             // where it takes place (a name of sceneBackdrops()); "" if unsaid
  bool raisesReviewFlag = false;    // story episode 2 of boys 1 to 4
  int sourceLine = 0;               // line of the scene's header

  int stepCount() const { return int(steps.size()); }
  // The step on which player `music[i]` starts: 1 for the first, and for each later one the
  // step that stops the player before it.
  int startStepOf(size_t i) const;
  // The step tokens joined by single spaces, marks left out.
  std::string tokenLine() const;
  // "episode 10 A", "gift 3".
  std::string title() const;
};

// Where a scene takes place, and how its backdrop is drawn: a look, with the boy's cart (the
// park's own cart art) standing on it, its lanterns lit, rain falling over it all.
struct SceneBackdrop {
  const char* name;  // as written in a scene's backdrop: line
  const char* look;  // the backdrop's look
  bool cart = false;
  bool lamps = false;
  bool rain = false;
};
// Every backdrop a scene may name.
const std::vector<SceneBackdrop>& sceneBackdrops();
// The backdrop of that name, or null.
const SceneBackdrop* findBackdrop(std::string_view name);

// The music file a scene player plays: "bgm" -> "bgm10.mp3", "bgm8" -> "bgm8.mp3",
// "bgm12" -> "bgm12.mp3", "ame" -> "ame.mp3"; empty for an unknown name.
std::string sceneTrackOf(const std::string& player);

// "scenes/data/boyN.txt": the name used in messages and to find the embedded file.
std::string sceneFileName(int boy);

// Parses and checks one boy's scene file. On success returns true and fills `out` with the
// scenes in file order. On the first problem returns false and sets `error` to
// "<fileName>:<line>: <reason>"; `out` is left empty.
bool parseSceneFile(int boy, std::string_view text, const std::string& fileName,
                    std::vector<SceneData>& out, std::string& error);

// The embedded file of boy N. A boy without a file has no scenes: true with `out` empty.
bool loadBoyScenes(int boy, std::vector<SceneData>& out, std::string& error);

}  // namespace vm

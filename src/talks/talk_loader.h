// Talk scripts: the data of one conversation, and the loader that reads a boy's talk file
// (talks/scripts/boyN.txt, format in talks/scripts/FORMAT.md) and checks everything the
// conversation engine relies on.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "boys/faces.h"

namespace vm {

enum class AnswerKind { Good, Normal, Bad };

// "good", "normal", "bad".
const char* answerKindName(AnswerKind k);
// The letter that names the branch an answer opens: "g", "n", "b".
char answerLetter(AnswerKind k);

enum class SpeakerKind {
  Heroine,    // label: the player's given name
  Boy,        // label: the boy's display name
  Other,      // a minor speaker under a label of its own
  Narration,  // no label, no line break
};

enum class LineForm {
  Speech,            // 「…」
  Thought,           // （…）
  SpeechWithThought, // 「… （…）」: speech, then a short thought inside the same brackets
  Plain,             // narration: the words alone
};

struct SceneLine {
  SpeakerKind speaker = SpeakerKind::Boy;
  LineForm form = LineForm::Speech;
  std::string label;        // SpeakerKind::Other only
  bool holdsName = false;   // the words hold {mname}, filled in when the line is shown
  std::string words;        // names of the cast put in; {mname} left in place
  int sourceLine = 0;       // line of the talk file
  // The boy's face while the line shows: its mark, else the last mark before it in the same
  // section, else the section's own (his usual face in the intro and after a normal answer,
  // a smile after a good one and in the ending, sad after a bad one).
  Face face = Face::Own;
  bool marked = false;      // the face was written on this line
  // The line's code as written in the file: "H", "H()", "H(in)", "B", "B+", "N", "O:猫".
  std::string code() const;
};

struct ChoicePoint {
  std::array<AnswerKind, 3> answerOrder{};  // the kinds of its three buttons, in button order
  std::array<std::string, 3> captions;      // the buttons' captions, in button order
  std::vector<SceneLine> normalBranch;      // 1..6 lines, then the talk ends
  std::vector<SceneLine> badBranch;         // 1..6 lines, then the talk ends
  std::vector<SceneLine> goodBranch;        // points 1 and 2: 1..8 lines into the next point
  const std::vector<SceneLine>& branch(AnswerKind k) const;
  // Button index 0..2 holding kind k.
  int buttonOf(AnswerKind k) const;
};

struct ConversationScript {
  int boy = 1;         // 1..6
  int talkNumber = 1;  // 1..8: shown on the room's step "tk" + number
  std::string topic;
  std::vector<SceneLine> introLines;      // 1..7
  std::array<ChoicePoint, 3> choicePoints;
  std::vector<SceneLine> endingLines;     // 3..8, after the good answer at point 3
  bool hasRain = false;                    // the rain player plays from the start
  bool stopsRainOnLastEndingLine = false;  // the last ending line stops it, starts the park music
  bool resetsTintOnEnding = false;         // the second ending line puts the neutral tint back
  int lineCount() const;
  // Lines + 3 choice steps + 6 branch ends + the end step.
  int stepCount() const { return lineCount() + 10; }
};

// "talks/scripts/boyN.txt": the name used in messages and to find the embedded file.
std::string talkFileName(int boy);

// Parses and checks one boy's talk file. On success returns true and fills `out` with his
// eight talks in talk order. On the first problem returns false and sets `error` to
// "<fileName>:<line>: <reason>"; `out` is left empty.
bool parseTalkFile(int boy, std::string_view text, const std::string& fileName,
                   std::vector<ConversationScript>& out, std::string& error);

// The embedded file of boy N. A boy without a file has no talks yet: true with `out` empty.
bool loadBoyTalks(int boy, std::vector<ConversationScript>& out, std::string& error);

}  // namespace vm

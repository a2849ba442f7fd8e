/*
 * Turns a boy's embedded script text into the ConversationScript records that the conversation
 * scene plays. One Parser reads the text line by line: line() picks a handler from how the line
 * begins and from which talk, point or section is open, and the handlers fill the last talk in the
 * list. Opening a new part first closes the one before it, and that is when minimum lengths and
 * missing parts are checked. The first error becomes a `file:line: reason` message and empties the
 * result, so a parse yields either talks 1 to 8 in order or nothing.
 */
#include "talks/talk_loader.h"

#include <algorithm>
#include <optional>

#include "boys/cast.h"
#include "platform/embedded.h"
#include "platform/utf8.h"
#include "shell/line_text.h"

namespace vm {

const char* answerKindName(AnswerKind k) {
  switch (k) {
    case AnswerKind::Good: return "good";
    case AnswerKind::Normal: return "normal";
    case AnswerKind::Bad: return "bad";
  }
  return "?";
}

// The scene joins this letter with the point number to get the state it jumps to, so Normal at
// point 2 leads to "n2". The letters must therefore match the label prefixes that
// ConversationScene::buildSteps gives the branches.
char answerLetter(AnswerKind k) {
  switch (k) {
    case AnswerKind::Good: return 'g';
    case AnswerKind::Normal: return 'n';
    case AnswerKind::Bad: return 'b';
  }
  return '?';
}

// Gives back the code that sceneLine() reads. holdsName is enough to tell "B+" from "B", because
// the parser refuses a B+ line without {mname} and {mname} in any other line. For "O:" the label
// is the expanded one, which can differ from the script's text.
std::string SceneLine::code() const {
  switch (speaker) {
    case SpeakerKind::Heroine:
      return form == LineForm::Thought ? "H()" : form == LineForm::SpeechWithThought ? "H(in)" : "H";
    case SpeakerKind::Boy: return holdsName ? "B+" : "B";
    case SpeakerKind::Other: return "O:" + label;
    case SpeakerKind::Narration: return "N";
  }
  return "?";
}

// At point 3 of a parsed talk the good branch is empty, since the lines after that good answer are
// the script's endingLines.
const std::vector<SceneLine>& ChoicePoint::branch(AnswerKind k) const {
  return k == AnswerKind::Good ? goodBranch : k == AnswerKind::Normal ? normalBranch : badBranch;
}

// The index is 0 to 2 within the point. The scene numbers its buttons 1 to 9 across the points, so
// index 1 at point 2 is button 3 * 1 + 1 + 1 = 5.
int ChoicePoint::buttonOf(AnswerKind k) const {
  for (int i = 0; i < 3; ++i)
    if (answerOrder[i] == k) return i;
  return -1;
}

int ConversationScript::lineCount() const {
  size_t n = introLines.size() + endingLines.size();
  for (const ChoicePoint& p : choicePoints)
    n += p.normalBranch.size() + p.badBranch.size() + p.goodBranch.size();
  return int(n);
}

std::string talkFileName(int boy) { return "talks/scripts/boy" + std::to_string(boy) + ".txt"; }

namespace {

// Brackets of the words, each opening with its closing partner.
constexpr char32_t kSpeechOpen = U'「', kSpeechClose = U'」';
constexpr char32_t kThoughtOpen = U'（', kThoughtClose = U'）';
constexpr char32_t kQuoteOpen = U'『', kQuoteClose = U'』';

bool isOpen(char32_t c) { return c == kSpeechOpen || c == kThoughtOpen || c == kQuoteOpen; }
bool isClose(char32_t c) { return c == kSpeechClose || c == kThoughtClose || c == kQuoteClose; }

// The words are one bracket pair open...close around everything (brackets already paired).
bool enclosed(const std::u32string& w, char32_t open, char32_t close) {
  // Matching ends are not enough: 「a」「b」 starts and ends correctly but is two pairs. There the
  // depth falls to 0 at index 2, and 2 + 1 is not the size 6, so the answer is false. One depth
  // counter serves every bracket kind, which is why the pairing has to be checked beforehand.
  if (w.size() < 2 || w.front() != open || w.back() != close) return false;
  int depth = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    if (isOpen(w[i])) ++depth;
    if (isClose(w[i]) && --depth == 0) return i + 1 == w.size();
  }
  return false;
}

// The values also index seen_, so a new section needs a larger array there as well as its own
// cases in limitsOf, target and sectionFace.
enum class Section { None, Intro, Normal, Bad, Good, Ending };

struct Limits {
  int min, max;
  const char* what;
};

// Both limits are inclusive. The scene puts a label such as "b2" on a branch's first line, so an
// empty branch would leave its answer without a state to jump to. The ending's minimum of 3 keeps
// its second line, where the tint may be reset, apart from its last, where the rain may stop.
Limits limitsOf(Section s) {
  switch (s) {
    case Section::Intro: return {1, 7, "intro"};
    case Section::Normal: return {1, 6, "normal"};
    case Section::Bad: return {1, 6, "bad"};
    case Section::Good: return {1, 8, "good"};
    case Section::Ending: return {3, 8, "ending"};
    case Section::None: break;
  }
  return {0, 0, "?"};
}

class Parser {
 public:
  Parser(int boy, const std::string& file) : boy_(boy), file_(file) {}

  bool run(std::string_view text, std::vector<ConversationScript>& out, std::string& error) {
    int lineNo = 0;
    forEachLine(withoutByteOrderMark(text), [&](int n, std::string_view raw) {
      lineNo = n;
      std::string s = trim(raw);
      return s.empty() || s[0] == '#' || line(n, s);
    });
    // Empty text still needs a line number to report, hence at least 1.
    lastLine_ = std::max(1, lineNo);
    // No later header closes the last talk, so the end of the text has to.
    if (error_.empty()) finishTalk();
    if (error_.empty()) {
      // A missing talk has no line of its own, so it is reported at the last line read, and just
      // the lowest missing number is named.
      for (int n = 1; n <= 8 && error_.empty(); ++n)
        if (headerLine_[n] == 0) fail(lastLine_, "talk " + std::to_string(n) + " is missing (a file holds talks 1 to 8)");
    }
    if (!error_.empty()) {
      error = error_;
      out.clear();
      return false;
    }
    // Talks may stand in any order in the file. With each number from 1 to 8 present once, talk N
    // ends at index N - 1.
    std::sort(talks_.begin(), talks_.end(),
              [](const auto& a, const auto& b) { return a.talkNumber < b.talkNumber; });
    out = std::move(talks_);
    return true;
  }

 private:
  // Keeps the first message, since later ones may only follow from it. The constant false lets a
  // handler report and stop in one return statement.
  bool fail(int line, const std::string& why) {
    if (error_.empty()) error_ = file_ + ":" + std::to_string(line) + ": " + why;
    return false;
  }

  ConversationScript& cur() { return talks_.back(); }

  // The order of the tests matters: headers and keywords are recognised before the open section
  // gets the line as dialogue.
  bool line(int n, const std::string& s) {
    if (s.starts_with("==")) return header(n, s);
    if (!inTalk_) return fail(n, "text before the first `== talk N`");
    if (s.starts_with("topic:")) {
      if (point_ > 0 || introLine_ != 0) return fail(n, "`topic:` belongs before `intro:`");
      cur().topic = trim(std::string_view(s).substr(6));
      return true;
    }
    if (s.starts_with("flags:")) return flags(n, s);
    if (s == "intro:") {
      if (introLine_ != 0 || point_ > 0) return fail(n, "`intro:` given twice or after a point");
      if (flagsLine_ == 0) return fail(n, "`flags:` must come before `intro:`");
      introLine_ = n;
      section_ = Section::Intro;
      sectionLine_ = n;
      return true;
    }
    if (s.starts_with("point")) return pointHeader(n, s);
    if (s == "normal:" || s == "bad:" || s == "good:" || s == "ending:") return sectionHeader(n, s);
    // Inside a point, no open section means the branches have not begun, so the line must be a
    // button. Once a branch opens, a section stays open until the next point or talk, so buttons
    // cannot follow branches.
    if (point_ > 0 && section_ == Section::None) return button(n, s);
    if (section_ == Section::None) return fail(n, "a line outside any section");
    return sceneLine(n, s);
  }

  bool header(int n, const std::string& s) {
    std::string rest = trim(std::string_view(s).substr(2));
    if (!rest.starts_with("talk")) return fail(n, "expected `== talk N`");
    auto num = parseSmallNumber(trim(std::string_view(rest).substr(4)));
    if (!num) return fail(n, "expected `== talk N`");
    if (*num < 1 || *num > 8) return fail(n, "talk number " + std::to_string(*num) + " is outside 1 to 8");
    // finishTalk() works on cur(), the last talk in the list, so it has to run before the new talk
    // is appended.
    if (inTalk_ && !finishTalk()) return false;
    if (headerLine_[*num] != 0)
      return fail(n, "talk " + std::to_string(*num) + " given twice (first at line " +
                         std::to_string(headerLine_[*num]) + ")");
    headerLine_[*num] = n;
    talks_.emplace_back();
    cur().boy = boy_;
    cur().talkNumber = *num;
    inTalk_ = true;
    talkLine_ = n;
    // The button count and seen_ keep their old values here. That does no harm because nothing
    // reads them while point_ is 0, and pointHeader() resets both.
    flagsLine_ = introLine_ = 0;
    point_ = 0;
    section_ = Section::None;
    return true;
  }

  bool flags(int n, const std::string& s) {
    if (flagsLine_ != 0) return fail(n, "`flags:` given twice");
    if (introLine_ != 0 || point_ > 0) return fail(n, "`flags:` belongs before `intro:`");
    flagsLine_ = n;
    std::vector<std::string> words = splitWords(std::string_view(s).substr(6));
    if (words.empty()) return fail(n, "`flags:` needs `rain`, `rain-stop`, `tint-reset` or `none`");
    bool none = false;
    ConversationScript& t = cur();
    for (const std::string& w : words) {
      bool* flag = w == "rain" ? &t.hasRain
                   : w == "rain-stop" ? &t.stopsRainOnLastEndingLine
                   : w == "tint-reset" ? &t.resetsTintOnEnding
                                       : nullptr;
      // `none` has no flag to point at, so it must be handled before the null test that rejects
      // unknown words.
      if (w == "none") {
        none = true;
        continue;
      }
      if (!flag) return fail(n, "unknown flag `" + w + "`");
      if (*flag) return fail(n, "flag `" + w + "` given twice");
      *flag = true;
    }
    if (none && words.size() > 1) return fail(n, "`none` cannot stand with other flags");
    // Tested after the loop so that `rain-stop rain` is accepted as well as `rain rain-stop`.
    if (t.stopsRainOnLastEndingLine && !t.hasRain) return fail(n, "`rain-stop` needs `rain`");
    return true;
  }

  bool pointHeader(int n, const std::string& s) {
    auto num = parseSmallNumber(trim(std::string_view(s).substr(5)));
    if (!num) return fail(n, "expected `point N`");
    if (introLine_ == 0) return fail(n, "`intro:` must come before the points");
    if (point_ == 3) return fail(n, "a talk has three points");
    if (*num != point_ + 1) return fail(n, "expected `point " + std::to_string(point_ + 1) + "`");
    // Closing the section and finishing the point both read point_, so they must run before it
    // changes. At `point 1` this closes the intro, and there is no earlier point to finish.
    if (!closeSection()) return false;
    if (point_ > 0 && !finishPoint()) return false;
    point_ = *num;
    pointLine_[point_] = n;
    buttons_ = 0;
    seen_ = {};
    return true;
  }

  bool sectionHeader(int n, const std::string& s) {
    if (point_ == 0) return fail(n, "`" + s + "` outside a point");
    if (buttons_ != 3) return fail(n, "point " + std::to_string(point_) + " needs its three buttons before its branches");
    Section sec = s == "normal:" ? Section::Normal : s == "bad:" ? Section::Bad
                  : s == "good:" ? Section::Good : Section::Ending;
    if (sec == Section::Good && point_ == 3) return fail(n, "point 3 has `ending:` in place of `good:`");
    if (sec == Section::Ending && point_ != 3) return fail(n, "`ending:` belongs to point 3 (use `good:`)");
    int idx = int(sec);
    if (seen_[idx] != 0) return fail(n, "`" + s + "` given twice in point " + std::to_string(point_));
    if (!closeSection()) return false;
    seen_[idx] = n;
    section_ = sec;
    sectionLine_ = n;
    return true;
  }

  bool button(int n, const std::string& s) {
    // Only the first `>` splits the line, so `good > a > b` has the caption "a > b". Without a `>`
    // the kind is left empty and the line is refused.
    size_t gt = s.find('>');
    std::string kind = trim(std::string_view(s).substr(0, gt == std::string::npos ? 0 : gt));
    if (gt == std::string::npos || (kind != "good" && kind != "normal" && kind != "bad"))
      return fail(n, "expected a button line `good|normal|bad > caption`");
    if (buttons_ >= 3) return fail(n, "point " + std::to_string(point_) + " has more than three buttons");
    AnswerKind k = kind == "good" ? AnswerKind::Good : kind == "normal" ? AnswerKind::Normal : AnswerKind::Bad;
    ChoicePoint& p = cur().choicePoints[point_ - 1];
    // No kind may repeat, so three accepted buttons are exactly one good, one normal and one bad,
    // in the order they will be shown.
    for (int i = 0; i < buttons_; ++i)
      if (p.answerOrder[i] == k)
        return fail(n, "point " + std::to_string(point_) + " has two `" + kind + "` answers");
    std::string caption = trim(std::string_view(s).substr(gt + 1));
    if (caption.empty()) return fail(n, "a button needs a caption");
    if (!utf8::valid(caption)) return fail(n, "not valid UTF-8");
    // The scene puts captions on its buttons unchanged; the name is filled in only by compose(),
    // for lines.
    if (caption.find("{mname}") != std::string::npos) return fail(n, "a caption cannot hold {mname}");
    std::string err;
    std::string expanded = Cast::get().expand(caption, &err);
    if (!err.empty()) return fail(n, err);
    p.answerOrder[buttons_] = k;
    p.captions[buttons_] = expanded;
    ++buttons_;
    return true;
  }

  // Null only when no section is open; line() and closeSection() rule that out before they get
  // here, so callers use the result unchecked.
  std::vector<SceneLine>* target() {
    ConversationScript& t = cur();
    switch (section_) {
      case Section::Intro: return &t.introLines;
      case Section::Normal: return &t.choicePoints[point_ - 1].normalBranch;
      case Section::Bad: return &t.choicePoints[point_ - 1].badBranch;
      case Section::Good: return &t.choicePoints[point_ - 1].goodBranch;
      case Section::Ending: return &t.endingLines;
      case Section::None: break;
    }
    return nullptr;
  }

  bool sceneLine(int n, const std::string& s) {
    // The code runs to the first blank, so a blank is needed before the bar: `H| words` reads as
    // the code "H|" and is refused.
    size_t sp = s.find_first_of(" \t");
    std::string code = s.substr(0, sp);
    std::string rest = sp == std::string::npos ? std::string() : trim(std::string_view(s).substr(sp));
    std::optional<Face> mark;
    if (!rest.empty() && rest[0] == '@') {
      // An expression mark: `CODE @face | words`.
      size_t end = rest.find_first_of(" \t|");
      // For `@face | words` the mark ends at index 5, and substr(1, 4) gives "face". A bar may
      // also end the mark directly.
      std::string name = rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
      mark = faceNamed(name);
      if (!mark || !hasFace(boy_, *mark))
        return fail(n, "unknown expression `@" + name + "` (this boy has " + faceList(boy_) + ")");
      rest = end == std::string::npos ? std::string() : trim(std::string_view(rest).substr(end));
    }
    if (rest.empty() || rest[0] != '|') return fail(n, "expected `CODE | words`");
    std::string words = trim(std::string_view(rest).substr(1));

    SceneLine l;
    l.sourceLine = n;
    if (code == "H") {
      l.speaker = SpeakerKind::Heroine;
    } else if (code == "H()") {
      l.speaker = SpeakerKind::Heroine;
      l.form = LineForm::Thought;
    } else if (code == "H(in)") {
      l.speaker = SpeakerKind::Heroine;
      l.form = LineForm::SpeechWithThought;
    } else if (code == "B" || code == "B+") {
      l.speaker = SpeakerKind::Boy;
    } else if (code == "N") {
      l.speaker = SpeakerKind::Narration;
      l.form = LineForm::Plain;
    } else if (code.starts_with("O:")) {
      l.speaker = SpeakerKind::Other;
      std::string label = code.substr(2);
      if (label.empty()) return fail(n, "`O:` needs a label");
      if (!utf8::valid(label)) return fail(n, "not valid UTF-8");
      if (label.find("{mname}") != std::string::npos) return fail(n, "a label cannot hold {mname}");
      std::string err;
      l.label = Cast::get().expand(label, &err);
      if (!err.empty()) return fail(n, err);
    } else {
      return fail(n, "unknown line code `" + code + "`");
    }
    bool plus = code == "B+";

    if (words.empty()) return fail(n, "a line needs its words");
    std::string err;
    // The checks below look at the expanded words, so text put in by the cast obeys the same
    // rules. {mname} must survive this step, because it is looked for afterwards and replaced only
    // when the line is shown.
    std::string expanded = Cast::get().expand(words, &err);
    if (!err.empty()) return fail(n, err);
    auto cps = utf8::decodeStrict(expanded);
    if (!cps) return fail(n, "not valid UTF-8");
    if (expanded.find_first_of("()\"") != std::string::npos)
      return fail(n, "half-width ( ) or \" in the words; use （） and 「」");
    if (!bracketsPair(expanded)) return fail(n, "brackets do not pair up");
    switch (l.form) {
      case LineForm::Speech:
        if (!enclosed(*cps, kSpeechOpen, kSpeechClose)) return fail(n, code + ": the words must be one 「speech」");
        break;
      case LineForm::Thought:
        if (!enclosed(*cps, kThoughtOpen, kThoughtClose)) return fail(n, code + ": the words must be one （thought）");
        break;
      case LineForm::SpeechWithThought:
        // 「a（b）」 passes: the character before the last is ） and the one after 「 is not （. 「（b）」
        // fails, having no speech before the thought.
        if (!enclosed(*cps, kSpeechOpen, kSpeechClose) || cps->size() < 4 ||
            (*cps)[cps->size() - 2] != kThoughtClose || (*cps)[1] == kThoughtOpen)
          return fail(n, "H(in): the words must be 「speech（thought）」");
        break;
      case LineForm::Plain:
        if (holdsAnyBracket(expanded)) return fail(n, "N: narration stands without 「」 or （）");
        break;
    }
    l.holdsName = expanded.find("{mname}") != std::string::npos;
    if (plus && !l.holdsName) return fail(n, "a B+ line must hold {mname}");
    if (!plus && l.holdsName) return fail(n, "{mname} stands only in B+ lines");
    l.words = std::move(expanded);

    std::vector<SceneLine>* into = target();
    if (into->empty()) face_ = sectionFace(section_);
    if (mark) face_ = *mark;
    l.face = face_;
    l.marked = mark.has_value();
    Limits lim = limitsOf(section_);
    // Tested before appending, so an intro takes its seventh line and refuses the eighth.
    if (int(into->size()) >= lim.max)
      return fail(n, std::string("the ") + lim.what + " lines" + where() + " are over their limit of " +
                         std::to_string(lim.max));
    into->push_back(std::move(l));
    return true;
  }

  std::string where() const {
    if (section_ == Section::Intro || section_ == Section::Ending) return "";
    return " of point " + std::to_string(point_);
  }

  // The open section has at least its minimum of lines.
  bool closeSection() {
    if (section_ == Section::None) return true;
    Limits lim = limitsOf(section_);
    if (int(target()->size()) < lim.min) {
      // The message and where() depend on section_, so it is cleared only afterwards.
      fail(sectionLine_, std::string("the ") + lim.what + " section" + where() + " needs " +
                             std::to_string(lim.min) + " to " + std::to_string(lim.max) + " lines");
      section_ = Section::None;
      return false;
    }
    section_ = Section::None;
    return true;
  }

  bool finishPoint() {
    int at = pointLine_[point_];
    std::string p = "point " + std::to_string(point_);
    if (buttons_ != 3) return fail(at, p + " needs three buttons, one good, one normal and one bad");
    if (seen_[int(Section::Normal)] == 0) return fail(at, p + " has no `normal:` branch");
    if (seen_[int(Section::Bad)] == 0) return fail(at, p + " has no `bad:` branch");
    if (point_ < 3 && seen_[int(Section::Good)] == 0) return fail(at, p + " has no `good:` branch");
    if (point_ == 3 && seen_[int(Section::Ending)] == 0) return fail(at, p + " has no `ending:`");
    return true;
  }

  bool finishTalk() {
    if (!inTalk_) return true;
    inTalk_ = false;
    if (!closeSection()) return false;
    std::string t = "talk " + std::to_string(cur().talkNumber);
    if (flagsLine_ == 0) return fail(talkLine_, t + " has no `flags:` line");
    if (introLine_ == 0) return fail(talkLine_, t + " has no `intro:`");
    // An unfinished point is reported ahead of a wrong number of points, as its message is the
    // more exact one.
    if (point_ > 0 && !finishPoint()) return false;
    if (point_ != 3) return fail(talkLine_, t + " has " + std::to_string(point_) + " points, needs 3");
    return true;
  }

  // The face a section starts with until a line marks another.
  static Face sectionFace(Section s) {
    switch (s) {
      case Section::Good:
      case Section::Ending: return Face::Smile;
      case Section::Bad: return Face::Sad;
      default: return Face::Own;
    }
  }

  int boy_;
  std::string file_;
  std::string error_;
  Face face_ = Face::Own;  // the face held in the section being read
  std::vector<ConversationScript> talks_;
  // Indexed by talk number 1 to 8, with slot 0 unused. Zero means not seen, which relies on line
  // numbers starting above 0.
  std::array<int, 9> headerLine_{};
  bool inTalk_ = false;
  int talkLine_ = 0, flagsLine_ = 0, introLine_ = 0;
  int point_ = 0;
  std::array<int, 4> pointLine_{};
  int buttons_ = 0;
  std::array<int, 6> seen_{};  // by Section: the line of its header in the current point
  Section section_ = Section::None;
  int sectionLine_ = 0;
  int lastLine_ = 1;
};

}  // namespace

bool parseTalkFile(int boy, std::string_view text, const std::string& fileName,
                   std::vector<ConversationScript>& out, std::string& error) {
  Parser p(boy, fileName);
  return p.run(text, out, error);
}

bool loadBoyTalks(int boy, std::vector<ConversationScript>& out, std::string& error) {
  // Cleared first, so a boy without a file gives true with an empty list, while a broken file
  // gives false and a message.
  out.clear();
  std::string name = talkFileName(boy);
  auto files = embeddedFiles();
  // No file yet: this boy has no talks.
  if (std::find(files.begin(), files.end(), name) == files.end()) return true;
  return parseTalkFile(boy, embeddedFile(name), name, out, error);
}

}  // namespace vm

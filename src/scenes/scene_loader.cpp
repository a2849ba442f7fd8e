/*
 * Turns the scene text of one boy into checked SceneData. loadBoyScenes fetches the embedded text
 * and parseSceneFile runs a Parser over it, which sorts the lines into a Block per scene and
 * checks that block when the next header or the end of the text closes it. Scenes that borrow
 * their words are filled in last, once every block is known, so a source may stand after its
 * borrower. The first fault ends the parse with a message holding file and line, and the caller's
 * list stays empty. The lookups for backdrops, music players and titles serve both the checks and
 * their messages.
 */
#include "scenes/scene_loader.h"

#include <algorithm>
#include <optional>

#include "boys/cast.h"
#include "platform/embedded.h"
#include "platform/utf8.h"
#include "shell/line_text.h"

namespace vm {

const char* sceneKindName(SceneKind k) { return k == SceneKind::Gift ? "gift" : "episode"; }

// Players follow one another, so player i starts on the step that stops player i - 1. With music
// "bgm ame" and bgm stopped on the fifth step, startStepOf(1) is 5. The first player, an index out
// of range and a missing stop mark give step 1.
int SceneData::startStepOf(size_t i) const {
  if (i == 0 || i >= music.size()) return 1;
  for (size_t s = 0; s < steps.size(); ++s)
    for (const std::string& p : steps[s].stops)
      if (p == music[i - 1]) return int(s) + 1;
  return 1;
}

// Music marks are kept in stops and not in token, so they do not appear here: "hold H[bgm stop] B
// end" comes back as "hold H B end".
std::string SceneData::tokenLine() const {
  std::string out;
  for (const SceneStep& s : steps) {
    if (!out.empty()) out += ' ';
    out += s.token;
  }
  return out;
}

namespace {

// "episode 10 A", "gift 3".
std::string titleOf(SceneKind kind, int number, char version) {
  std::string t = std::string(sceneKindName(kind)) + " " + std::to_string(number);
  // Version 0 means that the scene has no letter, and the title then ends with the number.
  if (version) t += std::string(" ") + version;
  return t;
}

}  // namespace

std::string SceneData::title() const { return titleOf(kind, number, version); }

// The parser accepts exactly the names in this table and lists them in its messages, so a new
// place needs no change in the parsing code. The vector is static and const, so pointers from
// findBackdrop stay valid.
const std::vector<SceneBackdrop>& sceneBackdrops() {
  static const std::vector<SceneBackdrop> all = {
      {"cart-day", "park.bg", true, false, false},
      {"cart-dusk", "scene.bg.park-dusk", true, true, false},
      {"cart-night", "park.bg-night", true, true, false},
      {"cart-rain", "scene.bg.park-rain", true, false, true},
      {"street", "scene.bg.street"},
      {"lane-dusk", "scene.bg.lane-dusk"},
      {"cafe", "scene.bg.cafe"},
      {"room", "scene.bg.room"},
      {"kitchen", "scene.bg.kitchen"},
      {"rooftop", "scene.bg.rooftop"},
      {"hillside", "scene.bg.hillside"},
      {"stage", "scene.bg.stage"},
      {"stage-door", "scene.bg.stage-door"},
      {"tatami", "scene.bg.tatami"},
  };
  return all;
}

// The match is exact, upper and lower case included; an unknown name gives null.
const SceneBackdrop* findBackdrop(std::string_view name) {
  for (const SceneBackdrop& b : sceneBackdrops())
    if (name == b.name) return &b;
  return nullptr;
}

// The file does not follow from the player's name, as bgm plays bgm10.mp3. An empty result means
// an unknown player, and isPlayer is built on that, so a new player has to be added here before a
// music: line can name it.
std::string sceneTrackOf(const std::string& player) {
  if (player == "bgm") return "bgm10.mp3";
  if (player == "bgm8") return "bgm8.mp3";
  if (player == "bgm12") return "bgm12.mp3";
  if (player == "ame") return "ame.mp3";
  return {};
}

std::string sceneFileName(int boy) { return "scenes/data/boy" + std::to_string(boy) + ".txt"; }

namespace {

// "episode 3", "gift 2", "episode 10 A".
struct SceneKey {
  SceneKind kind = SceneKind::Episode;
  int number = 0;
  // Part of the comparison, so episode 10 and episode 10 A are different keys; 0 means no letter.
  char version = 0;
  bool operator==(const SceneKey&) const = default;
};

// Shared by scene headers and words-from: lines, so both take the same spelling. "episode 10 A"
// gives Episode, 10 and 'A', while "gift 0", "episode 10 C" and a text of four words give nullopt.
std::optional<SceneKey> parseKey(std::string_view s) {
  auto w = splitWords(s);
  if (w.size() < 2 || w.size() > 3) return std::nullopt;
  SceneKey k;
  if (w[0] == "episode")
    k.kind = SceneKind::Episode;
  else if (w[0] == "gift")
    k.kind = SceneKind::Gift;
  else
    return std::nullopt;
  auto n = parseSmallNumber(w[1]);
  if (!n || *n < 1) return std::nullopt;
  k.number = *n;
  if (w.size() == 3) {
    if (w[2] != "A" && w[2] != "B") return std::nullopt;
    k.version = w[2][0];
  }
  return k;
}

std::string keyTitle(const SceneKey& k) { return titleOf(k.kind, k.number, k.version); }

bool isPlayer(const std::string& p) { return !sceneTrackOf(p).empty(); }

std::string backdropList() {
  std::string all;
  for (const SceneBackdrop& b : sceneBackdrops()) all += (all.empty() ? "" : ", ") + std::string(b.name);
  return all;
}

// These are the steps that finishBlock allows only between two line steps.
bool isPause(StepKind k) {
  return k == StepKind::PicturePause || k == StepKind::TransitionHide || k == StepKind::TransitionKeep;
}

// Reads a line code into speaker, shape and label. False with `why` for an unknown code.
bool parseLineCode(int boy, const std::string& code, StoryLine& out, std::string& why) {
  std::string c = code;
  out = StoryLine{};
  out.code = code;
  // The + is cut from the working copy so that the comparisons below need one form of each code.
  // out.code keeps it for the messages of checkWords.
  if (c.ends_with("+")) {
    out.holdsName = true;
    c.pop_back();
  }
  const Cast& cast = Cast::get();
  // Looks up the label for the boy's own lines, under k3.name for boy 3. It runs only once a boy
  // code has matched, so a missing name does not fail the lines of other speakers.
  auto boyName = [&]() -> bool {
    auto v = cast.value("k" + std::to_string(boy) + ".name");
    if (!v) {
      why = "the cast has no display name k" + std::to_string(boy) + ".name";
      return false;
    }
    out.label = *v;
    return true;
  };
  struct Plain {
    const char* code;
    LineSpeaker speaker;
    LineShape shape;
  };
  // Letter case carries the shape, so codes are compared exactly: a capital is speech and a small
  // letter a thought. Two letters give the order, so Bb speaks and then thinks, while bB thinks
  // first.
  static const Plain plain[] = {
      {"H", LineSpeaker::Heroine, LineShape::Speech},
      {"h", LineSpeaker::Heroine, LineShape::Thought},
      {"Hh", LineSpeaker::Heroine, LineShape::SpeechThought},
      {"hH", LineSpeaker::Heroine, LineShape::ThoughtSpeech},
      {"B", LineSpeaker::Boy, LineShape::Speech},
      {"b", LineSpeaker::Boy, LineShape::Thought},
      {"Bb", LineSpeaker::Boy, LineShape::SpeechThought},
      {"bB", LineSpeaker::Boy, LineShape::ThoughtSpeech},
      {"N", LineSpeaker::Narration, LineShape::Plain},
  };
  for (const Plain& p : plain) {
    if (c != p.code) continue;
    out.speaker = p.speaker;
    out.shape = p.shape;
    return p.speaker != LineSpeaker::Boy || boyName();
  }
  if ((c.starts_with("O(") || c.starts_with("o(")) && c.ends_with(")")) {
    out.speaker = LineSpeaker::Other;
    out.shape = c[0] == 'O' ? LineShape::Speech : LineShape::Thought;
    // Cuts the two opening characters and the closing bracket. O("Aunt") has 9 characters, so 6
    // are taken from index 2, which leaves the name with its quotes. The tests above guarantee at
    // least 3 characters, so the length cannot wrap below zero.
    std::string inner = c.substr(2, c.size() - 3);
    if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"') {
      out.label = inner.substr(1, inner.size() - 2);
      if (out.label.empty() || out.label.find('"') != std::string::npos) {
        why = "bad speaker label in " + code;
        return false;
      }
      return true;
    }
    // The one role written without quotes. Its name depends on the boy and comes from the cast,
    // under k2.cousin for boy 2.
    if (inner == "his cousin") {
      std::string key = "k" + std::to_string(boy) + ".cousin";
      auto v = cast.value(key);
      if (!v) {
        why = "the cast has no name " + key + " for " + code;
        return false;
      }
      out.label = *v;
      return true;
    }
    why = "unknown speaker role in " + code + " (a label is written in quotes)";
    return false;
  }
  why = "unknown step token " + code;
  return false;
}

// Checks the words of a row against its line code and puts the cast's names in.
bool checkWords(const std::string& raw, StoryLine& line, std::string& why) {
  if (trim(raw).empty()) {
    why = "empty line";
    return false;
  }
  std::string err;
  // Expanded before the other checks, so they also cover the names that the cast puts in. {mname}
  // is looked for afterwards and stays in the stored words.
  std::string words = Cast::get().expand(raw, &err);
  if (!err.empty()) {
    why = err;
    return false;
  }
  bool hasName = words.find("{mname}") != std::string::npos;
  // Code and words must agree in both directions, so in a finished line holdsName tells exactly
  // whether the words contain {mname}.
  if (line.holdsName && !hasName) {
    why = line.code + " line without {mname}";
    return false;
  }
  if (!line.holdsName && hasName) {
    why = "{mname} in a line whose code " + line.code + " has no +";
    return false;
  }
  if (words.find_first_of("()\"") != std::string::npos) {
    why = "half-width ( ) or \" in the words; use （） and 「」";
    return false;
  }
  // A written "\n" is a line break in the shown text.
  for (size_t p; (p = words.find("\\n")) != std::string::npos;) words.replace(p, 2, "\n");
  if (!bracketsPair(words)) {
    why = "brackets do not pair up";
    return false;
  }
  // The bracket shape is asked of the text before the first line break only; later lines need just
  // pass the checks above. Without a break find gives npos and substr takes everything. Words that
  // begin with a break leave an empty body and are refused.
  std::string body = words.substr(0, words.find('\n'));
  if (body.empty()) {
    why = "empty line";
    return false;
  }
  bool ok = true;
  std::string want;
  // A row marked with ! is freed from the shape of its code and must have no brackets in its first
  // line instead.
  if (line.bare) {
    ok = !holdsAnyBracket(body);
    want = "words marked with ! stand without brackets";
  } else {
    switch (line.shape) {
      case LineShape::Speech:
        ok = body.starts_with("「") && body.ends_with("」");
        want = "speech must be 「…」";
        break;
      case LineShape::Thought:
        ok = body.starts_with("（") && body.ends_with("）");
        want = "a thought must be （…）";
        break;
      case LineShape::SpeechThought:
        // Two forms pass: 「A」（B） with the thought after the speech, and 「A（B）」 with the thought
        // inside it. The first needs the joint 」（, so 「A」 and （B） with other text between them are
        // refused.
        ok = body.starts_with("「") &&
             ((body.ends_with("）") && body.find("」（") != std::string::npos) || body.ends_with("）」"));
        want = "must be 「speech」（thought） or 「speech（thought）」";
        break;
      case LineShape::ThoughtSpeech:
        ok = body.starts_with("（") && body.ends_with("」") && body.find("）「") != std::string::npos;
        want = "must be （thought）「speech」";
        break;
      case LineShape::Plain:
        // Only the opening character is tested, so narration may quote speech further on.
        ok = !body.starts_with("「") && !body.starts_with("（");
        want = "narration stands without brackets";
        break;
    }
  }
  if (!ok) {
    why = line.code + ": " + want;
    return false;
  }
  line.words = std::move(words);
  return true;
}

// A row as it was read, held until finishBlock pairs it with its line step. The line number is
// kept for messages that can only be written then.
struct Row {
  int line = 0;
  std::string code;
  bool bare = false;
  std::string words;
  std::optional<Face> face;  // its expression mark
};

// One scene in the making. tokens and marks grow together, so marks[i] holds the players stopped
// on tokens[i]. The line numbers place the messages of checks that run after the line was read,
// and from has meaning only with hasFrom set.
struct Block {
  SceneData data;
  int musicLine = 0, tokensLine = 0, fromLine = 0;
  bool hasMusic = false, hasTokens = false, hasFrom = false;
  std::vector<std::string> tokens;
  std::vector<std::vector<std::string>> marks;  // per token
  std::vector<Row> rows;
  SceneKey from;
};

// Meant for one run per object, since the blocks are kept and their data is moved out at the end.
// A handler reports a fault by returning fail(), whose false makes run give up.
class Parser {
 public:
  Parser(int boy, const std::string& file, std::string& error) : boy_(boy), file_(file), error_(error) {}

  bool run(std::string_view text, std::vector<SceneData>& out) {
    bool read = forEachLine(withoutByteOrderMark(text), [this](int n, std::string_view raw) {
      // Checked on the raw line before comments are skipped, so a bad byte inside a comment fails
      // the file as well.
      if (!utf8::valid(raw)) return fail(n, "not valid UTF-8");
      std::string s = trim(raw);
      return s.empty() || s[0] == '#' || line(n, s);
    });
    // No header follows the last scene, so it is closed here.
    if (!read || !finishBlock()) return false;
    // Has to wait until all blocks are closed, because a scene may borrow from one that stands
    // later in the file.
    if (!resolveWordsFrom()) return false;
    out.clear();
    for (Block& b : blocks_) out.push_back(std::move(b.data));
    return true;
  }

 private:
  // Returns false so that a caller can report and leave in one statement. The text reads like
  // "scenes/data/boy3.txt:12: empty line".
  bool fail(int line, const std::string& why) {
    error_ = file_ + ":" + std::to_string(line) + ": " + why;
    return false;
  }

  // A line without a known prefix is taken for a row, so a misspelt keyword is reported as a row
  // error. The test of cur_ must come before the handlers, which use the pointer unchecked.
  bool line(int n, const std::string& s) {
    if (s.starts_with("==")) return header(n, s);
    if (!cur_) return fail(n, "text before the first scene header");
    if (s.starts_with("music:")) return music(n, s.substr(6));
    if (s.starts_with("backdrop:")) return backdrop(n, s.substr(9));
    if (s.starts_with("tokens:")) return tokens(n, s.substr(7));
    if (s.starts_with("words-from:")) return wordsFrom(n, s.substr(11));
    return row(n, s);
  }

  bool header(int n, const std::string& s) {
    // Closing the previous scene comes first, so its faults are reported before those of this
    // header.
    if (!finishBlock()) return false;
    // Exactly two equals signs and a space must lead, as in "== gift 3"; the key is read from
    // index 3.
    auto key = s.size() > 3 && s[2] == ' ' ? parseKey(s.substr(3)) : std::nullopt;
    if (!key) return fail(n, "bad scene header (== episode N, == gift N, optionally A or B)");
    for (const Block& b : blocks_) {
      SceneKey other{b.data.kind, b.data.number, b.data.version};
      if (other == *key) return fail(n, keyTitle(*key) + " given twice");
      // Episode 10 A and episode 10 B may both exist, but a plain episode 10 next to either of
      // them is refused, whichever comes first.
      if (other.kind == key->kind && other.number == key->number && (!other.version || !key->version))
        return fail(n, keyTitle(*key) + " given both with and without a version letter");
    }
    blocks_.emplace_back();
    // Adding a block may move the earlier ones in memory, so the pointer is taken only after the
    // vector has grown. No block is added while it is in use.
    cur_ = &blocks_.back();
    cur_->data.boy = boy_;
    cur_->data.kind = key->kind;
    cur_->data.number = key->number;
    cur_->data.version = key->version;
    cur_->data.sourceLine = n;
    // Holds for episode 2 of a boy numbered 4 or lower; gift 2 does not count.
    cur_->data.raisesReviewFlag = key->kind == SceneKind::Episode && key->number == 2 && boy_ <= 4;
    return true;
  }

  // The order of the names is the order of play, which finishBlock later holds the stop marks to.
  // A name may appear once, because a mark refers to its player by name alone. The count looks
  // only at the names before i, so it is the repetition that is reported.
  bool music(int n, const std::string& rest) {
    if (cur_->hasMusic) return fail(n, "music: given twice");
    cur_->hasMusic = true;
    cur_->musicLine = n;
    auto names = splitWords(rest);
    if (names.empty()) return fail(n, "music: names no player");
    for (size_t i = 0; i < names.size(); ++i) {
      if (!isPlayer(names[i])) return fail(n, "unknown music player " + names[i] + " (bgm, bgm8, bgm12, ame)");
      if (std::count(names.begin(), names.begin() + i, names[i]))
        return fail(n, "music player " + names[i] + " named twice");
    }
    cur_->data.music = names;
    return true;
  }

  // This line is optional: finishBlock does not ask for it, and a scene without it keeps an empty
  // name. As an accepted name is not empty, the field itself shows a repeated line and needs no
  // flag.
  bool backdrop(int n, const std::string& rest) {
    if (!cur_->data.backdrop.empty()) return fail(n, "backdrop: given twice");
    auto names = splitWords(rest);
    if (names.size() != 1) return fail(n, "backdrop: names one place (" + backdropList() + ")");
    if (!findBackdrop(names[0])) return fail(n, "unknown backdrop " + names[0] + " (" + backdropList() + ")");
    cur_->data.backdrop = names[0];
    return true;
  }

  // Splits by hand because labels and music marks may contain spaces. "hold H B [bgm stop] end"
  // gives the tokens hold, H, B and end, with bgm in marks[2]: a mark belongs to the token before
  // it, with or without a space between them.
  bool tokens(int n, const std::string& rest) {
    if (cur_->hasTokens) return fail(n, "tokens: given twice");
    if (!cur_->rows.empty()) return fail(n, "tokens: must come before the rows");
    cur_->hasTokens = true;
    cur_->tokensLine = n;
    size_t i = 0;
    while (i < rest.size()) {
      if (rest[i] == ' ' || rest[i] == '\t') {
        ++i;
        continue;
      }
      size_t j;
      if (rest[i] == '[') {
        j = rest.find(']', i);
        if (j == std::string::npos) return fail(n, "unclosed [ in the tokens");
        std::string mark = rest.substr(i + 1, j - i - 1);
        auto w = splitWords(mark);
        if (w.size() != 2 || w[1] != "stop") return fail(n, "bad music mark [" + mark + "] (write [PLAYER stop])");
        if (cur_->tokens.empty()) return fail(n, "music mark [" + mark + "] before the first step");
        // There is a last entry, because marks gains one with each token and the case of no tokens
        // was refused above.
        auto& m = cur_->marks.back();
        if (std::count(m.begin(), m.end(), w[0]))
          return fail(n, "music mark [" + mark + "] twice on step " + std::to_string(cur_->tokens.size()));
        m.push_back(w[0]);
        i = j + 1;
        continue;
      }
      // Such a token runs to its closing bracket and not to the next blank, so O("Old man")+ stays
      // whole. After the bracket and an optional + only a blank, a mark or the end of the line may
      // follow.
      if (rest.compare(i, 2, "O(") == 0 || rest.compare(i, 2, "o(") == 0) {
        j = rest.find(')', i);
        if (j == std::string::npos) return fail(n, "unclosed ( in the tokens");
        ++j;
        if (j < rest.size() && rest[j] == '+') ++j;
        if (j < rest.size() && rest[j] != ' ' && rest[j] != '\t' && rest[j] != '[')
          return fail(n, "unknown step token " + rest.substr(i, j - i + 1));
      } else {
        // The character at i is neither a blank nor [ here, so the token has at least one
        // character and the outer loop moves on.
        j = i;
        while (j < rest.size() && rest[j] != ' ' && rest[j] != '\t' && rest[j] != '[') ++j;
      }
      cur_->tokens.push_back(rest.substr(i, j - i));
      cur_->marks.emplace_back();
      i = j;
    }
    return true;
  }

  // Only notes the key and its line. Whether that scene exists and fits is settled in
  // resolveWordsFrom.
  bool wordsFrom(int n, const std::string& rest) {
    if (cur_->hasFrom) return fail(n, "words-from: given twice");
    auto key = parseKey(rest);
    if (!key) return fail(n, "bad words-from (words-from: episode N [A|B])");
    cur_->hasFrom = true;
    cur_->fromLine = n;
    cur_->from = *key;
    return true;
  }

  // Splits a row into code, optional expression and words. In "B+ | Hi" the code ends at 2, the
  // rest is " | Hi" and the words begin at its index 3. The code itself is not judged here;
  // finishBlock compares it with the step.
  bool row(int n, const std::string& s) {
    if (!cur_->hasTokens) return fail(n, "a row before the scene's tokens: line");
    size_t end;
    if (s.starts_with("O(") || s.starts_with("o(")) {
      end = s.find(')');
      if (end == std::string::npos) return fail(n, "cannot read the row's code");
      ++end;
      if (end < s.size() && s[end] == '+') ++end;
    } else {
      end = s.find(' ');
      if (end == std::string::npos) end = s.size();
    }
    std::string code = s.substr(0, end);
    std::string rest = s.substr(end);
    std::optional<Face> face;
    if (rest.starts_with(" @")) {
      // An expression mark: `CODE @face | words`.
      size_t stop = rest.find(' ', 2);
      std::string name = rest.substr(2, stop == std::string::npos ? std::string::npos : stop - 2);
      face = faceNamed(name);
      // The expression must be a known one and also one that this boy has.
      if (!face || !hasFace(boy_, *face))
        return fail(n, "unknown expression `@" + name + "` (this boy has " + faceList(boy_) + ")");
      // The rest keeps its leading space, so a row with an expression has the same form for the
      // check below as a row without.
      rest = stop == std::string::npos ? std::string() : rest.substr(stop);
    }
    if (rest.size() < 2 || rest[0] != ' ' || (rest[1] != '|' && rest[1] != '!') ||
        (rest.size() > 2 && rest[2] != ' '))
      return fail(n, "cannot read the row (write CODE | words or CODE ! words)");
    Row r;
    r.line = n;
    r.code = code;
    r.bare = rest[1] == '!';
    // A row that ends after its | or ! gets empty words here and is refused later by checkWords.
    r.words = rest.size() > 3 ? rest.substr(3) : std::string();
    r.face = face;
    cur_->rows.push_back(std::move(r));
    return true;
  }

  // Builds and checks the scene of the block just read.
  bool finishBlock() {
    // The first header arrives with no scene open, which leaves nothing to check.
    if (!cur_) return true;
    Block& b = *cur_;
    // Marks the scene as closed. b still refers to the element in blocks_, which does not grow
    // during this call.
    cur_ = nullptr;
    SceneData& d = b.data;
    int h = d.sourceLine;
    if (!b.hasMusic) return fail(h, d.title() + " has no music: line");
    if (!b.hasTokens) return fail(h, d.title() + " has no tokens: line");
    int t = b.tokensLine;

    // Steps.
    for (size_t i = 0; i < b.tokens.size(); ++i) {
      const std::string& tok = b.tokens[i];
      SceneStep st;
      st.token = tok;
      st.stops = b.marks[i];
      // The fixed words are tried first and anything else has to be a line code, so an unknown
      // token is reported by parseLineCode.
      if (tok == "hold")
        st.kind = StepKind::Hold;
      else if (tok == "end")
        st.kind = StepKind::End;
      else if (tok == "P")
        st.kind = StepKind::PicturePause;
      else if (tok == "T")
        st.kind = StepKind::TransitionHide;
      else if (tok == "t")
        st.kind = StepKind::TransitionKeep;
      else {
        st.kind = StepKind::Line;
        std::string why;
        if (!parseLineCode(boy_, tok, st.line, why)) return fail(t, "step " + std::to_string(i + 1) + ": " + why);
      }
      d.steps.push_back(std::move(st));
    }

    // The player's invariants.
    int n = d.stepCount();
    if (n < 3) return fail(t, d.title() + " needs at least hold, one line and end");
    if (d.steps[0].kind != StepKind::Hold) return fail(t, "step 1 must be hold");
    if (d.steps[n - 1].kind != StepKind::End) return fail(t, "the last step must be end");
    if (d.steps[1].kind != StepKind::Line) return fail(t, "step 2 must be a line");
    int pictures = 0;
    // The checks above put hold first, a line second and end last. A pause therefore has a
    // neighbour on both sides, and reading steps[i - 1] and steps[i + 1] stays within the vector.
    for (int i = 1; i < n; ++i) {
      const SceneStep& s = d.steps[i];
      std::string at = "step " + std::to_string(i + 1) + " (" + s.token + ")";
      if (s.kind == StepKind::Hold) return fail(t, at + ": hold only as step 1");
      if (s.kind == StepKind::End && i != n - 1) return fail(t, at + ": end only as the last step");
      if (!isPause(s.kind)) continue;
      if (d.steps[i - 1].kind != StepKind::Line || d.steps[i + 1].kind != StepKind::Line)
        return fail(t, at + ": a pause must stand between two line steps");
      if (s.kind == StepKind::PicturePause) ++pictures;
      if (s.kind == StepKind::TransitionHide && d.kind != SceneKind::Gift)
        return fail(t, at + ": T only in gift scenes");
    }
    if (d.kind == SceneKind::Gift && pictures != 1)
      return fail(t, d.title() + " has " + std::to_string(pictures) + " picture pauses; a gift scene has exactly one");
    if (d.kind == SceneKind::Episode && pictures > 1)
      return fail(t, d.title() + " has " + std::to_string(pictures) + " picture pauses; an episode has at most one");

    // Music: every player is stopped once, in the order they play, the last by the end step.
    std::vector<int> stopAt(d.music.size(), 0);
    // stopAt[k] is the step, counted from 1, that stops music[k], and 0 means none so far, which
    // is how a second stop shows. With music "bgm ame" and "hold H[bgm stop] B end[ame stop]" it
    // becomes 2 and 4, so ame starts on step 2.
    for (int i = 0; i < n; ++i)
      for (const std::string& p : d.steps[i].stops) {
        auto it = std::find(d.music.begin(), d.music.end(), p);
        if (it == d.music.end()) return fail(t, "music mark [" + p + " stop] names no player of this scene");
        int& slot = stopAt[it - d.music.begin()];
        if (slot) return fail(t, p + " is stopped twice");
        slot = i + 1;
      }
    for (size_t k = 0; k < d.music.size(); ++k) {
      if (!stopAt[k]) return fail(t, d.music[k] + " is never stopped");
      // A player with a successor has to stop on one of the steps 2 to n - 1, because the
      // successor starts on that same step, as startStepOf works it out.
      if (k + 1 < d.music.size() && (stopAt[k] < 2 || stopAt[k] >= n))
        return fail(t, d.music[k] + " must stop on a step between the opening and the end, where " +
                           d.music[k + 1] + " starts");
      // Equal steps fail too, so two players cannot stop on the same step.
      if (k > 0 && stopAt[k] <= stopAt[k - 1])
        return fail(t, d.music[k] + " is stopped before " + d.music[k - 1] + ", which plays first");
    }
    // The list is not empty here, because music() refuses a line that names no player.
    if (stopAt.back() != n) return fail(t, "the end step must stop " + d.music.back() + ", the player that plays last");

    // Rows: one per line step, in step order.
    std::vector<SceneStep*> lines;
    // The pointers hold because no step is added from here on.
    for (SceneStep& s : d.steps)
      if (s.kind == StepKind::Line) lines.push_back(&s);
    if (b.hasFrom) {
      if (!b.rows.empty()) return fail(b.rows[0].line, "a scene with words-from: has no rows of its own");
      return true;  // the words come once every scene of the file is read
    }
    // Surplus rows are reported at the first one too many. When rows are missing there is none to
    // point at, so the tokens: line is named instead.
    if (b.rows.size() > lines.size())
      return fail(b.rows[lines.size()].line,
                  "row beyond the " + std::to_string(lines.size()) + " line steps of " + d.title());
    if (b.rows.size() < lines.size())
      return fail(t, d.title() + " has " + std::to_string(b.rows.size()) + " rows for its " +
                         std::to_string(lines.size()) + " line steps");
    // An expression lasts until the next mark, whoever speaks in between. If only the second of
    // four rows has one, the first gets Face::Own and the other three get that expression, with
    // marked set on the second alone.
    Face held = Face::Own;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Row& r = b.rows[i];
      SceneStep& s = *lines[i];
      if (r.face) held = *r.face;
      s.line.face = held;
      s.line.marked = r.face.has_value();
      // The row must repeat the token of its step in full, + included, so a left out or swapped
      // row shows up where the codes first differ.
      if (r.code != s.token) {
        // The distance from the first step counts hold and the pauses as well, which the row index
        // does not: the first row belongs to step 2.
        int step = int(&s - d.steps.data()) + 1;
        return fail(r.line, "row code " + r.code + ", but step " + std::to_string(step) + " is " + s.token);
      }
      s.line.bare = r.bare;
      s.line.sourceLine = r.line;
      std::string why;
      if (!checkWords(r.words, s.line, why)) return fail(r.line, why);
    }
    return true;
  }

  // Gives borrowing scenes the lines of their source. Only the line steps have to match, in
  // number, order and token; pauses and music may differ between the two scenes.
  bool resolveWordsFrom() {
    for (Block& b : blocks_) {
      if (!b.hasFrom) continue;
      const Block* src = nullptr;
      // header() refuses a repeated key, so at most one block matches.
      for (const Block& o : blocks_)
        if (SceneKey{o.data.kind, o.data.number, o.data.version} == b.from) src = &o;
      if (!src) return fail(b.fromLine, "words-from names " + keyTitle(b.from) + ", which this file does not hold");
      // A source must have rows of its own. Copying from a scene that borrows as well would make
      // the result depend on which of them was filled first.
      if (src == &b || src->hasFrom)
        return fail(b.fromLine, "words-from names " + keyTitle(b.from) + ", which has no rows of its own");
      std::vector<const SceneStep*> theirs;
      for (const SceneStep& s : src->data.steps)
        if (s.kind == StepKind::Line) theirs.push_back(&s);
      std::vector<SceneStep*> ours;
      for (SceneStep& s : b.data.steps)
        if (s.kind == StepKind::Line) ours.push_back(&s);
      if (theirs.size() != ours.size())
        return fail(b.fromLine, keyTitle(b.from) + " has " + std::to_string(theirs.size()) + " line steps, " +
                                    b.data.title() + " " + std::to_string(ours.size()));
      for (size_t i = 0; i < ours.size(); ++i) {
        if (theirs[i]->token != ours[i]->token)
          return fail(b.fromLine, "line " + std::to_string(i + 1) + " is " + theirs[i]->token + " in " +
                                      keyTitle(b.from) + " but " + ours[i]->token + " here");
        // The whole line is copied, so face, label and sourceLine are those of the source scene
        // too.
        ours[i]->line = theirs[i]->line;
      }
    }
    return true;
  }

  int boy_;
  // Both strings are held by reference and belong to the caller, so they must outlive the parser.
  const std::string& file_;
  std::string& error_;
  std::vector<Block> blocks_;
  // The scene being filled; null before the first header and once finishBlock has closed it.
  Block* cur_ = nullptr;
};

}  // namespace

// The scenes are gathered in a local list and moved over only on success, so after a failure out
// is empty and error says why.
bool parseSceneFile(int boy, std::string_view text, const std::string& fileName,
                    std::vector<SceneData>& out, std::string& error) {
  out.clear();
  error.clear();
  std::vector<SceneData> scenes;
  Parser p(boy, fileName, error);
  if (!p.run(text, scenes)) return false;
  out = std::move(scenes);
  return true;
}

bool loadBoyScenes(int boy, std::vector<SceneData>& out, std::string& error) {
  std::string file = sceneFileName(boy);
  std::string_view text = embeddedFile(file);
  out.clear();
  error.clear();
  // An empty text counts as a boy without scenes and not as a fault. This path does not reach
  // parseSceneFile, so out and error have to be cleared above.
  if (text.empty()) return true;
  return parseSceneFile(boy, text, file, out, error);
}

}  // namespace vm

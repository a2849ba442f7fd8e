#include "platform/save_store.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "helpers/disk_model.h"
#include "helpers/kill_record.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::AllOf;
using ::testing::HasSubstr;

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<fs::path> brokenFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".broken-") != std::string::npos) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class SaveDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "velmora-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    file_ = dir_ / "save.json";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  SaveStore open() {
    return SaveStore(file_, [this](const std::string& m) { warnings_.push_back(m); });
  }
  std::string allWarnings() const {
    std::string s;
    for (const auto& w : warnings_) s += w + "\n";
    return s;
  }

  fs::path dir_;
  fs::path file_;
  std::vector<std::string> warnings_;
};

// ---- typed reads ----------------------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::optional<json> value;  // nullopt: key absent
  int asInt;
  double asReal;  // NaN means "expect NaN"
  bool asBool;
  std::optional<std::string> asText;
  bool isMap;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const ReadCase kReadCases[] = {
    {"absent", std::nullopt, 0, kNaN, false, std::nullopt, false},
    {"null", json(nullptr), 0, kNaN, false, std::nullopt, false},
    {"int", json(42), 42, 42.0, true, std::nullopt, false},
    {"negative_int", json(-7), -7, -7.0, true, std::nullopt, false},
    {"zero", json(0), 0, 0.0, false, std::nullopt, false},
    {"int64_above_int", json(std::int64_t{10'000'000'000}), std::numeric_limits<int>::max(), 1e10,
     true, std::nullopt, false},
    {"int64_below_int", json(std::int64_t{-10'000'000'000}), std::numeric_limits<int>::min(), -1e10,
     true, std::nullopt, false},
    {"uint64_max", json(std::numeric_limits<std::uint64_t>::max()), std::numeric_limits<int>::max(),
     18446744073709551615.0, true, std::nullopt, false},
    {"real_truncates_down", json(3.9), 3, 3.9, true, std::nullopt, false},
    {"negative_real_truncates_up", json(-3.9), -3, -3.9, true, std::nullopt, false},
    {"small_real", json(0.25), 0, 0.25, true, std::nullopt, false},
    {"huge_real_clamps", json(1e300), std::numeric_limits<int>::max(), 1e300, true, std::nullopt,
     false},
    {"huge_negative_real_clamps", json(-1e300), std::numeric_limits<int>::min(), -1e300, true,
     std::nullopt, false},
    {"nan", json(kNaN), 0, kNaN, false, std::nullopt, false},
    {"infinity", json(kInf), 0, kInf, true, std::nullopt, false},
    {"true", json(true), 1, 1.0, true, std::nullopt, false},
    {"false", json(false), 0, 0.0, false, std::nullopt, false},
    {"numeric_text_is_not_a_number", json("12"), 0, kNaN, true, std::string("12"), false},
    {"empty_text", json(""), 0, kNaN, false, std::string(""), false},
    {"chinese_text", json("小明"), 0, kNaN, true, std::string("小明"), false},
    {"object", json{{"a", 1}}, 0, kNaN, true, std::nullopt, true},
    {"empty_object", json::object(), 0, kNaN, true, std::nullopt, true},
    {"array", json::array({1, 2}), 0, kNaN, true, std::nullopt, false},
};

// Parameterised cases print as their name, which keeps the listed test names readable.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class TypedReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TypedReads, FollowTheKindRules) {
  const ReadCase& c = GetParam();
  SaveStore store;
  if (c.value) store.set("k", *c.value);

  EXPECT_EQ(store.getInt("k"), c.asInt);
  if (std::isnan(c.asReal)) {
    EXPECT_TRUE(std::isnan(store.getReal("k"))) << store.getReal("k");
  } else {
    EXPECT_EQ(store.getReal("k"), c.asReal);
  }
  EXPECT_EQ(store.getBool("k"), c.asBool);
  EXPECT_EQ(store.getText("k"), c.asText);
  auto map = store.getMap("k");
  EXPECT_EQ(map.has_value(), c.isMap);
  if (map) {
    EXPECT_EQ(*map, *c.value);
  }
  if (c.value) {
    ASSERT_NE(store.raw("k"), nullptr);
    EXPECT_EQ(store.raw("k")->type(), c.value->type());
  } else {
    EXPECT_EQ(store.raw("k"), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(SaveStore, TypedReads, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveStoreReads, TimesReadWholeIn64Bits) {
  constexpr int64_t kEdge = int64_t{1} << 62;
  struct Case {
    json value;
    int64_t expected;
  };
  const Case cases[] = {
      {json(std::int64_t{2'208'988'800}), 2'208'988'800},  // 2040, past what an int holds
      {json(std::int64_t{-2'208'988'800}), -2'208'988'800},
      {json(2'208'988'800.9), 2'208'988'800},  // reals drop the fraction as getInt does
      {json(std::numeric_limits<std::int64_t>::max()), kEdge},
      {json(std::numeric_limits<std::int64_t>::min()), -kEdge},
      {json(std::numeric_limits<std::uint64_t>::max()), kEdge},
      {json(1e300), kEdge},
      {json(-1e300), -kEdge},
      {json(kNaN), 0},
      {json(true), 1},
      {json("2208988800"), 0},
      {json(nullptr), 0},
  };
  for (const Case& c : cases) {
    SaveStore store;
    store.set("t", c.value);
    EXPECT_EQ(store.getInt64("t"), c.expected) << c.value.dump();
  }
  EXPECT_EQ(SaveStore().getInt64("absent"), 0);
}

TEST(SaveStoreSet, OverwritesAndNotifiesWithTheStoredValue) {
  SaveStore store;
  std::vector<std::pair<std::string, json>> seen;
  store.setObserver([&](const std::string& k, const json& v) { seen.emplace_back(k, v); });
  store.set("coin", 5);
  store.set("coin", "five");  // a key may change kind; the last value wins
  store.set("cards", json{{"c1", {{"n", 1}}}});

  EXPECT_EQ(store.getText("coin"), "five");
  EXPECT_EQ(store.getInt("coin"), 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<std::string, json>{"coin", 5}));
  EXPECT_EQ(seen[1], (std::pair<std::string, json>{"coin", "five"}));
  EXPECT_EQ(seen[2].second, (json{{"c1", {{"n", 1}}}}));
  EXPECT_EQ(store.all().size(), 2u);
}

// ---- files ----------------------------------------------------------------------------------

json sampleRecord() {
  return json{
      {"coin", 1234},
      {"big", std::numeric_limits<std::int64_t>::max()},
      {"ubig", std::numeric_limits<std::uint64_t>::max()},
      {"ratio", 0.1},
      {"tiny", 1e-300},
      {"negzero", -0.0},
      {"flag", true},
      {"nothing", nullptr},
      {"pname", "小明 \"quoted\"\n\t\\"},
      {"../../escape", "../../etc/passwd"},
      {"", "empty key"},
      {"cards", {{"c1", {{"n", 3}, {"seen", false}}}, {"c2", json::object()}}},
      {"list", json::array({1, "two", 3.5, nullptr})},
  };
}

TEST_F(SaveDir, RoundTripKeepsEveryValueExactly) {
  const json record = sampleRecord();
  {
    SaveStore store = open();
    for (const auto& [k, v] : record.items()) store.set(k, v);
    ASSERT_TRUE(store.flush());
  }
  SaveStore again = open();
  EXPECT_EQ(again.all(), record);
  EXPECT_EQ(again.getInt("coin"), 1234);
  EXPECT_EQ(again.raw("negzero")->get<double>(), 0.0);
  EXPECT_TRUE(std::signbit(again.raw("negzero")->get<double>()));
  EXPECT_EQ(again.all().dump(), record.dump());  // also the integer/real kinds
  EXPECT_TRUE(warnings_.empty()) << allWarnings();

  // Keys and texts live inside the file; nothing else appears in the folder but the lock.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("save.json", "save.json.lock"));
}

// The backup is the record that loaded (kept by the run's first flush), the file each
// durable flush replaces, and the durable file itself once the next plain flush replaces it;
// other plain flushes leave it as it is.
TEST_F(SaveDir, TheBackupIsTheRecordThatLoadedOrTheOneADurableFlushReplaced) {
  auto coinIn = [](const fs::path& p) { return json::parse(readBytes(p)).at("coin").get<int>(); };
  const fs::path bak = dir_ / "save.json.bak";
  struct Step {
    bool reopen;   // start a new run (load the file) before this write
    bool durable;
    int bakCoin;   // the backup's coin afterwards; 0: no backup yet
  };
  const Step steps[] = {
      {false, false, 0},  // coin 1: nothing to keep yet
      {false, false, 0},  // coin 2: written by this run, not loaded; plain
      {false, true, 2},   // coin 3: durable keeps the file it replaces
      {false, false, 3},  // coin 4: the first plain flush after keeps the durable file
      {true, false, 4},   // coin 5: a new run keeps the record that loaded
      {false, false, 4},  // coin 6: plain leaves the backup alone
      {false, true, 6},   // coin 7
      {true, true, 7},    // coin 8: loaded and durable at once
      {false, false, 8},  // coin 9
  };
  auto store = std::make_unique<SaveStore>(open());
  int coin = 0;
  for (const Step& st : steps) {
    if (st.reopen) store = std::make_unique<SaveStore>(open());
    store->set("coin", ++coin);
    ASSERT_TRUE(st.durable ? store->flushDurable() : store->flush()) << "coin " << coin;
    EXPECT_EQ(coinIn(file_), coin);
    if (st.bakCoin == 0)
      EXPECT_FALSE(fs::exists(bak)) << "coin " << coin;
    else
      EXPECT_EQ(coinIn(bak), st.bakCoin) << "coin " << coin;
  }
  for (const auto& e : fs::directory_iterator(dir_)) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
  EXPECT_TRUE(warnings_.empty()) << allWarnings();
}

// The file is written from each key's kept text; after every change it still holds exactly
// the record's JSON text, nested values and escapes included.
TEST_F(SaveDir, TheFileHoldsTheRecordsTextAfterEveryChange) {
  SaveStore store = open();
  const std::vector<std::pair<std::string, json>> changes = {
      {"coin", 1},
      {"pname", "小明 \"quoted\"\n\t\\"},
      {"objd", {{"normal", {{"1", 2}, {"3", 1}}}, {"rare", json::object()}}},
      {"coin", 2},
      {"objd", {{"normal", {{"1", 3}, {"3", 1}}}, {"rare", {{"2", 1}}}, {"list", {1, {2, 3}, json::array()}}}},
      {"", "empty key"},
      {"a", nullptr},
      {"ratio", 0.1},
  };
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(readBytes(file_), "{}\n");
  for (const auto& [key, value] : changes) {
    store.set(key, value);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readBytes(file_), store.all().dump(1) + "\n") << "after setting " << key;
  }
  EXPECT_EQ(open().all(), store.all());
}

TEST_F(SaveDir, AFolderRemovedWhileRunningIsMadeAgain) {
  file_ = dir_ / "sub" / "save.json";
  SaveStore store = open();
  fs::remove_all(dir_ / "sub");
  store.set("coin", 5);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(json::parse(readBytes(file_))["coin"], 5);
}

TEST_F(SaveDir, CreatesTheFolderAndStartsEmptyWithoutWarning) {
  file_ = dir_ / "a" / "b" / "save.json";
  SaveStore store = open();
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b"));
  EXPECT_TRUE(store.all().empty());
  EXPECT_TRUE(warnings_.empty()) << allWarnings();
  store.set("x", 1);
  EXPECT_TRUE(store.flush());
  EXPECT_TRUE(fs::exists(file_));
}

struct BrokenCase {
  const char* name;
  std::optional<std::string> main;    // nullopt: no main file
  std::optional<std::string> backup;  // nullopt: no backup file
  json expected;
  std::vector<std::string> warnParts;  // each must appear in the warnings
  size_t keptAside;                    // files renamed to *.broken-*
};

const std::string kGoodBackup = R"({"coin": 77, "pname": "小红"})";

// A record whose value `a` nests `levels` - 1 lists deep (the record is the first level).
std::string nestedRecord(int levels) {
  return "{\"a\": " + std::string(size_t(levels - 1), '[') + std::string(size_t(levels - 1), ']') + "}";
}

const BrokenCase kBrokenCases[] = {
    {"truncated_main_uses_backup", std::string(R"({"coin": 80, "pname": "小)"), kGoodBackup,
     json{{"coin", 77}, {"pname", "小红"}},
     {"save.json is unreadable", "parse error", "using backup", "save.json.bak"}, 1},
    {"garbage_main_without_backup_starts_empty", std::string("\x00\xff\xfe garbage", 12),
     std::nullopt, json::object(), {"save.json is unreadable", "parse error", "empty record"}, 1},
    {"empty_main_uses_backup", std::string(), kGoodBackup, json{{"coin", 77}, {"pname", "小红"}},
     {"parse error", "using backup"}, 1},
    {"array_is_not_a_record", std::string("[1, 2, 3]"), std::nullopt, json::object(),
     {"not a JSON object", "empty record"}, 1},
    {"both_broken_are_kept", std::string("{\"coin\": "), std::string("{{{"), json::object(),
     {"save.json is unreadable", "save.json.bak is unreadable", "empty record"}, 2},
    {"missing_main_uses_backup", std::nullopt, kGoodBackup, json{{"coin", 77}, {"pname", "小红"}},
     {"using backup"}, 0},
    // Numbers no double holds are not syntax errors to the parser, but the file is as broken.
    {"number_too_big_uses_backup", std::string(R"({"coin": 1e400})"), kGoodBackup,
     json{{"coin", 77}, {"pname", "小红"}}, {"save.json is unreadable", "1e400", "using backup"}, 1},
    {"negative_number_too_big_starts_empty", std::string(R"({"x": {"y": [-1e400]}})"), std::nullopt,
     json::object(), {"save.json is unreadable", "-1e400", "empty record"}, 1},
    {"backup_number_too_big_starts_empty", std::string("{"), std::string(R"({"coin": 1e400})"),
     json::object(), {"save.json is unreadable", "save.json.bak is unreadable", "empty record"}, 2},
    // Deeper than any record of the game: refused before it is built (100,000 levels used to
    // overflow the stack when the record was written back).
    {"nested_one_level_too_deep_uses_backup", nestedRecord(SaveStore::kMaxNesting + 1), kGoodBackup,
     json{{"coin", 77}, {"pname", "小红"}}, {"save.json is unreadable", "nested more than 16 levels deep"}, 1},
    {"nested_100000_levels_uses_backup", nestedRecord(100000), kGoodBackup, json{{"coin", 77}, {"pname", "小红"}},
     {"nested more than 16 levels deep", "using backup"}, 1},
    {"backup_nested_too_deep_starts_empty", std::nullopt, "{\"b\": " + nestedRecord(100000) + "}",
     json::object(), {"save.json.bak is unreadable", "nested more than", "empty record"}, 1},
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenFiles : public SaveDir, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFiles, AreKeptAsideAndTheBackupIsUsed) {
  const BrokenCase& c = GetParam();
  if (c.main) writeBytes(file_, *c.main);
  if (c.backup) writeBytes(dir_ / "save.json.bak", *c.backup);

  SaveStore store = open();
  EXPECT_EQ(store.all(), c.expected);
  for (const auto& part : c.warnParts) {
    EXPECT_THAT(allWarnings(), HasSubstr(part));
  }

  // The unreadable bytes survive, byte for byte, under a new name.
  auto aside = brokenFiles(dir_);
  ASSERT_EQ(aside.size(), c.keptAside) << allWarnings();
  for (const auto& p : aside) {
    const std::string name = p.filename().string();
    EXPECT_THAT(allWarnings(), HasSubstr(name));
    if (name.rfind("save.json.broken-", 0) == 0) {
      EXPECT_EQ(readBytes(p), *c.main);
    } else {
      EXPECT_EQ(name.rfind("save.json.bak.broken-", 0), 0u) << name;
      EXPECT_EQ(readBytes(p), *c.backup);
    }
  }

  // Saving again writes a good main file and leaves the kept files alone; a good backup
  // stays the backup until the new file itself is replaced.
  store.set("after", true);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(brokenFiles(dir_), aside);
  if (c.backup && c.expected != json::object()) {
    EXPECT_EQ(readBytes(dir_ / "save.json.bak"), *c.backup);
  }
  warnings_.clear();
  SaveStore again = open();
  EXPECT_TRUE(again.getBool("after"));
  EXPECT_TRUE(warnings_.empty()) << allWarnings();
}

INSTANTIATE_TEST_SUITE_P(SaveStore, BrokenFiles, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveDir, RecordsNestedUpToTheLimitLoad) {
  // The card record's shape, brackets inside texts (an escaped quote does not end one), and
  // a value at exactly the deepest level allowed.
  const std::string text = R"({"objd": {"normal": {"2": 3}, "rare": {}}, "pname": "[[[{{\"[[[",)"
                           R"( "deep": )" + nestedRecord(SaveStore::kMaxNesting - 1) + "}";
  writeBytes(file_, text);
  SaveStore store = open();
  EXPECT_TRUE(warnings_.empty()) << allWarnings();
  EXPECT_EQ(store.all(), json::parse(text));
  EXPECT_EQ(store.getText("pname"), "[[[{{\"[[[");
  EXPECT_TRUE(brokenFiles(dir_).empty());
}

// Random records within the writer's rules (any text in keys and values, every kind of
// number, lists and maps up to the deepest a file may hold) load back equal; the writer
// refuses a value one level deeper, and the file still loads.
TEST_F(SaveDir, RandomRecordsWithinTheWritersRulesLoadBackEqual) {
  std::mt19937_64 rng(20270103);
  auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  auto text = [&] {
    static const char* parts[] = {"a", "Z", "0", " ", "\"", "\\", "/", "\n", "\t", "\x01",
                                  "樱", "小明", "😀", "é", "\x7f", "{", "]", ":", ","};
    std::string s;
    for (int i = pick(8); i > 0; --i) s += parts[pick(int(std::size(parts)))];
    return s;
  };
  std::function<json(int)> value = [&](int room) -> json {
    switch (pick(room > 0 ? 9 : 7)) {
      case 0: return nullptr;
      case 1: return pick(2) == 1;
      case 2: return std::int64_t(rng());
      case 3: return std::uint64_t(rng());
      case 4: {
        double d = std::ldexp(double(rng() >> 11), pick(200) - 100) * (pick(2) ? -1 : 1);
        return d;
      }
      case 5: return text();
      case 6: return pick(1000) - 500;
      case 7: {
        json a = json::array();
        for (int i = pick(4); i > 0; --i) a.push_back(value(room - 1));
        return a;
      }
      default: {
        json o = json::object();
        for (int i = pick(4); i > 0; --i) o[text()] = value(room - 1);
        return o;
      }
    }
  };
  // A value as deep as allowed: lists and maps `levels` deep.
  auto deepest = [](int levels) {
    json v = 1;
    for (int i = 0; i < levels; ++i) v = (i % 2) ? json{{"k", v}} : json::array({v});
    return v;
  };
  const int most = SaveStore::kMaxNesting - 1;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    json record = json::object();
    {
      SaveStore store = open();
      for (int i = pick(12); i >= 0; --i) {
        std::string key = text();
        json v = pick(6) == 0 ? deepest(most) : value(most - 1);
        ASSERT_TRUE(store.set(key, v));
        record[key] = v;
      }
      EXPECT_FALSE(store.set("too_deep", deepest(most + 1)));
      ASSERT_TRUE(pick(2) ? store.flush() : store.flushDurable());
      EXPECT_EQ(store.all(), record);
    }
    warnings_.clear();
    SaveStore again = open();
    EXPECT_TRUE(warnings_.empty()) << allWarnings();
    EXPECT_EQ(again.all(), record);
    EXPECT_EQ(again.all().dump(), record.dump());  // kinds of number too
  }
}

TEST_F(SaveDir, ASecondBrokenFileInTheSameSecondGetsItsOwnName) {
  writeBytes(file_, "{");
  { SaveStore s = open(); }
  writeBytes(file_, "}");
  { SaveStore s = open(); }
  auto aside = brokenFiles(dir_);
  ASSERT_EQ(aside.size(), 2u);
  std::set<std::string> contents{readBytes(aside[0]), readBytes(aside[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"{", "}"}));
}

TEST_F(SaveDir, FlushFailureReturnsFalseAndWarnsOnce) {
  writeBytes(dir_ / "notafolder", "x");
  file_ = dir_ / "notafolder" / "save.json";
  SaveStore store = open();
  EXPECT_THAT(allWarnings(), HasSubstr("cannot create save folder"));
  warnings_.clear();

  store.set("coin", 1);
  EXPECT_FALSE(store.flush());
  EXPECT_FALSE(store.flushDurable());
  EXPECT_EQ(warnings_.size(), 1u) << allWarnings();
  EXPECT_EQ(store.getInt("coin"), 1);  // the record in memory is untouched
}

// A full disk (or any failed write or sync) leaves the file as it was and no temp file
// behind; the watcher hears of the failure, and of the next write that works.
TEST_F(SaveDir, AFailedWriteLeavesTheFileWholeAndIsToldUntilAWriteWorks) {
  vm::testing::DiskModel model;
  SaveStore store(file_, [this](const std::string& m) { warnings_.push_back(m); }, &model);
  std::vector<bool> told;
  store.setFailureWatcher([&told](bool failing) { told.push_back(failing); });
  store.set("coin", 1);
  ASSERT_TRUE(store.flush());
  const std::string before = readBytes(file_);
  store.set("coin", 2);
  const std::pair<const char*, bool> faults[] = {{"write", false}, {"fsync", true}, {"rename", false}};
  for (const auto& [op, durable] : faults) {
    SCOPED_TRACE(op);
    model.failing = {{op, ENOSPC}};
    EXPECT_FALSE(durable ? store.flushDurable() : store.flush());
    EXPECT_TRUE(store.writeFailing());
    EXPECT_EQ(readBytes(file_), before);
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
  EXPECT_THAT(allWarnings(), HasSubstr("No space left on device"));
  model.failing.clear();
  EXPECT_TRUE(store.flush());
  EXPECT_FALSE(store.writeFailing());
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_EQ(open().getInt("coin"), 2);
}

// A folder where the backup goes: the record saves, the folder is left as it is, and the
// player hears of it once.
TEST_F(SaveDir, AFolderInTheBackupsPlaceIsReportedOnce) {
  writeBytes(file_, R"({"coin": 1})");
  fs::create_directory(dir_ / "save.json.bak");
  SaveStore store = open();
  for (int coin = 2; coin < 6; ++coin) {
    store.set("coin", coin);
    ASSERT_TRUE(coin % 2 ? store.flushDurable() : store.flush()) << allWarnings();
  }
  ASSERT_EQ(warnings_.size(), 1u) << allWarnings();
  EXPECT_THAT(warnings_[0], AllOf(HasSubstr("save.json.bak"), HasSubstr("no backup")));
  EXPECT_TRUE(fs::is_directory(dir_ / "save.json.bak"));
  EXPECT_EQ(open().getInt("coin"), 5);
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(SaveDir, AFileThatCannotBeReadIsNeverWrittenOver) {
  fs::create_directory(file_);  // something that is not a save file sits in the way
  writeBytes(file_ / "keep", "precious");
  SaveStore store = open();
  EXPECT_THAT(allWarnings(), HasSubstr("cannot read save file"));
  store.set("coin", 1);
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(readBytes(file_ / "keep"), "precious");
  EXPECT_TRUE(brokenFiles(dir_).empty());
}

// A save.json that is a symbolic link is the record of its target: read there, replaced
// there beside it (with the backup and any kept-aside copy), and the link is left as it was.
TEST_F(SaveDir, ALinkedSaveFileIsWrittenThroughToItsTarget) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link (in dir_) -> what it names
    std::optional<std::string> target;                       // bytes of elsewhere/real.json
    int coinRead;                                            // after opening
  };
  const Case cases[] = {
      {"relative", {{"save.json", "elsewhere/real.json"}}, R"({"coin": 5})", 5},
      {"absolute", {{"save.json", "@/elsewhere/real.json"}}, R"({"coin": 6})", 6},
      {"chain", {{"save.json", "hop"}, {"hop", "elsewhere/../elsewhere/real.json"}}, R"({"coin": 7})", 7},
      {"broken_target", {{"save.json", "elsewhere/real.json"}}, "{\"coin\": ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "elsewhere");
    const fs::path real = dir_ / "elsewhere" / "real.json";
    if (c.target) writeBytes(real, *c.target);
    for (const auto& [link, to] : c.links)
      fs::create_symlink(to[0] == '@' ? (dir_ / to.substr(2)).string() : to, dir_ / link);
    warnings_.clear();

    SaveStore store = open();
    EXPECT_EQ(store.getInt("coin"), c.coinRead);
    EXPECT_EQ(store.file(), real);
    store.set("coin", 100);
    ASSERT_TRUE(store.flush()) << allWarnings();
    ASSERT_TRUE(store.flushDurable()) << allWarnings();

    // The links are untouched and the save reads the same through them.
    for (const auto& [link, to] : c.links) {
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / link))) << link;
      EXPECT_EQ(fs::read_symlink(dir_ / link).string(), to[0] == '@' ? (dir_ / to.substr(2)).string() : to);
    }
    EXPECT_EQ(json::parse(readBytes(real))["coin"], 100);
    EXPECT_EQ(json::parse(readBytes(file_))["coin"], 100);
    // The backup and any kept-aside copy sit beside the target, not beside the link.
    EXPECT_TRUE(fs::exists(dir_ / "elsewhere" / "real.json.bak"));
    EXPECT_FALSE(fs::exists(dir_ / "save.json.bak"));
    EXPECT_TRUE(brokenFiles(dir_).empty());
    EXPECT_EQ(brokenFiles(dir_ / "elsewhere").size(), std::string(c.name) == "broken_target" ? 1u : 0u);
    EXPECT_EQ(SaveStore(file_, [](const std::string&) {}).getInt("coin"), 100);
  }
}

// A save.json linked to something that is not there (a disk not mounted, a record moved
// away) is refused like an unreadable file: nothing is written where the player will not
// find it, and no folder is made along the link, not even by a later flush.
TEST_F(SaveDir, ADanglingLinkIsRefusedAndMakesNoFolder) {
  fs::create_directories(dir_ / "elsewhere");
  const std::string targets[] = {"disk/velmora/save.json", (dir_ / "disk" / "save.json").string(),
                                 "elsewhere/real.json"};
  for (const std::string& to : targets) {
    SCOPED_TRACE(to);
    fs::remove(file_);
    fs::create_symlink(to, file_);
    warnings_.clear();
    SaveStore store = open();
    EXPECT_EQ(store.refusal(), SaveStore::Refusal::Unreadable);
    EXPECT_THAT(allWarnings(), HasSubstr("saving is off"));
    store.set("coin", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flushDurable());
    EXPECT_FALSE(fs::exists(dir_ / "disk"));
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "real.json"));
    EXPECT_EQ(fs::read_symlink(file_).string(), to);
  }
}

TEST_F(SaveDir, ALoopOfLinksIsNeverWrittenOver) {
  fs::create_symlink("b", dir_ / "save.json");
  fs::create_symlink("save.json", dir_ / "b");
  SaveStore store = open();
  EXPECT_THAT(allWarnings(), HasSubstr("saving is off"));
  store.set("coin", 1);
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(fs::read_symlink(dir_ / "save.json"), "b");
  EXPECT_EQ(fs::read_symlink(dir_ / "b"), "save.json");
}

TEST_F(SaveDir, TextThatIsNotUtf8IsRepairedSoTheRecordStillSaves) {
  SaveStore store = open();
  store.set("pname", std::string("ab\xff", 3));
  EXPECT_THAT(allWarnings(), HasSubstr("pname"));
  EXPECT_EQ(store.getText("pname"), "ab\xEF\xBF\xBD");
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(open().all(), store.all());
}

TEST_F(SaveDir, BytesThatAreNotUtf8ReadAsTheWriterWritesThemAndTheRestSurvives) {
  // Each text as it sits between the quotes of the file: a lone bad byte, a cut-off
  // character, bad bytes against the closing quote and before an escape, and in a key.
  const std::string texts[] = {
      std::string("ab\xff"), std::string("\xe6\x9e"), std::string("x\xc3"), std::string("\xc3\\\"q"),
      std::string("\xf0\x9f\x98"), std::string("宫泽\xfe樱"),
  };
  std::string file = "{\"coin\": 12, \"k\xfe\": 1";
  for (size_t i = 0; i < std::size(texts); ++i) file += ", \"t" + std::to_string(i) + "\": \"" + texts[i] + "\"";
  file += ", \"objd\": {\"normal\": {\"2\": 3}}}";
  writeBytes(file_, file);

  SaveStore store = open();
  EXPECT_THAT(allWarnings(), HasSubstr("not UTF-8"));
  EXPECT_TRUE(brokenFiles(dir_).empty());
  EXPECT_EQ(store.getInt("coin"), 12);
  EXPECT_EQ(store.getInt("k\xEF\xBF\xBD"), 1);
  EXPECT_EQ(*store.raw("objd"), (json{{"normal", {{"2", 3}}}}));
  for (size_t i = 0; i < std::size(texts); ++i) {
    SaveStore writer;  // what the writer keeps of the same bytes (escapes undone)
    std::string raw = texts[i];
    for (size_t at; (at = raw.find("\\\"")) != std::string::npos;) raw.replace(at, 2, "\"");
    writer.set("t", raw);
    EXPECT_EQ(store.getText("t" + std::to_string(i)), writer.getText("t")) << i;
  }
  EXPECT_EQ(store.getText("t5"), "宫泽\xEF\xBF\xBD樱");
  // It saves as it reads.
  ASSERT_TRUE(store.flush());
  warnings_.clear();
  EXPECT_EQ(open().all(), store.all());
  EXPECT_TRUE(warnings_.empty()) << allWarnings();
}

TEST(SaveStoreMemory, NeverTouchesTheDisk) {
  SaveStore store;
  store.set("coin", 1);
  EXPECT_TRUE(store.flush());
  EXPECT_TRUE(store.flushDurable());
  EXPECT_TRUE(store.file().empty());
}

// ---- two processes, one record --------------------------------------------------------------

// Starts the kill test's writer on `file` and waits for its first flush.
pid_t startWriter(const fs::path& file) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(VELMORA_SAVE_KILL_WRITER, VELMORA_SAVE_KILL_WRITER, file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  pollfd pfd{fds[0], POLLIN, 0};
  char ready = 0;
  bool ok = pid > 0 && ::poll(&pfd, 1, 20000) == 1 && ::read(fds[0], &ready, 1) == 1;
  ::close(fds[0]);
  return ok ? pid : -1;
}

void stopWriter(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// While another process plays on the record, a second one reads it, saves nothing and says
// so; the first one's progress goes on. Once the first is gone the record is writable again.
TEST_F(SaveDir, ASecondProcessOnTheRecordSavesNothing) {
  pid_t writer = startWriter(file_);
  ASSERT_GT(writer, 0) << "writer never became ready";
  {
    SaveStore second = open();
    EXPECT_EQ(second.refusal(), SaveStore::Refusal::InUse);
    EXPECT_THAT(allWarnings(), HasSubstr("in use by another velmora process"));
    EXPECT_GT(second.getInt("counter"), 0);  // the record as it stands
    second.set("counter", -1);
    EXPECT_FALSE(second.flush());
    EXPECT_FALSE(second.flushDurable());
  }
  ::usleep(20000);
  stopWriter(writer);
  warnings_.clear();
  SaveStore after = open();
  EXPECT_EQ(after.refusal(), SaveStore::Refusal::NotRefused);
  EXPECT_GT(after.getInt("counter"), 0);
  EXPECT_TRUE(warnings_.empty()) << allWarnings();
  after.set("counter", 1);
  EXPECT_TRUE(after.flush());
}

// Two flushes that overlap (here two records of one process, one flushing while the other's
// temp file is open) each use a temp file of their own; neither removes the other's.
TEST_F(SaveDir, OverlappingFlushesKeepTheirOwnTempFiles) {
  vm::testing::DiskModel model;
  SaveStore a(file_, {}, &model);
  SaveStore b = open();
  bool overlapped = false;
  model.afterEach = [&] {
    if (overlapped) return;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().find(".tmp") == std::string::npos) continue;
      overlapped = true;
      b.set("from", "b");
      EXPECT_TRUE(b.flush()) << allWarnings();
      return;
    }
  };
  a.set("from", "a");
  EXPECT_TRUE(a.flush());
  EXPECT_TRUE(overlapped);
  EXPECT_EQ(json::parse(readBytes(file_))["from"], "a");
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Temp files left by a flush that was cut short are removed by the next launch.
TEST_F(SaveDir, LeftoverTempFilesGoAtLaunch) {
  writeBytes(dir_ / "save.json.tmp", "{");
  writeBytes(dir_ / "save.json.tmp-99-1", "{");
  writeBytes(dir_ / "save.json.bak.tmp-99-2", "{");
  writeBytes(dir_ / "other.tmp", "keep");
  SaveStore store = open();
  EXPECT_FALSE(fs::exists(dir_ / "save.json.tmp"));
  EXPECT_FALSE(fs::exists(dir_ / "save.json.tmp-99-1"));
  EXPECT_FALSE(fs::exists(dir_ / "save.json.bak.tmp-99-2"));
  EXPECT_EQ(readBytes(dir_ / "other.tmp"), "keep");
}

// ---- killed while saving ------------------------------------------------------------------

TEST_F(SaveDir, KilledMidFlushAlwaysLeavesALoadableRecord) {
  int last = 0;
  for (int round = 0; round < 50; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execl(VELMORA_SAVE_KILL_WRITER, VELMORA_SAVE_KILL_WRITER, file_.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // Wait until the writer has flushed once, then let it run a varying while.
    pollfd pfd{fds[0], POLLIN, 0};
    ASSERT_EQ(::poll(&pfd, 1, 20000), 1) << "writer never became ready";
    char ready = 0;
    ASSERT_EQ(::read(fds[0], &ready, 1), 1);
    ::usleep(static_cast<useconds_t>((round * 7919) % 4000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer stopped by itself, status " << status;

    warnings_.clear();
    SaveStore store = open();
    ASSERT_TRUE(warnings_.empty()) << "round " << round << ": " << allWarnings();
    const int counter = store.getInt("counter");
    ASSERT_GT(counter, last) << "round " << round;
    ASSERT_EQ(store.getText("echo"), killtest::echoFor(counter)) << "round " << round;
    ASSERT_EQ(store.getMap("cards"), killtest::cardsFor(counter)) << "round " << round;

    // The backup, when present, is a complete record no newer than the main file and no
    // older than what this writer loaded (its first flush keeps that record).
    const fs::path bak = dir_ / "save.json.bak";
    if (fs::exists(bak)) {
      json b = json::parse(readBytes(bak));
      int bc = b.at("counter").get<int>();
      EXPECT_THAT(bc, AllOf(::testing::Ge(last), ::testing::Le(counter))) << round;
      EXPECT_EQ(b.at("cards"), killtest::cardsFor(bc));
    }
    last = counter;
  }
}

}  // namespace
}  // namespace vm

// The card draw, the card record, the album's lists and the card viewer.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "cards/card_album.h"
#include "cards/card_draw.h"
#include "cards/card_record.h"
#include "cards/card_titles.h"
#include "cards/card_viewer.h"
#include "boys/cast.h"
#include "platform/save_store.h"
#include "shell/small_clips.h"
#include "test_support.h"

namespace {

using nlohmann::json;
using vm::CardRoll;
using vm::Rarity;

// ---- the roll ----------------------------------------------------------------------------

// Hands out the given draws in order and keeps the range each was asked for.
struct ScriptedRand {
  std::deque<int> values;
  std::vector<std::pair<int, int>> asked;
  vm::RandInt fn() {
    return [this](int lo, int hi) {
      asked.push_back({lo, hi});
      if (values.empty()) {
        ADD_FAILURE() << "more draws than scripted";
        return lo;
      }
      int v = values.front();
      values.pop_front();
      return v;
    };
  }
};

TEST(CardRoll, ThresholdsAndKeyRangesAtTheirBoundaries) {
  using P = std::pair<int, int>;
  const P pct{0, 99}, nKeys{2, 22}, rKeys{2, 13}, srKeys{2, 5}, ssrKeys{2, 7};
  struct Case {
    bool tenth;
    std::deque<int> draws;
    Rarity rarity;
    int key;
    std::vector<P> asked;
  };
  const Case cases[] = {
      // ordinary card: N below 70, then R below 80, then SR below 90, else SSR
      {false, {0, 2}, Rarity::N, 2, {pct, nKeys}},
      {false, {69, 22}, Rarity::N, 22, {pct, nKeys}},
      {false, {70, 0, 2}, Rarity::R, 2, {pct, pct, rKeys}},
      {false, {70, 79, 13}, Rarity::R, 13, {pct, pct, rKeys}},
      {false, {70, 80, 89, 5}, Rarity::SR, 5, {pct, pct, pct, srKeys}},
      {false, {70, 80, 90, 7}, Rarity::SSR, 7, {pct, pct, pct, ssrKeys}},
      {false, {99, 99, 99, 2}, Rarity::SSR, 2, {pct, pct, pct, ssrKeys}},
      // tenth card: starts at the R stage with 90
      {true, {0, 2}, Rarity::R, 2, {pct, rKeys}},
      {true, {89, 13}, Rarity::R, 13, {pct, rKeys}},
      {true, {90, 89, 3}, Rarity::SR, 3, {pct, pct, srKeys}},
      {true, {90, 90, 6}, Rarity::SSR, 6, {pct, pct, ssrKeys}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.tenth ? "tenth" : "ordinary") << " first draw " << c.draws.front());
    ScriptedRand rand{c.draws, {}};
    CardRoll roll = c.tenth ? vm::rollTenthCard(rand.fn()) : vm::rollOrdinaryCard(rand.fn());
    EXPECT_EQ(roll.rarity, c.rarity);
    EXPECT_EQ(roll.key(), c.key);
    EXPECT_EQ(roll.card, c.key - 1);
    EXPECT_EQ(rand.asked, c.asked);
    // Only the rolled rarity's field holds the key.
    std::map<Rarity, int> fields{{Rarity::N, roll.n}, {Rarity::R, roll.r}, {Rarity::SR, roll.sr},
                                 {Rarity::SSR, roll.ssr}};
    for (auto [r, v] : fields) EXPECT_EQ(v, r == c.rarity ? c.key : 0);
  }
}

TEST(CardRoll, ChancesOverManyRolls) {
  std::mt19937_64 gen(7);
  vm::RandInt rand = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  const int kOrdinary = 400000, kTenth = 200000;
  std::map<Rarity, int> ord, ten;
  std::map<std::pair<Rarity, int>, int> keys;
  for (int i = 0; i < kOrdinary; ++i) {
    CardRoll c = vm::rollOrdinaryCard(rand);
    ++ord[c.rarity];
    ++keys[{c.rarity, c.key()}];
  }
  for (int i = 0; i < kTenth; ++i) ++ten[vm::rollTenthCard(rand).rarity];
  EXPECT_NEAR(ord[Rarity::N] / double(kOrdinary), 0.70, 0.004);
  EXPECT_NEAR(ord[Rarity::R] / double(kOrdinary), 0.24, 0.004);
  EXPECT_NEAR(ord[Rarity::SR] / double(kOrdinary), 0.054, 0.002);
  EXPECT_NEAR(ord[Rarity::SSR] / double(kOrdinary), 0.006, 0.0008);
  EXPECT_EQ(ten[Rarity::N], 0);
  EXPECT_NEAR(ten[Rarity::R] / double(kTenth), 0.90, 0.004);
  EXPECT_NEAR(ten[Rarity::SR] / double(kTenth), 0.09, 0.003);
  EXPECT_NEAR(ten[Rarity::SSR] / double(kTenth), 0.01, 0.0015);
  // Every drawable key comes up, and no other.
  for (Rarity r : vm::kRarities)
    for (int key = 2; key <= vm::rarityInfo(r).drawable + 1; ++key) EXPECT_GT((keys[{r, key}]), 0);
  for (auto& [rk, n] : keys) {
    EXPECT_GE(rk.second, 2);
    EXPECT_LE(rk.second, vm::rarityInfo(rk.first).drawable + 1);
  }
}

// ---- the record --------------------------------------------------------------------------

TEST(CardRecord, CountsReadSafelyFromAnyRecord) {
  const json rec = json::parse(R"({
    "normal": {"2": 3, "5": 1, "7": -2, "8": "3", "9": 0, "10": 1.5, "11": true, "abc": 4, "03": 2,
               "12": 2.0, "13": 0.999, "14": [1], "15": null, "23": 5, "1": 4, "0": 1},
    "rare": [1, 2],
    "srare": {"5": 1e300, "7": 3},
    "ssrare": {"7": 18446744073709551615, "8": 1}
  })");
  struct Case {
    Rarity r;
    int card;
    int64_t copies;
  };
  const Case cases[] = {
      {Rarity::N, 1, 3},  {Rarity::N, 4, 1},  {Rarity::N, 6, 0},  {Rarity::N, 7, 0},
      {Rarity::N, 8, 0},  {Rarity::N, 9, 0},  {Rarity::N, 10, 0}, {Rarity::N, 2, 0},
      {Rarity::N, 11, 2}, {Rarity::N, 12, 0}, {Rarity::N, 13, 0}, {Rarity::N, 14, 0},
      {Rarity::N, 21, 0}, {Rarity::R, 1, 0},  {Rarity::SR, 4, INT64_MAX},
      {Rarity::SSR, 6, INT64_MAX},
      // Keys outside a rarity's slots own nothing: N card 22 ("23"), key "1", key "0", SR
      // card 6 ("7", past the five SR slots), SSR card 7 ("8").
      {Rarity::N, 22, 0}, {Rarity::N, 0, 0}, {Rarity::N, -1, 0}, {Rarity::SR, 6, 0},
      {Rarity::SSR, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << vm::rarityInfo(c.r).member << " card " << c.card);
    EXPECT_EQ(vm::cardCopies(&rec, c.r, c.card), c.copies);
  }
  for (const json& broken : {json("objd"), json::array({1}), json(5), json(nullptr)})
    EXPECT_EQ(vm::cardCopies(&broken, Rarity::N, 1), 0);
  EXPECT_EQ(vm::cardCopies(nullptr, Rarity::N, 1), 0);
}

TEST(CardRecord, ADrawRepairsOnlyWhatCannotHoldCards) {
  struct Case {
    const char* stored;  // null: absent
    json expected;       // the record a draw starts from
    size_t problems;
  };
  const json empty4 = json::parse(R"({"normal": {}, "rare": {}, "srare": {}, "ssrare": {}})");
  const Case cases[] = {
      {nullptr, empty4, 0},
      {R"("garbage")", empty4, 1},
      {R"([1, 2, 3])", empty4, 1},
      {R"({"normal": 5, "rare": {"2": 1, "x": "y", "4": -3}, "extra": 1})",
       json::parse(R"({"normal": {}, "rare": {"2": 1, "x": "y", "4": -3}, "srare": {}, "ssrare": {}, "extra": 1})"),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    vm::SaveStore so;
    if (c.stored) so.set("objd", json::parse(c.stored));
    std::vector<std::string> problems;
    json rec = vm::recordForDraw(so, &problems);
    EXPECT_EQ(rec, c.expected);
    EXPECT_EQ(problems.size(), c.problems);
  }
  // Adding: absent and unreadable counts start from 0; other entries stay as they were.
  vm::SaveStore so;
  so.set("objd", json::parse(R"({"normal": {"2": 4, "3": -7, "4": "x", "zz": 1}, "rare": {}, "srare": {}, "ssrare": {}})"));
  json rec = vm::recordForDraw(so);
  vm::addCard(rec, Rarity::N, 1);
  vm::addCard(rec, Rarity::N, 2);
  vm::addCard(rec, Rarity::N, 3);
  vm::addCard(rec, Rarity::SSR, 6);
  vm::addCard(rec, Rarity::SSR, 6);
  EXPECT_EQ(rec, json::parse(R"({"normal": {"2": 5, "3": 1, "4": 1, "zz": 1}, "rare": {}, "srare": {}, "ssrare": {"7": 2}})"));
}

TEST(CardPictures, AddressPerRarityAndCard) {
  struct Case {
    const char* host;
    Rarity r;
    int card;
    const char* url;
  };
  const Case cases[] = {
      {"https://img.example", Rarity::N, 1, "https://img.example/pirk/g-n1.jpg"},
      {"img.example", Rarity::N, 21, "https://img.example/pirk/g-n21.jpg"},
      {"http://img.example/", Rarity::R, 15, "https://img.example/pirk/g-r15.jpg"},
      {"HTTPS://img.example//", Rarity::SR, 4, "https://img.example/pirk/g-sr4.jpg"},
      {"https://img.example", Rarity::SSR, 6, "https://img.example/pirk/g-ssr6.jpg"},
      {"https://localhost:8443/", Rarity::N, 2, "https://localhost:8443/pirk/g-n2.jpg"},
      // The bundled card folder stays a file address.
      {"file:///opt/velmora/cards/", Rarity::R, 3, "file:///opt/velmora/cards/pirk/g-r3.jpg"},
      {"FILE:///a%20b/cards", Rarity::SR, 1, "file:///a%20b/cards/pirk/g-sr1.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(vm::cardPictureUrl(c.host, c.r, c.card), c.url) << c.host;
  EXPECT_EQ(vm::fileUrl("/home/yu/my games/velmora#2/cards"),
            "file:///home/yu/my%20games/velmora%232/cards");
  EXPECT_EQ(vm::fileUrl("/tmp/卡"), "file:///tmp/%E5%8D%A1");
}

TEST(CardTitles, EveryCardHasABoyAndACaption) {
  for (Rarity r : vm::kRarities) {
    for (int k = 1; k <= vm::rarityInfo(r).viewers; ++k) {
      int boy = vm::cardBoy(r, k);
      ASSERT_GE(boy, 1);
      ASSERT_LE(boy, 6);
      std::string name = *vm::Cast::get().value("k" + std::to_string(boy) + ".name");
      EXPECT_EQ(vm::cardTitle(r, k), name + "·" + vm::cardCaption(r, k));
      EXPECT_FALSE(vm::cardCaption(r, k).empty());
    }
    EXPECT_EQ(vm::cardTitle(r, vm::rarityInfo(r).viewers + 1), "");
  }
}

// ---- screens -----------------------------------------------------------------------------

// Hears every effect before it plays, to look at the record on disk at that moment.
class EffectSpy : public vm::Audio {
 public:
  vm::Audio* inner = nullptr;
  std::function<void(const std::string&)> hook;
  PlaybackId playMusic(const std::string& t, int s, int l, std::function<void()> c) override {
    return inner->playMusic(t, s, l, std::move(c));
  }
  void stopMusic(PlaybackId id) override { inner->stopMusic(id); }
  void playEffect(const std::string& name) override {
    if (hook) hook(name);
    inner->playEffect(name);
  }
  void setVolume(double v) override { inner->setVolume(v); }
  double volume() const override { return inner->volume(); }
  void setAmbientMode() override { inner->setAmbientMode(); }
  bool ambientMode() const override { return inner->ambientMode(); }
};

// Keeps every download's callbacks, so a test can report at any time (also after a cancel,
// as a report already on its way would).
class CapturingDownloads : public vm::Downloads {
 public:
  struct Req {
    std::string url;
    vm::PictureFit fit;
    Callbacks cb;
    bool cancelled = false;
  };
  std::vector<Req> reqs;
  // When set, every download answers with these bytes from inside start() (all of them as
  // progress, then complete), as a platform that answers from memory would.
  std::optional<std::vector<unsigned char>> answerAtOnce;
  vm::DownloadLimits lim;
  int start(const std::string& url, const vm::PictureFit& fit, Callbacks cb) override {
    reqs.push_back({url, fit, std::move(cb)});
    int handle = int(reqs.size());
    if (answerAtOnce) finish(reqs.back(), *answerAtOnce);
    return handle;
  }
  void cancel(int h) override {
    if (h >= 1 && h <= int(reqs.size())) reqs[h - 1].cancelled = true;
  }
  vm::DownloadLimits limits() const override { return lim; }
  // Reports every byte of `bytes`, then completes with them.
  static void finish(Req& r, const std::vector<unsigned char>& bytes) {
    r.cb.progress(int64_t(bytes.size()), int64_t(bytes.size()));
    deliver(r, bytes, int64_t(bytes.size()));
  }
  // Ends a download with `bytes` as a backend does: their picture, or the reason they are
  // none (`total`: the size the host announced, 0 for none).
  static void deliver(Req& r, const std::vector<unsigned char>& bytes, int64_t total) {
    std::string why;
    auto pic = vm::pictureFromDownload(bytes, total, vm::DownloadLimits().maxBytes, r.fit, &why);
    if (pic)
      r.cb.complete(std::move(pic));
    else
      r.cb.error(why);
  }
};

// A real picture (a 6x8 JPEG), padded with bytes after its end to `size` when given.
std::vector<unsigned char> picture(size_t size = 0) {
  std::vector<unsigned char> b = vm::headless::ScriptedDownloads::picture();
  if (b.size() < size) b.resize(size, 0);
  return b;
}

class CardsTest : public ::testing::Test {
 protected:
  // Declared before the harness: the game still reaches them while it is taken down.
  EffectSpy spy;
  CapturingDownloads downloads;
  std::filesystem::path dir;
  std::unique_ptr<vmtest::GameHarness> hp;
  int fps = 30;  // display frame rate of the next SetUp()

  void SetUp() override {
    // A fresh game on a fresh folder (also when a test starts over inside a table).
    hp.reset();
    static int runs = 0;
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::path(testing::TempDir()) /
          ("velmora-cards-" + std::string(info->name()) + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(++runs));
    std::filesystem::remove_all(dir);
    vmtest::HarnessOptions o;
    o.saveDir = dir;
    o.fps = fps;
    hp = std::make_unique<vmtest::GameHarness>(o);
  }
  void TearDown() override {
    hp.reset();
    std::filesystem::remove_all(dir);
  }
  vmtest::GameHarness& h() { return *hp; }

  // Launches and walks from the park's card button to the draw's front step.
  void toDraw(std::optional<int> coin, std::optional<json> objd = std::nullopt) {
    json record = json::object();
    if (coin) record["coin"] = *coin;
    if (objd) record["objd"] = *objd;
    ASSERT_TRUE(h().toParkAsReturningPlayer(record));
    h().frames(2);
    ASSERT_TRUE(h().tap("gatyaBtn"));
    ASSERT_EQ(h().screen(), "gatya");
    h().frames(1);
    ASSERT_EQ(screen()->stateLabel(), "st");
  }
  void toAlbum(const json& objd) {
    ASSERT_NO_FATAL_FAILURE(toDraw(0, objd));
    ASSERT_TRUE(h().tap("galbumBtn"));
    ASSERT_EQ(h().screen(), "galbum");
    h().frames(1);
    ASSERT_EQ(album()->stateLabel(), "top");
  }
  // Downloads go to the capturing fake from now on.
  void captureDownloads() { h().stage().services().downloads = &downloads; }
  void spyEffects(std::function<void(const std::string&)> fn) {
    vm::Audio*& slot = h().stage().services().audio;
    if (slot != &spy) spy.inner = slot;
    spy.hook = std::move(fn);
    slot = &spy;
  }

  vm::CardDrawScreen* screen() { return h().findAs<vm::CardDrawScreen>("gatya"); }
  vm::CardAlbumScreen* album() { return h().findAs<vm::CardAlbumScreen>("galbum"); }
  json onDisk() {
    std::ifstream f(dir / "save.json");
    return json::parse(f, nullptr, false);
  }
  static int64_t total(const json& objd) {
    int64_t n = 0;
    if (!objd.is_object()) return 0;
    for (auto& [m, map] : objd.items())
      for (auto& [k, v] : map.items()) n += v.get<int64_t>();
    return n;
  }
  std::vector<std::string> effectsSince(size_t from) {
    auto& fx = h().hs.audio.effects;
    return {fx.begin() + std::min(from, fx.size()), fx.end()};
  }
  int liveBands() {
    int n = 0;
    for (auto* v : h().hs.webViews.views) n += !v->disposed;
    return n;
  }
  std::vector<json> saves(const std::string& key, size_t from) {
    std::vector<json> out;
    auto ev = h().events("save");
    for (size_t i = from; i < ev.size(); ++i)
      if (ev[i].value("key", "") == key) out.push_back(ev[i]["value"]);
    return out;
  }
};

TEST_F(CardsTest, SingleDrawStoresThePaymentAndTheCardTogetherBeforeShowingIt) {
  ASSERT_NO_FATAL_FAILURE(toDraw(650));
  EXPECT_EQ(screen()->child("bar1")->child("scoreTextField")->text(), "650");
  json atTya, atShot;
  spyEffects([&](const std::string& fx) {
    if (fx == "tyaSE") atTya = onDisk();
    if (fx == "shotSE") atShot = onDisk();
  });
  size_t fx0 = h().hs.audio.effects.size(), sv0 = h().events("save").size();
  ASSERT_TRUE(h().tap("gatya.g1btn"));
  EXPECT_EQ(effectsSince(fx0), (std::vector<std::string>{"ClickSE", "tyaSE", "shotSE"}));
  // tyaSE comes before anything is stored; when the card is revealed the lowered balance
  // and the card are on disk together.
  ASSERT_TRUE(atTya.is_object());
  EXPECT_EQ(atTya["coin"], 650);
  EXPECT_FALSE(atTya.contains("objd"));
  ASSERT_TRUE(atShot.is_object());
  EXPECT_EQ(atShot["coin"], 350);
  EXPECT_EQ(atShot["objd"], onDisk()["objd"]);
  EXPECT_EQ(total(atShot["objd"]), 1);
  // One record change: the balance and the card, and nothing after them.
  auto ev = h().events("save");
  ASSERT_EQ(ev.size(), sv0 + 2);
  EXPECT_EQ(ev[sv0]["key"], "coin");
  EXPECT_EQ(ev[sv0 + 1]["key"], "objd");
  // The first card ever creates the record with its four maps and one entry of 1.
  json rec = onDisk()["objd"];
  ASSERT_TRUE(rec.is_object());
  EXPECT_EQ(rec.size(), 4u);
  for (const char* m : {"normal", "rare", "srare", "ssrare"}) ASSERT_TRUE(rec[m].is_object()) << m;
  EXPECT_EQ(total(rec), 1);
  vm::CardDrawScreen* s = screen();
  EXPECT_EQ(s->stateLabel(), "h1");
  EXPECT_EQ(s->band(), nullptr);
  EXPECT_EQ(liveBands(), 0);
  // The face is the rolled card's, large in the middle, its `g` on the card key.
  std::vector<vm::Clip*> faces;
  for (vm::Clip* c : s->children())
    if (dynamic_cast<vm::CardFace*>(c)) faces.push_back(c);
  ASSERT_EQ(faces.size(), 1u);
  auto* face = static_cast<vm::CardFace*>(faces[0]);
  int key = s->n + s->r + s->sr + s->ssr;
  EXPECT_EQ(face->g()->state(), key);
  EXPECT_EQ(rec[vm::rarityInfo(face->rarity()).member][std::to_string(key)], 1);
  EXPECT_FLOAT_EQ(face->scaleX, 2);
  EXPECT_FLOAT_EQ(face->x + face->width, 320);  // centre x: x + width * 2 / 2
  EXPECT_FLOAT_EQ(face->y + face->height, 450);
  EXPECT_EQ(s->children().back(), face);

  ASSERT_TRUE(h().tap("gatya.c3btn"));
  EXPECT_EQ(s->stateLabel(), "st");
  EXPECT_TRUE(s->fruitMcList.empty());
  for (vm::Clip* c : s->children()) EXPECT_EQ(dynamic_cast<vm::CardFace*>(c), nullptr);
  EXPECT_EQ(s->child("bar1")->child("scoreTextField")->text(), "350");
  EXPECT_EQ(liveBands(), 1);
}

TEST_F(CardsTest, TenDrawKeepsThePaymentWithAllTenCardsAndRevealsThemOnTheTicks) {
  ASSERT_NO_FATAL_FAILURE(toDraw(3000));
  std::vector<json> atShots;
  spyEffects([&](const std::string& fx) {
    if (fx == "shotSE") atShots.push_back(onDisk());
  });
  size_t sv0 = h().events("save").size();
  ASSERT_TRUE(h().tap("gatya.g10btn"));
  vm::CardDrawScreen* s = screen();
  ASSERT_EQ(s->stateLabel(), "h2");
  EXPECT_EQ(onDisk()["coin"], 0);
  EXPECT_EQ(total(onDisk()["objd"]), 10);
  EXPECT_EQ(h().events("save").size(), sv0 + 2) << "the balance and the ten cards, once";
  vm::Clip* c4 = s->child("c4btn");
  ASSERT_NE(c4, nullptr);
  EXPECT_FALSE(c4->visible);

  // Cards come three 100 ms ticks apart; the close button five ticks after the tenth.
  int64_t t0 = h().stage().runningMs();
  std::vector<int64_t> revealAt;
  int64_t closableAt = -1;
  while (h().stage().runningMs() - t0 < 5000 && closableAt < 0) {
    size_t before = s->fruitMcList.size();
    // Nothing can be pressed meanwhile: a tap where the close button will be does nothing.
    h().tapAt(320, 685);
    h().frames(1);
    if (s->fruitMcList.size() > before) revealAt.push_back(h().stage().runningMs() - t0);
    if (c4->visible) closableAt = h().stage().runningMs() - t0;
  }
  ASSERT_EQ(revealAt.size(), 10u);
  for (size_t k = 0; k < 10; ++k) EXPECT_NEAR(double(revealAt[k]), 300.0 * (k + 1), 34) << k;
  EXPECT_NEAR(double(closableAt), 3500, 34);
  EXPECT_EQ(s->stateLabel(), "h2");

  // From the payment on, the record on disk holds the lowered balance and all ten cards:
  // a draw cut off at any reveal has lost nothing.
  json rec = onDisk()["objd"];
  EXPECT_EQ(total(rec), 10);
  ASSERT_EQ(atShots.size(), 10u);
  for (size_t k = 0; k < 10; ++k) {
    EXPECT_EQ(atShots[k]["coin"], 0) << k;
    EXPECT_EQ(atShots[k]["objd"], rec) << k;
  }
  // Grid places and faces: two rows of five; the faces match the record.
  std::map<std::pair<std::string, int>, int64_t> shown;
  const float xs[5] = {90, 205, 320, 435, 550};
  for (size_t k = 0; k < 10; ++k) {
    auto* f = s->fruitMcList[k];
    EXPECT_FLOAT_EQ(f->x + f->width / 2, xs[k % 5]) << k;
    EXPECT_FLOAT_EQ(f->y + f->height / 2, k < 5 ? 380 : 500) << k;
    EXPECT_FLOAT_EQ(f->scaleX, 1);
    ++shown[{vm::rarityInfo(f->rarity()).member, f->g()->state()}];
  }
  EXPECT_NE(s->fruitMcList[9]->rarity(), Rarity::N);
  for (auto& [mk, n] : shown) EXPECT_EQ(rec[mk.first][std::to_string(mk.second)], n);

  ASSERT_TRUE(h().tap(c4));
  EXPECT_TRUE(s->fruitMcList.empty());
  for (vm::Clip* c : s->children()) EXPECT_EQ(dynamic_cast<vm::CardFace*>(c), nullptr);
  EXPECT_EQ(s->stateLabel(), "st");
  EXPECT_EQ(s->child("bar1")->child("scoreTextField")->text(), "0");
}

TEST_F(CardsTest, TicksThatPileUpBetweenFramesNeverHastenTheNextCard) {
  // A reveal sets the tick count back to 0, so at slow frame rates cards come at the first
  // frame that has seen three ticks since the last one, and the close button at the first
  // that has seen five after the tenth.
  struct Case {
    int fps;
    int64_t revealEvery, closableAfterTenth;
  };
  const Case cases[] = {
      {10, 300, 500},  // one tick per frame
      {5, 400, 600},   // two ticks per frame: the fourth tick is lost at every reveal
      {2, 500, 500},   // five ticks per frame: two lost at every reveal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps");
    fps = c.fps;
    SetUp();
    ASSERT_NO_FATAL_FAILURE(toDraw(3000));
    ASSERT_TRUE(h().tap("gatya.g10btn"));
    vm::CardDrawScreen* s = screen();
    vm::Clip* c4 = s->child("c4btn");
    int64_t t0 = h().stage().runningMs();
    std::vector<int64_t> revealAt;
    int64_t closableAt = -1;
    while (h().stage().runningMs() - t0 < 10000 && closableAt < 0) {
      size_t before = s->fruitMcList.size();
      h().frames(1);
      ASSERT_LE(s->fruitMcList.size(), before + 1) << "one card per frame at most";
      if (s->fruitMcList.size() > before) revealAt.push_back(h().stage().runningMs() - t0);
      if (c4->visible) closableAt = h().stage().runningMs() - t0;
    }
    ASSERT_EQ(revealAt.size(), 10u);
    for (size_t k = 0; k < 10; ++k) EXPECT_EQ(revealAt[k], c.revealEvery * int64_t(k + 1)) << k;
    EXPECT_EQ(closableAt, revealAt.back() + c.closableAfterTenth);
  }
}

TEST_F(CardsTest, TooFewCoinsIsRefusedWithBuSEAlone) {
  struct Case {
    std::optional<int> coin;
    const char* button;
    bool paid;
  };
  const Case cases[] = {
      {299, "g1btn", false}, {300, "g1btn", true},  {2999, "g10btn", false},
      {2999, "g1btn", true}, {3000, "g10btn", true}, {std::nullopt, "g1btn", false},
      {std::nullopt, "g10btn", false}, {-5, "g1btn", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.coin ? std::to_string(*c.coin) : "no coin") << " " << c.button);
    SetUp();
    ASSERT_NO_FATAL_FAILURE(toDraw(c.coin));
    vm::CardDrawScreen* s = screen();
    EXPECT_EQ(s->child("bar1")->child("scoreTextField")->text(), std::to_string(c.coin.value_or(0)));
    vm::AdStrip* band = s->band();
    size_t fx0 = h().hs.audio.effects.size(), sv0 = h().events("save").size();
    ASSERT_TRUE(h().tap(std::string("gatya.") + c.button));
    if (c.paid) {
      EXPECT_EQ(effectsSince(fx0)[1], "tyaSE");
      EXPECT_NE(s->stateLabel(), "st");
      continue;
    }
    EXPECT_EQ(effectsSince(fx0), (std::vector<std::string>{"ClickSE", "buSE"}));
    EXPECT_TRUE(h().events("save").size() == sv0) << "nothing is stored";
    EXPECT_EQ(s->stateLabel(), "st");
    EXPECT_EQ(s->band(), band);
    EXPECT_EQ(liveBands(), 1);
    auto* btn = dynamic_cast<vm::PressButton*>(s->child(c.button));
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->skin()->stateLabel(), "on");
    for (const char* b : {"g1btn", "g10btn", "backBtn", "galbumBtn"})
      EXPECT_TRUE(static_cast<vm::PressButton*>(s->child(b))->armed()) << b;
  }
}

TEST_F(CardsTest, ExactlyTheLastCoinsThenBothDrawsAreRefused) {
  ASSERT_NO_FATAL_FAILURE(toDraw(300));
  ASSERT_TRUE(h().tap("gatya.g1btn"));
  EXPECT_EQ(h().save().getInt("coin"), 0);
  ASSERT_TRUE(h().tap("gatya.c3btn"));
  EXPECT_EQ(screen()->child("bar1")->child("scoreTextField")->text(), "0");
  size_t fx0 = h().hs.audio.effects.size();
  ASSERT_TRUE(h().tap("gatya.g1btn"));
  ASSERT_TRUE(h().tap("gatya.g10btn"));
  EXPECT_EQ(effectsSince(fx0), (std::vector<std::string>{"ClickSE", "buSE", "ClickSE", "buSE"}));
  EXPECT_EQ(total(h().save().getMap("objd").value_or(json())), 1);
}

TEST_F(CardsTest, ASlidOffPressNeverActs) {
  ASSERT_NO_FATAL_FAILURE(toDraw(5000));
  vm::CardDrawScreen* s = screen();
  auto* g10 = static_cast<vm::PressButton*>(s->child("g10btn"));
  float gx, gy;
  g10->globalPos(gx, gy);
  h().stage().pointerDown(gx + 10, gy + 10);
  EXPECT_EQ(g10->skin()->stateLabel(), "on");
  h().stage().pointerMove(5, 5);
  EXPECT_EQ(g10->skin()->stateLabel(), "off");
  h().stage().pointerUp(5, 5);
  h().frames(2);
  EXPECT_EQ(s->stateLabel(), "st");
  EXPECT_EQ(h().save().getInt("coin"), 5000);
  // Lifting later over the button without a new press does nothing either.
  h().stage().pointerUp(gx + 10, gy + 10);
  EXPECT_EQ(s->stateLabel(), "st");
  EXPECT_EQ(h().save().getInt("coin"), 5000);
}

TEST_F(CardsTest, CorruptedRecordIsReadSafelyAndRepairedByTheNextDraw) {
  ASSERT_NO_FATAL_FAILURE(toDraw(600, json::parse(R"({"normal": 5, "rare": {"2": 1, "x": "y", "3": -4}})")));
  ASSERT_TRUE(h().tap("gatya.g1btn"));
  ASSERT_TRUE(h().tap("gatya.c3btn"));
  json rec = onDisk()["objd"];
  for (const char* m : {"normal", "rare", "srare", "ssrare"}) ASSERT_TRUE(rec[m].is_object()) << m;
  // The readable entry is kept, the unreadable ones are left alone, and one card was added.
  EXPECT_GE(rec["rare"]["2"].get<int>(), 1);
  EXPECT_EQ(rec["rare"]["x"], "y");
  int64_t cards = 0;
  for (Rarity r : vm::kRarities)
    for (int k = 1; k <= vm::rarityInfo(r).drawable; ++k) cards += vm::cardCopies(&rec, r, k);
  EXPECT_EQ(cards, 2);

  h().save().set("objd", "not a record");
  ASSERT_TRUE(h().tap("gatya.g1btn"));
  ASSERT_TRUE(h().tap("gatya.c3btn"));
  EXPECT_EQ(total(onDisk()["objd"]), 1);
}

TEST_F(CardsTest, BackRoadsAndOneBandAtATime) {
  ASSERT_NO_FATAL_FAILURE(toDraw(900));
  EXPECT_EQ(liveBands(), 1);
  ASSERT_TRUE(h().tap("gatya.g1btn"));
  EXPECT_EQ(liveBands(), 0);
  ASSERT_TRUE(h().tap("gatya.c3btn"));
  EXPECT_EQ(liveBands(), 1);
  // To the album and back: the album's band replaces the draw's, and back again.
  ASSERT_TRUE(h().tap("gatya.galbumBtn"));
  EXPECT_EQ(h().screen(), "galbum");
  EXPECT_EQ(liveBands(), 0);
  h().frames(1);
  EXPECT_EQ(liveBands(), 1);
  ASSERT_TRUE(h().tap("galbum.st3Btn"));
  EXPECT_EQ(liveBands(), 0);
  ASSERT_TRUE(h().tap("galbum.srg.list.backBtn"));
  EXPECT_EQ(album()->stateLabel(), "top");
  EXPECT_EQ(liveBands(), 1);
  ASSERT_TRUE(h().tap("galbum.backBtn"));
  EXPECT_EQ(h().screen(), "gatya");
  EXPECT_EQ(liveBands(), 0);
  h().frames(1);
  EXPECT_EQ(liveBands(), 1);
  EXPECT_EQ(screen()->child("bar1")->child("scoreTextField")->text(), "600");
  // Every band made here loaded no page.
  for (auto* v : h().hs.webViews.views) EXPECT_TRUE(v->loads.empty());
  ASSERT_TRUE(h().tap("gatya.backBtn"));
  EXPECT_EQ(h().screen(), "game");
  EXPECT_EQ(liveBands(), 0);
  h().frames(2);
  nlohmann::json coin;
  ASSERT_TRUE(h().find("game")->readField("coin", coin));
  EXPECT_EQ(coin, 600);
}

TEST_F(CardsTest, NoWebViewNoBandAndTheScreensWorkTheSame) {
  h().hs.webViews.offersWebView = false;
  ASSERT_NO_FATAL_FAILURE(toDraw(300));
  EXPECT_EQ(h().hs.webViews.views.size(), 0u);
  ASSERT_TRUE(h().tap("gatya.galbumBtn"));
  h().frames(1);
  ASSERT_TRUE(h().tap("galbum.backBtn"));
  h().frames(1);
  ASSERT_TRUE(h().tap("gatya.g1btn"));
  EXPECT_EQ(screen()->stateLabel(), "h1");
  EXPECT_EQ(h().hs.webViews.views.size(), 0u);
}

// ---- album -------------------------------------------------------------------------------

TEST_F(CardsTest, AlbumListsOnlyOwnedCardsByRarity) {
  const json objd = json::parse(R"({
    "normal": {"2": 3, "5": 1, "22": 1, "7": -2, "8": "3", "9": 0, "abc": 4},
    "rare": {"13": 2, "16": 1},
    "srare": {"5": 1, "6": 4},
    "ssrare": {"7": 1, "02": 5}
  })");
  ASSERT_NO_FATAL_FAILURE(toAlbum(objd));
  struct Page {
    const char* button;
    const char* clip;
    int slots;
    std::vector<int> live;
  };
  const Page pages[] = {
      {"galbum.st1Btn", "ng", 21, {1, 4, 21}},
      // R card 15 has a viewer, so a copy in the record makes it live; the draw never gives it.
      {"galbum.st2Btn", "rg", 15, {12, 15}},
      // SR slot 5 has no card and no viewer: it stays locked whatever the record holds.
      {"galbum.st3Btn", "srg", 5, {4}},
      {"galbum.st4Btn", "ssrg", 6, {6}},
  };
  size_t sv0 = h().events("save").size();
  for (const Page& p : pages) {
    SCOPED_TRACE(p.clip);
    ASSERT_TRUE(h().tap(p.button));
    auto* rc = album()->rarityClip();
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->name(), p.clip);
    vm::CardSlotList* list = rc->list();
    ASSERT_EQ(list->slotCount(), p.slots);
    for (int k = 1; k <= p.slots; ++k) {
      bool live = std::find(p.live.begin(), p.live.end(), k) != p.live.end();
      EXPECT_EQ(list->slot(k)->live(), live) << "slot " << k;
      EXPECT_EQ(list->slot(k)->state(), live ? k + 1 : 1) << "slot " << k;
    }
    // Tapping a locked slot opens nothing.
    int locked = p.live.front() == 1 ? 2 : 1;
    ASSERT_TRUE(h().tap(list->slot(locked)));
    EXPECT_EQ(rc->state(), 1);
    ASSERT_TRUE(h().tap(std::string("galbum.") + p.clip + ".list.backBtn"));
    EXPECT_EQ(album()->stateLabel(), "top");
  }
  EXPECT_EQ(h().events("save").size(), sv0) << "the album writes nothing";
}

TEST_F(CardsTest, AlbumWithoutAUsableRecordLocksEverySlot) {
  for (const json& objd : {json("garbage"), json::array({1, 2}), json(nullptr)}) {
    SCOPED_TRACE(objd.dump());
    SetUp();
    ASSERT_NO_FATAL_FAILURE(toAlbum(objd));
    for (const char* b : {"galbum.st1Btn", "galbum.st2Btn", "galbum.st3Btn", "galbum.st4Btn"}) {
      ASSERT_TRUE(h().tap(b));
      vm::CardSlotList* list = album()->rarityClip()->list();
      for (int k = 1; k <= list->slotCount(); ++k) EXPECT_FALSE(list->slot(k)->live()) << b << " " << k;
      ASSERT_TRUE(h().tap(list->child("backBtn")));
    }
    ASSERT_TRUE(h().tap("galbum.backBtn"));
    EXPECT_EQ(h().screen(), "gatya");
  }
}

TEST_F(CardsTest, ACardDrawnBeforeTheVisitIsLiveOnTheFirstVisit) {
  ASSERT_NO_FATAL_FAILURE(toDraw(300));
  ASSERT_TRUE(h().tap("gatya.g1btn"));
  vm::CardDrawScreen* s = screen();
  Rarity r = s->n ? Rarity::N : s->r ? Rarity::R : s->sr ? Rarity::SR : Rarity::SSR;
  int key = s->n + s->r + s->sr + s->ssr;
  ASSERT_TRUE(h().tap("gatya.c3btn"));
  ASSERT_TRUE(h().tap("gatya.galbumBtn"));
  h().frames(1);
  ASSERT_TRUE(h().tap("galbum.st" + std::to_string(int(r) + 1) + "Btn"));
  vm::CardSlotList* list = album()->rarityClip()->list();
  for (int k = 1; k <= list->slotCount(); ++k) EXPECT_EQ(list->slot(k)->live(), k == key - 1) << k;
}

// ---- viewer ------------------------------------------------------------------------------

class ViewerTest : public CardsTest {
 protected:
  vm::RarityClip* page = nullptr;
  std::string hostBefore = vm::cardHost();
  void SetUp() override {
    vm::setCardHost("https://img.velmora-games.example");
    CardsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(toAlbum(json::parse(
        R"({"normal": {"2": 1, "4": 2}, "rare": {}, "srare": {}, "ssrare": {}})")));
    captureDownloads();
    ASSERT_TRUE(h().tap("galbum.st1Btn"));
    page = album()->rarityClip();
  }
  void TearDown() override {
    CardsTest::TearDown();
    vm::setCardHost(hostBefore);
  }
  vm::CardViewer* viewer() { return page->viewer(); }
  void open(int k) { ASSERT_TRUE(h().tap(page->list()->slot(k))); }
};

TEST_F(ViewerTest, GaugeFollowsTheFlooredPercentageAndThePictureShowsOnceComplete) {
  open(1);
  EXPECT_EQ(page->stateLabel(), "n1");
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(viewer()->stateLabel(), "idle");
  EXPECT_TRUE(downloads.reqs.empty());
  h().frames(1);
  ASSERT_EQ(viewer()->stateLabel(), "loading");
  ASSERT_EQ(downloads.reqs.size(), 1u);
  EXPECT_EQ(downloads.reqs[0].url, "https://img.velmora-games.example/pirk/g-n1.jpg");
  struct Report {
    int64_t done, total;
    double percent;
    float scale;
  };
  const Report reports[] = {
      {0, 400, 0, 0},       {198, 400, 49, 0.49f},
      {116, 400, 28, 0.28f},  // 0.29 * 100 lies just below 29
      {0, 0, 28, 0.f},        // no total: only that bytes arrive
      {262144, 0, 28, 0.45f},  // ... creeping towards full, never there
      {396, 400, 99, 0.99f},  {400, 400, 100, 1},
  };
  for (const Report& r : reports) {
    SCOPED_TRACE(testing::Message() << r.done << "/" << r.total);
    downloads.reqs[0].cb.progress(r.done, r.total);
    EXPECT_EQ(viewer()->percent, r.percent);
    EXPECT_FLOAT_EQ(viewer()->loadGage()->scaleX, r.scale);
    // All bytes counted is not yet a picture: the download has to complete.
    EXPECT_EQ(viewer()->stateLabel(), "loading");
  }
  EXPECT_EQ(viewer()->count, 1);
  CapturingDownloads::deliver(downloads.reqs[0], picture(400), 400);
  ASSERT_EQ(viewer()->stateLabel(), "picture");
  vm::CardPicture* pic = viewer()->picture();
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->parent(), viewer());
  EXPECT_EQ(viewer()->children().back(), pic);
  ASSERT_NE(pic->picture(), nullptr);
  EXPECT_EQ(pic->picture()->width, 6);
  EXPECT_EQ(pic->picture()->height, 8);
  // Scaled up to fill the viewer's frame, aspect kept, centred across it.
  EXPECT_FLOAT_EQ(pic->height, vm::CardViewer::kFrameH);
  EXPECT_FLOAT_EQ(pic->width, vm::CardViewer::kFrameH * 6 / 8);
  EXPECT_FLOAT_EQ(pic->y, vm::CardViewer::kFrameY);
  EXPECT_FLOAT_EQ(pic->x, vm::CardViewer::kFrameX + (vm::CardViewer::kFrameW - pic->width) / 2);
  // Any release closes it; the list is usable again.
  h().releaseAnywhere(600, 40);
  EXPECT_EQ(viewer()->stateLabel(), "idle");
  EXPECT_EQ(viewer()->picture(), nullptr);
  for (vm::Clip* c : viewer()->children()) EXPECT_EQ(dynamic_cast<vm::CardPicture*>(c), nullptr);
  EXPECT_EQ(page->stateLabel(), "n1");
  // Opening the same card again downloads again, from an empty gauge, at once.
  open(1);
  EXPECT_EQ(viewer()->stateLabel(), "loading");
  ASSERT_EQ(downloads.reqs.size(), 2u);
  EXPECT_EQ(downloads.reqs[1].url, downloads.reqs[0].url);
  EXPECT_EQ(viewer()->percent, 0);
  EXPECT_FLOAT_EQ(viewer()->loadGage()->scaleX, 0);
}

TEST_F(ViewerTest, OnlyACompleteDecodablePictureIsShownEverythingElseEndsOnTheErrorStep) {
  const int64_t cap = vm::DownloadLimits().maxBytes;
  const std::vector<unsigned char> pic = picture();
  const int64_t n = int64_t(pic.size());
  const std::string html = "<!doctype html><html><body>Not here</body></html>";
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> reports;
    std::optional<std::vector<unsigned char>> body;  // completes with it; none: an error
    const char* state;
  };
  const Case cases[] = {
      {"a real picture", {{0, n}, {n / 2, n}, {n, n}}, pic, "picture"},
      {"padded to its announced size", {{400, 400}}, picture(400), "picture"},
      {"no total announced", {{n / 2, 0}, {n, 0}}, pic, "picture"},
      {"no report at all", {}, pic, "picture"},
      {"empty body", {{0, 0}}, std::vector<unsigned char>{}, "err"},
      {"an HTML page", {{int64_t(html.size()), int64_t(html.size())}},
       std::vector<unsigned char>(html.begin(), html.end()), "err"},
      {"bytes that are no picture", {{5, 5}}, std::vector<unsigned char>{1, 2, 3, 4, 5}, "err"},
      {"cut short of its total", {{n, n + 100}}, pic, "err"},
      {"a picture cut short", {{150, 150}}, std::vector<unsigned char>(pic.begin(), pic.begin() + 150), "err"},
      {"a total over the limit", {{0, cap + 1}}, std::nullopt, "err"},
      {"more bytes than the limit", {{cap + 1, 0}}, std::nullopt, "err"},
      {"an I/O error", {{n / 2, n}}, std::nullopt, "err"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    open(1);
    h().frames(1);
    ASSERT_EQ(viewer()->stateLabel(), "loading");
    auto& req = downloads.reqs.back();
    int64_t announced = 0;
    for (auto [done, total] : c.reports) {
      req.cb.progress(done, total);
      announced = total;
    }
    // A body over the limit is refused as soon as it shows, and its download ended.
    if (viewer()->stateLabel() == "err") {
      EXPECT_TRUE(req.cancelled);
    }
    if (viewer()->stateLabel() == "loading") {
      if (c.body)
        CapturingDownloads::deliver(req, *c.body, announced);
      else
        req.cb.error("connection reset");
    }
    EXPECT_EQ(viewer()->stateLabel(), c.state);
    if (std::string(c.state) == "err") {
      EXPECT_EQ(viewer()->picture(), nullptr);
      EXPECT_FALSE(viewer()->failure().empty());
      ASSERT_NE(viewer()->okBtn(), nullptr);
      ASSERT_TRUE(h().tap(viewer()->okBtn()));
      EXPECT_EQ(viewer()->stateLabel(), "idle");
    }
  }
}

TEST_F(ViewerTest, AStalledDownloadIsGivenUpASlowSteadyOneIsNot) {
  // A short stall limit, as the tests of the real downloads use.
  downloads.lim.stallMs = 2000;
  open(1);
  h().frames(1);
  ASSERT_EQ(downloads.reqs.size(), 1u);
  // Nothing at all arrives.
  h().runMs(1900);
  EXPECT_EQ(viewer()->stateLabel(), "loading");
  h().runMs(150);
  EXPECT_EQ(viewer()->stateLabel(), "err");
  EXPECT_TRUE(downloads.reqs[0].cancelled);
  ASSERT_TRUE(h().tap(viewer()->okBtn()));

  // Some bytes, then the same count over and over: no progress, given up 2 s after the
  // last new byte.
  open(1);
  auto& stalled = downloads.reqs[1];
  h().runMs(1000);
  stalled.cb.progress(50, 400);
  for (int k = 0; k < 3; ++k) {
    h().runMs(600);
    stalled.cb.progress(50, 400);
  }
  EXPECT_EQ(viewer()->stateLabel(), "loading");
  h().runMs(300);
  EXPECT_EQ(viewer()->stateLabel(), "err");
  EXPECT_TRUE(stalled.cancelled);
  ASSERT_TRUE(h().tap(viewer()->okBtn()));

  // A byte every 1.5 s for a whole minute keeps going, and ends on the picture.
  open(1);
  auto& slow = downloads.reqs[2];
  for (int64_t done = 1; done <= 40; ++done) {
    h().runMs(1500);
    slow.cb.progress(done * 10, 400);
    ASSERT_EQ(viewer()->stateLabel(), "loading") << done;
  }
  CapturingDownloads::deliver(slow, picture(400), 400);
  EXPECT_EQ(viewer()->stateLabel(), "picture");
  EXPECT_FALSE(slow.cancelled);
}

TEST_F(ViewerTest, TheReleaseOfTheOpeningTapNeverClosesThePicture) {
  // The picture arrives while the tap that opened the card is still being handled; only a
  // later release closes it.
  downloads.answerAtOnce = picture();
  open(3);
  h().frames(1);
  ASSERT_EQ(viewer()->stateLabel(), "picture");
  h().releaseAnywhere();
  ASSERT_EQ(viewer()->stateLabel(), "idle");
  open(3);  // the idle viewer starts again at once, inside this tap
  ASSERT_EQ(downloads.reqs.size(), 2u);
  EXPECT_EQ(viewer()->stateLabel(), "picture");
  h().frames(2);
  EXPECT_EQ(viewer()->stateLabel(), "picture");
  h().releaseAnywhere(600, 900);
  EXPECT_EQ(viewer()->stateLabel(), "idle");
}

TEST_F(ViewerTest, EachFailedDownloadWritesOneLineWithItsAddressAndReasonButNoSecret) {
  struct Case {
    const char* name;
    std::function<void(CapturingDownloads::Req&)> fail;
    const char* reason;
  };
  const Case cases[] = {
      {"an error of the transfer", [](auto& r) { r.cb.error("the host answered 404"); }, "the host answered 404"},
      {"bytes that are no picture", [](auto& r) { CapturingDownloads::deliver(r, {1, 2, 3}, 3); }, "not a picture"},
      {"a stall", [this](auto&) { h().runMs(vm::DownloadLimits().stallMs + 100); }, "no new data for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    vm::setCardHost("https://reader:secret@img.velmora-games.example/x/?sig=abc#frag");
    open(3);
    h().frames(1);
    ASSERT_EQ(viewer()->stateLabel(), "loading");
    testing::internal::CaptureStderr();
    c.fail(downloads.reqs.back());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(viewer()->stateLabel(), "err");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("card picture https://img.velmora-games.example/x/"), std::string::npos) << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    for (const char* secret : {"reader", "secret", "sig=", "abc", "frag"}) EXPECT_EQ(log.find(secret), std::string::npos) << log;
  }
}

TEST_F(ViewerTest, FailedDownloadShowsTheErrorStepAndLosesNothing) {
  open(3);
  h().frames(1);
  ASSERT_EQ(viewer()->stateLabel(), "loading");
  downloads.reqs[0].cb.progress(50, 100);
  downloads.reqs[0].cb.error("timed out");
  EXPECT_EQ(viewer()->stateLabel(), "err");
  EXPECT_EQ(viewer()->picture(), nullptr);
  // While the error shows, the list beneath cannot be reached.
  ASSERT_TRUE(h().tap(page->list()->slot(1)));
  EXPECT_EQ(page->stateLabel(), "n3");
  EXPECT_EQ(viewer()->stateLabel(), "err");
  ASSERT_NE(viewer()->okBtn(), nullptr);
  ASSERT_TRUE(h().tap(viewer()->okBtn()));
  EXPECT_EQ(viewer()->stateLabel(), "idle");
  // A late report of the failed opening changes nothing.
  downloads.reqs[0].cb.progress(100, 100);
  EXPECT_EQ(viewer()->stateLabel(), "idle");
  open(3);
  ASSERT_EQ(downloads.reqs.size(), 2u);
  EXPECT_EQ(viewer()->stateLabel(), "loading");
  EXPECT_FLOAT_EQ(viewer()->loadGage()->scaleX, 0);
  downloads.reqs[0].cb.progress(100, 100);
  EXPECT_EQ(viewer()->stateLabel(), "loading");
  EXPECT_EQ(h().save().getMap("objd").value(),
            json::parse(R"({"normal": {"2": 1, "4": 2}, "rare": {}, "srare": {}, "ssrare": {}})"));
}

TEST_F(ViewerTest, ReportsAfterTheViewerIsGoneAreDropped) {
  open(1);
  h().frames(1);
  ASSERT_EQ(downloads.reqs.size(), 1u);
  // The busy viewer covers the list; leaving the page takes it away and ends its download.
  album()->gotoAndStop("top");
  EXPECT_TRUE(h().findAll("viewer").empty());
  EXPECT_TRUE(downloads.reqs[0].cancelled);
  h().frames(2);
  downloads.reqs[0].cb.progress(100, 100);
  downloads.reqs[0].cb.complete(vm::decodePicture(picture()));
  downloads.reqs[0].cb.error("late");
  h().frames(1);
  EXPECT_EQ(album()->stateLabel(), "top");
  ASSERT_TRUE(h().tap("galbum.st1Btn"));
  page = album()->rarityClip();
  open(1);
  h().frames(1);
  ASSERT_EQ(downloads.reqs.size(), 2u);
  downloads.reqs[1].cb.progress(100, 200);
  // Another card opened while the first is still arriving: the first one's download ends
  // and its reports go nowhere.
  album()->rarityClip()->gotoAndStop("n3");
  EXPECT_TRUE(downloads.reqs[1].cancelled) << "leaving the loading step ends its download";
  h().frames(1);
  ASSERT_EQ(downloads.reqs.size(), 3u);
  downloads.reqs[1].cb.progress(200, 200);
  CapturingDownloads::deliver(downloads.reqs[1], picture(200), 200);
  EXPECT_EQ(viewer()->card(), 3);
  EXPECT_EQ(viewer()->stateLabel(), "loading");
  // And once the screen itself is gone.
  h().root().show("gatya");
  EXPECT_TRUE(downloads.reqs[2].cancelled);
  downloads.reqs[2].cb.progress(100, 100);
  downloads.reqs[2].cb.error("late");
  h().frames(2);
  EXPECT_EQ(h().screen(), "gatya");
}

}  // namespace

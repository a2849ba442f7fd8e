/*
 * Holds the boys' limits and gift offers in constant tables and derives save keys, screen labels,
 * level costs, talk pools and album pages from them. Profiles and offers are returned as
 * references into static storage, so callers may keep them.
 */
#include "boys/profile.h"

#include <algorithm>
#include <array>

#include "boys/cast.h"
#include "shell/save_keys.h"

namespace vm {

namespace {

// Fields are number, cart, levelCap, gifts. boyProfile() indexes by number - 1, so the rows must
// stay in number order.
const std::array<BoyProfile, 6> kProfiles = {{
    {1, 1, 10, 5},
    {2, 1, 10, 5},
    {3, 2, 5, 5},
    {4, 2, 5, 5},
    {5, 3, 8, 4},
    {6, 3, 7, 2},
}};

// Unlock levels by gift number 1..5 (the same for every boy).
constexpr std::array<int, 5> kUnlock = {2, 3, 4, 5, 5};

// One row per boy. Empty entries pad the shorter rows, and the gifts count in kProfiles keeps
// giftOffer() from reaching them. The unlock levels repeat kUnlock, so change both together.
const GiftOffer kGifts[6][5] = {
    {{1, 2, 1000, "午餐三明治"}, {2, 3, 200, "冰棒"}, {3, 4, 1500, "拉面"},
     {4, 5, 600, "肉包"}, {5, 5, 2000, "餐厅套餐"}},
    {{1, 2, 1200, "汉堡包"}, {2, 3, 600, "软冰淇淋"}, {3, 4, 2000, "意大利面"},
     {4, 5, 2000, "蛋包饭"}, {5, 5, 600, "烤红薯"}},
    {{1, 2, 100, "变色粉末糖"}, {2, 3, 150, "饭团"}, {3, 4, 1000, "蛋包饭可丽饼"},
     {4, 5, 2000, "大阪烧"}, {5, 5, 800, "七球冰淇淋"}},
    {{1, 2, 1000, "烤肉串"}, {2, 3, 500, "可乐饼"}, {3, 4, 1000, "熔岩巧克力蛋糕"},
     {4, 5, 800, "热压三明治"}, {5, 5, 1500, "芭菲"}},
    {{1, 2, 1000, "甜甜圈"}, {2, 3, 1500, "泡芙"}, {3, 4, 500, "橘子"},
     {4, 5, 500, "滑蛋盖饭"}, {}},
    {{1, 2, 500, "刨冰"}, {2, 3, 2000, "披萨"}, {}, {}, {}},
};

std::string k(int n, const char* tail) { return "k" + std::to_string(n) + tail; }

}  // namespace

std::string BoyProfile::displayName() const {
  // A name absent from the cast table gives an empty string, not an error.
  return Cast::get().value(k(number, ".name")).value_or(std::string());
}
std::string BoyProfile::levKey() const { return keys::boyLevel(number).name; }
std::string BoyProfile::expKey() const { return keys::boyExp(number).name; }
std::string BoyProfile::giftKey(int gift) const { return keys::boyGift(number, gift).name; }
std::string BoyProfile::roomLabel() const { return k(number, "a"); }
std::string BoyProfile::giftScreenLabel() const { return k(number, "b"); }
std::string BoyProfile::storyScreenLabel() const { return k(number, "c"); }
std::string BoyProfile::albumPageLabel() const { return "c" + std::to_string(number); }
std::string BoyProfile::walkerClass() const { return k(number, "Mc"); }

int BoyProfile::need(int level) const {
  // At level 4 boy 1 needs 240 and boy 3 needs 280; level 9 for boy 3 is clamped to his cap of 5
  // and gives 340.
  int l = std::clamp(level, 1, levelCap);
  // Boys 1 and 2: 60 x L; boys 3 to 6: 100 + 60 x (L - 1).
  return number <= 2 ? 60 * l : 100 + 60 * (l - 1);
}

int BoyProfile::talkPoolSize(int level) const {
  if (level <= 1) return 3;
  if (level == 2) return 5;
  return 8;
}

int BoyProfile::unlockLevel(int gift) {
  return kUnlock[std::clamp(gift, 1, 5) - 1];
}

const GiftOffer& BoyProfile::giftOffer(int gift) const {
  // Only the gift is clamped, so number must already be 1..6. Boy 6 has two gifts, so asking for
  // gift 4 returns gift 2.
  return kGifts[number - 1][std::clamp(gift, 1, gifts) - 1];
}

std::vector<std::pair<int, int>> BoyProfile::episodePages() const {
  std::vector<std::pair<int, int>> pages;
  // A cap of 8 gives {1, 6} and {7, 8}; a cap of 5 gives just {1, 5}.
  for (int first = 1; first <= levelCap; first += 6)
    pages.push_back({first, std::min(first + 5, levelCap)});
  return pages;
}

const BoyProfile& boyProfile(int number) {
  if (number < 1 || number > 6) number = 1;
  return kProfiles[number - 1];
}

}  // namespace vm

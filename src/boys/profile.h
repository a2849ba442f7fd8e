// The fixed facts of each of the six boys.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vm {

// One gift of one boy: bought once for `cost` coins from `unlockLevel` on, owned for good.
struct GiftOffer {
  int giftNumber = 1;   // 1..5 within the boy; also his gift scene's number
  int unlockLevel = 2;  // gift 1 at level 2, 2 at 3, 3 at 4, 4 and 5 at 5
  int cost = 0;         // coins
  const char* name = "";  // the gift's caption
};

struct BoyProfile {
  int number = 1;     // 1..6
  int cart = 1;       // the cart that brings him
  int levelCap = 10;  // also the number of his story episodes
  int gifts = 5;      // gift offers, one gift scene each
  std::string displayName() const;        // his speaker label, from the cast table
  std::string levKey() const;             // "k1lev"
  std::string expKey() const;             // "k1exp"
  std::string giftKey(int gift) const;    // "k1p2"
  std::string roomLabel() const;          // "k1a"
  std::string giftScreenLabel() const;    // "k1b"
  std::string storyScreenLabel() const;   // "k1c"
  std::string albumPageLabel() const;     // "c1"
  std::string walkerClass() const;        // "k1Mc"
  // Points needed to pass from `level` to the next (the level is clamped into 1..cap).
  int need(int level) const;
  // How many talks the room draws from at this level: 3, 5, then 8.
  int talkPoolSize(int level) const;
  // The level from which gift `gift` can be bought.
  static int unlockLevel(int gift);
  // Gift `gift` (clamped into 1..gifts).
  const GiftOffer& giftOffer(int gift) const;
  // The album's episode pages: first and last episode of each page of at most six.
  std::vector<std::pair<int, int>> episodePages() const;
};

// Boys 1..6; a number outside that range yields boy 1's profile.
const BoyProfile& boyProfile(int number);

}  // namespace vm

// The four card rarities, the card record `objd` and the rarity roll of the card draw.
//
// A card has a number k from 1 within its rarity; its key in the record (and the step of a
// card face or album thumbnail that shows it) is k + 1, written in decimal. The record is a
// map of four maps (normal, rare, srare, ssrare) from card key to copies drawn.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vm {

class SaveStore;

enum class Rarity { N = 0, R = 1, SR = 2, SSR = 3 };

struct RarityInfo {
  Rarity rarity;
  const char* member;    // map in the record, also the album's step: "normal"
  const char* code;      // picture code: "n", "r", "sr", "ssr"
  const char* faceName;  // card face of the draw: "mc1".."mc4"
  const char* clipName;  // album rarity clip: "ng", "rg", "srg", "ssrg"
  const char* label;     // shown to the player
  int drawable;          // cards a draw can give: 1..drawable
  int slots;             // album slots
  int viewers;           // cards with a picture (and a viewer): 1..viewers
};

inline constexpr std::array<Rarity, 4> kRarities = {Rarity::N, Rarity::R, Rarity::SR, Rarity::SSR};
const RarityInfo& rarityInfo(Rarity r);

// The record key of card k: k + 1 in decimal.
std::string cardKey(int k);

// Copies of card k in a record (the value of `objd`, or null when there is none). Anything
// unreadable counts as no copy: a record or member that is not a map, a value that is not a
// whole number of at least 1, a card outside the rarity's album slots.
int64_t cardCopies(const nlohmann::json* record, Rarity r, int k);

// The record a draw adds its cards to: the stored one, or four empty maps when none was
// stored. Parts that cannot hold cards (a record or member that is not a map) are replaced
// by empty maps; each replacement is described in `problems`. Every other entry, readable
// or not, is kept as it was.
nlohmann::json recordForDraw(const SaveStore& so, std::vector<std::string>* problems = nullptr);

// Adds one copy of card k (an unreadable count starts again from 0). The record must have
// come from recordForDraw.
void addCard(nlohmann::json& record, Rarity r, int k);

// ---- the rarity roll
// A uniform whole number in [lo, hi] (the stage's random source, or a scripted one).
using RandInt = std::function<int(int lo, int hi)>;

// The result of one roll: the rarity, the card number and the four result fields, of which
// the rolled rarity's holds the card key and the others 0.
struct CardRoll {
  Rarity rarity = Rarity::N;
  int card = 0;  // k, from 1
  int n = 0, r = 0, sr = 0, ssr = 0;
  int key() const { return card + 1; }
};

// A card key from 2 to range + 1, each equally likely.
int RandGetInt(const RandInt& rand, int range);
// The three stages: each draws a percentage 0..99 of its own and keeps its rarity when the
// draw is below the threshold (in percent); else the next stage rolls.
CardRoll answer(const RandInt& rand, int thresholdPercent);   // N below it, else answer2(80)
CardRoll answer2(const RandInt& rand, int thresholdPercent);  // R below it, else answer3(90)
CardRoll answer3(const RandInt& rand, int thresholdPercent);  // SR below it, else SSR
// An ordinary card (the single draw, cards 1 to 9 of ten) and the tenth card (never N).
inline CardRoll rollOrdinaryCard(const RandInt& rand) { return answer(rand, 70); }
inline CardRoll rollTenthCard(const RandInt& rand) { return answer2(rand, 90); }

// ---- pictures
// The path of card k's picture on a card host: /pirk/g-<code><k>.jpg.
std::string cardPicturePath(Rarity r, int k);
// <host>/pirk/g-<code><k>.jpg. A file:// host (the bundled card folder) is kept as it is;
// any other is asked over HTTPS, whether it was given with a scheme or without.
std::string cardPictureUrl(const std::string& host, Rarity r, int k);
// Whether `url` can be a card host: https://host[:port][/path/], with a DNS name or an
// address for host, a port from 1 to 65535 and a path of plain segments that ends in "/";
// no user name, query or fragment. `why` says what is wrong.
bool validCardHost(const std::string& url, std::string* why = nullptr);
// The card host of this run: the build's setting until the program sets another (the
// bundled card folder as a file:// address when the build names no host, or the command
// line's host).
const std::string& cardHost();
void setCardHost(std::string host);
// A folder as a file:// address (its path percent-encoded).
std::string fileUrl(const std::string& absoluteFolder);

}  // namespace vm

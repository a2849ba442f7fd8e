/*
 * Turns rolls into cards, keeps the count of copies per card in a JSON record, and builds and
 * checks the addresses card pictures load from. The table of rarities feeds all three: its member
 * names pick the map in the record, its ranges bound the rolls and the readable slots, and its
 * codes go into picture paths. A draw takes a working copy from recordForDraw, rolls, passes the
 * results to addCard and then stores that copy itself, as nothing here writes to the save. The one
 * piece of lasting state is the card host, which is separate from the record.
 */
#include "cards/card_record.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/save_keys.h"
#include "velmora_config.h"

namespace vm {

namespace {

// Indexed by the numeric value of Rarity, so the rows must stay in enum order. The last three
// numbers are drawable, slots and viewers: SR has 5 slots, but a roll gives only cards 1 to 4.
const RarityInfo kInfo[4] = {
    {Rarity::N, "normal", "n", "mc1", "ng", "普通", 21, 21, 21},
    {Rarity::R, "rare", "r", "mc2", "rg", "稀有", 12, 15, 15},
    {Rarity::SR, "srare", "sr", "mc3", "srg", "超稀有", 4, 5, 4},
    {Rarity::SSR, "ssrare", "ssr", "mc4", "ssrg", "传说", 6, 6, 6},
};

// A stored count as a whole number of copies; anything unreadable is 0.
int64_t countOf(const nlohmann::json& v) {
  // Must come before the signed test: the JSON library's is_number_integer is also true for
  // unsigned values, and one above the int64 maximum would turn negative there instead of being
  // capped.
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    return u > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                             : int64_t(u);
  }
  if (v.is_number_integer()) return std::max<int64_t>(0, v.get<int64_t>());
  if (v.is_number_float()) {
    // Only a whole number counts (a count written as 2.0 is 2; 1.5 is no count at all).
    double d = v.get<double>();
    if (!std::isfinite(d) || d < 1 || d != std::floor(d)) return 0;
    // The bound lies just under 2^63 (about 9.223e18), because casting a double beyond the int64
    // range is undefined.
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    return int64_t(d);
  }
  return 0;
}

}  // namespace

const RarityInfo& rarityInfo(Rarity r) { return kInfo[int(r)]; }

std::string cardKey(int k) { return std::to_string(k + 1); }

int64_t cardCopies(const nlohmann::json* record, Rarity r, int k) {
  // Only the rarity's slots are read; any other key owns nothing.
  if (k < 1 || k > rarityInfo(r).slots) return 0;
  if (!record || !record->is_object()) return 0;
  auto m = record->find(rarityInfo(r).member);
  if (m == record->end() || !m->is_object()) return 0;
  auto e = m->find(cardKey(k));
  if (e == m->end()) return 0;
  return countOf(*e);
}

// Works on a copy, so the stored record stays as it was until the caller puts the result back. No
// stored record at all is normal and reports no problem.
nlohmann::json recordForDraw(const SaveStore& so, std::vector<std::string>* problems) {
  nlohmann::json rec = nlohmann::json::object();
  if (const nlohmann::json* stored = keys::objd.raw(so)) {
    if (stored->is_object())
      rec = *stored;
    else if (problems)
      problems->push_back("the card record is not a map (" + std::string(stored->type_name()) +
                          "); a new one is started");
  }
  for (Rarity r : kRarities) {
    const char* member = rarityInfo(r).member;
    auto it = rec.find(member);
    if (it == rec.end()) {
      rec[member] = nlohmann::json::object();
    } else if (!it->is_object()) {
      // The message is built before the replacement, while the old value's type can still be
      // named.
      if (problems)
        problems->push_back("the card record's '" + std::string(member) + "' is not a map (" +
                            it->type_name() + "); it starts again empty");
      *it = nlohmann::json::object();
    }
  }
  return rec;
}

void addCard(nlohmann::json& record, Rarity r, int k) {
  nlohmann::json& m = record[rarityInfo(r).member];
  if (!m.is_object()) m = nlohmann::json::object();
  std::string key = cardKey(k);
  int64_t have = m.contains(key) ? countOf(m[key]) : 0;
  // Stops at the maximum, since one more would overflow a signed integer.
  if (have < std::numeric_limits<int64_t>::max()) ++have;
  m[key] = have;
}

// Keys start at 2 because card 1 has key 2; for N, with 21 drawable cards, they run from 2 to 22.
int RandGetInt(const RandInt& rand, int range) { return drawUnlike(rand, 2, range + 1, std::nullopt); }

namespace {

// A roll of rarity r: its card key drawn, in the result field of that rarity.
CardRoll rollOf(const RandInt& rand, Rarity r) {
  CardRoll c;
  c.rarity = r;
  int key = RandGetInt(rand, rarityInfo(r).drawable);
  // Listed in enum order, as the rarity's number picks the field. An R roll with key 5 gives r =
  // 5, card = 4 and leaves the other three at 0.
  int* field[] = {&c.n, &c.r, &c.sr, &c.ssr};
  *field[int(r)] = key;
  c.card = key - 1;
  return c;
}

}  // namespace

// With t = 70, N comes at 70%, R at 30% x 80% = 24%, SR at 6% x 90% = 5.4% and SSR at 0.6%.
// Starting at answer2 with 90 gives R 90%, SR 9% and SSR 1%. Each stage uses up one number and the
// card key one more, so a scripted source must supply two numbers for N and four for SSR.
CardRoll answer(const RandInt& rand, int t) {
  if (rand(0, 99) < t) return rollOf(rand, Rarity::N);
  return answer2(rand, 80);
}

CardRoll answer2(const RandInt& rand, int t) {
  if (rand(0, 99) < t) return rollOf(rand, Rarity::R);
  return answer3(rand, 90);
}

CardRoll answer3(const RandInt& rand, int t) {
  return rollOf(rand, rand(0, 99) < t ? Rarity::SR : Rarity::SSR);
}

std::string cardPicturePath(Rarity r, int k) {
  return std::string("/pirk/g-") + rarityInfo(r).code + std::to_string(k) + ".jpg";
}

std::string cardPictureUrl(const std::string& host, Rarity r, int k) {
  std::string h = host;
  // Compares without regard to case and cuts the scheme off only on a full match; `scheme` itself
  // must be given in lower case.
  auto strip = [&h](const std::string& scheme) {
    if (h.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(h[i])) != scheme[i]) return false;
    h = h.substr(scheme.size());
    return true;
  };
  if (strip("file://")) {
    while (!h.empty() && h.back() == '/') h.pop_back();
    return "file://" + h + cardPicturePath(r, k);
  }
  // The picture is always asked for over HTTPS, whatever scheme the setting was written with.
  if (!strip("https://")) strip("http://");
  while (!h.empty() && h.back() == '/') h.pop_back();
  return "https://" + h + cardPicturePath(r, k);
}

bool validCardHost(const std::string& url, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  const std::string scheme = "https://";
  if (url.size() < scheme.size()) return refuse("it is not an https:// address");
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return refuse("it is not an https:// address");
  std::string rest = url.substr(scheme.size());
  size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? "" : rest.substr(slash);
  // Runs over the whole rest before the host is split, so "user:pw@host" is refused for its user
  // name and not for a bad port.
  for (char c : rest) {
    if (c == '@') return refuse("it holds a user name");
    if (c == '?') return refuse("it holds a query");
    if (c == '#') return refuse("it holds a fragment");
  }
  // The host, and a port after it.
  std::string host = authority, port;
  if (!host.empty() && host[0] == '[') {
    size_t close = host.find(']');
    if (close == std::string::npos || close == 1) return refuse("its host is not an address");
    for (size_t i = 1; i < close; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.')
        return refuse("its host is not an address");
    if (close + 1 < host.size()) {
      if (host[close + 1] != ':') return refuse("its host is not an address");
      port = host.substr(close + 2);
      if (port.empty()) return refuse("its port is empty");
    }
  } else {
    size_t colon = host.find(':');
    if (colon != std::string::npos) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
      if (port.empty()) return refuse("its port is empty");
    }
    if (host.empty()) return refuse("it names no host");
    if (host.front() == '.' || host.back() == '.' || host.find("..") != std::string::npos)
      return refuse("its host is not a name");
    for (char c : host)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return refuse("its host is not a name");
  }
  if (!port.empty()) {
    // Five digits at most keep the sum below at 99999 or less, so it cannot overflow.
    if (port.size() > 5) return refuse("its port is not from 1 to 65535");
    long n = 0;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return refuse("its port is not from 1 to 65535");
      n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 65535) return refuse("its port is not from 1 to 65535");
  }
  // The path: plain segments, ending in "/", so that the picture paths follow it.
  if (!path.empty()) {
    // This also guarantees that the search for the next slash in the loop finds one; a path of
    // just "/" skips the loop.
    if (path.back() != '/') return refuse("its path does not end in /");
    size_t start = 1;
    while (start < path.size()) {
      size_t end = path.find('/', start);
      std::string seg = path.substr(start, end - start);
      if (seg.empty() || seg == "." || seg == "..") return refuse("its path has an empty, . or .. segment");
      for (char c : seg)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != '~')
          return refuse("its path holds a character other than letters, digits and - _ . ~");
      start = end + 1;
    }
  }
  return true;
}

std::string fileUrl(const std::string& folder) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  // Goes byte by byte, unsigned so that the shift yields an index from 0 to 15: a space becomes
  // %20, and a UTF-8 character one escape per byte.
  for (unsigned char c : folder) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

namespace {

// Set up on first call, and the one string behind both functions below: a reference kept from
// cardHost shows the new text after setCardHost.
std::string& hostSetting() {
  // Until the program names the bundled card folder, only a host built in is known.
  static std::string host = config::cardHost;
  return host;
}

}  // namespace

const std::string& cardHost() { return hostSetting(); }
void setCardHost(std::string host) { hostSetting() = std::move(host); }

}  // namespace vm

// What each card shows in writing: the boy it pictures and a short caption. The boy's name
// comes from the cast table, so a card's title always matches his name in the talks.
#pragma once

#include <string>

#include "cards/card_record.h"

namespace vm {

// The boy (1 to 6) on card k of a rarity (k from 1 to the rarity's viewers).
int cardBoy(Rarity r, int k);
// The caption of card k, without the boy's name ("" for a card that does not exist).
std::string cardCaption(Rarity r, int k);
// The name of the boy on card k, from the cast table ("" for a card that does not exist).
std::string cardBoyName(Rarity r, int k);
// "<boy's name><sep><caption>" ("" for a card that does not exist).
std::string cardTitle(Rarity r, int k, const std::string& sep = "·");

}  // namespace vm

// The talks of every boy, read from the talk files compiled into the game, and the maker
// that builds the conversation a room shows on its step "tkN".
#pragma once

#include <memory>
#include <vector>

#include "platform/clip.h"
#include "talks/talk_loader.h"

namespace vm {

// Boy `boy`'s talks in talk order; empty for a boy without a talk file yet (or outside 1..6).
// Every file is read and checked once, at the first call; broken content stops the program
// with "talks/scripts/boyN.txt:LINE: reason" on standard error.
const std::vector<ConversationScript>& talksOf(int boy);
// Talk `talk` of boy `boy`, or null.
const ConversationScript* findTalk(int boy, int talk);
// The conversation for the room's step "tk<talk>", or null when the boy has no such talk.
std::unique_ptr<Clip> makeConversation(int boy, int talk);

}  // namespace vm

/*
 * Keeps the parsed talks of boys 1 to 6 in one static table and builds scenes from it. The first
 * call of talksOf loads all six boys; findTalk and makeConversation go through it, and the table
 * never changes afterwards, so the references and pointers handed out stay valid.
 */
#include "talks/talks.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "talks/conversation.h"

namespace vm {

namespace {

using Table = std::array<std::vector<ConversationScript>, 7>;  // by boy number, 0 unused

Table loadAll() {
  Table t;
  for (int boy = 1; boy <= 6; ++boy) {
    std::string error;
    if (!loadBoyTalks(boy, t[boy], error)) {
      // Shipped content must be valid; the tests catch this before a build goes out.
      std::fprintf(stderr, "velmora: broken talk file: %s\n", error.c_str());
      std::abort();
    }
  }
  return t;
}

}  // namespace

const std::vector<ConversationScript>& talksOf(int boy) {
  static const Table table = loadAll();
  // Static, because the function returns a reference to it.
  static const std::vector<ConversationScript> none;
  return boy >= 1 && boy <= 6 ? table[boy] : none;
}

const ConversationScript* findTalk(int boy, int talk) {
  for (const ConversationScript& s : talksOf(boy))
    if (s.talkNumber == talk) return &s;
  return nullptr;
}

std::unique_ptr<Clip> makeConversation(int boy, int talk) {
  const ConversationScript* s = findTalk(boy, talk);
  if (!s) return nullptr;
  return std::make_unique<ConversationScene>(*s);
}

}  // namespace vm

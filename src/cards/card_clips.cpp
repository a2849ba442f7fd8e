/*
 * Adds a text or button child to the clip passed in, then places, sizes and centres it; the label
 * ignores the mouse so presses reach what lies beneath, and the button comes back without an
 * action until its caller arms it.
 */
#include "cards/card_clips.h"

#include "shell/small_clips.h"

namespace vm {

Clip* addCardText(Clip& owner, const char* name, const std::string& text, float x, float y, float w,
                  float h, float size) {
  auto* t = owner.add<Clip>(name, "text");
  t->setPos(x, y);
  t->setSize(w, h);
  t->fontSize = size;
  t->align = "center";
  t->mouseEnabled = false;
  t->setText(text);
  return t;
}

PressButton* addCardButton(Clip& owner, const std::string& name, const std::string& look,
                           const std::string& caption, float x, float y, float w, float h,
                           float fontSize) {
  auto* b = owner.add<PressButton>(name, look, caption);
  b->setPos(x, y);
  b->setSize(w, h);
  b->align = "center";
  b->fontSize = fontSize;
  return b;
}

}  // namespace vm

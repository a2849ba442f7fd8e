// The driver's pointer, text and key commands: where a command aims, what it presses and
// releases, the frames a slide or swipe takes.
#include <algorithm>
#include <utility>

#include "app/clip_path.h"
#include "app/driver.h"
#include "app/script_args.h"
#include "platform/clip.h"
#include "platform/stage.h"

namespace vm {

using namespace script;

// ---- input

void Driver::pointAt(Args& a, const char* verb, float& x, float& y) {
  // Two numbers are taken as a point as they stand, with no clip looked up. A path has to name a
  // shown clip, and tapPoint returns false when that clip has no size; verb just completes that
  // message.
  if (a.nextIsNumber()) {
    x = float(a.number("x"));
    y = float(a.number("y"));
  } else {
    std::string path = a.word("a clip path or X Y");
    if (!tapPoint(shown(path), x, y)) fail("'" + path + "' has no size to " + verb);
  }
  a.end();
}

void Driver::cmdTap(Args& a) {
  float x, y;
  pointAt(a, "tap", x, y);
  // A tap ends with nothing held, so a `release` after it fails. The position is still kept in px_
  // and py_.
  held_ = false;
  px_ = x;
  py_ = y;
  stage_.pointerDown(x, y);
  stage_.pointerUp(x, y);
}

void Driver::cmdPress(Args& a) {
  float x, y;
  pointAt(a, "press", x, y);
  // held_, px_ and py_ carry the press over to later commands: cmdRelease needs held_ set, and
  // cmdSlideoff goes on from it instead of pressing again.
  held_ = true;
  px_ = x;
  py_ = y;
  stage_.pointerDown(x, y);
}

void Driver::cmdRelease(Args& a) {
  // With no target the release happens where the pointer was last.
  float x = px_, y = py_;
  if (a.nextIsNumber()) {
    x = float(a.number("x"));
    y = float(a.number("y"));
  } else if (!a.done()) {
    centre(shown(a.word("a clip path")), x, y);
  }
  a.end();
  if (!held_) fail("nothing is pressed (press first)");
  // A release elsewhere is preceded by a move, so the stage learns the new position before the
  // pointer goes up.
  if (x != px_ || y != py_) stage_.pointerMove(x, y);
  held_ = false;
  px_ = x;
  py_ = y;
  stage_.pointerUp(x, y);
}

void Driver::cmdSlideoff(Args& a) {
  std::string path = a.word("a clip path");
  a.end();
  Clip* c = shown(path);
  if (c->width <= 0 || c->height <= 0) fail("'" + path + "' has no size");
  // Goes on with a press already held; otherwise it presses the centre of the clip first.
  if (!held_) {
    centre(c, px_, py_);
    held_ = true;
    stage_.pointerDown(px_, py_);
  }
  // A point just outside the clip, on the stage if there is room.
  auto [x0, y0, x1, y1] = c->stageRect();
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float gap = 10;
  std::pair<float, float> options[] = {
      {cx, y1 + gap}, {cx, y0 - gap}, {x1 + gap, cy}, {x0 - gap, cy}};
  // The sides are tried in the order below, above, right, left, and below stays the choice if none
  // fits. A clip from y 700 to 800 on a stage 800 high gives 810 below, which is off the stage, so
  // 690 above is taken.
  std::pair<float, float> off = options[0];
  for (auto& o : options)
    if (o.first >= 0 && o.first <= stage_.stageWidth() && o.second >= 0 && o.second <= stage_.stageHeight()) {
      off = o;
      break;
    }
  px_ = off.first;
  py_ = off.second;
  stage_.pointerMove(px_, py_);
  // The frame between the move and the release lets the game run with the pointer outside before
  // it goes up.
  frame();
  held_ = false;
  stage_.pointerUp(px_, py_);
}

void Driver::cmdSwipe(Args& a) {
  std::string path = a.word("a clip path");
  float tx, ty;
  if (a.nextIsNumber()) {
    tx = float(a.number("x"));
    ty = float(a.number("y"));
  } else {
    // The target is looked up with present(), the clip being swiped with shown(), and both before
    // the pointer goes down.
    centre(present(a.word("X Y or a target clip path")), tx, ty);
  }
  a.end();
  float sx, sy;
  if (!tapPoint(shown(path), sx, sy)) fail("'" + path + "' has no size to swipe");
  held_ = true;
  px_ = sx;
  py_ = sy;
  stage_.pointerDown(sx, sy);
  const int steps = 6;
  for (int i = 1; i <= steps; ++i) {
    frame();
    // Six equal steps, each after its own frame: from 0 to 60 the pointer visits 10, 20, 30, 40,
    // 50 and 60.
    px_ = sx + (tx - sx) * float(i) / steps;
    py_ = sy + (ty - sy) * float(i) / steps;
    stage_.pointerMove(px_, py_);
  }
  held_ = false;
  stage_.pointerUp(tx, ty);
}

void Driver::cmdType(Args& a) {
  std::string path = a.word("a field path");
  std::string t = a.text("the text to type");
  a.end();
  Clip* c = shown(path);
  if (!c->editable()) fail("'" + path + "' is not an editable field");
  stage_.setFocus(c);
  stage_.typeText(c, t);
}

void Driver::cmdClear(Args& a) {
  std::string path = a.word("a field path");
  a.end();
  Clip* c = shown(path);
  if (!c->editable()) fail("'" + path + "' is not an editable field");
  stage_.setFocus(c);
  // Each pass is one backspace. The starting length caps the passes, so the loop ends even if a
  // backspace removes nothing.
  for (size_t guard = c->text().size(); guard > 0 && !c->text().empty(); --guard) stage_.backspace(c);
}

void Driver::cmdKey(Args& a) {
  std::string k = a.word("a key name");
  a.end();
  if (k != "back") fail("unknown key '" + k + "' (keys: back)");
  stage_.key(k);
}

}  // namespace vm

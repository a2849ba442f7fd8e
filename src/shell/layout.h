// Screen metrics and the layout rule every screen uses to place its elements.
#pragma once

#include "platform/services.h"

namespace vm {

class SaveStore;

struct Metrics {
  int sw = 0, sh = 0;        // visible screen size in pixels
  double ssw = 0, ssh = 0;   // stage size in stage units
  double hhhh = 0;           // band above and below the stage, stage units (negative when squat)
  double hhhhh = 0;          // y of the visible bottom edge
  double pad = 0;            // screen height over width
  double ps = 0;             // (sw - ssw) / 2
};

// Computes the eight metrics from what the screen reports, with the fallbacks.
Metrics computeMetrics(const ScreenInfo& screen);
// Stores the eight metrics (the caller flushes).
void storeMetrics(SaveStore& so, const Metrics& m);

// The layout rule: below an aspect of 1.5 elements keep to the stage edges, otherwise to the
// visible edges.
struct Layout {
  double pad = 1.5, ssh = 960, hhhh = 0, hhhhh = 960;
  static Layout read(SaveStore& so);
  // The rule for the screen as it reports itself now: what "init" will store. The screens
  // before it (intro, title) use it, so the first launch, with nothing stored yet, looks like
  // every later one.
  static Layout of(const ScreenInfo* screen);
  double top() const { return pad < 1.5 ? 0 : -hhhh; }
  double bottom() const { return pad < 1.5 ? ssh : hhhhh; }
  // The text box of every scene, talk and tutorial sits 125 units above the bottom edge.
  double textBoxY() const { return bottom() - 125; }
};

}  // namespace vm

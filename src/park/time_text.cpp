/*
 * Converts the stage's clock to whole seconds, and seconds to countdown text.
 */
#include "park/time_text.h"

#include "platform/stage.h"

namespace vm {

int64_t nowSeconds(const Stage& stage) {
  int64_t ms = stage.nowMs();
  int64_t s = ms / 1000;
  if (ms % 1000 < 0) --s;  // floor for times before the epoch
  return s;
}

std::string TimeGetTimeString(int64_t t) {
  int64_t m = t / 60;
  int64_t s = t - 60 * (t / 60);
  // Minutes are not capped at two digits: 6000 seconds gives " 100:00 ".
  return " " + std::to_string(m / 10) + std::to_string(m % 10) + ":" + std::to_string(s / 10) +
         std::to_string(s % 10) + " ";
}

}  // namespace vm

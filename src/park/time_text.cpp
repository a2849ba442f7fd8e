/*
 * Reads the clock in whole seconds, pulls saved times that lie in the future back to now, and
 * formats countdowns.
 */
#include "park/time_text.h"

#include "platform/save_store.h"
#include "platform/stage.h"

namespace vm {

int64_t nowSeconds(const Stage& stage) {
  int64_t ms = stage.nowMs();
  int64_t s = ms / 1000;
  // Division truncates towards zero: -1500 ms gives -1 with remainder -500, so s becomes -2.
  if (ms % 1000 < 0) --s;  // floor for times before the epoch
  return s;
}

int64_t stampUpToNow(Stage& stage, const keys::Key<int64_t>& key) {
  SaveStore& so = stage.save();
  int64_t now = nowSeconds(stage);
  int64_t t = key.get(so);
  if (t <= now) return t;
  key.put(so, now);
  so.flush();
  return now;
}

double stampUpToNow(Stage& stage, const keys::Key<double>& key) {
  SaveStore& so = stage.save();
  double now = double(nowSeconds(stage));
  double t = key.get(so);
  if (!(t > now)) return t;  // NaN (never stamped) stays as it is
  key.put(so, now);
  so.flush();
  return now;
}

// For 754 the result is " 12:34 "; from 100 minutes on, m / 10 itself has two digits, so 6000
// gives " 100:00 ".
std::string TimeGetTimeString(int64_t t) {
  int64_t m = t / 60;
  int64_t s = t - 60 * (t / 60);
  return " " + std::to_string(m / 10) + std::to_string(m % 10) + ":" + std::to_string(s / 10) +
         std::to_string(s % 10) + " ";
}

}  // namespace vm

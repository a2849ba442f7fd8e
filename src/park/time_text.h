// Time helpers shared by the park's clips: the wall clock in whole seconds and the text of
// the two countdowns (the day button's talk counter and the rush window's cool-down).
#pragma once

#include <cstdint>
#include <string>

#include "shell/save_keys.h"

namespace vm {

class Stage;

// The wall clock in whole seconds since the epoch (milliseconds divided by 1000, floored).
int64_t nowSeconds(const Stage& stage);

// The time stored under `key` (seconds since the epoch), where one ahead of the clock (a
// clock set ahead and put back) counts as now: it is rewritten to now and saved, so that a
// wait measured from it is at most its whole period. Returns the time to measure from.
int64_t stampUpToNow(Stage& stage, const keys::Key<int64_t>& key);
double stampUpToNow(Stage& stage, const keys::Key<double>& key);

// A countdown's text for t seconds: a blank, the minutes as int(m / 10) and m mod 10, a
// colon, the seconds as two digits, a blank. 900 gives " 15:00 ", 59 gives " 00:59 ".
std::string TimeGetTimeString(int64_t t);

}  // namespace vm

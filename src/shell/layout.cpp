/*
 * Turns the reported screen size into stage-unit metrics; storeMetrics saves them for
 * Layout::read, while Layout::of computes the same figures afresh without touching the save.
 */
#include "shell/layout.h"

#include <cmath>

#include "platform/save_store.h"
#include "shell/save_keys.h"

namespace vm {

Metrics computeMetrics(const ScreenInfo& s) {
  Metrics m;
  m.sh = int(s.visibleH);
  m.sw = int(s.visibleW);
  // Tested after truncation to whole pixels, so neither division by sw below meets a zero.
  if (m.sw == 0) m.sw = int(s.resolutionW) != 0 ? int(s.resolutionW) : 640;
  if (m.sh == 0) m.sh = int(s.resolutionH) != 0 ? int(s.resolutionH) : 960;
  m.ssw = s.stageW != 0 ? s.stageW : 640;
  m.ssh = s.stageH != 0 ? s.stageH : 960;
  double ss = m.ssw / m.sw;
  double hh = m.sh * ss;
  // A 640 by 1280 screen with a 640 by 960 stage gives extra 320, hhhh 160 and hhhhh 1120.
  double extra = hh - m.ssh;
  m.hhhh = extra / 2;
  m.hhhhh = m.ssh + m.hhhh;
  m.pad = double(m.sh) / m.sw;
  m.ps = (m.sw - m.ssw) / 2;
  return m;
}

void storeMetrics(SaveStore& so, const Metrics& m) {
  keys::sh.put(so, m.sh);
  keys::sw.put(so, m.sw);
  keys::ssh.put(so, m.ssh);
  keys::ssw.put(so, m.ssw);
  keys::hhhh.put(so, m.hhhh);
  keys::hhhhh.put(so, m.hhhhh);
  keys::pad.put(so, m.pad);
  keys::ps.put(so, m.ps);
}

Layout Layout::read(SaveStore& so) {
  Layout l;
  auto num = [&](const keys::Key<double>& k, double def) {
    double v = k.get(so);
    // Each value falls back on its own, and only when it is NaN.
    return std::isnan(v) ? def : v;
  };
  l.pad = num(keys::pad, 1.5);
  l.ssh = num(keys::ssh, 960);
  l.hhhh = num(keys::hhhh, 0);
  l.hhhhh = num(keys::hhhhh, 960);
  return l;
}

Layout Layout::of(const ScreenInfo* screen) {
  Metrics m = computeMetrics(screen ? *screen : ScreenInfo{});
  Layout l;
  l.pad = m.pad;
  l.ssh = m.ssh;
  l.hhhh = m.hhhh;
  l.hhhhh = m.hhhhh;
  return l;
}

}  // namespace vm

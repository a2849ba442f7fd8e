// The mapping between the 640x960 stage and the window's pixels. The stage is shown whole,
// scaled uniformly and centred: a tall screen shows bands above and below it (the `hhhh`
// of the stored metrics), a squat one bands left and right, where the layout rule keeps
// to the stage's own edges.
#pragma once

namespace vm::sdl {

struct View {
  // The visible area inside the window, in pixels. Normally the whole window; in full
  // screen on a wide display it is the largest phone-shaped area centred in it.
  float vx = 0, vy = 0, vw = 720, vh = 1280;
  float stageW = 640, stageH = 960;

  // Pixels per stage unit.
  float scale() const { return vw / stageW < vh / stageH ? vw / stageW : vh / stageH; }
  float originX() const { return vx + (vw - stageW * scale()) / 2; }
  float originY() const { return vy + (vh - stageH * scale()) / 2; }
  float toPixelX(float sx) const { return originX() + sx * scale(); }
  float toPixelY(float sy) const { return originY() + sy * scale(); }
  float toStageX(float px) const { return (px - originX()) / scale(); }
  float toStageY(float py) const { return (py - originY()) / scale(); }

  // The view for a window of w x h pixels. `maxAspectW`/`maxAspectH` (when both are
  // positive) cap how wide the visible area may be relative to its height: wider windows
  // get side bars instead of a stage cut down to a strip.
  static View forWindow(int w, int h, float stageW = 640, float stageH = 960, int maxAspectW = 0,
                        int maxAspectH = 0) {
    View v;
    v.stageW = stageW > 0 ? stageW : 640;
    v.stageH = stageH > 0 ? stageH : 960;
    v.vw = float(w > 0 ? w : 1);
    v.vh = float(h > 0 ? h : 1);
    if (maxAspectW > 0 && maxAspectH > 0 && v.vw * maxAspectH > v.vh * maxAspectW) {
      float cw = v.vh * float(maxAspectW) / float(maxAspectH);
      v.vx = (v.vw - cw) / 2;
      v.vw = cw;
    }
    return v;
  }
};

}  // namespace vm::sdl

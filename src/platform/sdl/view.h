// The mapping between the 640x960 stage and the window's pixels. The window shows the whole
// phone screen the layout rule placed things on, scaled uniformly and centred, with bars
// where the window's shape differs from the phone's. Inside the phone screen the stage is
// shown whole and centred too: a tall screen shows bands above and below it (the `hhhh` of
// the stored metrics), a squat one bands left and right, where the layout rule keeps to the
// stage's own edges.
#pragma once

namespace vm::sdl {

struct View {
  // The phone screen inside the window, in pixels: the largest area of the phone's shape
  // centred in the window (the whole window when it has that shape).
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

  // The view for a window of w x h pixels showing a phone screen of phoneW x phoneH pixels
  // (its shape is what counts). Without a phone size the whole window is the screen.
  static View forWindow(int w, int h, float stageW = 640, float stageH = 960, int phoneW = 0,
                        int phoneH = 0) {
    View v;
    v.stageW = stageW > 0 ? stageW : 640;
    v.stageH = stageH > 0 ? stageH : 960;
    v.vw = float(w > 0 ? w : 1);
    v.vh = float(h > 0 ? h : 1);
    if (phoneW > 0 && phoneH > 0) {
      float k = v.vw / float(phoneW) < v.vh / float(phoneH) ? v.vw / float(phoneW) : v.vh / float(phoneH);
      float pw = float(phoneW) * k, ph = float(phoneH) * k;
      v.vx = (v.vw - pw) / 2;
      v.vy = (v.vh - ph) / 2;
      v.vw = pw;
      v.vh = ph;
    }
    return v;
  }
};

}  // namespace vm::sdl

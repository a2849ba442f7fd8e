// What the shell's widgets may ask of the park screen without knowing it.
#pragma once

namespace vm {

class ParkOps {
 public:
  virtual ~ParkOps() = default;
  // Show / hide the park buttons and the coin display together.
  virtual void bton() = 0;
  virtual void btoff() = 0;
  // Leave the park: show the buttons, unhook them, stop the talk counter, stop following
  // background and return, end the reward poll, then save and pause the park.
  virtual void leavePark() = 0;
  // Re-read the active cart and set the park's capacity.
  virtual void carset() = 0;
};

}  // namespace vm

// Stand-in for builds without the desktop backend: headless runs work, the window does not.
#include <cstdio>

#include "app/desktop.h"

namespace vm {

int runDesktop(const AppOptions&) {
  std::fputs("velmora: this build has no desktop window\n", stderr);
  return 2;
}

}  // namespace vm

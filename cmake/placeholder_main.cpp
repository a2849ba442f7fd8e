// Stand-in entry point used only while src/app/main.cpp does not exist yet.
#include <cstdio>

int main() {
  std::fputs("velmora: src/app/main.cpp is missing; this build has no game entry point\n", stderr);
  return 1;
}

/*
 * Picks between a GL window with an accelerated renderer and a plain window with SDL's software
 * one, and builds the pair. Environment variables and device nodes are checked first, so GL can be
 * ruled out before a window exists. If a GPU attempt fails, or under Auto turns out to run on the
 * CPU, the pair is discarded and built again in software. A canvas comes back with both pointers
 * set or both null.
 */
#include "platform/sdl/canvas.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace vm::sdl {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Needs both read and write access: a node that exists but is closed to this user doesn't count.
bool usable(const std::filesystem::path& p) { return ::access(p.c_str(), R_OK | W_OK) == 0; }

// A device node a GPU driver draws through: a DRI render or card node, or NVIDIA's control
// device.
bool haveGpuDevice(const std::filesystem::path& dev) {
  std::error_code ec;
  if (usable(dev / "nvidiactl")) return true;
  // With `ec`, a missing dri folder gives an empty loop instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(dev / "dri", ec)) {
    std::string name = e.path().filename().string();
    if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) && usable(e.path())) return true;
  }
  return false;
}

// On a miss, -1 lets SDL choose a driver by the flags passed to SDL_CreateRenderer.
int driverIndex(const char* name) {
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
  }
  return -1;
}

// What the GL renderer draws with, or "" when it is not a GL renderer.
std::string glRendererOf(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up at run time, so this code needs no link to a GL library; the renderer must already
  // exist, as its GL context answers the call.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "";
}

Canvas make(const char* title, int w, int h, bool software, std::string* error) {
  Canvas c;
  c.software = software;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (software) {
    // The window's surface stays plain memory: SDL would otherwise back it with a GL
    // texture, loading the very GL stack the software renderer is there to avoid.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  } else {
    flags |= SDL_WINDOW_OPENGL;
  }
  c.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!c.window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return {};
  }
  c.renderer = software ? SDL_CreateRenderer(c.window, driverIndex("software"), SDL_RENDERER_SOFTWARE)
                        : SDL_CreateRenderer(c.window, -1, SDL_RENDERER_ACCELERATED);
  if (!c.renderer) {
    // The message is read before the window is destroyed, since later SDL calls may replace it.
    if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
    SDL_DestroyWindow(c.window);
    return {};
  }
  return c;
}

void close(Canvas& c) {
  // The renderer goes first because it draws into the window.
  if (c.renderer) SDL_DestroyRenderer(c.renderer);
  if (c.window) SDL_DestroyWindow(c.window);
  c = {};
}

}  // namespace

// On false, `out` keeps its former value.
bool parseRendererChoice(std::string_view s, RendererChoice& out) {
  if (s == "auto") out = RendererChoice::Auto;
  else if (s == "gpu") out = RendererChoice::Gpu;
  else if (s == "software") out = RendererChoice::Software;
  else return false;
  return true;
}

bool isSoftwareGlName(std::string_view glRenderer) {
  std::string r = lower(glRenderer);
  // Matches anywhere in the lowered name, so "LLVMpipe (LLVM 15)" counts; an empty name matches
  // nothing.
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swr"})
    if (r.find(cpu) != std::string::npos) return true;
  return false;
}

bool onlySoftwareGl(const char* devDir) {
  // Unset, empty or "0" decides nothing here; "1" answers true without a look at the devices.
  if (const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE"); v && *v && std::strcmp(v, "0") != 0) return true;
  if (const char* v = std::getenv("GALLIUM_DRIVER"); v && isSoftwareGlName(v)) return true;
  return !haveGpuDevice(devDir);
}

Canvas openCanvas(const char* title, int w, int h, RendererChoice choice, bool windowSystem,
                  std::string* error) {
  bool software = choice == RendererChoice::Software ||
                  (choice == RendererChoice::Auto && (!windowSystem || onlySoftwareGl()));
  if (software) return make(title, w, h, true, error);

  // Kept apart from `error`, which stays untouched when the software fallback succeeds.
  std::string why;
  Canvas c = make(title, w, h, false, &why);
  if (!c.renderer) {
    std::cerr << "velmora: no GPU renderer (" << why << "); drawing in software\n";
    return make(title, w, h, true, error);
  }
  // An explicit Gpu choice skips this test and keeps its renderer even when GL runs on the CPU.
  if (choice == RendererChoice::Auto && isSoftwareGlName(glRendererOf(c.renderer))) {
    // A GPU device was there but GL runs on the CPU: the software renderer is cheaper.
    close(c);
    return make(title, w, h, true, error);
  }
  return c;
}

}  // namespace vm::sdl

// The window and the renderer that draws it, chosen once before the window exists, so the
// window is made a single time with what it needs: a GL window where a GPU draws, a plain
// one with SDL's software renderer (and no GL loaded at all) where the only GL would run on
// the CPU. The window starts hidden and shows with its first frame.
#pragma once

#include <string>
#include <string_view>

#include <SDL.h>

namespace vm::sdl {

enum class RendererChoice { Auto, Gpu, Software };

// "auto", "gpu" or "software"; false for anything else.
bool parseRendererChoice(std::string_view s, RendererChoice& out);

// Whether any GL this process could get would rasterise on the CPU: Mesa is told so
// (LIBGL_ALWAYS_SOFTWARE, GALLIUM_DRIVER=llvmpipe|softpipe), or there is no GPU device to
// open (no DRI node, no NVIDIA device under `devDir`).
bool onlySoftwareGl(const char* devDir = "/dev");
// A GL_RENDERER string that names a CPU rasteriser (llvmpipe, softpipe, swrast, ...).
bool isSoftwareGlName(std::string_view glRenderer);

struct Canvas {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool software = false;  // SDL's software renderer: it draws into the window's own surface
};

// Opens the hidden window of w x h pixels with its renderer. `windowSystem` false (the
// offscreen or dummy driver) draws in software unless a GPU is asked for by hand; Auto
// chooses by onlySoftwareGl() and, when a GL renderer turns out to run on the CPU, starts
// again in software. A GPU renderer that cannot be made falls back to software with a
// warning. Throws nothing: on failure both pointers are null and `error` says why.
Canvas openCanvas(const char* title, int w, int h, RendererChoice choice, bool windowSystem,
                  std::string* error);

}  // namespace vm::sdl

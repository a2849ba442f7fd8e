/*
 * Hands web addresses to a helper program and asks the player to confirm leaving. An address
 * passes acceptable() first, then is spawned as a single argument while a detached thread waits
 * for the helper. The exit box counts each request and blocks on SDL until answered, calling
 * onQuit only on acceptance.
 */
#include "platform/sdl/desktop_services.h"

#include <cctype>
#include <iostream>
#include <thread>

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vm::sdl {

bool XdgBrowser::acceptable(const std::string& url) {
  auto starts = [&](const char* p) {
    size_t n = std::char_traits<char>::length(p);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!starts("https://") && !starts("http://")) return false;
  if (url.size() > 4096) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters
  return true;
}

void XdgBrowser::open(const std::string& url) {
  if (!acceptable(url)) {
    refused.push_back(url);
    std::cerr << "velmora: not opening a non-web address in the browser\n";
    return;
  }
  opened.push_back(url);
  // posix_spawnp takes writable char pointers, so argv points into local copies.
  std::string prog = program;
  std::string arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
    std::cerr << "velmora: cannot start " << prog << '\n';
    return;
  }
  // Reap the helper when it exits so no zombie is left.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

void MessageBoxExitDialog::show() {
  ++shown;
  if (!interactive) return;
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "取消"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "退出"},
  };
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.window = window;
  data.title = "velmora";
  data.message = "退出游戏吗？";
  data.numbuttons = 2;
  data.buttons = buttons;
  // Stays -1 when the box closes without a button, which then counts as no.
  int hit = -1;
  if (SDL_ShowMessageBox(&data, &hit) != 0) {
    std::cerr << "velmora: cannot show the exit confirmation (" << SDL_GetError() << ")\n";
    return;
  }
  if (hit == 1 && onQuit) onQuit();
}

}  // namespace vm::sdl

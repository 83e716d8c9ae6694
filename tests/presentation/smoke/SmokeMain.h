#pragma once
// What every window smoke's main shares: its "--name value" arguments, and
// its window, with a failure or an exception as exit status 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

#include "platform/backend/sdl_gl/Window.h"

namespace smoke_main {

// The value after the last "name value" pair of the arguments that names it,
// else fallback.
inline std::string Arg(int argc, char** argv, const char* name, std::string fallback) {
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], name) == 0) fallback = argv[i + 1];
  return fallback;
}

// The frames a smoke may run ("--frames N"), at least 2.
inline int Frames(int argc, char** argv, int fallback) {
  const std::string frames = Arg(argc, argv, "--frames", "");
  return frames.empty() ? fallback : std::max(2, std::atoi(frames.c_str()));
}

// The program's exit status: the smoke run in a 1280 x 720 window titled
// "Velmora <title> smoke", 1 when it fails or throws.
inline int InWindow(const char* title, const char* smoke,
                    const std::function<bool(platform::Window&)>& run) {
  try {
    platform::Window window({.Title = std::string("Velmora ") + title + " smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    if (!run(window)) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s smoke: %s\n", smoke, e.what());
    return 1;
  }
  return 0;
}

}  // namespace smoke_main

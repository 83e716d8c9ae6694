// The Hound's open books through the real backend, written as a PNG:
//   velmora_books_smoke [--frames N] [--out PATH]
// Three books on the attack effects' own materials over a stone floor, at
// charge 0, 0.5 and 1, seen from the front and a little above.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/hound/HoundAttackEffects.h"
#include "tests/presentation/smoke/StillStage.h"

int main(int argc, char** argv) {
  int frames = 30;
  std::string out = "books.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    platform::Window window({.Title = "Velmora books smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    window.Start();
    still_smoke::Stage({.Camera = {0.0f, 3.4f, -3.6f},
                        .Pitch = 25.0f,
                        .FieldOfView = 45.0f,
                        .Stone = {0.3f, 0.28f, 0.27f, 1.0f}});
    // The effects' own books stay hidden; these share their materials.
    const presentation::HoundAttackEffects effects(nullptr, nullptr, nullptr, nullptr);
    std::vector<presentation::HoundOpenBook> books;
    for (int i = 0; i < 3; ++i) {
      books.emplace_back(nullptr, i, effects.Owned(0), effects.Owned(1), effects.Owned(2),
                         effects.Owned(3));
      books.back().Root()->GameObject().SetActive(true);
      books.back().Root()->SetPosition({1.7f * static_cast<float>(i - 1), 1.6f, 0.0f});
    }
    for (int f = 0; f < frames; ++f) {
      const float time = static_cast<float>(f) / 30.0f;
      for (int i = 0; i < 3; ++i)
        books[static_cast<std::size_t>(i)].Pose(time, i, 0.5f * static_cast<float>(i));
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
    }
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(),
                                     window.CapturedPixels())) {
      std::fprintf(stderr, "books smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "books smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}

// The cursor highlight's whole bake for the stand-in dart: the outlined
// copy, the magnified dart, the distance field, the halo and the 24 pulse
// frames. The game pays it once per process, with the first highlight.
#include <benchmark/benchmark.h>

#include "platform/backend/headless/Platform.h"
#include "ui/overlays/CursorHighlight.h"
#include "ui/overlays/GameCursor.h"

namespace {

void CursorBake(benchmark::State& state) {
  platform::Platform backend;
  ui::GameCursor::RegisterCursorAssets();
  for (auto _ : state) {
    ui::CursorHighlight::ForgetBakes();
    ui::CursorHighlight::Bake();
    benchmark::DoNotOptimize(ui::CursorHighlight::PulseTexture(23));
  }
}
BENCHMARK(CursorBake)->Unit(benchmark::kMillisecond);

}  // namespace

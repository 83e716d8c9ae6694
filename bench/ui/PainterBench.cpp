// One frame of the game's chamfered frames: 200 of them, each filled, edged
// and edged again inset (mitred strokes), tessellated with fringes into one
// mesh writer kept from frame to frame.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/ui/paint/Painter.h"

namespace {

using namespace platform;
using namespace platform::ui;

void Chamfer(Painter& p, float x, float y, float w, float h, float cut) {
  cut = std::clamp(cut, 0.0f, std::min(w, h) * 0.5f);
  const float r = x + w;
  const float b = y + h;
  p.BeginPath();
  p.MoveTo({x + cut, y});
  p.LineTo({r - cut, y});
  p.LineTo({r, y + cut});
  p.LineTo({r, b - cut});
  p.LineTo({r - cut, b});
  p.LineTo({x + cut, b});
  p.LineTo({x, b - cut});
  p.LineTo({x, y + cut});
  p.ClosePath();
}

void ChamferedFrames(benchmark::State& state) {
  MeshWriter mesh;
  Painter p(mesh);
  p.Join = LineJoin::Miter;
  std::size_t triangles = 0;
  for (auto _ : state) {
    mesh.Clear();
    for (int i = 0; i < 200; ++i) {
      const float x = static_cast<float>(i % 20) * 64.0f;
      const float y = static_cast<float>(i / 20) * 48.0f;
      const float w = 60.0f;
      const float h = 44.0f;
      Chamfer(p, x, y, w, h, 6.0f);
      p.Fill();
      p.LineWidth = 2.0f;
      Chamfer(p, x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f, 5.0f);
      p.Stroke();
      p.LineWidth = 1.0f;
      const float inset = 0.5f + 3.0f;
      Chamfer(p, x + inset, y + inset, w - 2.0f * inset, h - 2.0f * inset, 6.0f - inset);
      p.Stroke();
    }
    triangles = mesh.Indices().size() / 3;
    benchmark::DoNotOptimize(mesh.Vertices().data());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(ChamferedFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

#pragma once
// A beam reacts along its length with every partner area it passes through:
// these split it into spans of one reaction each, cache one beam's spans per
// tick, and paint its line with a gradient that follows them. A triple span
// is braided between the colours of its two partners, in the order that
// continues its neighbouring pair spans.
#include <array>
#include <cmath>
#include <vector>

#include "platform/render/Gradient.h"
#include "platform/render/RenderTypes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/Partner.h"

namespace sim {
class SimWorld;
}

namespace presentation {

struct BeamSpan {
  float From = 0.0f;
  float To = 0.0f;
  sim::ReactedState State = sim::ReactedState::None;
  sim::Element First = sim::Element::Fire;
  sim::Element Second = sim::Element::Fire;

  float Length() const noexcept { return To - From; }
  friend bool operator==(const BeamSpan&, const BeamSpan&) = default;
};

// The reaction at one point of a beam, or of an orbiting orb.
struct BeamSample {
  sim::ReactedState State = sim::ReactedState::None;
  sim::Element First = sim::Element::Fire;
  sim::Element Second = sim::Element::Fire;
  friend bool operator==(const BeamSample&, const BeamSample&) = default;
};

// Reads one beam at a time through static working state: not reentrant.
struct BeamSpans {
  static constexpr float SampleStep = 0.25f;
  static constexpr int RefineSteps = 6;
  static constexpr float ChunkLength = 1.0f;
  static constexpr float Touching = 0.001f;
  static constexpr float BraidShare = 0.5f;

  static void Read(const sim::SimWorld* world, const sim::EffectState* beam,
                   std::vector<BeamSpan>& into);
  // The splitter behind Read: only State decides where spans split.
  template <class SampleAt>
  static void Build(float length, SampleAt&& sample, std::vector<BeamSpan>& into);
  static BeamSample SampleThroughChunks(float distance);
  static void Gather(int chunk);
  static sim::Partner FirstNear(const sim::Capsule& probe, int from, int to, bool exclude,
                                sim::Element excluded);
  static BeamSample Sample(const sim::EffectState& beam, const sim::Partner& other,
                           const sim::Partner& third);
  // The same sample against the whole world, without the chunk cache.
  static BeamSample Classify(const sim::SimWorld& world, const sim::EffectState& beam,
                             float distance);
  static void Close(std::vector<BeamSpan>& into, float from, float to, const BeamSample& sample);
  static void OrderBraids(std::vector<BeamSpan>& spans);

  static bool At(const std::vector<BeamSpan>& spans, float distance, BeamSpan& span);
  static bool Longest(const std::vector<BeamSpan>& spans, sim::ReactedState state, BeamSpan& span);
  static float Coverage(const std::vector<BeamSpan>& spans, float length);
  static bool Braided(const std::vector<BeamSpan>& spans, float length);
  static void EdgePoints(const std::vector<BeamSpan>& spans, float length, float edge,
                         std::vector<float>& into);
  static void Forward(std::vector<float>& into, float value);
  static bool IsPair(const BeamSpan& span) noexcept;
  static sim::Element Other(const BeamSpan& span, sim::Element element) noexcept;
};

template <class SampleAt>
void BeamSpans::Build(float length, SampleAt&& sample, std::vector<BeamSpan>& into) {
  into.clear();
  if (!(length > 0.0f)) return;
  const int count = std::max(1, static_cast<int>(std::ceil(length / SampleStep)));
  BeamSample cur = sample(0.0f);
  sim::ReactedState state = cur.State;
  float from = 0.0f, prev = 0.0f;
  for (int i = 1; i <= count; ++i) {
    const float to = i == count ? length : length / static_cast<float>(count) * i;
    const BeamSample s = sample(to);
    if (s.State != state) {
      float lo = prev, hi = to;
      for (int step = 0; step < RefineSteps; ++step) {
        const float mid = (lo + hi) * 0.5f;
        if (sample(mid).State == state)
          lo = mid;
        else
          hi = mid;
      }
      const float boundary = (lo + hi) * 0.5f;
      Close(into, from, boundary, cur);
      cur = sample(hi);
      if (cur.State == s.State) {
        from = boundary;
      } else {
        Close(into, boundary, to, cur);
        cur = s;
        from = to;
      }
    }
    state = s.State;
    prev = to;
  }
  Close(into, from, length, cur);
  OrderBraids(into);
}

// One view's beam, read at most once per world, beam and tick.
class BeamSpanReader {
 public:
  const std::vector<BeamSpan>& Read(const sim::SimWorld* world, const sim::EffectState* beam);
  const std::vector<BeamSpan>& Spans() const noexcept { return _spans; }
  void Clear();

 private:
  std::vector<BeamSpan> _spans;
  const sim::SimWorld* _world = nullptr;
  int _beamId = 0;
  int _tick = -2147483647 - 1;
};

// Turns spans into a beam line's gradient keys; the shortest spans give way
// until the keys fit. Key arrays are kept per count, so painting allocates
// nothing once each count was used.
struct BeamPaint {
  static constexpr int MaxKeys = 8;
  static constexpr float StepGap = 0.001f;

  using Colours = void (*)(const BeamSpan& span, platform::Color& start, platform::Color& end);

  static void Fill(platform::Gradient& gradient, const std::vector<BeamSpan>& spans, float length,
                   platform::Color plain, Colours colours);
  static platform::Color At(const std::vector<BeamSpan>& spans, float distance,
                            platform::Color plain, Colours colours);
  // Lays the keys of the working spans; whether they fit.
  static bool Keys(float length, platform::Color plain, Colours colours);
  static void Add(float time, platform::Color colour);

  // The keys the last Keys laid.
  static const std::vector<float>& Times() noexcept;
  static const std::vector<platform::Color>& Tones() noexcept;
};

}  // namespace presentation

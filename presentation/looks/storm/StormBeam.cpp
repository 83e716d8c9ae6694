/*
 * Draws a beam effect as jagged lines. OnAfterFrame drives it: it builds the lines on first need,
 * takes hand and tip from the transform, then lays a spine with plain strands, or only filaments
 * when the beam spreads. Lines take a new shape when their own clocks run out and follow the ends
 * in between. Once the effect ends, Fade shows the lines where they last lay and finally disables
 * the component; _liveStrands and _deadFor carry the state between the two phases.
 */
#include "presentation/looks/storm/StormBeam.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/session/GameLoop.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "presentation/core/Lightning.h"
#include "presentation/effects/EffectLook.h"
#include "presentation/effects/EffectView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/FacetCatalog.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

constexpr int SpinePoints = 17;
constexpr int ForkPoints = 5;
constexpr float SpineEvery = 0.045f;
constexpr float FilamentWidth = 1.22f;
constexpr float FilamentAlpha = 0.84f;
constexpr float ScatterHaloAlpha = 0.24f;
// Seconds between new shapes. The beats differ so strands don't all jump together; slot i uses
// entry i % 5, so filament 5 shares filament 0's beat.
constexpr std::array<float, StormBeam::Strands> StrandBeat{0.035f, 0.05f, 0.065f, 0.042f, 0.058f};
// Unlaid lines are due at once.
constexpr float Due = 1.0f;

float Uniform(float a, float b) { return platform::Random::Global().Range(a, b); }

Color WithAlpha(Color colour, float alpha) { return {colour.r, colour.g, colour.b, alpha}; }

}  // namespace

float StormBeam::SpanLength(float length) noexcept { return std::max(length, MinSpanLength); }

bool StormBeam::ShowsStrand(int strand, float surge) noexcept {
  if (strand < 0 || strand >= Strands) return false;
  if (strand < BaseStrands) return true;
  return surge >= static_cast<float>(strand - 2) / 3.0f;
}

int StormBeam::PlainStrands(float surge) noexcept {
  int shown = 0;
  // Thresholds rise with the index, so the last shown index plus one is also the number shown.
  for (int i = 0; i < Strands; ++i)
    if (ShowsStrand(i, surge)) shown = i + 1;
  return shown;
}

int StormBeam::ScatterTier(sim::SimScalar spread) {
  static const sim::FacetDef& facet = sim::FacetCatalog::Get(sim::FacetId::ScatteringBeam);
  if (spread >= facet.A(3)) return 3;
  if (spread >= facet.A(2)) return 2;
  return 1;
}

int StormBeam::ScatterFilaments(sim::SimScalar spread, float surge) {
  const float twice = 2.0f * std::clamp(surge, 0.0f, 1.0f);
  // Halves go to the even neighbour.
  const float floor = std::floor(twice);
  const float rest = twice - floor;
  int extra = static_cast<int>(floor);
  // Rounds 2 * surge: surge 0.25 gives 0.5 and rounds to 0, 0.75 gives 1.5 and rounds to 2. With
  // tier 3 and full surge the total is 4 + 6 + 2 = 12, exactly MaxScatterStrands.
  if (rest > 0.5f || (rest == 0.5f && extra % 2 == 1)) ++extra;
  return 4 + 2 * ScatterTier(spread) + extra;
}

std::optional<StormBeam::Heat> StormBeam::HeatFor(bool braided, float surge,
                                                  Heat material) noexcept {
  if (braided) return Heat{BraidIntensity, 0.0f};
  // Written as a negation so NaN also gives no heat. At surge 1 a material of intensity 1 and core
  // 0.8 gives 1.9 and, capped, 1.
  if (!(surge > 0.0f)) return std::nullopt;
  return Heat{material.Intensity * (1.0f + SurgeBright * surge),
              std::min(1.0f, material.Core * (1.0f + 0.5f * surge))};
}

StormBeam::Heat StormBeam::MaterialHeat(const platform::Material* core) {
  Heat heat;
  if (core == nullptr) return heat;
  if (core->HasProperty("_Intensity")) heat.Intensity = core->GetFloat("_Intensity");
  if (core->HasProperty("_Core")) heat.Core = core->GetFloat("_Core");
  return heat;
}

float StormBeam::AfterSeconds() const noexcept {
  return _deadFor < 0.0f ? 0.0f : AfterSeconds(_handOff, FadeSeconds);
}

const BoltLines* StormBeam::Strand(int slot, bool filament) const noexcept {
  if (slot < 0) return nullptr;
  if (filament) return slot < MaxScatterStrands ? _scatterStrands[slot].get() : nullptr;
  return slot < Strands ? _strands[slot].get() : nullptr;
}

void StormBeam::OnCreate() {
  if (View.Get() == nullptr) View = GetComponent<EffectView>();
  // Clocks start past every beat, so the first drawn frame lays a real shape instead of following
  // one that does not exist.
  _strandClock.fill(Due);
  _spineClock = Due;
  _strandStrength.fill(1.0f);
  _scatterHalo = platform::Gradient(WithAlpha(Lightning::PlainBeam, ScatterHaloAlpha),
                                    WithAlpha(Lightning::PlainBeam, ScatterHaloAlpha));
}

BoltLines& StormBeam::Filament(int slot) {
  std::unique_ptr<BoltLines>& line = _scatterStrands[slot];
  if (line == nullptr) {
    line = std::make_unique<BoltLines>(Transform(), Core, Halo, SpinePoints, 1, ForkPoints);
    line->SetForkStyle(0.9f, 1.0f);
    line->Taper(true);
    // The opacity pass in OnAfterFrame has already run when a filament is first built, so its
    // opacity must be set here.
    if (const EffectView* view = View.Get()) line->SetOpacity(view->OwnerAlpha());
  }
  return *line;
}

void StormBeam::Paint(BoltLines& line, bool braided, float surge) {
  // The core material is read once; later changes to its heat are not picked up.
  if (!_coreHeatRead) {
    _coreHeat = MaterialHeat(Core.get());
    _coreHeatRead = true;
  }
  if (const auto heat = HeatFor(braided, surge, _coreHeat))
    line.SetHeat(heat->Intensity, heat->Core);
  else
    line.ClearHeat();
}

void StormBeam::Tint(platform::ParticleSystem* rig, Color colour, float alpha) {
  if (rig == nullptr) return;
  const Color tint = colour * alpha;
  platform::MainModule main = rig->Main();
  // Skips the write when both ends already hold this tint, as this runs on every live frame.
  if (main.StartColor.ColorMax == tint && main.StartColor.ColorMin == tint) return;
  main.StartColor = platform::MinMaxGradient(tint);
  rig->SetMain(main);
}

void StormBeam::OnAfterFrame() {
  const EffectView* view = View.Get();
  if (view == nullptr || Core == nullptr) return;
  // Spine and plain strands are built together, so a non-null spine means every plain strand
  // exists; the code below relies on it.
  if (_spine == nullptr) {
    _spine = std::make_unique<BoltLines>(Transform(), Core, Halo, SpinePoints, 2, ForkPoints);
    _spine->Taper(true);
    for (auto& strand : _strands) {
      strand = std::make_unique<BoltLines>(Transform(), Core, nullptr, SpinePoints, 0, ForkPoints);
      strand->Taper(true);
    }
  }
  // 1. Owner alpha on every line.
  const float alpha = view->OwnerAlpha();
  _spine->SetOpacity(alpha);
  for (auto& strand : _strands) strand->SetOpacity(alpha);
  for (auto& filament : _scatterStrands)
    if (filament != nullptr) filament->SetOpacity(alpha);
  // 2. Nothing to draw without a bound effect.
  const sim::EffectState* state = view->State();
  if (state == nullptr) return;
  // 3. Geometry.
  const float length = sim::ToSingle(state->Length);
  const Vector3 p = Transform().Position();
  const Vector3 f = Transform().Forward();
  const Vector3 r = Transform().Right();
  // The transform sits at the beam's middle: a length of 6 puts the ends 3 either way.
  const Vector3 hand = p - f * (length * 0.5f);
  const Vector3 tip = p + f * (length * 0.5f);
  // 5. Plain strands or filaments; the other set is hidden.
  const bool scatters = state->BeamSpread > sim::SimScalar::Zero;
  if (scatters)
    for (auto& strand : _strands) strand->Hide();
  else
    for (auto& filament : _scatterStrands)
      if (filament != nullptr) filament->Hide();
  const float delta = platform::Time::DeltaTime();
  const game::GameLoop* loop = view->Loop();
  // 6. After the effect ends the lines fade where they lie.
  if (state->Dead || view->Ended()) {
    // Runs on the first ended frame only, so hand-off is decided once and the fade length does not
    // switch midway.
    if (_deadFor < 0.0f) {
      _deadFor = 0.0f;
      _handOff = loop != nullptr && EffectLook::HandsOffToLance(loop->EventWorld(), state);
    }
    Fade(delta, scatters);
    return;
  }
  // 7. Surge.
  const float surge = loop != nullptr ? EffectLook::Surge01(state, loop->VisualTick()) : 0.0f;
  const float widthFactor = 1.0f + SurgeWidth * surge;
  // The spans of reactions along the beam are not drawn yet: the beam is
  // plain along its whole length and never braided.
  const bool braided = false;
  const Color plain = Lightning::PlainBeam;
  // 8. The spine, on plain beams.
  if (scatters) {
    _spine->Hide();
  } else {
    _spineClock += delta;
    if (_spineClock >= SpineEvery) {
      _spineClock = 0.0f;
      // The fork chance rises from 0.35 at no surge to 0.9 at surge 1.
      const bool forks = platform::Random::Global().Value() < 0.35f + 0.55f * surge;
      const float fork = forks ? (1.0f + surge) * Uniform(0.8f, 1.8f) : 0.0f;
      _spine->Jag(false, hand, tip, 0.06f * (1.0f + SurgeJag * surge), fork, 0.0f, Vector3(0.0f));
    } else {
      _spine->Follow(hand, tip, Vector3(0.0f));
    }
    Paint(*_spine, braided, surge);
    // Width is drawn afresh each frame, so the spine flickers by up to 10% even between shapes.
    _spine->Show(widthFactor * CoreWidth * Uniform(0.9f, 1.1f), plain, true);
  }
  // 9. and 10. The strands.
  LayStrands(*state, delta, surge, scatters, hand, f, r, length);
  // 11. to 13. Rigs and light.
  Tint(Hand.Get(), plain, alpha);
  Tint(Tip.Get(), plain, alpha);
  if (platform::ParticleSystem* rig = Hand.Get()) rig->Transform().SetPosition(hand);
  if (platform::ParticleSystem* rig = Tip.Get()) rig->Transform().SetPosition(tip);
  if (platform::Light* light = Light.Get()) light->SetColor(plain);
}

// Lays plain strands from hand to tip, or fans filaments out. Plain beams leave reach and half at
// 0, so every strand ends at the tip.
void StormBeam::LayStrands(const sim::EffectState& state, float delta, float surge, bool scatters,
                           Vector3 hand, Vector3 f, Vector3 r, float length) {
  float reach = 0.0f;
  float half = 0.0f;
  int count = Strands;
  float widthShare = 1.0f;
  float alphaShare = 1.0f;
  int tier = 1;
  if (scatters) {
    reach = sim::ToSingle(state.Radius);
    // BeamSpread is the full angle in degrees: 60 gives a half of 30 degrees, about 0.524 radians.
    half = 0.5f * sim::ToSingle(state.BeamSpread) * std::numbers::pi_v<float> / 180.0f;
    count = ScatterFilaments(state.BeamSpread, surge);
    tier = ScatterTier(state.BeamSpread);
    widthShare = FilamentWidth;
    alphaShare = FilamentAlpha;
  }
  const float widthFactor = 1.0f + SurgeWidth * surge;
  const Color plain = Lightning::PlainBeam;
  const int slots = scatters ? MaxScatterStrands : Strands;
  _liveStrands = 0;
  // Walks every slot, not just count, so lines that fall out of use as surge drops get hidden.
  for (int i = 0; i < slots; ++i) {
    BoltLines* existing = scatters ? _scatterStrands[i].get() : _strands[i].get();
    if (i >= count || (!scatters && !ShowsStrand(i, surge))) {
      if (existing != nullptr) existing->Hide();
      continue;
    }
    // One past the last shown slot; Fade uses it to skip the rest.
    _liveStrands = i + 1;
    BoltLines& line = scatters ? Filament(i) : *existing;
    // Spreads indices evenly over -1 to 1: five give -1, -0.5, 0, 0.5 and 1. A single line gets 0,
    // avoiding a division by zero.
    const float across =
        count > 1 ? 2.0f * static_cast<float>(i) / static_cast<float>(count - 1) - 1.0f : 0.0f;
    const float angle = half * across;
    const Vector3 end =
        hand + r * (reach * across) + (f * std::cos(angle) + r * std::sin(angle)) * length;
    // Both edges and the odd filaments fork: of six, 0, 1, 3 and 5.
    const bool forked = scatters && (i == 0 || i == count - 1 || i % 2 == 1);
    Vector3 inward(0.0f);
    // Filament 0 lies on the -r side, so r points back into the fan; the last is its mirror image.
    if (scatters && i == 0) inward = r;
    if (scatters && i == count - 1 && i != 0) inward = -r;
    float& clock = _strandClock[i];
    clock += delta;
    if (clock >= StrandBeat[i % Strands]) {
      clock = 0.0f;
      // Kept until the next shape, so brightness changes together with the jag.
      _strandStrength[i] = Uniform(0.45f, 0.95f);
      const float fork = forked ? (1.0f + 0.4f * surge) * Uniform(0.75f, 1.15f) * length *
                                      (0.075f + 0.035f * static_cast<float>(tier - 1))
                                : 0.0f;
      // Three roughness steps repeat across slots: 0.7, 1.0 and 1.3 times.
      const float jag =
          (1.0f + SurgeJag * surge) * (0.7f + 0.3f * static_cast<float>(i % 3)) * StrandJag;
      line.Jag(false, hand, end, jag, fork, 0.0f, inward);
    } else {
      line.Follow(hand, end, inward);
    }
    Paint(line, false, surge);
    const Color colour = WithAlpha(plain, plain.a * alphaShare * _strandStrength[i]);
    line.Show(widthFactor * widthShare * StrandWidth, colour, forked);
    if (scatters)
      if (platform::LineRenderer* halo = line.HaloLine()) halo->SetGradient(_scatterHalo);
  }
}

// Keeps the last geometry: neither Jag nor Follow is called, so just width and colour change.
void StormBeam::Fade(float delta, bool scatters) {
  _deadFor += delta;
  const float k = _deadFor / AfterSeconds(_handOff, FadeSeconds);
  const int slots = scatters ? MaxScatterStrands : Strands;
  auto strand = [&](int i) -> BoltLines* {
    return scatters ? _scatterStrands[i].get() : _strands[i].get();
  };
  if (k >= 1.0f) {
    _spine->Hide();
    for (int i = 0; i < slots; ++i)
      if (BoltLines* line = strand(i)) line->Hide();
    SetEnabled(false);
    return;
  }
  const Color colour = Lightning::Fading(Lightning::PlainBeam, k);
  if (!scatters) _spine->Show(CoreWidth, colour, false);
  // Bounded by _liveStrands so that slots hidden beyond it do not reappear; widths shrink towards
  // half.
  for (int i = 0; i < std::min(_liveStrands, slots); ++i)
    if (BoltLines* line = strand(i)) line->Show((1.0f - 0.5f * k) * StrandWidth, colour, false);
}

// Works in two steps: the first makes the component and copies plain settings, the second passes
// its references through the copy map. Lines and clocks are left out, so a copy builds its own
// lines when it first draws.
void StormBeam::RegisterCopyHook() {
  platform::CopyHooks::Register<StormBeam>(
      [](const StormBeam& from, platform::GameObject& to, const platform::CopyMap&) -> StormBeam& {
        auto& made = to.AddComponent<StormBeam>();
        made.Core = from.Core;
        made.Halo = from.Halo;
        made.CoreWidth = from.CoreWidth;
        made.StrandWidth = from.StrandWidth;
        made.StrandJag = from.StrandJag;
        made.FadeSeconds = from.FadeSeconds;
        return made;
      },
      [](const StormBeam& from, StormBeam& to, const platform::CopyMap& map) {
        to.View = map.Map(from.View);
        to.Hand = map.Map(from.Hand);
        to.Tip = map.Map(from.Tip);
        to.Light = map.Map(from.Light);
      });
}

}  // namespace presentation

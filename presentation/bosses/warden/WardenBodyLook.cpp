// The Warden's body look: seams, rim and dissolve of the body and its
// plates, the hulls' fade, the orbiting cores with their halos, the heart's
// facets, the crystals and the model's slump.
#include "presentation/bosses/warden/WardenBodyLook.h"

#include <algorithm>
#include <cmath>

#include "game/profile/Preferences.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenViewShared.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/CharacterAnimator.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/FeedbackRules.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;
using platform::Vector4;

using WardenViewShared::Clamp01;
using WardenViewShared::Lerp;
// Blends all four channels, alpha included, and doesn't clamp t, so callers clamp any weight that
// could leave 0..1.
Color Mix(Color a, Color b, float t) { return a + (b - a) * t; }
// Keeps the alpha of `a`; PaintBody uses it where the crack colour or rim should change hue
// without changing alpha.
Color MixRgb(Color a, Color b, float t) {
  return Color(Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), a.a);
}
Color Scaled(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a * k); }
// Multiplies the hit, stagger and phase accents. At 0 the white stagger rim and the phase's seam
// surge drop out entirely, since both are guarded by a test for a value above zero.
float Flash() { return game::Preferences::FlashScale(); }
// The clock for every accent stamp. The stamps are set and read through this function, so they
// must not be compared with Frame::Time, which drives the steady pulses and wobbles.
float Now() { return platform::Time::ScaledTime(); }

constexpr const char* kGlowColor = "_GlowColor";
constexpr const char* kGlowColorB = "_GlowColorB";
constexpr const char* kGlowColorC = "_GlowColorC";
constexpr const char* kGlowChase = "_GlowChase";
constexpr const char* kGlowCount = "_GlowCount";
constexpr const char* kGlowAmount = "_GlowAmount";
constexpr const char* kGlowWidth = "_GlowWidth";
constexpr const char* kRimColor = "_RimColor";
constexpr const char* kRimStrength = "_RimStrength";
constexpr const char* kDissolve = "_DissolveAmount";
constexpr const char* kDissolveBase = "_DissolveBase";
constexpr const char* kDissolveHeight = "_DissolveHeight";
constexpr const char* kOutlineWidth = "_OutlineWidth";
constexpr const char* kBaseColor = "_BaseColor";
constexpr const char* kFlashColor = "_FlashColor";
constexpr const char* kFlashAmount = "_FlashAmount";

const Color kWhiteHot(4.0f, 4.0f, 4.0f, 1.0f);

float OutlineWidth() { return EnemyLook::OutlineWidthOf(sim::EnemyKind::Warden); }

}  // namespace

// ----- Body -----

void WardenBodyLook::Bind(platform::Transform& self) {
  // Order matters: MakeHalos parents its objects to `_self` and reads the chips and cores from
  // `_parts`. The rotation stored as rest is the base Slump multiplies onto, so bind while the
  // model stands unslumped.
  _self = &self;
  _parts = WardenBody::Find(self.GameObject());
  if (platform::Transform* model = _parts.Model.Get()) _modelRest = model->LocalRotation();
  MakeHalos();
}

void WardenBodyLook::Draw(const Frame& frame) {
  // Runs first so that a flare noticed in this record already brightens the heart drawn below in
  // the same frame.
  WatchFlares(frame.State, frame.Tick);
  PaintBody(frame);
  PlaceCores(frame);
  DrawHeart(frame);
  DrawCrystals(frame);
}

void WardenBodyLook::PaintBody(const Frame& frame) {
  const sim::WardenState& state = frame.State;
  const int tick = frame.Tick;
  const float time = frame.Time;
  const float dissolve = frame.Dissolve;
  Color crack = frame.Crack;
  Color a, b, c;
  float chase = 0.0f;
  const int colours =
      WardenLook::CrackChase(&state, tick, frame.Shown, frame.Alpha, a, b, c, chase);
  // The crack colour's alpha carries the base seam strength, not an opacity. A stagger then
  // flickers it between 0.2 and 0.5 of that strength, and health scales it last.
  float strength = crack.a;
  if (state.Staggered(tick)) strength *= 0.35f + 0.15f * std::sin(22.0f * time);
  strength *= WardenLook::SeamStrength(frame.Health);
  float width = WardenLook::SeamWidth(frame.Health);
  // The rim is a cool blue pulled 40% toward the crack colour, so a crack red of 1.0 gives 0.5 +
  // 0.4 * 0.5 = 0.7.
  Color rim(Lerp(0.5f, crack.r, 0.4f), Lerp(0.62f, crack.g, 0.4f), Lerp(1.0f, crack.b, 0.4f), 1.0f);
  float rimStrength = 1.0f;
  const float now = Now();
  // Fades from the flash scale to zero over 0.4 seconds. The stamp starts at minus infinity, so
  // before the first stagger the age is infinite, the clamp gives 1 and there is no accent.
  const float f = (1.0f - Clamp01((now - _staggerAccentAt) / 0.4f)) * Flash();
  if (f > 0.0f) {
    rim = MixRgb(rim, Color(1.6f, 1.6f, 1.6f, 1.0f), Clamp01(f));
    rimStrength = 1.0f + 1.2f * f;
  }
  // The phase surge lasts one second. Fresh, at a flash scale of 1, it makes the seams 3.2 times
  // as strong and 1.8 times as wide; half a second in, 2.1 and 1.4 times. Colours blend by the
  // clamped `k`, while strength, width and rim grow with the raw `u`.
  const float u = (1.0f - Clamp01(now - _phaseAt)) * Flash();
  if (u > 0.0f) {
    const float k = Clamp01(u);
    const Color hot(1.6f, 1.45f, 1.1f, 1.0f);
    a = Mix(a, hot, k);
    b = Mix(b, hot, k);
    c = Mix(c, hot, k);
    crack = MixRgb(crack, hot, k);
    strength *= 1.0f + 2.2f * u;
    width *= 1.0f + 0.8f * u;
    rim = Mix(rim, Color(1.6f, 1.5f, 1.2f, 1.0f), k);
    rimStrength += 1.2f * u;
  }
  // A full dissolve is pushed slightly past 1, to 1.04, and tiny values snap to exactly 0. A
  // dissolve of 0.5 gives 0.52.
  const float amount = dissolve > 0.0001f ? 1.04f * Clamp01(dissolve) : 0.0f;
  PaintBodies(crack, strength, width, rim, amount, frame.BaseY, rimStrength, colours, a, b, c,
              chase);
  FadeHulls(1.0f - WardenLook::Edge(0.0f, 0.25f, dissolve));
}

void WardenBodyLook::PaintBodies(Color crack, float strength, float width, Color rim,
                                 float dissolveAmount, float baseY, float rimStrength, int colours,
                                 Color chaseA, Color chaseB, Color chaseC, float chase) {
  const float seam = SeamIntensity;
  // Writes into whatever block `_block` holds at that moment, so it may only be called between the
  // two swaps of a renderer.
  auto shared = [&] {
    _block.SetColor(kRimColor, rim);
    _block.SetFloat(kRimStrength, rimStrength);
    _block.SetFloat(kDissolve, dissolveAmount);
    _block.SetFloat(kDissolveBase, baseY);
    // The same 6 metres as WardenBody::Height but not tied to it: a change of the giant's height
    // has to be made here too.
    _block.SetFloat(kDissolveHeight, 6.0f);
  };
  for (const auto& ref : _parts.Bodies) {
    platform::MeshRenderer* r = ref.Get();
    if (r == nullptr) continue;
    // The first swap brings the renderer's own block into `_block` and the second hands it back,
    // so properties set elsewhere, such as by another painter of this renderer, survive. Leaving
    // out either swap would mix up the blocks of different renderers.
    r->SwapPropertyBlock(_block);
    // The first chase colour is used only when there are three or more colours; with one or two
    // the seam keeps the plain crack colour.
    _block.SetColor(kGlowColor, Scaled(colours > 2 ? chaseA : crack, seam));
    _block.SetColor(kGlowColorB, Scaled(chaseB, seam));
    _block.SetColor(kGlowColorC, Scaled(chaseC, seam));
    _block.SetFloat(kGlowChase, chase);
    _block.SetFloat(kGlowCount, static_cast<float>(colours));
    _block.SetFloat(kGlowAmount, strength);
    _block.SetFloat(kGlowWidth, width);
    shared();
    r->SwapPropertyBlock(_block);
  }
  for (const auto& ref : _parts.Plates) {
    platform::MeshRenderer* r = ref.Get();
    if (r == nullptr) continue;
    r->SwapPropertyBlock(_block);
    shared();
    r->SwapPropertyBlock(_block);
  }
}

// Scales the outline width and remembers which hulls were on before the fade began, so that a
// return to full scale brings back just those. `_hullsHidden` means a fade is in progress, even
// while the hulls are still partly visible.
void WardenBodyLook::FadeHulls(float scale) {
  auto width = [this](platform::MeshRenderer& r, float w) {
    r.SwapPropertyBlock(_block);
    _block.SetFloat(kOutlineWidth, w);
    r.SwapPropertyBlock(_block);
  };
  if (scale >= 0.999f) {
    // With no fade to undo, widths and enabled states are left untouched, which makes the usual
    // frame free of work here.
    if (!_hullsHidden) return;
    _hullsHidden = false;
    for (std::size_t i = 0; i < _parts.Hulls.size() && i < _hullWas.size(); ++i) {
      platform::MeshRenderer* r = _parts.Hulls[i].Get();
      if (r == nullptr) continue;
      r->SetEnabled(_hullWas[i]);
      if (_hullWas[i]) width(*r, OutlineWidth());
    }
    return;
  }
  // Taken only on the first faded call. Recording again later would store hulls this fade had
  // itself switched off, and they would never come back.
  if (!_hullsHidden) {
    _hullWas.resize(_parts.Hulls.size());
    for (std::size_t i = 0; i < _parts.Hulls.size(); ++i) {
      platform::MeshRenderer* r = _parts.Hulls[i].Get();
      _hullWas[i] = r != nullptr && r->Enabled();
    }
    _hullsHidden = true;
  }
  for (std::size_t i = 0; i < _parts.Hulls.size() && i < _hullWas.size(); ++i) {
    platform::MeshRenderer* r = _parts.Hulls[i].Get();
    // A hull that was off before the fade stays off. For the others a scale of 0.5 draws half the
    // outline, and 0.03 or less disables the renderer.
    if (r == nullptr || !_hullWas[i]) continue;
    const bool on = scale > 0.03f;
    if (r->Enabled() != on) r->SetEnabled(on);
    width(*r, OutlineWidth() * scale);
  }
}

// ----- Cores and halos -----

void WardenBodyLook::PlaceCores(const Frame& frame) {
  const sim::WardenState& state = frame.State;
  const int tick = frame.Tick;
  const float time = frame.Time;
  const float g = Now();
  // Adds the smoothed turning speed kept by Turn to the orbit angle, so the cores' ring shifts
  // with the body's turns.
  const float orbit = WardenLook::OrbitAngle(time) + 0.12f * _coreLag;
  // For one second after a phase change this flickers between 0.2 and 0.9 of the fading flash. The
  // stronger of it and the hit flash becomes `flare`.
  const float p = (1.0f - Clamp01(g - _phaseAt)) * (0.55f + 0.35f * std::sin(40.0f * g)) * Flash();
  const float flare = std::max(FeedbackRules::BossFlare(g - _flashStart, 0.18f, Flash()), p);
  const float edge = WardenLook::Edge(0.05f, 0.5f, frame.Dissolve);
  platform::Transform& self = *_self;
  // Staggered cores keep only 0.12 to 0.32 of their glow, wavering with the view clock.
  const float stagger = state.Staggered(tick) ? 0.22f + 0.1f * std::sin(19.0f * time) : 1.0f;
  const float rise = frame.Rise;
  const float jitter = 0.18f * (1.0f - Clamp01(g - _phaseAt));
  const Vector3 at = self.Position();
  // Capped at three because `_lit` has three entries, as MakeHalos caps its halos, so core and
  // halo indices match.
  const std::size_t n = std::min<std::size_t>(_parts.Cores.size(), 3);
  for (std::size_t k = 0; k < n; ++k) {
    platform::MeshRenderer* core = _parts.Cores[k].Get();
    if (core == nullptr) continue;
    const int i = static_cast<int>(k);
    const bool lit = WardenLook::IsLit(&state, tick, i, frame.Shown);
    _lit[k] = lit;
    const float glow =
        lit ? WardenLook::CoreGlow(&state, tick, i, frame.Shown) * stagger * rise : 0.0f;
    const bool on = (1.0f - edge) * 1.4f > 0.01f;
    if (core->Enabled() != on) core->SetEnabled(on);
    Vector3 pos = at + WardenLook::CoreOffset(i, orbit);
    // After a phase change each core shakes by up to 0.18 per axis, dying out within a second. The
    // index inside each sine keeps the cores from shaking in step.
    if (jitter > 0.0f) {
      const float fi = static_cast<float>(i);
      pos += jitter * Vector3(std::sin(2.0f * fi + 53.0f * g), std::sin(47.0f * g + fi),
                              std::cos(59.0f * g + fi));
    }
    platform::Transform& ct = core->Transform();
    const platform::Transform* holder = ct.Parent() != nullptr ? ct.Parent() : &self;
    // Divides by the parent's scale to hold a fixed world size: under a parent scaled by 2, an
    // undissolved core gets a local scale of 1.4 / 2 = 0.7. The floor prevents a division by zero.
    const float scale = (1.0f - edge) * CoreSize / std::max(holder->LossyScale().x, 0.0001f);
    ct.SetPosition(pos);
    ct.SetRotation(platform::Euler(8.0f * std::sin(2.0f * time + static_cast<float>(i)),
                                   2.0f * orbit + 40.0f * i, 0.0f));
    ct.SetLocalScale(Vector3(scale));
    const Color c = WardenLook::Core(WardenLook::CoreElement(i));
    if (lit) {
      const float pulse = WardenLook::LitPulse(time, i);
      const float kk = glow * CoreIntensity * pulse;
      SetLitGem(core, Mix(Scaled(c, kk), kWhiteHot, Clamp01(flare)));
      Halo(i, pos, (1.0f - edge) * WardenLook::HaloSize,
           Color(c.r, c.g, c.b, Clamp01(0.5f * flare + WardenLook::HaloAlpha * glow * pulse)));
    } else {
      SetDarkGem(core, Mix(WardenLook::UnlitCore(WardenLook::CoreElement(i)),
                           Color(0.6f, 0.6f, 0.65f, 1.0f), Clamp01(0.5f * flare)));
      // A size of zero makes Halo clear the particle, so a core that goes dark doesn't keep its
      // last halo.
      Halo(i, pos, 0.0f, Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
  }
}

void WardenBodyLook::MakeHalos() {
  platform::ParticleSystem* chips = _parts.Chips.Get();
  // Halos borrow the chips' material, so without it none are made and Halo ignores every index.
  // The check for existing halos keeps a second Bind from adding another set.
  if (chips == nullptr || chips->SharedMaterial() == nullptr || !_halos.empty()) return;
  const std::size_t n = std::min<std::size_t>(_parts.Cores.size(), 3);
  for (std::size_t i = 0; i < n; ++i) {
    platform::GameObject& object = platform::GameObject::Create("Halo" + std::to_string(i), _self);
    auto& system = object.AddComponent<platform::ParticleSystem>();
    system.Stop();
    system.Clear();
    platform::ParticleSettings settings = system.Settings();
    settings.Main.Loop = true;
    settings.Main.PlayOnAwake = false;
    settings.Main.MaxParticles = 1;
    settings.Main.Space = platform::SimulationSpace::World;
    settings.Main.StartLifetime = platform::MinMaxCurve{1000.0f};
    settings.Main.StartSpeed = platform::MinMaxCurve{0.0f};
    // Emission and shape are off: the system's single particle is written by hand in Halo, in
    // world space, so the body's scale and motion don't carry it along.
    settings.Emission.Enabled = false;
    settings.Shape.Enabled = false;
    system.SetSettings(settings);
    system.SetMaterial(chips->SharedMaterial());
    system.SetCastShadows(false);
    system.SetReceiveShadows(false);
    system.Play();
    _halos.emplace_back(&system);
  }
}

void WardenBodyLook::Halo(int index, Vector3 at, float size, Color colour) {
  if (index < 0 || static_cast<std::size_t>(index) >= _halos.size()) return;
  platform::ParticleSystem* system = _halos[static_cast<std::size_t>(index)].Get();
  if (system == nullptr) return;
  // Too small or too faint to see: the particle is removed, and only if there is one.
  if (size <= 0.01f || colour.a <= 0.01f) {
    if (system->ParticleCount() > 0) system->Clear();
    return;
  }
  platform::Particle& p = _haloParticle[0];
  p.Position = at;
  p.Velocity = Vector3(0.0f);
  p.StartSize3D = Vector3(size);
  p.StartColor = platform::Color32::From(colour);
  p.StartLifetime = 1000.0f;
  // The particle is rewritten on each visible call with 999 of its 1000 seconds left, so it
  // doesn't expire while its core is being drawn.
  p.RemainingLifetime = 999.0f;
  p.Rotation3D = Vector3(0.0f);
  system->SetParticles(_haloParticle);
}

// ----- Heart and crystals -----

void WardenBodyLook::DrawHeart(const Frame& frame) {
  const sim::WardenState& state = frame.State;
  const int tick = frame.Tick;
  const float time = frame.Time;
  platform::MeshRenderer* heart = _parts.Heart.Get();
  if (heart == nullptr) return;
  const float size = (1.0f - WardenLook::Edge(0.05f, 0.4f, frame.Dissolve)) * HeartSize;
  const bool on = size > 0.01f;
  if (heart->Enabled() != on) heart->SetEnabled(on);
  // A heart dissolved to nothing skips the rest, including the building of its facets.
  if (!on) return;
  const float now = Now();
  // Falls from 1 to 0 over FlareSeconds. Halfway, at 0.45 seconds, it is 0.5, and the pulse below
  // receives its square, 0.25, so the size settles faster than the brightness.
  const float g = 1.0f - Clamp01((now - _flareStart) / FlareSeconds);
  float pulse = WardenLook::HeartPulse(state.Phase, time, g * g);
  if (state.Staggered(tick)) pulse *= 0.75f + 0.12f * std::sin(26.0f * time);
  const bool rising = state.Phase == sim::WardenPhase::Rising;
  // Size follows the record's phase, while the brightness below follows the phase being shown, so
  // the two can change on different frames.
  SetWorldSize(heart->Transform(),
               size * (rising ? 0.4f * pulse : pulse) * (1.0f + 0.22f * frame.Glow));
  const float flare = FeedbackRules::BossFlare(now - _flashStart, 0.18f, Flash());
  // Must come before the loop: until the material slots exist, SetGem drops every write aimed at a
  // single facet.
  EnsureHeartFacets();
  // With no flare and no stance glow the factor is 0.8 * 1.3 = 1.04; with both at 1 it is 2.0 *
  // 1.3 = 2.6. Rising cuts it to 35%.
  const float k = (0.8f + 0.5f * g + 0.7f * frame.Glow) * HeartIntensity *
                  (frame.Shown == sim::WardenPhase::Rising ? 0.35f : 1.0f);
  for (int facet = 0; facet < 6; ++facet) {
    const Color colour = Mix(Scaled(WardenLook::HeartFacet(state, tick, frame.Shown, facet), k),
                             kWhiteHot, Clamp01(flare));
    SetGem(heart, colour, 0.85f, facet);
  }
}

// Regroups the heart's triangles into six submeshes by the direction they face around the up axis,
// once per object. It works on a copy, so the source mesh, which other hearts may share, isn't
// changed.
void WardenBodyLook::EnsureHeartFacets() {
  platform::MeshRenderer* heart = _parts.Heart.Get();
  if (_heartFacets != nullptr || heart == nullptr || heart->SharedMesh() == nullptr) return;
  const platform::Mesh& source = *heart->SharedMesh();
  auto copy = std::make_shared<platform::Mesh>(source);
  copy->SetName("WardenHeartFacets");
  std::array<std::vector<std::uint32_t>, 6> facets;
  const auto positions = source.Positions();
  for (int s = 0; s < source.SubmeshCount(); ++s) {
    const auto idx = source.Indices(s);
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
      Vector3 sum(0.0f);
      for (std::size_t v = 0; v < 3; ++v) sum += positions[idx[t + v]];
      // The sum of the corners points the same way as their centre, so no division is needed. A
      // triangle toward +z has a turn of 0.25 and lands in facet 1; one toward -z gives -0.25,
      // wraps to 0.75 and lands in facet 4. The minimum catches a turn that rounds up to 1.
      float f = std::atan2(sum.z, sum.x) / 6.2831853f;
      f = Clamp01(f - std::floor(f));
      const int facet = std::min(static_cast<int>(std::floor(6.0f * f)), 5);
      auto& list = facets[static_cast<std::size_t>(facet)];
      list.insert(list.end(), {idx[t], idx[t + 1], idx[t + 2]});
    }
  }
  copy->SetSubmeshCount(6);
  // Submesh `k` is drawn with material slot `k`, so this order has to match the clones pushed into
  // `_heartSlots` below.
  for (int k = 0; k < 6; ++k) copy->SetIndices(k, std::move(facets[static_cast<std::size_t>(k)]));
  _heartFacets = copy;
  heart->SetMesh(copy);
  // One material per facet: the platform keeps one property block a
  // renderer, so each facet's colour lives on its own copy.
  const platform::MaterialPtr shared = heart->SharedMaterial();
  _heartSlots.clear();
  if (shared != nullptr)
    for (int k = 0; k < 6; ++k) _heartSlots.push_back(shared->Clone());
  heart->SetMaterials(_heartSlots);
}

void WardenBodyLook::DrawCrystals(const Frame& frame) {
  const Color crack = frame.Crack;
  const float edge = WardenLook::Edge(0.05f, 0.4f, frame.Dissolve);
  float k = 1.15f;
  // Staggered crystals waver between 0.3 and 0.7 of their brightness, here 0.345 to 0.805; rising
  // multiplies by a further 0.3.
  if (frame.State.Staggered(frame.Tick)) k *= 0.5f + 0.2f * std::sin(24.0f * frame.Time);
  const float a = k * (frame.State.Phase == sim::WardenPhase::Rising ? 0.3f : 1.0f);
  for (const auto& ref : _parts.Crystals) {
    platform::MeshRenderer* r = ref.Get();
    if (r == nullptr) continue;
    const bool on = 1.0f - edge > 0.01f;
    if (r->Enabled() != on) r->SetEnabled(on);
    SetGem(r, Color(crack.r * a, crack.g * a, crack.b * a, a), 0.8f, -1);
  }
}

// ----- Gems -----

void WardenBodyLook::SetGem(platform::MeshRenderer* gem, Color colour, float amount,
                            int materialIndex) {
  if (gem == nullptr) return;
  // Amounts from 0.5 to 0.9 all give 0.5, so the heart's 0.85 and the crystals' 0.8 flash alike;
  // only above 0.9 does it step up to 0.6.
  const float flash = std::min(amount, 0.5f) + (amount > 0.9f ? 0.1f : 0.0f);
  const Color base(0.55f * colour.r, 0.55f * colour.g, 0.55f * colour.b, 1.0f);
  // Once the heart is split, a negative index means the whole heart and is spread over its six
  // facets. The inner calls pass an index of zero or more, so the recursion stops after one level.
  if (gem == _parts.Heart.Get() && _heartFacets != nullptr && materialIndex < 0) {
    for (int k = 0; k < 6; ++k) SetGem(gem, colour, amount, k);
    return;
  }
  if (materialIndex >= 0) {
    // Single slots exist only on the heart; an index for another gem, or one past the slots, is
    // ignored.
    if (gem != _parts.Heart.Get() || static_cast<std::size_t>(materialIndex) >= _heartSlots.size())
      return;
    platform::Material& m = *_heartSlots[static_cast<std::size_t>(materialIndex)];
    m.SetColor(kBaseColor, base);
    m.SetColor(kFlashColor, colour);
    m.SetFloat(kFlashAmount, flash);
    return;
  }
  gem->SwapPropertyBlock(_block);
  _block.SetColor(kBaseColor, base);
  _block.SetColor(kFlashColor, colour);
  _block.SetFloat(kFlashAmount, flash);
  gem->SwapPropertyBlock(_block);
}

// Sets the same three properties as SetDarkGem, so a core switching between lit and dark keeps
// nothing from its former state.
void WardenBodyLook::SetLitGem(platform::MeshRenderer* gem, Color colour) {
  if (gem == nullptr) return;
  gem->SwapPropertyBlock(_block);
  _block.SetColor(kBaseColor, Color(0.8f * colour.r, 0.8f * colour.g, 0.8f * colour.b, 1.0f));
  _block.SetColor(kFlashColor, colour);
  _block.SetFloat(kFlashAmount, 0.8f);
  gem->SwapPropertyBlock(_block);
}

void WardenBodyLook::SetDarkGem(platform::MeshRenderer* gem, Color colour) {
  if (gem == nullptr) return;
  gem->SwapPropertyBlock(_block);
  _block.SetColor(kBaseColor, colour);
  _block.SetColor(kFlashColor, colour);
  // With no flash the base colour alone shows, so a dark core takes its given colour at full
  // value.
  _block.SetFloat(kFlashAmount, 0.0f);
  gem->SwapPropertyBlock(_block);
}

void WardenBodyLook::SetWorldSize(platform::Transform& t, float size) {
  const platform::Transform* parent = t.Parent();
  // Only the parent's x scale is read, so the parent is expected to be scaled evenly. A size of 3
  // under a scale of 1.5 gives a local scale of 2.
  const float s = parent != nullptr ? size / std::max(parent->LossyScale().x, 0.0001f) : size;
  t.SetLocalScale(Vector3(s));
}

// ----- Slump, turn and accents -----

void WardenBodyLook::Slump(EnemyView* enemy, float slump, float time, float tilt) {
  if (enemy != nullptr) enemy->Dazed = slump > 0.5f;
  platform::Transform* model = _parts.Model.Get();
  // `_posed` still holds the previous call's answer here. That allows one more write after a slump
  // ends, which returns the model to its rest rotation, and it also releases the duck pose just
  // once. Hence it is updated only after both uses.
  if (model != nullptr && (slump > 0.01f || _posed || std::fabs(tilt) > 0.01f))
    model->SetLocalRotation(
        _modelRest *
        platform::Euler(slump * 22.0f, 0.0f, slump * 4.0f * std::sin(2.3f * time) + tilt));
  if (enemy != nullptr) {
    // The pose weight grows to 0.5 and is full from a slump of about 0.71 on.
    if (slump > 0.01f)
      enemy->HoldPose(CharacterAnimator::PoseDuck, Clamp01(1.4f * slump) * 0.5f);
    else if (_posed)
      enemy->ReleasePose(0.3f);
  }
  _posed = slump > 0.01f;
  if (platform::Transform* stars = _parts.StunStars.Get()) {
    const platform::Transform* holder = stars->Parent() != nullptr ? stars->Parent() : _self;
    const float s = std::max(holder->LossyScale().y, 1e-4f);
    // Dividing by the parent's scale keeps the stars 5 units up and 0.2 forward in the parent's
    // frame: at a scale of 2 the local height is 2.5.
    stars->SetLocalPosition(Vector3(0.0f, 5.0f / s, 0.2f / s));
    stars->SetLocalScale(Vector3(0.6f));
    const bool shown = slump > 0.01f;
    if (stars->GameObject().ActiveSelf() != shown) stars->GameObject().SetActive(shown);
  }
}

void WardenBodyLook::Turn(float yawVelocity, float dt) {
  // Exponential easing makes the result independent of the frame rate: 0.1 seconds closes about
  // 39% of the gap, whether in one step or several.
  _coreLag += (yawVelocity - _coreLag) * Clamp01(1.0f - std::exp(-5.0f * dt));
}

void WardenBodyLook::HideHalos() {
  for (int i = 0; i < static_cast<int>(_halos.size()); ++i)
    Halo(i, Vector3(0.0f), 0.0f, Color(0.0f));
}

// Read by PlaceCores and DrawHeart, which whiten the lit cores and the heart's facets through
// BossFlare.
void WardenBodyLook::Hit() { _flashStart = Now(); }

void WardenBodyLook::Staggered() { _staggerAccentAt = Now(); }

// Starts the one-second surge of seams and rim together with the cores' flicker and shake.
void WardenBodyLook::PhaseChanged() { _phaseAt = Now(); }

void WardenBodyLook::Flare() { _flareStart = Now(); }

void WardenBodyLook::WatchFlares(const sim::WardenState& state, int tick) {
  const int phase = static_cast<int>(state.Phase);
  const int current = static_cast<int>(state.Current);
  // The first record only seeds the comparison, so the phase and action found at that moment don't
  // count as a change.
  if (!_flareSeeded) {
    _flareSeeded = true;
    _lastPhase = phase;
    _lastCurrent = current;
  } else if (phase != _lastPhase || current != _lastCurrent) {
    const int rising = static_cast<int>(sim::WardenPhase::Rising);
    // Changes of action within the Rising phase raise no flare, but entering or leaving that phase
    // does.
    if (!(_lastPhase == rising && phase == rising)) _flareStart = Now();
    _lastPhase = phase;
    _lastCurrent = current;
  }
  const bool staggered = state.Staggered(tick);
  // Fires only on the frame a stagger begins; without the remembered state the flare would restart
  // on each staggered frame and never fade.
  if (staggered && !_wasStaggered) _flareStart = Now();
  _wasStaggered = staggered;
}

}  // namespace presentation

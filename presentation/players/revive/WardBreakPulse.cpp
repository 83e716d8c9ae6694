/*
 * Draws ground pulses, each a ring that races outward and then thins, with a faint disc filling
 * its inside. Play claims a slot, makes its two quads if they are not there yet and paints age
 * zero at once; OnAfterFrame repaints live slots by age until Draw retires them. The look fixes
 * radii, colours, strength and softness for the whole component, not per pulse. All quads share
 * one mesh and one material, so whatever differs between them travels in the property block that
 * PaintBand fills and swaps.
 */
#include "presentation/players/revive/WardBreakPulse.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/players/revive/ReviveViews.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float u) noexcept {
  u = Clamp01(u);
  return u * u * (3.0f - 2.0f * u);
}
// Does not clamp t; Draw passes a Smooth result, which stays within 0 to 1.
Colour Mix(Colour a, Colour b, float t) noexcept {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

// The end radius is read from the simulation's tuning, so the drawn ring follows when that value
// changes.
WardBreakPulse::Look WardBreakPulse::Ward() noexcept {
  return {
      StartRadius, sim::ToSingle(sim::Tuning::WardStunRadius), 1.0f, 0.0f, RaceColour, RimColour,
      DiscColour};
}

WardBreakPulse::Look WardBreakPulse::Rally() noexcept {
  return {sim::ToSingle(sim::Tuning::PlayerRadius),
          sim::ToSingle(sim::Tuning::RallyRadius),
          RallyStrength,
          0.85f,
          RallyRaceColour,
          RallyRimColour,
          RallyDiscColour};
}

WardBreakPulse& WardBreakPulse::Create(platform::MaterialPtr material,
                                       platform::Transform* parent) {
  return Create(std::move(material), parent, Ward(), "WardBreakPulse");
}

WardBreakPulse& WardBreakPulse::Create(platform::MaterialPtr material, platform::Transform* parent,
                                       const Look& look, const char* name) {
  platform::GameObject& object = platform::GameObject::Create(name, parent);
  auto& pulse = object.AddComponent<WardBreakPulse>();
  pulse._material = std::move(material);
  pulse._look = look;
  return pulse;
}

// Slot starts and ages both come from here, so setting Clock while pulses are live shifts their
// ages; one that turns negative retires its pulse.
float WardBreakPulse::Now() const { return Clock ? Clock() : platform::Time::ScaledTime(); }

// Cubic ease-out: fast at first, settling on EndRadius at RaceSeconds and staying there. Halfway
// through the race, k is 1 - 0.5^3 = 0.875, so a look from 1.45 to 5 is already at about 4.56.
float WardBreakPulse::Reach(const Look& look, float age) noexcept {
  const float q = Clamp01(age / RaceSeconds);
  const float k = Clamp01(1.0f - (1.0f - q) * (1.0f - q) * (1.0f - q));
  return look.StartRadius + (look.EndRadius - look.StartRadius) * k;
}

platform::MeshRenderer& WardBreakPulse::MakeQuad(const char* name, int index, int order) {
  platform::GameObject& object =
      platform::GameObject::Create(std::string(name) + std::to_string(index), &Transform());
  auto& renderer = object.AddComponent<platform::MeshRenderer>(ReviveRing::Quad(), _material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  renderer.SetSortingOrder(order);
  // Stays hidden until PaintBand has placed it and sent its values.
  renderer.SetEnabled(false);
  return renderer;
}

void WardBreakPulse::Play(platform::Vector3 point, float alpha) {
  if (alpha <= 0.0f || _material == nullptr) return;
  int pick = -1;
  for (int i = 0; i < PoolSize && pick < 0; ++i)
    if (!_slots[static_cast<std::size_t>(i)].Live) pick = i;
  // With no free slot, the earliest Start gives way; on a tie the lowest index does.
  if (pick < 0) {
    pick = 0;
    for (int i = 1; i < PoolSize; ++i)
      if (_slots[static_cast<std::size_t>(i)].Start < _slots[static_cast<std::size_t>(pick)].Start)
        pick = i;
  }
  PulseSlot& slot = _slots[static_cast<std::size_t>(pick)];
  // The quads outlive their pulse and are reused by the slot's next one; the disc's lower sorting
  // order keeps it under the ring.
  if (slot.Ring.Get() == nullptr) slot.Ring = &MakeQuad("WardBreakRing", pick, 1);
  if (slot.Disc.Get() == nullptr) slot.Disc = &MakeQuad("WardBreakDisc", pick, 0);
  slot.Centre = {point.x, Height, point.z};
  slot.Start = Now();
  slot.Alpha = Clamp01(alpha) * _look.Strength;
  slot.Live = true;
  Draw(slot, pick, 0.0f);
}

void WardBreakPulse::OnAfterFrame() {
  const float now = Now();
  for (int i = 0; i < PoolSize; ++i) {
    PulseSlot& slot = _slots[static_cast<std::size_t>(i)];
    if (slot.Live) Draw(slot, i, now - slot.Start);
  }
}

void WardBreakPulse::Draw(PulseSlot& slot, int, float age) {
  // The slot is freed here, and both quads are hidden because nothing paints them again until the
  // slot is reused.
  if (age < 0.0f || age >= Seconds) {
    slot.Live = false;
    for (platform::MeshRenderer* quad : {slot.Ring.Get(), slot.Disc.Get()})
      if (quad != nullptr && quad->Enabled()) quad->SetEnabled(false);
    return;
  }
  const float q = age / RaceSeconds;
  const float radius = Reach(_look, age);
  // Seconds since the race ended, zero while it runs; the thinning, the ring's fade and the disc's
  // fade are all timed from it.
  const float after = std::max(age - RaceSeconds, 0.0f);
  const float g = Smooth(std::min(after / ThinSeconds, 1.0f));
  const float h = Clamp01(_look.Softness * Clamp01(q));
  // Softness narrows the ring as it races: at 0.85 the factor falls to 1 - 0.4 * 0.85 = 0.66, so
  // the final 0.08 becomes about 0.053.
  const float width = (RaceWidth - (RaceWidth - RimWidth) * g) * (1.0f - 0.4f * h);
  const Colour colour = Mix(_look.Race, _look.Rim, g);
  const float glow = RaceGlow - (RaceGlow - RimGlow) * g;
  // 0.57 is what remains of the life: 0.35 racing + 0.18 thinning + 0.57 fading = 1.1, which is
  // Seconds. Change one of these and the ring either vanishes before its slot ends or is cut off
  // while still visible.
  const float t = Clamp01((after - ThinSeconds) / 0.57f);
  const float u = 1.0f - Smooth(t);
  const float w = Smooth(Clamp01(age / Seconds));
  const float ringAlpha = slot.Alpha * u * (1.0f - _look.Softness * w);
  PaintBand(slot.Ring.Get(), _block, slot.Centre, radius, width, colour, glow, ringAlpha,
            (radius + 3.0f * width + 0.2f) * 2.0f, _look.Softness, 0.0f);
  // The disc holds its opacity during the race and is gone DiscFadeSeconds later, at age 0.5.
  const float discAlpha = (1.0f - std::min(after / DiscFadeSeconds, 1.0f)) * slot.Alpha * DiscAlpha;
  const float fade = _look.Softness;
  // The band's centre line plus half its width gives the ring's radius, and minus half gives -0.5,
  // past the middle, so no hole is left. At radius 5 that is 2.25 plus or minus 2.75.
  PaintBand(slot.Disc.Get(), _block, slot.Centre, (radius - 0.5f) / 2.0f, radius + 0.5f, _look.Disc,
            0.0f, discAlpha, (radius + 0.1f) * 2.0f, fade > 0.0f ? 0.0f : fade, fade);
}

void WardBreakPulse::PaintBand(platform::MeshRenderer* quad, platform::PropertyBlock& block,
                               platform::Vector3 centre, float radius, float width, Colour colour,
                               float glow, float alpha, float size, float softness,
                               float radialFade) {
  if (quad == nullptr) return;
  const bool on = alpha > 0.001f;
  if (quad->Enabled() != on) quad->SetEnabled(on);
  if (!on) return;
  platform::Transform& transform = quad->Transform();
  transform.SetPosition(centre);
  transform.SetRotation(platform::IdentityRotation);
  transform.SetLocalScale({size, 1.0f, size});
  // Only the fill properties carry the caller's colour and width. The block still holds another
  // quad's values after a swap, so a property added here must be set on every call, never
  // conditionally.
  const Colour clear{0.0f, 0.0f, 0.0f, 0.0f};
  block.SetColor("_Color", clear);
  block.SetColor("_Crust", clear);
  block.SetColor("_FillColor", colour);
  block.SetFloat("_Size", size);
  block.SetFloat("_Radius", radius);
  block.SetFloat("_Width", 0.0f);
  block.SetFloat("_FillWidth", width);
  block.SetFloat("_Fill", 1.0f);
  block.SetFloat("_Glow", glow);
  block.SetFloat("_Head", 0.0f);
  block.SetFloat("_Alpha", alpha);
  block.SetFloat("_Softness", softness);
  block.SetFloat("_RadialFade", radialFade);
  // A band's block holds these values alone: traded for the quad's last one,
  // which the next band overwrites whole, so no block is copied per frame.
  quad->SwapPropertyBlock(block);
}

}  // namespace presentation

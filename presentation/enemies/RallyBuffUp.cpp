/*
 * Plays a short burst of two rings round a player or an enemy, the second offset by a delay, and
 * picks which players should get one. Play sets colour and sizes, then Begin stamps the start time
 * and enables the component; each later frame draws the rings from their age alone, and at the end
 * they are hidden and the component disables itself. The rings are made once and reused. The
 * collector remembers each player's last rally end between calls to notice a new one.
 */
#include "presentation/enemies/RallyBuffUp.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/players/PlayerView.h"
#include "presentation/players/revive/ReviveViews.h"
#include "presentation/players/revive/WardBreakPulse.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

namespace {

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float u) noexcept {
  u = Clamp01(u);
  return u * u * (3.0f - 2.0f * u);
}
platform::Color Doubled(platform::Color c) noexcept {
  return {2.0f * c.r, 2.0f * c.g, 2.0f * c.b, c.a};
}

}  // namespace

platform::Color RallyBuffUp::RingColour() noexcept { return WardBreakPulse::RallyRaceColour; }

RallyBuffUp& RallyBuffUp::Create(const platform::MaterialPtr& material,
                                 platform::Transform& parent) {
  platform::GameObject& object = platform::GameObject::Create("RallyBuffUp", &parent);
  auto& buff = object.AddComponent<RallyBuffUp>();
  buff._material = material;
  buff.SetEnabled(false);
  return buff;
}

// Start and age both come from here, so swapping Clock in mid-burst would make the age jump.
float RallyBuffUp::Now() const { return Clock ? Clock() : platform::Time::ScaledTime(); }

bool RallyBuffUp::Playing() const { return Now() - _start < Duration(); }

void RallyBuffUp::Play(float alpha, PlayerView* view) {
  if (alpha <= 0.0f) return;
  _ringColour = RingColour();
  _enemyGeometry = false;
  _toHeight = ToHeight;
  _fromRadius = FromRadius;
  _toRadius = ToRadius;
  if (view != nullptr) view->Flash(FlashColour, FlashSeconds, Clamp01(alpha) * FlashStrength);
  Begin(alpha);
}

void RallyBuffUp::Play(float alpha, PlayerView* view, platform::Color colour) {
  if (alpha <= 0.0f) return;
  _ringColour = Doubled(colour);
  _enemyGeometry = false;
  _toHeight = ToHeight;
  _fromRadius = FromRadius;
  _toRadius = ToRadius;
  if (view != nullptr) {
    // Mixes 60 percent of white into the colour: a channel of 0.5 becomes 0.8.
    const platform::Color flash{
        colour.r + (1.0f - colour.r) * 0.6f, colour.g + (1.0f - colour.g) * 0.6f,
        colour.b + (1.0f - colour.b) * 0.6f, colour.a + (1.0f - colour.a) * 0.6f};
    view->Flash(flash, FlashSeconds, Clamp01(alpha) * FlashStrength);
  }
  Begin(alpha);
}

void RallyBuffUp::Play(float alpha, EnemyView* view, platform::Color colour) {
  if (alpha <= 0.0f || view == nullptr) return;
  _ringColour = Doubled(colour);
  _enemyGeometry = true;
  _toHeight = EnemyLook::HeadHeight(view->Kind()) + 0.18f;
  // Wide enough for both a broad and a tall body: with radius 0.5 and _toHeight 2 it is max(1.05,
  // 1.2) = 1.2, and the ring closes to 0.984 on its way.
  _fromRadius = std::max(view->Radius() + 0.55f, 0.6f * _toHeight);
  _toRadius = 0.82f * _fromRadius;
  view->StatusFlicker(colour);
  Begin(alpha);
}

void RallyBuffUp::Begin(float alpha) {
  _alpha = Clamp01(alpha);
  _start = Now();
  // Without a material nothing is drawn, though _start is already set and Playing() follows it.
  if (_material == nullptr) return;
  MakeRings();
  SetEnabled(true);
  DrawAt(0.0f);
}

void RallyBuffUp::Prepare() {
  if (_material == nullptr) return;
  MakeRings();
  // The lead's block twice: the one traded back to the view holds the band's
  // values as well as both rings' do.
  for (platform::MeshRenderer* quad : {_lead.Get(), _trail.Get(), _lead.Get()})
    WardBreakPulse::PaintBand(quad, _block, Transform().Position(), _fromRadius, FromWidth,
                              _ringColour, Glow, 1.0f, 1.0f, 0.0f, 0.0f);
  // Hides what was just painted; this also ends a burst in progress, so prepare before playing.
  Stop();
}

void RallyBuffUp::Stop() {
  for (platform::MeshRenderer* quad : {_lead.Get(), _trail.Get()})
    if (quad != nullptr && quad->Enabled()) quad->SetEnabled(false);
  _start = -std::numeric_limits<float>::infinity();
  SetEnabled(false);
}

void RallyBuffUp::MakeRings() {
  const auto quad = [&](const char* name) {
    platform::GameObject& object = platform::GameObject::Create(name, &Transform());
    auto& renderer = object.AddComponent<platform::MeshRenderer>(ReviveRing::Quad(), _material);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    renderer.SetEnabled(false);
    return &renderer;
  };
  if (_lead.Get() == nullptr) _lead = quad("RallyBuffLead");
  if (_trail.Get() == nullptr) _trail = quad("RallyBuffTrail");
}

void RallyBuffUp::OnAfterFrame() { DrawAt(Now() - _start); }

void RallyBuffUp::DrawAt(float age) {
  if (age < 0.0f || age >= Duration()) {
    for (platform::MeshRenderer* quad : {_lead.Get(), _trail.Get()})
      if (quad != nullptr && quad->Enabled()) quad->SetEnabled(false);
    SetEnabled(false);
    return;
  }
  DrawRing(_lead.Get(), age, _alpha * Strength);
  // Until the delay has passed the second ring's age is negative, which Ring rejects, so it stays
  // hidden.
  DrawRing(_trail.Get(), age - (_enemyGeometry ? EnemyTrailDelay : TrailDelay),
           _alpha * Strength * TrailStrength);
}

bool RallyBuffUp::Ring(float a, float& height, float& radius, float& width,
                       float& opacity) const noexcept {
  if (a < 0.0f || a >= RiseDuration()) return false;
  const float u = a / RiseDuration();
  // Eases out: halfway in time, at u = 0.5, e is already 0.625, and at u = 1 it reaches 1.
  const float e = 1.5f * u - 0.5f * u * u;
  height = FromHeight + std::min(e, 1.0f) * (_toHeight - FromHeight);
  radius = _fromRadius + (_toRadius - _fromRadius) * Clamp01(e);
  const float from = _enemyGeometry ? EnemyFromWidth : FromWidth;
  const float to = _enemyGeometry ? EnemyToWidth : ToWidth;
  width = from + (to - from) * Clamp01(u);
  // Fades in over the first 12 percent, then out: 0.275 at u = 0.5, and close to zero near the
  // end.
  opacity = Clamp01(u / 0.12f) * 0.55f * (1.0f - Smooth(u));
  return true;
}

void RallyBuffUp::DrawRing(platform::MeshRenderer* quad, float a, float opacity) {
  if (quad == nullptr) return;
  float height = 0.0f, radius = 0.0f, width = 0.0f, share = 0.0f;
  if (!Ring(a, height, radius, width, share)) {
    if (quad->Enabled()) quad->SetEnabled(false);
    return;
  }
  // The quad's side leaves a margin of three widths and 0.2 outside the radius: radius 1 and width
  // 0.1 give (1 + 0.3 + 0.2) * 2 = 3.
  const float size = (radius + 3.0f * width + 0.2f) * 2.0f;
  WardBreakPulse::PaintBand(quad, _block, Transform().Position() + platform::Axes::Up * height,
                            radius, width, _ringColour, _enemyGeometry ? EnemyGlow : Glow,
                            share * opacity, size, 0.0f, 0.0f);
  if (_enemyGeometry && quad->Enabled()) {
    // Divides out the scale inherited from the parents, so the ring keeps its world size; the
    // 0.001 floor avoids a division by zero.
    const platform::Vector3 world = Transform().LossyScale();
    quad->Transform().SetLocalScale({size / std::max(std::abs(world.x), 0.001f),
                                     1.0f / std::max(std::abs(world.y), 0.001f),
                                     size / std::max(std::abs(world.z), 0.001f)});
  }
}

void RallyBuffUps::Collect(const sim::SimWorld* world, std::span<const sim::SimEvent> events,
                           std::vector<int>& out) {
  out.clear();
  // End ticks from another world can't be compared, so a new world starts with none.
  if (world != _world) {
    _world = world;
    _ends.clear();
  }
  if (world == nullptr) return;
  const bool rallied = std::any_of(events.begin(), events.end(), [](const sim::SimEvent& e) {
    return e.Type == sim::SimEventType::RallyGiven;
  });
  for (std::size_t i = 0; i < world->Players.size(); ++i) {
    const sim::PlayerState& p = *world->Players[i];
    const auto seen = _ends.find(p.Id);
    // A player is reported only if already seen and the end has moved later: 100 remembered and
    // 400 now, at tick 140, is a new rally, while the next call finds 400 remembered and stays
    // silent. A first sighting is only recorded, so joining a world in mid-rally shows nothing.
    if (seen != _ends.end() && rallied && p.Alive() && p.RallyEndTick > seen->second &&
        world->Tick < p.RallyEndTick)
      out.push_back(p.Id);
    if (seen != _ends.end())
      seen->second = p.RallyEndTick;
    else
      _ends.emplace(p.Id, p.RallyEndTick);
  }
}

}  // namespace presentation

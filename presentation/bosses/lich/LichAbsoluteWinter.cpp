// Absolute Winter: the gathering warning, the storm of the burst and the
// hand-over to the pillar shadows.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/bosses/lich/LichAbsoluteWinter.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTornado.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/ShownRoom.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector2;
using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

}  // namespace

void LichAbsoluteWinter::Bind(platform::MeshRenderer* prototype, platform::Transform& shapes) {
  // Binding again keeps the existing painter, so a later call's prototype and shapes parent are
  // ignored until Destroy has reset it.
  if (_painter == nullptr)
    _painter = std::make_unique<BossTelegraphs>(prototype, shapes, "LichWinter");
  // Draw fills this list with at most one shape a frame, so one reserved slot spares it any later
  // allocation.
  _one.reserve(1);
}

// Keeps the painter for the next winter, while Destroy gives it up and lets Bind build a new one.
void LichAbsoluteWinter::Clear() {
  if (_painter != nullptr) _painter->Clear();
  _shadows.End();
}

void LichAbsoluteWinter::Destroy() {
  if (_painter != nullptr) _painter->Destroy();
  _painter.reset();
  _shadows.Destroy();
}

// Runs every frame, in or out of the ultimate. Gathering feeds the warning shape, Bursting runs
// Storm, and any other state passes empty lists and false flags so that the same calls end the
// effect. Without a painter both the warning and the storm's particles are skipped, but the pillar
// shadows still update.
void LichAbsoluteWinter::Draw(const Lent& lent, const sim::BossState& s, const sim::AiState& shown,
                              float tick, std::span<const Vec2> pillars) {
  const bool winter = shown.State.Attack == AiAttack::AbsoluteWinter;
  const bool gathering = winter && shown.State.Stage == AiStage::Gathering;
  const bool bursting = winter && shown.State.Stage == AiStage::Bursting;
  const bool inWinter = gathering || bursting;
  float progress = 1.0f;
  float secondsLeft = 1.0f;
  // The wind-up depends on the floor. With a wind-up of 4 s and 3 s gone, progress is 0.75 and 1 s
  // is left; a zero wind-up counts as complete instead of dividing by zero.
  if (gathering) {
    const float w = sim::ToSingle(sim::BossLadder::UltimateWindUp(s.Floor));
    const float since = StateClock::Since(shown, tick);
    progress = w > 0.0f ? Clamp01(since / w) : 1.0f;
    secondsLeft = std::max(0.0f, w - since);
  }
  const Vec2 light = s.Lich.WinterSeat;
  // The tuning gives the full width, while the shadow shapes are built from half of it.
  static const float halfWidth = sim::ToSingle(sim::Tuning::WinterShadowWidth) * 0.5f;
  static const float length = sim::ToSingle(sim::Tuning::WinterShadowLength);
  _one.clear();
  if (gathering)
    _one.push_back(BossTelegraphs::ArenaShadows(s.Seat, sim::Tuning::BossArenaRadius, pillars,
                                                light, length, halfWidth));
  if (BossTelegraphs* painter = _painter.get()) {
    // The call is made with an empty list too. The cancel flag is masked in both winter stages, so
    // the warning giving way to the burst is not reported as a cancel.
    painter->Telegraph(_one, platform::Color(EnemyLook::TelegraphColour), progress, secondsLeft,
                       !inWinter && lent.CancelSeen);
    painter->BeginPaint();
    // The elapsed time goes over in ticks, fraction included; Storm turns it into seconds itself.
    if (bursting)
      Storm(lent, s, pillars, light, halfWidth, tick - static_cast<float>(shown.StateStartTick));
    painter->EndPaint();
  }
  // Shadows reach full strength a third of the way through the gathering: progress 0.2 gives 0.6,
  // and from about 0.33 on it stays at 1.
  ShowShadows(lent, inWinter ? pillars : std::span<const Vec2>(), light,
              gathering ? Clamp01(3.0f * progress) : 1.0f);
  _shadows.HidePillars(inWinter);
}

void LichAbsoluteWinter::Storm(const Lent& lent, const sim::BossState& s,
                               std::span<const Vec2> pillars, Vec2 light, float halfWidth,
                               float elapsedTicks) {
  static const float tickSeconds = sim::ToSingle(sim::Tuning::TickSeconds);
  static const float window = sim::ToSingle(sim::Tuning::UltimateWindowSeconds);
  static const float radius = sim::ToSingle(sim::Tuning::BossArenaRadius);
  static const float length = sim::ToSingle(sim::Tuning::WinterShadowLength);
  const float t = std::max(0.0f, tickSeconds * elapsedTicks);
  const float d = Clamp01(t / BlastSeconds);
  // Stays at 1 until FadeSeconds before the window closes, then falls to 0 at its end. The next
  // line smooths it, so 0.5 stays 0.5 but 0.25 becomes about 0.16.
  const float e = Clamp01((window - t) / FadeSeconds);
  const float h = e * e * (3.0f - 2.0f * e);
  // The front bursts out fast and eases into the arena's edge: halfway through the blast it
  // already stands at 87.5% of the radius. The floor of 0.3 keeps the ring from starting as a
  // point.
  const float reach = std::max(0.3f, radius * (1.0f - (1.0f - d) * (1.0f - d) * (1.0f - d)));
  // The flash preference softens the pulse but never removes it: a scale of 0 leaves 35% of it,
  // 0.5 leaves 67.5%.
  const float pulse = LichLook::WinterPulse(elapsedTicks) *
                      (0.35f + 0.65f * Clamp01(game::Preferences::FlashScale()));

  // Built from the same seat, radius, pillars and light as the gathering's warning, so the burst
  // covers the ground that was announced.
  if (BossTelegraphs* painter = _painter.get())
    painter->Paint(BossTelegraphs::ArenaShadows(s.Seat, sim::Tuning::BossArenaRadius, pillars,
                                                light, length, halfWidth),
                   platform::Color(0.38f, 0.67f, 1.0f, 0.14f * h + 0.17f * pulse), 0.0f, 1.0f,
                   true);

  // Capping the frame time keeps a long hitch from releasing a great clump of particles at once.
  const float dt = std::min(platform::Time::DeltaTime(), StormFrameCap);
  const float seatX = sim::ToSingle(s.Seat.X), seatY = sim::ToSingle(s.Seat.Y);
  const Vector3 seat = game::SimSpace::ToWorld(s.Seat, 0.0f);
  platform::ParticleSystem* mist = lent.Mist;
  if (d < 1.0f && mist != nullptr) {
    for (int k = LichTornado::Owed(_blastMist, 260.0f, dt); k > 0; --k) {
      const float angle = Dice().Range(0.0f, 2.0f * Pi);
      const float dx = std::cos(angle), dy = std::sin(angle);
      const float r = reach * Dice().Range(0.75f, 0.95f);
      const Vec2 at(sim::FromSingle(seatX + dx * r), sim::FromSingle(seatY + dy * r));
      // A particle that would land in a pillar's shadow is dropped, not moved, so the sheltered
      // strips stay clear and the mist around them grows no denser.
      if (sim::CatacombAttacks::InWinterShadow(s, at)) continue;
      StormMist(*mist, at, Vector3(1.6f * dx, 0.5f, 1.6f * dy), 0.8f, Dice().Range(1.4f, 2.2f),
                0.42f);
    }
  } else {
    // Zeroed once the front has arrived, so the next blast does not start with a remainder from
    // this one.
    _blastMist = 0.0f;
  }
  if (mist != nullptr)
    for (int k = LichTornado::Owed(_stormMist, 55.0f * h, dt); k > 0; --k) {
      const Vec2 at = StormSpot(s, radius);
      if (sim::CatacombAttacks::InWinterShadow(s, at)) continue;
      const Vector3 wind =
          Swirl(seat, game::SimSpace::ToWorld(at, 0.0f), 1.2f) + platform::Axes::Up * 0.15f;
      StormMist(*mist, at, wind, 1.2f, Dice().Range(1.6f, 2.4f), 0.24f + 0.06f * pulse);
    }
  if (platform::ParticleSystem* snow = lent.Snow) {
    platform::EmitParams p;
    // The rate follows the fade, so snowfall thins from 120 a second to none as the window closes.
    for (int k = LichTornado::Owed(_stormSnow, 120.0f * h, dt); k > 0; --k) {
      const Vec2 at = StormSpot(s, radius);
      if (sim::CatacombAttacks::InWinterShadow(s, at)) continue;
      const Vector3 point = game::SimSpace::ToWorld(at, Dice().Range(0.3f, 2.6f));
      p.Position = point;
      p.Velocity = Swirl(seat, point, 4.5f) - platform::Axes::Up * 0.8f;
      p.StartLifetime = Dice().Range(0.5f, 0.8f);
      snow->Emit(p, 1);
    }
  }
}

void LichAbsoluteWinter::StormMist(platform::ParticleSystem& mist, Vec2 spot, Vector3 velocity,
                                   float life, float size, float alpha) {
  platform::EmitParams p;
  p.Position = game::SimSpace::ToWorld(spot, Dice().Range(0.2f, 0.8f));
  p.Velocity = velocity;
  p.StartLifetime = life;
  p.StartSize = size;
  p.StartColor = platform::Color32::From(platform::Color(0.86f, 0.95f, 1.0f, alpha));
  mist.Emit(p, 1);
}

Vec2 LichAbsoluteWinter::StormSpot(const sim::BossState& s, float radius) {
  const float angle = Dice().Range(0.0f, 2.0f * Pi);
  // The square root spreads spots evenly over the disc; a plain draw would crowd them around the
  // seat. A draw of 0.25 lands at 44% of the radius, and the 0.88 keeps spots off the rim.
  const float r = std::sqrt(Dice().Value()) * radius * 0.88f;
  return {sim::FromSingle(sim::ToSingle(s.Seat.X) + r * std::cos(angle)),
          sim::FromSingle(sim::ToSingle(s.Seat.Y) + r * std::sin(angle))};
}

Vector3 LichAbsoluteWinter::Swirl(Vector3 seat, Vector3 point, float speed) {
  const Vector3 flat(point.x - seat.x, 0.0f, point.z - seat.z);
  const float length = std::sqrt(flat.x * flat.x + flat.z * flat.z);
  // At the seat itself there is no direction to normalise, so the wind there is zero.
  if (length <= 0.01f) return Vector3(0.0f);
  const Vector3 r = flat / length;
  const Vector3 turn(-r.z, 0.0f, r.x);
  // Mostly a turn around the seat with a tenth as much outward drift; height plays no part, so
  // callers add their own rise or fall.
  return (0.1f * r + turn) * speed;
}

void LichAbsoluteWinter::ShowShadows(const Lent& lent, std::span<const Vec2> pillars, Vec2 light,
                                     float strength) {
  const sim::SimWorld* world = lent.Loop != nullptr ? &lent.Loop->World() : nullptr;
  // The seat falls back to zero when there is no loop or the world holds no boss.
  const Vec2 seat = world != nullptr && world->Boss != nullptr ? world->Boss->Seat : Vec2::Zero;
  _shadows.Show(lent.Holder, pillars, light, seat, strength);
}

}  // namespace presentation

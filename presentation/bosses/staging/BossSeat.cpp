/*
 * Draws the glowing floor well in two ways. Events handled in BossStaging open, sink or close the
 * seat held in _current, which then animates itself in OnAfterFrame from the times stored when it
 * began, until RemoveNow destroys it. BossOpeningView instead makes its own rift or seat and draws
 * it on each Step from the AI stage and render tick, without registering it as current. Begin
 * installs a current seat and removes the one before, while Create only builds a hidden one.
 * ReconcileSunkSeat checks a sunk seat against the world and removes it once the boss no longer
 * needs it.
 */
#include "presentation/bosses/staging/BossSeat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EventRows.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/DangerLook.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningCore.h"

namespace presentation {

namespace {

using platform::Color;

constexpr float Infinity = std::numeric_limits<float>::infinity();

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }

Color Blend(Color a, Color b, float t) noexcept {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f);
}

Color Scaled(Color c, float f) noexcept { return Color(c.r * f, c.g * f, c.b * f, 1.0f); }

// The hue at full strength, deepened.
Color Normalised(Color hue) noexcept {
  // Dividing by the largest channel keeps the hue's proportions: 0.2, 0.4, 0.8 becomes 0.2375,
  // 0.475, 0.95 before deepening. A near-black hue is returned as it is, to avoid dividing by
  // about zero.
  const float m = std::max({hue.r, hue.g, hue.b});
  if (m <= 0.0001f) return hue;
  return ElementPalette::Deepened(
      Color(hue.r / m * 0.95f, hue.g / m * 0.95f, hue.b / m * 0.95f, 1.0f));
}

// One name per possible swirl; Create caps the arcs at four to stay inside this array.
const char* const SwirlNames[] = {"Swirl0", "Swirl1", "Swirl2", "Swirl3"};

}  // namespace

// A plain pointer that does not own the seat. RemoveNow and OnDestroy both clear it, so it does
// not dangle whichever way the seat goes.
BossSeat* BossSeat::_current = nullptr;

const BossSeat::Style& BossSeat::Shared() {
  // Lives for the whole program, so the _style pointers kept by seats stay valid. The second
  // swirl's negative spin turns it against the first.
  static const Style style{
      platform::Vector2(3.1f, 3.1f),
      {platform::Vector3(0.72f, 140.0f, 160.0f), platform::Vector3(0.42f, 170.0f, -230.0f)}};
  return style;
}

const BossSeat::Style& BossSeat::StyleOf(sim::EnemyKind) { return Shared(); }

BossSeat& BossSeat::Create(const platform::MeshRenderer& footprint, platform::Transform* parent,
                           const char* name, sim::EnemyKind kind) {
  platform::GameObject& object = platform::GameObject::Create(name, parent);
  auto& seat = object.AddComponent<BossSeat>();
  seat._kind = kind;
  seat._style = &StyleOf(kind);
  seat._closeAt = Infinity;
  const platform::MaterialPtr material = footprint.SharedMaterial();
  const platform::MaterialPtr over = DangerLook::Queued(material, DangerLook::RimQueue);
  seat._well = GroundWell::Part(footprint, object.Transform(), "Well", material);
  const std::size_t arcs = std::min<std::size_t>(seat._style->Arcs.size(), 4);
  for (std::size_t i = 0; i < arcs; ++i)
    seat._arcs.emplace_back(GroundWell::Part(footprint, object.Transform(), SwirlNames[i], over));
  seat._rim = GroundWell::Part(footprint, object.Transform(), "Rim", over);
  // An open of zero switches every renderer off, so the clones stay hidden until the first real
  // Draw.
  seat.Draw(sim::Vec2{}, 0.0f, 0.0f, 0.0f, 0.0f);
  return seat;
}

BossSeat& BossSeat::Begin(const platform::MeshRenderer& footprint, sim::EnemyKind kind,
                          sim::Vec2 point) {
  if (_current != nullptr) _current->RemoveNow();
  BossSeat& seat = Create(footprint, nullptr, "BossSeat", kind);
  _current = &seat;
  seat._centre = point;
  seat._hot = seat._hotTarget = 1.0f;
  seat._selfDriven = true;
  return seat;
}

void BossSeat::Intro(const platform::MeshRenderer* footprint, sim::EnemyKind kind, sim::Vec2 point,
                     float swellSeconds, float delay, float holdSeconds) {
  if (std::isnan(holdSeconds)) holdSeconds = WardenLook::EmergeSeconds();
  if (footprint == nullptr || swellSeconds < 0.5f) return;
  const float now = platform::Time::ScaledTime();
  BossSeat* seat = _current;
  // Repeated risings at one spot continue the same seat instead of stacking a second one on it.
  const bool reuse = seat != nullptr && seat->_kind == kind &&
                     sim::ToSingle(sim::Vec2::Distance(seat->_centre, point)) < SameSpot;
  if (!reuse) {
    if (seat != nullptr) {
      // The old seat closes and destroys itself while the new one opens.
      seat->_closeAt = std::min(seat->_closeAt, now);
      // Begin removes the current seat at once, so the old one is detached first to keep its
      // closing animation.
      _current = nullptr;
    }
    seat = &Begin(*footprint, kind, point);
  }
  seat->_centre = point;
  seat->_sunk = false;
  // A reused seat swells on from its present width rather than snapping shut and starting at zero.
  seat->_openFrom = seat->_open;
  seat->_hotTarget = 1.0f;
  seat->_born = now + delay;
  seat->_swellSeconds = swellSeconds;
  // The close is counted inside the hold: with no delay, a swell of 1 s and a hold of 2 s, closing
  // starts at 2.55 s and ends at 3 s.
  seat->_closeAt = now + delay + swellSeconds + holdSeconds - CloseSeconds;
}

void BossSeat::Sink(const platform::MeshRenderer* footprint, sim::EnemyKind kind, sim::Vec2 point,
                    float seconds) {
  if (footprint == nullptr) return;
  const float now = platform::Time::ScaledTime();
  BossSeat& seat = Begin(*footprint, kind, point);
  seat._sunk = true;
  seat._born = now;
  // The floor of 0.1 s keeps the division by _swellSeconds in OnAfterFrame away from zero.
  seat._swellSeconds = std::max(seconds, 0.1f);
  // The Catacomb boss's seat shows its own hue from the start; the other kinds sink into the plain
  // seat red.
  seat._hot = seat._hotTarget = kind == sim::EnemyKind::CatacombBoss ? 1.0f : 0.0f;
  // A fallback end, in case neither a closing event nor ReconcileSunkSeat ends the seat sooner.
  seat._closeAt = now + HoldGiveUpSeconds;
}

void BossSeat::CloseSunk(float shutSeconds) {
  if (_current == nullptr) return;
  const float now = platform::Time::ScaledTime();
  // Closing starts early enough to finish with the rift: a shut of 1 s starts it after 0.55 s.
  // Taking the minimum means a close already due sooner is not put off.
  _current->_closeAt =
      std::min(_current->_closeAt, now + std::max(0.0f, shutSeconds - CloseSeconds));
}

void BossSeat::CloseAll() {
  if (_current != nullptr)
    _current->_closeAt = std::min(_current->_closeAt, platform::Time::ScaledTime());
}

// Unlike CloseAll, this removes the seat at once, with no closing animation.
void BossSeat::CloseFor(sim::EnemyKind kind) {
  if (_current != nullptr && _current->_kind == kind) _current->RemoveNow();
}

// Removes a sunk seat whose boss has died, gone, changed kind or left the sinking stages, without
// relying on an event to say so.
void BossSeat::ReconcileSunkSeat(const sim::SimWorld& world, double presentationTick) {
  BossSeat* seat = _current;
  if (seat == nullptr || !seat->_sunk) return;
  const sim::BossState* boss = world.Boss.get();
  bool needed = false;
  if (boss != nullptr && boss->Kind == seat->_kind && !boss->OpeningIntro()) {
    const sim::EnemyState* enemy = world.FindEnemy(boss->EnemyId);
    if (enemy != nullptr && enemy->Alive())
      needed = boss->Ai.State.Stage == sim::AiStage::RiftClosing ||
               (boss->Ai.State.Stage == sim::AiStage::Sunk &&
                boss->Ai.StateStartTick < boss->SinkEndTick);
  }
  if (needed) {
    seat->_confirmedClosedTick.reset();
    return;
  }
  // The first tick found closed is remembered and the seat stays until the presentation gets
  // there: confirmed at tick 200, it is kept at 197.5 and removed at 200. If the boss needs it
  // again meanwhile, the tick is dropped.
  if (!seat->_confirmedClosedTick) seat->_confirmedClosedTick = world.Tick;
  if (presentationTick >= static_cast<double>(*seat->_confirmedClosedTick)) CloseFor(seat->_kind);
}

// May be called repeatedly; _removed lets only the first call destroy the object. Switching it off
// first hides it right away.
void BossSeat::RemoveNow() {
  if (_current == this) _current = nullptr;
  if (_removed) return;
  _removed = true;
  _selfDriven = false;
  GameObject().SetActive(false);
  platform::Destroy(GameObject());
}

void BossSeat::OnAfterFrame() {
  if (!_selfDriven || _removed) return;
  const float now = platform::Time::ScaledTime();
  // Stays 0 while a delayed _born lies ahead, so the seat holds its starting width until then.
  const float a = Clamp01((now - _born) / _swellSeconds);
  // Smoothstep, gentle at both ends: a quarter of the way through the swell gives 0.0625 * 2.5,
  // about 0.16.
  const float s = Clamp01(a * a * (3.0f - 2.0f * a));
  float open = _openFrom + (1.0f - _openFrom) * s;
  if (now > _closeAt) {
    // The close starts slowly and speeds up: halfway, at 0.225 s, c is 0.5 and the seat still has
    // 0.75 of its width.
    const float c = (now - _closeAt) / CloseSeconds;
    if (c >= 1.0f) return RemoveNow();
    open *= 1.0f - c * c;
  }
  // Heat moves at most 3 a second, so going from red to the full hue takes a third of a second at
  // any frame rate.
  const float step = 3.0f * platform::Time::DeltaTime();
  _hot = _hot + std::clamp(_hotTarget - _hot, -step, step);
  _open = open;
  // A bell-shaped bump centred on the end of the swell: 12% wider at that moment, about 4.4% a
  // quarter second either side. It goes only into Draw, so _open stays the plain width that a
  // reuse starts from.
  const float k = 4.0f * (now - _born - _swellSeconds);
  const float pulse = std::exp(-k * k);
  Draw(_centre, open * (1.0f + 0.12f * pulse), now - _born, _hot, 0.0f);
}

void BossSeat::OnDestroy() {
  if (_current == this) _current = nullptr;
}

void BossSeat::Draw(sim::Vec2 centre, float open, float time, float hot, float flare) {
  // The renderers are switched before the early return, so a closed seat is really hidden and not
  // left at its last size.
  const bool visible = open > 0.002f;
  if (platform::MeshRenderer* r = _well.Get()) r->SetEnabled(visible);
  if (platform::MeshRenderer* r = _rim.Get()) r->SetEnabled(visible);
  for (const auto& arc : _arcs)
    if (platform::MeshRenderer* r = arc.Get()) r->SetEnabled(visible);
  if (!visible || _style == nullptr) return;
  const Color n = Normalised(BossLook::Hue(_kind));
  const float h = Clamp01(hot);
  const Color well = Blend(BossLook::SeatRed, n, h);
  Transform().SetPosition(game::SimSpace::ToWorld(centre, 0.04f + Lift));
  Transform().SetRotation(platform::IdentityRotation);
  // Breathes by 3%: a fully open seat of radius 3.1 runs from about 3.01 to 3.19.
  const float radius = (1.0f + 0.03f * std::sin(5.3f * time)) * open * _style->Size.x;
  if (platform::MeshRenderer* r = _well.Get())
    GroundWell::Disc(*r, _block, radius, well, DangerLook::PartFill, 0.95f, 0.12f, 0.0f);
  if (platform::MeshRenderer* r = _rim.Get()) {
    const float level =
        (flare + 1.0f) * 2.0f * (0.85f + 0.15f * std::sin(17.0f * time) * std::sin(6.1f * time));
    GroundWell::Disc(*r, _block, radius, well, DangerLook::PartRim, 0.0f, level,
                     0.35f + 0.25f * Clamp01(flare));
  }
  const float gain = 1.0f + 0.4f * flare;
  const Color glow = Blend(BossLook::SeatGlow, Scaled(n, 1.7f), h);
  for (std::size_t i = 0; i < _arcs.size(); ++i) {
    platform::MeshRenderer* r = _arcs[i].Get();
    if (r == nullptr) continue;
    const platform::Vector3 arc = _style->Arcs[i];
    // Even swirls take the well's colour and odd ones the separate glow, so neighbours stay
    // distinct at any heat.
    const Color colour = i % 2 == 0 ? Scaled(well, 1.6f * gain) : Scaled(glow, gain);
    GroundWell::Arc(*r, _block, radius * arc.x, radius * (i == 0 ? 0.14f : 0.12f), arc.y,
                    (i == 0 ? 0.0f : 90.0f) + arc.z * time, colour, 0.85f);
  }
}

// The rift and seat are scene objects held only by reference, so the view has to destroy them
// itself.
BossOpeningView::~BossOpeningView() { Clear(); }

namespace {

// The fields both boss records supply, so Step can treat the Warden and the element bosses alike.
struct Opening {
  sim::EnemyKind Kind = sim::EnemyKind::Runner;
  sim::AiState Ai{};
  sim::Vec2 Point{};
  int Body = 0;
};

// The Warden's record is tried first and wins if both are opening; out is left untouched when
// neither is.
bool Find(const sim::SimWorld* world, Opening& out) {
  if (world == nullptr) return false;
  if (const sim::WardenState* w = world->Warden.get();
      w != nullptr && w->InOpening() && sim::BossSequence::IsOpeningStage(w->Ai.State.Stage)) {
    out = {sim::EnemyKind::Warden, w->Ai, w->Rift, w->EnemyId};
    return true;
  }
  if (const sim::BossState* b = world->Boss.get();
      b != nullptr && b->OnAi() && b->OpeningIntro() && sim::BossSequence::Applies(b->Kind) &&
      sim::BossSequence::IsOpeningStage(b->Ai.State.Stage)) {
    out = {b->Kind, b->Ai, b->Seat, b->EnemyId};
    return true;
  }
  return false;
}

}  // namespace

void BossOpeningView::Step(const sim::SimWorld* world, float renderTick,
                           const platform::MeshRenderer* footprint) {
  Opening found;
  if (!Find(world, found)) return Clear();
  Active = true;
  const sim::AiStage stage = found.Ai.State.Stage;
  const float since = StateClock::Since(found.Ai, renderTick);
  float flare = 0.0f;
  const float open = WardenRift::Opening(stage, since, flare);
  if (footprint != nullptr && open > 0.002f) {
    float time = sim::ToSingle(sim::Tuning::TickSeconds) * renderTick;
    // Adds time by the square of the stage's age, so the swirls spin ever faster while closing:
    // 0.3 s extra at 0.5 s.
    if (stage == sim::AiStage::RiftClosing) time += 1.2f * since * since;
    if (found.Kind == sim::EnemyKind::Warden) {
      if (_rift.Get() == nullptr)
        _rift = WardenRift::Create(*footprint, nullptr, "WardenOpeningRift");
      _rift->Draw(found.Point, open, time, flare);
    } else {
      if (_seat.Get() == nullptr)
        _seat = BossSeat::Create(*footprint, nullptr, "BossOpeningSeat", found.Kind);
      _seat->Draw(found.Point, open, time, 1.0f, flare);
    }
  } else {
    // Objects already made are hidden, not destroyed, so they can be drawn again later in the same
    // opening.
    if (WardenRift* rift = _rift.Get()) rift->Draw(sim::Vec2{}, 0.0f, 0.0f, 0.0f);
    if (BossSeat* seat = _seat.Get()) seat->Draw(sim::Vec2{}, 0.0f, 0.0f, 0.0f, 0.0f);
  }
  const CameraCue::Output camera = FeedbackRules::BossIntroCamera(stage, since);
  Zoom = camera.Zoom;
  Focus = camera.Focus;
  sim::Vec2 p = found.Point;
  // The camera follows the boss's body once it exists and otherwise looks at the rift or seat.
  if (found.Body != 0)
    if (const sim::EnemyState* body = world->FindEnemy(found.Body)) p = body->Position;
  Point = game::SimSpace::ToWorld(p, 0.0f);
}

// Step calls this whenever no opening is running. The zoom and focus go back to neutral even if
// nothing was drawn, and repeated calls find the references empty.
void BossOpeningView::Clear() {
  Active = false;
  Zoom = 1.0f;
  Focus = 0.0f;
  if (WardenRift* rift = _rift.Get()) {
    rift->GameObject().SetActive(false);
    platform::Destroy(rift->GameObject());
  }
  if (BossSeat* seat = _seat.Get()) seat->RemoveNow();
  _rift = nullptr;
  _seat = nullptr;
}

namespace BossStaging {

namespace {

using Footprint = const platform::MeshRenderer*;

void WardenRising(const sim::SimWorld&, const sim::SimEvent& e, Footprint footprint) {
  WardenRift::BeginIntro(footprint, e.Position, sim::ToSingle(e.Amount));
}

void PhaseChanged(const sim::SimWorld&, const sim::SimEvent& e, Footprint) {
  // Only a negative Other closes seats; other phase changes leave them open.
  if (e.Other < 0) BossSeat::CloseAll();
}

void Rising(const sim::SimWorld& world, const sim::SimEvent& e, Footprint footprint) {
  const sim::BossState* boss = world.Boss.get();
  // The opening view draws a boss's first rising itself.
  if (boss == nullptr || (boss->OpeningIntro() && sim::BossSequence::Applies(boss->Kind))) return;
  // The event's amount is the swell time, and the NaN hold asks Intro for the emerge time.
  BossSeat::Intro(footprint, boss->Kind, e.Position, sim::ToSingle(e.Amount), 0.0f,
                  std::numeric_limits<float>::quiet_NaN());
}

void Sank(const sim::SimWorld& world, const sim::SimEvent& e, Footprint footprint) {
  if (const sim::BossState* boss = world.Boss.get())
    BossSeat::Sink(footprint, boss->Kind, e.Position, sim::ToSingle(sim::Tuning::BossSinkSeconds));
}

void RiftClosing(const sim::SimWorld& world, const sim::SimEvent&, Footprint) {
  // During the opening the rift's closing is drawn by BossOpeningView, so the current seat is left
  // alone.
  if (const sim::BossState* boss = world.Boss.get(); boss != nullptr && !boss->OpeningIntro())
    BossSeat::CloseSunk(WardenRift::ShutSeconds());
}

// The staging's handler of each event type it stages, in the types' order.
using Row = event_rows::Row<void (*)(const sim::SimWorld& world, const sim::SimEvent& e,
                                     Footprint footprint)>;
constexpr std::array kRows{
    Row{sim::SimEventType::WardenRising, &WardenRising},
    Row{sim::SimEventType::BossPhaseChanged, &PhaseChanged},
    Row{sim::SimEventType::BossRising, &Rising},
    Row{sim::SimEventType::BossSank, &Sank},
    Row{sim::SimEventType::BossRiftClosing, &RiftClosing},
};
// Fails the build if a row is added out of order.
static_assert(event_rows::InOrder(kRows), "the rows follow the event types' order");
constexpr auto kByType = event_rows::Spread(kRows);

}  // namespace

void Handle(const sim::SimWorld& world, const sim::SimEvent& e,
            const platform::MeshRenderer* footprint) {
  // Event types without a row give no handler and are ignored.
  if (const auto handle = event_rows::Of(kByType, e.Type)) handle(world, e, footprint);
}

}  // namespace BossStaging

}  // namespace presentation

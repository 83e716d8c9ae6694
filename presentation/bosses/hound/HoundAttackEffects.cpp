/*
 * Turns the hound's simulation state and events into what the player sees: floor warnings,
 * summoned books, storm orbs and lightning. Show runs each frame; it latches the attack being
 * told, appends the ground shapes, places books and orbs, and paints between the ground painter's
 * BeginPaint and EndPaint. OnEvent looks up a handler by event type, and the strike handlers draw
 * from the values Show latched, so Show must have seen the attack first. Lightning goes through
 * the shared HoundStormEffects, which the orbs also point to. Book and orb views are pooled: they
 * grow on demand and are switched off when not needed.
 */
#include "presentation/bosses/hound/HoundAttackEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/hound/HoundTomeView.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/EventRows.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/combat/Collision.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using sim::AiStage;
using sim::BossAttack;
using sim::SimScalar;
using sim::Vec2;
namespace HR = sim::HoundRules;

namespace {

float TickSeconds() { return sim::ToSingle(sim::Tuning::TickSeconds); }

Vec2 Along(Vec2 from, Vec2 direction, float metres) {
  return from + direction * sim::FromSingle(metres);
}

// Keeps the low 32 bits, so a key built from a large tick count wraps around instead of
// overflowing signed arithmetic.
int Wrap(std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }

bool PageHoldIn(const sim::BossState& state, AiStage stage) {
  return state.Ai.State == sim::StateId(sim::AiAttack::PageHold, stage);
}

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

// Works on a copy, so recolouring a book leaves the body's own material as it was. Without a
// surface it starts from the plain toon shader.
platform::MaterialPtr BookMaterial(const platform::MaterialPtr& surface, const char* name,
                                   platform::Color colour) {
  auto m = surface != nullptr ? std::make_shared<platform::Material>(*surface)
                              : std::make_shared<platform::Material>("Velmora/Toon");
  m->SetName(name);
  // A glowing seal lends its surface, not its glow.
  m->DisableKeyword("_EMISSION");
  // Shaders differ in what they call their main colour, so both names are tried and a property the
  // shader lacks is skipped.
  for (const char* property : {"_BaseColor", "_Color"})
    if (m->HasProperty(property)) m->SetColor(property, colour);
  if (m->HasProperty("_RimStrength")) m->SetFloat("_RimStrength", 0.12f);
  if (m->HasProperty("_TintStrength")) m->SetFloat("_TintStrength", 0.0f);
  return m;
}

}  // namespace

// The order matters: the root comes first because all the views hang under it, _owned is filled
// before EnsureBooks hands its materials to the books, and _storm exists before the charge orbs
// take its pointer.
HoundAttackEffects::HoundAttackEffects(platform::Transform* parent,
                                       const platform::MaterialPtr& surface,
                                       const platform::MaterialPtr& beam, const EffectLibrary* fx) {
  platform::Transform& root =
      platform::GameObject::Create("Hound attack effects", parent).Transform();
  _root = root;
  _storm = std::make_unique<HoundStormEffects>(&root, fx);
  _groundEffects = fx;
  _crackle = std::make_unique<HoundWakeCrackle>(&root, fx);
  _owned = {BookMaterial(surface, "Hound archive leather", Leather),
            BookMaterial(surface, "Hound archive parchment", Parchment),
            BookMaterial(surface, "Hound archive brass", Brass),
            BookMaterial(surface, "Hound archive ink", Ink)};
  EnsureBooks(BookViews);
  _orbMaterial = fx != nullptr ? fx->ArcMaterial() : beam;
  _chargeOrbs.reserve(ChargeOrbViews);
  for (int k = 0; k < ChargeOrbViews; ++k)
    _chargeOrbs.emplace_back(&root, _storm.get(), _orbMaterial);
}

// Destroy may already have been called by the owner. _storm is kept through it, so the Hide inside
// a second run still has something to clear.
HoundAttackEffects::~HoundAttackEffects() { Destroy(); }

// Only ever grows the pool, and does nothing once the root is gone. Growing can move the vector's
// elements, so a reference into _books must not be held across this call.
void HoundAttackEffects::EnsureBooks(int count) {
  if (_root.Get() == nullptr) return;
  while (static_cast<int>(_books.size()) < count)
    _books.emplace_back(_root.Get(), static_cast<int>(_books.size()), _owned[0], _owned[1],
                        _owned[2], _owned[3]);
}

// Decides from the stage whether the body counts as moving. Active counts only for ThunderCharge,
// Dash counts for every attack, and Bursting follows damaging, where a missing value is taken as
// true.
void HoundAttackEffects::Motion(platform::Vector3 from, platform::Vector3 to, AiStage stage,
                                BossAttack attack, std::optional<bool> damaging) {
  bool moving = false;
  if (stage == AiStage::Active)
    moving = attack == BossAttack::ThunderCharge;
  else if (stage == AiStage::Dash)
    moving = true;
  else if (stage == AiStage::Bursting)
    moving = damaging.value_or(true);
  _storm->Motion(from, to, moving, attack == BossAttack::None || attack == BossAttack::DoubleBack);
}

// The effects' handler of each event type they draw, in the types' order.
struct HoundAttackEffects::EventRows {
  using Row = event_rows::Row<void (HoundAttackEffects::*)(const sim::SimEvent&, float,
                                                           const sim::BossState*)>;
  using T = sim::SimEventType;
  using H = HoundAttackEffects;
  // A new row must go at its event type's place in the enum order, or the assertion below stops
  // the build. ByType is the table OnEvent indexes, and a type without a row is ignored.
  static constexpr std::array Rows{
      Row{T::TelegraphCancelled, &H::OnCancelled},
      Row{T::EnemyAttacked, &H::OnStrike},
      Row{T::BossCharged, &H::OnCharged},
      Row{T::BossWindowTick, &H::OnWindowTick},
      Row{T::BossStormWallImpact, &H::OnWallImpact},
      Row{T::HoundZoneMoment, &H::OnZoneMoment},
  };
  static_assert(event_rows::InOrder(Rows), "the rows follow the event types' order");
  static constexpr auto ByType = event_rows::Spread(Rows);
};

void HoundAttackEffects::OnEvent(const sim::SimEvent& e, float engineNow,
                                 const sim::BossState* state) {
  if (const auto handler = event_rows::Of(EventRows::ByType, e.Type))
    (this->*handler)(e, engineNow, state);
}

// e.Other names the attack that struck. Apart from Cutoff, which lands at the event's own
// position, the strikes use the origin, aim, reach and marks latched by Show.
void HoundAttackEffects::OnStrike(const sim::SimEvent& e, float, const sim::BossState*) {
  switch (static_cast<BossAttack>(e.Other)) {
    case BossAttack::BoltLines:
      // Marks come in start and end pairs. Six marks give three lances; with five, n stops after 1
      // and the unpaired last mark is skipped.
      for (std::size_t n = 0; 2 * n + 1 < _locked.size(); ++n)
        _storm->Lance(_locked[2 * n], _locked[2 * n + 1], sim::ToSingle(HR::LineHalfWidth), true);
      break;
    case BossAttack::ChainLash:
      _storm->Tail(_origin, _aim, _reach);
      break;
    case BossAttack::ChargedSwipe:
      _storm->Physical(_origin, _aim, _reach, false);
      break;
    case BossAttack::Cutoff:
      _storm->Landing(e.Position, sim::ToSingle(HR::CutoffRadius));
      break;
    default:
      break;
  }
}

// Leaves the latched attack and the burning books alone; only the charge orbs and the lightning
// go.
void HoundAttackEffects::OnCancelled(const sim::SimEvent&, float, const sim::BossState*) {
  for (HoundOrbVisual& orb : _chargeOrbs) orb.Hide();
  _storm->Clear();
}

void HoundAttackEffects::OnCharged(const sim::SimEvent& e, float, const sim::BossState*) {
  // Uses the length carried by the event instead of _reach, and only when HoundBite is the attack
  // last latched.
  if (e.Other == 0 && _attack == BossAttack::HoundBite)
    _storm->Physical(_origin, _aim, sim::ToSingle(e.Amount), true);
}

void HoundAttackEffects::OnZoneMoment(const sim::SimEvent& e, float engineNow,
                                      const sim::BossState*) {
  // The moment sits in the low byte of e.Other and the mask drops whatever lies above it: 0x0203
  // reads as moment 3.
  const auto moment = static_cast<sim::HoundZoneMoment>(e.Other & 0xFF);
  if (moment == sim::HoundZoneMoment::SquallStruck)
    _storm->Landing(e.Position, sim::ToSingle(sim::Tuning::HoundSquallRadius));
  if (moment == sim::HoundZoneMoment::TomeDestroyed || moment == sim::HoundZoneMoment::TomeBurned)
    _storm->Charge(game::SimSpace::ToWorld(e.Position, 2.0f), 1.0f);
  if (moment == sim::HoundZoneMoment::TomeBurned) {
    // _burned and _burnedAt are parallel lists: entry j of one belongs to entry j of the other.
    // Both must be pushed, erased and cleared together.
    _burned.push_back(e.Position);
    _burnedAt.push_back(engineNow);
  }
}

void HoundAttackEffects::OnWindowTick(const sim::SimEvent& e, float, const sim::BossState*) {
  // Here the attack's number travels in Amount, a scalar, so it is rounded rather than cut: 6.999
  // must read as 7, not 6.
  const int attack = static_cast<int>(std::lround(sim::ToSingle(e.Amount)));
  if (attack == static_cast<int>(BossAttack::StormCircuit))
    _storm->Charge(game::SimSpace::ToWorld(e.Position, 1.5f), 1.0f);
  else if (attack == static_cast<int>(BossAttack::PageStorm))
    _storm->Landing(e.Position, sim::ToSingle(HR::BookRadius));
}

void HoundAttackEffects::OnWallImpact(const sim::SimEvent& e, float, const sim::BossState* state) {
  _storm->WallImpact(e.Position, WallHeading(e, state));
}

// Finds the direction of the leg that hit the wall, from the best source to the weakest: the
// latched marks, the marks of the state passed in, the latched aim, the state's aim, and at last a
// default vector.
Vec2 HoundAttackEffects::WallHeading(const sim::SimEvent& e, const sim::BossState* state) const {
  const auto leg = [&](const std::vector<Vec2>& marks) -> std::optional<Vec2> {
    // Leg k runs from mark k to mark k + 1, so four marks hold legs 0 to 2 and leg 3 gives
    // nothing. The sign is tested before the cast, since a negative number would become a huge
    // index.
    if (e.Other < 0 || static_cast<std::size_t>(e.Other) + 1 >= marks.size()) return std::nullopt;
    const auto k = static_cast<std::size_t>(e.Other);
    return (marks[k + 1] - marks[k]).Normalized();
  };
  if (_attack == BossAttack::StormCircuit)
    if (const auto d = leg(_locked)) return *d;
  if (state != nullptr && state->Attack() == BossAttack::StormCircuit)
    if (const auto d = leg(state->Marks)) return *d;
  // Until Show has latched an attack, _aim still has its default value; the length test keeps such
  // an aim from being used as a heading.
  if (_aim.LengthSquared() > SimScalar::FromRaw(42949)) return _aim;
  return state != nullptr ? state->Aim : Vec2{};
}

// Switches the views off but keeps them for reuse. Books that were burning are forgotten, so they
// don't resume when the effects are shown again; the latched attack stays.
void HoundAttackEffects::Hide() {
  for (const HoundOpenBook& book : _books)
    if (platform::Transform* root = book.Root()) root->GameObject().SetActive(false);
  _burned.clear();
  _burnedAt.clear();
  for (HoundOrbVisual& orb : _orbs) orb.Hide();
  for (HoundOrbVisual& orb : _chargeOrbs) orb.Hide();
  _storm->Clear();
  ClearWakeGround();
  if (_crackle != nullptr) _crackle->Clear();
}

// Hide runs first, while the crackle and the views still exist. Clearing _root afterwards makes
// EnsureBooks and the orb pool's growth do nothing.
void HoundAttackEffects::Destroy() {
  Hide();
  _crackle.reset();
  _books.clear();
  _orbs.clear();
  _chargeOrbs.clear();
  if (platform::Transform* root = _root.Get()) {
    root->GameObject().SetActive(false);
    platform::Destroy(root->GameObject());
  }
  _root = nullptr;
  _owned = {};
}

// Gives a shape its own progress and remaining seconds. With start 100, hit 160 and tick 130,
// Progress is 0.5 and Left is 30 ticks in seconds. The divisor is at least one tick, so equal
// start and hit don't divide by zero. Left isn't clamped and turns negative after the hit.
HoundAttackEffects::Shape HoundAttackEffects::Clock(Shape shape, float tick, float start,
                                                    float hit) {
  shape.Own = true;
  shape.Progress = std::clamp((tick - start) / std::max(1.0f, hit - start), 0.0f, 1.0f);
  shape.Fade = 1.0f;
  shape.Left = (hit - tick) * TickSeconds();
  return shape;
}

HoundAttackEffects::Shape HoundAttackEffects::StepCue(Shape shape, float tick, float start,
                                                      float hit) {
  shape = Clock(shape, tick, start, hit);
  const platform::Color c = EnemyLook::TelegraphColour;
  // Moves a channel 60 % of the way to 1: 0.2 becomes 0.2 + 0.8 * 0.6 = 0.68. Alpha goes through
  // it as well.
  const auto toWhite = [](float v) { return v + (1.0f - v) * 0.6f; };
  shape.Accent = {toWhite(c.r), toWhite(c.g), toWhite(c.b), toWhite(c.a)};
  return shape;
}

HoundAttackEffects::Shape HoundAttackEffects::TailShape(Vec2 at, Vec2 aim, SimScalar outer) {
  Shape shape = BossTelegraphs::Sector(at, aim, outer, 120.0f);
  shape.Kind = 6.0f;
  // Corner holds the band's width, not its inner radius: an outer radius of 6 with an inner one of
  // 2 gives 4.
  shape.Corner = sim::ToSingle(outer - HR::TailInner);
  shape.Radii = {0.0f, sim::ToSingle(outer), 0.0f, 0.0f};
  return shape;
}

// progress is the beam's place in its sweep. Without any marks the beam starts from the default
// vector.
Vec2 HoundAttackEffects::StepEnd(const sim::BossState& state, SimScalar progress,
                                 const sim::RoomShape* room) {
  const Vec2 m0 = state.Marks.empty() ? Vec2{} : state.Marks[0];
  const Vec2 end = HR::StormStepBeamEnd(state.Seat, m0, state.Aim, progress);
  if (room == nullptr) return end;
  SimScalar t{};
  bool flipX = false;
  bool flipY = false;
  // t is the fraction of the beam before the first wall: a 10 m beam with t at 0.4 ends 4 m from
  // its start. It is read only when a wall was found.
  if (sim::Collision::FirstWallEntry(*room, m0, end - m0, t, flipX, flipY, SimScalar::Zero, false))
    return m0 + (end - m0) * t;
  return end;
}

// Show compares this key with the last one to notice a new warning. A start tick of 100 and attack
// number 5 give 100 * 37 + 5 = 3705; in leg 2 of the frenzy that becomes 3705 * 17 + 2 = 62987.
int HoundAttackEffects::KeyOf(const sim::BossState& state, float tick) {
  const BossAttack attack = state.Attack();
  const AiStage stage = state.Ai.State.Stage;
  const bool circuit = attack == BossAttack::StormCircuit &&
                       (stage == AiStage::Gathering || stage == AiStage::Bursting);
  std::int64_t start = state.WindUpStartTick;
  // Bursting subtracts the length of the tell, so both frenzy stages count from the start of
  // gathering. If gathering began at 1000 and ran a tell of 90 ticks, bursting begins at 1090 and
  // still yields 1000. The first leg then keeps the key it had while gathering.
  if (attack == BossAttack::StormCircuit)
    start = state.Ai.StateStartTick -
            (stage == AiStage::Bursting ? HR::FrenzyTellTicks(state.Floor) : 0);
  int key = Wrap(start * 37 + static_cast<std::int64_t>(attack));
  if (circuit) {
    const int leg =
        stage == AiStage::Bursting
            ? HR::FrenzyLeg(sim::FromSingle(tick - static_cast<float>(state.Ai.StateStartTick)),
                            state.Floor)
            : 0;
    key = Wrap(static_cast<std::int64_t>(key) * 17 + leg);
  }
  return key;
}

// Live books take the first views in their list order, and burning ones take the views right after
// them. Burned books are timed by engineNow, everything else by tick and the time derived from it.
void HoundAttackEffects::PlaceBooks(const sim::BossState& state, float tick, float now,
                                    float progress, float engineNow, bool chargeDue) {
  const BossAttack attack = state.Attack();
  const AiStage stage = state.Ai.State.Stage;
  // Runs from the back, so erasing an entry doesn't shift those still to be checked.
  for (std::size_t j = _burned.size(); j-- > 0;)
    if (engineNow - _burnedAt[j] >= BurnSeconds) {
      _burned.erase(_burned.begin() + static_cast<std::ptrdiff_t>(j));
      _burnedAt.erase(_burnedAt.begin() + static_cast<std::ptrdiff_t>(j));
    }
  const std::vector<Vec2>& live = state.Hound.Books;
  const int count = static_cast<int>(live.size());
  EnsureBooks(count + static_cast<int>(_burned.size()));
  if (stage == AiStage::Dead) {
    for (const HoundOpenBook& book : _books)
      if (platform::Transform* root = book.Root()) root->GameObject().SetActive(false);
    return;
  }
  const bool tell = stage == AiStage::WindUp && attack == BossAttack::PageStorm;
  const bool gathering = stage == AiStage::Gathering && attack == BossAttack::PageStorm;
  const float c = Clamp01(progress);
  // Eases the growth in and out: a quarter of the way through it is about 0.16, at half exactly
  // 0.5, and it levels off at 1.
  const float grown = 3.0f * c * c - 2.0f * c * c * c;
  const bool charged = chargeDue && HoundTomeView::TomesCharged(&state);
  const bool squallGathering = PageHoldIn(state, AiStage::Gathering);
  const int whole = static_cast<int>(tick);
  for (int i = 0; i < static_cast<int>(_books.size()); ++i) {
    HoundOpenBook& book = _books[static_cast<std::size_t>(i)];
    platform::Transform* root = book.Root();
    if (root == nullptr) continue;
    // Every view beyond the live books is switched off here; the burning books' loop below
    // switches its own on again.
    root->GameObject().SetActive(i < count);
    if (i >= count) continue;
    root->SetPosition(game::SimSpace::ToWorld(live[static_cast<std::size_t>(i)],
                                              HoundTomeView::BookLift(now, i)));
    book.Pose(now, i, tell ? progress : 0.0f);
    // The summoned books grow out of the floor as the gathering runs.
    if (gathering && i >= count - 4) {
      root->SetLocalScale(root->LocalScale() * std::max(grown, 0.001f));
      root->SetPosition(root->Position() - platform::Vector3{0.0f, (1.0f - grown) * 0.65f, 0.0f});
    }
    // Alternate books spark on alternate ticks; the squall's lead book always.
    const bool lead = i == 0 && squallGathering;
    if (charged && (lead || (i + whole) % 2 == 0))
      _storm->Charge(root->Position(), lead ? 0.65f : 0.3f);
    // The sparks strengthen over the last 30 ticks of the wind-up: zero strength with 30 or more
    // left, 0.5 with 15 left, full at the end.
    if (tell && chargeDue)
      _storm->Charge(root->Position(),
                     Clamp01(1.0f - (static_cast<float>(state.Ai.StateEndTick) - tick) / 30.0f));
  }
  // These indices rely on EnsureBooks above having made room for the live and burning books
  // together.
  for (std::size_t j = 0; j < _burned.size(); ++j) {
    platform::Transform* root = _books[static_cast<std::size_t>(count) + j].Root();
    if (root == nullptr) continue;
    const float t = Clamp01((engineNow - _burnedAt[j]) / BurnSeconds);
    // Squaring makes the book leave slowly and then speed up: halfway through the burn q is 0.25,
    // so it has risen 0.75 m and keeps three quarters of its size.
    const float q = t * t;
    root->GameObject().SetActive(true);
    root->SetPosition(game::SimSpace::ToWorld(_burned[j], 2.0f + 3.0f * q));
    _books[static_cast<std::size_t>(count) + j].Pose(now, static_cast<int>(j), 0.0f);
    root->SetLocalScale(root->LocalScale() * std::max(1.0f - q, 0.001f));
  }
}

// Orb i always uses view i. Views beyond the list, orbs that have reached their EndTick and all
// orbs in stage Dead are hidden, not removed, so the pool keeps its largest size.
void HoundAttackEffects::ShowOrbs(const sim::BossState& state, float tick, float now,
                                  const game::GameLoop* loop) {
  const AiStage stage = state.Ai.State.Stage;
  const std::vector<sim::HoundOrb>& orbs = state.Hound.Orbs;
  const float height = sim::ToSingle(SimScalar(HR::OrbRadius)) + 0.12f;
  if (_root.Get() != nullptr)
    while (_orbs.size() < orbs.size()) _orbs.emplace_back(_root.Get(), _storm.get(), _orbMaterial);
  for (std::size_t i = 0; i < _orbs.size(); ++i) {
    if (stage != AiStage::Dead && i < orbs.size() && tick < static_cast<float>(orbs[i].EndTick))
      _orbs[i].Show(
          game::SimSpace::ToWorld(OrbAt(orbs[i], static_cast<int>(i), tick, loop), height), now,
          static_cast<int>(i), true);
    else
      _orbs[i].Hide();
  }
  // The howl's marks come in pairs; its charge orbs sit on the first of each.
  const bool howlTell = stage == AiStage::WindUp && state.Attack() == BossAttack::ThunderHowl;
  const std::vector<Vec2>& marks = state.Marks;
  for (std::size_t k = 0; k < _chargeOrbs.size(); ++k) {
    // At most four charge orbs show, though the pool holds more. A pair must be complete: five
    // marks put orbs on marks 0 and 2 only.
    if (k < 4 && howlTell && 2 * k + 1 < marks.size())
      _chargeOrbs[k].Show(game::SimSpace::ToWorld(marks[2 * k], height), now, static_cast<int>(k),
                          false);
    else
      _chargeOrbs[k].Hide();
  }
}

Vec2 HoundAttackEffects::OrbAt(const sim::HoundOrb& orb, int index, float tick,
                               const game::GameLoop* loop) {
  if (loop != nullptr && !loop->OwnsSimulation()) return loop->InterpolatedHoundOrb(orb, index);
  // The fraction of the tick blends the last two positions: at tick 200.25 the orb is drawn a
  // quarter of the way from the previous to the current one.
  const float f = std::clamp(tick - std::floor(tick), 0.0f, 1.0f);
  return orb.PreviousPosition + (orb.Position - orb.PreviousPosition) * sim::FromSingle(f);
}

// Adds to out without clearing it. Shapes that pass through Clock carry their own timing; the
// others are pushed as the BossTelegraphs builders return them.
void HoundAttackEffects::LiveShapes(const sim::BossState& state, const sim::EnemyState& body,
                                    float tick, const sim::RoomShape* room,
                                    std::vector<Shape>& out) {
  const BossAttack attack = state.Attack();
  const AiStage stage = state.Ai.State.Stage;
  const sim::HoundState& hound = state.Hound;
  const std::vector<Vec2>& marks = state.Marks;
  const Vec2 seat = state.Seat;
  const SimScalar arena = sim::Tuning::BossArenaRadius;
  const float windStart = static_cast<float>(state.WindUpStartTick);
  const float stageStart = static_cast<float>(state.Ai.StateStartTick);
  const float stageEnd = static_cast<float>(state.Ai.StateEndTick);

  if (stage == AiStage::WindUp) {
    switch (attack) {
      case BossAttack::ThunderCharge:
        out.push_back(BossTelegraphs::LaneClip(
            hound.Origin, HR::FrenzyWallPoint(seat, hound.Origin, hound.MoveTo), HR::RushHalfWidth,
            seat, arena));
        break;
      case BossAttack::DoubleBack:
        StormStepShapes(state, tick, room, out);
        break;
      case BossAttack::BoltLines:
        for (std::size_t i = 0; i + 1 < marks.size(); i += 2)
          out.push_back(BossTelegraphs::Lane(marks[i], marks[i + 1], HR::LineHalfWidth));
        break;
      case BossAttack::ChainLash:
        out.push_back(TailShape(hound.Origin, state.Aim, body.Radius + HR::Reach(attack)));
        break;
      case BossAttack::HoundBite:
        out.push_back(BossTelegraphs::Lane(hound.Origin, hound.MoveTo, HR::LungeHalfWidth));
        break;
      case BossAttack::ChargedSwipe:
        out.push_back(BossTelegraphs::Sector(hound.Origin, state.Aim,
                                             body.Radius + HR::Reach(attack), 60.0f));
        break;
      default:
        break;
    }
  }

  // The cutoff circle keeps filling across the change from wind-up to active.
  if (attack == BossAttack::Cutoff && (stage == AiStage::WindUp || stage == AiStage::Active) &&
      !marks.empty()) {
    // The wind-up's end has 0.3 s of ticks added, while Active uses its own end. If Active lasts
    // that long, both stages give the same hit tick and the fill doesn't jump. The circle is full
    // one tick before that end.
    const float end =
        stageEnd + (stage == AiStage::WindUp
                        ? static_cast<float>(sim::Tuning::Ticks(SimScalar(3) / SimScalar(10)))
                        : 0.0f);
    out.push_back(
        Clock(BossTelegraphs::Circle(marks[0], HR::CutoffRadius), tick, windStart, end - 1.0f));
  }

  if (stage == AiStage::WindUp && attack == BossAttack::PageStorm)
    for (const Vec2 book : hound.Books)
      out.push_back(Clock(BossTelegraphs::Circle(book, HR::BookRadius), tick, windStart, stageEnd));

  // The squall circles count from the start of the current stage, not from WindUpStartTick as the
  // circles above do.
  if (PageHoldIn(state, AiStage::WindUp))
    for (const Vec2 mark : marks)
      out.push_back(Clock(BossTelegraphs::Circle(mark, sim::Tuning::HoundSquallRadius), tick,
                          stageStart, stageEnd));

  // The frenzy always shows the next dash, wall to wall, one leg ahead.
  if (attack == BossAttack::StormCircuit &&
      (stage == AiStage::Gathering || stage == AiStage::Bursting))
    FrenzyDashShape(state, tick, out);
}

// Needs two marks, although only the first is used as the pivot here. The thin beam lane is drawn
// at sweep progress zero, where the beam will start.
void HoundAttackEffects::StormStepShapes(const sim::BossState& state, float tick,
                                         const sim::RoomShape* room, std::vector<Shape>& out) {
  const std::vector<Vec2>& marks = state.Marks;
  if (marks.size() < 2) return;
  const Vec2 seat = state.Seat;
  const SimScalar arena = sim::Tuning::BossArenaRadius;
  const float windStart = static_cast<float>(state.WindUpStartTick);
  const float stageEnd = static_cast<float>(state.Ai.StateEndTick);
  const Vec2 m0 = marks[0];
  out.push_back(Clock(BossTelegraphs::SectorClip(m0, state.Aim, sim::ToSingle(HR::StormStepHalfArc),
                                                 HR::StormStepHalfWidth, seat, arena),
                      tick, windStart, stageEnd));
  const SimScalar thin = sim::FromSingle(0.11f);
  out.push_back(StepCue(
      BossTelegraphs::LaneClip(m0, StepEnd(state, SimScalar::Zero, room), thin, seat, arena), tick,
      windStart, stageEnd));
  // The arrow lies 4.5 m out across the sweep and points the way the beam turns.
  const Vec2 p = Along(m0, HR::StormStepSweepDirection(state.Aim, sim::FromSingle(0.18f)), 4.5f);
  const Vec2 s = Along(m0, HR::StormStepSweepDirection(state.Aim, sim::FromSingle(0.42f)), 4.5f);
  out.push_back(StepCue(BossTelegraphs::Lane(p, s, thin), tick, windStart, stageEnd));
  // v runs along the shaft and n across it. With v as (1, 0), the two barbs run from the tip s to
  // points 0.65 m behind it and 0.38 m to either side.
  const Vec2 v = (s - p).Normalized();
  const Vec2 n{-v.Y, v.X};
  for (const float side : {0.38f, -0.38f})
    out.push_back(StepCue(BossTelegraphs::Lane(s, Along(Along(s, v, -0.65f), n, side), thin), tick,
                          windStart, stageEnd));
}

void HoundAttackEffects::FrenzyDashShape(const sim::BossState& state, float tick,
                                         std::vector<Shape>& out) {
  const std::vector<Vec2>& marks = state.Marks;
  const Vec2 seat = state.Seat;
  const SimScalar arena = sim::Tuning::BossArenaRadius;
  const float stageStart = static_cast<float>(state.Ai.StateStartTick);
  const float stageEnd = static_cast<float>(state.Ai.StateEndTick);
  const bool bursting = state.Ai.State.Stage == AiStage::Bursting;
  // k is the leg to warn of: the first while gathering, and the one after the running dash while
  // bursting. Five marks make legs 0 to 3, so during leg 3 k is 4 and the check below draws
  // nothing.
  const int k = bursting ? HR::FrenzyLeg(sim::FromSingle(tick - stageStart), state.Floor) + 1 : 0;
  if (static_cast<std::size_t>(k) + 1 >= marks.size()) return;
  // While bursting, the warning fills from the start of the running dash to the start of the next.
  // If dashes start at ticks 0 and 40 of the stage, leg 1 fills over those 40 ticks.
  const float start = bursting
                          ? stageStart + static_cast<float>(HR::FrenzyDashStart(k - 1, state.Floor))
                          : stageStart;
  const float hit =
      bursting ? stageStart + static_cast<float>(HR::FrenzyDashStart(k, state.Floor)) : stageEnd;
  // The first leg starts at its own mark. Later legs swap the two marks to get the wall point
  // behind the start, so the lane spans from wall to wall.
  const Vec2 from = k == 0 ? marks[0] : HR::FrenzyWallPoint(seat, marks[k + 1], marks[k]);
  const Vec2 to = HR::FrenzyWallPoint(seat, marks[k], marks[k + 1]);
  out.push_back(
      Clock(BossTelegraphs::LaneClip(from, to, HR::RushHalfWidth, seat, arena), tick, start, hit));
}

void HoundAttackEffects::Show(const sim::BossState& state, const sim::EnemyState& body,
                              std::vector<Shape>& shapes, BossTelegraphs* ground, float tick,
                              float progress, const sim::RoomShape* room,
                              const game::GameLoop* loop, float engineNow,
                              const platform::Vector3* rendered, const platform::Vector3* mouth) {
  const BossAttack attack = state.Attack();
  const AiStage stage = state.Ai.State.Stage;
  const bool circuit = attack == BossAttack::StormCircuit &&
                       (stage == AiStage::Gathering || stage == AiStage::Bursting);
  WarningKey = KeyOf(state, tick);
  // The strikes land where the warning was drawn, even after the state moves on.
  if ((circuit || stage == AiStage::WindUp || stage == AiStage::Active) &&
      attack != BossAttack::None) {
    // Outside these stages, and for attack None, the latch keeps its last values. _locked is a
    // copy, so later changes to the state's marks don't reach it.
    _attack = attack;
    _origin = state.Hound.Origin;
    _aim = state.Aim;
    _reach = sim::ToSingle(body.Radius + HR::Reach(attack));
    _locked.assign(state.Marks.begin(), state.Marks.end());
  }
  const float now = tick * TickSeconds();
  // The first sparks of a new warning come at once.
  if ((circuit || stage == AiStage::WindUp) && WarningKey != _key) {
    _key = WarningKey;
    _nextCharge = now;
  }
  LiveShapes(state, body, tick, room, shapes);
  // Decided once, so the books and the body spark in the same pass. It must follow the key check
  // above, which can make a charge due at once. The next pass is counted from now, so a long frame
  // isn't made up for with extra passes.
  const bool chargeDue = now >= _nextCharge;
  if (chargeDue) _nextCharge = now + ChargeSeconds;
  PlaceBooks(state, tick, now, progress, engineNow, chargeDue);
  ShowOrbs(state, tick, now, loop);
  // ShowStep, the orb discs and DrawWakeGround all belong between this call and EndPaint. Without
  // a painter the rest of the frame still runs.
  if (ground != nullptr) ground->BeginPaint();
  ShowStep(state, body, tick, now, progress, room, ground, mouth);
  if (ground != nullptr && stage != AiStage::Dead) {
    for (std::size_t i = 0; i < state.Hound.Orbs.size(); ++i) {
      const sim::HoundOrb& orb = state.Hound.Orbs[i];
      if (tick >= static_cast<float>(orb.EndTick)) continue;
      // The disc's alpha swings between 0.225 and 0.295, and the index shifts the phase so the
      // orbs don't pulse together.
      const float breathe = 0.26f + 0.035f * std::sin(7.0f * now + static_cast<float>(i));
      ground->Paint(
          BossTelegraphs::Circle(OrbAt(orb, static_cast<int>(i), tick, loop), HR::OrbRadius),
          {0.4f, 0.19f, 0.9f, breathe}, 0.0f, 1.0f, true);
    }
  }
  DrawWakeGround(state, tick, rendered,
                 stage == AiStage::Dead || attack == BossAttack::StormCircuit);
  if (ground != nullptr) ground->EndPaint();
  if (_crackle != nullptr) _crackle->Wake(state, tick, rendered);
  BodyCharge(state, body, progress, chargeDue);
  _storm->Prune();
}

// Calls StepBeam on every frame, whatever the attack; its two flags say whether the storm step is
// being told or is sweeping. The floor lane is painted only during the sweep.
void HoundAttackEffects::ShowStep(const sim::BossState& state, const sim::EnemyState& body,
                                  float tick, float now, float progress, const sim::RoomShape* room,
                                  BossTelegraphs* ground, const platform::Vector3* jaw) {
  const AiStage stage = state.Ai.State.Stage;
  const bool stepping = state.Attack() == BossAttack::DoubleBack && state.Marks.size() > 1;
  const float sweep = sim::ToSingle(HR::StormStepSweepProgress(
      sim::FromSingle(tick - static_cast<float>(state.Ai.StateStartTick)),
      state.Ai.StateEndTick - state.Ai.StateStartTick));
  const bool live = stepping && stage == AiStage::Active;
  const Vec2 end = stepping ? StepEnd(state, sim::FromSingle(sweep), room) : Vec2{};
  if (live && ground != nullptr)
    ground->Paint(BossTelegraphs::LaneClip(state.Marks[0], end, HR::StormStepHalfWidth, state.Seat,
                                           sim::Tuning::BossArenaRadius),
                  StepLaneColour, StepLaneFlash, 1.0f, true);
  const Vec2 base = stepping ? state.Marks[0] : body.Position;
  const Vec2 turned =
      HR::StormStepSweepDirection(state.Aim, live ? sim::FromSingle(sweep) : SimScalar::Zero);
  // Without a posed jaw the beam leaves from 1.6 m up and 2 m ahead in the beam's direction. The
  // simulation's Y is the world's Z, so a direction of (0, 1) moves it 2 m along Z.
  const platform::Vector3 mouth =
      jaw != nullptr
          ? *jaw
          : game::SimSpace::ToWorld(base, 1.6f) +
                2.0f * platform::Vector3{sim::ToSingle(turned.X), 0.0f, sim::ToSingle(turned.Y)};
  _storm->StepBeam(mouth, game::SimSpace::ToWorld(end, 0.9f), state.Seat,
                   stepping ? state.Marks[0] : Vec2{}, now, stepping && stage == AiStage::WindUp,
                   live, progress);
}

// Sparks at the body only in a wind-up and when a pass is due. The attacks listed are left out; of
// these, PageStorm sparks at its books in PlaceBooks and ThunderHowl shows its charge orbs.
void HoundAttackEffects::BodyCharge(const sim::BossState& state, const sim::EnemyState& body,
                                    float progress, bool chargeDue) {
  const BossAttack attack = state.Attack();
  if (state.Ai.State.Stage != AiStage::WindUp || !chargeDue) return;
  if (attack == BossAttack::DoubleBack || attack == BossAttack::HoundBite ||
      attack == BossAttack::ChargedSwipe || attack == BossAttack::PageStorm ||
      attack == BossAttack::ThunderHowl)
    return;
  _storm->Charge(game::SimSpace::ToWorld(body.Position, 2.3f), progress);
}

}  // namespace presentation

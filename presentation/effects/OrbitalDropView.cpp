/*
 * Draws enemies falling from above ahead of a drop hazard's live tick, and the shock ring and
 * effects of their landing. Show follows the loop's motion tick: it takes up new hazards, places
 * bodies, ends finished drops and animates the rings. Impact ends a drop and starts its ring,
 * while Reconcile marks drops whose hazard has vanished so that Show can end them. Bodies, rings
 * and map nodes are put away and reused within fixed limits, and MakeAhead stocks spare bodies
 * early in a room, so that little has to be made in mid-fight.
 */
#include "presentation/effects/OrbitalDropView.h"

#include <algorithm>
#include <limits>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/ParticleSizes.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/FloorHeights.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/runs/waves/WaveDirector.h"

namespace presentation {

namespace {

using platform::Vector3;

// A lifeless model: only what draws stays on.
void Still(platform::Transform& t) {
  // Components are switched off, not removed, so the copy keeps its whole tree.
  for (platform::Component* component : t.GameObject().GetComponents<platform::Component>())
    if (dynamic_cast<platform::Renderer*>(component) == nullptr &&
        dynamic_cast<platform::Transform*>(component) == nullptr)
      component->SetEnabled(false);
  for (int i = 0; i < t.ChildCount(); ++i) Still(t.Child(i));
}

platform::GameObject* Spawn(const std::string& name, Vector3 at, platform::Transform* parent) {
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return nullptr;
  platform::GameObject* copy = platform::Assets::Instantiate(name, parent);
  if (copy == nullptr) return nullptr;
  copy->Transform().SetPosition(at);
  copy->Transform().SetRotation(platform::IdentityRotation);
  return copy;
}

void Remove(platform::GameObject* object) {
  if (object == nullptr) return;
  // Switched off first so that it vanishes at once, whenever the destruction itself takes effect.
  object->SetActive(false);
  platform::Destroy(*object);
}

// A lifeless body's particle systems (its embers and mist) still run; one
// taken again starts them as a new copy's start, with no particle left from
// its last fall and seeds drawn as a copy draws its own: each object's, then
// its children's, in tree order.
void Restart(platform::Transform& at) {
  for (const auto& component : at.GameObject().Components())
    if (auto* system = dynamic_cast<platform::ParticleSystem*>(component.get()))
      system->Reset(platform::Random::Global().NextUInt());
  for (int i = 0; i < at.ChildCount(); ++i) Restart(at.Child(i));
}

}  // namespace

// The body is there only for the second half of the warning and falls ever faster. With a warning
// of 60 ticks and live tick 160, there is nothing up to tick 130; at 145 m is 0.5 and the height
// is 0.75 of DropHeight. From tick 160 there is nothing again.
std::optional<float> OrbitalDropView::BodyHeight(int liveTick, float t, int warning) noexcept {
  const float half = static_cast<float>(warning) * 0.5f;
  if (half <= 0.0f || t >= static_cast<float>(liveTick)) return std::nullopt;
  const float m = 1.0f - (static_cast<float>(liveTick) - t) / half;
  if (m <= 0.0f) return std::nullopt;
  return (1.0f - m * m) * DropHeight;
}

// Spreads fast, then slows, while fading and thinning to nothing. Halfway, w is 0.5 and grown is
// 0.75, which gives about 0.79 of the radius, alpha 0.75 and width 0.135. Past RingTicks the alpha
// would turn negative, so Show drops a ring before asking for that.
OrbitalDropView::RingLook OrbitalDropView::RingAt(float age) noexcept {
  const float w = std::max(0.0f, age / RingTicks);
  const float grown = std::clamp(1.0f - (1.0f - w) * (1.0f - w), 0.0f, 1.0f);
  return {0.15f + 0.85f * grown, 1.0f - w * w, 0.27f * (1.0f - w)};
}

void OrbitalDropView::Show(const game::GameLoop& loop, const EnemyTemplates* templates) {
  const sim::SimWorld& world = loop.World();
  const float t = loop.MotionTick();
  const int warning = sim::Tuning::Ticks(sim::Tuning::SpawnWarningSeconds);
  for (const auto& hazard : world.Hazards) {
    if (hazard == nullptr || hazard->Kind != sim::HazardKind::OrbitalDrop) continue;
    // A drop is taken up only between the start of its warning and its live tick. Once ended at
    // the live tick, it cannot come back while its hazard is still listed.
    if (static_cast<float>(hazard->LiveTick - warning) > t ||
        t >= static_cast<float>(hazard->LiveTick) || _drops.contains(hazard->Id))
      continue;
    Drop drop;
    drop.Position = hazard->Position;
    drop.LiveTick = hazard->LiveTick;
    drop.Kind = hazard->DropEnemy;
    if (_spareNodes.empty()) {
      _drops.emplace(hazard->Id, std::move(drop));
      continue;
    }
    // A spare map node is given its new key and value while outside the map, since a key cannot be
    // changed inside it. Inserting the node then allocates nothing.
    auto node = std::move(_spareNodes.back());
    _spareNodes.pop_back();
    node.key() = hazard->Id;
    node.mapped() = std::move(drop);
    _drops.insert(std::move(node));
  }
  _finished.clear();
  for (auto& [id, drop] : _drops) {
    if (t >= static_cast<float>(drop.LiveTick) ||
        (drop.MissingSinceTick && t >= static_cast<float>(*drop.MissingSinceTick))) {
      _finished.push_back(id);
      continue;
    }
    const std::optional<float> height = BodyHeight(drop.LiveTick, t, warning);
    // No body is taken until the fall begins, so a drop in the first half of its warning holds
    // none.
    if (!height) continue;
    if (drop.Body.Get() == nullptr) {
      // Without templates the drop stays listed and a body is tried again on the next call.
      if (templates == nullptr) continue;
      platform::GameObject* body = TakeBody(drop.Kind, *templates);
      if (body == nullptr) continue;
      drop.Body = body;
    }
    const Vector3 ground = game::SimSpace::ToWorld(drop.Position, 0.0f);
    const float floor = FloorHeights::At(ground);
    // Height counts from the floor under the landing point, so the fall ends on raised ground too.
    drop.Body.Get()->Transform().SetPosition(Vector3(ground.x, floor + *height, ground.z));
  }
  for (const int id : _finished) End(id);
  for (std::size_t i = _impacts.size(); i-- > 0;) {
    Landing& ring = _impacts[i];
    // Subtracted as doubles and narrowed afterwards, so the small age keeps its fraction even at
    // large ticks.
    const float age = static_cast<float>(static_cast<double>(t) - ring.StartTick);
    EnemyTrajectoryView* view = ring.View.Get();
    if (age >= RingTicks || view == nullptr) {
      PutAway(view);
      _impacts.erase(_impacts.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const RingLook look = RingAt(age);
    platform::Color colour = Shock;
    colour.a = look.Alpha;
    view->Circle(ring.Point, ring.Radius * look.RadiusShare, colour, look.Width);
  }
}

void OrbitalDropView::MakeAhead(const sim::SimWorld& world, const EnemyTemplates& templates) {
  const sim::WaveDirector* director = world.Director();
  if (world.Run == nullptr || director == nullptr || world.Room() == nullptr) return;
  // The room is remembered weakly, so this neither keeps it alive nor confuses it with a later
  // one. A new room opens a fresh window of AheadTicks.
  if (_roomSeen.lock() != world.Room()) {
    _roomSeen = world.Room();
    _aheadUntil = world.Tick + AheadTicks;
  }
  if (world.Tick > _aheadUntil) return;
  const int tier = world.Run->Current.TierOf(sim::RoomModifier::OrbitalDrop);
  if (tier < 1 || static_cast<int>(_spares.size()) >= MostDrops) return;
  director->PreparationCounts(_coming, std::numeric_limits<int>::max());
  for (std::size_t kind = 0; kind < _coming.size(); ++kind) {
    const int coming = _coming[kind];
    if (coming <= 0) continue;
    // A wave drops its share of its orders spread evenly through them, so
    // of a kind about its share, one more where the spread falls unevenly.
    const int share = (tier * coming * sim::Tuning::OrbitalDropPercentPerTier + 99) / 100 + 1;
    const auto enemy = static_cast<sim::EnemyKind>(kind);
    // Bodies falling and waiting count as well as spares, since they will be free again. The
    // smaller bound matters for rare kinds: with one coming, one body is enough.
    if (BodiesOf(enemy) >= std::min(coming, share)) continue;
    // At most one body is made per call, which spreads the cost over many calls. A kind that
    // cannot be made does not stop the kinds after it.
    if (MakeSpare(enemy, templates)) return;
  }
}

bool OrbitalDropView::MakeSpare(sim::EnemyKind kind, const EnemyTemplates& templates) {
  const auto found = templates.ByKind.find(kind);
  if (found == templates.ByKind.end()) return false;
  // Made as TakeBody makes a copy, the stream put back after it.
  const platform::Random stream = platform::Random::Global();
  platform::GameObject* body = Spawn(found->second, Vector3(0.0f), &Transform());
  // Stocking at a varying moment must not shift the random numbers other effects draw. The body
  // draws its own seeds when TakeSpare restarts it.
  platform::Random::Global() = stream;
  if (body == nullptr) return false;
  Still(body->Transform());
  body->SetActive(false);
  _spares.emplace_back(kind, body);
  return true;
}

int OrbitalDropView::SpareCount(sim::EnemyKind kind) const noexcept {
  return static_cast<int>(std::count_if(_spares.begin(), _spares.end(), [&](const auto& spare) {
    // The reference is tested too, so a spare destroyed meanwhile is not counted.
    return spare.first == kind && spare.second;
  }));
}

int OrbitalDropView::BodiesOf(sim::EnemyKind kind) const noexcept {
  int bodies = SpareCount(kind);
  for (const auto& [id, drop] : _drops)
    if (drop.Kind == kind && drop.Body) ++bodies;
  for (const auto& [waiting, body] : _waitingBodies)
    if (waiting == kind && body) ++bodies;
  return bodies;
}

platform::GameObject* OrbitalDropView::TakeSpare(sim::EnemyKind kind) {
  for (std::size_t i = _spares.size(); i-- > 0;) {
    platform::GameObject* body = _spares[i].second.Get();
    // Only a living body of another kind is passed over. A reference gone empty is erased on the
    // way, whatever kind it was listed under.
    if (body != nullptr && _spares[i].first != kind) continue;
    _spares.erase(_spares.begin() + static_cast<std::ptrdiff_t>(i));
    if (body == nullptr || body->Destroying()) continue;
    // Where a copy made now stands, with the seeds its systems would draw.
    platform::Lifecycle::Renew(*body);
    Restart(body->Transform());
    // Switched on last, once its state and particles have been reset.
    body->SetActive(true);
    return body;
  }
  return nullptr;
}

void OrbitalDropView::OnCreate() {
  // Lists kept within these limits do not grow during play.
  _spares.reserve(MostDrops);
  _spareNodes.reserve(MostDrops);
  _finished.reserve(MostDrops);
  _impacts.reserve(MostRings);
  _waitingBodies.reserve(MostDrops);
  _waitingRings.reserve(MostRings);
}

// A waiting copy of the kind's template, taken again as a fresh copy would
// be made (its systems' seeds drawn anew), else a new lifeless copy.
platform::GameObject* OrbitalDropView::TakeBody(sim::EnemyKind kind,
                                                const EnemyTemplates& templates) {
  // Bodies that have fallen before are preferred, then spares, and only then is a copy made. The
  // position is left to Show, which sets it right after taking the body.
  for (std::size_t i = _waitingBodies.size(); i-- > 0;) {
    platform::GameObject* body = _waitingBodies[i].second.Get();
    if (body != nullptr && _waitingBodies[i].first != kind) continue;
    _waitingBodies.erase(_waitingBodies.begin() + static_cast<std::ptrdiff_t>(i));
    if (body == nullptr || body->Destroying()) continue;
    Restart(body->Transform());
    body->Transform().SetRotation(platform::IdentityRotation);
    body->SetActive(true);
    return body;
  }
  if (platform::GameObject* spare = TakeSpare(kind)) return spare;
  const auto found = templates.ByKind.find(kind);
  if (found == templates.ByKind.end()) return nullptr;
  platform::GameObject* body = Spawn(found->second, Vector3(0.0f), &Transform());
  if (body != nullptr) Still(body->Transform());
  return body;
}

// Accepts null, as a drop can end before it ever had a body. The kind is stored beside the body
// because TakeBody matches on it. Beyond MostDrops waiting bodies, further ones are destroyed, not
// kept.
void OrbitalDropView::PutAway(platform::GameObject* body, sim::EnemyKind kind) {
  if (body == nullptr || body->Destroying()) return;
  if (_waitingBodies.size() >= static_cast<std::size_t>(MostDrops)) {
    Remove(body);
    return;
  }
  body->SetActive(false);
  _waitingBodies.emplace_back(kind, body);
}

void OrbitalDropView::PutAway(EnemyTrajectoryView* ring) {
  if (ring == nullptr || ring->GameObject().Destroying()) return;
  if (_waitingRings.size() >= static_cast<std::size_t>(MostRings)) {
    Remove(&ring->GameObject());
    return;
  }
  ring->GameObject().SetActive(false);
  _waitingRings.emplace_back(ring);
}

void OrbitalDropView::End(int id) {
  const auto found = _drops.find(id);
  // An unknown id is normal: Show may already have ended the drop by the time Impact asks for the
  // same one.
  if (found == _drops.end()) return;
  platform::GameObject* body = found->second.Body.Get();
  const sim::EnemyKind kind = found->second.Kind;
  // Body and kind are read before this, because the value is blanked below so that a spare node
  // keeps no hold on the old body.
  auto node = _drops.extract(found);
  if (_spareNodes.size() < static_cast<std::size_t>(MostDrops)) {
    node.mapped() = Drop{};
    _spareNodes.push_back(std::move(node));
  }
  PutAway(body, kind);
}

// Puts bodies and rings away for reuse, whereas OnDestroy merely lets go of them.
void OrbitalDropView::Clear() {
  while (!_drops.empty()) End(_drops.begin()->first);
  for (Landing& ring : _impacts) PutAway(ring.View.Get());
  _impacts.clear();
}

void OrbitalDropView::Reconcile(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  // Each drop is first marked missing, then the mark is lifted from those whose hazard is still
  // listed. An earlier mark is kept, so the tick is the first one at which the hazard was gone. A
  // drop found missing at tick 50 is still drawn at motion tick 49.4 and ends once that reaches
  // 50.
  for (auto& [id, drop] : _drops)
    if (!drop.MissingSinceTick) drop.MissingSinceTick = world.Tick;
  for (const auto& hazard : world.Hazards)
    if (hazard != nullptr && hazard->Kind == sim::HazardKind::OrbitalDrop)
      if (const auto found = _drops.find(hazard->Id); found != _drops.end())
        found->second.MissingSinceTick.reset();
}

EnemyTrajectoryView* OrbitalDropView::Ring(const std::string& label) {
  // Rings destroyed while waiting are discarded until a usable one turns up. It is renamed, as the
  // label may differ from its last use.
  while (!_waitingRings.empty()) {
    EnemyTrajectoryView* ring = _waitingRings.back().Get();
    _waitingRings.pop_back();
    if (ring == nullptr || ring->GameObject().Destroying()) continue;
    ring->GameObject().SetName(label);
    ring->GameObject().SetActive(true);
    return ring;
  }
  platform::GameObject& object = platform::GameObject::Create(label, &Transform());
  return &object.AddComponent<EnemyTrajectoryView>();
}

void OrbitalDropView::Impact(const sim::SimEvent& landed, double tick,
                             const EffectLibrary* effects) {
  // The body goes first, as the ring and effects take its place at the landing point.
  End(landed.Subject);
  const float r = sim::ToSingle(landed.ReactionAmount);
  Vector3 point = game::SimSpace::ToWorld(landed.Position, 0.0f);
  // Lifted slightly so that the ring lies just above the floor, not in it.
  point.y = FloorHeights::At(point) + 0.07f;
  Landing ring;
  ring.View = Ring("Orbital shock ring");
  ring.Point = point;
  ring.Radius = r;
  ring.StartTick = tick;
  _impacts.push_back(ring);
  // The ring is already under way, so without a library only the particle effects are missing.
  if (effects == nullptr) return;
  // Kept copies renewed from their templates, so the scaling below starts
  // from the authored sizes each time.
  if (OneShotEffect* dust = EffectMoments::PlayOneShot(effects->SlamDust, point, &Transform()))
    ParticleSizes::ScaleSystems(dust->Transform(), r * 1.35f / 2.0f);
  // A landing radius equal to SlamRadius keeps the authored size. The dust and the flash are
  // measured against 2 instead: at that radius they scale by 1.35 and 1.05.
  if (OneShotEffect* kick = EffectMoments::PlayOneShot(effects->AttackKickUp, point, &Transform()))
    ParticleSizes::ScaleSystems(kick->Transform(), r / sim::ToSingle(sim::Tuning::SlamRadius));
  if (OneShotEffect* flash = EffectMoments::PlayOneShot(
          effects->Impact, point + Vector3(0.0f, 0.14f, 0.0f), &Transform())) {
    flash->Tint(Shock);
    ParticleSizes::ScaleSystems(flash->Transform(), r * 1.05f / 2.0f);
  }
}

// The bodies and rings are children and go with this object.
void OrbitalDropView::OnDestroy() {
  _drops.clear();
  _spareNodes.clear();
  _impacts.clear();
  _waitingBodies.clear();
  _waitingRings.clear();
  _spares.clear();
}

}  // namespace presentation

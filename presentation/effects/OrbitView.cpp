/*
 * Keeps one view per orbit of the world, and moves its orbs from the ring into a short flight and
 * then into a lingering fade. Sync is the entry point: it ends views whose orbit is gone, places
 * the ones that remain and creates the missing ones. An orb leaves its slot through LetGo, flies
 * as a DrawIn entry that Advance moves each frame, and is handed to Release at the end. OrbitRoom
 * is the store behind this: Linger queues an object, Step shelves it once its time is up, and
 * TakeView and TakeOrb hand it out again.
 */
#include "presentation/effects/OrbitView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/assets/Templates.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "presentation/effects/CinderOrbLook.h"
#include "presentation/effects/OrbReactions.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Ref;
using platform::Vector3;

namespace {

float TickSeconds() { return sim::ToSingle(sim::Tuning::TickSeconds); }

// Destroys an object after a delay unless it went first.
void DestroyAfter(platform::GameObject& object, float seconds) {
  const Ref<platform::GameObject> ref(object);
  platform::Scheduler::After(
      seconds,
      [ref] {
        if (platform::GameObject* gone = ref.Get()) platform::Destroy(*gone);
      },
      Ref<platform::Object>(&object));
}

// The objects still to visit in a walk over an orb's tree: one list for
// every walk, given its room when the orbs are made (see TreeRoom), so
// releasing an orb in a fight grows nothing.
std::vector<platform::Transform*>& TreeScratch() {
  static std::vector<platform::Transform*> pending;
  return pending;
}

// The most objects a walk over the tree holds at once is under its size.
std::size_t TreeSize(const platform::Transform& at) {
  std::size_t size = 1;
  for (int i = 0; i < at.ChildCount(); ++i) size += TreeSize(at.Child(i));
  return size;
}

void TreeRoom(const platform::GameObject& orb) {
  std::vector<platform::Transform*>& pending = TreeScratch();
  const std::size_t size = TreeSize(orb.Transform());
  if (pending.capacity() < size) pending.reserve(size);
}

// Depth first over the object and its children, each object's parts in
// attach order.
template <class T, class Visit>
void EachInTree(platform::GameObject& root, Visit&& visit) {
  // The list is shared, so a visit must not begin another walk: that walk would clear the objects
  // this one still has to reach.
  std::vector<platform::Transform*>& pending = TreeScratch();
  pending.clear();
  pending.push_back(&root.Transform());
  while (!pending.empty()) {
    platform::Transform* at = pending.back();
    pending.pop_back();
    for (const auto& component : at->GameObject().Components())
      if (auto* part = dynamic_cast<T*>(component.get())) visit(*part);
    // Taken from the back, the last child comes first: of children A, B and C, all of C's subtree
    // is visited before B.
    for (int i = 0; i < at->ChildCount(); ++i) pending.push_back(&at->Child(i));
  }
}

}  // namespace

// The orb template at scale 1 stands for CinderOrbHitRadius, so this ratio brings a thrown orb to
// the size of the slingshot's orb. OrbScale measures against the same radius.
float OrbitView::ThrownScale() {
  static const float scale = sim::ToSingle(sim::Tuning::SlingshotOrbRadius) /
                             sim::ToSingle(sim::Tuning::CinderOrbHitRadius);
  return scale;
}

void OrbitView::Sync(Views& views, const EffectLibrary* library, platform::Transform* parent,
                     const sim::SimWorld& world, float renderTick, const CentreOf& centreOf,
                     const AlphaOf& alphaOf, std::vector<int>& scratch, OrbitRoom* room) {
  // Runs before views are made, so objects whose linger has just ended can be taken again in this
  // same call.
  if (room != nullptr) room->Step(platform::Time::ScaledTime());
  scratch.clear();
  for (const auto& [id, view] : views) {
    bool present = false;
    for (const auto& orbit : world.Orbits)
      if (orbit != nullptr && orbit->Id == id) present = true;
    if (!present) scratch.push_back(id);
  }
  // Ended in a second pass, since erasing from the map while the loop above walks it would break
  // that loop's iterator.
  for (const int id : scratch) {
    const auto found = views.find(id);
    if (OrbitView* view = found->second.Get()) view->End();
    views.erase(found);
  }
  for (const auto& orbit : world.Orbits) {
    if (orbit == nullptr) continue;
    const std::optional<Vector3> centre = centreOf ? centreOf(orbit->OwnerId) : std::nullopt;
    // An owner without a centre leaves the orbit as it is: a view already made stays where it was
    // last placed, and a new one waits for a later call.
    if (!centre) continue;
    const auto found = views.find(orbit->Id);
    // A view destroyed elsewhere leaves its key behind with an empty reference. It counts as
    // missing here, and the new view takes over the same entry.
    if (found != views.end() && found->second.Get() != nullptr) {
      found->second->Place(&world, *orbit, renderTick, *centre);
      continue;
    }
    const float alpha = alphaOf ? alphaOf(orbit->OwnerId) : 1.0f;
    if (OrbitView* made = Create(library, parent, orbit.get(), renderTick, *centre, alpha, room)) {
      views[orbit->Id] = made;
      // Room for every view to end in one frame, taken while views are made.
      if (scratch.capacity() < views.size()) scratch.reserve(views.size());
    }
  }
}

void OrbitView::Clear(Views& views) {
  for (auto& [id, ref] : views)
    if (OrbitView* view = ref.Get()) view->End();
  views.clear();
}

OrbitView* OrbitView::Create(const EffectLibrary* library, platform::Transform* parent,
                             const sim::OrbitState* orbit, float renderTick, Vector3 centre,
                             float alpha, OrbitRoom* room) {
  if (library == nullptr || orbit == nullptr || library->CinderOrb.empty() ||
      !platform::Assets::Detail::HasTemplate(library->CinderOrb))
    return nullptr;
  OrbitView* taken = room != nullptr ? room->TakeView(parent, orbit->Id) : nullptr;
  if (taken == nullptr)
    taken = &platform::GameObject::Create("Orbit " + std::to_string(orbit->Id), parent)
                 .AddComponent<OrbitView>();
  OrbitView& view = *taken;
  platform::GameObject& object = view.GameObject();
  view._room = room;
  view.OrbitId = orbit->Id;
  view._centre = centre;
  const auto count = static_cast<std::size_t>(std::max(0, orbit->OrbCount));
  // These four lists run in parallel, indexed by orb number, and keep their length for the orbit's
  // whole life. Assigning also wipes what a kept view held from its last orbit, and within the
  // reserved room it allocates nothing.
  view._orbs.assign(count, {});
  view._looks.assign(count, {});
  view._holds.assign(count, {});
  view._pending.assign(count, {});
  // Each orb flies off at most once.
  view._drawIn.reserve(count);
  const float scale = OrbScale(*orbit);
  for (int k = 0; k < orbit->OrbCount; ++k) {
    // An orb already thrown when the view is made gets no object. Its slot stays empty, so Place
    // does not mistake it for one that has just left and draw it into the centre.
    if (sim::OrbitSystem::Thrown(*orbit, k)) continue;
    platform::GameObject* orb =
        room != nullptr ? room->TakeOrb(*library, &object.Transform())
                        : platform::Assets::Instantiate(library->CinderOrb, &object.Transform());
    if (orb == nullptr) continue;
    orb->Transform().SetPosition(At(*orbit, k, renderTick, centre));
    orb->Transform().SetRotation(platform::IdentityRotation);
    Size(*orb, scale);
    OneShotEffect::DimParticles(orb, alpha);
    const auto slot = static_cast<std::size_t>(k);
    view._orbs[slot] = orb;
    TreeRoom(*orb);
    if (CinderOrbLook* look = orb->GetComponent<CinderOrbLook>()) {
      look->Init(alpha);
      view._looks[slot] = look;
    }
  }
  return &view;
}

// The offset is asked for around a zero centre and added to the world centre afterwards. The
// simulation's Y becomes world z, and the height is OrbHeight whatever the centre's own y is.
Vector3 OrbitView::At(const sim::OrbitState& orbit, int orb, float renderTick, Vector3 centre) {
  const sim::Vec2 offset =
      sim::OrbitSystem::OrbPosition(orbit, orb, sim::FromSingle(renderTick), sim::Vec2::Zero);
  return {centre.x + sim::ToSingle(offset.X), OrbHeight, centre.z + sim::ToSingle(offset.Y)};
}

// A radius of zero or less means no size was given and yields the authored scale. A hit radius one
// and a half times the tuning value yields 1.5.
float OrbitView::OrbScale(const sim::OrbitState& orbit) {
  if (orbit.HitRadius <= sim::SimScalar::Zero) return 1.0f;
  return sim::ToSingle(orbit.HitRadius) / sim::ToSingle(sim::Tuning::CinderOrbHitRadius);
}

void OrbitView::Size(platform::GameObject& orb, float scale) {
  if (std::abs(scale - 1.0f) < 1e-4f) return;
  // Local-space particles draw through their object's scale; the platform
  // has no scaling mode, so world-space ones keep their authored size.
  orb.Transform().SetLocalScale(Vector3(scale));
}

// Linear between the two scales: were ThrownScale 2, starting from 1 with eased at 0.25 would give
// 1.25. The clamp keeps the result between both ends.
float OrbitView::DrawInScale(float fromScale, float eased) {
  return fromScale + (ThrownScale() - fromScale) * std::clamp(eased, 0.0f, 1.0f);
}

// The target rests on the spawn point for the first world tick and only then moves off along the
// heading, so it trails the elapsed time by one tick.
Vector3 OrbitView::ThrownTarget(Vector3 spawn, Vector3 heading, float elapsed) {
  return spawn + heading * std::max(0.0f, elapsed - TickSeconds());
}

void OrbitView::Release(platform::GameObject& orb, bool fizzle, OrbitRoom* room) {
  // A kept orb lingers under the world view, which is not moved, so it stays
  // where it was let go and goes with the view.
  orb.Transform().SetParent(room != nullptr ? room->Parent.Get() : nullptr, true);
  EachInTree<platform::ParticleSystem>(orb, [fizzle](platform::ParticleSystem& system) {
    if (!system.Enabled() || !system.GameObject().ActiveInHierarchy()) return;
    // The fizzle system is left out of the stopping below. It plays when the orbit ends, and stays
    // untouched when an orb finishes its flight.
    if (system.GameObject().Name() == FizzleName) {
      if (fizzle) system.Play(false);
      return;
    }
    // World-space particles already out may live to their end where they are. Those in other
    // spaces would hang around the halted orb, so they are cleared at once.
    system.Stop(false, system.Main().Space == platform::SimulationSpace::World
                           ? platform::ParticleStopBehavior::StopEmitting
                           : platform::ParticleStopBehavior::StopEmittingAndClear);
  });
  // The object outlives this call by LingerSeconds, and its lights would shine on all that time.
  EachInTree<platform::Light>(orb, [](platform::Light& light) { light.SetEnabled(false); });
  if (room != nullptr)
    room->Linger(orb);
  else
    DestroyAfter(orb, LingerSeconds);
}

void OrbitView::Place(const sim::SimWorld* world, const sim::OrbitState& orbit, float renderTick,
                      Vector3 centre) {
  _centre = centre;
  // Several frames can fall within one world tick. Sampling only when the tick differs keeps the
  // one-tick delay and the hold counted in ticks, not in frames.
  if (world != nullptr && world->Tick != _sampledTick) React(*world, orbit);
  for (std::size_t k = 0; k < _orbs.size(); ++k) {
    platform::GameObject* orb = _orbs[k].Get();
    if (orb == nullptr) continue;
    const int index = static_cast<int>(k);
    // An orb still held here although the orbit counts it as thrown was not taken by Throw, so it
    // is drawn into the centre. For a shot, Throw therefore has to run before the Place that sees
    // the orb gone.
    if (sim::OrbitSystem::Thrown(orbit, index)) {
      _drawIn.push_back({.Orb = orb,
                         .From = orb->Transform().Position(),
                         .Elapsed = 0.0f,
                         .Thrown = false,
                         .FromScale = 0.0f});
      LetGo(index);
      continue;
    }
    orb->Transform().SetPosition(At(orbit, index, renderTick, centre));
  }
}

void OrbitView::React(const sim::SimWorld& world, const sim::OrbitState& orbit) {
  if (world.Tick < _sampledTick) {
    // Time went back (a new baseline): what was held belongs to another world.
    std::fill(_holds.begin(), _holds.end(), OrbLookHold{});
    std::fill(_pending.begin(), _pending.end(), BeamSample{});
  }
  _sampledTick = world.Tick;
  for (std::size_t k = 0; k < _orbs.size(); ++k) {
    CinderOrbLook* look = _looks[k].Get();
    if (_orbs[k].Get() == nullptr || look == nullptr) continue;
    // The sample stored at the previous tick is stepped before the new one replaces it. An area
    // touched at tick 7 alone shows at tick 8, is held through tick 9 and is cleared at tick 10.
    if (_holds[k].Step(_pending[k], world.Tick)) look->Show(_holds[k].Shown);
    _pending[k] = OrbReactions::Classify(&world, &orbit, static_cast<int>(k));
  }
}

// Sends off just one orb, the lowest slot still held, and does nothing when none is left. The
// heading runs from the orbit's centre through the spawn point, not from where the orb happens to
// be.
void OrbitView::Throw(Vector3 spawn) {
  for (std::size_t k = 0; k < _orbs.size(); ++k) {
    platform::GameObject* orb = _orbs[k].Get();
    if (orb == nullptr) continue;
    Vector3 direction(spawn.x - _centre.x, 0.0f, spawn.z - _centre.z);
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    Vector3 heading(0.0f);
    // With the spawn point practically on the centre there is no direction to divide out, so the
    // heading stays zero and the orb flies to the spawn point only. Otherwise an offset of 3 by 4
    // has length 5 and gives 0.6 and 0.8 of SlingshotSpeed.
    if (length > 0.001f)
      heading = direction * (sim::ToSingle(sim::Tuning::SlingshotSpeed) / length);
    _drawIn.push_back({.Orb = orb,
                       .From = orb->Transform().Position(),
                       .Elapsed = 0.0f,
                       .Thrown = true,
                       .To = Vector3(spawn.x, OrbHeight, spawn.z),
                       .Heading = heading,
                       .FromScale = orb->Transform().LocalScale().x});
    LetGo(static_cast<int>(k));
    return;
  }
}

// Only forgets the orb: it neither moves nor releases it, so callers fetch the pointer first. The
// slot is emptied, not erased, because the others must keep their orb numbers. The look is set
// back to plain while its reference is still there.
void OrbitView::LetGo(int k) {
  if (k < 0 || static_cast<std::size_t>(k) >= _orbs.size()) return;
  const auto slot = static_cast<std::size_t>(k);
  if (CinderOrbLook* look = _looks[slot].Get()) look->Show(BeamSample{});
  _looks[slot] = nullptr;
  _holds[slot] = OrbLookHold{};
  _pending[slot] = BeamSample{};
  _orbs[slot] = nullptr;
}

void OrbitView::End() {
  for (std::size_t k = 0; k < _orbs.size(); ++k) {
    platform::GameObject* orb = _orbs[k].Get();
    LetGo(static_cast<int>(k));
    if (orb != nullptr) Release(*orb, true, _room);
  }
  // The view's own object lingers as well, so orbs already in flight are still advanced: a flight
  // takes 0.15 seconds, the linger 0.6.
  if (_room != nullptr)
    _room->Linger(GameObject());
  else
    DestroyAfter(GameObject(), LingerSeconds);
}

platform::GameObject* OrbitView::Orb(int k) const {
  if (k < 0 || static_cast<std::size_t>(k) >= _orbs.size()) return nullptr;
  return _orbs[static_cast<std::size_t>(k)].Get();
}

int OrbitView::OrbsHeld() const {
  return static_cast<int>(std::count_if(_orbs.begin(), _orbs.end(),
                                        [](const auto& orb) { return orb.Get() != nullptr; }));
}

void OrbitView::OnFrame() { Advance(platform::Time::DeltaTime()); }

void OrbitView::Advance(float seconds) {
  // Walked from the back, so erasing an entry shifts only entries already handled.
  for (std::size_t i = _drawIn.size(); i-- > 0;) {
    DrawIn flight = _drawIn[i];
    platform::GameObject* orb = flight.Orb.Get();
    if (orb == nullptr) {
      _drawIn.erase(_drawIn.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    flight.Elapsed += seconds;
    const float p = std::clamp(flight.Elapsed / DrawInSeconds, 0.0f, 1.0f);
    // Squaring makes the orb start slowly and speed up: after 0.075 of the 0.15 seconds p is 0.5
    // and q is 0.25, a quarter of the way.
    const float q = std::min(1.0f, p * p);
    // Read anew each frame, so a drawn-in orb follows a centre that moves. At q equal to 1 the orb
    // lands exactly on the target, however far that has travelled.
    const Vector3 target = flight.Thrown ? ThrownTarget(flight.To, flight.Heading, flight.Elapsed)
                                         : Vector3(_centre.x, OrbHeight, _centre.z);
    orb->Transform().SetPosition(flight.From + (target - flight.From) * q);
    if (flight.Thrown) orb->Transform().SetLocalScale(Vector3(DrawInScale(flight.FromScale, q)));
    if (p >= 1.0f) {
      Release(*orb, false, _room);
      _drawIn.erase(_drawIn.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      _drawIn[i] = flight;
    }
  }
}

void OrbitRoom::Prepare(const EffectLibrary* library, platform::Transform* parent) {
  // Leaving before Prepared is set lets a later call try again once the library and its template
  // are there.
  if (Prepared || library == nullptr || library->CinderOrb.empty() ||
      !platform::Assets::Detail::HasTemplate(library->CinderOrb))
    return;
  Prepared = true;
  // Before the template is read, which may build it.
  const platform::Random stream = platform::Random::Global();
  Parent = parent;
  Original = platform::Assets::Template(library->CinderOrb);
  constexpr int MostOrbsAlive = MostOrbits * MostOrbs;
  Views.reserve(MostOrbits);
  Orbs.reserve(MostOrbsAlive);
  // Room for every kept view and orb to linger at the same moment.
  Waiting.reserve(MostOrbits + MostOrbsAlive);
  for (int i = 0; i < MostOrbits; ++i) {
    platform::GameObject& object = platform::GameObject::Create("Orbit", parent);
    OrbitView& view = object.AddComponent<OrbitView>();
    // Create fills these lists by orb count, so up to MostOrbs orbs fit without growing them.
    view._orbs.reserve(MostOrbs);
    view._looks.reserve(MostOrbs);
    view._holds.reserve(MostOrbs);
    view._pending.reserve(MostOrbs);
    view._drawIn.reserve(MostOrbs);
    object.SetActive(false);
    Views.emplace_back(&view);
    ++Made;
  }
  for (int i = 0; i < MostOrbsAlive; ++i) {
    platform::GameObject* orb = platform::Assets::Instantiate(library->CinderOrb, parent);
    // A failed copy ends the stocking early. TakeOrb makes up for the shortfall with copies of its
    // own.
    if (orb == nullptr) break;
    TreeRoom(*orb);
    // Its look then holds the authored colours' room before its first orbit.
    if (CinderOrbLook* look = orb->GetComponent<CinderOrbLook>()) look->Init(1.0f);
    orb->SetActive(false);
    Orbs.emplace_back(orb);
    ++Made;
  }
  // Copying orbs may draw random numbers. Putting the stream back keeps later effects drawing what
  // they would have drawn without the room.
  platform::Random::Global() = stream;
}

void OrbitRoom::Step(float now) {
  for (std::size_t i = Waiting.size(); i-- > 0;) {
    platform::GameObject* object = Waiting[i].Object.Get();
    if (object != nullptr && now < Waiting[i].Until) continue;
    // The last entry fills the gap. Going from the back, that entry has already been looked at in
    // this pass, so none is skipped; the order of the list does not matter.
    Waiting[i] = Waiting.back();
    Waiting.pop_back();
    if (object == nullptr || object->Destroying()) continue;
    object->SetActive(false);
    // Orbit objects and orbs share one waiting list, and the component tells which shelf an object
    // belongs on.
    if (OrbitView* view = object->GetComponent<OrbitView>()) {
      Views.emplace_back(view);
    } else {
      object->Transform().SetParent(Parent.Get(), false);
      Orbs.emplace_back(object);
    }
  }
}

void OrbitRoom::Linger(platform::GameObject& object) {
  Waiting.push_back(
      {.Object = &object, .Until = platform::Time::ScaledTime() + OrbitView::LingerSeconds});
}

OrbitView* OrbitRoom::TakeView(platform::Transform* parent, int orbitId) {
  while (!Views.empty()) {
    OrbitView* view = Views.back().Get();
    Views.pop_back();
    if (view == nullptr || view->GameObject().Destroying()) continue;
    platform::GameObject& object = view->GameObject();
    // Within the short-string room: naming it again allocates nothing.
    char name[32];
    std::snprintf(name, sizeof name, "Orbit %d", orbitId);
    object.SetName(name);
    object.Transform().SetParent(parent, false);
    object.Transform().SetLocalPosition(Vector3(0.0f));
    // The lowest tick differs from a running world's, so the first Place samples at once, and
    // React does not take it for time going back.
    view->_sampledTick = std::numeric_limits<int>::min();
    view->_drawIn.clear();
    object.SetActive(true);
    return view;
  }
  // Counted here although Create makes the object: null is the signal for it to do so.
  ++Made;
  return nullptr;
}

platform::GameObject* OrbitRoom::TakeOrb(const EffectLibrary& library,
                                         platform::Transform* parent) {
  if (Original.Get() == nullptr && platform::Assets::Detail::HasTemplate(library.CinderOrb))
    Original = platform::Assets::Template(library.CinderOrb);
  const platform::GameObject* original = Original.Get();
  // Renewing needs the template to compare with. Without it the kept orbs stay on their shelf and
  // a plain copy is tried instead.
  while (original != nullptr && !Orbs.empty()) {
    platform::GameObject* orb = Orbs.back().Get();
    Orbs.pop_back();
    if (orb == nullptr || orb->Destroying()) continue;
    // A kept orb is what a fresh copy would be, unless its tree has changed.
    if (!OneShotEffect::RenewCopy(*original, *orb)) {
      platform::Destroy(*orb);
      continue;
    }
    orb->Transform().SetParent(parent, false);
    orb->SetActive(true);
    return orb;
  }
  ++Made;
  return platform::Assets::Instantiate(library.CinderOrb, parent);
}

}  // namespace presentation

// Enemy bodies kept again after a life: for every kind the reserve keeps, a
// body that died (played through, or discarded halfway) comes back equal to
// a new copy of its template, field by field, and plays its next spawn frame
// for frame as a new copy does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/templates/EnemyEffectTemplates.h"
#include "presentation/enemies/DeathShards.h"
#include "presentation/enemies/EnemySpawnReserve.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/MortarParts.h"
#include "presentation/kit/CharacterAnimator.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::EnemySpawnReserve;
using presentation::EnemyView;
using sim::EnemyKind;

// One frame lasts a thirtieth of a second and Frame() raises the world's tick by one with it, so
// the 12 frames a spawn is compared over come to 0.4 s.
constexpr double kTick = 1.0 / 30.0;

// Builds the path from the leaf upwards by putting each parent's name in front, so a hand under an
// arm under a body reads "Body/Arm/Hand". An object without a parent gives its own name alone. The
// path labels each failure, as one tree comparison checks many objects.
std::string Where(const platform::GameObject& object) {
  std::string path = object.Name();
  for (const platform::Transform* at = object.Transform().Parent(); at != nullptr;
       at = at->Parent())
    path = at->GameObject().Name() + "/" + path;
  return path;
}

// The tolerance is absolute and per axis, so it allows for rounding in places that were set by
// different routes, such as a reparented root.
void ExpectSameVector(platform::Vector3 a, platform::Vector3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Compares the colours two gradients give, not their keys: four times by two blend values make
// eight samples, both ends of each range among them. Colours must match exactly.
void ExpectSameGradient(const platform::MinMaxGradient& a, const platform::MinMaxGradient& b,
                        const std::string& what) {
  EXPECT_EQ(a.Mode, b.Mode) << what;
  for (const float t : {0.0f, 0.3f, 0.7f, 1.0f})
    for (const float lerp : {0.0f, 1.0f}) {
      const platform::Color x = a.Evaluate(t, lerp);
      const platform::Color y = b.Evaluate(t, lerp);
      EXPECT_EQ(x, y) << what << " at " << t;
    }
}

// Plain fields are compared without a tolerance: both sides stem from one template, so a restored
// value has to be the template's value itself and not one computed back to it.
void ExpectSameSettings(const platform::ParticleSettings& a, const platform::ParticleSettings& b,
                        const std::string& what) {
  EXPECT_EQ(a.Main.Duration, b.Main.Duration) << what;
  EXPECT_EQ(a.Main.Loop, b.Main.Loop) << what;
  EXPECT_EQ(a.Main.PlayOnAwake, b.Main.PlayOnAwake) << what;
  EXPECT_EQ(a.Main.StartLifetime, b.Main.StartLifetime) << what;
  EXPECT_EQ(a.Main.StartSpeed, b.Main.StartSpeed) << what;
  EXPECT_EQ(a.Main.StartSize, b.Main.StartSize) << what;
  EXPECT_EQ(a.Main.StartRotation, b.Main.StartRotation) << what;
  ExpectSameGradient(a.Main.StartColor, b.Main.StartColor, what + " start colour");
  EXPECT_EQ(a.Main.MaxParticles, b.Main.MaxParticles) << what;
  EXPECT_EQ(a.Emission.Enabled, b.Emission.Enabled) << what;
  EXPECT_EQ(a.Emission.RateOverTime, b.Emission.RateOverTime) << what;
  // The sizes must agree before the loop, which indexes both burst lists by one counter. A failed
  // ASSERT leaves only this function; the tests look at HasFatalFailure() to stop.
  ASSERT_EQ(a.Emission.Bursts.size(), b.Emission.Bursts.size()) << what;
  for (std::size_t i = 0; i < a.Emission.Bursts.size(); ++i) {
    EXPECT_EQ(a.Emission.Bursts[i].Count, b.Emission.Bursts[i].Count) << what;
    EXPECT_EQ(a.Emission.Bursts[i].Time, b.Emission.Bursts[i].Time) << what;
  }
  EXPECT_EQ(a.Shape.Enabled, b.Shape.Enabled) << what;
  EXPECT_EQ(a.Shape.Radius, b.Shape.Radius) << what;
  EXPECT_EQ(a.Shape.Type, b.Shape.Type) << what;
  EXPECT_EQ(a.VelocityOverLifetime.Enabled, b.VelocityOverLifetime.Enabled) << what;
  EXPECT_EQ(a.VelocityOverLifetime.Y, b.VelocityOverLifetime.Y) << what;
  EXPECT_EQ(a.ColorOverLifetime.Enabled, b.ColorOverLifetime.Enabled) << what;
  ExpectSameGradient(a.ColorOverLifetime.Color, b.ColorOverLifetime.Color, what + " over life");
  EXPECT_EQ(a.SizeOverLifetime.Enabled, b.SizeOverLifetime.Enabled) << what;
  EXPECT_EQ(a.SizeOverLifetime.Size, b.SizeOverLifetime.Size) << what;
  EXPECT_EQ(a.Noise.Enabled, b.Noise.Enabled) << what;
  EXPECT_EQ(a.Renderer.Mode, b.Renderer.Mode) << what;
  EXPECT_EQ(a.Renderer.Mesh, b.Renderer.Mesh) << what;
}

void ExpectSameAnimator(const platform::Animator& a, const platform::Animator& b,
                        const std::string& what) {
  // Two animators without a controller count as equal here. State hashes and parameters are only
  // worth comparing once both run the same controller.
  ASSERT_EQ(a.Controller(), b.Controller()) << what;
  ASSERT_EQ(a.LayerCount(), b.LayerCount()) << what;
  for (int layer = 0; layer < a.LayerCount(); ++layer) {
    const auto x = a.GetCurrentStateInfo(layer);
    const auto y = b.GetCurrentStateInfo(layer);
    EXPECT_EQ(x.NameHash, y.NameHash) << what << " layer " << layer;
    // A state matches only if it is also equally far along, so an animator that came back in the
    // right state but was not rewound fails.
    EXPECT_FLOAT_EQ(x.NormalizedTime, y.NormalizedTime) << what << " layer " << layer;
    EXPECT_FLOAT_EQ(a.GetLayerWeight(layer), b.GetLayerWeight(layer)) << what;
    EXPECT_EQ(a.IsInTransition(layer), b.IsInTransition(layer)) << what;
  }
  // Without a controller there is no parameter list to walk. The ASSERT above has already shown
  // that the other animator has none either.
  if (a.Controller() == nullptr) return;
  for (const auto& parameter : a.Controller()->Parameters()) {
    const std::int32_t hash = parameter.Hash;
    if (parameter.Type == platform::ParameterType::Float)
      EXPECT_FLOAT_EQ(a.GetFloat(hash), b.GetFloat(hash)) << what << " " << parameter.Name;
    else if (parameter.Type == platform::ParameterType::Trigger)
      EXPECT_EQ(a.IsTriggerSet(hash), b.IsTriggerSet(hash)) << what << " " << parameter.Name;
    else
      EXPECT_EQ(a.GetBool(hash), b.GetBool(hash)) << what << " " << parameter.Name;
  }
}

// Compares what a view remembers of its enemy. It holds for two unbound views as well as for two
// bound to the same enemy, since both then carry the same id.
void ExpectSameView(const EnemyView& a, const EnemyView& b, const std::string& what) {
  EXPECT_EQ(a.EnemyId(), b.EnemyId()) << what;
  EXPECT_EQ(a.IsDying(), b.IsDying()) << what;
  EXPECT_EQ(a.Broken(), b.Broken()) << what;
  EXPECT_EQ(a.Released(), b.Released()) << what;
  EXPECT_EQ(a.Swelling(), b.Swelling()) << what;
  EXPECT_EQ(a.AssignedPieces(), b.AssignedPieces()) << what;
  EXPECT_EQ(a.HitFlashes(), b.HitFlashes()) << what;
  EXPECT_FLOAT_EQ(a.FlashShown(), b.FlashShown()) << what;
  EXPECT_EQ(a.ShownPose(), b.ShownPose()) << what;
  EXPECT_EQ(a.ShownStatuses(), b.ShownStatuses()) << what;
  EXPECT_EQ(a.LastElement(), b.LastElement()) << what;
  EXPECT_EQ(a.LastOwner(), b.LastOwner()) << what;
  EXPECT_EQ(a.WasRushing(), b.WasRushing()) << what;
  EXPECT_EQ(a.Dazed, b.Dazed) << what;
  EXPECT_EQ(a.ExternalFacing, b.ExternalFacing) << what;
  // Sigils are compared by presence alone, because two bodies may each have a sigil object of
  // their own and the pointers would then differ.
  EXPECT_EQ(a.MarkSigil() == nullptr, b.MarkSigil() == nullptr) << what;
  EXPECT_EQ(a.BrandSigil() == nullptr, b.BrandSigil() == nullptr) << what;
  EXPECT_FLOAT_EQ(a.DrawnVelocity().x, b.DrawnVelocity().x) << what;
  EXPECT_FLOAT_EQ(a.DrawnVelocity().y, b.DrawnVelocity().y) << what;
}

// Objects, active flags, local places, components in order, renderers'
// materials, blocks and switches, particle settings and state, animators.
void ExpectSameTree(const platform::GameObject& a, const platform::GameObject& b,
                    bool compareRoot = true) {
  const std::string what = Where(a);
  // A different name means the two trees no longer line up, so the rest of this object and its
  // children is skipped.
  ASSERT_EQ(a.Name(), b.Name()) << what;
  // The root's active flag and place are left out when a body waiting in the reserve is compared,
  // as they are set anew when it is taken. Children are compared in full either way.
  if (compareRoot) {
    EXPECT_EQ(a.ActiveSelf(), b.ActiveSelf()) << what;
    ExpectSameVector(a.Transform().LocalPosition(), b.Transform().LocalPosition(), what);
    ExpectSameVector(a.Transform().LocalScale(), b.Transform().LocalScale(), what);
    const platform::Quaternion p = a.Transform().LocalRotation();
    const platform::Quaternion q = b.Transform().LocalRotation();
    // For unit quaternions the dot product is the cosine of half the angle between them. The
    // absolute value is needed because q and -q are the same rotation: (0,0,0,1) and (0,0,0,-1)
    // give -1, which counts as 1. A tolerance of 1e-5 lets through about half a degree.
    EXPECT_NEAR(std::abs(p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w), 1.0f, 1e-5f) << what;
  }
  const auto ca = a.Components();
  const auto cb = b.Components();
  // Components are paired by index below, so a component too many or too few has to end the
  // comparison here.
  ASSERT_EQ(ca.size(), cb.size()) << what;
  for (std::size_t i = 0; i < ca.size(); ++i) {
    const platform::Component& x = *ca[i];
    const platform::Component& y = *cb[i];
    // Every static_cast below rests on this: once the exact types agree, a successful dynamic_cast
    // of x proves that y is of that type too.
    ASSERT_EQ(typeid(x), typeid(y)) << what;
    EXPECT_EQ(x.Enabled(), y.Enabled()) << what << " " << typeid(x).name();
    if (const auto* r = dynamic_cast<const platform::Renderer*>(&x)) {
      const auto& s = static_cast<const platform::Renderer&>(y);
      EXPECT_EQ(r->Materials(), s.Materials()) << what;
      EXPECT_EQ(r->GetPropertyBlock().Values(), s.GetPropertyBlock().Values()) << what;
    }
    // Settings alone would not show a leftover life, so the running state is compared too: live
    // particles, the playing and emitting flags, and the system's clock.
    if (const auto* p = dynamic_cast<const platform::ParticleSystem*>(&x)) {
      const auto& q = static_cast<const platform::ParticleSystem&>(y);
      ExpectSameSettings(p->Settings(), q.Settings(), what);
      EXPECT_EQ(p->ParticleCount(), q.ParticleCount()) << what;
      EXPECT_EQ(p->IsPlaying(), q.IsPlaying()) << what;
      EXPECT_EQ(p->IsEmitting(), q.IsEmitting()) << what;
      EXPECT_FLOAT_EQ(p->Time(), q.Time()) << what;
    }
    if (const auto* m = dynamic_cast<const platform::Animator*>(&x))
      ExpectSameAnimator(*m, static_cast<const platform::Animator&>(y), what);
    if (const auto* d = dynamic_cast<const presentation::CharacterAnimator*>(&x)) {
      const auto& e = static_cast<const presentation::CharacterAnimator&>(y);
      EXPECT_EQ(d->Dead(), e.Dead()) << what;
      EXPECT_EQ(d->Channelling(), e.Channelling()) << what;
    }
    if (const auto* v = dynamic_cast<const EnemyView*>(&x))
      ExpectSameView(*v, static_cast<const EnemyView&>(y), what);
    // The recoil keeps who fired, which delivery and how long ago; a value left from the last life
    // would show up in one of the three.
    if (const auto* k = dynamic_cast<const presentation::MortarRecoil*>(&x)) {
      const auto& l = static_cast<const presentation::MortarRecoil&>(y);
      EXPECT_EQ(k->Owner(), l.Owner()) << what;
      EXPECT_EQ(k->Delivery(), l.Delivery()) << what;
      EXPECT_EQ(k->Age(), l.Age()) << what;
    }
  }
  // Guards the index into b's children. The recursion leaves compareRoot at its default, so only
  // the topmost object can be exempt from the place check.
  ASSERT_EQ(a.Transform().ChildCount(), b.Transform().ChildCount()) << what;
  for (int i = 0; i < a.Transform().ChildCount(); ++i)
    ExpectSameTree(a.Transform().Child(i).GameObject(), b.Transform().Child(i).GameObject());
}

// Visits a parent before its children and children in order, so lists gathered from two equal
// trees can be compared index by index. The visitor is handed down as an lvalue, so one callable
// with its captured state serves the whole tree.
template <class F>
void Walk(const platform::GameObject& object, F&& visit) {
  visit(object);
  for (int i = 0; i < object.Transform().ChildCount(); ++i)
    Walk(object.Transform().Child(i).GameObject(), visit);
}

// The test parameter: Discarded says whether the death is cut short or played out, and Name
// becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
struct Life {
  bool Discarded;
  const char* Name;
};

class EnemyBodyReuseTest : public ::testing::TestWithParam<Life> {
 protected:
  void SetUp() override {
    // The templates must be registered before the reserve is built, since the reserve is given the
    // template table and makes its bodies from those templates.
    presentation::RegisterEnemyTemplates();
    presentation::RegisterEnemyEffectTemplates();
    root = &platform::GameObject::Create("Reserve");
    reserve =
        std::make_unique<EnemySpawnReserve>(presentation::EnemyTemplateTable(), root->Transform());
    host.Step(kTick);
  }

  // Puts one enemy of the kind into a new world and replaces the old one. Views bound to the
  // previous loop must be done with it before this call, because that loop is destroyed here.
  void World(EnemyKind kind) {
    simulation = sim_testing::WorldBuilder()
                     .Player(sim_testing::At(0, 0))
                     .Enemy(kind, sim_testing::At(2, 3))
                     .Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
  }
  // Needs World() to have run. The reference ends with that world, so it is fetched anew at each
  // use and not kept.
  sim::EnemyState& Enemy() { return *simulation->World().Enemies.front(); }
  // Raises the tick by hand and does not step the simulation, so the enemy's state changes only
  // where a test writes it. The tick goes up first, so that the step already sees the new one.
  void Frame() {
    ++simulation->World().Tick;
    host.Step(kTick);
  }
  // Taken from the reserve as the world view takes a body, and bound.
  EnemyView& Spawn(const std::string& prefab) {
    // The position is the one Activate() uses, so that the roots of a taken body and a new copy
    // can be compared as well.
    platform::GameObject* body = reserve->Take(prefab, {1.0f, 0.0f, 2.0f});
    EnemyView& view = *body->GetComponent<EnemyView>();
    view.Bind(loop.get(), Enemy().Id);
    return view;
  }
  // A new copy made as the reserve makes one, then taken as it takes one.
  EnemyView& Fresh(const std::string& prefab) {
    // Leaves the copy inactive, unbound and under the reserve's root, which is the state a waiting
    // body is compared in. It bypasses the reserve and so does not touch its counts.
    platform::GameObject* body = platform::Assets::Instantiate(prefab, &root->Transform());
    body->SetActive(false);
    EnemyView& view = *body->GetComponent<EnemyView>();
    view.PrepareBody();
    return view;
  }
  // Does by hand for a new copy what taking does for a kept one, and must run before Bind(), as
  // Take() does in Spawn(). The place is set after the parent is cleared, so it is the final world
  // place.
  static void Activate(platform::GameObject& body) {
    body.Transform().SetParent(nullptr);
    body.Transform().SetPosition({1.0f, 0.0f, 2.0f});
    body.Transform().SetRotation(platform::IdentityRotation);
    body.SetActive(true);
  }

  // The order of these members matters: they are destroyed from the last to the first, so the loop
  // goes before the simulation it points to, and the platform outlives everything made on it.
  platform::Platform host;
  platform::GameObject* root = nullptr;
  std::unique_ptr<EnemySpawnReserve> reserve;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
};

// For each kind, one body lives, dies and returns, is compared at rest with a new copy, and is
// then spawned again beside that copy for the same enemy.
TEST_P(EnemyBodyReuseTest, EveryKindComesBackAsANewCopyAndSpawnsAsOne) {
  int kinds = 0;
  for (const auto& [kind, prefab] : presentation::EnemyTemplateTable().ByKind) {
    // The table may name kinds the reserve has no bucket for; these are skipped, and the count at
    // the end makes sure that not too many are.
    if (reserve->BucketOf(kind) == nullptr) continue;
    SCOPED_TRACE(prefab);
    ++kinds;
    World(kind);
    // Set before the bind, so the first life starts with an element. The enemy of the second world
    // is not given one here, so anything the element left on the body would show.
    Enemy().ElementalAffinity = sim::Element::Fire;
    EnemyView& used = Spawn(prefab);
    // Unlike the plain reference, this can tell later whether the object still exists.
    const platform::Ref<platform::GameObject> body(&used.GameObject());
    // A life that changes what it can: hits, statuses, sigils, a death.
    Enemy().BurnTicksLeft[0] = 90;
    Enemy().BurnStored[0] = sim::SimScalar(5);
    // This world is stepped at most 206 frames before it is replaced, far fewer than 1000, so the
    // mark and the brand do not run out by themselves before the death.
    Enemy().MarkEndTick = 1000;
    Enemy().BrandEndTick = 1000;
    Frame();
    used.NoteDamage(sim::Element::Frost, sim::ReactedState::None, 2);
    used.Hit();
    used.Attack();
    // Called for every kind, also for those without a mortar barrel.
    used.RecoilMortar(5);
    Frame();
    Frame();
    platform::GameObject& shardsObject =
        *platform::Assets::Instantiate(presentation::DeathShardsTemplateName);
    // The shards object is made by the test and destroyed by it at the end of the pass, apart from
    // the body that uses it.
    used.Die(shardsObject.GetComponent<presentation::DeathShards>(), nullptr, 1.0f);
    Frame();
    Frame();
    // Counted just before the return, so the check below measures this one body and not what
    // earlier kinds left in the reserve.
    const int ready = reserve->ReadyCount();
    if (GetParam().Discarded) {
      // No frame follows before the check, so a discarded body has to be back at once, two frames
      // into its death.
      used.Discard();
    } else {
      // Stops as soon as the count changes. The limit of 200 frames, about 6.7 s, turns a body
      // that never returns into a failed check instead of an endless loop.
      for (int i = 0; i < 200 && reserve->ReadyCount() == ready; ++i) Frame();
    }
    ASSERT_EQ(reserve->ReadyCount(), ready + 1) << "the body came back";
    ASSERT_NE(body.Get(), nullptr);
    EXPECT_EQ(body->Transform().Parent(), &root->Transform());
    Frame();  // what the life added is gone at the frame's end
    EnemyView& fresh = Fresh(prefab);
    ExpectSameTree(*body, fresh.GameObject(), false);
    // A fatal failure inside the helper ends only the helper. Returning here ends the whole test,
    // the remaining kinds included.
    if (HasFatalFailure()) return;

    // Both taken for the same enemy: frame for frame the same spawn.
    World(kind);
    // The new copy also sits under the reserve's root, but it was never handed to the reserve, so
    // Take() can only give the body that came back.
    EnemyView& again = Spawn(prefab);
    EXPECT_EQ(&again.GameObject(), body.Get()) << "the kept body is taken first";
    Activate(fresh.GameObject());
    fresh.Bind(loop.get(), Enemy().Id);
    // Compares before it steps, so the first pass checks the state right after the bind, before
    // any frame has run.
    for (int frame = 0; frame < 12; ++frame) {
      ExpectSameTree(again.GameObject(), fresh.GameObject());
      if (HasFatalFailure()) return;
      Frame();
    }
    platform::Destroy(again.GameObject());
    platform::Destroy(fresh.GameObject());
    platform::Destroy(shardsObject);
    // Lets the destruction be carried out while the loop these bodies were bound to still exists;
    // the next World() replaces it.
    Frame();
  }
  // Without a lower limit the test would pass if every kind were skipped.
  EXPECT_GE(kinds, 8);
  EXPECT_GE(reserve->Returned(), kinds);
}

// A body built ahead of its spawn is a new copy made the same way field by
// field, spawns frame for frame as one, its renderers' looks (the stun stars'
// among them) fit the room it was given, and a Bombardier's first shot kicks
// with the recoil its body was made with. The same fixture, for a body's
// first life.
class EnemyBodyAheadTest : public EnemyBodyReuseTest {};

// Here the body has no earlier life: it is compared at rest and through its spawn as above, and
// its storage and components are measured before and after.
TEST_P(EnemyBodyAheadTest, ABodyBuiltAheadIsANewCopyAndLooksWithoutGrowing) {
  int kinds = 0;
  int barrels = 0;
  for (const auto& [kind, prefab] : presentation::EnemyTemplateTable().ByKind) {
    if (reserve->BucketOf(kind) == nullptr) continue;
    SCOPED_TRACE(prefab);
    ++kinds;
    // Empties the reserve of earlier kinds, so the one body prepared next is the only one and the
    // front of its bucket is surely it.
    reserve->Clear();
    // Asks for a body of this kind, and WarmOne() then builds it. The check for exactly one comes
    // before front(), which needs a bucket that is not empty.
    reserve->PrepareAt(kind, 0.0);
    reserve->WarmOne();
    ASSERT_EQ(reserve->PreparedCount(kind), 1);
    const platform::Ref<platform::GameObject> ahead(reserve->BucketOf(kind)->Ready.front().Get());
    EnemyView& fresh = Fresh(prefab);
    ExpectSameTree(*ahead, fresh.GameObject(), false);
    if (HasFatalFailure()) return;
    // Every renderer's block, the stun stars' painted at the bind among them.
    const auto rooms = [](const platform::GameObject& body) {
      std::vector<std::size_t> room;
      Walk(body, [&room](const platform::GameObject& each) {
        for (const auto* renderer : each.GetComponents<platform::Renderer>())
          room.push_back(renderer->GetPropertyBlock().Room());
      });
      return room;
    };
    // One entry per renderer in tree order, measured before the spawn. The equality at the end
    // therefore fails if a block grew, and also if a renderer was added or removed.
    const std::vector<std::size_t> room = rooms(*ahead);
    // Counts the root object's own components only, which is where the MortarRecoil is looked up
    // below.
    const std::size_t components = ahead->Components().size();

    World(kind);
    EnemyView& taken = Spawn(prefab);
    EXPECT_EQ(&taken.GameObject(), ahead.Get()) << "the body built ahead is taken";
    Activate(fresh.GameObject());
    fresh.Bind(loop.get(), Enemy().Id);
    for (int frame = 0; frame < 12; ++frame) {
      // Both views are hit, but the burn is written once, because they are bound to the same
      // enemy. The comparison follows before the next step, so the immediate effect of the hit is
      // checked too.
      if (frame == 4) {
        taken.Hit();
        fresh.Hit();
        Enemy().BurnTicksLeft[0] = 90;
      }
      if (frame == 6) {
        taken.RecoilMortar(9);
        fresh.RecoilMortar(9);
      }
      ExpectSameTree(taken.GameObject(), fresh.GameObject());
      if (HasFatalFailure()) return;
      Frame();
    }
    EXPECT_EQ(rooms(*ahead), room) << "no block grew";
    EXPECT_EQ(ahead->Components().size(), components) << "a mortar's kick came with its body";
    // Only kinds with a barrel must have the recoil component. Its delivery has to be the 9 passed
    // in frame 6, and its owner the enemy the body was bound to.
    if (taken.Barrel() != nullptr) {
      ++barrels;
      const auto* recoil = ahead->GetComponent<presentation::MortarRecoil>();
      ASSERT_NE(recoil, nullptr);
      EXPECT_EQ(recoil->Owner(), Enemy().Id);
      EXPECT_EQ(recoil->Delivery(), 9);
    }
    platform::Destroy(taken.GameObject());
    platform::Destroy(fresh.GameObject());
    Frame();
  }
  EXPECT_GE(kinds, 8);
  // Shows that the recoil checks inside the condition ran for at least one kind.
  EXPECT_GE(barrels, 1) << "the Bombardier's mortar";
  // Each spawn was served by a body built ahead; the new copies do not count, as they were made
  // without the reserve.
  EXPECT_EQ(reserve->ColdSpawns(), 0);
}

// One value is enough, as this test does not read Discarded; the parameter only comes with the
// shared fixture. The tests of the base fixture are not run again under this suite.
INSTANTIATE_TEST_SUITE_P(First, EnemyBodyAheadTest, ::testing::Values(Life{false, "Ahead"}),
                         [](const auto& life) { return std::string(life.param.Name); });

INSTANTIATE_TEST_SUITE_P(Lives, EnemyBodyReuseTest,
                         ::testing::Values(Life{false, "PlayedThrough"},
                                           Life{true, "DiscardedMidDeath"}),
                         [](const auto& life) { return std::string(life.param.Name); });

// A kept body's particle systems draw from the presentation random in the
// order and number a new copy's do.
TEST(EnemyBodyReuse, ARestoredBodyDrawsItsSystemsStreamsAsANewCopyDoes) {
  platform::Platform host;
  presentation::RegisterEnemyTemplates();
  platform::GameObject& root = platform::GameObject::Create("Reserve");
  EnemySpawnReserve reserve(presentation::EnemyTemplateTable(), root.Transform());
  const std::string prefab = presentation::EnemyTemplateName(EnemyKind::Shielder);
  platform::GameObject* body = reserve.Take(prefab, {});
  // Lists the seeds in tree order, so equal lists mean that each system got the same seed as its
  // counterpart.
  const auto seeds = [](const platform::GameObject& object) {
    std::vector<std::uint32_t> out;
    Walk(object, [&out](const platform::GameObject& each) {
      for (const auto* system : each.GetComponents<platform::ParticleSystem>())
        out.push_back(system->RandomSeed());
    });
    return out;
  };
  // Two empty lists would be equal and prove nothing.
  ASSERT_FALSE(seeds(*body).empty());
  // The global random is set to the same start before the new copy is made and again before the
  // old body returns. Should the restored body draw once too often or in another order, the seeds
  // from there on would no longer match.
  platform::Random::Global().Reseed(77);
  platform::GameObject* fresh = platform::Assets::Instantiate(prefab, &root.Transform());
  const std::vector<std::uint32_t> expected = seeds(*fresh);
  platform::Random::Global().Reseed(77);
  // The bucket is passed as an index, found by subtracting the start of the bucket array from the
  // pointer to the bucket: the third bucket gives 2.
  reserve.Return(*body, reserve.BucketOf(EnemyKind::Shielder) - reserve.Buckets().data());
  EXPECT_EQ(seeds(*body), expected);
  EXPECT_EQ(reserve.ReadyCount(), 1);
  EXPECT_FALSE(body->ActiveSelf());
}

// Past the reserve's bound a returned body is destroyed, not kept.
TEST(EnemyBodyReuse, AFullReserveDestroysWhatComesBack) {
  platform::Platform host;
  presentation::RegisterEnemyTemplates();
  platform::GameObject& root = platform::GameObject::Create("Reserve");
  EnemySpawnReserve reserve(presentation::EnemyTemplateTable(), root.Transform());
  const std::string prefab = presentation::EnemyTemplateName(EnemyKind::Runner);
  const int bucket =
      static_cast<int>(reserve.BucketOf(EnemyKind::Runner) - reserve.Buckets().data());
  std::vector<platform::GameObject*> bodies;
  // The loop includes the bound, so it takes one body more than the reserve keeps. All are taken
  // before any is returned, or the reserve would hand the same body out again.
  for (int i = 0; i <= EnemySpawnReserve::MaxReady; ++i) bodies.push_back(reserve.Take(prefab, {}));
  for (platform::GameObject* body : bodies) reserve.Return(*body, bucket);
  EXPECT_EQ(reserve.ReadyCount(), EnemySpawnReserve::MaxReady);
  // The body turned away is not counted as returned.
  EXPECT_EQ(reserve.Returned(), EnemySpawnReserve::MaxReady);
  // Destruction is carried out by the end of a frame, so the references are looked at only after a
  // step.
  host.Step(kTick);
  int kept = 0;
  // Counts the references that still lead to an object, so a body that was listed as ready but
  // destroyed would lower the sum.
  for (const auto& ref : reserve.BucketOf(EnemyKind::Runner)->Ready) kept += ref.Get() != nullptr;
  EXPECT_EQ(kept, EnemySpawnReserve::MaxReady);
}

}  // namespace

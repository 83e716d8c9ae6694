// The shipped catalogue as the game registers it (velmora_tool::RegisterGame,
// then its run scene, whose dressing registers the mage, effects, enemies,
// bosses, rooms and hazards): every template's copy owns every object its
// components refer to, the area ultimates carry their stages, and every pool
// of the fight's views (effect views, one-shots, attack strikes, enemy bodies
// of the spawn reserve, hazard views, death blasts, orbits, telegraphs, shots,
// rush trails, overlap marks, effigies, orbital drops, the Warden's flame-sweep flares, the
// world's spares made as a room is built, the enemy deliveries' spares, the spare shock arcs,
// a strike's arcs made ahead), a
// view used once, ended and taken
// again, draws over 60 frames what a fresh copy shown the same draws, item
// for item, one printed row each.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/DrawRecord.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewPool.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/effects/EnemyDeliveryView.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/effects/OrbitalDropView.h"
#include "presentation/effects/OverlapMarks.h"
#include "presentation/effects/UltimateStages.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/effects/templates/EnemyEffectTemplates.h"
#include "presentation/enemies/BlastDome.h"
#include "presentation/enemies/DeathShards.h"
#include "presentation/enemies/EnemySpawnReserve.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HostileView.h"
#include "presentation/enemies/RushTrail.h"
#include "presentation/enemies/hazards/HazardBindings.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/kit/AttackOneShotPool.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/ViewPool.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffigyLook.h"
#include "presentation/looks/HazardLook.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/players/revive/ReviveViews.h"
#include "presentation/world/EffectViewPools.h"
#include "sim/Simulation.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldPieces.h"
#include "tools/velmora/GameRegistration.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kSceneName = "ShippedCopies";

const platform::GameObject& RootOf(const platform::GameObject& object) {
  const platform::Transform* at = &object.Transform();
  while (at->Parent() != nullptr) at = at->Parent();
  return at->GameObject();
}

const platform::GameObject& OwnerOf(const platform::Object& held) {
  if (const auto* object = dynamic_cast<const platform::GameObject*>(&held)) return *object;
  if (const auto* transform = dynamic_cast<const platform::Transform*>(&held))
    return transform->GameObject();
  return dynamic_cast<const platform::Component&>(held).GameObject();
}

// Counts the references a component lists and names those that leave its copy.
class Outside final : public platform::ReferenceWalk {
 public:
  Outside(const platform::GameObject& copy, const platform::Component& component)
      : _copy(copy), _component(component) {}
  int References = 0;
  std::vector<std::string> Found;

 protected:
  platform::Object* Visit(platform::Object& held) override {
    ++References;
    if (&RootOf(OwnerOf(held)) != &_copy)
      Found.push_back(std::string(typeid(_component).name()) + " on '" +
                      _component.GameObject().Name() + "' -> '" + OwnerOf(held).Name() + "'");
    return &held;
  }

 private:
  const platform::GameObject& _copy;
  const platform::Component& _component;
};

struct Walked {
  int Components = 0;
  int References = 0;
  std::vector<std::string> Outside;
};

void Walk(const platform::GameObject& copy, const platform::Transform& at, Walked& walked) {
  for (const auto& component : at.GameObject().Components()) {
    Outside walk(copy, *component);
    component->EachReference(walk);
    ++walked.Components;
    walked.References += walk.References;
    walked.Outside.insert(walked.Outside.end(), walk.Found.begin(), walk.Found.end());
  }
  for (int i = 0; i < at.ChildCount(); ++i) Walk(copy, at.Child(i), walked);
}

class ShippedCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    game::RunLaunch::QueueNew(1);
    velmora_tool::RegisterGame({});
    // An empty scene with a camera over the origin, once the run scene's
    // dressing has registered every template.
    platform::Scenes::Register(kSceneName, [] {
      auto& eye = platform::GameObject::Create("Eye");
      eye.AddComponent<platform::Camera>();
      eye.Transform().SetPosition({0.0f, 18.0f, -12.0f});
      eye.Transform().SetRotation(platform::Euler(56.0f, 0.0f, 0.0f));
    });
    host.Start(game::SimRunner::RunSceneName);
    host.Step(kFrame, 3);
    platform::Scenes::Load(kSceneName);
    host.Step(kFrame, 2);
  }

  platform::Platform host;
};

TEST_F(ShippedCopies, EveryTemplatesCopyRefersOnlyToItsOwnObjects) {
  const std::vector<std::string> names = platform::Assets::Detail::TemplateNames();
  ASSERT_GT(names.size(), 50u);
  std::printf(
      "every reference a copy's components list, outside the copy (meshes, materials "
      "and sounds are shared assets, never objects):\n");
  int references = 0;
  for (const std::string& name : names) {
    platform::GameObject* copy = platform::Assets::Instantiate(name);
    ASSERT_NE(copy, nullptr) << name;
    Walked walked;
    Walk(*copy, copy->Transform(), walked);
    std::printf("  %-48s %4d components %4d references %2zu outside\n", name.c_str(),
                walked.Components, walked.References, walked.Outside.size());
    for (const std::string& outside : walked.Outside) ADD_FAILURE() << name << ": " << outside;
    references += walked.References;
    platform::Destroy(*copy);
    host.Step(kFrame);
  }
  std::printf("%zu templates, %d references\n", names.size(), references);
  EXPECT_GT(references, 0);
}

// One frame's draws of the view's own tree, item for item, its root's name
// left out.
std::vector<std::string> Draws(const platform::Platform& host, const std::string& root) {
  std::vector<std::string> items;
  for (const platform::DrawRecord& record : host.DrawRecords()) {
    if (record.Path != root && record.Path.rfind(root + "/", 0) != 0) continue;
    std::string item = std::string(record.Path.substr(root.size())) + " " + record.Mesh + " " +
                       std::to_string(record.VertexCount) + " " + record.Material + " q" +
                       std::to_string(record.Queue);
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) item += " " + std::to_string(record.Matrix[c][r]);
    for (const auto& [id, value] : record.Properties) {
      item += " " + id.Name() + "=";
      if (const float* f = std::get_if<float>(&value)) item += std::to_string(*f);
      if (const platform::Vector4* v = std::get_if<platform::Vector4>(&value))
        for (int i = 0; i < 4; ++i) item += std::to_string((*v)[i]) + ",";
      if (const platform::TexturePtr* t = std::get_if<platform::TexturePtr>(&value))
        item += *t != nullptr ? (*t)->Name() : "none";
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::string Paths(const std::vector<std::string>& items) {
  std::string paths;
  for (const std::string& item : items) paths += " " + item.substr(0, item.find(' '));
  return paths;
}

// The same seeds for both showings: each particle system of the view, by its
// place in the tree.
void Seed(platform::Transform& at, std::uint32_t& next) {
  if (auto* system = at.GameObject().GetComponent<platform::ParticleSystem>())
    system->SetRandomSeed(next++);
  for (int i = 0; i < at.ChildCount(); ++i) Seed(at.Child(i), next);
}

using Frames = std::vector<std::vector<std::string>>;

// Shows something from a clock at zero and the presentation stream and
// every particle system seeded alike, so that two showings differ only by
// what the views kept; the draws of the tree named `root` over 60 frames.
// `show` starts the showing and gives the object it shows on; `frame` runs
// before each frame.
Frames Watch(platform::Platform& host, const std::function<platform::GameObject&()>& show,
             const std::function<void(int)>& frame = {}) {
  platform::Time::Reset();
  platform::Random::Global().Reseed(153);
  platform::GameObject& shown = show();
  std::uint32_t seed = 1;
  Seed(shown.Transform(), seed);
  const std::string root = shown.Name();
  Frames frames;
  for (int i = 0; i < 60; ++i) {
    if (frame) frame(i);
    host.Step(kFrame);
    frames.push_back(Draws(host, root));
  }
  return frames;
}

// One printed row; a failure names the first item that differs.
void Compare(const std::string& pool, const std::string& name, const Frames& reused,
             const Frames& made) {
  int differing = 0;
  std::size_t items = 0;
  for (std::size_t f = 0; f < made.size(); ++f) {
    items += made[f].size();
    if (reused[f] == made[f]) continue;
    if (differing++ > 0) continue;
    const std::size_t n = std::min(reused[f].size(), made[f].size());
    std::size_t at = 0;
    while (at < n && reused[f][at] == made[f][at]) ++at;
    ADD_FAILURE() << pool << " " << name << ": frame " << f << " differs at item " << at << " of "
                  << made[f].size() << " (reused " << reused[f].size()
                  << ")\n  reused: " << (at < reused[f].size() ? reused[f][at] : "-")
                  << "\n  fresh:  " << (at < made[f].size() ? made[f][at] : "-")
                  << "\n  reused draws:" << Paths(reused[f])
                  << "\n  fresh draws: " << Paths(made[f]);
  }
  std::printf("  %-12s %-44s %6zu items, %2d frames differ\n", pool.c_str(), name.c_str(), items,
              differing);
  EXPECT_GT(items, 0u) << pool << " " << name << " drew nothing to compare";
}

// Every ability a player casts, ultimates last.
std::vector<const sim::AbilityDef*> CastAbilities() {
  std::vector<const sim::AbilityDef*> abilities;
  for (const sim::AbilityDef& def : sim::AbilityCatalog::All()) abilities.push_back(&def);
  for (const sim::AbilityDef& def : sim::AbilityCatalog::Ultimates()) abilities.push_back(&def);
  return abilities;
}

// An effect of the ability cast by player 1, `grown` wider than its own.
sim::EffectState& AbilityEffect(sim::SimWorld& world, const sim::AbilityDef& def, int grown) {
  auto made = std::make_shared<sim::EffectState>();
  made->Source = def.Id;
  made->Body = def.Body;
  made->Element = def.Element;
  made->OwnerId = 1;
  made->Radius = def.Radius > sim::SimScalar(0) ? def.Radius : sim::SimScalar(grown);
  made->Radius = made->Radius + sim::SimScalar(grown);
  made->StartTick = world.Tick;
  made->EndTick = world.Tick + 600;
  made->TickIntervalTicks = 15;
  return world.AddEffect(made);
}

// A world with player 1 to cast in, its loop and the catalogue shown with.
struct CastWorld {
  decltype(sim_testing::WorldBuilder().Build()) Simulation =
      sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  game::GameLoop Loop{Simulation.get()};
  sim::SimWorld& World = Simulation->World();
  decltype(presentation::EffectCatalogue()) Library = presentation::EffectCatalogue();
};

// What a fresh copy of `name`, from a pool of its own, draws showing `effect`.
Frames FreshCopyFrames(platform::Platform& host, CastWorld& cast, const sim::EffectState& effect,
                       const std::string& name) {
  presentation::EffectViewPool pool(8);
  const Frames copied = Watch(host, [&]() -> platform::GameObject& {
    presentation::EffectView* fresh = pool.Take(name);
    fresh->Show(&cast.Loop, effect, 1.0f);
    return fresh->GameObject();
  });
  pool.Clear();
  host.Step(kFrame);
  return copied;
}

TEST_F(ShippedCopies, APooledViewTakenAgainDrawsWhatAFreshCopyDraws) {
  using presentation::EffectView;
  using presentation::EffectViewPool;
  CastWorld cast;
  game::GameLoop& loop = cast.Loop;
  sim::SimWorld& world = cast.World;
  const auto& library = cast.Library;
  // One effect of every ability a player casts, by the template the
  // catalogue shows it with; the second of each is larger than the first.
  const std::vector<const sim::AbilityDef*> abilities = CastAbilities();
  std::vector<std::string> seen;
  const auto effect = [&world](const sim::AbilityDef& def, int radius) -> sim::EffectState& {
    return AbilityEffect(world, def, radius);
  };
  std::printf(
      "a pooled view shown one effect, ended, taken again and shown a second, against a "
      "fresh copy shown the second, 60 frames:\n");
  for (const sim::AbilityDef* def : abilities) {
    sim::EffectState& first = effect(*def, 0);
    const std::string name = library->For(first, &world);
    if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    sim::EffectState& second = effect(*def, 1);

    EffectViewPool pool(8);
    EffectView* view = pool.Take(name);
    ASSERT_NE(view, nullptr) << name;
    view->Show(&loop, first, 1.0f);
    host.Step(kFrame, 45);
    view->End();
    for (int i = 0; i < 600 && !view->ReuseReady(); ++i) host.Step(kFrame);
    ASSERT_TRUE(view->ReuseReady()) << name;
    ASSERT_EQ(pool.Take(name), view) << name;
    const Frames reused = Watch(host, [&]() -> platform::GameObject& {
      view->Show(&loop, second, 1.0f);
      return view->GameObject();
    });
    pool.Clear();
    platform::Destroy(view->GameObject());
    host.Step(kFrame);

    EffectViewPool freshPool(8);
    EffectView* fresh = freshPool.Take(name);
    ASSERT_NE(fresh, nullptr) << name;
    const Frames made = Watch(host, [&]() -> platform::GameObject& {
      fresh->Show(&loop, second, 1.0f);
      return fresh->GameObject();
    });
    freshPool.Clear();
    platform::Destroy(fresh->GameObject());
    host.Step(kFrame);
    Compare(std::string(sim::NameOf(def->Id)), name, reused, made);
  }
  EXPECT_GT(seen.size(), 10u);
}

// The area ultimates (every ultimate with an area around its caster) carry
// stages on their own view: a part grown with the area as it swells in and
// an end burst thrown up once when the effect dies.
TEST_F(ShippedCopies, EveryAreaUltimateGrowsItsStagesAndBurstsOnceAtItsEnd) {
  using presentation::UltimateStages;
  auto simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  game::GameLoop loop(simulation.get());
  sim::SimWorld& world = simulation->World();
  const auto library = presentation::EffectCatalogue();
  std::printf("area ultimates, each shown with radius 6, then ended:\n");
  int areas = 0;
  for (const sim::AbilityDef& def : sim::AbilityCatalog::Ultimates()) {
    if (def.Body != sim::Body::Aura) continue;
    auto made = std::make_shared<sim::EffectState>();
    made->Source = def.Id;
    made->Body = def.Body;
    made->Element = def.Element;
    made->OwnerId = 1;
    made->Radius = sim::SimScalar(6);
    made->StartTick = world.Tick;
    made->EndTick = world.Tick + 600;
    sim::EffectState& effect = world.AddEffect(made);
    const std::string name = library->For(effect, &world);
    presentation::EffectViewPool pool(2);
    presentation::EffectView* view = pool.Take(name);
    ASSERT_NE(view, nullptr) << name;
    auto* stages = view->GetComponent<UltimateStages>();
    ASSERT_NE(stages, nullptr) << name << " carries no stages";
    EXPECT_EQ(stages->View.Get(), view) << name;
    ASSERT_EQ(stages->Scaled.size(), 1u) << name;
    platform::ParticleSystem* burst = stages->EndBurst.Get();
    ASSERT_NE(burst, nullptr) << name;
    view->Show(&loop, effect, 1.0f);
    host.Step(kFrame, 60);
    const float grown = stages->Scaled[0]->LocalScale().x;
    EXPECT_NEAR(grown, 6.0f, 1e-3f) << name;
    EXPECT_EQ(burst->ParticleCount(), 0) << name << " burst before its end";
    effect.Dead = true;
    host.Step(kFrame, 3);
    const int thrown = burst->ParticleCount();
    EXPECT_TRUE(stages->EndPlayed()) << name;
    EXPECT_GT(thrown, 0) << name;
    std::printf("  %-36s %-9s part %.3f at 1 s, end burst %d particles\n", name.c_str(),
                std::string(sim::NameOf(def.Id)).c_str(), grown, thrown);
    ++areas;
    pool.Clear();
    platform::Destroy(view->GameObject());
    host.Step(kFrame);
  }
  EXPECT_EQ(areas, 2);
}

// The one-shot pools: the impacts and bursts the effects play (kept and
// renewed by EffectMoments) and the enemies' attack strikes (each its own
// pool). A one-shot played, switched off at its end, played again at
// another place, tint and splash, against a fresh copy played the same.
TEST_F(ShippedCopies, APooledOneShotPlayedAgainDrawsWhatAFreshCopyDraws) {
  using presentation::OneShotEffect;
  const auto library = presentation::EffectCatalogue();
  platform::GameObject& owner = platform::GameObject::Create("Pools");
  const platform::Vector3 firstAt{2.0f, 0.0f, 1.0f};
  const platform::Vector3 secondAt{-1.0f, 0.0f, 3.0f};
  const platform::Color firstTint{1.0f, 0.4f, 0.1f, 1.0f};
  const platform::Color secondTint{0.3f, 0.7f, 1.0f, 0.8f};
  // Ended by its own clock, switched off rather than destroyed.
  const auto runOut = [this](OneShotEffect& shot) {
    for (int i = 0; i < 900 && shot.GameObject().ActiveSelf(); ++i) host.Step(kFrame);
    return !shot.GameObject().ActiveSelf() && !shot.GameObject().Destroying();
  };
  std::printf(
      "a pooled one-shot played, ended, played again elsewhere with another tint, against a "
      "fresh copy played the same, 60 frames:\n");
  int pools = 0;
  std::vector<std::string> kept = {
      library->Impact,       library->PlasmaBurst, library->SteamBurst,    library->BlizzardBurst,
      library->VelmoraBurst, library->FreezeBurst, library->ExplosiveRing, library->FireFlare};
  for (const auto& impact : library->ElementImpacts) kept.push_back(impact.Template);
  std::vector<std::string> seen;
  for (const std::string& name : kept) {
    if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    const platform::GameObject* original = platform::Assets::Template(name);
    ASSERT_NE(original, nullptr) << name;
    if (!OneShotEffect::Renewable(*original)) continue;
    const auto play = [&name](platform::Vector3 at, platform::Color tint) -> OneShotEffect& {
      OneShotEffect* shot = presentation::EffectMoments::PlayOneShot(name, at, nullptr);
      shot->GameObject().SetActive(true);
      shot->Tint(tint);
      shot->SizeToSplash(2.5f);
      return *shot;
    };
    OneShotEffect& used = play(firstAt, firstTint);
    host.Step(kFrame, 20);
    ASSERT_TRUE(runOut(used)) << name;
    OneShotEffect* again = nullptr;
    const Frames reused = Watch(host, [&]() -> platform::GameObject& {
      again = &play(secondAt, secondTint);
      return again->GameObject();
    });
    EXPECT_EQ(again, &used) << name << ": the kept copy is played again";
    platform::Destroy(used.GameObject());
    host.Step(kFrame);
    platform::GameObject* fresh = nullptr;
    const Frames made = Watch(host, [&]() -> platform::GameObject& {
      platform::GameObject& copy = *platform::Assets::Instantiate(name);
      fresh = &copy;
      auto& shot = *copy.GetComponent<OneShotEffect>();
      shot.KeepForReuse();
      copy.Transform().SetPosition(secondAt);
      shot.Tint(secondTint);
      shot.SizeToSplash(2.5f);
      return copy;
    });
    platform::Destroy(*fresh);
    host.Step(kFrame);
    Compare("one-shot", name, reused, made);
    ++pools;
  }
  for (const std::string* name :
       {&library->AttackMuzzlePuff, &library->AttackStreak, &library->AttackSlashHeavy,
        &library->AttackShieldSpark, &library->AttackRing, &library->AttackKickUp,
        &library->AttackSkid}) {
    if (name->empty() || !platform::Assets::Detail::HasTemplate(*name)) continue;
    const platform::Quaternion turned = platform::Euler(0.0f, 40.0f, 0.0f);
    presentation::AttackOneShotPool pool(*name, owner.Transform());
    pool.Prefill(2);
    OneShotEffect* used = pool.Play(firstAt, platform::IdentityRotation, platform::Vector3(1.4f));
    ASSERT_NE(used, nullptr) << *name;
    used->Tint(firstTint);
    host.Step(kFrame, 20);
    ASSERT_TRUE(runOut(*used)) << *name;
    // Both instances free: the first free one, the one used, is taken.
    OneShotEffect* again = nullptr;
    const Frames reused = Watch(host, [&]() -> platform::GameObject& {
      again = pool.Play(secondAt, turned, std::nullopt);
      again->Tint(secondTint);
      return again->GameObject();
    });
    EXPECT_EQ(again, used) << *name;
    pool.Clear();
    host.Step(kFrame);
    presentation::AttackOneShotPool freshPool(*name, owner.Transform());
    const Frames made = Watch(host, [&]() -> platform::GameObject& {
      OneShotEffect* shot = freshPool.Play(secondAt, turned, std::nullopt);
      shot->Tint(secondTint);
      return shot->GameObject();
    });
    freshPool.Clear();
    host.Step(kFrame);
    Compare("attack", *name, reused, made);
    ++pools;
  }
  platform::Destroy(owner);
  EXPECT_GT(pools, 8);
}

// The enemy bodies the spawn reserve keeps: a body that lived (hit, burnt,
// marked, killed) and came back, taken for a second enemy of its kind,
// against a new copy made as the reserve makes one, bound to the same.
TEST_F(ShippedCopies, AReturnedEnemyBodyDrawsWhatAFreshCopyDraws) {
  using presentation::EnemyView;
  platform::GameObject& root = platform::GameObject::Create("Reserve");
  presentation::EnemySpawnReserve reserve(presentation::EnemyTemplateTable(), root.Transform());
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  const auto world = [&](sim::EnemyKind kind, sim::Vec2 at) -> sim::EnemyState& {
    loop.reset();
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Enemy(kind, at).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    return *simulation->World().Enemies.front();
  };
  const auto frame = [&](int) { ++simulation->World().Tick; };
  const platform::Vector3 secondAt{-1.0f, 0.0f, 3.0f};
  std::printf(
      "an enemy body that lived and came back to the spawn reserve, taken for a second enemy, "
      "against a fresh copy, 60 frames:\n");
  int kinds = 0;
  for (const auto& entry : presentation::EnemyTemplateTable().ByKind) {
    // Named, not bound: the lambdas below capture it.
    const sim::EnemyKind kind = entry.first;
    const auto& prefab = entry.second;
    if (reserve.BucketOf(kind) == nullptr) continue;
    sim::EnemyState& first = world(kind, sim_testing::At(2, 3));
    platform::GameObject* body = reserve.Take(prefab, {2.0f, 0.0f, 3.0f});
    ASSERT_NE(body, nullptr) << prefab;
    EnemyView& used = *body->GetComponent<EnemyView>();
    used.Bind(loop.get(), first.Id);
    first.BurnTicksLeft[0] = 90;
    first.BurnStored[0] = sim::SimScalar(5);
    first.MarkEndTick = 1000;
    first.BrandEndTick = 1000;
    for (int i = 0; i < 20; ++i) {
      frame(i);
      if (i == 5) {
        used.NoteDamage(sim::Element::Frost, sim::ReactedState::None, 2);
        used.Hit();
        used.Attack();
      }
      host.Step(kFrame);
    }
    platform::GameObject& shards =
        *platform::Assets::Instantiate(presentation::DeathShardsTemplateName);
    used.Die(shards.GetComponent<presentation::DeathShards>(), nullptr, 1.0f);
    const int ready = reserve.ReadyCount();
    for (int i = 0; i < 900 && reserve.ReadyCount() == ready; ++i) {
      frame(i);
      host.Step(kFrame);
    }
    ASSERT_EQ(reserve.ReadyCount(), ready + 1) << prefab << ": the body came back";
    platform::Destroy(shards);
    host.Step(kFrame);

    world(kind, sim_testing::At(-1, 3));
    const Frames reused = Watch(
        host,
        [&]() -> platform::GameObject& {
          platform::GameObject* again = reserve.Take(prefab, secondAt);
          EXPECT_EQ(again, body) << prefab << ": the kept body is taken first";
          again->GetComponent<EnemyView>()->Bind(loop.get(), simulation->World().Enemies[0]->Id);
          return *again;
        },
        frame);
    platform::Destroy(*body);
    host.Step(kFrame);

    world(kind, sim_testing::At(-1, 3));
    platform::GameObject* fresh = nullptr;
    const Frames made = Watch(
        host,
        [&]() -> platform::GameObject& {
          platform::GameObject& copy = *platform::Assets::Instantiate(prefab);
          fresh = &copy;
          copy.SetActive(false);
          EnemyView& view = *copy.GetComponent<EnemyView>();
          view.PrepareBody();
          copy.Transform().SetPosition(secondAt);
          copy.SetActive(true);
          view.Bind(loop.get(), simulation->World().Enemies[0]->Id);
          return copy;
        },
        frame);
    platform::Destroy(*fresh);
    host.Step(kFrame);
    Compare("enemy body", prefab, reused, made);
    ++kinds;
  }
  platform::Destroy(root);
  EXPECT_GE(kinds, 8);
}

// The world matrix worked out again from the locals up the chain, with
// nothing kept.
platform::Matrix4 Unkept(const platform::Transform& at) {
  const platform::Matrix4 local = glm::translate(platform::Matrix4(1.0f), at.LocalPosition()) *
                                  glm::mat4_cast(at.LocalRotation()) *
                                  glm::scale(platform::Matrix4(1.0f), at.LocalScale());
  return at.Parent() != nullptr ? Unkept(*at.Parent()) * local : local;
}

// Objects of the tree whose kept world matrix is not, bit for bit, the one
// worked out afresh.
int Stale(const platform::Transform& at, int& checked) {
  ++checked;
  const platform::Matrix4 kept = at.LocalToWorld();
  const platform::Matrix4 fresh = Unkept(at);
  int stale = std::memcmp(&kept, &fresh, sizeof kept) != 0 ? 1 : 0;
  EXPECT_EQ(stale, 0) << at.Name() << " under " << (at.Parent() ? at.Parent()->Name() : "-");
  for (int i = 0; i < at.ChildCount(); ++i) stale += Stale(at.Child(i), checked);
  return stale;
}

// Every enemy body of the catalogue, an elite of an element where it can be
// one, walking, turning, hit and attacking: after each frame every object's
// world matrix is the one its locals give, so no view moves a bone without the
// kept matrices of it and all below it being forgotten.
TEST_F(ShippedCopies, EveryEnemyBodysWorldMatricesAreTheirLocalsOwnEachFrame) {
  using presentation::EnemyView;
  std::printf("every enemy body, moving for 60 frames, each object's world matrix afresh:\n");
  int kinds = 0;
  for (const auto& [kind, prefab] : presentation::EnemyTemplateTable().ByKind) {
    auto simulation = sim_testing::WorldBuilder()
                          .Player(sim_testing::At(0, 0))
                          .Enemy(kind, sim_testing::At(2, 3))
                          .Build();
    game::GameLoop loop(simulation.get());
    sim::EnemyState& enemy = *simulation->World().Enemies.front();
    enemy.ElementalAffinity = sim::Element::Storm;
    platform::GameObject& body = *platform::Assets::Instantiate(prefab);
    EnemyView& view = *body.GetComponent<EnemyView>();
    view.Bind(&loop, enemy.Id);
    int checked = 0;
    int stale = 0;
    for (int i = 0; i < 60; ++i) {
      ++simulation->World().Tick;
      enemy.Position.X += sim::SimScalar::Decimal("0.0625");
      enemy.Facing = i % 20 < 10 ? sim::Vec2{sim::SimScalar(1), sim::SimScalar(0)}
                                 : sim::Vec2{sim::SimScalar(0), sim::SimScalar(1)};
      if (i == 15) {
        view.NoteDamage(sim::Element::Frost, sim::ReactedState::None, 2);
        view.Hit();
        view.Attack();
      }
      host.Step(kFrame);
      stale += Stale(body.Transform(), checked);
    }
    std::printf("  %-48s %6d objects checked, %d stale\n", prefab.c_str(), checked, stale);
    platform::Destroy(body);
    host.Step(kFrame);
    ++kinds;
  }
  EXPECT_GE(kinds, 8);
}

// The seeds of a tree's particle systems, in tree order.
void SystemSeeds(const platform::Transform& at, std::vector<std::uint32_t>& seeds) {
  for (const auto& component : at.GameObject().Components())
    if (const auto* system = dynamic_cast<const platform::ParticleSystem*>(component.get()))
      seeds.push_back(system->RandomSeed());
  for (int i = 0; i < at.ChildCount(); ++i) SystemSeeds(at.Child(i), seeds);
}

std::vector<std::string> RendererOrder(const platform::GameObject& copy);

// The spawn reserve's spares: a body made ahead of the room's reach and
// switched off, with a body copied after it, made into the announced body
// later, or taken by a spawn that finds no body ready, against a reserve
// that copies that body then: the same systems' seeds, the same places among
// the renderers, the stream drawn alike, and the same draws over 60 frames.
TEST_F(ShippedCopies, ASpareMadeIntoABodyLaterDrawsWhatACopyMadeThenDraws) {
  using presentation::EnemySpawnReserve;
  using presentation::EnemyView;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  const auto world = [&](sim::EnemyKind kind) {
    loop.reset();
    simulation = sim_testing::WorldBuilder()
                     .Player(sim_testing::At(0, 0))
                     .Enemy(kind, sim_testing::At(-1, 3))
                     .Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
  };
  const auto frame = [&](int) { ++simulation->World().Tick; };
  const platform::Vector3 at{-1.0f, 0.0f, 3.0f};
  std::printf(
      "a spare body made ahead, made into the announced body later, against a body copied "
      "then, 60 frames:\n");
  int kinds = 0;
  for (const auto& entry : presentation::EnemyTemplateTable().ByKind) {
    // Named, not bound: the rows' lambdas capture them.
    const auto kind = entry.first;
    const auto& prefab = entry.second;
    for (const bool announced : {true, false}) {
      platform::GameObject& aheadRoot = platform::GameObject::Create("Ahead");
      EnemySpawnReserve ahead(presentation::EnemyTemplateTable(), aheadRoot.Transform());
      if (ahead.BucketOf(kind) == nullptr) {
        platform::Destroy(aheadRoot);
        continue;
      }
      ASSERT_TRUE(ahead.MakeSpare(kind)) << prefab;
      host.Step(kFrame, 3);
      platform::GameObject& between = *platform::Assets::Instantiate(prefab);
      between.SetActive(false);
      host.Step(kFrame);
      // Shown from the announcement: the reserve makes the body, which is taken.
      struct Made {
        std::vector<std::uint32_t> Seeds;
        std::vector<std::string> Order;
        platform::GameObject* Body = nullptr;
        std::uint32_t Next = 0;
      };
      const auto announce = [&](EnemySpawnReserve& reserve, Made& made) -> platform::GameObject& {
        if (announced) {
          reserve.Prepare(kind);
          reserve.WarmOne();
        }
        made.Body = reserve.Take(prefab, at);
        made.Next = platform::Random(platform::Random::Global()).NextUInt();
        if (made.Body == nullptr) throw std::runtime_error("no body for " + prefab);
        SystemSeeds(made.Body->Transform(), made.Seeds);
        made.Order = RendererOrder(*made.Body);
        made.Body->GetComponent<EnemyView>()->Bind(loop.get(), simulation->World().Enemies[0]->Id);
        return *made.Body;
      };
      Made renewed;
      world(kind);
      const Frames fromSpare = Watch(
          host, [&]() -> platform::GameObject& { return announce(ahead, renewed); }, frame);
      EXPECT_EQ(ahead.SpareCount(kind), 0) << prefab << ": the spare became the body";
      EXPECT_EQ(ahead.ColdSpawns(), announced ? 0 : 1) << prefab;
      platform::Destroy(*renewed.Body);
      host.Step(kFrame);

      platform::GameObject& thenRoot = platform::GameObject::Create("Then");
      EnemySpawnReserve then(presentation::EnemyTemplateTable(), thenRoot.Transform());
      Made copied;
      world(kind);
      const Frames fromCopy = Watch(
          host, [&]() -> platform::GameObject& { return announce(then, copied); }, frame);
      EXPECT_EQ(renewed.Seeds, copied.Seeds) << prefab << ": its systems' seeds";
      EXPECT_EQ(renewed.Order, copied.Order) << prefab << ": its places among the renderers";
      EXPECT_EQ(renewed.Next, copied.Next) << prefab << ": the stream after it";
      platform::Destroy(*copied.Body);
      platform::Destroy(between);
      platform::Destroy(aheadRoot);
      platform::Destroy(thenRoot);
      host.Step(kFrame);
      const std::string row = prefab + (announced ? " announced" : " at its spawn");
      Compare("spare body", row, fromSpare, fromCopy);
      std::printf("  %-12s %-44s %3zu systems, %3zu renderers, %s\n", "", row.c_str(),
                  copied.Seeds.size(), copied.Order.size(),
                  renewed.Seeds == copied.Seeds && renewed.Order == copied.Order
                      ? "seeded and placed as the copy"
                      : "SEEDED OR PLACED ELSEWHERE");
      ++kinds;
    }
  }
  EXPECT_GE(kinds, 8);
}

// The enemy deliveries' spares: for every launcher and mender of the
// catalogue, a view that made spares ahead for a second one, which then
// comes winding up (a launcher) or throwing its orb (a mender), against a
// view that makes those deliveries then: the same places among the
// renderers, the same systems' seeds and the same draws over 60 frames.
TEST_F(ShippedCopies, ASpareDeliveryTakenLaterDrawsWhatOneMadeThenDraws) {
  using presentation::EnemyDeliveryView;
  const auto library = presentation::EffectCatalogue();
  const auto* telegraph =
      platform::Assets::Template(library->Telegraph)->GetComponent<presentation::TelegraphView>();
  ASSERT_NE(telegraph, nullptr);
  std::printf(
      "a delivery view's spares made ahead, taken for a second launcher or mender, against "
      "deliveries made then, 60 frames:\n");
  int kinds = 0;
  for (const sim::EnemyDef& def : sim::EnemyCatalog::All()) {
    const bool heal = def.Kind == sim::EnemyKind::Mender;
    if (!heal && def.Attack != sim::AttackKind::Leap && def.Attack != sim::AttackKind::Bombard)
      continue;
    const sim::EnemyKind kind = def.Kind;
    struct Shown {
      Frames Draws;
      std::vector<std::uint32_t> Seeds;
      std::vector<std::string> Order;
      int Spares = 0;
    };
    const auto show = [&](bool spares) {
      platform::Time::Reset();
      platform::Random::Global().Reseed(29);
      auto simulation = sim_testing::WorldBuilder()
                            .Player(sim_testing::At(0, 0))
                            .Enemy(kind, sim_testing::At(4, 0))
                            .Build();
      game::GameLoop loop(simulation.get());
      sim::SimWorld& world = simulation->World();
      platform::GameObject& object = platform::GameObject::Create("Deliveries");
      auto& view = object.AddComponent<EnemyDeliveryView>();
      view.Show(loop, nullptr, presentation::ReviveRing::Material(), telegraph);
      host.Step(kFrame, 3);
      Shown shown;
      if (spares)
        while (view.MakeSpare(heal ? 0 : 2, heal ? 2 : 0)) ++shown.Spares;
      host.Step(kFrame);
      const Frames draws = Watch(
          host,
          [&]() -> platform::GameObject& {
            sim::EnemyState& second =
                world.SpawnEnemy(kind, sim_testing::At(-3, 2), sim::EnemyModifier::None);
            if (heal) {
              auto orb = std::make_shared<sim::EnemyDeliveryState>();
              orb->Id = 77;
              orb->OwnerId = second.Id;
              orb->TargetId = world.Enemies.front()->Id;
              orb->Kind = sim::EnemyDeliveryKind::Heal;
              orb->Origin = second.Position;
              orb->Point = sim_testing::At(4, 0);
              orb->ReleaseTick = world.Tick;
              orb->ArrivalTick = world.Tick + 50;
              world.EnemyDeliveries.push_back(orb);
            } else {
              second.Ai = {
                  sim::StateId(def.Attack == sim::AttackKind::Leap ? sim::AiAttack::Leap
                                                                   : sim::AiAttack::Bombard,
                               sim::AiStage::WindUp),
                  world.Tick, world.Tick + 40};
              second.AttackOrigin = second.Position;
              second.AttackPoint = sim_testing::At(1, 4);
            }
            return object;
          },
          [&](int frame) {
            ++world.Tick;
            // A launcher's throw: its shell in flight under the landing telegraph.
            if (!heal && frame == 30) {
              auto shell = std::make_shared<sim::EnemyDeliveryState>();
              shell->Id = 78;
              shell->OwnerId = world.Enemies.back()->Id;
              shell->Kind = sim::EnemyDeliveryKind::Bombardment;
              shell->Origin = world.Enemies.back()->Position;
              shell->Point = sim_testing::At(1, 4);
              shell->ReleaseTick = world.Tick;
              shell->ArrivalTick = world.Tick + 24;
              world.EnemyDeliveries.push_back(shell);
            }
          });
      shown.Draws = draws;
      SystemSeeds(object.Transform(), shown.Seeds);
      shown.Order = RendererOrder(object);
      std::erase_if(shown.Order, [](const std::string& item) { return item.rfind("copy ", 0); });
      EXPECT_EQ(view.SpareCount(heal), 0) << sim::NameOf(kind) << ": every spare was taken";
      platform::Destroy(object);
      host.Step(kFrame);
      return shown;
    };
    const Shown renewed = show(true);
    const Shown made = show(false);
    const std::string row = std::string(sim::NameOf(kind)) + (heal ? " orb" : " wind-up and shell");
    EXPECT_GT(renewed.Spares, 2) << row;
    EXPECT_EQ(renewed.Seeds, made.Seeds) << row << ": its systems' seeds";
    EXPECT_EQ(renewed.Order, made.Order) << row << ": its places among the renderers";
    Compare("delivery", row, renewed.Draws, made.Draws);
    std::printf("  %-12s %-44s %3d spares, %3zu systems, %3zu renderers, %s\n", "", row.c_str(),
                renewed.Spares, made.Seeds.size(), made.Order.size(),
                renewed.Seeds == made.Seeds && renewed.Order == made.Order
                    ? "seeded and placed as made then"
                    : "SEEDED OR PLACED ELSEWHERE");
    ++kinds;
  }
  EXPECT_EQ(kinds, 3);
}

// A world of one player with the ground's bindings over it, stepped as the
// world view steps them: a tick and a frame of the bindings each frame.
struct Ground {
  Ground(const presentation::EffectLibrary& library, int tick)
      : simulation(sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build()),
        loop(simulation.get()),
        root(platform::GameObject::Create("Ground")),
        bindings(root.Transform(), library) {
    World().Tick = tick;
    Frame();
  }
  ~Ground() {
    bindings.Clear();
    platform::Destroy(root);
  }
  Ground(const Ground&) = delete;
  Ground& operator=(const Ground&) = delete;

  sim::SimWorld& World() { return simulation->World(); }
  void Frame(std::span<const sim::SimEvent> events = {}) { bindings.Frame(loop, events, nullptr); }
  void Step(int) {
    ++World().Tick;
    Frame();
  }
  // A hazard under a given id, live from now.
  sim::HazardState& Add(sim::HazardKind kind, int id, sim::Vec2 at, int ticks) {
    sim::HazardState& hazard =
        sim_testing::AddHazard(World(), kind, at, sim::SimScalar(2), World().Tick + 15,
                               World().Tick + ticks, sim::SimScalar(3));
    hazard.Id = id;
    return hazard;
  }

  std::unique_ptr<sim::Simulation> simulation;
  game::GameLoop loop;
  platform::GameObject& root;
  presentation::HazardBindings bindings;
};

// The hazard views the ground's bindings pool: a view that showed a hazard of
// one kind to its end, taken for a hazard of the next kind, against a fresh
// pool's view shown the same hazard at the same tick.
TEST_F(ShippedCopies, APooledHazardViewShowsTheNextHazardAsAFreshOneDoes) {
  const auto library = presentation::EffectCatalogue();
  // The kinds the bindings show; a boss draws its own ground.
  std::vector<sim::HazardKind> kinds;
  for (int k = 0; k <= static_cast<int>(sim::HazardKind::OrbitalDrop); ++k)
    if (!presentation::HazardLook::DrawnByBoss(static_cast<sim::HazardKind>(k)))
      kinds.push_back(static_cast<sim::HazardKind>(k));
  std::printf(
      "a pooled hazard view that showed one kind to its end, shown the next kind, against a "
      "fresh pool's, 60 frames:\n");
  int rows = 0;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const sim::HazardKind secondKind = kinds[(k + 1) % kinds.size()];
    const std::string name =
        std::string(sim::NameOf(kinds[k])) + " then " + std::string(sim::NameOf(secondKind));
    Frames reused;
    int tick = 0;
    {
      Ground ground(*library, 0);
      ground.Add(kinds[k], 900, sim_testing::At(1, 2), 600);
      for (int i = 0; i < 60; ++i) {
        ground.Step(i);
        host.Step(kFrame);
      }
      presentation::HazardView* used = ground.bindings.ViewOf(900);
      ASSERT_NE(used, nullptr) << name;
      std::erase_if(ground.World().Hazards, [](const auto& hazard) { return hazard->Id == 900; });
      for (int i = 0; i < 300 && used->GameObject().ActiveSelf(); ++i) {
        ground.Step(i);
        host.Step(kFrame);
      }
      tick = ground.World().Tick;
      reused = Watch(
          host,
          [&]() -> platform::GameObject& {
            ground.Add(secondKind, 901, sim_testing::At(1, 2), 600);
            ground.Frame();
            EXPECT_EQ(ground.bindings.ViewOf(901), used)
                << name << ": the view that showed the first is taken again";
            return ground.root;
          },
          [&](int i) { ground.Step(i); });
    }
    host.Step(kFrame);
    Frames made;
    {
      Ground fresh(*library, tick);
      made = Watch(
          host,
          [&]() -> platform::GameObject& {
            fresh.Add(secondKind, 901, sim_testing::At(1, 2), 600);
            fresh.Frame();
            return fresh.root;
          },
          [&](int i) { fresh.Step(i); });
    }
    host.Step(kFrame);
    Compare("hazard", name, reused, made);
    ++rows;
  }
  EXPECT_EQ(rows, static_cast<int>(kinds.size()));
}

// The death blasts the ground's bindings keep: a blast played to its end at
// one enemy's death, played again at another's, against a fresh pool's.
TEST_F(ShippedCopies, AKeptDeathBlastPlaysTheNextDeathAsAFreshOneDoes) {
  using presentation::BlastDome;
  const auto library = presentation::EffectCatalogue();
  ASSERT_FALSE(library->DeathBlast.empty());
  // A volatile enemy's death: its blast hazard struck where it fell.
  const auto strike = [](Ground& ground, int id, sim::Vec2 at) {
    ground.Add(sim::HazardKind::DeathBlast, id, at, 30);
    sim::SimEvent struck;
    struck.Type = sim::SimEventType::HazardStruck;
    struck.Subject = id;
    struck.Other = static_cast<int>(sim::HazardKind::DeathBlast);
    struck.Position = at;
    struck.SegmentEnd = at;
    ground.Frame(std::span(&struck, 1));
    for (BlastDome* dome : platform::Objects::FindAll<BlastDome>())
      if (dome->Transform().Parent() == nullptr) return dome;
    return static_cast<BlastDome*>(nullptr);
  };
  std::printf(
      "a kept death blast played to its end, played again at another death, against a fresh "
      "pool's, 60 frames:\n");
  Frames reused;
  int tick = 0;
  {
    Ground ground(*library, 0);
    BlastDome* used = strike(ground, 910, sim_testing::At(2, 1));
    ASSERT_NE(used, nullptr);
    for (int i = 0; i < 300 && used->GameObject().ActiveSelf(); ++i) {
      ground.Step(i);
      host.Step(kFrame);
    }
    ASSERT_FALSE(used->GameObject().ActiveSelf()) << "switched off at its end, kept";
    tick = ground.World().Tick;
    reused = Watch(
        host,
        [&]() -> platform::GameObject& {
          BlastDome* again = strike(ground, 911, sim_testing::At(-1, 3));
          EXPECT_EQ(again, used) << "the kept blast is played again";
          return again->GameObject();
        },
        [&](int i) { ground.Step(i); });
    platform::Destroy(used->GameObject());
  }
  host.Step(kFrame);
  Frames made;
  {
    Ground fresh(*library, tick);
    BlastDome* shown = nullptr;
    made = Watch(
        host,
        [&]() -> platform::GameObject& {
          shown = strike(fresh, 911, sim_testing::At(-1, 3));
          return shown->GameObject();
        },
        [&](int i) { fresh.Step(i); });
    platform::Destroy(shown->GameObject());
  }
  host.Step(kFrame);
  Compare("blast", library->DeathBlast, reused, made);
}

// The cinder orbits a fight keeps in its orbit room: an orbit of one orb
// shown, thrown and ended, then a second orbit of three from the room, against
// a fresh room's.
TEST_F(ShippedCopies, AnOrbitFromTheRoomShowsTheNextOrbitAsAFreshRoomsDoes) {
  using presentation::OrbitView;
  const auto library = presentation::EffectCatalogue();
  struct Orbits {
    explicit Orbits(const presentation::EffectLibrary& library)
        : effects(&library),
          simulation(sim_testing::WorldBuilder().Build()),
          root(platform::GameObject::Create("Orbits")) {
      room.Prepare(effects, &root.Transform());
    }
    ~Orbits() {
      OrbitView::Clear(views);
      platform::Destroy(root);
    }
    Orbits(const Orbits&) = delete;
    Orbits& operator=(const Orbits&) = delete;
    sim::SimWorld& World() { return simulation->World(); }
    void Sync(int = 0) {
      ++World().Tick;
      OrbitView::Sync(
          views, effects, &root.Transform(), World(), static_cast<float>(World().Tick),
          [](int) { return std::optional<platform::Vector3>(platform::Vector3(1.0f, 0.0f, 2.0f)); },
          [](int) { return 1.0f; }, scratch, &room);
    }
    // The second orbit: three orbs, long lived, under a set id; the first
    // is made and dropped alike on a fresh room's world, so both worlds hold
    // the same players.
    void Second() {
      sim::OrbitState& orbit = sim_testing::AddOrbit(World(), sim_testing::At(1, 2));
      orbit.Id = 921;
      orbit.OrbCount = 3;
      orbit.EndTick = World().Tick + 900;
    }
    const presentation::EffectLibrary* effects;
    std::unique_ptr<sim::Simulation> simulation;
    platform::GameObject& root;
    presentation::OrbitRoom room;
    OrbitView::Views views;
    std::vector<int> scratch;
  };
  std::printf(
      "an orbit from the room after an orbit that was thrown and ended, against a fresh "
      "room's, 60 frames:\n");
  Frames reused;
  int tick = 0;
  {
    Orbits orbits(*library);
    sim::OrbitState& first = sim_testing::AddOrbit(orbits.World(), sim_testing::At(1, 2));
    first.Id = 920;
    first.EndTick = 900;
    for (int i = 0; i < 30; ++i) {
      orbits.Sync();
      host.Step(kFrame);
    }
    ASSERT_EQ(orbits.views.size(), 1u);
    OrbitView* used = orbits.views.begin()->second.Get();
    used->Throw(platform::Vector3(3.0f, 0.0f, 3.0f));
    orbits.World().Orbits.clear();
    for (int i = 0; i < 300 && !(orbits.views.empty() && orbits.room.Idle()); ++i) {
      orbits.Sync();
      host.Step(kFrame);
    }
    ASSERT_TRUE(orbits.views.empty() && orbits.room.Idle()) << "the first orbit went back";
    tick = orbits.World().Tick;
    reused = Watch(
        host,
        [&]() -> platform::GameObject& {
          orbits.Second();
          orbits.Sync();
          EXPECT_EQ(orbits.views.begin()->second.Get(), used) << "the kept orbit is taken";
          return orbits.root;
        },
        [&](int) { orbits.Sync(); });
  }
  host.Step(kFrame);
  Frames made;
  {
    Orbits fresh(*library);
    sim_testing::AddOrbit(fresh.World(), sim_testing::At(1, 2));
    fresh.World().Orbits.clear();
    fresh.World().Tick = tick;
    made = Watch(
        host,
        [&]() -> platform::GameObject& {
          fresh.Second();
          fresh.Sync();
          return fresh.root;
        },
        [&](int) { fresh.Sync(); });
  }
  host.Step(kFrame);
  Compare("orbit", library->CinderOrb.empty() ? "orbit" : library->CinderOrb, reused, made);
}

// A pool of views as the world view keeps them, under a parent of its own,
// two made ahead.
template <class T>
struct Pooled {
  Pooled(const char* parent, const std::string& name, const std::function<void(T&)>& prepare = {})
      : Parent(platform::GameObject::Create(parent)), Pool(name, &Parent.Transform()) {
    Pool.Fill(2, prepare);
  }
  ~Pooled() { platform::Destroy(Parent); }
  Pooled(const Pooled&) = delete;
  Pooled& operator=(const Pooled&) = delete;
  platform::GameObject& Parent;
  presentation::ViewPool<T> Pool;
};

// The wind-up warnings the world view pools: a telegraph shown for one
// attack, struck and popped, taken for the next attack kind, against a fresh
// pool's.
TEST_F(ShippedCopies, APooledTelegraphShowsTheNextWindUpAsAFreshOneDoes) {
  using presentation::TelegraphView;
  const auto library = presentation::EffectCatalogue();
  ASSERT_FALSE(library->Telegraph.empty());
  const std::vector<sim::AttackKind> attacks = {sim::AttackKind::Lunge,  sim::AttackKind::Slam,
                                                sim::AttackKind::Spit,   sim::AttackKind::Swing,
                                                sim::AttackKind::Leap,   sim::AttackKind::Charge,
                                                sim::AttackKind::Bombard};
  // A Runner winding up `attack` from the next tick for a second.
  struct Warned {
    explicit Warned(int tick)
        : simulation(sim_testing::WorldBuilder()
                         .Player(sim_testing::At(0, 0))
                         .Enemy(sim::EnemyKind::Runner, sim_testing::At(2, 3))
                         .Build()),
          loop(simulation.get()) {
      simulation->World().Tick = tick;
    }
    sim::EnemyState& WindUp(sim::AttackKind attack) {
      sim::EnemyState& enemy = *simulation->World().Enemies.front();
      enemy.Attack = attack;
      enemy.AttackPoint = sim_testing::At(3, 5);
      enemy.AttackDirection = sim_testing::At(0, 1);
      enemy.Ai.StateStartTick = simulation->World().Tick;
      enemy.Ai.StateEndTick = simulation->World().Tick + 30;
      return enemy;
    }
    void Tick(int frame) {
      if (frame % 2 == 0) ++simulation->World().Tick;
    }
    std::unique_ptr<sim::Simulation> simulation;
    game::GameLoop loop;
  };
  std::printf(
      "a pooled telegraph shown for one attack, struck and popped, shown for the next, "
      "against a fresh pool's, 60 frames:\n");
  for (std::size_t a = 0; a < attacks.size(); ++a) {
    const sim::AttackKind second = attacks[(a + 1) % attacks.size()];
    const std::string name =
        std::string(sim::NameOf(attacks[a])) + " then " + std::string(sim::NameOf(second));
    Frames reused;
    int tick = 0;
    {
      Pooled<TelegraphView> pooled("Telegraphs", library->Telegraph);
      Warned warned(0);
      TelegraphView* used = pooled.Pool.Take();
      ASSERT_NE(used, nullptr);
      used->Show(warned.loop, warned.WindUp(attacks[a]));
      for (int i = 0; i < 40; ++i) {
        warned.Tick(i);
        host.Step(kFrame);
      }
      used->Strike();
      for (int i = 0; i < 300 && used->GameObject().ActiveSelf(); ++i) host.Step(kFrame);
      ASSERT_FALSE(used->GameObject().ActiveSelf()) << name << ": popped and switched off";
      tick = warned.simulation->World().Tick;
      reused = Watch(
          host,
          [&]() -> platform::GameObject& {
            TelegraphView* again = pooled.Pool.Take();
            EXPECT_EQ(again, used) << name;
            again->Show(warned.loop, warned.WindUp(second));
            return pooled.Parent;
          },
          [&](int i) { warned.Tick(i); });
    }
    host.Step(kFrame);
    Frames made;
    {
      Pooled<TelegraphView> pooled("Telegraphs", library->Telegraph);
      Warned warned(tick);
      made = Watch(
          host,
          [&]() -> platform::GameObject& {
            pooled.Pool.Take()->Show(warned.loop, warned.WindUp(second));
            return pooled.Parent;
          },
          [&](int i) { warned.Tick(i); });
    }
    host.Step(kFrame);
    Compare("telegraph", name, reused, made);
  }
}

// The enemies' shots the world view pools (all but the icy ones, which are
// copied): a shot shown to its impact, taken for the next kind of shot,
// against a fresh pool's.
TEST_F(ShippedCopies, APooledShotShowsTheNextShotAsAFreshOneDoes) {
  using presentation::HostileView;
  const auto library = presentation::EffectCatalogue();
  ASSERT_FALSE(library->Shot.empty());
  struct Kind {
    const char* Name;
    sim::Element Reflected;
    sim::BossShot Boss;
  };
  const std::vector<Kind> kinds = {{"Spit", sim::Element::None, sim::BossShot::None},
                                   {"Reflected fire", sim::Element::Fire, sim::BossShot::None},
                                   {"Rivet", sim::Element::None, sim::BossShot::Rivet},
                                   {"Reflected storm", sim::Element::Storm, sim::BossShot::None}};
  struct Shots {
    explicit Shots(int tick)
        : simulation(sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build()),
          loop(simulation.get()) {
      simulation->World().Tick = tick;
    }
    sim::HostileState& Fire(const Kind& kind, int id) {
      auto shot = std::make_shared<sim::HostileState>();
      shot->Id = id;
      shot->Position = sim_testing::At(4, 4);
      shot->Direction = sim_testing::At(-1, 0);
      shot->Speed = sim::SimScalar(6);
      shot->Radius = sim::SimScalar::FromRaw(0x80000000);  // 0.5
      shot->Range = sim::SimScalar(20);
      shot->ReflectedElement = kind.Reflected;
      shot->BossShot = kind.Boss;
      simulation->World().Hostiles.push_back(shot);
      return *shot;
    }
    void Tick(int frame) {
      if (frame % 2 != 0) return;
      ++simulation->World().Tick;
      for (const auto& shot : simulation->World().Hostiles)
        shot->Position = shot->Position + shot->Direction * (shot->Speed / sim::SimScalar(30));
    }
    std::unique_ptr<sim::Simulation> simulation;
    game::GameLoop loop;
  };
  const std::function<void(HostileView&)> prepared = [](HostileView& shot) { shot.Prepare(); };
  std::printf(
      "a pooled shot shown to its impact, shown for the next kind of shot, against a fresh "
      "pool's, 60 frames:\n");
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const Kind& second = kinds[(k + 1) % kinds.size()];
    const std::string name = std::string(kinds[k].Name) + " then " + second.Name;
    Frames reused;
    int tick = 0;
    {
      Pooled<HostileView> pooled("Shots", library->Shot, prepared);
      Shots shots(0);
      HostileView* used = pooled.Pool.Take();
      ASSERT_NE(used, nullptr);
      used->Show(shots.loop, shots.Fire(kinds[k], 930), library.get(), true);
      for (int i = 0; i < 30; ++i) {
        shots.Tick(i);
        host.Step(kFrame);
      }
      used->End();
      shots.simulation->World().Hostiles.clear();
      for (int i = 0; i < 300 && used->GameObject().ActiveSelf(); ++i) host.Step(kFrame);
      ASSERT_FALSE(used->GameObject().ActiveSelf()) << name << ": switched off after its impact";
      tick = shots.simulation->World().Tick;
      reused = Watch(
          host,
          [&]() -> platform::GameObject& {
            HostileView* again = pooled.Pool.Take();
            EXPECT_EQ(again, used) << name;
            again->Show(shots.loop, shots.Fire(second, 931), library.get(), true);
            return pooled.Parent;
          },
          [&](int i) { shots.Tick(i); });
    }
    host.Step(kFrame);
    Frames made;
    {
      Pooled<HostileView> pooled("Shots", library->Shot, prepared);
      Shots shots(tick);
      made = Watch(
          host,
          [&]() -> platform::GameObject& {
            pooled.Pool.Take()->Show(shots.loop, shots.Fire(second, 931), library.get(), true);
            return pooled.Parent;
          },
          [&](int i) { shots.Tick(i); });
    }
    host.Step(kFrame);
    Compare("shot", name, reused, made);
  }
}

// The charge trails the world view pools: a trail that followed one rush to
// its end and settled, taken for a rush the other way, against a fresh
// pool's.
TEST_F(ShippedCopies, APooledRushTrailFollowsTheNextRushAsAFreshOneDoes) {
  using presentation::RushTrail;
  const auto library = presentation::EffectCatalogue();
  ASSERT_FALSE(library->AttackRushTrail.empty());
  // A Charger rushing along `heading`, a step a tick.
  struct Rush {
    explicit Rush(int tick)
        : simulation(sim_testing::WorldBuilder()
                         .Player(sim_testing::At(0, 0))
                         .Enemy(sim::EnemyKind::Charger, sim_testing::At(-3, 2))
                         .Build()) {
      simulation->World().Tick = tick;
    }
    sim::EnemyState& Enemy() { return *simulation->World().Enemies.front(); }
    sim::EnemyState& Start(sim::Vec2 heading) {
      _heading = heading;
      Enemy().Ai.State.Stage = sim::AiStage::Rush;
      return Enemy();
    }
    void Stop() { Enemy().Ai.State.Stage = sim::AiStage::Idle; }
    void Tick(int frame) {
      if (frame % 2 != 0) return;
      ++simulation->World().Tick;
      if (Enemy().Rushing()) Enemy().Position = Enemy().Position + _heading;
    }
    void Follow(RushTrail& trail, sim::Vec2 heading) {
      trail.Follow(
          Start(heading), [this](int id) { return simulation->World().FindEnemy(id); },
          [](int, sim::Vec2 at) { return at; }, true);
    }
    std::unique_ptr<sim::Simulation> simulation;
    sim::Vec2 _heading{};
  };
  const sim::SimScalar step = sim::SimScalar::FromRaw(0x40000000);  // a quarter
  const sim::Vec2 east(step, sim::SimScalar(0));
  const sim::Vec2 north(sim::SimScalar(0), step);
  std::printf(
      "a pooled rush trail that followed a rush and settled, following the next, against a "
      "fresh pool's, 60 frames:\n");
  Frames reused;
  int tick = 0;
  {
    Pooled<RushTrail> pooled("Trails", library->AttackRushTrail);
    Rush rush(0);
    RushTrail* used = pooled.Pool.Take();
    ASSERT_NE(used, nullptr);
    rush.Follow(*used, east);
    for (int i = 0; i < 40; ++i) {
      rush.Tick(i);
      host.Step(kFrame);
    }
    rush.Stop();
    for (int i = 0; i < 300 && used->GameObject().ActiveSelf(); ++i) {
      rush.Tick(i);
      host.Step(kFrame);
    }
    ASSERT_FALSE(used->GameObject().ActiveSelf()) << "settled and switched off";
    tick = rush.simulation->World().Tick;
    rush.Enemy().Position = sim_testing::At(-3, 2);
    reused = Watch(
        host,
        [&]() -> platform::GameObject& {
          RushTrail* again = pooled.Pool.Take();
          EXPECT_EQ(again, used);
          rush.Follow(*again, north);
          return pooled.Parent;
        },
        [&](int i) { rush.Tick(i); });
  }
  host.Step(kFrame);
  Frames made;
  {
    Pooled<RushTrail> pooled("Trails", library->AttackRushTrail);
    Rush rush(tick);
    made = Watch(
        host,
        [&]() -> platform::GameObject& {
          rush.Follow(*pooled.Pool.Take(), north);
          return pooled.Parent;
        },
        [&](int i) { rush.Tick(i); });
  }
  host.Step(kFrame);
  Compare("rush trail", library->AttackRushTrail, reused, made);
}

// The overlap marks a fight keeps in its room: a mark of each reaction shown
// where two areas overlap and gone with them, then shown for another overlap
// from the room, against a fresh copy shown the same.
TEST_F(ShippedCopies, AKeptOverlapMarkShowsTheNextOverlapAsAFreshCopyDoes) {
  using presentation::OverlapMarks;
  const auto library = presentation::EffectCatalogue();
  auto simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  game::GameLoop loop(simulation.get());
  const auto circle = [](int x, int y, int r) {
    return sim::Capsule::Circle(sim_testing::At(x, y), sim::SimScalar(r));
  };
  const OverlapMarks::MarkKey key{1, 2, 0};
  // The overlap of two round areas, given their left and right centres.
  const auto show = [&](OverlapMarks::Marks& into, OverlapMarks::KeptRoom* kept,
                        sim::ReactedState reaction, int x) -> platform::GameObject& {
    OverlapMarks::Show(&loop, library.get(), into, key, reaction, sim_testing::At(x, -1), 0.0f,
                       platform::Vector4(0.0f), platform::Vector2(0.0f), 1.0f,
                       sim_testing::At(x + 1, 1), circle(x, 0, 1), circle(x + 1, 0, 1),
                       std::nullopt, nullptr, nullptr, nullptr, std::nullopt, kept);
    return into.at(key).View->GameObject();
  };
  std::printf(
      "a kept overlap mark shown, gone, and shown for another overlap, against a fresh copy, "
      "60 frames:\n");
  for (const sim::ReactedState reaction :
       {sim::ReactedState::Plasma, sim::ReactedState::Steam, sim::ReactedState::Blizzard,
        sim::ReactedState::Velmora}) {
    OverlapMarks::Marks worldMarks;
    OverlapMarks::WorldScratch scratch;
    OverlapMarks::PrepareWorld(simulation->World(), library.get(), scratch);
    platform::GameObject* used = &show(worldMarks, &scratch.Room, reaction, 0);
    host.Step(kFrame, 30);
    OverlapMarks::ResetWorld(worldMarks, scratch);
    host.Step(kFrame, 30);
    const std::string name = used->Name();
    const Frames reused = Watch(host, [&]() -> platform::GameObject& {
      platform::GameObject& again = show(worldMarks, &scratch.Room, reaction, 3);
      EXPECT_EQ(&again, used) << name << ": the kept view is taken again";
      return again;
    });
    OverlapMarks::ResetWorld(worldMarks, scratch);
    host.Step(kFrame);
    OverlapMarks::Marks marks;
    const Frames made =
        Watch(host, [&]() -> platform::GameObject& { return show(marks, nullptr, reaction, 3); });
    OverlapMarks::Clear(marks);
    host.Step(kFrame);
    Compare("mark", name, reused, made);
  }
}

// Counts the hooks a tree's components get; added to the overlap mark's
// copy, it is one of them.
class HookCount final : public platform::Component {
 public:
  int Created = 0;
  int Enabled = 0;
  int FirstFrames = 0;

 protected:
  void OnCreate() override { ++Created; }
  void OnEnable() override { ++Enabled; }
  void OnFirstFrame() override { ++FirstFrames; }
};

// The draw list's candidates as the renderers' order, the copy's named by
// object and type (it is made again), every other by identity.
std::vector<std::string> RendererOrder(const platform::GameObject& copy) {
  std::vector<std::string> order;
  for (const platform::Lifecycle::Member& member :
       platform::Objects::Detail::Candidates<platform::Renderer>()) {
    const platform::GameObject& owner = member.Holder->GameObject();
    const platform::Transform* at = &owner.Transform();
    while (at != nullptr && at != &copy.Transform()) at = at->Parent();
    if (at != nullptr)
      order.push_back("copy " + owner.Name() + " " + typeid(*member.Holder).name());
    else
      order.push_back("other " + std::to_string(reinterpret_cast<std::uintptr_t>(member.Holder)));
  }
  return order;
}

// Each overlap mark copied ahead, switched off, then a mark made after it
// and shown: renewed and switched on, the copy made ahead stands among the
// renderers where a fresh copy made at that moment stands (after the mark
// made in between, whose ties it would otherwise win), and its components
// run their first frame once, as a fresh copy's do; a renewed tree that has
// already run its first frame does not run it again.
TEST_F(ShippedCopies, ACopyMadeAheadAndRenewedStandsWhereAFreshCopyStands) {
  const auto library = presentation::EffectCatalogue();
  std::printf("a copy made ahead and renewed against a fresh copy, renderers in draw order:\n");
  for (const sim::ReactedState reaction :
       {sim::ReactedState::Plasma, sim::ReactedState::Steam, sim::ReactedState::Blizzard,
        sim::ReactedState::Velmora}) {
    const std::string& name = library->OverlapMark(reaction);
    auto& holder = platform::GameObject::Create("Holder");
    platform::GameObject* ahead = platform::Assets::Instantiate(name, &holder.Transform());
    ASSERT_NE(ahead, nullptr) << name;
    auto& aheadHooks = ahead->AddComponent<HookCount>();
    ahead->SetActive(false);
    host.Step(kFrame);
    platform::GameObject* between = platform::Assets::Instantiate(name, &holder.Transform());
    host.Step(kFrame);
    const std::vector<std::string> before = RendererOrder(*ahead);
    platform::Lifecycle::Renew(*ahead);
    ahead->SetActive(true);
    const std::vector<std::string> renewed = RendererOrder(*ahead);
    EXPECT_EQ(aheadHooks.FirstFrames, 0) << name << ": switched off, it never ran a frame";
    host.Step(kFrame);
    EXPECT_EQ(aheadHooks.FirstFrames, 1) << name << ": its first frame runs once renewed";
    EXPECT_EQ(holder.Transform().Child(1).GameObject().Name(), ahead->Name());
    EXPECT_EQ(&holder.Transform().Child(1).GameObject(), ahead) << name << ": the newest child";
    ahead->SetActive(false);
    platform::Lifecycle::Renew(*ahead);
    ahead->SetActive(true);
    host.Step(kFrame, 2);
    EXPECT_EQ(aheadHooks.FirstFrames, 1) << name << ": a started tree renewed starts no more";
    EXPECT_EQ(aheadHooks.Created, 1) << name;
    platform::Destroy(*ahead);
    host.Step(kFrame);

    platform::GameObject* fresh = platform::Assets::Instantiate(name, &holder.Transform());
    auto& freshHooks = fresh->AddComponent<HookCount>();
    const std::vector<std::string> made = RendererOrder(*fresh);
    host.Step(kFrame);
    EXPECT_EQ(freshHooks.FirstFrames, 1) << name;
    EXPECT_EQ(freshHooks.Created, 1) << name;
    EXPECT_EQ(renewed, made) << name << ": renewed where a fresh copy stands";
    EXPECT_NE(before, made) << name << ": made ahead, it stood before the mark made after it";
    const auto copies = std::count_if(made.begin(), made.end(), [](const std::string& entry) {
      return entry.starts_with("copy ");
    });
    EXPECT_GT(copies, 0) << name << " has no renderer to order";
    std::printf("  %-40s %3zu renderers, %3td of the copy, renewed %s\n", name.c_str(), made.size(),
                copies, renewed == made ? "where a fresh copy stands" : "ELSEWHERE");
    (void)between;
    platform::Destroy(holder);
    host.Step(kFrame);
  }
}

// The catalogue's overlap marks shown for two round areas' overlap, as the
// world pass shows one, over a one-player world.
struct RoundOverlaps {
  static constexpr std::array<sim::ReactedState, 4> Reactions = {
      sim::ReactedState::Plasma, sim::ReactedState::Steam, sim::ReactedState::Blizzard,
      sim::ReactedState::Velmora};
  decltype(presentation::EffectCatalogue()) Library = presentation::EffectCatalogue();
  decltype(sim_testing::WorldBuilder().Build()) Simulation =
      sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  game::GameLoop Loop{Simulation.get()};

  // The object the mark shows on.
  platform::GameObject& Show(presentation::OverlapMarks::Marks& into,
                             presentation::OverlapMarks::KeptRoom* kept,
                             sim::ReactedState reaction) const {
    const presentation::OverlapMarks::MarkKey key{1, 2, 0};
    const auto circle = [](int x) {
      return sim::Capsule::Circle(sim_testing::At(x, 0), sim::SimScalar(1));
    };
    presentation::OverlapMarks::Show(
        &Loop, Library.get(), into, key, reaction, sim_testing::At(3, -1), 0.0f,
        platform::Vector4(0.0f), platform::Vector2(0.0f), 1.0f, sim_testing::At(4, 1), circle(3),
        circle(4), std::nullopt, nullptr, nullptr, nullptr, std::nullopt, kept);
    return into.at(key).View->GameObject();
  }
  // A fresh copy's showing of the reaction's mark, watched as Watch does.
  Frames Fresh(platform::Platform& host, sim::ReactedState reaction) const {
    presentation::OverlapMarks::Marks marks;
    const Frames made =
        Watch(host, [&]() -> platform::GameObject& { return Show(marks, nullptr, reaction); });
    presentation::OverlapMarks::Clear(marks);
    host.Step(kFrame);
    return made;
  }
  // A copy of the mark made now and switched off: it keeps its place
  // among the renderers, out of sight.
  static platform::GameObject& Between(platform::Platform& host, const std::string& name) {
    platform::GameObject* between = platform::Assets::Instantiate(name);
    if (between == nullptr) throw std::runtime_error("no copy of " + name);
    host.Step(kFrame);
    between->SetActive(false);
    return *between;
  }
};

// The first place among the renderers of a tree's, or the end.
std::size_t FirstRendererOf(const platform::GameObject& root) {
  const auto& members = platform::Objects::Detail::Candidates<platform::Renderer>();
  for (std::size_t i = 0; i < members.size(); ++i)
    for (const platform::Transform* at = &members[i].Holder->GameObject().Transform();
         at != nullptr; at = at->Parent())
      if (at == &root.Transform()) return i;
  return members.size();
}

// The reaction's whole share busy and out of sight, as other overlaps'
// marks at a peak would be.
void BusyShare(presentation::EffectViewPool& pool, const std::string& name) {
  for (int i = 0; i < presentation::OverlapMarks::KeptRoom::MostPerReaction; ++i) {
    presentation::EffectView* busy = pool.Take(name);
    ASSERT_NE(busy, nullptr) << name;
    busy->GameObject().SetActive(false);
  }
}

// A peak past a reaction's share of a room's marks: the mark past it is
// kept once its overlap goes, and the next peak's mark is that one,
// standing among the renderers after a mark made in between (where a copy
// made then would) and showing its overlap as a fresh copy does.
TEST_F(ShippedCopies, AMarkKeptPastItsReactionsShareShowsTheNextPeakAsAFreshCopyDoes) {
  using presentation::OverlapMarks;
  const RoundOverlaps overlaps;
  const auto& library = overlaps.Library;
  std::printf("an overlap mark kept past its reaction's share, taken at the next peak:\n");
  for (const sim::ReactedState reaction : RoundOverlaps::Reactions) {
    const std::string& name = library->OverlapMark(reaction);
    OverlapMarks::Marks marks;
    OverlapMarks::WorldScratch scratch;
    OverlapMarks::PrepareWorld(overlaps.Simulation->World(), library.get(), scratch);
    presentation::EffectViewPool& pool = scratch.Room.Views;
    ASSERT_NO_FATAL_FAILURE(BusyShare(pool, name));
    platform::GameObject* past = &overlaps.Show(marks, &scratch.Room, reaction);
    EXPECT_EQ(pool.PastShareCount(), 1) << name << ": the mark past the share is kept";
    OverlapMarks::ResetWorld(marks, scratch);
    host.Step(kFrame, 30);
    platform::GameObject* between = &RoundOverlaps::Between(host, name);
    std::size_t renewedAt = 0;
    const Frames again = Watch(host, [&]() -> platform::GameObject& {
      platform::GameObject& shown = overlaps.Show(marks, &scratch.Room, reaction);
      EXPECT_EQ(&shown, past) << name << ": the next peak takes the kept mark";
      renewedAt = FirstRendererOf(shown);
      return shown;
    });
    const std::size_t betweenAt = FirstRendererOf(*between);
    EXPECT_EQ(pool.PastShareCount(), 1) << name << ": and copies nothing";
    EXPECT_GT(renewedAt, betweenAt) << name << ": it stands after the mark made in between";
    OverlapMarks::ResetWorld(marks, scratch);
    pool.Clear();
    platform::Destroy(*between);
    host.Step(kFrame);
    const Frames made = overlaps.Fresh(host, reaction);
    Compare("past share", name, again, made);
  }
}

// A peak past a reaction's share of a room's marks, with a spare made
// ahead past the share: the mark past it is that spare, kept past the share
// as a copy would be, standing among the renderers after a mark made in
// between (where a copy made then would) and showing its overlap as a fresh
// copy does.
TEST_F(ShippedCopies, ASpareMadePastAReactionsShareShowsItsPeakAsAFreshCopyDoes) {
  using presentation::OverlapMarks;
  const RoundOverlaps overlaps;
  const auto& library = overlaps.Library;
  std::printf("an overlap mark made ahead past its reaction's share, taken at a peak:\n");
  for (const sim::ReactedState reaction : RoundOverlaps::Reactions) {
    const std::string& name = library->OverlapMark(reaction);
    OverlapMarks::Marks marks;
    OverlapMarks::WorldScratch scratch;
    OverlapMarks::PrepareWorld(overlaps.Simulation->World(), library.get(), scratch);
    presentation::EffectViewPool& pool = scratch.Room.Views;
    ASSERT_NO_FATAL_FAILURE(BusyShare(pool, name));
    pool.PrepareSpares(name, 1);
    ASSERT_EQ(pool.SpareCount(name), 1) << name << ": a spare is made past the share";
    host.Step(kFrame);
    platform::GameObject* between = &RoundOverlaps::Between(host, name);
    std::size_t spareAt = 0;
    const int created = pool.Created();
    const Frames spare = Watch(host, [&]() -> platform::GameObject& {
      platform::GameObject& shown = overlaps.Show(marks, &scratch.Room, reaction);
      spareAt = FirstRendererOf(shown);
      return shown;
    });
    EXPECT_EQ(pool.SpareCount(name), 0) << name << ": the mark past the share is the spare";
    EXPECT_EQ(pool.PastShareCount(name), 1) << name << ": kept past the share";
    EXPECT_EQ(pool.Created(), created) << name << ": and not joined to the pool";
    EXPECT_GT(spareAt, FirstRendererOf(*between)) << name << ": standing after the mark between";
    OverlapMarks::ResetWorld(marks, scratch);
    pool.Clear();
    platform::Destroy(*between);
    host.Step(kFrame);
    const Frames made = overlaps.Fresh(host, reaction);
    Compare("spare past share", name, spare, made);
  }
}

// The players' marks' pool makes each reaction's casters' share ahead,
// apart: the first mark of a reaction is a spare, standing among the
// renderers after a mark made since (where a copy made then would) and
// showing its overlap as a fresh copy does.
TEST_F(ShippedCopies, ASpareOverlapMarkShowsItsFirstOverlapAsAFreshCopyDoes) {
  using presentation::OverlapMarks;
  const RoundOverlaps overlaps;
  const auto& library = overlaps.Library;
  std::printf("a spare overlap mark made ahead, taken for its first overlap:\n");
  for (const sim::ReactedState reaction : RoundOverlaps::Reactions) {
    const std::string& name = library->OverlapMark(reaction);
    OverlapMarks::Marks marks;
    OverlapMarks::KeptRoom room;
    room.KeepRoom();
    room.Views.PrepareSpares(name, OverlapMarks::KeptRoom::PerCaster);
    EXPECT_EQ(room.Views.SpareCount(), OverlapMarks::KeptRoom::PerCaster) << name;
    host.Step(kFrame);
    platform::GameObject* between = &RoundOverlaps::Between(host, name);
    std::size_t spareAt = 0;
    const Frames spare = Watch(host, [&]() -> platform::GameObject& {
      platform::GameObject& shown = overlaps.Show(marks, &room, reaction);
      spareAt = FirstRendererOf(shown);
      return shown;
    });
    EXPECT_EQ(room.Views.SpareCount(), OverlapMarks::KeptRoom::PerCaster - 1)
        << name << ": the mark is a spare";
    EXPECT_EQ(room.Views.Created(), 1) << name << ": and joins the pool";
    EXPECT_GT(spareAt, FirstRendererOf(*between)) << name << ": standing after the mark between";
    OverlapMarks::Clear(marks, &room);
    room.Views.Clear();
    platform::Destroy(*between);
    host.Step(kFrame);
    const Frames made = overlaps.Fresh(host, reaction);
    Compare("spare", name, spare, made);
  }
}

// A fight room's first moments make spares ahead of its peaks: with the
// views made with the fight busy, the next mark of a reaction is a spare,
// standing among the renderers after a mark made since (where a copy made
// then would) and showing its overlap as a fresh copy does.
TEST_F(ShippedCopies, AMarkMadeAheadOfARoomsPeakShowsItAsAFreshCopyDoes) {
  using presentation::OverlapMarks;
  const RoundOverlaps overlaps;
  const auto& library = overlaps.Library;
  std::printf("an overlap mark made ahead as a room starts, taken past the fight's own:\n");
  for (const sim::ReactedState reaction : RoundOverlaps::Reactions) {
    const std::string& name = library->OverlapMark(reaction);
    OverlapMarks::Marks marks;
    OverlapMarks::WorldScratch scratch;
    OverlapMarks::PrepareWorld(overlaps.Simulation->World(), library.get(), scratch);
    OverlapMarks::KeptRoom& room = scratch.Room;
    const platform::Random stream = platform::Random::Global();
    room.KeepAhead(*library, OverlapMarks::KeptRoom::PerCaster, OverlapMarks::KeptRoom::MostMarks);
    EXPECT_EQ(platform::Random::Global().NextUInt(), platform::Random(stream).NextUInt())
        << name << ": made ahead, the presentation stream is where it was";
    EXPECT_EQ(room.Views.SpareCount(), 4 * OverlapMarks::KeptRoom::PerCaster) << name;
    for (int i = 0; i < OverlapMarks::KeptRoom::PerCaster; ++i) {
      presentation::EffectView* busy = room.Views.Take(name);
      ASSERT_NE(busy, nullptr) << name;
      busy->GameObject().SetActive(false);
    }
    host.Step(kFrame);
    platform::GameObject* between = &RoundOverlaps::Between(host, name);
    std::size_t spareAt = 0;
    const int made = room.Views.Created();
    const Frames spare = Watch(host, [&]() -> platform::GameObject& {
      platform::GameObject& shown = overlaps.Show(marks, &room, reaction);
      spareAt = FirstRendererOf(shown);
      return shown;
    });
    EXPECT_EQ(room.Views.SpareCount(), 4 * OverlapMarks::KeptRoom::PerCaster - 1)
        << name << ": the mark is a spare";
    EXPECT_EQ(room.Views.Created(), made + 1) << name << ": and joins the pool";
    EXPECT_GT(spareAt, FirstRendererOf(*between)) << name << ": standing after the mark between";
    OverlapMarks::ResetWorld(marks, scratch);
    room.Views.Clear();
    platform::Destroy(*between);
    host.Step(kFrame);
    const Frames fresh = overlaps.Fresh(host, reaction);
    Compare("made ahead", name, spare, fresh);
  }
}

// The card previews' pool makes a spare with each template's first copy: a
// second view of the template taken while the first is busy is that spare,
// standing among the renderers after a copy made in between (where a copy
// made then would) and showing its effect as a fresh copy does; every
// template an ability's effect shows with.
TEST_F(ShippedCopies, ASpareMadeWithAFirstCopyShowsTheSecondViewAsAFreshCopyDoes) {
  using presentation::EffectView;
  using presentation::EffectViewPool;
  CastWorld cast;
  std::vector<std::string> seen;
  std::printf(
      "a second view taken while the first is busy, the spare made with the first, against a "
      "fresh copy, 60 frames:\n");
  for (const sim::AbilityDef* def : CastAbilities()) {
    const sim::EffectState& effect = AbilityEffect(cast.World, *def, 0);
    const std::string name = cast.Library->For(effect, &cast.World);
    if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);

    EffectViewPool pool(8);
    pool.SpareWithFirstCopy();
    EffectView* busy = pool.Take(name);
    ASSERT_NE(busy, nullptr) << name;
    busy->Show(&cast.Loop, effect, 1.0f);
    EXPECT_EQ(pool.SpareCount(), 1) << name << ": the first copy brings a spare";
    host.Step(kFrame);
    // Busy, out of the watched draws.
    busy->GameObject().SetActive(false);
    platform::GameObject* between = &RoundOverlaps::Between(host, name);
    EffectView* spare = nullptr;
    const Frames taken = Watch(host, [&]() -> platform::GameObject& {
      spare = pool.Take(name);
      spare->Show(&cast.Loop, effect, 1.0f);
      return spare->GameObject();
    });
    EXPECT_NE(spare, busy) << name;
    EXPECT_EQ(pool.SpareCount(), 0) << name << ": the second view is the spare";
    EXPECT_EQ(pool.Count(), 2) << name << ": and joins the pool";
    EXPECT_GT(FirstRendererOf(spare->GameObject()), FirstRendererOf(*between))
        << name << ": standing after the copy made in between";
    pool.Clear();
    platform::Destroy(*between);
    host.Step(kFrame);

    const Frames copied = FreshCopyFrames(host, cast, effect, name);
    Compare("spare", name, taken, copied);
  }
  EXPECT_GT(seen.size(), 10u);
}

// As a room is built, the world's pool of the rest's views (bolts, bursts,
// beams) makes spares of every template a fight has shown: a view past the
// last room's peak is one of them, standing among the renderers after a copy
// made in between (where a copy made then would) and showing its effect as a
// fresh copy does; every template of that family an ability's effect shows
// with.
TEST_F(ShippedCopies, ARoomsSpareOfAShownTemplateShowsTheNextPeakAsAFreshCopyDoes) {
  using presentation::EffectView;
  using presentation::EffectViewPool;
  using presentation::EffectViewPools;
  CastWorld cast;
  std::vector<std::string> seen;
  int checked = 0;
  std::printf(
      "a view past a room's last peak, a spare the room's build made, against a fresh copy, "
      "60 frames:\n");
  for (const sim::AbilityDef* def : CastAbilities()) {
    const sim::EffectState& effect = AbilityEffect(cast.World, *def, 0);
    const std::string name = cast.Library->For(effect, &cast.World);
    if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);

    EffectViewPools pools;
    EffectView* busy = pools.Take(cast.World, effect, name);
    ASSERT_NE(busy, nullptr) << name;
    // Fields, discharges, orbs and meteors keep pools of their own.
    if (pools.Others().Count() != 1) {
      pools.Clear();
      host.Step(kFrame);
      continue;
    }
    busy->Show(&cast.Loop, effect, 1.0f);
    host.Step(kFrame);
    pools.PrepareOthersHeadroom();
    EXPECT_EQ(pools.Others().SpareCount(), EffectViewPools::OthersHeadroom) << name;
    pools.PrepareOthersHeadroom();
    EXPECT_EQ(pools.Others().SpareCount(), EffectViewPools::OthersHeadroom)
        << name << ": a second build finds its spares waiting";
    // Busy, out of the watched draws.
    busy->GameObject().SetActive(false);
    platform::GameObject* between = &RoundOverlaps::Between(host, name);
    EffectView* spare = nullptr;
    const Frames taken = Watch(host, [&]() -> platform::GameObject& {
      spare = pools.Take(cast.World, effect, name);
      spare->Show(&cast.Loop, effect, 1.0f);
      return spare->GameObject();
    });
    EXPECT_NE(spare, busy) << name;
    EXPECT_EQ(pools.Others().SpareCount(), EffectViewPools::OthersHeadroom - 1)
        << name << ": the view is a spare";
    EXPECT_EQ(pools.Others().Count(), 2) << name << ": and joins the pool";
    EXPECT_EQ(pools.Others().Created(), 2) << name;
    EXPECT_GT(FirstRendererOf(spare->GameObject()), FirstRendererOf(*between))
        << name << ": standing after the copy made in between";
    pools.Clear();
    platform::Destroy(*between);
    host.Step(kFrame);

    const Frames copied = FreshCopyFrames(host, cast, effect, name);
    Compare("room spare", name, taken, copied);
    ++checked;
  }
  EXPECT_GT(checked, 5);
}

// Particle systems holding every gone system's buffers while it lives, so
// that the systems made next start from their own settings' room rather
// than from a larger room some gone effect left behind.
struct DrainedBuffers {
  DrainedBuffers() : Holder(platform::GameObject::Create("Drained buffers")) {
    Holder.SetActive(false);
    for (int i = 0; i < 256; ++i)
      platform::GameObject::Create("Drain", &Holder.Transform())
          .AddComponent<platform::ParticleSystem>();
  }
  ~DrainedBuffers() { platform::Destroy(Holder); }
  DrainedBuffers(const DrainedBuffers&) = delete;
  DrainedBuffers& operator=(const DrainedBuffers&) = delete;
  platform::GameObject& Holder;
};

// A view made ahead holds in each area emitter room for its maximum count,
// which an area wide enough reaches: shown over an area 8 m wider than its
// ability's own (an overlap mark over two wide rounds' overlap), none of
// its emitters grows, and it draws what a fresh copy shown the same draws;
// every template an ability's effect shows with, and every overlap mark.
TEST_F(ShippedCopies, AViewMadeAheadShowsItsWidestAreaWithTheRoomItWasMadeWith) {
  using presentation::EffectView;
  using presentation::EffectViewPool;
  CastWorld cast;
  const RoundOverlaps overlaps;
  std::vector<std::string> seen;
  int checked = 0;
  // Each area emitter's room.
  const auto rooms = [](const EffectView& view) {
    std::vector<std::size_t> held;
    for (const auto& ref : view.Authoring().AreaEmitters)
      if (const platform::ParticleSystem* emitter = ref.Get())
        held.push_back(emitter->ReservedRoom());
    return held;
  };
  const auto covers = [](const EffectView& view, const std::string& name) {
    for (const auto& ref : view.Authoring().AreaEmitters) {
      const platform::ParticleSystem* emitter = ref.Get();
      if (emitter == nullptr) continue;
      EXPECT_GE(emitter->ReservedRoom(), static_cast<std::size_t>(emitter->Main().MaxParticles))
          << name << ": " << emitter->GameObject().Name() << " holds less than its maximum";
    }
  };
  std::printf("a view made ahead shown over a wide area, against a fresh copy, 60 frames:\n");
  for (const sim::AbilityDef* def : CastAbilities()) {
    const sim::EffectState& effect = AbilityEffect(cast.World, *def, 8);
    const std::string name = cast.Library->For(effect, &cast.World);
    if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    const DrainedBuffers drained;
    EffectViewPool pool(8);
    pool.Prepare(name, 1);
    ASSERT_EQ(pool.Count(), 1) << name;
    EffectView* view = nullptr;
    std::vector<std::size_t> before;
    const Frames ahead = Watch(host, [&]() -> platform::GameObject& {
      view = pool.Take(name);
      before = rooms(*view);
      covers(*view, name);
      view->Show(&cast.Loop, effect, 1.0f);
      return view->GameObject();
    });
    EXPECT_EQ(rooms(*view), before) << name << ": an area emitter grew";
    checked += before.empty() ? 0 : 1;
    pool.Clear();
    host.Step(kFrame);
    Compare("made ahead", name, ahead, FreshCopyFrames(host, cast, effect, name));
  }
  EXPECT_GT(checked, 5);
  const auto wide = [&overlaps](presentation::OverlapMarks::Marks& into,
                                presentation::OverlapMarks::KeptRoom* kept,
                                sim::ReactedState reaction) -> platform::GameObject& {
    const presentation::OverlapMarks::MarkKey key{1, 2, 0};
    const auto circle = [](int x) {
      return sim::Capsule::Circle(sim_testing::At(x, 0), sim::SimScalar(6));
    };
    presentation::OverlapMarks::Show(
        &overlaps.Loop, overlaps.Library.get(), into, key, reaction, sim_testing::At(1, 0), 0.0f,
        platform::Vector4(0.0f), platform::Vector2(0.0f), 1.0f, sim_testing::At(1, 0), circle(0),
        circle(2), std::nullopt, nullptr, nullptr, nullptr, std::nullopt, kept);
    return into.at(key).View->GameObject();
  };
  for (const sim::ReactedState reaction : RoundOverlaps::Reactions) {
    const std::string& name = overlaps.Library->OverlapMark(reaction);
    presentation::OverlapMarks::Marks marks;
    presentation::OverlapMarks::KeptRoom room;
    room.KeepRoom();
    const DrainedBuffers drained;
    room.Views.Prepare(name, 1);
    ASSERT_EQ(room.Views.Count(), 1) << name;
    // The rooms of every view there is, the one made ahead among them.
    std::map<const EffectView*, std::vector<std::size_t>> before;
    for (const EffectView* each : platform::Objects::FindAll<EffectView>(true))
      before.emplace(each, rooms(*each));
    EffectView* view = nullptr;
    const Frames ahead = Watch(host, [&]() -> platform::GameObject& {
      platform::GameObject& shown = wide(marks, &room, reaction);
      view = shown.GetComponent<EffectView>();
      return shown;
    });
    ASSERT_NE(view, nullptr) << name;
    EXPECT_EQ(room.Views.Created(), 1) << name << ": the mark is the one made ahead";
    ASSERT_TRUE(before.contains(view)) << name << ": the mark is the one made ahead";
    EXPECT_FALSE(before.at(view).empty()) << name;
    EXPECT_EQ(rooms(*view), before.at(view)) << name << ": an area emitter grew";
    covers(*view, name);
    presentation::OverlapMarks::Clear(marks, &room);
    room.Views.Clear();
    host.Step(kFrame);
    presentation::OverlapMarks::Marks fresh;
    const Frames made =
        Watch(host, [&]() -> platform::GameObject& { return wide(fresh, nullptr, reaction); });
    presentation::OverlapMarks::Clear(fresh);
    host.Step(kFrame);
    Compare("made ahead", name, ahead, made);
  }
}

// A storm strike's flash is kept once it has played: the next strike's flash
// is that one, standing among the renderers after a copy made in between
// (where a copy made then would) and drawing as a fresh ground's first does.
TEST_F(ShippedCopies, AKeptStrikeFlashShowsTheNextStrikeAsAFreshOneDoes) {
  const auto library = presentation::EffectCatalogue();
  ASSERT_FALSE(library->Impact.empty());
  const auto strike = [](int id) {
    return sim::SimEvent{.Type = sim::SimEventType::HazardStruck,
                         .Subject = id,
                         .Other = static_cast<int>(sim::HazardKind::Strike),
                         .Position = sim_testing::At(1, 2)};
  };
  const auto flashOf = [](Ground& ground) -> platform::GameObject& {
    platform::Transform* impacts = ground.root.Transform().Find("Hazard impacts");
    if (impacts == nullptr || impacts->ChildCount() != 1)
      throw std::runtime_error("no single strike flash");
    return impacts->Child(0).GameObject();
  };
  std::printf(
      "a kept strike flash shown for the next strike, against a fresh ground's, 60 frames:\n");
  Frames kept;
  std::size_t keptAt = 0;
  std::size_t betweenAt = 0;
  platform::GameObject* between = nullptr;
  {
    Ground ground(*library, 0);
    const sim::SimEvent first = strike(900);
    ground.Frame({&first, 1});
    platform::GameObject* played = &flashOf(ground);
    for (int i = 0; i < 600 && played->ActiveSelf(); ++i) {
      ground.Step(i);
      host.Step(kFrame);
    }
    ASSERT_FALSE(played->ActiveSelf()) << "played out and switched off";
    for (int i = 0; i < 120; ++i) {
      ground.Step(i);
      host.Step(kFrame);
    }
    between = &RoundOverlaps::Between(host, library->Impact);
    kept = Watch(
        host,
        [&]() -> platform::GameObject& {
          const sim::SimEvent second = strike(901);
          ground.Frame({&second, 1});
          EXPECT_EQ(&flashOf(ground), played) << "the next strike takes the kept flash";
          return ground.root;
        },
        [&](int i) { ground.Step(i); });
    keptAt = FirstRendererOf(*played);
    betweenAt = FirstRendererOf(*between);
  }
  EXPECT_GT(keptAt, betweenAt) << "it stands after the copy made in between";
  platform::Destroy(*between);
  host.Step(kFrame);
  Ground fresh(*library, 0);
  const Frames made = Watch(
      host,
      [&]() -> platform::GameObject& {
        const sim::SimEvent first = strike(901);
        fresh.Frame({&first, 1});
        return fresh.root;
      },
      [&](int i) { fresh.Step(i); });
  Compare("strike flash", library->Impact, kept, made);
}

// The effigies the world view pools: an effigy shown and ended each way it
// can end, then taken for a second effigy, against a fresh pool's.
TEST_F(ShippedCopies, APooledEffigyShowsTheNextEffigyAsAFreshOneDoes) {
  using presentation::EffigyView;
  using Ending = presentation::EffigyLook::Ending;
  const auto library = presentation::EffectCatalogue();
  ASSERT_FALSE(library->Effigy.empty());
  const auto effigy = [](int id, sim::Vec2 at) {
    auto state = std::make_shared<sim::EffigyState>();
    state->Id = id;
    state->OwnerId = 1;
    state->Position = at;
    state->EndTick = 900;
    state->Health = sim::SimScalar(40);
    state->MaxHealth = sim::SimScalar(40);
    return std::shared_ptr<const sim::EffigyState>(std::move(state));
  };
  const auto second = effigy(941, sim_testing::At(-1, 3));
  std::printf(
      "a pooled effigy ended each way, shown for a second effigy, against a fresh pool's, "
      "60 frames:\n");
  for (const auto& [ending, how] :
       {std::pair{Ending::Shatter, "shattered"}, std::pair{Ending::Melt, "melted"},
        std::pair{Ending::Vanish, "vanished"}}) {
    const std::string name = library->Effigy + " " + how;
    Frames reused;
    {
      Pooled<EffigyView> pooled("Effigies", library->Effigy);
      EffigyView* used = EffigyView::Create(library.get(), pooled.Pool,
                                            effigy(940, sim_testing::At(2, 1)), 0.0f, 1.0f);
      ASSERT_NE(used, nullptr);
      host.Step(kFrame, 40);
      used->End(ending);
      for (int i = 0; i < 300 && used->GameObject().ActiveSelf(); ++i) host.Step(kFrame);
      ASSERT_FALSE(used->GameObject().ActiveSelf()) << name << ": ended and switched off";
      reused = Watch(host, [&]() -> platform::GameObject& {
        EffigyView* again = EffigyView::Create(library.get(), pooled.Pool, second, 2.0f, 1.0f);
        EXPECT_EQ(again, used) << name;
        return pooled.Parent;
      });
    }
    host.Step(kFrame);
    Frames made;
    {
      Pooled<EffigyView> pooled("Effigies", library->Effigy);
      made = Watch(host, [&]() -> platform::GameObject& {
        EffigyView::Create(library.get(), pooled.Pool, second, 2.0f, 1.0f);
        return pooled.Parent;
      });
    }
    host.Step(kFrame);
    Compare("effigy", name, reused, made);
  }
}

// A world whose drops land 14 ticks after they are warned, its clock a
// tick every two frames; the view is shown and told of each landing as the
// world view does.
struct Dropping {
  explicit Dropping(int tick)
      : simulation(sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build()),
        loop(simulation.get()) {
    simulation->World().Tick = tick;
  }
  void Warn(sim::EnemyKind kind, int x) {
    sim::SimWorld& world = simulation->World();
    sim::HazardState& hazard =
        sim_testing::AddHazard(world, sim::HazardKind::OrbitalDrop, sim_testing::At(x, 2),
                               sim::SimScalar(2), world.Tick + 14, world.Tick + 14, {});
    hazard.DropEnemy = kind;
  }
  void Frame(int frame, presentation::OrbitalDropView& view,
             const presentation::EffectLibrary* effects,
             const presentation::EnemyTemplates& table) {
    sim::SimWorld& world = simulation->World();
    if (frame % 2 == 0) ++world.Tick;
    for (auto& hazard : world.Hazards) {
      if (hazard == nullptr || hazard->LiveTick != world.Tick || hazard->EndTick < 0) continue;
      sim::SimEvent landed;
      landed.Type = sim::SimEventType::HazardStruck;
      landed.Subject = hazard->Id;
      landed.Other = static_cast<int>(sim::HazardKind::OrbitalDrop);
      landed.Position = hazard->Position;
      landed.ReactionAmount = hazard->Radius;
      view.Impact(landed, loop.MotionTick(), effects);
      hazard->EndTick = -1;
    }
    view.Show(loop, &table);
  }
  std::unique_ptr<sim::Simulation> simulation;
  game::GameLoop loop;
};

// The orbital drop view keeps what a drop shows: a drop of each enemy kind
// falls, lands in its shock ring and dust, and the view is shown a second
// drop of that kind, its fallen body and ring taken again, against a fresh
// view's.
TEST_F(ShippedCopies, AKeptDropShowsTheNextDropAsAFreshViewDoes) {
  using presentation::OrbitalDropView;
  const auto library = presentation::EffectCatalogue();
  const presentation::EnemyTemplates templates = presentation::EnemyTemplateTable();
  ASSERT_GT(templates.ByKind.size(), 10u);
  std::printf(
      "a kept drop of each enemy kind fallen and landed, then a second drop of its kind, "
      "against a fresh view's, 60 frames:\n");
  // The second drop, of the same kind, watched on the view under `root`.
  const auto second = [&](platform::GameObject& root, OrbitalDropView& view, Dropping& dropping,
                          sim::EnemyKind kind) {
    return Watch(
        host,
        [&]() -> platform::GameObject& {
          dropping.Warn(kind, 3);
          return root;
        },
        [&](int i) { dropping.Frame(i, view, library.get(), templates); });
  };
  for (const auto& [kind, prefab] : templates.ByKind) {
    const std::string name = std::string(sim::NameOf(kind)) + " " + prefab;
    Frames reused;
    int tick = 0;
    {
      auto& root = platform::GameObject::Create("Drops");
      auto& view = root.AddComponent<OrbitalDropView>();
      Dropping dropping(0);
      dropping.Warn(kind, 0);
      for (int i = 0; i < 200; ++i) {
        dropping.Frame(i, view, library.get(), templates);
        host.Step(kFrame);
      }
      EXPECT_EQ(view.WaitingBodies(), 1) << name;
      EXPECT_EQ(view.WaitingRings(), 1) << name;
      tick = dropping.simulation->World().Tick;
      reused = second(root, view, dropping, kind);
      EXPECT_EQ(view.WaitingRings(), 1) << name << ": the ring taken again and put back";
      platform::Destroy(root);
    }
    host.Step(kFrame);
    Frames made;
    {
      auto& root = platform::GameObject::Create("Drops");
      auto& view = root.AddComponent<OrbitalDropView>();
      Dropping dropping(tick);
      made = second(root, view, dropping, kind);
      platform::Destroy(root);
    }
    host.Step(kFrame);
    Compare("drop", name, reused, made);
  }
}

// A dropping room's first seconds make bodies ahead: the first drop of each
// enemy kind takes the spare, which stands among the renderers after a copy
// of its template made since (where a copy made then would) and falls and
// lands as a fresh view's first drop does.
TEST_F(ShippedCopies, ABodyMadeAheadFallsInTheFirstDropAsAFreshCopyDoes) {
  using presentation::OrbitalDropView;
  const auto library = presentation::EffectCatalogue();
  const presentation::EnemyTemplates templates = presentation::EnemyTemplateTable();
  ASSERT_GT(templates.ByKind.size(), 10u);
  std::printf("a body made ahead of each enemy kind, taken for its first drop, 60 frames:\n");
  // The first drop of `kind` on a view under a root of its own; the first
  // place of the body among the renderers as it falls.
  const auto first = [&](OrbitalDropView& view, platform::GameObject& root, sim::EnemyKind kind,
                         std::size_t& bodyAt) {
    Dropping dropping(0);
    return Watch(
        host,
        [&]() -> platform::GameObject& {
          dropping.Warn(kind, 3);
          return root;
        },
        [&](int i) {
          dropping.Frame(i, view, library.get(), templates);
          for (const auto& [id, drop] : view.Drops())
            if (const platform::GameObject* body = drop.Body.Get())
              bodyAt = std::min(bodyAt, FirstRendererOf(*body));
        });
  };
  for (const auto& [kind, prefab] : templates.ByKind) {
    const std::string name = std::string(sim::NameOf(kind)) + " " + prefab;
    Frames spared;
    {
      auto& root = platform::GameObject::Create("Drops");
      auto& view = root.AddComponent<OrbitalDropView>();
      const platform::Random stream = platform::Random::Global();
      ASSERT_TRUE(view.MakeSpare(kind, templates)) << name;
      EXPECT_EQ(platform::Random::Global().NextUInt(), platform::Random(stream).NextUInt())
          << name << ": made ahead, the presentation stream is where it was";
      EXPECT_EQ(view.SpareCount(kind), 1) << name;
      host.Step(kFrame);
      platform::GameObject* between = platform::Assets::Instantiate(prefab);
      ASSERT_NE(between, nullptr) << name;
      between->SetActive(false);
      std::size_t bodyAt = std::numeric_limits<std::size_t>::max();
      spared = first(view, root, kind, bodyAt);
      EXPECT_EQ(view.SpareCount(kind), 0) << name << ": the drop's body is the spare";
      EXPECT_EQ(view.WaitingBodies(), 1) << name << ": and waits once fallen";
      EXPECT_GT(bodyAt, FirstRendererOf(*between)) << name << ": standing after the copy between";
      platform::Destroy(*between);
      platform::Destroy(root);
    }
    host.Step(kFrame);
    Frames made;
    {
      auto& root = platform::GameObject::Create("Drops");
      auto& view = root.AddComponent<OrbitalDropView>();
      std::size_t bodyAt = std::numeric_limits<std::size_t>::max();
      made = first(view, root, kind, bodyAt);
      platform::Destroy(root);
    }
    host.Step(kFrame);
    Compare("made ahead", name, spared, made);
  }
}

// The Warden's flame sweep lays its flares as kept one-shots: a sweep laid
// over flares a sweep elsewhere left (scaled, their lights darkened), and one
// laid over flares copied ahead as the fight begins, each against a sweep
// whose flares are all fresh copies, from the same clock and stream (the
// flares' own seeds, not given ones); neither copies a flare.
TEST_F(ShippedCopies, AFlameSweepOverKeptFlaresDrawsWhatFreshFlaresDraw) {
  using presentation::OneShotEffect;
  using presentation::WardenStrikes;
  const auto library = presentation::EffectCatalogue();
  const platform::GameObject* original = platform::Assets::Template(library->FireFlare);
  ASSERT_NE(original, nullptr);
  const std::string name = original->Name();
  const auto flares = [&] {
    int n = 0;
    for (const OneShotEffect* shot : platform::Objects::FindAll<OneShotEffect>(true))
      if (&shot->GameObject() != original && shot->GameObject().Name() == name &&
          !shot->GameObject().Destroying())
        ++n;
    return n;
  };
  const auto dropFlares = [&] {
    for (OneShotEffect* shot : platform::Objects::FindAll<OneShotEffect>(true))
      if (&shot->GameObject() != original && shot->GameObject().Name() == name)
        platform::Destroy(shot->GameObject());
    host.Step(kFrame);
  };
  const float arena = sim::ToSingle(sim::Tuning::BossArenaRadius);
  const auto sweep = [&](WardenStrikes& strikes, float x, float y) {
    sim::EnemyState body;
    body.Radius = sim::SimScalar(2);
    sim::WardenState s;
    s.Encounter = 1;
    s.Facing = sim::Vec2(sim::FromSingle(x), sim::FromSingle(y));
    s.Ai.State = sim::StateId(sim::AiAttack::FlameSweep, sim::AiStage::WindUp);
    s.Ai.StateStartTick = 100;
    s.Ai.StateEndTick = 130;
    platform::Time::Reset();
    platform::Random::Global().Reseed(153);
    strikes.Winding(s, body, 100, 0.0f, sim::Vec2{}, arena);
    strikes.Resolved(s.Facing, s.Facing);
    Frames frames;
    for (int i = 0; i < 60; ++i) {
      host.Step(kFrame);
      // As a set: a kept flare holds another place in the renderers' order
      // than a fresh copy, so two flares at one depth trade places in the
      // transparent queue, whose blending (additive) they do not change.
      frames.push_back(Draws(host, name));
      std::sort(frames.back().begin(), frames.back().end());
    }
    // Burnt out: every flare switched off, kept for the next sweep.
    host.Step(kFrame, 90);
    return frames;
  };
  std::printf("a flame sweep's flares, kept and laid again, against fresh copies, 60 frames:\n");
  dropFlares();
  WardenStrikes strikes(library.get());
  const int laid = WardenStrikes::FlaresLaid;
  const Frames made = sweep(strikes, 0.0f, 1.0f);
  const int perSweep = WardenStrikes::FlaresLaid - laid;
  ASSERT_GT(perSweep, 0);
  EXPECT_LE(perSweep, WardenStrikes::SweepFlares(1));
  (void)sweep(strikes, 1.0f, 0.0f);
  const int kept = flares();
  const Frames reused = sweep(strikes, 0.0f, 1.0f);
  EXPECT_EQ(flares(), kept) << "a sweep over kept flares copies none";
  Compare("flare", "flame sweep, kept after a sweep", reused, made);

  dropFlares();
  WardenStrikes ahead(library.get());
  ahead.PrepareFlares(1);
  const int readied =
      std::min(WardenStrikes::SweepFlares(1), presentation::EffectMoments::MostHeldOneShots);
  EXPECT_EQ(flares(), readied);
  const Frames prepared = sweep(ahead, 0.0f, 1.0f);
  EXPECT_EQ(flares(), readied) << "the flares made ahead are enough";
  Compare("flare", "flame sweep, copied ahead", prepared, made);
  ahead.Clear();
  strikes.Clear();
  dropFlares();
}

// The thin shock arcs made ahead as spares, one look a row: a spare made
// before an arc of another look, then taken by a spread that finds no idle
// arc of its own look, against a pool that makes that arc then: it stands
// among the renderers after the arc made in between, as the arc made then
// does, copies nothing, and draws the same over 60 frames.
TEST_F(ShippedCopies, ASpareShockArcDrawsWhatAnArcMadeThenDraws) {
  using presentation::ArcHopView;
  using presentation::ChainEffectPool;
  namespace moments = presentation::EffectMoments;
  const auto library = presentation::EffectCatalogue();
  ASSERT_NE(library->ArcMaterial(), nullptr);
  ASSERT_NE(library->ArcHalo(), nullptr);
  const platform::Vector3 from{-1.5f, 1.0f, 0.5f};
  const platform::Vector3 to{1.5f, 1.2f, 1.5f};
  struct Look {
    const char* Name;
    bool Halo;
    bool Player;
  };
  std::printf("a spare shock arc taken by a spread, against an arc made then, 60 frames:\n");
  for (const Look& look :
       {Look{"shock spread", true, false}, Look{"shock spread in a dense frame", false, false},
        Look{"player shock spread", true, true}}) {
    const platform::MaterialPtr halo = look.Halo ? library->ArcHalo() : nullptr;
    std::size_t shownAt = 0;
    std::size_t betweenAt = 0;
    const auto showing = [&](bool spare) {
      platform::Scenes::Load(kSceneName);
      host.Step(kFrame);
      ChainEffectPool& pool = ChainEffectPool::Current();
      if (spare) pool.PrepareSpares(library->ArcMaterial(), halo, 0, 1);
      EXPECT_EQ(pool.SpareCount(), spare ? 1 : 0) << look.Name;
      // Idle, of the forked look: no spread takes it.
      pool.Prepare(library->ArcMaterial(), library->ArcHalo(), 1, 1);
      const platform::Transform& arcs = pool.Transform();
      const platform::GameObject& between = arcs.Child(arcs.ChildCount() - 1).GameObject();
      host.Step(kFrame);
      const int made = pool.Made();
      ArcHopView* shown = nullptr;
      const Frames frames = Watch(host, [&]() -> platform::GameObject& {
        shown = look.Player ? moments::PlayerShockSpread(library.get(), from, to)
                            : moments::ShockSpread(library.get(), from, to, look.Halo, 0.8f);
        if (shown == nullptr) throw std::runtime_error("no arc for the spread");
        shownAt = FirstRendererOf(shown->GameObject());
        betweenAt = FirstRendererOf(between);
        return pool.GameObject();
      });
      EXPECT_EQ(pool.Made(), spare ? made : made + 1) << look.Name;
      EXPECT_EQ(pool.SpareCount(), 0) << look.Name;
      EXPECT_GT(shownAt, betweenAt) << look.Name << ": it stands after the arc made in between";
      return frames;
    };
    const Frames renewed = showing(true);
    const Frames made = showing(false);
    Compare("shock arc", look.Name, renewed, made);
  }
}

// A strike's arcs made ahead with a view the ground's bindings pool, one
// striking kind a row: a copy made between the view's build and its first
// strike, against a view that makes its arcs at that strike: every arc line
// stands among the renderers after the copy made in between, as lines made
// then do, and the view draws the same over 60 frames, struck at the 20th.
TEST_F(ShippedCopies, AStrikesArcsMadeAheadDrawWhatArcsMadeAtTheStrikeDraw) {
  using presentation::HazardView;
  CastWorld cast;
  const auto& library = cast.Library;
  std::printf("a strike's arcs made ahead, against arcs made at the strike, 60 frames:\n");
  for (const sim::HazardKind kind : {sim::HazardKind::Strike, sim::HazardKind::EliteStormCircle}) {
    const auto showing = [&](bool ahead) {
      auto& object = platform::GameObject::Create("Hazard view");
      auto& view = object.AddComponent<HazardView>();
      view.Prepare(*library, ahead);
      object.SetActive(false);
      host.Step(kFrame);
      platform::GameObject& between = RoundOverlaps::Between(host, library->Impact);
      std::vector<const platform::LineRenderer*> lines;
      const Frames frames = Watch(
          host,
          [&]() -> platform::GameObject& {
            const int tick = cast.World.Tick;
            view.Show(*library, cast.Loop, 900, kind, sim_testing::At(1, 2), 2.0f, tick, tick + 15,
                      0.0f, tick + 600, sim_testing::At(1, 2));
            for (int i = 0; i < HazardView::CrackleArcs; ++i)
              lines.push_back(view.Crackle(i)->Core());
            lines.push_back(view.Bolt()->Core());
            lines.push_back(view.Bolt()->HaloLine());
            return object;
          },
          [&](int i) {
            if (i == 20) view.Strike();
          });
      const std::size_t betweenAt = FirstRendererOf(between);
      for (const platform::LineRenderer* line : lines) {
        EXPECT_NE(line, nullptr) << sim::NameOf(kind);
        if (line == nullptr) continue;
        EXPECT_GT(FirstRendererOf(line->GameObject()), betweenAt)
            << sim::NameOf(kind) << ": " << line->GameObject().Name()
            << " stands after the copy made in between";
      }
      platform::Destroy(object);
      platform::Destroy(between);
      host.Step(kFrame);
      return frames;
    };
    const Frames renewed = showing(true);
    const Frames made = showing(false);
    Compare("strike arcs", std::string(sim::NameOf(kind)), renewed, made);
  }
}

}  // namespace

// The shipped catalogue as the game registers it (velmora_tool::RegisterGame,
// then its run scene, whose dressing registers the mage, effects, enemies,
// bosses, rooms and hazards): every template's copy owns every object its
// components refer to, and every pooled effect view, used once and taken
// again, draws what a fresh copy shown the same effect draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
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
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewPool.h"
#include "presentation/effects/UltimateStages.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/AbilityId.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/WorldBuilder.h"
#include "tools/velmora/GameRegistration.h"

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
    std::string item = record.Path.substr(root.size()) + " " + record.Mesh + " " +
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

// Shows the effect from a clock at zero and the presentation stream and
// every particle system seeded alike, so that two showings of one effect
// differ only by what the views kept; the view's draws over 60 frames.
std::vector<std::vector<std::string>> Shown(platform::Platform& host, game::GameLoop& loop,
                                            presentation::EffectView& view,
                                            const sim::EffectState& effect) {
  platform::Time::Reset();
  platform::Random::Global().Reseed(153);
  view.Show(&loop, effect, 1.0f);
  std::uint32_t seed = 1;
  Seed(view.Transform(), seed);
  std::vector<std::vector<std::string>> frames;
  for (int i = 0; i < 60; ++i) {
    host.Step(kFrame);
    frames.push_back(Draws(host, view.GameObject().Name()));
  }
  return frames;
}

TEST_F(ShippedCopies, APooledViewTakenAgainDrawsWhatAFreshCopyDraws) {
  using presentation::EffectView;
  using presentation::EffectViewPool;
  auto simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  game::GameLoop loop(simulation.get());
  sim::SimWorld& world = simulation->World();
  const auto library = presentation::EffectCatalogue();
  // One effect of every ability a player casts, by the template the
  // catalogue shows it with; the second of each is larger than the first.
  std::vector<const sim::AbilityDef*> abilities;
  for (const sim::AbilityDef& def : sim::AbilityCatalog::All()) abilities.push_back(&def);
  for (const sim::AbilityDef& def : sim::AbilityCatalog::Ultimates()) abilities.push_back(&def);
  std::vector<std::string> seen;
  const auto effect = [&world](const sim::AbilityDef& def, int radius) -> sim::EffectState& {
    auto made = std::make_shared<sim::EffectState>();
    made->Source = def.Id;
    made->Body = def.Body;
    made->Element = def.Element;
    made->OwnerId = 1;
    made->Radius = def.Radius > sim::SimScalar(0) ? def.Radius : sim::SimScalar(radius);
    made->Radius = made->Radius + sim::SimScalar(radius);
    made->StartTick = world.Tick;
    made->EndTick = world.Tick + 600;
    made->TickIntervalTicks = 15;
    return world.AddEffect(made);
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
    const auto reused = Shown(host, loop, *view, second);
    pool.Clear();
    platform::Destroy(view->GameObject());
    host.Step(kFrame);

    EffectViewPool freshPool(8);
    EffectView* fresh = freshPool.Take(name);
    ASSERT_NE(fresh, nullptr) << name;
    const auto made = Shown(host, loop, *fresh, second);
    freshPool.Clear();
    platform::Destroy(fresh->GameObject());
    host.Step(kFrame);

    int differing = 0;
    std::size_t items = 0;
    for (std::size_t f = 0; f < made.size(); ++f) {
      items += made[f].size();
      if (reused[f] != made[f]) {
        if (differing == 0) {
          const std::size_t n = std::min(reused[f].size(), made[f].size());
          std::size_t at = 0;
          while (at < n && reused[f][at] == made[f][at]) ++at;
          ADD_FAILURE() << name << ": frame " << f << " differs at item " << at << " of "
                        << made[f].size() << " (reused " << reused[f].size()
                        << ")\n  reused: " << (at < reused[f].size() ? reused[f][at] : "-")
                        << "\n  fresh:  " << (at < made[f].size() ? made[f][at] : "-")
                        << "\n  reused draws:" << Paths(reused[f])
                        << "\n  fresh draws: " << Paths(made[f]);
        }
        ++differing;
      }
    }
    std::printf("  %-44s %-14s %5zu items, %2d frames differ\n", name.c_str(),
                std::string(sim::NameOf(def->Id)).c_str(), items, differing);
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

}  // namespace

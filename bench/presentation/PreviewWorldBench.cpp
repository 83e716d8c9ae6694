// Card previews: one frame of three live preview worlds (a placed burst with
// moving dummies, an ultimate, a field with two walking allies), stepped at
// 30 frames a second the way the sandboxes step them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/preview/PreviewSandbox.h"
#include "presentation/preview/PreviewStage.h"
#include "presentation/preview/PreviewWorld.h"
#include "presentation/world/WorldScene.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/runs/progression/KitSpec.h"

namespace {

using presentation::PreviewStage;
using presentation::PreviewWorld;

// Compares the cost of card previews at two depths: three bare preview worlds advanced directly,
// and the same three stages run by sandbox components through whole platform frames. Both use a
// fixed step of a thirtieth of a second, whatever the real speed. The kits for the two placed
// abilities come from one helper, which gives a kit a single ability with a single facet at tier
// 2; the ultimate runs on an empty kit.
sim::KitSpec Kit(sim::AbilityId ability, sim::FacetId facet) {
  sim::KitSpec kit;
  sim::KitSpec::Entry entry(ability);
  entry.Facets.push_back(facet);
  entry.Tiers.push_back(2);
  kit.Add(entry);
  return kit;
}

void BM_ThreeLivePreviews(benchmark::State& state) {
  // Gives each world its own centre, 200 units apart along x: slots 0, 1 and 2 sit at 2000, 2200
  // and 2400.
  const auto at = [](int slot) { return PreviewStage::V(2000.0f + 200.0f * slot, 2000.0f); };
  std::vector<std::unique_ptr<PreviewWorld>> worlds;
  worlds.push_back(std::make_unique<PreviewWorld>(
      PreviewStage::For(sim::ClassId::Pyromancer,
                        Kit(sim::AbilityId::Meteor, sim::FacetId::Polarity), sim::AbilityId::Meteor,
                        sim::FacetId::Polarity),
      at(0), 1));
  worlds.push_back(std::make_unique<PreviewWorld>(
      PreviewStage::ForUltimate(sim::ClassId::Cryomancer, sim::KitSpec(), sim::AbilityId::Whiteout,
                                0, 1),
      at(1), 1));
  worlds.push_back(std::make_unique<PreviewWorld>(
      PreviewStage::For(sim::ClassId::Cryomancer,
                        Kit(sim::AbilityId::GlacialField, sim::FacetId::Frostwind),
                        sim::AbilityId::GlacialField, sim::FacetId::Frostwind),
      at(2), 1));
  // The worlds carry on from one iteration to the next, so the time averages over whatever their
  // scenes go through, not over one repeated moment.
  for (auto _ : state)
    for (auto& world : worlds) world->Advance(1.0f / 30.0f);
  // One item is a frame of all three worlds together, not of one world.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThreeLivePreviews)->Unit(benchmark::kMicrosecond);

// The same three previews in sandboxes on the headless backend: a whole
// frame (the sandboxes' steps, their views and every camera's draw list);
// argument 0 holds the sandboxes (their pictures kept, nothing stepped).
void BM_ThreeSandboxFrames(benchmark::State& state) {
  // Declared first and so destroyed last, after the stages and assets below.
  platform::Platform backend;
  backend.Start();
  presentation::RegisterWorldAssets();
  // The benchmark library calls this function several times in one process, to settle the
  // iteration count and for each argument, so static state is reset at the start of every call.
  presentation::PreviewSandbox::ResetStatics();
  platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
  // Made once and handed to all three boxes, which keeps building the tables out of the timed
  // frames.
  presentation::PreviewAssets assets;
  assets.Player = std::string(presentation::MageTemplateName);
  assets.Enemies =
      std::make_shared<const presentation::EnemyTemplates>(presentation::EnemyTemplateTable());
  assets.Effects = presentation::EffectCatalogue();
  // Begin receives pointers into this vector. It is const, so its elements never move, and it
  // outlives the End calls below.
  const std::vector<PreviewStage> stages{
      PreviewStage::For(sim::ClassId::Pyromancer,
                        Kit(sim::AbilityId::Meteor, sim::FacetId::Polarity), sim::AbilityId::Meteor,
                        sim::FacetId::Polarity),
      PreviewStage::ForUltimate(sim::ClassId::Cryomancer, sim::KitSpec(), sim::AbilityId::Whiteout,
                                0, 1),
      PreviewStage::For(sim::ClassId::Cryomancer,
                        Kit(sim::AbilityId::GlacialField, sim::FacetId::Frostwind),
                        sim::AbilityId::GlacialField, sim::FacetId::Frostwind)};
  // Plain pointers for switching and ending the boxes; the components belong to their game
  // objects.
  std::vector<presentation::PreviewSandbox*> boxes;
  for (const PreviewStage& stage : stages) {
    auto& box =
        platform::GameObject::Create("Preview").AddComponent<presentation::PreviewSandbox>();
    box.Begin(&stage, assets);
    boxes.push_back(&box);
  }
  // An untimed frame before the argument is applied, so held boxes too have been through one frame
  // when timing starts.
  backend.Step(1.0 / 30.0);
  // Argument 1 keeps the boxes live, 0 holds them; the same step is timed either way, so the
  // difference between the two is the cost of being live.
  for (auto* box : boxes) box->Live = state.range(0) != 0;
  for (auto _ : state) backend.Step(1.0 / 30.0);
  for (auto* box : boxes) box->End();
  // One more frame after the boxes have ended, while the backend still exists.
  backend.Step(1.0 / 30.0);
}
BENCHMARK(BM_ThreeSandboxFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

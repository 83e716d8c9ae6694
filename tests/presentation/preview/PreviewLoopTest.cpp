// A card preview replays its scenario with the views its last loop ended: a
// kept effigy taken again draws from the presentation stream what a fresh
// copy draws and plays as it does, and loops that take views again show
// what the loop they repeat showed, object by object and particle by
// particle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/preview/PreviewSandbox.h"
#include "presentation/preview/PreviewStage.h"
#include "presentation/world/WorldScene.h"
#include "sim/core/records/EffigyState.h"

namespace {

using presentation::PreviewAssets;
using presentation::PreviewSandbox;
using presentation::PreviewStage;

struct PreviewLoopTest : ::testing::Test {
  platform::Platform backend;
  PreviewAssets assets;

  void SetUp() override {
    // The sandbox keeps its table of used slots in statics, which outlive a test within one
    // process, so they are cleared before this test makes anything.
    PreviewSandbox::ResetStatics();
    backend.Start();
    presentation::RegisterWorldAssets();
    assets.Player = std::string(presentation::MageTemplateName);
    assets.Enemies =
        std::make_shared<const presentation::EnemyTemplates>(presentation::EnemyTemplateTable());
    assets.Effects = presentation::EffectCatalogue();
    platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
  }
  // One step is a thirtieth of a second, so the frame counts in these tests read as time: 20
  // frames are about 0.67 seconds.
  void Frame() { backend.Step(1.0 / 30.0); }
};

// Appends one line of text for each active object of the tree, a parent before its children. An
// inactive object ends its branch, so nothing below it is written. The path comes by value: each
// child extends its own copy and siblings do not see each other's names.
void Describe(platform::GameObject& object, std::string path, std::vector<std::string>& out) {
  if (!object.ActiveInHierarchy()) return;
  path += "/" + object.Name();
  const platform::Transform& t = object.Transform();
  // All the formats below share this buffer, and its text is copied into the entry before the next
  // one overwrites it. snprintf cuts a longer text to fit.
  char line[256];
  const platform::Vector3 p = t.Position();
  const platform::Quaternion q = t.Rotation();
  const platform::Vector3 s = t.LocalScale();
  // Four decimals keep float noise out of the comparison: 1.00001 and 1.00002 both print as
  // 1.0000.
  std::snprintf(line, sizeof line,
                " at %.4f %.4f %.4f turn %.4f %.4f %.4f %.4f scale %.4f %.4f %.4f", p.x, p.y, p.z,
                q.w, q.x, q.y, q.z, s.x, s.y, s.z);
  std::string entry = path + line;
  for (const auto& component : object.Components()) {
    const auto* renderer = dynamic_cast<const platform::Renderer*>(component.get());
    if (renderer == nullptr) continue;
    entry += renderer->Enabled() ? " on" : " off";
    // Of the property block only the number of values is written, not the values themselves.
    entry += " props " + std::to_string(renderer->GetPropertyBlock().Values().size());
    if (const auto* system = dynamic_cast<const platform::ParticleSystem*>(renderer)) {
      // The settings go in beside the particles, so a system taken again with other tuning differs
      // in the text even while it has no particle out.
      const platform::ParticleSettings& settings = system->Settings();
      std::snprintf(line, sizeof line, " system max %d rate %.4f size %.4f speed %.4f colour %.4f",
                    settings.Main.MaxParticles, settings.Emission.RateOverTime.ConstantMax,
                    settings.Main.StartSize.ConstantMax, settings.Main.StartSpeed.ConstantMax,
                    settings.Main.StartColor.ColorMax.a);
      entry += line;
      entry += " particles " + std::to_string(system->ParticleCount());
      for (const platform::Particle& particle : system->Particles()) {
        std::snprintf(line, sizeof line, " (%.4f %.4f %.4f %.4f)", particle.Position.x,
                      particle.Position.y, particle.Position.z, particle.StartSize());
        entry += line;
      }
    }
  }
  out.push_back(entry);
  for (int i = 0; i < t.ChildCount(); ++i) Describe(t.Child(i).GameObject(), path, out);
}

// Walks down to the topmost object holding an effect or effigy view and describes that whole tree.
// It stops there because Describe already covers what lies below, and a view nested in another
// would be listed twice. The path begins at the view, so the objects above it do not enter the
// text.
void Views(platform::GameObject& object, std::vector<std::string>& out) {
  if (object.GetComponent<presentation::EffectView>() != nullptr ||
      object.GetComponent<presentation::EffigyView>() != nullptr) {
    Describe(object, "", out);
    return;
  }
  const platform::Transform& t = object.Transform();
  for (int i = 0; i < t.ChildCount(); ++i) Views(t.Child(i).GameObject(), out);
}

// The effect views and effigies shown, in an order that does not hang on
// when each was made.
std::vector<std::string> Picture() {
  std::vector<platform::GameObject*> roots;
  platform::Scenes::RootObjects(roots);
  std::vector<std::string> out;
  for (platform::GameObject* root : roots) Views(*root, out);
  std::sort(out.begin(), out.end());
  return out;
}

// Loop and Again are indices into the recorded loops, counted from zero: 1 and 2 compare the
// second loop with the third, and neither is the first, which makes its copies.
struct LoopCase {
  const char* Name;
  sim::ClassId Class;
  sim::AbilityId Cast;
  // Loops alike: a view that ends lingers on the presentation clock, so
  // one may go a frame sooner or later in a loop; these show no such end.
  int Loop;
  int Again;
};

// WithParamInterface is mixed in, since the fixture already derives from Test and TestWithParam
// would bring a second Test base.
class PreviewLoops : public PreviewLoopTest, public ::testing::WithParamInterface<LoopCase> {};

// Each loop starts the presentation stream over after its first tick, so
// loops alike are what the views make of the same scenario. The first loop
// copies every view; the later ones take them again.
TEST_P(PreviewLoops, ALoopThatTakesItsViewsAgainShowsWhatTheLoopItRepeatsShowed) {
  const LoopCase& c = GetParam();
  sim::KitSpec kit;
  kit.Add(sim::KitSpec::Entry(c.Cast));
  const PreviewStage stage = PreviewStage::For(c.Class, kit, c.Cast, sim::FacetId::None);
  PreviewSandbox& sandbox =
      platform::GameObject::Create("Card previews").AddComponent<PreviewSandbox>();
  ASSERT_NE(sandbox.Begin(&stage, assets), nullptr);
  std::vector<std::map<int, std::vector<std::string>>> loops;
  int lastTick = -1;
  // Recording stops once a fifth loop has opened, which leaves loops 0 to 3 whole and the fifth
  // with a single picture. The frame limit ends the wait if the preview does not come round often
  // enough.
  for (int frame = 0; frame < 4 * PreviewStage::GalleryMax && loops.size() <= 4; ++frame) {
    Frame();
    const int tick = sandbox.LoopTick();
    // A tick lower than the last one means the scenario has started over. An equal tick does not,
    // so a frame that leaves the tick where it was stays in the same loop.
    if (tick < lastTick || loops.empty()) {
      loops.emplace_back();
      platform::Random::Global().Reseed(0x5EED);
    }
    lastTick = tick;
    // Pictures are keyed by tick, not by frame, so two loops can be laid side by side. If two
    // frames show the same tick, the later picture replaces the earlier.
    loops.back()[tick] = Picture();
  }
  ASSERT_GT(loops.size(), static_cast<std::size_t>(std::max(c.Loop, c.Again)));
  const auto& first = loops[static_cast<std::size_t>(c.Loop)];
  const auto& again = loops[static_cast<std::size_t>(c.Again)];
  // Equal sizes here, and each tick of the first found in the other below, together mean that both
  // loops recorded the same ticks.
  ASSERT_EQ(again.size(), first.size());
  int shown = 0;
  for (const auto& [tick, picture] : first) {
    const auto found = again.find(tick);
    ASSERT_NE(found, again.end()) << tick;
    EXPECT_EQ(found->second, picture) << c.Name << " tick " << tick;
    shown += static_cast<int>(picture.size());
  }
  // Two loops of empty pictures would compare equal, so the lines compared are counted too. A view
  // of five objects shown for 30 ticks adds 150.
  EXPECT_GT(shown, 100) << "views were shown";
  sandbox.End();
  Frame();
}

INSTANTIATE_TEST_SUITE_P(Cards, PreviewLoops,
                         ::testing::Values(LoopCase{"Fireball", sim::ClassId::Pyromancer,
                                                    sim::AbilityId::Fireball, 1, 2},
                                           LoopCase{"IceEffigy", sim::ClassId::Cryomancer,
                                                    sim::AbilityId::IceEffigy, 1, 3}),
                         [](const ::testing::TestParamInfo<LoopCase>& each) {
                           // This becomes the last part of the test's name, where GoogleTest takes
                           // only letters, digits and underscores and wants no name twice.
                           return std::string(each.param.Name);
                         });

TEST_F(PreviewLoopTest, AKeptEffigyTakenAgainDrawsWhatAFreshCopyDraws) {
  const presentation::EffectLibrary* library = assets.Effects.get();
  auto state = std::make_shared<sim::EffigyState>();
  state->Id = 7;
  platform::GameObject& parent = platform::GameObject::Create("Effigies");
  std::vector<platform::Ref<presentation::EffigyView>> kept;
  // The copy is prepared before the stream is first reseeded, so whatever the preparing draws does
  // not count in the comparison.
  presentation::EffigyView::Prepare(library, &parent.Transform(), kept, 1);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_FALSE(kept[0]->GameObject().ActiveSelf());

  platform::Random::Global().Reseed(11);
  presentation::EffigyView* fresh =
      presentation::EffigyView::Create(library, &parent.Transform(), state, 2.0f, 0.5f);
  ASSERT_NE(fresh, nullptr);
  // The next number serves as a probe of the stream's place: it comes out the same below only if
  // taking the kept copy moved the stream as making a fresh one did.
  const std::uint32_t afterFresh = platform::Random::Global().NextUInt();

  platform::Random::Global().Reseed(11);
  presentation::EffigyView* taken =
      presentation::EffigyView::Create(library, &parent.Transform(), kept, state, 2.0f, 0.5f);
  // Without this check a Create that ignored the kept copy would pass the rest, as two fresh
  // copies would be compared.
  ASSERT_EQ(taken, kept[0].Get()) << "the prepared copy is taken";
  EXPECT_EQ(platform::Random::Global().NextUInt(), afterFresh);

  std::vector<std::string> a, b;
  Describe(fresh->GameObject(), "", a);
  Describe(taken->GameObject(), "", b);
  EXPECT_EQ(a, b);
  for (int i = 0; i < 20; ++i) Frame();
  a.clear();
  b.clear();
  Describe(fresh->GameObject(), "", a);
  Describe(taken->GameObject(), "", b);
  EXPECT_EQ(a, b) << "they play alike";

  taken->End(presentation::EffigyLook::Ending::Vanish);
  EXPECT_FALSE(taken->GameObject().ActiveSelf()) << "ending hands it back";
  platform::Random::Global().Reseed(11);
  // This time the copy has been played and ended, not just prepared. The same pointer must come
  // back, and the list must still hold one entry: taking a view neither removes it nor adds
  // another.
  EXPECT_EQ(presentation::EffigyView::Create(library, &parent.Transform(), kept, state, 2.0f, 0.5f),
            taken);
  EXPECT_EQ(kept.size(), 1u);
}

}  // namespace

// The game's own content, registered as a scene of the game registers it,
// holds every piece its views look up: each view's own list of template
// parts, catalogue children, kit pieces and shaders (with their GL
// programs) is walked here, so a lookup added to a view without its content
// fails, naming the view and the piece.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/backend/sdl_gl/GlRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Shader.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/hound/HoundStormEffects.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/kits/RoomKits.h"
#include "presentation/world/WorldScene.h"

namespace {

using platform::Transform;
using View = presentation::EffectLook::ElementView;

// Fixture that registers the content once per test and funnels each lookup through Check, which
// records a failure and counts it under a view's name. Walk feeds Check from a view's own lookup
// list, Path from a child path under a catalogue template, and the test calls it directly for
// shaders. Body and Catalogued supply what is searched: a fresh instance of an enemy template, or
// the catalogue's original. SetUp must have run first, since Catalogued reads the effects pointer
// it fills.
class ShippedContent : public ::testing::Test {
 protected:
  void SetUp() override {
    presentation::RegisterWorldAssets();
    effects = presentation::EffectCatalogue();
    host.Step(1.0 / 30.0);
  }
  // Counts the lookup under its view and fails naming both when the
  // content does not hold it.
  void Check(const std::string& view, const std::string& piece, bool held) {
    // EXPECT rather than ASSERT, so one run reports every missing piece instead of stopping at the
    // first.
    EXPECT_TRUE(held) << view << ": " << piece << " is missing";
    // Only the last tally is compared, so a view's checks must run back to back. Returning to an
    // earlier view would open a second entry and upset the count of tallies at the end of the
    // test.
    if (tallies.empty() || tallies.back().first != view) tallies.emplace_back(view, 0);
    ++tallies.back().second;
  }
  template <class Content>
  void Walk(const std::string& view, presentation::ContentLookups<Content> lookups,
            const Content& content) {
    // An empty list would pass without checking anything, so it fails here. The ASSERT leaves only
    // Walk; the test goes on, and the view gets no tally.
    ASSERT_FALSE(lookups.empty()) << view;
    for (const auto& lookup : lookups) Check(view, lookup.Name, lookup.Held(content));
  }
  template <class Component>
  const Component* Body(sim::EnemyKind kind) {
    platform::GameObject* body =
        platform::Assets::Instantiate(presentation::EnemyTemplateName(kind));
    // Null covers both a template that could not be instantiated and a body without the component,
    // so callers assert before dereferencing.
    return body != nullptr ? body->GetComponent<Component>() : nullptr;
  }
  const Transform* Catalogued(sim::Element element, View look) {
    const std::string& name = effects->ElementalView(element, look);
    // Looks at the registered original without instantiating it, so paths are searched in the
    // template itself.
    const platform::GameObject* original = platform::Assets::Template(name);
    return original != nullptr ? &original->Transform() : nullptr;
  }
  // A path under a catalogue template; `direct` asks for a child of the
  // root itself (a view switching off the root's other children).
  void Path(const std::string& view, const Transform* root, const std::string& path,
            bool direct = false) {
    const Transform* found = root != nullptr ? root->Find(path) : nullptr;
    // A null root counts as a missing piece instead of crashing. With direct set, a nested match
    // fails too: for "A/B" the parent found is A, not the root.
    Check(view, path, found != nullptr && (!direct || found->Parent() == root));
  }
  platform::Platform host;
  std::shared_ptr<const presentation::EffectLibrary> effects;
  std::vector<std::pair<std::string, int>> tallies;
};

TEST_F(ShippedContent, EveryViewFindsEachPieceItLooksUpInTheGamesOwnContent) {
  using presentation::ForgeView;
  using presentation::LichView;
  using presentation::WardenStrikes;

  const ForgeView* forge = Body<ForgeView>(sim::EnemyKind::ForgeBoss);
  ASSERT_NE(forge, nullptr) << "the Forge template carries its view";
  Walk("ForgeView", ForgeView::PartLookups(), forge->TemplateParts());

  const LichView* lich = Body<LichView>(sim::EnemyKind::CatacombBoss);
  ASSERT_NE(lich, nullptr) << "the Lich template carries its view";
  Walk("LichView", LichView::PartLookups(), lich->TemplateParts());
  for (const char* shader : LichView::ShaderLookups) {
    // The shader and its GL program are separate lookups: one may be registered while the other is
    // absent, and each is reported by its own name.
    Check("LichView", std::string("shader ") + shader, platform::Shaders::Find(shader) != nullptr);
    Check("LichView", std::string("GL program ") + shader,
          platform::GlRenderer::HasProgram(shader));
  }
  const platform::ShaderPtr ice = platform::Shaders::Find(platform::LichShaders::Ice);
  // If the ice shader itself is not found, each property is reported missing rather than read
  // through null.
  for (const char* property : LichView::IceProperties)
    Check("LichView", std::string("ice ") + property,
          ice != nullptr && ice->Find(property) != nullptr);

  // The kit's name is part of the view name, so each differently named theme gets its own tally.
  for (const auto& kit : presentation::RoomKits::Build().Themes)
    Walk("RoomView " + kit->Name, presentation::RoomView::KitLookups(), *kit);

  const Transform* meteor = Catalogued(sim::Element::Fire, View::Meteor);
  for (const char* path : WardenStrikes::MeteorPaths) Path("WardenStrikes meteor", meteor, path);
  // Crater parts sit below the blast node, so their paths are built as blast, slash, part, and
  // need not be direct children of the meteor.
  for (const char* part : WardenStrikes::CraterParts)
    Path("WardenStrikes meteor", meteor, std::string(WardenStrikes::MeteorBlast) + "/" + part);
  const Transform* lance = Catalogued(sim::Element::Storm, View::Lance);
  for (const char* part : WardenStrikes::LaneCrackParts)
    Path("WardenStrikes lane", lance, part, true);
  for (const char* part : WardenStrikes::LaneHiddenParts)
    Path("WardenStrikes lane", lance, part, true);

  // Both Hound paths use one view name in succession and so share a single tally, though they
  // search two different templates.
  Path("HoundStormEffects", Catalogued(sim::Element::Storm, View::Thunderclap),
       presentation::HoundStormEffects::ThunderPart, true);
  Path("HoundStormEffects", lance, presentation::HoundStormEffects::ChargePart, true);

  for (const auto& [view, checked] : tallies)
    std::printf("[ content ] %s: %d lookups checked\n", view.c_str(), checked);
  // Guards against a walk that silently checked nothing: 1 Forge + 1 Lich + 4 kits + 1 meteor + 1
  // lane + 1 Hound = 9. Adding a theme or a view name changes this number.
  EXPECT_EQ(tallies.size(), 9u)
      << "the Forge, the Lich, four kits, the meteor, the lane, the Hound";
}

}  // namespace

// A bastion field's dome: its rise, the two ripple slots, the swell and
// fade after the end with its ring of mist, and a field without the rule.
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;
using platform::Vector3;
using platform::Vector4;

// One 60 Hz frame in seconds, so frame counts below turn into time: 12 frames are 0.2 s, 15 are
// 0.25 s.
constexpr double kFrame = 1.0 / 60.0;

// Builds a small world with one player and a template with a dome child, so each test can add a
// field, show it through an EffectView and read back what the view wrote to the dome's renderer.
class BastionDomeTest : public ::testing::Test {
 protected:
  // The order matters: the shader is registered before the template that builds a material on it
  // by name, and the simulation exists before the loop that is given its pointer.
  void SetUp() override {
    RegisterEffectAssets();
    // The dome's shell shader is an asset; a stand-in declares its opacity.
    platform::Shaders::Register(std::make_shared<const platform::Shader>(
        "Test/DomeShell",
        std::vector<platform::ShaderProperty>{
            {"_Opacity", platform::PropertyType::Float, 1.0f},
            {"_Reveal", platform::PropertyType::Float, 0.0f},
            {"_Fade", platform::PropertyType::Float, 1.0f},
            {"_RippleDir0", platform::PropertyType::Vector, Vector4(0.0f)},
            {"_RippleStart0", platform::PropertyType::Float, -1.0f},
            {"_RippleDir1", platform::PropertyType::Vector, Vector4(0.0f)},
            {"_RippleStart1", platform::PropertyType::Float, -1.0f}},
        std::vector<std::string>{}, 3000));
    platform::Assets::RegisterTemplate("Test/DomeField", [](platform::GameObject& root) {
      auto material = std::make_shared<platform::Material>("Test/DomeShell");
      // Differs from the shader's default of 1.0, so a later reading of 0.7 can only have come
      // from the material.
      material->SetFloat("_Opacity", 0.7f);
      auto& dome = platform::GameObject::Create("Dome", &root.Transform())
                       .AddComponent<platform::MeshRenderer>(
                           platform::Assets::Find<platform::Mesh>("Quad"), material);
      // Scale 2 goes with the authored radius of 1 set below. A field of radius 2 therefore has to
      // bring the dome to scale 4.
      dome.Transform().SetLocalScale(Vector3(2.0f));
      EffectView::Authored a;
      a.Dome = &dome;
      a.AuthoredRadius = 1.0f;
      root.AddComponent<EffectView>(std::move(a));
    });
    // A bare OneShotEffect is enough, because the test only counts the components of that type.
    platform::Assets::RegisterTemplate(
        "Test/MistPuff", [](platform::GameObject& root) { root.AddComponent<OneShotEffect>(); });
    // Gives the Frost element a puff to show. The fields made here are Frost too, so this is the
    // entry that fits them.
    library.ElementImpacts.push_back(
        {sim::Element::Frost, EffectLook::ElementView::Projectile, "Test/MistPuff"});
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    host.Step(kFrame);
  }

  // The radius is taken in half metres and cut down: 2.0 becomes 4 / 2, 0.5 becomes 1 / 2, while
  // 0.7 would also end as 0.5. The owner id 1 must match the member that the tests seat with the
  // rule.
  sim::EffectState& Field(float radius) {
    auto field = std::make_shared<sim::EffectState>();
    field->Source = sim::AbilityId::GlacialField;
    field->Body = sim::Body::Zone;
    field->Element = sim::Element::Frost;
    field->OwnerId = 1;
    field->Radius = sim::SimScalar(static_cast<int>(radius * 2)) / 2;
    field->Id = 40;
    return simulation->World().AddEffect(field);
  }

  // Advances frame by frame rather than in one long step, so the view goes through its updates as
  // it would in play.
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) host.Step(kFrame);
  }

  // Members are destroyed in reverse order, so the loop goes before the simulation it points to
  // and the platform goes last. The tests destroy their objects themselves while all of these are
  // still alive.
  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  EffectLibrary library;
};

// Reads the renderer's own property block, not its material. The property must already have been
// set, since the optional is dereferenced unchecked, and it must hold a float or std::get throws.
float Float(const platform::Renderer& r, const char* name) {
  return std::get<float>(*r.GetPropertyBlock().Get(name));
}
Vector4 Vec(const platform::Renderer& r, const char* name) {
  return std::get<Vector4>(*r.GetPropertyBlock().Get(name));
}

// Follows one dome through its whole life with a single view, so each block relies on the frames
// stepped before it.
TEST_F(BastionDomeTest, TheDomeRisesRipplesInTwoSlotsThenSwellsFadesAndMists) {
  // Must come before Show: the other test shows that a field shown without the rule gets no dome.
  sim_testing::SeatMember(simulation->World(), 1, {sim::RuleId::GlacialBastion});
  sim::EffectState& field = Field(2.0f);
  auto& object = *platform::Assets::Instantiate("Test/DomeField");
  EffectView& view = *object.GetComponent<EffectView>();
  // Hands over the library with the Frost puff before the view is shown. The second test counts no
  // puffs and goes without this call.
  view.BindGround(&library);
  auto& dome = *object.Transform().Find("Dome")->GameObject().GetComponent<platform::Renderer>();
  // The 0.8 comes back as _Fade while the dome stands, and scales the fade after the end as well.
  view.Show(loop.get(), field, 0.8f);
  ASSERT_TRUE(view.DomeActive());
  EXPECT_TRUE(dome.GameObject().ActiveSelf());
  Steps(12);  // 0.2 s risen
  EXPECT_NEAR(Float(dome, "_Reveal"), EffectView::DomeReveal(0.2f), 0.03f);
  // The check above compares with the same helper, so it would pass even if the curve were wrong.
  // This one ties the curve to a fixed number.
  EXPECT_NEAR(EffectView::DomeReveal(0.2f), 0.75f, 1e-6f);
  EXPECT_FLOAT_EQ(Float(dome, "_Opacity"), 0.7f);
  EXPECT_FLOAT_EQ(Float(dome, "_Fade"), 0.8f);
  // Radius 2 on an authored 1: twice the authored scale.
  EXPECT_NEAR(dome.Transform().LocalScale().x, 4.0f, 1e-5f);

  // Two shots take slots 0 and 1; a third overwrites 0. The dome is 4 m
  // high, so a shot strikes it at 1 m up: direction (h, 1, 0) normalised.
  view.TriggerDomeRipple(object.Transform().Position() + Vector3(3.0f, 1.0f, 0.0f));
  // Kept before slot 0 is written again, so the third shot can be shown to have restarted it.
  const float first = Float(dome, "_RippleStart0");
  view.TriggerDomeRipple(object.Transform().Position() + Vector3(0.0f, 1.0f, -3.0f));
  // With radius 2 and height 1, h is sqrt(4 - 1) = 1.732 and the length is 2, which gives (0.866,
  // 0.5, 0). The shot's distance of 3 m sets only the heading, not the result.
  EXPECT_NEAR(Vec(dome, "_RippleDir0").y, 0.5f, 1e-5f);
  EXPECT_NEAR(Vec(dome, "_RippleDir0").x, std::sqrt(3.0f) / 2, 1e-5f);
  EXPECT_NEAR(Vec(dome, "_RippleDir1").z, -std::sqrt(3.0f) / 2, 1e-5f);
  // Lets time move on by a frame. Without it the third ripple could start at the same moment as
  // the first and the comparison below would fail.
  Steps(1);
  view.TriggerDomeRipple(object.Transform().Position() + Vector3(-3.0f, 1.0f, 0.0f));
  EXPECT_GT(Float(dome, "_RippleStart0"), first);
  EXPECT_NEAR(Vec(dome, "_RippleDir0").x, -std::sqrt(3.0f) / 2, 1e-5f);

  view.End();
  // Counted after End, so the puffs expected below have to appear during the following frames.
  const std::size_t puffsBefore = platform::Objects::FindAll<OneShotEffect>().size();
  Steps(15);  // 0.25 s after the end
  // At 0.25 s a quarter of the shown 0.8 is left, about 0.2, while the dome has swollen by 3 %,
  // from 4 to 4.12.
  EXPECT_NEAR(Float(dome, "_Fade"), 0.25f * 0.8f, 0.02f);
  EXPECT_NEAR(dome.Transform().LocalScale().x, 4.0f * 1.03f, 0.005f);
  EXPECT_EQ(platform::Objects::FindAll<OneShotEffect>().size(),
            puffsBefore + EffectView::DomeMistPuffs);
  // Makes 31 frames since the end, about 0.52 s, just past the half second. The renderer is then
  // switched off, but its object still exists until the Destroy below.
  Steps(16);
  EXPECT_FALSE(dome.Enabled());
  // The mist's fade is held at 1 for a time before its start, is half gone at 0.25 s and reaches 0
  // at 0.5 s.
  EXPECT_EQ(EffectView::DomeMistFade(-1.0f), 1.0f);
  EXPECT_EQ(EffectView::DomeMistFade(0.25f), 0.5f);
  EXPECT_EQ(EffectView::DomeMistFade(0.5f), 0.0f);
  platform::Destroy(object);
}

// Shows the same field twice, first without the rule and then with it, through two separate views.
TEST_F(BastionDomeTest, ALowDomeRipplesJustBelowItsTopAndAFieldWithoutTheRuleHasNone) {
  sim::EffectState& field = Field(0.5f);
  auto& plain = *platform::Assets::Instantiate("Test/DomeField");
  EffectView& view = *plain.GetComponent<EffectView>();
  auto& dome = *plain.Transform().Find("Dome")->GameObject().GetComponent<platform::Renderer>();
  view.Show(loop.get(), field, 1.0f);
  EXPECT_FALSE(view.DomeActive());
  EXPECT_FALSE(dome.GameObject().ActiveSelf());
  view.TriggerDomeRipple(Vector3(3.0f, 1.0f, 0.0f));
  // Checks the optional itself, because Vec would dereference an empty one. A ripple on a view
  // without a dome must write nothing.
  EXPECT_FALSE(dome.GetPropertyBlock().Get("_RippleDir0").has_value());
  platform::Destroy(plain);

  // Seated only after the first view is done, so the field record stays the same and the rule
  // alone makes the difference.
  sim_testing::SeatMember(simulation->World(), 1, {sim::RuleId::GlacialBastion});
  auto& low = *platform::Assets::Instantiate("Test/DomeField");
  EffectView& lowView = *low.GetComponent<EffectView>();
  auto& lowDome = *low.Transform().Find("Dome")->GameObject().GetComponent<platform::Renderer>();
  lowView.Show(loop.get(), field, 1.0f);
  Steps(1);
  // 1 m high (2 × 0.5): a = 0.5, the ripple at 0.4995 of it, near the top.
  lowView.TriggerDomeRipple(low.Transform().Position() + Vector3(0.0f, 1.0f, 2.0f));
  // The shot at 1 m is above the radius of 0.5, so y is held to 0.4995, which keeps the root
  // positive: h is about 0.0224. Divided by the length 0.5, the direction is about (0, 0.999,
  // 0.045).
  const float a = 0.5f, y = 0.999f * a, h = std::sqrt(a * a - y * y);
  EXPECT_NEAR(Vec(lowDome, "_RippleDir0").y, y / std::sqrt(y * y + h * h), 1e-4f);
  // Looser than for y, because h comes from the difference of two nearly equal squares and a tiny
  // error in y grows about twentyfold in it.
  EXPECT_NEAR(Vec(lowDome, "_RippleDir0").z, h / std::sqrt(y * y + h * h), 1e-3f);
  platform::Destroy(low);
}

}  // namespace

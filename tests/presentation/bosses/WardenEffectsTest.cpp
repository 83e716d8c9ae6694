// The Warden's timed effects: a step run until it is done, the slam crack's
// fissures (a pure function of their inputs and seed) and its reveal, and
// the floor crack's fade.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/warden/WardenFloorCrack.h"
#include "presentation/bosses/warden/WardenSlamCrack.h"
#include "presentation/kit/WardenEffect.h"
#include "sim/core/SimScalarFloat.h"

namespace {

using presentation::WardenEffect;
using presentation::WardenSlamCrack;

sim::Vec2 Dir(float x, float y) { return sim::Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

// Reads back the `_Color` the component last wrote to the renderer's property block. With none
// written it returns a vector built from -1, a value outside the 0 to 1 range of a real colour.
// `std::get` throws if the property holds another type.
platform::Vector4 ColourOf(const platform::Renderer& r) {
  auto v = r.GetPropertyBlock().Get("_Color");
  return v ? std::get<platform::Vector4>(*v) : platform::Vector4(-1.0f);
}

TEST(WardenEffectTest, AStepRunsEachFrameUntilItIsDoneAndThenItsHostGoes) {
  platform::Platform host;
  host.Step(1.0 / 60.0);
  platform::GameObject& quick = platform::GameObject::Create("Quick");
  platform::GameObject& slow = platform::GameObject::Create("Slow");
  platform::GameObject::Create("Child", &quick.Transform());
  int quickCalls = 0;
  float lastAge = -1.0f;
  // The result is false on each call, because `&& false` settles it. The left side is still
  // evaluated first, so the counter rises and shows how often the step ran.
  WardenEffect::Run(quick, [&](float) { return ++quickCalls > 1 && false; });
  // `lastAge` starts at -1 so that a first age of 0 passes. The step asks to go on while its age
  // is below 0.05 s, which is about three frames of 1/60 s.
  WardenEffect::Run(slow, [&](float age) {
    EXPECT_GE(age, lastAge);
    lastAge = age;
    return age < 0.05f;
  });
  // The two objects are about to be destroyed, which would leave the plain references dangling. A
  // `Ref` can still be asked afterwards and then gives null.
  const platform::Ref<platform::GameObject> q(quick), s(slow);
  host.Step(1.0 / 60.0);
  EXPECT_EQ(quickCalls, 1);
  EXPECT_EQ(q.Get(), nullptr) << "gone in the same after-frame hook";
  EXPECT_NE(s.Get(), nullptr);
  // Five frames of 1/60 s add about 0.083 s, which takes the slow step past its 0.05 s limit.
  host.Step(1.0 / 60.0, 5);
  EXPECT_EQ(quickCalls, 1) << "never stepped again";
  EXPECT_EQ(s.Get(), nullptr);
  platform::GameObject& none = platform::GameObject::Create("None");
  const platform::Ref<platform::GameObject> n(none);
  // An empty step counts as done: the host goes with the next frame although there was nothing to
  // call.
  WardenEffect::Run(none, {});
  host.Step(1.0 / 60.0);
  EXPECT_EQ(n.Get(), nullptr);
}

TEST(WardenSlamCrackTest, TheSameInputsAndSeedTraceTheSameFissures) {
  platform::Platform host;
  host.Step(1.0 / 60.0);
  auto material = std::make_shared<platform::Material>("Velmora/Unlit", "Crack");
  // Both cracks get identical arguments down to the seed 4242, so a difference in their meshes
  // could only come from state outside the inputs.
  WardenSlamCrack* a = WardenSlamCrack::Create(material, {1, 0.052f, 2}, Dir(0, 1), 7.0f, 40.0f,
                                               {0.1f, 0.05f, 0.05f, 1}, {1, 0.5f, 0.2f, 1}, 4242);
  WardenSlamCrack* b = WardenSlamCrack::Create(material, {1, 0.052f, 2}, Dir(0, 1), 7.0f, 40.0f,
                                               {0.1f, 0.05f, 0.05f, 1}, {1, 0.5f, 0.2f, 1}, 4242);
  // These stop the test, where an `EXPECT` would go on to dereference a null crack below.
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const auto pa = a->CrackMesh()->Positions();
  const auto pb = b->CrackMesh()->Positions();
  // More than 8 vertices means more than four traced points, so the comparison below can't pass on
  // empty or trivial meshes.
  ASSERT_GT(pa.size(), 8u);
  ASSERT_EQ(pa.size(), pb.size());
  for (std::size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i], pb[i]) << i;
  // Trace gives the centre lines that Create strips: two vertices a point.
  std::size_t points = 0;
  for (const auto& line : WardenSlamCrack::Trace(Dir(0, 1), 7.0f, 40.0f, 4242))
    points += line.size();
  // A centre line of 5 points, for example, becomes a strip of 10 vertices, one on either side of
  // each point.
  EXPECT_EQ(2 * points, pa.size());
  // Only the seed differs, by one, so neighbouring seeds must already give different lines.
  const auto other = WardenSlamCrack::Trace(Dir(0, 1), 7.0f, 40.0f, 4243);
  const auto same = WardenSlamCrack::Trace(Dir(0, 1), 7.0f, 40.0f, 4242);
  EXPECT_NE(other, same) << "another seed, another crack";
  // Every point stays inside the slam's reach.
  for (const auto& line : same)
    for (const auto& p : line) EXPECT_LE(std::hypot(p.x, p.y), 7.0f - 0.05f);
  // Without a material `Create` returns null, so callers have to check its result.
  EXPECT_EQ(WardenSlamCrack::Create(nullptr, {}, Dir(1, 0), 5, 30, {}, {}, 1), nullptr);
}

TEST(WardenSlamCrackTest, TheTipRunsOutInAFifthOfASecondAndRevealsBehindIt) {
  // At half of the 0.2 s a steady run would have reached 5. The expected 7.5 fits a quadratic
  // ease-out: 10 * (1 - 0.5 * 0.5).
  EXPECT_NEAR(WardenSlamCrack::Tip(0.1f, 10.0f), 7.5f, 1e-5f);
  EXPECT_EQ(WardenSlamCrack::Tip(0.2f, 10.0f), 10.0f);
  // Past 0.2 s the tip stays at the full reach and doesn't run on.
  EXPECT_EQ(WardenSlamCrack::Tip(3.0f, 10.0f), 10.0f);
  // A point at 6.5 lies ahead of a tip at 6 and stays hidden. A point level with the tip, as in
  // the next check, already counts as fully revealed.
  EXPECT_EQ(WardenSlamCrack::Reveal(0.2f, 6.5f, 6.0f), 0.0f);
  EXPECT_EQ(WardenSlamCrack::Reveal(0.2f, 6.0f, 6.0f), 1.0f);
}

TEST(WardenFloorCrackTest, ACrackFadesInHoldsAndFadesOutColdWithoutAGlow) {
  platform::Platform host;
  host.Step(0.01);
  platform::GameObject& object = platform::GameObject::Create("Crack");
  auto& crack = object.AddComponent<presentation::WardenFloorCrack>();
  auto material = std::make_shared<platform::Material>("Velmora/Unlit", "Crack");
  // The alpha of 0.3 differs from the 1.0 expected below, so the fade sets the drawn alpha and the
  // colour's own alpha doesn't show in it.
  const platform::Color cold(0.2f, 0.1f, 0.1f, 0.3f);
  crack.Begin(platform::MeshBuilders::Quad(), material, cold, 1.4f, {1, 1, 1, 1}, 0.0f);
  // No frame has run since `Begin`, so `Begin` itself must write the transparent colour. Otherwise
  // the crack could show at full strength before its first update.
  EXPECT_EQ(ColourOf(*crack.Renderer()).w, 0.0f) << "transparent at age 0";
  host.Step(0.1);
  EXPECT_NEAR(ColourOf(*crack.Renderer()).w, 1.0f, 1e-5f) << "opaque at a fourteenth";
  // The second colour passed to `Begin` is white, so any share of it would lift x above 0.2.
  EXPECT_NEAR(ColourOf(*crack.Renderer()).x, cold.r, 1e-6f) << "only the cold colour";
  // The age is now 0.7 s of 1.4 s, which is 0.5 of the life.
  host.Step(0.6);
  EXPECT_NEAR(ColourOf(*crack.Renderer()).w, 1.0f, 1e-5f) << "still whole before 0.55";
  const platform::Ref<platform::GameObject> ref(object);
  // This brings the age to 1.5 s, past the life of 1.4 s, and the crack's object is gone with it.
  host.Step(0.8);
  EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace

namespace {

TEST(BossAttackVfxTest, ClearStopsAndDestroysWhatIsLeftAndSkipsWhatWentAlready) {
  platform::Platform host;
  host.Step(1.0 / 60.0);
  presentation::BossAttackVfx vfx;
  platform::GameObject& kept = platform::GameObject::Create("Kept");
  platform::GameObject& ended = platform::GameObject::Create("Ended");
  // `Own` hands back the pointer it was given, so a caller can create and register an effect in
  // one expression. Null passes through without being counted, hence a count of 2 after three
  // calls.
  EXPECT_EQ(vfx.Own(&kept), &kept);
  vfx.Own(&ended);
  EXPECT_EQ(vfx.Own(nullptr), nullptr);
  EXPECT_EQ(vfx.Count(), 2);
  const platform::Ref<platform::GameObject> k(kept);
  platform::Destroy(ended);
  // The destruction has to be carried out by a frame before the list can find the effect gone.
  host.Step(1.0 / 60.0);
  vfx.Own(nullptr);
  EXPECT_EQ(vfx.Count(), 1) << "an effect that ended by itself is dropped";
  vfx.Clear();
  EXPECT_EQ(vfx.Count(), 0);
  // The object still exists right after `Clear`, or this dereference would fail. It is switched
  // off at once and destroyed by the next frame.
  EXPECT_FALSE(k->ActiveSelf());
  host.Step(1.0 / 60.0);
  EXPECT_EQ(k.Get(), nullptr);
}

}  // namespace

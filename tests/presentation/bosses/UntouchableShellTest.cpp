// The untouchable shell: its shared sphere, which bodies get one, when a
// boss's and a player's shell show, how they fade, and where the sphere sits:
// the shipped Hound's fitted to its rigged body without the tail.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <variant>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/staging/IBossPresence.h"
#include "presentation/bosses/staging/UntouchableShell.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/players/PlayerView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "tests/sim/bosses/warden/WardenArena.h"

namespace {

using platform::Vector3;
using presentation::UntouchableShell;
using sim::AiStage;
using sim::StateId;

// Drives the shell through hand-set records: a test writes boss states, immunity ticks or bone
// positions, then either steps frames and reads the renderer or asks the shell's source directly.
// The source answers whether a body is shielded, how strongly, and where the sphere sits, while
// the shell eases its shown value towards that answer. The player fixture adds a run record to the
// boss fixture, and the last test compares the Hound's fit with a box measured from its meshes.
constexpr double kTick = 1.0 / 30.0;

// Lets a test set how much of the boss is there to be wrapped, from 0 for sunk to 1 for fully
// present. It is a component so that it can sit on the body's own object beside the view.
class FakePresence final : public platform::Component, public presentation::IBossPresence {
 public:
  float Presence() const noexcept override { return Value; }
  float Value = 1.0f;
};

// A missing property reads as -1, which cannot pass for a strength.
float F(const platform::PropertyBlock& block, const char* name) {
  const auto value = block.Get(name);
  return value ? std::get<float>(*value) : -1.0f;
}

platform::Color C(const platform::PropertyBlock& block, const char* name) {
  const auto value = block.Get(name);
  return value ? platform::Color(std::get<platform::Vector4>(*value)) : platform::Color(0.0f);
}

// The shader is registered first because the material asks for it by name.
platform::MaterialPtr ShellMaterial() {
  platform::EffectShaders::Register();
  return std::make_shared<platform::Material>(platform::EffectShaders::Untouchable, "Shell");
}

TEST(UntouchableSphere, IsOneSharedMeshOf24RingsBy36Segments) {
  const platform::MeshPtr& sphere = UntouchableShell::SharedSphere();
  ASSERT_NE(sphere, nullptr);
  // Two calls give the same object, so shells share one mesh and must not alter it for themselves.
  EXPECT_EQ(sphere.get(), UntouchableShell::SharedSphere().get());
  EXPECT_EQ(sphere->Name(), "UntouchableShell");
  // 24 rings need 25 rows of vertices, and 36 segments need 37 columns because the seam is stored
  // at both ends of a row.
  EXPECT_EQ(sphere->VertexCount(), 25 * 37);
  const auto idx = sphere->Indices(0);
  ASSERT_EQ(idx.size(), 24u * 36u * 6u);
  // The first quad of the first ring, and one deep in the mesh.
  EXPECT_EQ(std::vector<std::uint32_t>(idx.begin(), idx.begin() + 6),
            (std::vector<std::uint32_t>{0, 1, 37, 37, 1, 38}));
  // Indices count 36 quads a ring while vertices count 37 a row. The quad's first corner is 5 x 37
  // + 7 = 192, and the vertex one row further on is 192 + 37 = 229.
  const std::size_t q = (5u * 36u + 7u) * 6u;  // ring 5, segment 7: b = 5 * 37 + 8
  EXPECT_EQ(std::vector<std::uint32_t>(idx.begin() + q, idx.begin() + q + 6),
            (std::vector<std::uint32_t>{192, 193, 229, 229, 193, 230}));
  // A radius of 0.5 makes the sphere one unit across, so the shell's scale is also its size.
  for (const Vector3& p : sphere->Positions()) EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
  EXPECT_NEAR(sphere->Positions()[0].y, 0.5f, 1e-6f);             // the top pole first
  EXPECT_NEAR(sphere->Positions()[25 * 37 - 1].y, -0.5f, 1e-6f);  // the bottom pole last
  EXPECT_NEAR(sphere->Bounds().Extents.x, 0.5f, 1e-5f);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetStrict(true);
    host.Step(kTick);
    material = ShellMaterial();
  }
  // The world's tick and the clocks are set before the host steps, because the shell updates
  // inside that step and reads them. All three clocks get the same tick, so none lags behind the
  // world.
  void Frame(int tick) {
    arena.World().Tick = tick;
    loop.SetGuestPresentationClocks(tick, tick, tick);
    host.Step(kTick);
  }
  // The id given to Bind decides which enemy, and so which kind, Attach finds behind the view. A
  // body therefore has to be bound before it is attached.
  presentation::EnemyView& Body(sim::EnemyKind kind, int id) {
    platform::GameObject& o = platform::GameObject::Create("Body");
    auto& view = o.AddComponent<presentation::EnemyView>();
    (void)kind;
    view.Bind(&loop, id);
    return view;
  }

  platform::Platform host;
  platform::MaterialPtr material;
  sim_testing::WardenArena arena{{sim_testing::At(6, 0)}};
  // Holds the address of the arena's world, so it is declared after the arena and destroyed before
  // it.
  game::GameLoop loop{&arena.World(), nullptr};
};

// A refusal comes back as null and not as a hidden shell, so a caller has to check the result. The
// same bound Warden is refused without a loop or a material and accepted with both, which rules
// out the body as the reason.
TEST_F(ShellTest, OnlyBossKindsWithALoopAndAMaterialGetAShell) {
  presentation::EnemyView& warden = Body(sim::EnemyKind::Warden, arena.Body().Id);
  EXPECT_EQ(UntouchableShell::Attach(&warden, nullptr, material), nullptr);
  EXPECT_EQ(UntouchableShell::Attach(&warden, &loop, nullptr), nullptr);
  // The cast gives the null a type, since Attach takes enemy views and player views alike.
  EXPECT_EQ(
      UntouchableShell::Attach(static_cast<presentation::EnemyView*>(nullptr), &loop, material),
      nullptr);
  const sim::EnemyState& runner =
      arena.World().SpawnEnemy(sim::EnemyKind::Runner, sim::Vec2{}, sim::EnemyModifier::None);
  presentation::EnemyView& plain = Body(sim::EnemyKind::Runner, runner.Id);
  EXPECT_EQ(UntouchableShell::Attach(&plain, &loop, material), nullptr);

  UntouchableShell* shell = UntouchableShell::Attach(&warden, &loop, material);
  ASSERT_NE(shell, nullptr);
  ASSERT_NE(shell->ShellRenderer(), nullptr);
  EXPECT_EQ(shell->Shell()->GameObject().Name(), "UntouchableShell");
  EXPECT_EQ(shell->Shell()->Parent(), &warden.Transform());
  EXPECT_EQ(shell->ShellRenderer()->SharedMesh(), UntouchableShell::SharedSphere());
  EXPECT_EQ(shell->ShellRenderer()->SharedMaterial(), material);
  // Off until a frame has decided whether the body is shielded.
  EXPECT_FALSE(shell->ShellRenderer()->Enabled());
  EXPECT_FALSE(shell->ShellRenderer()->CastShadows());
  EXPECT_FALSE(shell->ShellRenderer()->ReceiveShadows());
}

TEST_F(ShellTest, ASunkBossShowsNoShellAndARisingOneBrightensWithItsPresence) {
  // The sunk state runs from tick 130 to 205 and so covers the three frames stepped below.
  arena.State().Ai = sim::AiState{StateId(AiStage::Sunk), 130, 205};
  presentation::EnemyView& warden = Body(sim::EnemyKind::Warden, arena.Body().Id);
  // Added before Attach, so it is there however early the shell looks for it.
  auto& presence = warden.GameObject().AddComponent<FakePresence>();
  presence.Value = 0.0f;
  UntouchableShell* shell = UntouchableShell::Attach(&warden, &loop, material);
  ASSERT_NE(shell, nullptr);
  Frame(150);
  ASSERT_TRUE(presentation::BossLook::Untouchable(arena.World(), arena.Body().Id, 150));
  // The shown value and the presence are kept apart: the boss is untouchable, so the first is
  // already 1, and the presence of 0 alone keeps the renderer off.
  EXPECT_EQ(shell->Shown(), 1.0f) << "the first frame takes the target at once";
  EXPECT_FALSE(shell->ShellRenderer()->Enabled()) << "sunk: nothing to wrap";

  presence.Value = 0.5f;
  Frame(151);
  ASSERT_TRUE(shell->ShellRenderer()->Enabled());
  // The strength is the shown value times the presence, 1 x 0.5.
  EXPECT_FLOAT_EQ(F(shell->ShellRenderer()->GetPropertyBlock(), "_Strength"), 0.5f);
  presence.Value = 1.0f;
  Frame(152);
  const auto& block = shell->ShellRenderer()->GetPropertyBlock();
  EXPECT_FLOAT_EQ(F(block, "_Strength"), 1.0f);
  // The pulse and the sweep follow the loop's visual tick turned into seconds, not the host's own
  // clock.
  const float time = loop.VisualTick() * sim::ToSingle(sim::Tuning::TickSeconds);
  EXPECT_FLOAT_EQ(F(block, "_Pulse"), presentation::BossLook::UntouchablePulse(time));
  EXPECT_FLOAT_EQ(F(block, "_Sweep"), presentation::BossLook::UntouchableSweep(time));
  EXPECT_EQ(C(block, "_Color"), presentation::BossLook::UntouchableColour);

  // The Warden's sphere: 6 m tall body, centre at 0.55 of it, 1.3 x height
  // tall and at least 0.42 x height wide on each side.
  const float a = std::max(1.3f * warden.Radius(), 0.42f * 6.0f);
  // The world scale is compared because the mesh is one unit across. The width is 2 x 0.42 x 6 =
  // 5.04 unless the body's radius is above about 1.94; the height is 1.3 x 6 = 7.8, and the centre
  // lies 0.55 x 6 = 3.3 up.
  const Vector3 scale = shell->Shell()->LossyScale();
  EXPECT_NEAR(scale.x, 2.0f * a, 1e-4f);
  EXPECT_NEAR(scale.y, 7.8f, 1e-4f);
  EXPECT_NEAR(shell->Shell()->Position().y, warden.Transform().Position().y + 3.3f, 1e-4f);
}

TEST_F(ShellTest, ABossShellFadesOverAQuarterSecondAndAnInactiveViewDropsItAtOnce) {
  arena.State().Ai = sim::AiState{StateId(AiStage::Sunk), 130, 400};
  presentation::EnemyView& warden = Body(sim::EnemyKind::Warden, arena.Body().Id);
  UntouchableShell* shell = UntouchableShell::Attach(&warden, &loop, material);
  Frame(150);
  // This body has no presence component and counts as fully present, so the shell is drawn
  // although the boss is sunk.
  ASSERT_TRUE(shell->ShellRenderer()->Enabled());
  const float full = shell->Shell()->LocalScale().y;
  arena.State().Ai = sim::AiState{StateId(AiStage::Idle), 151, 0};
  ASSERT_FALSE(presentation::BossLook::Untouchable(arena.World(), arena.Body().Id, 151));
  Frame(151);
  // The fade runs at 4 per second, so one tick of 1 / 30 s takes off 0.133 and leaves 0.867.
  EXPECT_NEAR(shell->Shown(), 1.0f - 4.0f / 30.0f, 1e-4f);
  EXPECT_TRUE(shell->ShellRenderer()->Enabled());
  EXPECT_GT(shell->Shell()->LocalScale().y, full) << "swells as it fades out";
  // Eight more ticks make nine in all, and 9 x 0.133 = 1.2 is more than the whole fade, so the
  // value has to stop at exactly 0.
  for (int t = 152; t < 160; ++t) Frame(t);
  EXPECT_EQ(shell->Shown(), 0.0f);
  EXPECT_FALSE(shell->ShellRenderer()->Enabled());

  arena.State().Ai = sim::AiState{StateId(AiStage::Sunk), 160, 400};
  Frame(160);
  // Only a shell's first frame jumps to its target; from then on a change eases in from the
  // current value.
  EXPECT_NEAR(shell->Shown(), 4.0f / 30.0f, 1e-4f) << "fades back in";
  // The boss is still sunk and untouchable, so the drop to 0 can only come from the disabled view.
  warden.SetEnabled(false);
  Frame(161);
  EXPECT_EQ(shell->Shown(), 0.0f);
  EXPECT_FALSE(shell->ShellRenderer()->Enabled());
}

class PlayerShellTest : public ShellTest {
 protected:
  // Revive protection is kept in the run's record of a player, so this adds a run holding one
  // record for the arena's first player. The base set-up comes first because it prepares the host
  // and the material.
  void SetUp() override {
    ShellTest::SetUp();
    sim::SimWorld& world = arena.World();
    world.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
    auto record = std::make_unique<sim::RunPlayer>();
    playerId = world.Players.front()->Id;
    record->PlayerId = playerId;
    // Taken before the record is moved into the run. Moving a unique_ptr leaves the object where
    // it is, so the pointer stays valid as long as the run keeps the record.
    member = record.get();
    world.Run->Players.push_back(std::move(record));
    platform::GameObject& o = platform::GameObject::Create("Player");
    view = &o.AddComponent<presentation::PlayerView>();
    view->PlayerId = playerId;
  }
  sim::PlayerState& Player() { return *arena.World().FindPlayer(playerId); }

  int playerId = 0;
  sim::RunPlayer* member = nullptr;
  presentation::PlayerView* view = nullptr;
};

TEST_F(PlayerShellTest, AReviveShieldRunsFromShieldFromTickToAQuarterSecondBeforeItsEnd) {
  // Immune until 400: shielded from 340 (two seconds), rising until 370.
  member->ImmuneEndTick = 400;
  UntouchableShell* shell = UntouchableShell::Attach(view, &loop, material);
  ASSERT_NE(shell, nullptr);
  const sim::SimWorld& world = arena.World();
  // The source takes its time in seconds, at 30 ticks a second.
  const auto time = [](double tick) { return static_cast<float>(tick / 30.0); };
  struct Case {
    double Time;
    bool Shielded;
  };
  // The drop comes 7.5 ticks (0.25 s) before the end.
  for (const Case c :
       {Case{339.95, false}, {340.05, true}, {392.4, true}, {392.6, false}, {399.0, false}}) {
    // The world gets only the whole tick, so 392.4 and 392.6 share tick 392 and the time passed in
    // must tell them apart: the drop lies at 400 - 7.5 = 392.5.
    arena.World().Tick = static_cast<int>(c.Time);
    EXPECT_EQ(shell->Source()->Shielded(world, time(c.Time)), c.Shielded) << c.Time;
  }
  arena.World().Tick = 400;
  EXPECT_FALSE(shell->Source()->Shielded(world, time(380.0))) << "the world's tick is past the end";
  arena.World().Tick = 380;
  Player().Health = sim::SimScalar::Zero;
  EXPECT_FALSE(shell->Source()->Shielded(world, time(380.0))) << "a fallen player has no shell";
  // Puts the player back on their feet for the strength checks below.
  Player().Health = sim::SimScalar(100);

  // 0.3 while rising, brightening to 0.6 over the last 0.2 s of the rise.
  struct Strength {
    double Tick;
    float Value;
  };
  // The brightening takes the six ticks from 364 to 370, so tick 367 is halfway: 0.3 + 0.3 x 3 / 6
  // = 0.45.
  for (const Strength s :
       {Strength{350.0, 0.3f}, {364.0, 0.3f}, {367.0, 0.45f}, {370.0, 0.6f}, {390.0, 0.6f}})
    EXPECT_NEAR(shell->Source()->Strength(world, time(s.Tick)), s.Value, 1e-4f) << s.Tick;
}

TEST_F(PlayerShellTest, UnyieldingShieldsForItsFourSecondsAndTheFirstFrameShowsAtOnce) {
  Player().UnyieldingEndTick = 300;  // shielded from 180
  UntouchableShell* shell = UntouchableShell::Attach(view, &loop, material);
  const sim::SimWorld& world = arena.World();
  arena.World().Tick = 179;
  EXPECT_FALSE(shell->Source()->Shielded(world, 179.0f / 30.0f));
  // The world is still at tick 179, so the start is judged by the time passed in: 300 - 4 x 30 =
  // 180.
  EXPECT_TRUE(shell->Source()->Shielded(world, 180.05f / 30.0f));
  // Tick 180 is the first of the span and already has the full 0.6; this shield has no dimmer
  // rising part.
  EXPECT_FLOAT_EQ(shell->Source()->Strength(world, 6.0f), 0.6f);

  Frame(200);
  EXPECT_EQ(shell->Shown(), 1.0f);
  ASSERT_TRUE(shell->ShellRenderer()->Enabled());
  EXPECT_NEAR(F(shell->ShellRenderer()->GetPropertyBlock(), "_Strength"), 0.6f, 1e-5f);
  // No rig: the upright 2.24 x 2.75 sphere centred 1.32 m up.
  const Vector3 scale = shell->Shell()->LossyScale();
  EXPECT_NEAR(scale.x, 2.24f, 1e-5f);
  EXPECT_NEAR(scale.y, 2.75f, 1e-5f);
  EXPECT_NEAR(shell->Shell()->Position().y, view->Transform().Position().y + 1.32f, 1e-5f);
}

TEST_F(PlayerShellTest, ALyingBodyStretchesTheSphereFromBelowTheFeetToPastTheCrown) {
  platform::Transform& root = view->Transform();
  // Makes a named child of the view's root and places it in world space. The pose depends on these
  // names: the feet give one end of the body and the head the other.
  auto bone = [&](const char* name, Vector3 at) -> platform::Transform& {
    platform::Transform& t = platform::GameObject::Create(name, &root).Transform();
    t.SetPosition(at);
    return t;
  };
  bone("Foot.L", {-0.1f, 0.1f, 0.0f});
  bone("Foot.R", {0.1f, 0.1f, 0.0f});
  platform::Transform& head = bone("Head", {0.0f, 0.1f, 1.6f});
  // Lying along +z: the head's up points along the body.
  head.SetRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  UntouchableShell* shell = UntouchableShell::Attach(view, &loop, material);
  Vector3 centre{}, size{};
  platform::Quaternion rotation{};
  ASSERT_TRUE(shell->Source()->Pose(centre, rotation, size));
  // The crown is a fixed offset in the head's own space. The quarter turn about x takes (0, 1.46,
  // -0.37) to (0, 0.37, 1.46), so the crown lies at about (0, 0.47, 3.06).
  const Vector3 crown = head.TransformPoint({0.0f, 1.46f, -0.37f});
  const Vector3 base(0.0f, 0.1f, 0.0f);
  const Vector3 axis = glm::normalize(crown - base);
  // The sphere reaches 0.2 beyond the feet and 0.15 past the crown, so its length is about 3.08 +
  // 0.35 = 3.43.
  const Vector3 bottom = base - axis * 0.2f;
  const Vector3 top = crown + axis * 0.15f;
  EXPECT_NEAR(size.y, glm::length(top - bottom), 1e-4f);
  // However the body lies, the sphere is no narrower than the upright one.
  EXPECT_GE(size.x, 2.24f - 1e-5f);
  EXPECT_NEAR(glm::length(centre - 0.5f * (bottom + top)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(rotation * platform::Axes::Up - axis), 0.0f, 1e-4f);

  // Standing up: back to the upright sphere.
  head.SetPosition({0.0f, 1.6f, 0.0f});
  head.SetRotation(platform::IdentityRotation);
  // Without the turn the crown offset keeps its z of -0.37, and moving the head forward by 0.37
  // cancels it: the crown is then at (0, 3.06, 0). Left at z = 0, the line from feet to crown
  // would lean by about 7 degrees.
  head.SetPosition({0.0f, 1.6f, 0.37f});  // the crown straight above the feet
  ASSERT_TRUE(shell->Source()->Pose(centre, rotation, size));
  EXPECT_NEAR(size.x, 2.24f, 1e-5f);
  EXPECT_NEAR(size.y, 2.75f, 1e-5f);
  EXPECT_NEAR(centre.y, root.Position().y + 1.32f, 1e-5f);
}

}  // namespace

namespace {

// Grows a world-space box over the meshes at and below a transform. The any flag marks the first
// mesh found: lo and hi start at the origin, and taking them into the box would stretch it there.
void BodyBox(const platform::Transform& t, bool& any, Vector3& lo, Vector3& hi) {
  // Returning here leaves out the tail's children as well as the tail itself.
  if (t.GameObject().Name() == "Tail") return;
  // The shell hangs under a body and has a mesh of its own, which must not count towards the box
  // it is fitted to.
  if (const auto* mesh = t.GameObject().GetComponent<platform::MeshRenderer>();
      mesh != nullptr && mesh->SharedMesh() != nullptr &&
      t.GameObject().Name() != "UntouchableShell") {
    const platform::Bounds b = mesh->SharedMesh()->Bounds().Transformed(t.LocalToWorld());
    lo = any ? glm::min(lo, b.Min()) : b.Min();
    hi = any ? glm::max(hi, b.Max()) : b.Max();
    any = true;
  }
  for (int i = 0; i < t.ChildCount(); ++i) BodyBox(t.Child(i), any, lo, hi);
}

TEST_F(ShellTest, TheShippedHoundsShellIsFittedToItsRiggedBodyWithoutTheTail) {
  presentation::RegisterEffectAssets();
  presentation::RegisterEnemyTemplates();
  host.Step(kTick);
  const sim::EnemyState& hound =
      arena.World().SpawnEnemy(sim::EnemyKind::LibraryBoss, sim::Vec2{}, sim::EnemyModifier::None);
  platform::GameObject* body =
      platform::Assets::Instantiate(presentation::EnemyTemplateName(sim::EnemyKind::LibraryBoss));
  ASSERT_NE(body, nullptr);
  auto* view = body->GetComponent<presentation::EnemyView>();
  ASSERT_NE(view, nullptr);
  view->Bind(&loop, hound.Id);
  ASSERT_EQ(view->Kind(), sim::EnemyKind::LibraryBoss);
  // Moved off the origin before the shell is attached, so that a fit kept in world space would
  // show up as an error further down.
  body->Transform().SetPosition(Vector3(4.0f, 0.0f, -3.0f));
  UntouchableShell* shell = UntouchableShell::Attach(view, &loop, material);
  ASSERT_NE(shell, nullptr);

  const platform::Transform* rig = body->Transform().Find("Model/Hound Rig");
  ASSERT_NE(rig, nullptr) << "the shipped hound's rig";
  bool any = false;
  Vector3 lo{}, hi{};
  BodyBox(*rig, any, lo, hi);
  // Without a single mesh the box would stay at the origin with no size, and the comparisons below
  // would mean nothing.
  ASSERT_TRUE(any);
  Vector3 centre{}, size{};
  platform::Quaternion rotation{};
  ASSERT_TRUE(shell->Source()->Pose(centre, rotation, size));
  const Vector3 across = hi - lo;
  const float widest = std::max({across.x, across.y, across.z});
  // The longest side of the box plus 12 % is used for all three axes, so the sphere stays round
  // and needs no turning.
  EXPECT_NEAR(size.x, 1.12f * widest, 1e-3f);
  EXPECT_EQ(size.x, size.y);
  EXPECT_EQ(size.x, size.z);
  EXPECT_NEAR(glm::length(centre - 0.5f * (lo + hi)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(rotation * platform::Axes::Up - platform::Axes::Up), 0.0f, 1e-6f);
  // With its tail the box would reach further back than the fitted one.
  const platform::Transform* tail = rig->Find(UntouchableShell::HoundTail);
  ASSERT_NE(tail, nullptr);
  // The body's back is towards -z. The tail's tip lies behind the measured box, which shows that
  // leaving the tail out really changes the fit.
  EXPECT_LT(tail->Find("Mid/Tip")->Position().z, lo.z);

  // The fit is kept in the body's own space: it follows the body and its scale.
  body->Transform().SetPosition(Vector3(-2.0f, 0.0f, 5.0f));
  // The same shell is asked again without a new Attach, so a fit that did not follow the body
  // would keep the old place and size.
  body->Transform().SetLocalScale(Vector3(2.0f));
  Vector3 movedCentre{}, movedSize{};
  ASSERT_TRUE(shell->Source()->Pose(movedCentre, rotation, movedSize));
  EXPECT_NEAR(movedSize.x, 2.0f * size.x, 1e-3f);
  // Taking off the place where the body stood leaves the centre as an offset in the body's space.
  // The doubled scale doubles that offset too, hence the new position plus 2 x local.
  const Vector3 local = 0.5f * (lo + hi) - Vector3(4.0f, 0.0f, -3.0f);
  EXPECT_NEAR(glm::length(movedCentre - (Vector3(-2.0f, 0.0f, 5.0f) + 2.0f * local)), 0.0f, 1e-3f);
  platform::Destroy(*body);
}

}  // namespace

// The ward-break and rally pulses over the ground, and the buff-up rings
// that rise up rallied bodies.
#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/RallyBuffUp.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/players/revive/ReviveViews.h"
#include "presentation/players/revive/WardBreakPulse.h"
#include "sim/Simulation.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::RallyBuffUp;
using presentation::WardBreakPulse;

// Reads a float from the renderer's property block, or -1 when it isn't set, which none of the
// checks below expects. A property of another type throws from std::get.
float Float(const platform::MeshRenderer& r, const char* name) {
  const auto value = r.GetPropertyBlock().Get(name);
  return value.has_value() ? std::get<float>(*value) : -1.0f;
}

// The looks read their time from Now through the Clock each test hands them, while the host's
// frames keep a fixed length. A test can therefore jump to any age in a single frame.
class TeamPulsesTest : public ::testing::Test {
 protected:
  void SetUp() override { Host.Step(1.0 / 60.0); }
  // One frame with the looks' clock at `at`.
  void FrameAt(float at) {
    // Now is set before the host steps, so the frame already sees the new time.
    Now = at;
    Host.Step(1.0 / 60.0);
  }
  WardBreakPulse& Pulse(const WardBreakPulse::Look& look) {
    WardBreakPulse& pulse =
        WardBreakPulse::Create(presentation::ReviveRing::Material(), nullptr, look, "Pulse");
    // The lambda captures the fixture and not a value, so later changes to Now reach the pulse. It
    // is set before any Play because Play stamps its start from this clock.
    pulse.Clock = [this] { return Now; };
    return pulse;
  }

  platform::Platform Host;
  float Now = 0.0f;
};

// The ring reaches its full radius of 5 by 0.35 s and then only thins, from 0.3 to 0.08. The disc
// goes first and the ring lasts until the slot is freed.
TEST_F(TeamPulsesTest, TheWardRingRacesToItsStunRadiusThinsAndIsGoneAtItsEnd) {
  WardBreakPulse& pulse = Pulse(WardBreakPulse::Ward());
  pulse.Play({3.0f, 1.5f, 4.0f}, 1.0f);
  // Held by reference, so the checks at the end see the slot change as the clock moves on.
  const WardBreakPulse::PulseSlot& slot = pulse.SlotAt(0);
  ASSERT_TRUE(slot.Live);
  const platform::MeshRenderer& ring = *slot.Ring.Get();
  const platform::MeshRenderer& disc = *slot.Disc.Get();
  EXPECT_EQ(ring.GameObject().Name(), "WardBreakRing0");
  // The ring must draw over the disc, which lies at the same spot.
  EXPECT_EQ(ring.SortingOrder(), 1);
  EXPECT_EQ(disc.SortingOrder(), 0);
  EXPECT_FLOAT_EQ(Float(ring, "_Radius"), 1.45f);
  EXPECT_FLOAT_EQ(Float(ring, "_FillWidth"), 0.3f);
  // Only x and z follow the given position. The height of 1.5 is replaced by 0.07, just above the
  // ground.
  EXPECT_EQ(ring.Transform().Position(), platform::Vector3(3.0f, 0.07f, 4.0f));

  const struct {
    float Age, Radius, Width;
    bool Disc;
  } cases[] = {{0.35f, 5.0f, 0.3f, true}, {0.53f, 5.0f, 0.08f, false}, {0.8f, 5.0f, 0.08f, false}};
  for (const auto& c : cases) {
    FrameAt(c.Age);
    EXPECT_NEAR(Float(ring, "_Radius"), c.Radius, 1e-5f) << c.Age;
    EXPECT_NEAR(Float(ring, "_FillWidth"), c.Width, 1e-5f) << c.Age;
    EXPECT_TRUE(ring.Enabled()) << c.Age;
    EXPECT_EQ(disc.Enabled(), c.Disc) << c.Age;
  }
  EXPECT_FLOAT_EQ(WardBreakPulse::Reach(0.35f), 5.0f);
  FrameAt(0.5f);
  EXPECT_FALSE(disc.Enabled()) << "the disc is gone by 0.5 s";
  // While the clock stands still the pulse holds its look.
  const float held = Float(ring, "_Alpha");
  // The host runs another frame but Now stays the same. An unchanged alpha shows that the fade
  // follows the clock and doesn't count frames.
  FrameAt(0.5f);
  EXPECT_FLOAT_EQ(Float(ring, "_Alpha"), held);
  FrameAt(1.1f);
  EXPECT_FALSE(slot.Live);
  EXPECT_FALSE(ring.Enabled());
}

// There are four slots. While all are live, a new break takes over the one that started first and
// leaves the others as they were.
TEST_F(TeamPulsesTest, AFifthBreakWithinItsSecondsRestartsTheOldestSlot) {
  WardBreakPulse& pulse = Pulse(WardBreakPulse::Ward());
  for (int i = 0; i < 4; ++i) {
    // Starts are spread over 0, 0.1, 0.2 and 0.3 s so that one slot is clearly the oldest.
    FrameAt(0.1f * static_cast<float>(i));
    pulse.Play({static_cast<float>(i), 0.0f, 0.0f}, 1.0f);
  }
  FrameAt(0.5f);
  pulse.Play({9.0f, 0.0f, 2.0f}, 1.0f);
  EXPECT_FLOAT_EQ(pulse.SlotAt(0).Start, 0.5f);
  EXPECT_EQ(pulse.SlotAt(0).Centre, platform::Vector3(9.0f, 0.07f, 2.0f));
  for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(pulse.SlotAt(i).Start, 0.1f * static_cast<float>(i));
  // Once the first three end, a new break takes a free slot, not the oldest.
  FrameAt(1.35f);
  // At 1.35 s slots 1 to 3 are 1.25, 1.15 and 1.05 s old and finished. Slot 0, restarted at 0.5,
  // is only 0.85 s old and must play on.
  pulse.Play({1.0f, 0.0f, 1.0f}, 1.0f);
  EXPECT_FLOAT_EQ(pulse.SlotAt(1).Start, 1.35f);
  EXPECT_FLOAT_EQ(pulse.SlotAt(0).Start, 0.5f);
}

// Opacity 0 and a null material are both quiet refusals: no slot goes live.
TEST_F(TeamPulsesTest, AHiddenPlayerOrAMissingMaterialPlaysNothing) {
  WardBreakPulse& pulse = Pulse(WardBreakPulse::Ward());
  pulse.Play({0.0f, 0.0f, 0.0f}, 0.0f);
  EXPECT_FALSE(pulse.SlotAt(0).Live);
  // The renderers are made when first needed, so a refused play hasn't created any.
  EXPECT_EQ(pulse.SlotAt(0).Ring.Get(), nullptr);
  WardBreakPulse& bare = WardBreakPulse::Create(nullptr, nullptr);
  bare.Play({0.0f, 0.0f, 0.0f}, 1.0f);
  EXPECT_FALSE(bare.SlotAt(0).Live);
}

// The rally look runs through the same code as the ward look, with its own radii, strength and
// softness.
TEST_F(TeamPulsesTest, TheRallyPulseIsFaintWidensToTheRallyRadiusAndFadesAsItAges) {
  const WardBreakPulse::Look rally = WardBreakPulse::Rally();
  EXPECT_FLOAT_EQ(rally.StartRadius, 0.5f);
  EXPECT_FLOAT_EQ(rally.EndRadius, 6.0f);
  EXPECT_FLOAT_EQ(rally.Softness, 0.85f);
  WardBreakPulse& pulse = Pulse(rally);
  pulse.Play({0.0f, 0.0f, 0.0f}, 0.5f);
  // The look's own strength of 0.2 is multiplied by the opacity given to Play: 0.2 × 0.5 = 0.1.
  EXPECT_FLOAT_EQ(pulse.SlotAt(0).Alpha, 0.1f);
  const platform::MeshRenderer& ring = *pulse.SlotAt(0).Ring.Get();
  const platform::MeshRenderer& disc = *pulse.SlotAt(0).Disc.Get();
  EXPECT_FLOAT_EQ(Float(ring, "_Softness"), 0.85f);
  // The disc takes the softness as a radial fade and keeps its own edge softness at 0, while the
  // ring uses it as edge softness.
  EXPECT_FLOAT_EQ(Float(disc, "_RadialFade"), 0.85f);
  EXPECT_FLOAT_EQ(Float(disc, "_Softness"), 0.0f);
  FrameAt(0.35f);
  EXPECT_FLOAT_EQ(Float(ring, "_Radius"), 6.0f);
  // Softness thins the racing ring by up to 40 %.
  EXPECT_NEAR(Float(ring, "_FillWidth"), 0.3f * (1.0f - 0.4f * 0.85f), 1e-5f);
  const float early = Float(ring, "_Alpha");
  FrameAt(0.5f);
  EXPECT_LT(Float(ring, "_Alpha"), early);
}

// A second Play during a running one moves the start time and reuses the renderers, so repeated
// rallies don't pile up objects.
TEST_F(TeamPulsesTest, TwoRalliesRestartTheSameRingsFromTheBottom) {
  auto& body = platform::GameObject::Create("Body");
  body.Transform().SetPosition({2.0f, 0.0f, 1.0f});
  RallyBuffUp& buff = RallyBuffUp::Create(presentation::ReviveRing::Material(), body.Transform());
  buff.Clock = [this] { return Now; };
  // The component is enabled only while it plays, so an idle body costs no updates.
  EXPECT_FALSE(buff.Enabled());
  // Play accepts a player view or an enemy view, so a bare nullptr would be ambiguous. The cast
  // picks the player version.
  buff.Play(1.0f, static_cast<presentation::PlayerView*>(nullptr));
  platform::MeshRenderer* lead = buff.Lead();
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(buff.ShownColour(), RallyBuffUp::RingColour());
  FrameAt(0.2f);
  const float risen = lead->Transform().Position().y;
  // The ring has to be well off the ground first, or starting again from the bottom couldn't be
  // told from carrying on.
  EXPECT_GT(risen, 1.0f);
  buff.Play(1.0f, static_cast<presentation::PlayerView*>(nullptr));
  EXPECT_EQ(buff.Lead(), lead) << "the same rings";
  EXPECT_FLOAT_EQ(buff.Start(), 0.2f);
  FrameAt(0.21f);
  const float u = 0.01f / RallyBuffUp::RiseSeconds;
  // The rise begins at 0.1 and eases out over 2.75: at u = 1 the factor is 1.5 - 0.5 = 1, which
  // gives 2.85. The body stands at y = 0, so the ring's world height is the same number.
  EXPECT_NEAR(lead->Transform().Position().y, 0.1f + (1.5f * u - 0.5f * u * u) * 2.75f, 1e-4f)
      << "from the bottom again";
  // The end is counted from the restart at 0.2, not from the first Play.
  FrameAt(0.2f + RallyBuffUp::Seconds);
  EXPECT_FALSE(buff.Playing());
  EXPECT_FALSE(lead->Enabled());
  EXPECT_FALSE(buff.Enabled());

  // The rise at its end on a player: 2.85 up, radius 0.82, width 0.09.
  float height = 0, radius = 0, width = 0, opacity = 0;
  // Ring fills its four outputs and returns true while the ring is rising. The end itself is
  // excluded, so the last shape is read just before it.
  ASSERT_TRUE(buff.Ring(RallyBuffUp::RiseSeconds - 1e-4f, height, radius, width, opacity));
  EXPECT_NEAR(height, 2.85f, 1e-3f);
  EXPECT_NEAR(radius, 0.82f, 1e-3f);
  EXPECT_NEAR(width, 0.09f, 1e-3f);
  EXPECT_FALSE(buff.Ring(RallyBuffUp::RiseSeconds, height, radius, width, opacity));
  // A card pick rises in its colour doubled.
  buff.Play(1.0f, static_cast<presentation::PlayerView*>(nullptr), {0.5f, 0.25f, 0.1f, 1.0f});
  // Red, green and blue are doubled and alpha stays at 1.
  EXPECT_EQ(buff.ShownColour(), platform::Color(1.0f, 0.5f, 0.2f, 1.0f));
}

// No material and no opacity each stop Play before any renderer is made, so Lead stays null.
TEST_F(TeamPulsesTest, WithoutARingMaterialOrOpacityNoRingIsDrawn) {
  auto& body = platform::GameObject::Create("Body");
  RallyBuffUp& bare = RallyBuffUp::Create(nullptr, body.Transform());
  bare.Play(1.0f, static_cast<presentation::PlayerView*>(nullptr));
  EXPECT_EQ(bare.Lead(), nullptr);
  RallyBuffUp& hidden = RallyBuffUp::Create(presentation::ReviveRing::Material(), body.Transform());
  hidden.Play(0.0f, static_cast<presentation::PlayerView*>(nullptr));
  EXPECT_EQ(hidden.Lead(), nullptr);
  EXPECT_FALSE(hidden.Enabled());
}

// On an enemy the height and radius come from its body, so the ring clears both a small runner and
// a bruiser.
TEST_F(TeamPulsesTest, AnEnemysRingIsSizedToItsBody) {
  // The templates must be registered before Instantiate can find them by name.
  presentation::RegisterEnemyTemplates();
  for (const sim::EnemyKind kind : {sim::EnemyKind::SmallRunner, sim::EnemyKind::Bruiser}) {
    auto simulation = sim_testing::WorldBuilder()
                          .Player(sim_testing::At(0, 0))
                          .Enemy(kind, sim_testing::At(2, 3))
                          .Build();
    game::GameLoop loop(simulation.get());
    platform::GameObject* object =
        platform::Assets::Instantiate(presentation::EnemyTemplateName(kind));
    auto& view = *object->GetComponent<presentation::EnemyView>();
    // The view gets a pointer to loop, a local of this iteration, so the view must be gone before
    // the iteration ends.
    view.Bind(&loop, simulation->World().Enemies.front()->Id);
    RallyBuffUp& buff = RallyBuffUp::Create(presentation::ReviveRing::Material(), view.Transform());
    buff.Play(1.0f, &view, {0.2f, 0.6f, 1.0f, 1.0f});
    // The ring rises to a little above the head.
    const float top = presentation::EnemyLook::HeadHeight(kind) + 0.18f;
    EXPECT_FLOAT_EQ(buff.EndHeight(), top);
    EXPECT_GE(buff.StartRadius(), view.Radius() + 0.55f - 1e-6f);
    EXPECT_GE(buff.StartRadius(), 0.6f * top - 1e-6f);
    // The wider of two radii wins: the body plus a margin, or 0.6 of the height. A tall thin enemy
    // therefore still gets a ring in proportion.
    EXPECT_FLOAT_EQ(buff.StartRadius(), std::max(view.Radius() + 0.55f, 0.6f * top));
    EXPECT_FLOAT_EQ(buff.EndRadius(), 0.82f * buff.StartRadius());
    EXPECT_FLOAT_EQ(buff.Duration(), RallyBuffUp::EnemySeconds);
    // The frame after Destroy lets the object go while loop and simulation still exist.
    platform::Destroy(*object);
    Host.Step(1.0 / 60.0);
  }
}

// Collect compares each player's RallyEndTick with the one it remembers. It lists a player only
// when that tick has moved later and a RallyGiven event came in the same frame.
TEST(RallyBuffUpsTest, OnlyAnExtendedRallyOnAKnownPlayerIsListed) {
  auto first = sim_testing::WorldBuilder()
                   .Player(sim_testing::At(0, 0))
                   .Player(sim_testing::At(1, 0))
                   .Player(sim_testing::At(2, 0))
                   .Build();
  sim::SimWorld& world = first->World();
  // The event carries only its type here, so who was rallied has to be read from the players.
  const std::vector<sim::SimEvent> rally{sim::SimEvent{.Type = sim::SimEventType::RallyGiven}};
  presentation::RallyBuffUps buffs;
  // The leftover 42 shows that Collect empties the list before it fills it.
  std::vector<int> out{42};
  world.Tick = 10;
  // A player seen for the first time has no earlier tick to compare with, so even a running rally
  // only sets the starting point.
  for (auto& p : world.Players) p->RallyEndTick = 100;
  buffs.Collect(&world, rally, out);
  EXPECT_TRUE(out.empty()) << "never on the first frame a player is seen";

  world.Tick = 11;
  world.Players[0]->RallyEndTick = 101;
  world.Players[1]->RallyEndTick = 101;
  // Player 1 has no health from here on and must not be listed later.
  world.Players[1]->Health = sim::SimScalar::Zero;
  buffs.Collect(&world, {}, out);
  EXPECT_TRUE(out.empty()) << "no RallyGiven this frame";
  // Players 0 and 2 move from 101 and 100 to 102. Player 1 stays at 101.
  world.Players[0]->RallyEndTick = 102;
  world.Players[2]->RallyEndTick = 102;
  buffs.Collect(&world, rally, out);
  // Checked before the entries are read. The ids come in the order of the world's players.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], world.Players[0]->Id);
  EXPECT_EQ(out[1], world.Players[2]->Id);
  // The event is there again but the ticks still read 102, so nothing was extended.
  buffs.Collect(&world, rally, out);
  EXPECT_TRUE(out.empty()) << "a rally that does not extend shows nothing";

  auto second = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  sim::SimWorld& other = second->World();
  other.Tick = 5;
  other.Players[0]->RallyEndTick = 500;
  // 500 is later than the 102 remembered from the first world and would look like an extension. A
  // change of world has to drop what was remembered.
  buffs.Collect(&other, rally, out);
  EXPECT_TRUE(out.empty()) << "a new world's first frame";
  // A null world is accepted and leaves the list empty.
  buffs.Collect(nullptr, rally, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace

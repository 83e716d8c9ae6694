// The Hound's storm lightning: landings scaled to their radius from an
// authored 4 m, the motion bolt thin and bare when harmless and forked with
// four sparks every 0.045 s when damaging, the step beam re-jagging on its
// clock or when the clock jumps back past 0.1 s and clamped to its corridor,
// wall forks, and a cancelled telegraph clearing the running effects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "presentation/bosses/hound/HoundAttackEffects.h"
#include "presentation/bosses/hound/HoundStormEffects.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/mage/CastBursts.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningSpells.h"

namespace {

using platform::GameObject;
using platform::Transform;
using platform::Vector3;
using presentation::HoundStormEffects;
using View = presentation::EffectLook::ElementView;

// Drives the storm effects by hand, frame by frame, on a headless host and checks the objects,
// lines and particles they leave. One-shot effects are counted by name in Transient(), whose
// references give null once the object is destroyed; the motion bolt and the step beam last, and
// later calls redraw or hide them. Two clocks are at work: host.Step moves the one behind
// lifetimes and the motion bolt, while StepBeam is handed its time directly. The event tests go
// through HoundAttackEffects, which has a storm of its own, and the last ones run without a
// library or without shared sparks.
constexpr float Frame = 1.0f / 60.0f;
constexpr float AuthoredSize = 1.5f;

sim::Vec2 V(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }

// Adds a named child whose start size is a known 1.5, so a scaled view can be measured against it.
// Play on awake and looping are off, so a system found playing was started by the effect. The
// edited settings have to go back through SetMain.
platform::ParticleSystem& AddSystem(GameObject& parent, const char* name) {
  GameObject& child = GameObject::Create(name, &parent.Transform());
  auto& system = child.AddComponent<platform::ParticleSystem>();
  platform::MainModule main = system.Main();
  main.StartSize = platform::MinMaxCurve{AuthoredSize};
  main.PlayOnAwake = false;
  main.Loop = false;
  system.SetMain(main);
  return system;
}

// Storm views with exactly the children the storm effects look for.
void RegisterStormViews() {
  // SetUp runs this before each fixture test, so a template that is already registered is left as
  // it is.
  if (platform::Assets::Detail::HasTemplate("Tests/Storm thunder")) return;
  platform::Assets::RegisterTemplate("Tests/Storm thunder", [](GameObject& root) {
    AddSystem(root, "Discharge");
    AddSystem(root, "Rumble");
  });
  platform::Assets::RegisterTemplate("Tests/Storm lance", [](GameObject& root) {
    AddSystem(root, "Hand");
    AddSystem(root, "CrackScorch");
    AddSystem(root, "CrackGlow");
    AddSystem(root, "Release");
  });
}

float StartSize(const platform::ParticleSystem& system) {
  return system.Main().StartSize.ConstantMax;
}

// A reference whose object is gone gives null and is not counted.
int Count(const HoundStormEffects& storm, const std::string& name) {
  int n = 0;
  for (const auto& ref : storm.Transient())
    if (const GameObject* o = ref.Get(); o != nullptr && o->Name() == name) ++n;
  return n;
}

// Needs a step beam drawn before, since the beam and its thread are dereferenced without a check.
// The corridor test checks the lines listed here, so a line added to the beam has to be added here
// to be covered.
std::vector<const platform::LineRenderer*> Lines(const HoundStormEffects& storm) {
  const presentation::BoltLines& beam = *storm.StepBeamBolt();
  std::vector<const platform::LineRenderer*> lines{beam.Core(), beam.HaloLine(),
                                                   storm.StepThread()->Core()};
  for (int i = 0; i < beam.ForkCount(); ++i) lines.push_back(beam.ForkLine(i));
  return lines;
}

class HoundStormEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StandInAssets::Register();
    host.Step(Frame);
    // The catalogue registers the copy hooks the test's views are copied with.
    auto library = std::make_shared<presentation::EffectLibrary>(*presentation::EffectCatalogue());
    RegisterStormViews();
    // Set on a copy of the catalogue, before it is handed on as const, so the shared catalogue
    // keeps its own storm views.
    library->ConfigureElementView(sim::Element::Storm, View::Thunderclap, "Tests/Storm thunder");
    library->ConfigureElementView(sim::Element::Storm, View::Lance, "Tests/Storm lance");
    effects = library;
    holder = &GameObject::Create("holder");
    casts = &presentation::CastBursts::Build(holder->Transform());
    storm = std::make_unique<HoundStormEffects>(&holder->Transform(), effects.get(), casts);
  }
  // Casts so far: each plays one flash, which outlives a few frames.
  int Flashes() const { return casts->FlashSystem()->ParticleCount(); }

  platform::Platform host;
  std::shared_ptr<const presentation::EffectLibrary> effects;
  GameObject* holder = nullptr;
  presentation::CastBursts* casts = nullptr;
  // Built from a plain pointer to the library. Members are destroyed in reverse order, so being
  // declared last it goes before the library and the host.
  std::unique_ptr<HoundStormEffects> storm;
};

TEST_F(HoundStormEffectsTest, ALandingScalesItsThunderToTheRadiusAndEndsAfterItsLifetime) {
  struct Case {
    float Radius;
    float Size;
  };
  // The expected size is 1.5 * radius / 4: a 2 m landing gives 0.75 and a 6 m one 2.25.
  for (const Case c : {Case{4.0f, AuthoredSize}, Case{2.0f, 0.75f}, Case{6.0f, 2.25f}}) {
    SCOPED_TRACE(c.Radius);
    // Drops the landing of the case before, so that the counts of exactly one below see this
    // landing alone.
    storm->Clear();
    host.Step(Frame);
    presentation::GroundMarks* marks = storm->Marks();
    ASSERT_NE(marks, nullptr);
    EXPECT_TRUE(storm->OwnsMarks());
    const platform::ParticleSystem* chars = marks->SystemFor(presentation::GroundMarkKind::Char);
    ASSERT_NE(chars, nullptr);
    const int charred = chars->ParticleCount();
    storm->Landing(V(3.0f, -2.0f), c.Radius);
    EXPECT_EQ(chars->ParticleCount(), charred + 1);
    ASSERT_EQ(Count(*storm, "Hound shared Distant Thunder impact"), 1);
    ASSERT_EQ(Count(*storm, "Hound Stormfront sky strike"), 1);
    GameObject* thunder = nullptr;
    for (const auto& ref : storm->Transient())
      if (ref.Get() != nullptr && ref.Get()->Name() == "Hound shared Distant Thunder impact")
        thunder = ref.Get();
    Transform* discharge = thunder->Transform().Find("Discharge");
    ASSERT_NE(discharge, nullptr);
    const auto* system = discharge->GameObject().GetComponent<platform::ParticleSystem>();
    EXPECT_NEAR(StartSize(*system), c.Size, 1e-5f);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(discharge->GameObject().ActiveSelf());
    EXPECT_FALSE(thunder->Transform().Find("Rumble")->GameObject().ActiveSelf());
    EXPECT_NEAR(thunder->Transform().Position().x, 3.0f, 1e-5f);
  }
  // The sky bolt is gone after 0.42 s, the thunder after 1.6 s.
  const platform::Ref<GameObject> thunder = [&] {
    // Returned as a reference, not a pointer: the object is destroyed during the steps below, and
    // Get() then gives null where a pointer would dangle.
    for (const auto& ref : storm->Transient())
      if (ref.Get() != nullptr && ref.Get()->Name() == "Hound shared Distant Thunder impact")
        return ref;
    return platform::Ref<GameObject>{};
  }();
  // 27 frames are 0.45 s, past the bolt's 0.42 s; 72 more make 99 frames or 1.65 s, past the
  // thunder's 1.6 s. Both count from the 6 m landing, the last of the loop, as the clock has not
  // moved since.
  host.Step(Frame, 27);
  storm->Prune();
  EXPECT_EQ(Count(*storm, "Hound Stormfront sky strike"), 0);
  EXPECT_TRUE(thunder.Get() != nullptr);
  host.Step(Frame, 72);
  storm->Prune();
  EXPECT_FALSE(thunder.Get() != nullptr);
}

TEST_F(HoundStormEffectsTest, AHarmlessMotionIsThinAndBareAndADamagingOneForksWithFourSparks) {
  struct Case {
    bool Harmless;
    float Height;
    bool Forks;
    int Sparks;
  };
  for (const Case c : {Case{true, 0.35f, false, 0}, Case{false, 0.8f, true, 4}}) {
    SCOPED_TRACE(c.Harmless);
    host.Step(0.2f);  // past every earlier jag, spark and flash
    const int before = Flashes();
    // The height of 1 m passed in is not kept: the bolt runs at 0.35 m when harmless and at 0.8 m
    // when damaging.
    Vector3 from{0.0f, 1.0f, 0.0f};
    storm->Motion(from, from + Vector3{0.5f, 0.0f, 0.0f}, true, c.Harmless);
    const presentation::BoltLines* bolt = storm->MotionBolt();
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(storm->MotionHarmless(), c.Harmless);
    EXPECT_FLOAT_EQ(bolt->From().y, c.Height);
    EXPECT_FLOAT_EQ(bolt->To().y, c.Height);
    EXPECT_EQ(bolt->Forked(), c.Forks);
    EXPECT_TRUE(bolt->Core()->Enabled());
    EXPECT_EQ(Flashes() - before, c.Sparks);
    // Sparks come again only once 0.045 s have passed: three frames later.
    std::vector<int> perFrame;
    for (int f = 1; f <= 3; ++f) {
      host.Step(Frame);
      from.x += 0.5f;
      // Read after the host step and before Motion, so flashes that end during the step don't
      // disturb the difference and it holds what this call added.
      const int now = Flashes();
      storm->Motion(from, from + Vector3{0.5f, 0.0f, 0.0f}, true, c.Harmless);
      perFrame.push_back(Flashes() - now);
    }
    // Two frames are 0.033 s, still under the 0.045 s, and three are 0.05 s. The harmless case
    // expects three zeros, as it throws no sparks at all.
    EXPECT_EQ(perFrame, (std::vector<int>{0, 0, c.Sparks}));
  }
  // Standing still, the bolt fades out 0.09 s after the last moving frame.
  host.Step(0.1f);
  storm->Motion(Vector3{0.0f}, Vector3{0.0f}, false, false);
  EXPECT_FALSE(storm->MotionBolt()->Core()->Enabled());
}

TEST_F(HoundStormEffectsTest, TheStepBeamReJagsOnItsClockOrWhenTheClockJumpsBack) {
  const Vector3 mouth{0.0f, 1.6f, 0.0f};
  const Vector3 tip{8.0f, 0.9f, 0.0f};
  struct Case {
    float Time;
    bool ReJag;
  };
  // From a jag at 10 s the next is due at 10.045 s.
  const Case cases[] = {
      {10.0f, true},    // first live frame
      {10.02f, false},  // inside the 0.045 s
      {10.05f, true},   // due
      {10.0f, false},   // back by 0.05 s: next - 0.1 = 9.995 is still below it
      {9.9f, true},     // back by more than 0.1 s
      {9.91f, false},
  };
  // The cases run in order on one storm, each from the clock the one before left. The jag at 10.05
  // sets the next to 10.095, so 10.0 is still above 9.995. 9.9 is below it, jags and sets 9.945,
  // and 9.91 waits for that again.
  for (const Case c : cases) {
    SCOPED_TRACE(c.Time);
    const float before = storm->NextStepJag();
    // A copy to compare with after the call; it is empty in the first case, when the beam has not
    // been made yet.
    const std::vector<Vector3> points =
        storm->StepBeamBolt() != nullptr ? storm->StepBeamBolt()->Points() : std::vector<Vector3>{};
    storm->StepBeam(mouth, tip, V(0, 0), V(0, 0), c.Time, false, true, 1.0f);
    ASSERT_NE(storm->StepHost(), nullptr);
    EXPECT_TRUE(storm->StepHost()->ActiveSelf());
    if (c.ReJag) {
      EXPECT_FLOAT_EQ(storm->NextStepJag(), c.Time + HoundStormEffects::StepJagSeconds);
      EXPECT_NE(storm->StepBeamBolt()->Points(), points);
    } else {
      EXPECT_FLOAT_EQ(storm->NextStepJag(), before);
      EXPECT_EQ(storm->StepBeamBolt()->Points(), points);
    }
  }
  // Not live: the beam hides and the next live frame jags at once.
  storm->StepBeam(mouth, tip, V(0, 0), V(0, 0), 9.92f, false, false, 0.0f);
  EXPECT_FALSE(storm->StepHost()->ActiveSelf());
  // With minus infinity as the due time, whatever time the next live frame brings is past it.
  EXPECT_EQ(storm->NextStepJag(), -std::numeric_limits<float>::infinity());
}

TEST_F(HoundStormEffectsTest, TheStepBeamStaysInItsCorridorInsideTheArenaUnlessItHasNoLength) {
  const float arena = sim::ToSingle(sim::Tuning::BossArenaRadius) - 0.22f;
  // Origin near the wall and a tip beyond it: the corridor and the arena cut.
  const Vector3 mouth{12.0f, 1.6f, 0.0f};
  const Vector3 tip{20.0f, 0.9f, 0.0f};
  // Frames 0.05 s apart pass the 0.045 s clock, so each of the four checks a newly jagged beam.
  for (int frame = 0; frame < 4; ++frame) {
    storm->StepBeam(mouth, tip, V(0, 0), V(12, 0), 1.0f + 0.05f * static_cast<float>(frame), false,
                    true, 1.0f);
    for (const platform::LineRenderer* line : Lines(*storm)) {
      const bool fork = line->GameObject().Name() == "Fork";
      const auto& p = line->Positions();
      // The long lines keep their two ends where they were laid, even outside the limits, so they
      // are checked from index 1 to size - 2. Forks have no such ends: they start at 0 and the
      // bound adds 0, which covers their whole length.
      for (std::size_t i = fork ? 0 : 1; i + (fork ? 0 : 1) < p.size(); ++i) {
        EXPECT_LE(std::hypot(p[i].x, p[i].z), arena + 1e-3f);
        // The corridor runs along +x from (12, 0), so x may not fall behind its origin, and z is
        // the distance from its middle line, at most 1.15 m.
        EXPECT_GE(p[i].x, 12.0f - 1e-3f);
        EXPECT_LE(std::abs(p[i].z), 1.15f + 1e-3f);
        EXPECT_GE(p[i].y, 0.3f - 1e-5f);
        EXPECT_LE(p[i].y, 2.8f + 1e-5f);
      }
    }
  }
  // The beam's ends stay where they were laid.
  EXPECT_EQ(storm->StepBeamBolt()->Core()->Positions().front(), mouth);
  EXPECT_EQ(storm->StepBeamBolt()->Core()->Positions().back(), tip);
  // A tip within 0.001 m of the origin: drawn as jagged.
  HoundStormEffects still(&holder->Transform(), effects.get(), casts);
  // With no length there is no direction to lay a corridor along. The beam is put at 4 m, above
  // the 2.8 m limit, so a clamp would show as lowered points.
  still.StepBeam(Vector3{0.0f, 4.0f, 0.0f}, Vector3{0.0005f, 4.0f, 0.0f}, V(0, 0), V(0, 0), 1.0f,
                 false, true, 1.0f);
  EXPECT_EQ(still.StepBeamBolt()->Core()->Positions(), still.StepBeamBolt()->Points());
}

TEST_F(HoundStormEffectsTest, TheStepMouthSwellsThroughTheWindUp) {
  const Vector3 mouth{1.0f, 1.6f, 2.0f};
  struct Case {
    bool Gathering;
    bool Live;
    float Charge;
    bool Shown;
    float Scale;
  };
  // While gathering, the scale goes from 0.2 to 0.65 with the charge. Live it is 0.4: a straight
  // line between the gathering values would give 0.335 at a charge of 0.3, so this row tells the
  // two apart. The hidden row comes last, when the glow already exists.
  const Case cases[] = {{true, false, 0.0f, true, 0.2f},
                        {true, false, 1.0f, true, 0.65f},
                        {false, true, 0.3f, true, 0.4f},
                        {false, false, 0.5f, false, 0.0f}};
  for (const Case c : cases) {
    storm->StepBeam(mouth, Vector3{6.0f, 0.9f, 2.0f}, V(0, 0), V(1, 2), 3.0f, c.Gathering, c.Live,
                    c.Charge);
    const GameObject* glow = storm->StepMouth();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->Name(), "Hound Storm Step mouth charge");
    EXPECT_EQ(glow->ActiveSelf(), c.Shown);
    if (c.Shown) {
      EXPECT_NEAR(glow->Transform().LocalScale().x, c.Scale, 1e-5f);
    }
  }
}

TEST_F(HoundStormEffectsTest, AWallImpactThrowsThreeForksAndTheMiddleReachesHighest) {
  storm->WallImpact(V(5.0f, 0.0f), V(1.0f, 0.0f));
  host.Step(Frame);
  std::vector<Vector3> ends;
  for (const auto& ref : storm->Transient()) {
    const GameObject* o = ref.Get();
    if (o == nullptr || o->Name() != "Hound Storm impact forks") continue;
    const Transform* bolt = o->Transform().Find("Bolt");
    ASSERT_NE(bolt, nullptr);
    ends.push_back(bolt->GameObject().GetComponent<platform::LineRenderer>()->Positions().back());
  }
  ASSERT_EQ(ends.size(), 3u);
  // Heading +x: the side is up × x = -z, so i = -1 lies at +z.
  const Vector3 p{5.0f, 0.8f, 0.0f};
  // All three start their reach from 0.8 m above the impact: the outer ones go 1.7 m up and 1.1 m
  // sideways, the middle one 2.3 m straight up. Comparing by index also fixes the order in which
  // the forks are listed.
  const Vector3 expected[] = {p + Vector3{0.0f, 1.7f, 1.1f}, p + Vector3{0.0f, 2.3f, 0.0f},
                              p + Vector3{0.0f, 1.7f, -1.1f}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(glm::length(ends[static_cast<std::size_t>(i)] - expected[i]), 0.0f, 1e-4f) << i;
  }
}

TEST_F(HoundStormEffectsTest, ACancelledTelegraphClearsEveryRunningStormEffect) {
  {
    // Nothing made yet: nothing to clear, and no failure.
    HoundStormEffects fresh(&holder->Transform(), nullptr);
    fresh.Clear();
    fresh.Prune();
    EXPECT_TRUE(fresh.Transient().empty());
  }
  presentation::HoundAttackEffects attack(&holder->Transform(), nullptr, effects->ArcMaterial(),
                                          effects.get());
  HoundStormEffects& s = attack.Storm();
  // Starts both sorts of effect: one-shot objects, which the list holds and a clear must destroy,
  // and the lasting bolt and beam, which a clear must hide.
  s.Landing(V(0, 4), 4.0f);
  s.Lance(V(0, 0), V(6, 0), 0.75f, true);
  s.Tail(V(0, 0), V(1, 0), 4.0f);
  s.Motion(Vector3{0.0f}, Vector3{1.0f, 0.0f, 0.0f}, true, false);
  s.StepBeam(Vector3{0.0f, 1.6f, 0.0f}, Vector3{6.0f, 0.9f, 0.0f}, V(0, 0), V(0, 0), 1.0f, false,
             true, 1.0f);
  host.Step(Frame);
  ASSERT_GE(s.Transient().size(), 4u);
  // Copied before the event empties the list. The copies show below that the objects were
  // destroyed and not just forgotten.
  std::vector<platform::Ref<GameObject>> running = s.Transient();
  sim::SimEvent cancel;
  cancel.Type = sim::SimEventType::TelegraphCancelled;
  attack.OnEvent(cancel, platform::Time::ScaledTime());
  EXPECT_TRUE(s.Transient().empty());
  EXPECT_FALSE(s.StepHost()->ActiveSelf());
  EXPECT_FALSE(s.StepMouth()->ActiveSelf());
  EXPECT_FALSE(s.MotionBolt()->Core()->Enabled());
  // The references are looked at one frame after the event, once the destruction has gone through.
  host.Step(Frame);
  for (const auto& ref : running) EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(HoundStormEffectsTest, EachStrikeEventDrawsItsOwnLightning) {
  using sim::SimEventType;
  struct Case {
    SimEventType Type;
    int Other;
    float Amount;
    const char* Made;
    int Count;
  };
  const auto moment = [](sim::HoundZoneMoment m) { return static_cast<int>(m); };
  // Other carries a different enum by type: the attack for EnemyAttacked, the moment for
  // HoundZoneMoment. The two window ticks differ in Amount alone, 18 bringing a strike and 21
  // none, so the handler has to read the amount.
  const Case cases[] = {
      {SimEventType::EnemyAttacked, static_cast<int>(sim::BossAttack::Cutoff), 0.0f,
       "Hound shared Distant Thunder impact", 1},
      {SimEventType::HoundZoneMoment, moment(sim::HoundZoneMoment::SquallStruck), 0.0f,
       "Hound shared Distant Thunder impact", 1},
      {SimEventType::BossWindowTick, 0, 18.0f, "Hound shared Distant Thunder impact", 1},
      {SimEventType::BossWindowTick, 0, 21.0f, "Hound shared Distant Thunder impact", 0},
      {SimEventType::BossStormWallImpact, 0, 0.0f, "Hound Storm impact forks", 3},
      // Not a bite: the lunge streak is for the bite's charge alone.
      {SimEventType::BossCharged, 0, 3.0f, "Hound Storm impact forks", 0},
      {SimEventType::HoundZoneMoment, moment(sim::HoundZoneMoment::TomeHit), 0.0f,
       "Hound Stormfront sky strike", 0},
  };
  for (const Case c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type) * 100 + c.Other + static_cast<int>(c.Amount));
    // A new owner for each row starts with an empty storm, so the counts below come from this one
    // event.
    presentation::HoundAttackEffects attack(&holder->Transform(), nullptr, effects->ArcMaterial(),
                                            effects.get());
    sim::SimEvent e;
    e.Type = c.Type;
    e.Other = c.Other;
    e.Amount = sim::FromSingle(c.Amount);
    e.Position = V(2.0f, 3.0f);
    attack.OnEvent(e, platform::Time::ScaledTime());
    EXPECT_EQ(Count(attack.Storm(), c.Made), c.Count);
    // A landing comes as a pair, thunder at the spot and a bolt from the sky, so a strike that
    // made one without the other fails here.
    if (std::string(c.Made) == "Hound shared Distant Thunder impact" && c.Count == 1) {
      EXPECT_EQ(Count(attack.Storm(), "Hound Stormfront sky strike"), 1);
    }
    attack.Destroy();
    host.Step(Frame);
  }
}

TEST(HoundStormEffectsAlone, WithoutALibraryNothingIsMadeOrDrawn) {
  platform::Platform host;
  platform::StandInAssets::Register();
  host.Step(Frame);
  GameObject& holder = GameObject::Create("holder");
  auto& casts = presentation::CastBursts::Build(holder.Transform());
  HoundStormEffects storm(&holder.Transform(), nullptr, &casts);
  // Counted after the shared sparks and the storm are built, so a difference at the end could come
  // only from the calls below.
  const int children = holder.Transform().ChildCount();
  storm.Charge(Vector3{0.0f}, 1.0f);
  storm.Landing(V(0, 0), 4.0f);
  storm.WallImpact(V(1, 0), V(1, 0));
  storm.Lance(V(0, 0), V(3, 0), 0.5f, true);
  storm.Tail(V(0, 0), V(1, 0), 4.0f);
  storm.Physical(V(0, 0), V(1, 0), 3.0f, true);
  storm.Motion(Vector3{0.0f}, Vector3{1.0f, 0.0f, 0.0f}, true, false);
  storm.StepBeam(Vector3{0.0f}, Vector3{3.0f, 0.0f, 0.0f}, V(0, 0), V(0, 0), 1.0f, true, true,
                 1.0f);
  EXPECT_EQ(storm.ChargeOrb(), nullptr);
  // Without a library the storm does not take up even the sparks handed to it, so no call can
  // flash through them.
  EXPECT_EQ(storm.Casts(), nullptr);
  EXPECT_EQ(casts.FlashSystem()->ParticleCount(), 0);
  EXPECT_TRUE(storm.Transient().empty());
  EXPECT_EQ(holder.Transform().ChildCount(), children);
}

TEST(HoundStormEffectsAlone, WithoutSharedSparksTheStormChargesOnItsOwnCopyOfTheCataloguesSparks) {
  platform::Platform host;
  platform::StandInAssets::Register();
  host.Step(Frame);
  const auto effects = presentation::EffectCatalogue();
  GameObject& holder = GameObject::Create("holder");
  // No sparks are passed here, so the storm makes its own from the library. OwnsCasts marks them
  // as its own, unlike sparks lent by a caller.
  HoundStormEffects storm(&holder.Transform(), effects.get());
  ASSERT_NE(storm.Casts(), nullptr);
  EXPECT_TRUE(storm.OwnsCasts());
  EXPECT_EQ(storm.Casts()->GameObject().Name(), "Hound shared cast sparks");
  ASSERT_NE(storm.Casts()->Sparks(), nullptr);
  ASSERT_NE(storm.Casts()->FlashSystem(), nullptr);
  // The copy's systems are its own, not the template's.
  EXPECT_TRUE(storm.Casts()->Sparks()->Transform().IsChildOf(storm.Casts()->Transform()));
  storm.Charge(Vector3{1.0f, 2.0f, 3.0f}, 1.0f);
  EXPECT_EQ(storm.Casts()->FlashSystem()->ParticleCount(), 1);
  EXPECT_GT(storm.Casts()->Sparks()->ParticleCount(), 0);
  platform::Destroy(holder);
}

}  // namespace

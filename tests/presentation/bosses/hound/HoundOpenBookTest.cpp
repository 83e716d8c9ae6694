// The open books of the page storm: the box parts of one book in their
// places, its swaying heading, breathing covers and pages fanned wider with
// charge; and the attack effects placing the summoned books on the tomes,
// growing the newest out of the floor, and raising burned books away.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/hound/HoundAttackEffects.h"
#include "presentation/bosses/hound/HoundOpenBook.h"
#include "presentation/bosses/hound/HoundTomeView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace {

using platform::Quaternion;
using platform::Transform;
using platform::Vector3;
using presentation::HoundAttackEffects;
using presentation::HoundOpenBook;

// Seconds in one simulation tick. The default tick 300 below is therefore 10 s of simulation time.
constexpr float Frame = 1.0f / 30.0f;

// Takes q and -q as the same rotation. For unit quaternions the limit allows a difference of about
// half a degree.
bool Same(Quaternion a, Quaternion b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

sim::Vec2 V(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }

// Makes a new material on each call, so parts can be told apart by pointer even though they share
// a shader.
platform::MaterialPtr Toon(const char* name) {
  return std::make_shared<platform::Material>("Velmora/Toon", name);
}

class HoundOpenBookTest : public ::testing::Test {
 protected:
  void SetUp() override { host.Step(1.0 / 60.0); }
  platform::Platform host;
};

TEST_F(HoundOpenBookTest, ABookIsBuiltFromItsBoxesInTheirPlacesAndLeftInactive) {
  const auto cover = Toon("cover"), pages = Toon("pages"), brass = Toon("brass"), ink = Toon("ink");
  platform::GameObject& holder = platform::GameObject::Create("holder");
  // The book's index is 2 and counts from zero, while the name counts from one, hence volume 3.
  // The constructor takes its materials in the order cover, pages, brass, ink.
  const HoundOpenBook book(&holder.Transform(), 2, cover, pages, brass, ink);
  Transform* root = book.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "Charged archive volume 3");
  // A new book stays hidden until something shows it, so views can be made ahead of need.
  EXPECT_FALSE(root->GameObject().ActiveSelf());
  EXPECT_EQ(root->Parent(), &holder.Transform());
  ASSERT_EQ(root->ChildCount(), 3);
  EXPECT_EQ(root->Child(0).Name(), "Bound spine");
  EXPECT_EQ(book.Left(), &root->Child(1));
  EXPECT_EQ(book.Right(), &root->Child(2));
  EXPECT_EQ(book.Left()->Name(), "Left leaf");
  EXPECT_EQ(book.Right()->Name(), "Right leaf");

  // One expected part. Material points at the shared pointers declared at the top of the test, so
  // the table is only valid inside it.
  struct Box {
    const char* Path;
    Vector3 Position;
    Vector3 Scale;
    const platform::MaterialPtr* Material;
  };
  // A sample from both leaves. Parts on the left have a negative x and those on the right a
  // positive one, and the spine lies in the middle.
  const Box boxes[] = {
      {"Bound spine", {0.0f, -0.055f, 0.0f}, {0.12f, 0.19f, 1.15f}, &cover},
      {"Left leaf/Cover", {-0.43f, -0.08f, 0.0f}, {0.9f, 0.055f, 1.16f}, &cover},
      {"Right leaf/Parchment block", {0.42f, -0.012f, 0.0f}, {0.79f, 0.085f, 1.05f}, &pages},
      {"Left leaf/Fluttering page 1/Page", {-0.41f, 0.0f, 0.0f}, {0.78f, 0.012f, 1.025f}, &pages},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.Path);
    const Transform* part = root->Find(b.Path);
    ASSERT_NE(part, nullptr);
    ExpectNear(part->LocalPosition(), b.Position);
    ExpectNear(part->LocalScale(), b.Scale);
    const auto* renderer = part->GameObject().GetComponent<platform::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterial(), *b.Material);
    EXPECT_NE(renderer->SharedMesh(), nullptr);
  }

  // Each leaf: cover, block, two brass corners, then its three page pivots.
  for (int side = 0; side < 2; ++side) {
    const Transform& leaf = side == 0 ? *book.Left() : *book.Right();
    // Mirrors the expected x, so one set of numbers serves both leaves.
    const float c = side == 0 ? -1.0f : 1.0f;
    ASSERT_EQ(leaf.ChildCount(), 7);
    for (const int k : {2, 3}) {
      EXPECT_EQ(leaf.Child(k).Name(), "Brass corner");
      ExpectNear(leaf.Child(k).LocalPosition(), {0.8f * c, -0.044f, k == 2 ? -0.49f : 0.49f});
      EXPECT_EQ(leaf.Child(k).GameObject().GetComponent<platform::MeshRenderer>()->SharedMaterial(),
                brass);
    }
    for (int i = 0; i < 3; ++i) {
      // Page numbers run over the whole book: 0 to 2 on the left leaf, 3 to 5 on the right, from
      // the bottom page up.
      const Transform* pivot = book.Leaf(3 * side + i);
      ASSERT_NE(pivot, nullptr);
      EXPECT_EQ(pivot, &leaf.Child(4 + i));
      EXPECT_EQ(pivot->Name(), "Fluttering page " + std::to_string(i));
      // The pivot is an empty joint near the spine and the page box is its child, shifted
      // outwards. The box on the left reaches from x = -0.80 to -0.02, so turning the pivot swings
      // the page about its inner edge and not its middle.
      EXPECT_EQ(pivot->GameObject().GetComponent<platform::MeshRenderer>(), nullptr);
      // The pivots are 0.012 apart, just the thickness of a page, so closed pages lie on each
      // other without overlapping: 0.035, 0.047 and 0.059.
      ExpectNear(pivot->LocalPosition(), {0.0f, 0.035f + 0.012f * static_cast<float>(i), 0.0f});
      // Only the top page carries its five ink lines.
      ASSERT_EQ(pivot->ChildCount(), i == 2 ? 6 : 1);
    }
    const Transform& top = *book.Leaf(3 * side + 2);
    // Child 0 is the page itself, so the ink starts at 1. The five lines run from z = -0.31 to
    // 0.21 in steps of 0.13, alternating long and short.
    for (int j = 0; j < 5; ++j) {
      const Transform& line = top.Child(1 + j);
      EXPECT_EQ(line.Name(), "Ink line");
      ExpectNear(line.LocalPosition(), {0.43f * c, 0.011f, 0.13f * static_cast<float>(j) - 0.31f});
      ExpectNear(line.LocalScale(), {j % 2 == 0 ? 0.5f : 0.41f, 0.008f, 0.018f});
      EXPECT_EQ(line.GameObject().GetComponent<platform::MeshRenderer>()->SharedMaterial(), ink);
    }
  }
}

TEST_F(HoundOpenBookTest, EachBookHoversAtItsOwnHeadingTiltedAndSwaying) {
  struct Case {
    int Index;
    float Time;
  };
  for (const Case c : {Case{0, 0.0f}, Case{1, 0.0f}, Case{3, 0.7f}, Case{4, 12.25f}}) {
    const float i = static_cast<float>(c.Index);
    // One sine drives both the pitch and the roll, and a slower one the heading. The index is part
    // of both phases, so neighbouring books do not sway together, and the 61 degrees per book
    // spread their headings.
    const float a = std::sin(3.4f * c.Time + 1.7f * i);
    const float b = std::sin(0.8f * c.Time + i);
    EXPECT_TRUE(Same(HoundOpenBook::Rotation(c.Index, c.Time),
                     platform::Euler(19.0f + 3.0f * a, 61.0f * i + 20.0f + 9.0f * b, 5.0f * a)))
        << c.Index << " at " << c.Time;
  }
  // Written out in plain numbers as a check that does not repeat the formula: both sines are zero
  // here.
  EXPECT_TRUE(Same(HoundOpenBook::Rotation(0, 0.0f), platform::Euler(19.0f, 20.0f, 0.0f)));
}

TEST_F(HoundOpenBookTest, PagesFanThreeSixAndNineDegreesAndFlutterWiderWithCharge) {
  // At time 0 page 0's flutter is exactly half.
  EXPECT_FLOAT_EQ(HoundOpenBook::PageAngle(0, 0.0f, 0.0f), -4.5f);
  EXPECT_FLOAT_EQ(HoundOpenBook::PageAngle(0, 0.0f, 1.0f), -7.5f);
  // Each page's phase is moved on by 1.3, so page 3 uses 3.9. The sine is about -0.69, and the
  // angle about 3.47 degrees.
  EXPECT_FLOAT_EQ(HoundOpenBook::PageAngle(3, 0.0f, 0.0f),
                  3.0f + 3.0f * (0.5f + 0.5f * std::sin(3.9f)));
  for (int k = 0; k < 6; ++k) {
    // The resting fan depends on the page's place in its own leaf: 3, 6 and 9 degrees from the
    // bottom up.
    const float rest = 3.0f * static_cast<float>(k % 3 + 1);
    // Turns the left leaf's angles positive, so one pair of limits fits both sides.
    const float s = k < 3 ? -1.0f : 1.0f;
    for (float t = 0.0f; t < 3.0f; t += 0.05f) {
      const float idle = s * HoundOpenBook::PageAngle(k, t, 0.0f);
      const float charged = s * HoundOpenBook::PageAngle(k, t, 1.0f);
      EXPECT_GE(idle, rest - 1e-5f);
      EXPECT_LE(idle, rest + 3.0f + 1e-5f);
      // Charge widens the flutter only outwards. A page never closes below its resting angle,
      // which keeps the fan in order at the inner limit.
      EXPECT_GE(charged, rest - 1e-5f);
      EXPECT_LE(charged, rest + 9.0f + 1e-5f);
    }
  }
}

TEST_F(HoundOpenBookTest, PosingSetsTheWorldTiltTheChargedScaleTheCoversAndThePages) {
  platform::GameObject& holder = platform::GameObject::Create("holder");
  // The holder is turned by 90 degrees on purpose. A tilt set as a local rotation would come out
  // turned with it, while the book must keep its heading in the world.
  holder.Transform().SetRotation(platform::Euler(0.0f, 90.0f, 0.0f));
  const auto m = Toon("m");
  HoundOpenBook book(&holder.Transform(), 1, m, m, m, m);
  struct Case {
    float Charge;
    float Scale;
  };
  const float t = 0.4f;
  // The scale is 0.68 plus a tenth of the charge, with the charge held between 0 and 1. A charge
  // of 0.5 gives 0.73, 3 gives the same 0.78 as 1, and -1 the same 0.68 as 0.
  for (const Case c : {Case{0.0f, 0.68f}, Case{0.5f, 0.73f}, Case{1.0f, 0.78f}, Case{3.0f, 0.78f},
                       Case{-1.0f, 0.68f}}) {
    SCOPED_TRACE(c.Charge);
    book.Pose(t, 1, c.Charge);
    EXPECT_TRUE(Same(book.Root()->Rotation(), HoundOpenBook::Rotation(1, t)));
    ExpectNear(book.Root()->LocalScale(), Vector3{c.Scale});
    // The covers breathe with the same sine that sways the book, here for index 1. They open to 17
    // degrees either side, give or take 3, with opposite signs so that both rise together.
    const float a = std::sin(3.4f * t + 1.7f);
    EXPECT_TRUE(Same(book.Left()->LocalRotation(), platform::Euler(0.0f, 0.0f, -17.0f - 3.0f * a)));
    EXPECT_TRUE(Same(book.Right()->LocalRotation(), platform::Euler(0.0f, 0.0f, 17.0f + 3.0f * a)));
    for (int k = 0; k < 6; ++k)
      EXPECT_TRUE(Same(book.Leaf(k)->LocalRotation(),
                       platform::Euler(0.0f, 0.0f, HoundOpenBook::PageAngle(k, t, c.Charge))))
          << k;
  }
}

// Drives the attack effects through hand-made fight states. A test sets the tomes and the stage
// with Enter, calls Show for one frame and reads the book views.
class HoundBooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Step(1.0 / 60.0);
    // The effects are made without borrowed materials, so the books use the ones the effects
    // create themselves.
    effects = std::make_unique<HoundAttackEffects>(nullptr, nullptr, nullptr, nullptr);
    body.Radius = sim::SimScalar(2);
    Enter(sim::AiAttack::None, sim::AiStage::Chase, 0, 0);
  }
  void Enter(sim::AiAttack attack, sim::AiStage stage, int start, int end) {
    state.Ai.State = sim::StateId(attack, stage);
    state.Ai.StateStartTick = start;
    state.Ai.StateEndTick = end;
    // The start of the wind-up is recorded only on entering that stage. Other stages leave the old
    // value, as a later stage may still be read against it.
    if (stage == sim::AiStage::WindUp) state.WindUpStartTick = start;
  }
  // Takes a boss attack and looks up its AI attack in the table, so tests can name the boss's own
  // attacks.
  void Enter(sim::BossAttack attack, sim::AiStage stage, int start, int end) {
    Enter(sim::AiAttacks::FromBoss[static_cast<int>(attack)], stage, start, end);
  }
  void Show(float progress = 0.0f) {
    // Cleared first, so the list afterwards holds only what this one call added.
    shapes.clear();
    effects->Show(state, body, shapes, nullptr, tick, progress, nullptr, nullptr, engine);
  }
  // Sends the event a burned tome raises. The other fields stay zero, so only the kind of moment
  // and the place can matter.
  void Burn(float x, float y) {
    sim::SimEvent e{};
    e.Type = sim::SimEventType::HoundZoneMoment;
    e.Other = static_cast<int>(sim::HoundZoneMoment::TomeBurned);
    e.Position = V(x, y);
    effects->OnEvent(e, engine);
  }
  // Looked up afresh on each use, because the list of views can grow during Show and a kept
  // reference might then be stale.
  Transform& Book(int i) { return *effects->Books()[static_cast<std::size_t>(i)].Root(); }
  bool Shown(int i) { return Book(i).GameObject().ActiveSelf(); }
  float Now() const { return tick * Frame; }

  platform::Platform host;
  std::unique_ptr<HoundAttackEffects> effects;
  sim::BossState state;
  sim::EnemyState body;
  std::vector<HoundAttackEffects::Shape> shapes;
  // Two clocks run apart: tick places and sways the books in simulation time, engine gives the age
  // of burned ones in seconds. A test can move one and hold the other still.
  float tick = 300.0f;
  float engine = 20.0f;
};

TEST_F(HoundBooksTest, TheEffectsOwnFiveHiddenBooksOnFourArchiveMaterials) {
  Transform* root = effects->Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "Hound attack effects");
  ASSERT_EQ(effects->Books().size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Book(i).Parent(), root);
    EXPECT_EQ(Book(i).Name(), "Charged archive volume " + std::to_string(i + 1));
    EXPECT_FALSE(Shown(i));
  }
  struct Owned {
    const char* Name;
    platform::Color Colour;
  };
  const Owned owned[] = {{"Hound archive leather", {0.12f, 0.3f, 0.45f, 1.0f}},
                         {"Hound archive parchment", {0.98f, 0.91f, 0.69f, 1.0f}},
                         {"Hound archive brass", {0.86f, 0.63f, 0.25f, 1.0f}},
                         {"Hound archive ink", {0.15f, 0.19f, 0.27f, 1.0f}}};
  // The order is fixed: leather, parchment, brass, ink. The books pick their materials by this
  // index.
  for (int i = 0; i < 4; ++i) {
    const platform::MaterialPtr& m = effects->Owned(i);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name(), owned[i].Name);
    EXPECT_EQ(m->GetVector("_BaseColor"), platform::Vector4(owned[i].Colour));
    EXPECT_FLOAT_EQ(m->GetFloat("_RimStrength"), 0.12f);
  }
  const auto* spine =
      Book(0).Find("Bound spine")->GameObject().GetComponent<platform::MeshRenderer>();
  EXPECT_EQ(spine->SharedMaterial(), effects->Owned(0));

  // A glowing seal lends its surface, not its glow.
  auto seal = std::make_shared<platform::Material>("Velmora/Lit", "seal");
  seal->EnableKeyword("_EMISSION");
  seal->SetFloat("_TintStrength", 0.8f);
  // The seal goes in as the second argument. The brass must be a copy of it with its own name,
  // colour and rim, and with the glow keyword and tint switched off.
  const HoundAttackEffects lent(nullptr, seal, nullptr, nullptr);
  const platform::MaterialPtr& brass = lent.Owned(2);
  EXPECT_EQ(brass->Name(), "Hound archive brass");
  EXPECT_FALSE(brass->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(brass->GetVector("_Color"), platform::Vector4(0.86f, 0.63f, 0.25f, 1.0f));
  EXPECT_FLOAT_EQ(brass->GetFloat("_TintStrength"), 0.0f);
  EXPECT_FLOAT_EQ(brass->GetFloat("_RimStrength"), 0.12f);
  // The lent seal still glows, which shows that the changes went to the copy and not to the
  // caller's material.
  EXPECT_TRUE(seal->IsKeywordEnabled("_EMISSION"));
}

TEST_F(HoundBooksTest, LiveBooksFloatOverTheTomesAndOpenWithThePageStormsTell) {
  state.Hound.Books = {V(3, 0), V(0, 4), V(-2, -2)};
  Show();
  // Views are used from the first on, one for each tome, and the spare ones stay hidden.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(i), i < 3) << i;
  // The simulation is flat: its X and Y become the world's x and z, and the height comes from the
  // hover curve.
  const sim::Vec2 at = state.Hound.Books[1];
  ExpectNear(
      Book(1).Position(),
      {sim::ToSingle(at.X), presentation::HoundTomeView::BookLift(Now(), 1), sim::ToSingle(at.Y)});
  EXPECT_TRUE(Same(Book(1).Rotation(), HoundOpenBook::Rotation(1, Now())));
  ExpectNear(Book(1).LocalScale(), Vector3{0.68f});

  Enter(sim::BossAttack::PageStorm, sim::AiStage::WindUp, 290, 320);
  // The wind-up's progress of 0.5 is passed on as the book's charge, hence 0.68 + 0.05.
  Show(0.5f);
  ExpectNear(Book(2).LocalScale(), Vector3{0.73f});
  // The tell's circles are drawn on the same books.
  EXPECT_EQ(shapes.size(), 3u);

  // The books go when the fight shows death; fewer tomes hide the rest.
  Enter(sim::AiAttack::None, sim::AiStage::Dead, 300, 300);
  Show();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Shown(i)) << i;
  Enter(sim::AiAttack::None, sim::AiStage::Chase, 300, 300);
  state.Hound.Books.resize(1);
  Show();
  EXPECT_TRUE(Shown(0));
  EXPECT_FALSE(Shown(1));
}

TEST_F(HoundBooksTest, TheNewestFourSummonedBooksGrowOutOfTheFloor) {
  // One tome more than the five views made at the start, so a sixth view has to be added.
  state.Hound.Books = {V(1, 0), V(2, 0), V(3, 0), V(4, 0), V(5, 0), V(6, 0)};
  Enter(sim::BossAttack::PageStorm, sim::AiStage::Gathering, 290, 320);
  struct Case {
    float Progress;
    float Scale;
    float Sink;
  };
  // The growth is a smooth step of the progress: 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625,
  // and the book still sits 0.84375 of 0.65 m too low. At 0 the scale is kept at 0.001 instead of
  // zero, and progress past 1 counts as 1.
  for (const Case c : {Case{0.0f, 0.001f, 0.65f}, Case{0.25f, 0.15625f, 0.84375f * 0.65f},
                       Case{0.5f, 0.5f, 0.325f}, Case{1.0f, 1.0f, 0.0f}, Case{2.0f, 1.0f, 0.0f}}) {
    SCOPED_TRACE(c.Progress);
    Show(c.Progress);
    ASSERT_EQ(effects->Books().size(), 6u);
    for (int i = 0; i < 6; ++i) {
      // With six books the newest four are indices 2 to 5. The two older ones keep their full size
      // and height while the others grow.
      const bool newest = i >= 2;
      ExpectNear(Book(i).LocalScale(), Vector3{0.68f * (newest ? c.Scale : 1.0f)});
      EXPECT_NEAR(Book(i).Position().y,
                  presentation::HoundTomeView::BookLift(Now(), i) - (newest ? c.Sink : 0.0f), 1e-4f)
          << i;
    }
  }
}

TEST_F(HoundBooksTest, ABurnedBookRisesThreeMetresAndShrinksAwayInHalfASecond) {
  state.Hound.Books = {V(3, 0)};
  Burn(-4.0f, 2.0f);
  ASSERT_EQ(effects->Burned().size(), 1u);
  struct Case {
    float Age;
    float Height;
    float Scale;
  };
  // With p = age / 0.55 the book rises by 3 p² from a height of 2 and its scale is 1 - p². At
  // 0.275 s p is 0.5, giving 2.75 and 0.75; at 0.44 s p is 0.8, giving 3.92 and 0.36.
  for (const Case c : {Case{0.0f, 2.0f, 1.0f}, Case{0.275f, 2.75f, 0.75f},
                       Case{0.44f, 2.0f + 3.0f * 0.64f, 0.36f}}) {
    SCOPED_TRACE(c.Age);
    const float at = engine;
    engine += c.Age;
    Show();
    // Put back after each case, so the ages are all measured from the same burning and do not add
    // up.
    engine = at;
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
    ExpectNear(Book(1).Position(), {-4.0f, c.Height, 2.0f});
    ExpectNear(Book(1).LocalScale(), Vector3{0.68f * c.Scale});
    // The live tome takes view 0, so the burned one is drawn by view 1, yet it turns by the
    // heading of index 0.
    EXPECT_TRUE(Same(Book(1).Rotation(), HoundOpenBook::Rotation(0, Now())));
  }
  // Six burned at once need views beyond the five made.
  for (int i = 0; i < 5; ++i) Burn(static_cast<float>(i), 0.0f);
  Show();
  // One live tome and six burned ones make seven, two more than the views made at the start.
  EXPECT_EQ(effects->Books().size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(Shown(i)) << i;
  engine += 0.5625f;  // past 0.55 s, exactly representable
  Show();
  EXPECT_TRUE(effects->Burned().empty());
  // Starts at 1 because view 0 still belongs to the live tome, which does not burn out.
  for (int i = 1; i < 7; ++i) EXPECT_FALSE(Shown(i)) << i;

  // Clearing forgets the burning books; destroying takes the root.
  Burn(1.0f, 1.0f);
  // Hide also drops the burning books, so they cannot come back with the next Show, and it hides
  // the live one although its tome is still in the state.
  effects->Hide();
  EXPECT_TRUE(effects->Burned().empty());
  EXPECT_FALSE(Shown(0));
  effects->Destroy();
  EXPECT_EQ(effects->Root(), nullptr);
  EXPECT_TRUE(effects->Books().empty());
}

}  // namespace

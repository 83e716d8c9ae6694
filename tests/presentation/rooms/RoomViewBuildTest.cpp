// Building generated rooms: the pieces placed by kind, a second build of
// the same layout, the round boss room, the budget warning and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/sys/Log.h"
#include "sim/core/Errors.h"
#include "sim/core/SimScalarFloat.h"
#include "tests/presentation/rooms/RoomFixture.h"

namespace {

using rooms_testing::Layout;
using rooms_testing::RoomTest;

// Pins one generated room down to its exact piece counts, then builds it again to show that the
// pieces are reused.
TEST_F(RoomTest, TheFirstRoomOfSeedOneIsBuiltPieceByPieceAndAgainFromThePool) {
  const auto layout = Layout(1, 1);
  // These assertions fix what the generator returned. If generation changes, the test stops here
  // instead of reporting a long list of differing pieces.
  ASSERT_EQ(layout->Theme, sim::RoomTheme::Catacomb);
  ASSERT_EQ(layout->Archetype, sim::RoomArchetype::Cross);
  ASSERT_EQ(layout->Stamps.size(), 9u);
  int rebuilt = 0;
  View->Rebuilt.push_back([&] { ++rebuilt; });
  View->Build(layout, nullptr, nullptr);
  // The whole maps are compared, so a piece name missing from this table fails just as a wrong
  // count does.
  const std::map<std::string, int> expected{{"Bench", 1},
                                            {"Brazier", 4},
                                            {"Burial Niches", 4},
                                            {"Candle Stand", 1},
                                            {"Candles", 3},
                                            {"Column", 3},
                                            {"Corner", 6},
                                            {"Door Crown", 1},
                                            {"Floor Edge", 17},
                                            {"Floor Large", 22},
                                            {"Floor Slab", 15},
                                            {"Floor Small", 26},
                                            {"Floor Small Alt", 8},
                                            {"Floor Worn", 7},
                                            {"Focal Small", 1},
                                            {"Low Corner", 6},
                                            {"Low Wall", 9},
                                            {"Low Wall Half", 3},
                                            {"Rift Bay", 1},
                                            {"Rift Floor", 1},
                                            {"Sarcophagus Pillar", 2},
                                            {"Skulls", 4},
                                            {"Torch", 6},
                                            {"Urn", 8},
                                            {"Wall", 9},
                                            {"Wall Half", 7},
                                            {"Wall Niche", 11}};
  EXPECT_EQ(Counts(), expected);
  EXPECT_EQ(View->Layout(), layout);
  EXPECT_EQ(View->Kit()->Theme, sim::RoomTheme::Catacomb);
  // The counts above add up to 186, so the first build made each piece exactly once and left none
  // spare.
  const int made = View->PiecesMade();
  EXPECT_EQ(made, 186);

  // Calling Build directly does not skip a layout that is already shown: the pieces are placed
  // again and Rebuilt is raised a second time.
  View->Build(layout, nullptr, nullptr);
  EXPECT_EQ(Counts(), expected);
  EXPECT_EQ(View->PiecesMade(), made) << "a second build takes every piece from the pool";
  EXPECT_EQ(rebuilt, 2);
  // The entry is the south recess and exit 1 a rift bay: both anchored.
  ASSERT_NE(View->EntryAnchor(), nullptr);
  ASSERT_NE(View->DoorAnchor(0), nullptr);
  EXPECT_EQ(View->DoorAnchor(0)->GameObject().Name(), "Door 0");
  // This room has one exit, so -1 and 1 lie just outside the valid indices on either side; both
  // give null instead of failing.
  EXPECT_EQ(View->DoorAnchor(-1), nullptr);
  EXPECT_EQ(View->DoorAnchor(1), nullptr);
}

// The boss room has no stamps. Its outline comes from the circular bound, so the walls are checked
// by distance from the centre and not by an exact count of pieces.
TEST_F(RoomTest, TheRoundBossRoomHasAPolygonWallAndSixGravePillars) {
  const auto layout = Layout(1, 6);
  ASSERT_EQ(layout->Archetype, sim::RoomArchetype::Round);
  ASSERT_EQ(layout->Size, sim::RoomSize::Large);
  ASSERT_TRUE(layout->Stamps.empty());
  ASSERT_TRUE(layout->Shape->Bound.has_value());
  View->Build(layout, nullptr, nullptr);
  const auto counts = Counts();
  const float radius = sim::ToSingle(layout->Shape->Bound->Radius);
  // Every wall piece stands on the circle's polygon, outside the bound.
  int walls = 0;
  for (platform::GameObject* piece : View->Pieces()) {
    const std::string& name = piece->Name();
    if (name != "Wall" && name != "Wall Niche" && name != "Wall Half" && name != "Low Wall" &&
        name != "Low Wall Half")
      continue;
    const platform::Vector3 p = piece->Transform().LocalPosition();
    // Pieces are placed relative to the room's centre, so the length on the floor plane is the
    // distance from the middle of the circle.
    const float distance = std::hypot(p.x, p.z);
    // The recess walls of the entry stand behind the south door.
    if (distance > radius + 3.0f) continue;
    EXPECT_GT(distance, radius - 2.5f) << name;
    ++walls;
  }
  // Keeps the loop honest: had the names matched nothing, its distance checks would have passed
  // without looking at a single wall.
  EXPECT_GE(walls, 16);
  ASSERT_EQ(View->GravePillarPieces().size(), 6u);
  for (platform::GameObject* pillar : View->GravePillarPieces()) {
    const platform::Vector3 p = pillar->Transform().LocalPosition();
    // The pillars stand in a ring 9 units from the centre, each stretched to 1.15 of its height.
    EXPECT_NEAR(std::hypot(p.x, p.z), 9.0f, 0.05f);
    EXPECT_NEAR(pillar->Transform().LocalScale().y, 1.15f, 1e-5f);
  }
  EXPECT_EQ(counts.at("Corner"), 6);
  EXPECT_EQ(View->Torches(), 5);
}

// Drives the build timer with a made-up clock, so the warning does not depend on how fast the
// machine is.
TEST_F(RoomTest, ABuildOverBudgetWarnsAndStillRaisesRebuilt) {
  const auto arena =
      sim::RoomGen::Build(1, 1, 2, sim::RoomSpec(sim::RoomReward::None), sim::RoomArchetype::Arena);
  ASSERT_EQ(arena->Archetype, sim::RoomArchetype::Arena);
  // The clock gives 100.0 first and 163.2 from then on, since the last value is never removed. A
  // build that reads it at its start and end measures 63.2 ms, above the budget of 50.
  std::vector<double> times{100.0, 163.2};
  View->SetClock([&] {
    const double t = times.front();
    if (times.size() > 1) times.erase(times.begin());
    return t;
  });
  std::vector<platform::LogEntry> warnings;
  // The sink writes into a local vector, so the previous sink is put back right after the build.
  // The ASSERT below may leave the test early, and a sink still installed would then refer to a
  // vector that is gone.
  const auto previous = platform::Log::SetSink([&](const platform::LogEntry& e) {
    if (e.Level == platform::LogLevel::Warning) warnings.push_back(e);
  });
  bool rebuilt = false;
  View->Rebuilt.push_back([&] { rebuilt = true; });
  View->Build(arena, nullptr, nullptr);
  platform::Log::SetSink(previous);
  // The two readings are subtracted as floating point, hence the small tolerance.
  EXPECT_NEAR(View->LastBuildMs(), 63.2f, 1e-3f);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].Message, "RoomView: the Arena room took 63.2 ms to build (budget 50 ms).");
  EXPECT_TRUE(rebuilt);
}

TEST_F(RoomTest, BadInputIsRefusedAndAMissingThemeFallsBackToTheFirstKit) {
  EXPECT_THROW(View->Build(nullptr, nullptr, nullptr), sim::ArgumentNullException);
  // A theme no kit has is drawn with the first kit.
  const auto& kits = presentation::RoomKits::Build();
  auto& only = platform::GameObject::Create("Library Only");
  // This view knows a single theme, taken from the second place in the shared kits, while the
  // layout asks for Catacomb.
  auto& library = only.AddComponent<presentation::RoomView>(
      presentation::RoomView::Setup{.Runner = nullptr,
                                    .Themes = {kits.Themes[1]},
                                    .PracticeTheme = nullptr,
                                    .HubTheme = nullptr,
                                    .Hub = nullptr});
  const auto catacomb = Layout(1, 1);
  library.Build(catacomb, nullptr, nullptr);
  // The fallback changes only the theme. The layout's own IdentityIndex still picks the variant
  // within it, which is why the expected kit is found through ForIdentity.
  EXPECT_EQ(library.Kit(), &kits.Themes[1]->ForIdentity(catacomb->IdentityIndex));
  EXPECT_EQ(library.Kit()->Theme, sim::RoomTheme::Library);
  EXPECT_FALSE(library.Pieces().empty());

  auto& bare = platform::GameObject::Create("No Kit");
  auto& none = bare.AddComponent<presentation::RoomView>(presentation::RoomView::Setup{});
  // Written as try and catch so that the message can be compared too; EXPECT_THROW checks only the
  // type.
  try {
    none.Build(Layout(1, 1), nullptr, nullptr);
    FAIL() << "a build without kits throws";
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "RoomView has no theme kit.");
  }
  // The refused build leaves nothing half done: the view does not count as built and holds no
  // pieces.
  EXPECT_FALSE(none.Built());
  EXPECT_TRUE(none.Pieces().empty());
}

// Builds a room, then another, then the first again. Dressing that depended on earlier builds, or
// on what the pool held, would come out different the second time.
TEST_F(RoomTest, RoomDressingIsTheSameForTheSameLayoutWhateverCameBefore) {
  const auto first = Layout(1, 1);
  View->Build(first, nullptr, nullptr);
  // Names and positions are copied because the pieces themselves go back to the pool and are
  // placed anew by the next build; kept pointers would show the later room.
  std::vector<std::pair<std::string, platform::Vector3>> before;
  for (platform::GameObject* piece : View->Pieces())
    before.emplace_back(piece->Name(), piece->Transform().LocalPosition());
  View->Build(Layout(1, 2), nullptr, nullptr);
  View->Build(first, nullptr, nullptr);
  std::vector<std::pair<std::string, platform::Vector3>> after;
  for (platform::GameObject* piece : View->Pieces())
    after.emplace_back(piece->Name(), piece->Transform().LocalPosition());
  // The order in which pieces are listed is not part of the promise, so both lists are sorted by
  // name, x and z. Height is no sort key, but the final comparison still covers it, and does so
  // exactly.
  const auto byName = [](const auto& a, const auto& b) {
    return std::tie(a.first, a.second.x, a.second.z) < std::tie(b.first, b.second.x, b.second.z);
  };
  std::sort(before.begin(), before.end(), byName);
  std::sort(after.begin(), after.end(), byName);
  EXPECT_EQ(before, after);
}

}  // namespace

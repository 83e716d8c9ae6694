/*
 * Pins the geometry that mirrors stamps inside the sections of a room: how the main axis is
 * chosen, which section wholly holds a rectangle, on which side of the axis it lies and where its
 * images land. Footprints are cell rectangles with both ends included. Rectangle, L and Cross
 * build the section lists that SectionOf searches; Twin gives one mirror image, and Orbit gathers
 * the distinct images of a stamp. The order of sections and images is checked too.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "sim/runs/rooms/StampSections.h"

namespace sim {
namespace {

using Axis = StampSections::Axis;
using Image = StampSections::Image;
using Section = StampSections::Section;

// Returns the images in the order Orbit writes them, so the comparisons below fix that order, with
// the stamp's own position first.
std::vector<Image> OrbitOf(const Section& section, StampKind kind, bool vertical, int c0, int r0,
                           int c1, int r1) {
  std::vector<Image> images = {Image(99, 99, true)};  // stale content is cleared
  StampSections::Orbit(section, kind, vertical, c0, r0, c1, r1, images);
  return images;
}

// The bound is inclusive: 20 / 16 is exactly 1.25 and gives Horizontal, while 19 / 16 falls short.
// A square falls to Vertical.
TEST(StampSections, RectAxisIsHorizontalFromAQuarterWiderThanTall) {
  EXPECT_EQ(StampSections::RectAxis(20, 16), Axis::Horizontal);
  EXPECT_EQ(StampSections::RectAxis(19, 16), Axis::Vertical);
  EXPECT_EQ(StampSections::RectAxis(16, 20), Axis::Vertical);
  EXPECT_EQ(StampSections::RectAxis(15, 15), Axis::Vertical);
  EXPECT_EQ(StampSections::RectAxis(25, 9), Axis::Horizontal);
}

TEST(StampSections, FactoriesBuildTheirSectionsInOrder) {
  const StampSections hall = StampSections::Rectangle(1, 1, 25, 9);
  EXPECT_EQ(hall.MainAxis(), Axis::Horizontal);
  // The first and last row add up to 1 + 9, twice the centre row, so row r mirrors to 10 - r
  // without half cells.
  EXPECT_EQ(hall.MainSum(), 10);
  ASSERT_EQ(hall.Sections().size(), 1u);
  EXPECT_EQ(hall.Sections()[0], Section(1, 1, 25, 9, Axis::Horizontal));

  const StampSections arena = StampSections::Rectangle(1, 1, 15, 15);
  EXPECT_EQ(arena.MainAxis(), Axis::Vertical);
  EXPECT_EQ(arena.MainSum(), 16);

  // The L of a 17 x 17 plan with 9-thick arms, corner at the lower left...
  const StampSections l = StampSections::L(1, 1, 9, 1, 8, 1, 8);
  EXPECT_EQ(l.MainAxis(), Axis::Diagonal);
  EXPECT_EQ(l.MainSum(), 0);
  EXPECT_EQ(l.MainConnector(), Section(1, 1, 9, 9, Axis::Diagonal));
  const std::vector<Section> lSections(l.Sections().begin(), l.Sections().end());
  // The corner comes first, then the horizontal and the vertical arm. Each arm starts just past
  // the 9-thick corner, at 1 + 9 = 10, and ends at 10 + 8 - 1 = 17.
  EXPECT_EQ(lSections, (std::vector<Section>{Section(1, 1, 9, 9, Axis::Diagonal),
                                             Section(10, 1, 17, 9, Axis::Horizontal),
                                             Section(1, 10, 9, 17, Axis::Vertical)}));
  // ... and mirrored in x: the corner at the lower right, the arm going west.
  const StampSections mirrored = StampSections::L(9, 1, 9, -1, 8, 1, 8);
  EXPECT_EQ(mirrored.MainAxis(), Axis::AntiDiagonal);
  const std::vector<Section> mSections(mirrored.Sections().begin(), mirrored.Sections().end());
  EXPECT_EQ(mSections, (std::vector<Section>{Section(9, 1, 17, 9, Axis::AntiDiagonal),
                                             Section(1, 1, 8, 9, Axis::Horizontal),
                                             Section(9, 10, 17, 17, Axis::Vertical)}));
  // Arms of length 0 are left out of an L.
  EXPECT_EQ(StampSections::L(1, 1, 9, 1, 0, 1, 0).Sections().size(), 1u);

  // The centre is 7 cells wide from (5, 5) and so spans 5 to 11; the arm lengths follow as west 3,
  // east 4, south 0, north 4.
  const StampSections cross = StampSections::Cross(5, 5, 7, 3, 4, 0, 4);
  EXPECT_EQ(cross.MainAxis(), Axis::Vertical);
  EXPECT_EQ(cross.MainSum(), 16);
  const std::vector<Section> cSections(cross.Sections().begin(), cross.Sections().end());
  // Unlike an L, a cross keeps an arm of length 0, as the inverted rows 5 to 4, so the north arm
  // stays at index 4.
  EXPECT_EQ(cSections,
            (std::vector<Section>{
                Section(5, 5, 11, 11, Axis::Square), Section(2, 5, 4, 11, Axis::Horizontal),
                Section(12, 5, 15, 11, Axis::Horizontal), Section(5, 5, 11, 4, Axis::Vertical),
                Section(5, 12, 11, 15, Axis::Vertical)}));
}

TEST(StampSections, SectionOfFindsTheFirstWholeContainer) {
  const StampSections cross = StampSections::Cross(5, 5, 7, 3, 4, 0, 4);
  EXPECT_EQ(cross.SectionOf(5, 5, 11, 11), 0);
  EXPECT_EQ(cross.SectionOf(2, 6, 4, 6), 1);
  EXPECT_EQ(cross.SectionOf(4, 6, 5, 6), -1);  // straddles the west arm and the centre
  EXPECT_EQ(cross.SectionOf(6, 4, 6, 4), -1);  // the empty south arm holds nothing
  EXPECT_EQ(cross.SectionOf(6, 12, 6, 14), 4);
  EXPECT_EQ(StampSections::None().SectionOf(1, 1, 1, 1), -1);
  EXPECT_TRUE(StampSections::None().Sections().empty());
}

TEST(StampSections, SideIsTheSignOfTheOffsetFromTheMainAxis) {
  const StampSections arena = StampSections::Rectangle(1, 1, 15, 15);  // vertical axis at column 8
  const StampSections hall = StampSections::Rectangle(1, 1, 25, 9);    // horizontal axis at row 5
  const StampSections diagonal = StampSections::L(1, 1, 9, 1, 8, 1, 8);
  const StampSections anti = StampSections::L(9, 1, 9, -1, 8, 1, 8);  // through (9, 9), slope -1
  struct Case {
    const StampSections* Sections;
    int C0, R0, C1, R1;
    int Side;
  };
  // A straight axis compares the sum of the two edges with MainSum: columns 7 + 9 = 16 give 0, 2 +
  // 3 = 5 gives -1. The diagonal compares column with row, the anti-diagonal their sum with 18:
  // (10, 2) gives 12, so -1. Both lines run on past the corner square, as (1, 12) lies in an arm.
  const std::vector<Case> cases = {
      {&arena, 7, 3, 9, 3, 0},    {&arena, 2, 3, 3, 3, -1},   {&arena, 9, 3, 9, 3, 1},
      {&hall, 3, 4, 3, 6, 0},     {&hall, 3, 1, 4, 1, -1},    {&hall, 3, 6, 3, 6, 1},
      {&diagonal, 3, 3, 3, 3, 0}, {&diagonal, 4, 1, 4, 1, 1}, {&diagonal, 1, 12, 1, 12, -1},
      {&anti, 12, 6, 12, 6, 0},   {&anti, 10, 2, 10, 2, -1},  {&anti, 16, 16, 16, 16, 1},
      {nullptr, 1, 1, 3, 3, 0},
  };
  // A null Sections in the table stands for this one, which has no axis and answers 0.
  const StampSections none = StampSections::None();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.C0) + "," + std::to_string(c.R0) + " side " +
                 std::to_string(c.Side));
    const StampSections& s = c.Sections ? *c.Sections : none;
    EXPECT_EQ(s.Side(c.C0, c.R0, c.C1, c.R1), c.Side);
  }
}

TEST(StampSections, TwinMirrorsAcrossEachAxis) {
  struct Case {
    Section In;
    StampKind Kind;
    bool Vertical;
    int C0, R0, C1, R1;
    // The expected position is the lowest column and row of the mirrored footprint, not the image
    // of the stamp's first cell.
    int Tc, Tr;
    bool Tv;
  };
  // Columns 2 to 4 under the sum 16 become 12 to 14. Across the anti-diagonal with sum 10 a cell
  // (c, r) goes to (10 - r, 10 - c), so columns 2 to 4 in row 3 become column 7, rows 6 to 8.
  const std::vector<Case> cases = {
      // Across column 8 of a 15-wide section; a dais is addressed by its centre.
      {Section(1, 1, 15, 15, Axis::Vertical), StampKind::LowWall, false, 2, 4, 4, 4, 12, 4, false},
      {Section(1, 1, 15, 15, Axis::Vertical), StampKind::Dais, false, 4, 2, 6, 4, 11, 3, false},
      {Section(1, 1, 25, 9, Axis::Horizontal), StampKind::LowWall, true, 3, 1, 3, 3, 3, 7, true},
      // A horizontal line becomes vertical across either diagonal.
      {Section(1, 1, 9, 9, Axis::Diagonal), StampKind::LowWall, false, 2, 4, 4, 4, 4, 2, true},
      {Section(1, 1, 9, 9, Axis::AntiDiagonal), StampKind::LowWall, false, 2, 3, 4, 3, 7, 6, true},
      // A square stamp mapped onto itself keeps its orientation.
      {Section(1, 1, 9, 9, Axis::Diagonal), StampKind::Large, true, 3, 3, 4, 4, 3, 3, true},
      {Section(1, 1, 9, 9, Axis::Diagonal), StampKind::Large, true, 3, 5, 4, 6, 5, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.In.Axis)) + " at " + std::to_string(c.C0) + "," +
                 std::to_string(c.R0));
    const Image twin = StampSections::Twin(c.In, c.Kind, c.Vertical, c.C0, c.R0, c.C1, c.R1);
    EXPECT_EQ(twin.Column, c.Tc);
    EXPECT_EQ(twin.Row, c.Tr);
    EXPECT_EQ(twin.Vertical, c.Tv);
  }
}

// An image equal to the stamp is not listed twice: column 8 mirrors to 16 - 8 = 8 and leaves one
// member, while column 7 goes to 9.
TEST(StampSections, OrbitOfAMirroredSectionHasOneOrTwoMembers) {
  const Section vertical(1, 1, 15, 15, Axis::Vertical);
  EXPECT_EQ(OrbitOf(vertical, StampKind::Pillar, false, 8, 5, 8, 5),
            (std::vector<Image>{Image(8, 5, false)}));
  EXPECT_EQ(OrbitOf(vertical, StampKind::Pillar, false, 7, 5, 7, 5),
            (std::vector<Image>{Image(7, 5, false), Image(9, 5, false)}));
  // A dais centred on the line is its own image.
  EXPECT_EQ(OrbitOf(vertical, StampKind::Dais, true, 7, 4, 9, 6),
            (std::vector<Image>{Image(8, 5, true)}));
  const Section diagonal(1, 1, 9, 9, Axis::Diagonal);
  EXPECT_EQ(OrbitOf(diagonal, StampKind::Large, false, 3, 3, 4, 4),
            (std::vector<Image>{Image(3, 3, false)}));
}

// The images come as the stamp, its mirror in columns, in rows and in both, then the four
// transposed ones in the same pattern, with repeats dropped. The low wall at (2, 2) still has
// eight, because its transposed image at the same cell differs in Vertical.
TEST(StampSections, OrbitOfASquareSectionHasOneFourOrEightMembers) {
  const Section square(1, 1, 9, 9, Axis::Square);  // centre cell (5, 5)
  EXPECT_EQ(OrbitOf(square, StampKind::Pillar, false, 5, 5, 5, 5),
            (std::vector<Image>{Image(5, 5, false)}));
  // On a diagonal, and on a centre line.
  EXPECT_EQ(OrbitOf(square, StampKind::Pillar, false, 3, 3, 3, 3),
            (std::vector<Image>{Image(3, 3, false), Image(7, 3, false), Image(3, 7, false),
                                Image(7, 7, false)}));
  // A pillar does not turn: its transposed images at (2, 5) and (8, 5) keep Vertical true.
  EXPECT_EQ(OrbitOf(square, StampKind::Pillar, true, 5, 2, 5, 2),
            (std::vector<Image>{Image(5, 2, true), Image(5, 8, true), Image(2, 5, true),
                                Image(8, 5, true)}));
  EXPECT_EQ(OrbitOf(square, StampKind::Pillar, false, 2, 3, 2, 3).size(), 8u);
  // A line stamp turns in the four transposed images.
  EXPECT_EQ(OrbitOf(square, StampKind::LowWall, false, 2, 2, 4, 2),
            (std::vector<Image>{Image(2, 2, false), Image(6, 2, false), Image(2, 8, false),
                                Image(6, 8, false), Image(2, 2, true), Image(8, 2, true),
                                Image(2, 6, true), Image(8, 6, true)}));
  // A dais at the centre of the square is alone.
  EXPECT_EQ(OrbitOf(square, StampKind::Dais, false, 4, 4, 6, 6),
            (std::vector<Image>{Image(5, 5, false)}));
}

}  // namespace
}  // namespace sim

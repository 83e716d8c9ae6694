/*
 * Checks how a boss ultimate's damage window is divided into evenly spaced pulses. Count gives the
 * number of pulses, OffsetOf maps a pulse index to its tick within the window, IndexAt maps a tick
 * back to an index, and Share divides the damage between the pulses.
 */
#include "sim/bosses/common/UltimateWindow.h"

#include <gtest/gtest.h>

#include "sim/core/tuning/Tuning.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

TEST(UltimateWindow, DefaultsLandSixPulsesTenTicksApart) {
  const int window = UltimateWindow::WindowTicks(Tuning::UltimateWindowSeconds);
  const int count =
      UltimateWindow::Count(Tuning::UltimateWindowSeconds, Tuning::UltimateTickSeconds);
  ASSERT_EQ(window, 60);
  ASSERT_EQ(count, 6);
  for (int k = 0; k < count; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(UltimateWindow::OffsetOf(k, window, count), 10 * k);
    // IndexAt undoes OffsetOf: k = 3 gives tick 30, and tick 30 gives 3 again.
    EXPECT_EQ(UltimateWindow::IndexAt(10 * k, window, count), k);
  }
  EXPECT_EQ(UltimateWindow::IndexAt(10, window, count), 1);
  EXPECT_EQ(UltimateWindow::IndexAt(11, window, count), -1);
  EXPECT_EQ(UltimateWindow::IndexAt(-1, window, count), -1);
  // The window is half open. Six pulses start at ticks 0 to 50, so tick 60 is already outside.
  EXPECT_EQ(UltimateWindow::IndexAt(60, window, count), -1);
  // A zero count yields -1 here, whereas OffsetOf throws on it.
  EXPECT_EQ(UltimateWindow::IndexAt(0, window, 0), -1);
  EXPECT_EQ(UltimateWindow::Share(SimScalar(150), count), SimScalar(25));
}

TEST(UltimateWindow, CountRoundsHalvesToEvenAndIsAtLeastOne) {
  EXPECT_EQ(UltimateWindow::Count(SimScalar(5), SimScalar(2)), 2);  // 2.5
  EXPECT_EQ(UltimateWindow::Count(SimScalar(7), SimScalar(2)), 4);  // 3.5
  EXPECT_EQ(UltimateWindow::Count(SimScalar(1), SimScalar(4)), 1);  // 0.25
}

TEST(UltimateWindow, OffsetsTruncateAndAZeroCountFails) {
  EXPECT_EQ(UltimateWindow::OffsetOf(1, 10, 3), 3);
  // 2 * 10 / 3 is 6.67, cut to 6.
  EXPECT_EQ(UltimateWindow::OffsetOf(2, 10, 3), 6);
  EXPECT_THAT([] { UltimateWindow::OffsetOf(1, 10, 0); },
              ThrowsSim<DivideByZeroException>("Attempted to divide by zero."));
}

}  // namespace
}  // namespace sim

/*
 * Checks the form of a log line and the two places lines can go, standard error and a file. The
 * target belongs to Log itself and not to an object, so a change made by one test would carry over
 * to the next. The fixture therefore resets it after each test.
 */
#include "platform/sys/Log.h"

#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sys/Files.h"
#include "platform/sys/SysError.h"
#include "tests/platform/sys/TempFolder.h"

namespace platform {
namespace {

class LogTest : public test::TempFolderTest {
 protected:
  // The target is reset first, so Log has left the file before the base class removes the folder
  // that holds it.
  void TearDown() override {
    Log::ToStandardError();
    TempFolderTest::TearDown();
  }
};

TEST_F(LogTest, LinesCarryTheAreaPrefixAndGoToStandardErrorByDefault) {
  EXPECT_EQ(Log::Line("Profile", "could not save (disk full)"),
            "[Profile] could not save (disk full)");
  EXPECT_EQ(Log::Line("", "bare"), "bare");
  ::testing::internal::CaptureStderr();
  Log::Warning("Profile", "one");
  Log::Info("Recording", "two");
  Log::Error("", "three");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[Profile] one\n[Recording] two\nthree\n");
}

TEST_F(LogTest, FileTargetAppendsWholeLinesFromManyThreads) {
  const auto path = Folder() / "velmora.log";
  // The line already in the file shows that ToFile appends instead of starting the file over.
  Files::ReplaceAtomically(path, std::string_view("[Old] kept\n"));
  Log::ToFile(path);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < 200; ++i)
        Log::Info("T" + std::to_string(t),
                  "line " + std::to_string(i) + " of a message long enough to tear");
    });
  for (std::thread& writer : writers) writer.join();
  Log::ToStandardError();

  const std::string text = Files::ReadAll(path);
  std::vector<int> next(4, 0);
  std::size_t at = 0;
  int lines = 0;
  ASSERT_TRUE(text.starts_with("[Old] kept\n"));
  at = text.find('\n') + 1;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at, end - at);
    ASSERT_EQ(line.substr(0, 2), "[T");
    // One character is enough for the thread number, as it runs from 0 to 3.
    const int t = line[2] - '0';
    ASSERT_EQ(line, Log::Line("T" + std::to_string(t), "line " + std::to_string(next[t]) +
                                                           " of a message long enough to tear"));
    ++next[t];
    ++lines;
    at = end + 1;
  }
  EXPECT_EQ(lines, 800);
}

TEST_F(LogTest, UnopenableFileThrowsAndKeepsTheCurrentTarget) {
  // The parent folder "missing" is never made, so the file cannot be created.
  EXPECT_THROW(Log::ToFile(Folder() / "missing" / "x.log"), SysError);
  ::testing::internal::CaptureStderr();
  Log::Info("Area", "still here");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[Area] still here\n");
}

}  // namespace
}  // namespace platform

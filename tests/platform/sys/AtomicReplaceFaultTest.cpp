// A writer killed at any moment of an atomic replace leaves the old file or
// the new one under the target's name, never a mix. Each case forks a child
// that replaces a large file and is killed with SIGKILL: first at fixed points
// of the write (the child stops there and tells the parent), then after a
// spread of delays with no stop at all.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sys/Files.h"
#include "tests/platform/sys/TempFolder.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

// Old and new differ in size and in every byte, so any mix shows.
std::string Pattern(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint32_t x = seed;
  for (char& c : bytes) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

const std::string& OldBytes() {
  static const std::string bytes = Pattern(16u << 20, 1);
  return bytes;
}
const std::string& NewBytes() {
  static const std::string bytes = Pattern(24u << 20, 2);
  return bytes;
}

// The child's stop: when the write reaches StopAt, say so on the pipe and wait
// to be killed.
Files::ReplaceStage StopAt = Files::ReplaceStage::Wrote;
int ToParent = -1;
void StopHere(Files::ReplaceStage stage, std::uint64_t written) {
  const bool halfWritten = stage == Files::ReplaceStage::Wrote && written >= NewBytes().size() / 2;
  if (stage != StopAt || (stage == Files::ReplaceStage::Wrote && !halfWritten)) return;
  const char stopped = 's';
  (void)!::write(ToParent, &stopped, 1);
  for (;;) ::pause();
}

class AtomicReplaceFaultTest : public test::TempFolderTest {
 protected:
  std::filesystem::path Target() const { return Folder() / "recording.bin"; }

  void PutOld() {
    std::ofstream out(Target(), std::ios::binary | std::ios::trunc);
    out.write(OldBytes().data(), static_cast<std::streamsize>(OldBytes().size()));
  }

  // Forks a child that replaces Target with NewBytes; stop (when given) makes
  // it wait at that stage, else it is killed after delay. True when the kill
  // ended it rather than the child finishing first.
  bool KillWriter(const Files::ReplaceStage* stop, std::chrono::microseconds delay) {
    (void)NewBytes();  // made before the fork, so the child starts writing at once
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      ToParent = fds[1];
      if (stop != nullptr) {
        StopAt = *stop;
        Files::SetReplaceHookForTests(StopHere);
      }
      try {
        Files::ReplaceAtomically(Target(), NewBytes());
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    if (stop != nullptr) {
      pollfd ready{fds[0], POLLIN, 0};
      EXPECT_EQ(::poll(&ready, 1, 20000), 1) << "the child never reached its stop";
    } else {
      std::this_thread::sleep_for(delay);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    ::close(fds[0]);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's write failed";
    }
    return WIFSIGNALED(status);
  }

  // The target is whole, old or new; returns true for new.
  bool TargetIsWhole() {
    const std::string now = Files::ReadAll(Target());
    const bool isOld = now == OldBytes(), isNew = now == NewBytes();
    EXPECT_TRUE(isOld || isNew) << "the target holds " << now.size() << " bytes of neither";
    return isNew;
  }

  std::vector<std::filesystem::path> Leftovers() {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
      if (entry.path() != Target()) found.push_back(entry.path());
    return found;
  }
};

TEST_F(AtomicReplaceFaultTest, KilledAtEachStageLeavesOldOrNewWhole) {
  struct Case {
    Files::ReplaceStage Stop;
    bool ExpectNew;
  };
  const Case cases[] = {
      {Files::ReplaceStage::Wrote, false},    // half the bytes written
      {Files::ReplaceStage::Flushed, false},  // all on the device, not renamed
      {Files::ReplaceStage::Renamed, true},   // renamed, folder not yet flushed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Stop));
    PutOld();
    ASSERT_TRUE(KillWriter(&c.Stop, {}));
    EXPECT_EQ(TargetIsWhole(), c.ExpectNew);
    // Only the cut-off temporary may remain, and no listing takes it.
    const std::vector<std::filesystem::path> left = Leftovers();
    EXPECT_EQ(left.size(), c.ExpectNew ? 0u : 1u);
    for (const auto& path : left) {
      EXPECT_TRUE(Files::IsTemporaryName(path.filename().string())) << path;
      std::filesystem::remove(path);
    }
    EXPECT_THAT(Files::List(Folder(), "*"), ElementsAre(Target()));
  }
}

TEST_F(AtomicReplaceFaultTest, KilledAfterAnyDelayLeavesOldOrNewWhole) {
  // Kills spread over the time one whole replace takes here, and past it,
  // land in the writes, the flush and the rename alike.
  PutOld();
  const auto start = std::chrono::steady_clock::now();
  Files::ReplaceAtomically(Target(), NewBytes());
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  int sawOld = 0, sawNew = 0;
  for (const int eighths : {0, 2, 4, 6, 9, 16}) {
    const auto delay = whole * eighths / 8;
    SCOPED_TRACE(delay.count());
    PutOld();
    KillWriter(nullptr, delay);
    (TargetIsWhole() ? sawNew : sawOld) += 1;
    for (const auto& path : Leftovers()) {
      EXPECT_TRUE(Files::IsTemporaryName(path.filename().string())) << path;
      std::filesystem::remove(path);
    }
    EXPECT_THAT(Files::List(Folder(), "*.bin"), ElementsAre(Target()));
  }
  RecordProperty("wholeMicroseconds", static_cast<int>(whole.count()));
  RecordProperty("old", sawOld);
  RecordProperty("new", sawNew);
}

}  // namespace
}  // namespace platform

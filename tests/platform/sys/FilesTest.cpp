/*
 * Tests the file helpers on a real temporary folder: atomic replacement, listing by pattern, write
 * times, moving, deleting and clearing up after killed writers. Replacement writes a hidden
 * temporary beside the target and renames it over, so much of the checking concerns that
 * temporary: its name, its absence from listings and its removal after errors. Touch and Names set
 * up and inspect the folder without the code under test. Failures are expected as SysError,
 * carrying a code and a message with the path.
 */
#include "platform/sys/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sys/Clock.h"
#include "platform/sys/SysError.h"
#include "tests/platform/sys/TempFolder.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class FilesTest : public test::TempFolderTest {
 protected:
  // Truncates a file that already exists, and binary mode writes the bytes as given.
  void Touch(const std::string& name, const std::string& bytes = "x") {
    std::ofstream(Folder() / name, std::ios::binary) << bytes;
  }
  // Lists every entry, hidden ones and folders included, so a leftover temporary shows up.
  // Directory order is unspecified, hence the sort.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FilesTest, ReplaceAtomicallyCreatesAndReplacesLeavingNoTemporary) {
  const auto target = Folder() / "profile.json";
  Files::ReplaceAtomically(target, std::string_view("first"));
  EXPECT_EQ(Files::ReadAll(target), "first");
  // The explicit length of 4 keeps the bytes after the embedded zero, which would otherwise end
  // the string at "a".
  const std::string binary("a\0b\xff", 4);
  Files::ReplaceAtomically(target, binary);
  EXPECT_EQ(Files::ReadAll(target), binary);
  // Replacing with nothing must leave an empty file, not the old content.
  Files::ReplaceAtomically(target, std::string_view());
  EXPECT_EQ(Files::ReadAll(target), "");
  EXPECT_THAT(Names(), ElementsAre("profile.json"));
}

TEST_F(FilesTest, OwnerOnlyFilesAreUnreadableToOthers) {
  const auto target = Folder() / "secrets.json";
  Files::ReplaceAtomically(target, std::string_view("{}"), FileAccess::OwnerOnly);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Seen from inside the write, after the flush: the one extra entry in the
// folder is the temporary, named so that no listing takes it.
std::vector<std::string> SeenAtFlush;
// The hook is handed only a stage and a number, so the folder to look at and the names it finds
// pass through these globals.
std::filesystem::path WatchedFolder;
void RecordFolder(Files::ReplaceStage stage, std::uint64_t) {
  // The hook is called with a stage; acting on Flushed alone records the folder once per
  // replacement.
  if (stage != Files::ReplaceStage::Flushed) return;
  for (const auto& entry : std::filesystem::directory_iterator(WatchedFolder))
    SeenAtFlush.push_back(entry.path().filename().string());
}

// The target exists beforehand, so the hook must find exactly two entries: the old file and the
// temporary.
TEST_F(FilesTest, TemporaryIsHiddenUniqueAndNeverListed) {
  Touch("run.vqxrun", "old");
  WatchedFolder = Folder();
  SeenAtFlush.clear();
  Files::SetReplaceHookForTests(RecordFolder);
  Files::ReplaceAtomically(Folder() / "run.vqxrun", std::string_view("new"));
  // Uninstalled at once, so replacements in later tests do not add to the record.
  Files::SetReplaceHookForTests(nullptr);

  ASSERT_EQ(SeenAtFlush.size(), 2u);
  // A dot sorts before r, so the temporary comes first.
  std::sort(SeenAtFlush.begin(), SeenAtFlush.end());
  const std::string& temporary = SeenAtFlush[0];
  EXPECT_EQ(SeenAtFlush[1], "run.vqxrun");
  const std::string prefix = ".run.vqxrun." + std::to_string(::getpid()) + "-";
  ASSERT_THAT(temporary, StartsWith(prefix));
  // After the process id and dash come 16 more characters, then the 4 of ".tmp".
  EXPECT_EQ(temporary.size(), prefix.size() + 16 + 4);
  EXPECT_TRUE(temporary.ends_with(".tmp"));
  EXPECT_TRUE(Files::IsTemporaryName(temporary));
  EXPECT_FALSE(Files::MatchesPattern(temporary, "*.vqxrun"));

  // A temporary left by a killed writer stays out of every listing.
  Touch(temporary, "cut off");
  // Even a bare star, which matches any name, must pass over the temporary.
  EXPECT_THAT(Files::List(Folder(), "*"), ElementsAre(Folder() / "run.vqxrun"));
  EXPECT_EQ(Files::ReadAll(Folder() / "run.vqxrun"), "new");
}

TEST_F(FilesTest, ReplaceFailureThrowsAndLeavesNothingBehind) {
  try {
    Files::ReplaceAtomically(Folder() / "missing" / "a.json", std::string_view("x"));
    FAIL() << "no error";
  } catch (const SysError& error) {
    // The parent folder is missing, so the temporary cannot be created either and the system's own
    // error comes through.
    EXPECT_EQ(error.Code(), std::errc::no_such_file_or_directory);
    EXPECT_THAT(error.Message(),
                StartsWith("could not write " + (Folder() / "missing" / "a.json").string() + ": "));
  }
  // The rename fails when the target is a folder; the temporary goes with it.
  std::filesystem::create_directory(Folder() / "taken");
  // The file inside shows afterwards that the failed replacement left the folder's content alone.
  Touch("taken/keep", "k");
  EXPECT_THROW(Files::ReplaceAtomically(Folder() / "taken", std::string_view("x")), SysError);
  EXPECT_THAT(Names(), ElementsAre("taken"));
  EXPECT_EQ(Files::ReadAll(Folder() / "taken" / "keep"), "k");
}

TEST_F(FilesTest, ListMatchesWholeNamesOfRegularFilesSorted) {
  for (const char* name :
       {"b.vqxrun", "a.vqxrun", "b.vqxrun.partial", "notes.txt", ".b.vqxrun.1-00.tmp"})
    Touch(name);
  // Its name fits "*.vqxrun", but it is a folder, so the listing must omit it.
  std::filesystem::create_directory(Folder() / "c.vqxrun");

  EXPECT_THAT(Files::List(Folder(), "*.vqxrun"),
              ElementsAre(Folder() / "a.vqxrun", Folder() / "b.vqxrun"));
  EXPECT_THAT(Files::List(Folder(), "*.vqxrun.partial"),
              ElementsAre(Folder() / "b.vqxrun.partial"));
  // The question mark takes exactly one character and the star may take none, so "a.vqxrun" and
  // "b.vqxrun.partial" both fit.
  EXPECT_THAT(
      Files::List(Folder(), "?.vqxrun*"),
      ElementsAre(Folder() / "a.vqxrun", Folder() / "b.vqxrun", Folder() / "b.vqxrun.partial"));
  EXPECT_THAT(Files::List(Folder(), "*.json"), IsEmpty());
  // A missing folder is an error here, not an empty list.
  EXPECT_THROW(Files::List(Folder() / "missing", "*"), SysError);
}

TEST(FilesPatternTest, StarAndQuestionMark) {
  struct Case {
    const char* Name;
    const char* Pattern;
    bool Matches;
  };
  // A star may have to try again: "*abd" on "abcabd" fails at the first "ab", where c follows, and
  // must go on to the second. "*?*?*" needs at least two characters however the stars stretch.
  // Letter case counts.
  const Case cases[] = {
      {"abc", "abc", true},
      {"abc", "ab", false},
      {"abc", "a*c", true},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"ac", "a*c", true},
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"", "?", false},
      {"aaa", "a*a*a", true},
      {"aa", "a*a*a", false},
      {"abcabd", "*abd", true},
      {"abcab", "*abd", false},
      {"x.vqxrun.partial", "*.vqxrun", false},
      {"x.vqxrun", "*.vqxrun", true},
      {"ab", "*?*?*", true},
      {"a", "*?*?*", false},
      {"ABC", "abc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " ~ " + c.Pattern);
    EXPECT_EQ(Files::MatchesPattern(c.Name, c.Pattern), c.Matches);
  }
}

TEST_F(FilesTest, WriteTimeIsUtcFromTheEpoch) {
  using namespace std::chrono;
  Touch("dated");
  // 2021-03-04 05:06:07.5 UTC, set on the file directly.
  const timespec times[2] = {{1614834367, 500000000}, {1614834367, 500000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (Folder() / "dated").c_str(), times, 0), 0);
  // The same moment built from calendar parts: 18690 days of 86400 seconds plus 18367 seconds give
  // 1614834367, with the half second on top. Local time or a different epoch would show as a
  // difference.
  const system_clock::time_point expected =
      sys_days{year{2021} / March / 4} + hours{5} + minutes{6} + seconds{7} + milliseconds{500};
  EXPECT_EQ(Files::WriteTimeUtc(Folder() / "dated"), expected);

  // A fresh write is stamped now (file systems stamp with a coarse clock).
  Files::ReplaceAtomically(Folder() / "fresh", std::string_view("x"));
  const auto age = Clock::WallNow() - Files::WriteTimeUtc(Folder() / "fresh");
  // The coarse stamp need not agree exactly with the wall clock, so the distance is taken without
  // its sign.
  EXPECT_LT(abs(age), seconds{5});

  EXPECT_THROW(Files::WriteTimeUtc(Folder() / "missing"), SysError);
}

TEST_F(FilesTest, DeleteMoveExistsAndReadAll) {
  Touch("a", "alpha");
  EXPECT_TRUE(Files::Exists(Folder() / "a"));
  EXPECT_FALSE(Files::Exists(Folder()));  // a folder is not a file

  Touch("b", "beta");
  // The target already exists and is replaced by the moved file.
  Files::Move(Folder() / "a", Folder() / "b");
  EXPECT_EQ(Files::ReadAll(Folder() / "b"), "alpha");
  EXPECT_FALSE(Files::Exists(Folder() / "a"));
  EXPECT_THROW(Files::Move(Folder() / "a", Folder() / "c"), SysError);

  EXPECT_TRUE(Files::Delete(Folder() / "b"));
  // Nothing left to delete gives false, not an exception; a folder, below, does throw.
  EXPECT_FALSE(Files::Delete(Folder() / "b"));
  std::filesystem::create_directory(Folder() / "sub");
  EXPECT_THROW(Files::Delete(Folder() / "sub"), SysError);
  EXPECT_THAT(Names(), ElementsAre("sub"));

  try {
    Files::ReadAll(Folder() / "b");
    FAIL() << "no error";
  } catch (const SysError& error) {
    EXPECT_EQ(error.Code(), std::errc::no_such_file_or_directory);
  }
  Files::CreateFolders(Folder() / "x" / "y");
  // Creating folders that already exist is no error.
  Files::CreateFolders(Folder() / "x" / "y");
  EXPECT_TRUE(std::filesystem::is_directory(Folder() / "x" / "y"));
  Touch("plain");
  // A regular file cannot serve as a parent folder.
  EXPECT_THROW(Files::CreateFolders(Folder() / "plain" / "z"), SysError);
}

// Sets both access and write time far into the past, so that a file counts as stale whatever the
// exact age limit.
void Age(const std::filesystem::path& path) {
  struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001
  ASSERT_EQ(::utimes(path.c_str(), old), 0) << path;
}

// The accepted form is a dot, the target's name, a dot, a decimal process id, a dash, 16 hex
// digits of either case and ".tmp". The refused names each break one part: no id and digits, a
// letter as id, a g among the digits, 15 digits, no leading dot, an empty target name.
TEST_F(FilesTest, OnlyTheWritersOwnTemporaryNamesCount) {
  EXPECT_TRUE(Files::IsReplaceTemporaryName(".profile.json.4242-0123456789abcdef.tmp"));
  EXPECT_TRUE(Files::IsReplaceTemporaryName(".a.1-FFFFFFFFFFFFFFFF.tmp"));
  EXPECT_FALSE(Files::IsReplaceTemporaryName(".profile.json.tmp"));
  EXPECT_FALSE(Files::IsReplaceTemporaryName(".profile.json.x-0123456789abcdef.tmp"));
  EXPECT_FALSE(Files::IsReplaceTemporaryName(".profile.json.42-0123456789abcdeg.tmp"));
  EXPECT_FALSE(Files::IsReplaceTemporaryName(".profile.json.42-0123456789abcde.tmp"));
  EXPECT_FALSE(Files::IsReplaceTemporaryName("profile.json.42-0123456789abcdef.tmp"));
  EXPECT_FALSE(Files::IsReplaceTemporaryName("..42-0123456789abcdef.tmp"));
}

// Removal needs both an old write time and the writer's exact name form. The fresh file has only
// the form, and ".other.tmp" and "notes.tmp" have only the age.
TEST_F(FilesTest, StaleTemporariesOfKilledWritersAreRemovedAndNothingElse) {
  const std::string stale = ".profile.json.4242-0123456789abcdef.tmp";
  const std::string fresh = ".profile.json.4243-0123456789abcdef.tmp";
  for (const std::string& name : {stale, fresh, std::string(".other.tmp"), std::string("notes.tmp"),
                                  std::string("profile.json")})
    Touch(name);
  std::filesystem::create_directories(Folder() / "runs");
  // One folder down, so the cleanup has to descend to find it.
  const std::filesystem::path nested = Folder() / "runs" / ".run.json.7-00000000000000aa.tmp";
  std::ofstream(nested) << "x";
  for (const std::string& name :
       {stale, std::string(".other.tmp"), std::string("notes.tmp"), std::string("profile.json")})
    Age(Folder() / name);
  Age(nested);

  // The 2 are the stale file here and the nested one.
  EXPECT_EQ(Files::RemoveStaleTemporaries(Folder()), 2);
  EXPECT_THAT(Names(), ElementsAre(".other.tmp", fresh, "notes.tmp", "profile.json", "runs"));
  EXPECT_FALSE(std::filesystem::exists(nested));
  // Nothing to clean is no error, unlike listing a missing folder.
  EXPECT_EQ(Files::RemoveStaleTemporaries(Folder() / "missing"), 0);
}

}  // namespace
}  // namespace platform

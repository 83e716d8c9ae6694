/*
 * Follows preferences from memory to the JSON file and back. Set and Delete change only the open
 * store; Save writes the file, and a newly opened store shows what really reached it. The tests
 * also cover files with unusable content, entries that are not text and a path that cannot be
 * written.
 */
#include "platform/sys/PreferenceStore.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/Files.h"
#include "platform/sys/SysError.h"
#include "tests/platform/sys/TempFolder.h"

namespace platform {
namespace {

class PreferenceStoreTest : public test::TempFolderTest {
 protected:
  // Open is expected to use this path because the base fixture points VELMORA_DATA_DIR at
  // Folder()/data.
  std::filesystem::path DataFile() const { return Folder() / "data" / "preferences.json"; }
  void WriteDataFile(const std::string& text) {
    // The base fixture makes only the temporary folder, and a file stream does not create folders.
    std::filesystem::create_directories(DataFile().parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a store reads the file.
    std::ofstream(DataFile(), std::ios::binary) << text;
  }
};

TEST_F(PreferenceStoreTest, SetGetDeleteLiveInMemoryUntilSave) {
  PreferenceStore store = PreferenceStore::Open();
  EXPECT_EQ(store.Path(), DataFile());
  EXPECT_EQ(store.Get("Velmora.PartyRecovery.default.Code"), std::nullopt);
  store.Set("Velmora.PartyRecovery.default.Code", "ABCD");
  store.Set("Velmora.GameAuthorityResume.default.ABCD", "c2VjcmV0");
  store.Set("Velmora.PartyRecovery.default.Code", "WXYZ");  // keeps its place
  EXPECT_EQ(store.Get("Velmora.PartyRecovery.default.Code"), "WXYZ");
  EXPECT_FALSE(Files::Exists(DataFile()));

  store.Save();
  EXPECT_EQ(Files::ReadAll(DataFile()),
            "{\n  \"Velmora.PartyRecovery.default.Code\": \"WXYZ\",\n"
            "  \"Velmora.GameAuthorityResume.default.ABCD\": \"c2VjcmV0\"\n}\n");
  struct stat info {};
  ASSERT_EQ(::stat(DataFile().c_str(), &info), 0);
  // The mask drops the file type bits; what is left must be read and write for the owner and
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_TRUE(store.Delete("Velmora.PartyRecovery.default.Code"));
  EXPECT_FALSE(store.Delete("Velmora.PartyRecovery.default.Code"));
  // A second store reads the file, which still holds the entry because the deletion has not been
  // saved yet.
  EXPECT_EQ(PreferenceStore::Open().Get("Velmora.PartyRecovery.default.Code"), "WXYZ");
  store.Save();
  const PreferenceStore reopened = PreferenceStore::Open();
  EXPECT_EQ(reopened.Get("Velmora.PartyRecovery.default.Code"), std::nullopt);
  EXPECT_EQ(reopened.Get("Velmora.GameAuthorityResume.default.ABCD"), "c2VjcmV0");
}

TEST_F(PreferenceStoreTest, FileThatIsNotAnObjectReadsAsEmptyAndIsReplacedOnSave) {
  for (const char* text : {"not json", "[1,2]", "\"text\"", ""}) {
    SCOPED_TRACE(text);
    WriteDataFile(text);
    PreferenceStore store = PreferenceStore::Open();
    EXPECT_EQ(store.Get("a"), std::nullopt);
    store.Set("a", "1");
    store.Save();
    // The old content is gone entirely, so the result is the same for all four texts.
    EXPECT_EQ(Files::ReadAll(DataFile()), "{\n  \"a\": \"1\"\n}\n");
  }
}

TEST_F(PreferenceStoreTest, EntriesThatAreNotTextAreKeptButNotAnswered) {
  WriteDataFile(R"({"n":5,"s":"x","o":{"k":[1]}})");
  PreferenceStore store = PreferenceStore::Open();
  // The number 5 is not turned into the text "5"; the entry reads as absent, yet the save below
  // writes it back in its old place.
  EXPECT_EQ(store.Get("n"), std::nullopt);
  EXPECT_EQ(store.Get("s"), "x");
  store.Set("t", "y");
  store.Save();
  EXPECT_EQ(Files::ReadAll(DataFile()),
            "{\n  \"n\": 5,\n  \"s\": \"x\",\n  \"o\": {\n    \"k\": [\n      1\n    ]\n  },\n"
            "  \"t\": \"y\"\n}\n");
}

TEST_F(PreferenceStoreTest, StoresAtAnyPathAndFailsToSaveIntoAMissingFolder) {
  PreferenceStore store(Folder() / "elsewhere.json");
  store.Set("k", "v");
  store.Save();
  EXPECT_EQ(PreferenceStore(Folder() / "elsewhere.json").Get("k"), "v");
  // Opening with a missing folder does not throw; the error comes only from Save.
  PreferenceStore lost(Folder() / "no" / "such" / "prefs.json");
  lost.Set("k", "v");
  EXPECT_THROW(lost.Save(), SysError);
}

}  // namespace
}  // namespace platform

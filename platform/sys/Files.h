#pragma once
// Files as the game keeps them: whole files replaced atomically, listing by
// name pattern, UTC write times. Failures throw SysError (SysError.h).
//
// ReplaceAtomically writes a temporary file beside the target, flushes it to
// the device, renames it over the target and flushes the folder, so after a
// crash at any moment the target holds either its old bytes or the new ones.
// Temporary names start with '.' and end with ".tmp"; List never returns
// them, so no caller mistakes a cut-off temporary for a real file. When only
// the last step (flushing the folder) fails, it still throws: the target then
// holds the new bytes, but the rename may not survive a power cut.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Bytes.h"

namespace platform {

// Who may read a file that ReplaceAtomically creates. OwnerOnly is for files
// that hold secrets (the preferences hold the party resume claims).
enum class FileAccess : std::int32_t { Shared = 0, OwnerOnly = 1 };

namespace Files {

void ReplaceAtomically(const std::filesystem::path& target, ByteSpan bytes,
                       FileAccess access = FileAccess::Shared);
void ReplaceAtomically(const std::filesystem::path& target, std::string_view bytes,
                       FileAccess access = FileAccess::Shared);

// The whole file's bytes.
std::string ReadAll(const std::filesystem::path& path);

// Renames from over to (same file system) and flushes the folders.
void Move(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames from to to only when nothing at all is at to, and flushes the
// folders; a file that appears at to meanwhile is never replaced (throws
// with errc::file_exists).
void MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// True when anything is at path: a file, a folder, a link (even a dangling
// one), a fifo or a device.
bool AnythingAt(const std::filesystem::path& path) noexcept;

// Removes the file; false when there was none.
bool Delete(const std::filesystem::path& path);

// True for an existing regular file; any failure to look counts as no.
bool Exists(const std::filesystem::path& path) noexcept;

// Creates the folder and any missing parents; an existing one is fine.
void CreateFolders(const std::filesystem::path& folder);

// The regular files in folder (not below it) whose names match pattern, where
// '*' is any run of characters and '?' one character; sorted by name.
// Temporaries of ReplaceAtomically are never listed.
std::vector<std::filesystem::path> List(const std::filesystem::path& folder,
                                        std::string_view pattern);

// The last write time; system_clock counts UTC from the Unix epoch.
std::chrono::system_clock::time_point WriteTimeUtc(const std::filesystem::path& path);

bool MatchesPattern(std::string_view name, std::string_view pattern) noexcept;
bool IsTemporaryName(std::string_view name) noexcept;
// A name ReplaceAtomically itself draws: "." + name + "." + pid + "-" +
// 16 hex digits + ".tmp".
bool IsReplaceTemporaryName(std::string_view name) noexcept;

// Removes, in folder and below it, the temporaries of ReplaceAtomically that
// a killed writer left behind: only names it draws, only files last written
// before this process started. Returns how many went; a folder that cannot
// be read removes nothing.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

// Tests only: a hook that ReplaceAtomically calls at each stage, so a test can
// stop a writer at a known point. Null (the default) calls nothing.
enum class ReplaceStage : std::int32_t {
  Wrote = 0,    // after each piece of up to WritePiece bytes reached the temporary
  Flushed = 1,  // the temporary is on the device, not yet renamed
  Renamed = 2,  // the target holds the new bytes, the folder not yet flushed
};
inline constexpr std::size_t WritePiece = std::size_t{1} << 20;
using ReplaceHook = void (*)(ReplaceStage stage, std::uint64_t written);
void SetReplaceHookForTests(ReplaceHook hook) noexcept;

}  // namespace Files
}  // namespace platform

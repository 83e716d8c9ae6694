/*
 * Loads, migrates and saves one profile file, with a backup and a temporary beside it. Load judges
 * the version before the contents, passes an unusable file to KeepAside, and migrates and pads a
 * usable one. _guarded ties the two directions together: a failed read or a failed backup sets it,
 * nothing here clears it, and Save then throws before it touches the disk.
 */
#include "game/profile/ProfileStore.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "game/profile/ProfileJson.h"
#include "game/profile/ProfileName.h"
#include "platform/sys/DataFolder.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/SysError.h"
#include "sim/core/Errors.h"

namespace game {
namespace {

constexpr std::string_view Area = "Profile";

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
  std::filesystem::path sibling = path;
  // Appends to the whole name rather than replacing the extension: profile.json gives
  // profile.json.bak.
  sibling += suffix;
  return sibling;
}

// The steps run oldest first and each leaves the version that the next one tests, so version 1
// data passes through all of them in one call. Data already at version 4 is left as it is.
void Migrate(ProfileData& data) {
  if (data.version == 1) {
    // Clamped before doubling: 30 becomes 50 and then 100, 120 becomes 240, and 900 becomes 200
    // and then 400.
    data.touchAimSensitivityPercent = std::clamp(data.touchAimSensitivityPercent, 50, 200) * 2;
    data.version = 2;
  }
  if (data.version == 2) data.version = 3;
  if (data.version == 3) {
    // Only data from before version 4 is raised; a Low saved at version 4 stays Low.
    if (data.hitFlash == FlashLevel::Low) data.hitFlash = FlashLevel::Medium;
    data.version = 4;
  }
}

}  // namespace

ProfileStore::ProfileStore(std::filesystem::path path) : _path(std::move(path)) {
  if (_path.empty()) throw sim::ArgumentException("a profile needs a path", "path");
  _backupPath = WithSuffix(_path, ".bak");
  _tempPath = WithSuffix(_path, ".tmp");
}

std::filesystem::path ProfileStore::DefaultPath(std::span<const std::string> arguments) {
  const std::optional<std::string> name = ProfileFrom(arguments);
  const auto option = std::find(arguments.begin(), arguments.end(), "-profile");
  // ProfileFrom gives none for a missing option, a missing value and a refused value alike.
  // Searching again singles out the refused value, the one case that is logged.
  if (!name && option != arguments.end() && option + 1 != arguments.end()) {
    // The refused text comes from outside: only printable characters reach the log.
    std::string shown = *(option + 1);
    for (char& c : shown)
      if (c < 0x20 || c > 0x7e) c = '?';
    platform::Log::Warning(Area, "refused the profile name '" + shown +
                                     "' (use 1 to 30 letters, "
                                     "digits, '_' or '-'); using " +
                                     ProfileFileName(std::nullopt));
  }
  return platform::DataFolder::Path() / ProfileFileName(name);
}

ProfileData ProfileStore::Load() {
  // A missing file gives defaults without a warning and leaves _guarded false, so a later Save can
  // create it.
  if (!platform::Files::Exists(_path)) return ProfileData{};
  std::string text;
  try {
    text = platform::Files::ReadAll(_path);
  } catch (const platform::SysError& error) {
    // Refused access is treated like any other failed read: reported, and
    // the file is left alone.
    _guarded = true;
    platform::Log::Warning(Area, "could not read " + _path.string() + " (" +
                                     error.Code().message() + "); using defaults for this session");
    return ProfileData{};
  }
  const ProfileJson::Parsed parsed = ProfileJson::Read(text);
  std::string reason;
  // Testing the version before Data means a newer file is reported as newer when its fields were
  // refused, and is not loaded even when they all read.
  if (parsed.Version && *parsed.Version > ProfileData::CurrentVersion) {
    reason = "it is version " + std::to_string(*parsed.Version) + ", newer than this build's " +
             std::to_string(ProfileData::CurrentVersion);
  } else if (parsed.Version && *parsed.Version < 1) {
    reason = "it is version " + std::to_string(*parsed.Version) +
             ", older than any profile this build reads";
  } else if (!parsed.Data) {
    reason = "it is not a profile";
  }
  if (!reason.empty()) {
    KeepAside(reason);
    return ProfileData{};
  }
  ProfileData data = *parsed.Data;
  Migrate(data);
  data.Pad();
  return data;
}

void ProfileStore::Save(const ProfileData& data) {
  if (_guarded)
    throw platform::SysError(
        _path.string() + " holds a profile this session could not read or keep",
        std::make_error_code(std::errc::operation_not_permitted));
  // A bare file name has an empty parent path, and then there is no folder to create.
  if (const std::filesystem::path folder = _path.parent_path(); !folder.empty())
    platform::Files::CreateFolders(folder);
  // The temporary is itself written whole before it is renamed over the file.
  platform::Files::ReplaceAtomically(_tempPath, ProfileJson::Write(data));
  platform::Files::Move(_tempPath, _path);
}

void ProfileStore::KeepAside(std::string_view reason) {
  const std::string head = _path.string() + " was not used because " + std::string(reason);
  try {
    // This copies, so the unusable file stays at _path until a later Save replaces it. If the copy
    // fails, that file may be the only one left, hence _guarded.
    platform::Files::ReplaceAtomically(_backupPath, platform::Files::ReadAll(_path));
  } catch (const platform::SysError& error) {
    _guarded = true;
    platform::Log::Warning(Area, head + ", and it could not be kept as " + _backupPath.string() +
                                     " (" + error.Code().message() + "); defaults apply.");
    return;
  }
  platform::Log::Warning(Area,
                         head + ". It is kept as " + _backupPath.string() + "; defaults apply.");
}

}  // namespace game

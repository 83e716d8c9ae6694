#pragma once
// Reads and writes the profile file, migrates older versions and keeps
// unusable files aside as "<file>.bak".
//
// A save writes the whole file to "<file>.tmp" and renames it over the file,
// so a writer killed at any moment leaves either the old profile or the new
// one. A file that could not be read, or could not be kept aside, is never
// written over in this process: saves then fail and the change lives on in
// memory only, so a passing fault never costs the player their profile.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "game/profile/ProfileData.h"

namespace game {

class ProfileStore {
 public:
  // An empty path throws ArgumentException "a profile needs a path" ("path").
  explicit ProfileStore(std::filesystem::path path);

  const std::filesystem::path& Path() const { return _path; }
  const std::filesystem::path& BackupPath() const { return _backupPath; }
  const std::filesystem::path& TempPath() const { return _tempPath; }

  // The profile file in the data folder, named by "-profile" when given.
  static std::filesystem::path DefaultPath(std::span<const std::string> arguments);

  // Never fails: whatever goes wrong is logged and gives the defaults.
  ProfileData Load();

  // Throws platform::SysError when the file cannot be written, or must not
  // be (see above).
  void Save(const ProfileData& data);

  // Copies the file to BackupPath, replacing an older backup, and logs why.
  void KeepAside(std::string_view reason);

 private:
  std::filesystem::path _path;
  std::filesystem::path _backupPath;
  std::filesystem::path _tempPath;
  // Set when the file on disk holds what this process could not take in.
  bool _guarded = false;
};

}  // namespace game

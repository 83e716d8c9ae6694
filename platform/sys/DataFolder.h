#pragma once
// The folder where the game keeps what must survive a restart (profile,
// preferences, recordings, the archive):
//   $VELMORA_DATA_DIR when set, so tests and several local players on one
//   machine keep apart; else $XDG_DATA_HOME/velmora when that is an absolute
//   path; else ~/.local/share/velmora.
// Path() creates the folder on first use (owner-only, as it holds secrets);
// a folder that already exists is used as it is. Failures throw SysError.
#include <filesystem>

namespace platform::DataFolder {

std::filesystem::path Path();

// The folder Path() would use, without creating it.
std::filesystem::path Resolve();

}  // namespace platform::DataFolder

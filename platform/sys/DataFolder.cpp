/*
 * Picks the data folder from the environment or the user's home, and creates it on request.
 * Resolve only works out the name; Path takes that name, makes the parents, then the folder
 * itself, and checks what is there. Nothing is cached, so a changed variable counts from the next
 * call.
 */
#include "platform/sys/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/sys/SysError.h"

namespace platform::DataFolder {
namespace {

// A variable set to nothing counts as unset, so the next choice applies.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

std::filesystem::path Home() {
  if (const char* home = Variable("HOME")) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  throw SysError("no home folder: HOME is not set and the user has no entry",
                 std::make_error_code(std::errc::no_such_file_or_directory));
}

// "/a/b/" and "/a/b" name the same folder; keep the second form, whose parent
// is the folder above.
std::filesystem::path Tidy(std::filesystem::path folder) {
  folder = folder.lexically_normal();
  // The normal form keeps a trailing slash, which shows as an empty filename; the root is left
  // alone.
  if (folder.filename().empty() && folder.has_parent_path() && folder != folder.root_path())
    folder = folder.parent_path();
  return folder;
}

}  // namespace

std::filesystem::path Resolve() {
  if (const char* own = Variable("VELMORA_DATA_DIR")) {
    std::error_code error;
    // A relative value is resolved against the current directory of the moment; if that fails it
    // is used as given.
    const std::filesystem::path absolute = std::filesystem::absolute(own, error);
    return Tidy(error ? std::filesystem::path(own) : absolute);
  }
  // The base-directory convention ignores relative values.
  if (const char* xdg = Variable("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
    return Tidy(std::filesystem::path(xdg) / "velmora");
  return Tidy(Home() / ".local" / "share" / "velmora");
}

std::filesystem::path Path() {
  const std::filesystem::path folder = Resolve();
  // The parents are ordinary shared folders; only our own is made private.
  std::error_code error;
  std::filesystem::create_directories(folder.parent_path(), error);
  if (error)
    throw SysError("could not create the data folder " + folder.string() + ": " + error.message(),
                   error);
  // The mode is set at creation, so the folder is never open to others in between.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    SysError::ThrowErrno("could not create the data folder " + folder.string(), errno);
  // EEXIST also comes back when a plain file has the name. stat follows links, so a link to a
  // folder passes.
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    throw SysError("the data folder " + folder.string() + " is not a folder",
                   std::make_error_code(std::errc::not_a_directory));
  return folder;
}

}  // namespace platform::DataFolder

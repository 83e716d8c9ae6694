/*
 * Replaces, reads, moves, lists and deletes files through POSIX calls, turning failures into
 * SysError. A replacement is written to a temporary in the target's own folder, flushed, closed
 * and renamed over the target, and then the folder is flushed, so a reader sees either the old
 * file or the new one. The temporary's name has a fixed shape, which List uses to hide such files
 * and RemoveStaleTemporaries to find leftovers. The one piece of changing shared state is the test
 * hook, told of each stage.
 */
#include "platform/sys/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/sys/StrongRandom.h"
#include "platform/sys/SysError.h"

namespace platform::Files {
namespace {

// Null means no hook. The release store in SetReplaceHookForTests pairs with the acquire load in
// Notify.
std::atomic<ReplaceHook> Hook{nullptr};

void Notify(ReplaceStage stage, std::uint64_t written) {
  if (const ReplaceHook hook = Hook.load(std::memory_order_acquire)) hook(stage, written);
}

// A bare file name has an empty parent, which open would refuse; "." names the current folder
// instead.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Closes on every path out; a failed close is reported by Close() instead.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) noexcept : _fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  int Get() const noexcept { return _fd; }
  // 0 or the errno of close.
  int Close() noexcept {
    // The number is given up before closing, so the destructor cannot close it a second time, when
    // another thread may already have been given the same number.
    const int fd = _fd;
    _fd = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int _fd;
};

// 0 or the errno of the first failing write.
int WriteAll(int fd, ByteSpan bytes) {
  std::uint64_t written = 0;
  while (written < bytes.size()) {
    const std::size_t piece = std::min<std::size_t>(WritePiece, bytes.size() - written);
    // write may take fewer bytes than asked, so the loop moves on by n and offers the rest again.
    // An interrupted call wrote nothing and is simply repeated.
    const ssize_t n = ::write(fd, bytes.data() + written, piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<std::uint64_t>(n);
    Notify(ReplaceStage::Wrote, written);
  }
  return 0;
}

// Flushes a folder's entries (a rename lives there) to the device. File
// systems that cannot sync a folder answer EINVAL; nothing more can be done.
void FlushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) SysError::ThrowErrno("could not open the folder " + folder.string(), errno);
  FileDescriptor closer(fd);
  if (::fsync(fd) != 0 && errno != EINVAL)
    SysError::ThrowErrno("could not flush the folder " + folder.string(), errno);
}

// Temporaries written before this time belong to writers that are gone.
const std::time_t ProcessStarted = std::time(nullptr);

// "." + name + "." + pid + "-" + 16 random hex digits + ".tmp"; the name part
// is cut so the whole stays within the usual 255-byte name limit.
std::filesystem::path TemporaryFor(const std::filesystem::path& target) {
  std::array<std::uint8_t, 8> random{};
  RandomBytes(random);
  // Two dots, the dash, 16 digits and ".tmp" make 23 characters; with a seven-digit pid the
  // longest name is 200 + 23 + 7 = 230.
  std::string name = target.filename().string().substr(0, 200);
  // The temporary sits beside its target because rename cannot cross file systems.
  return FolderOf(target) /
         ("." + name + "." + std::to_string(::getpid()) + "-" + ToHex(random) + ".tmp");
}

}  // namespace

void ReplaceAtomically(const std::filesystem::path& target, ByteSpan bytes, FileAccess access) {
  // The process's umask still narrows these: 0666 under umask 022 gives 0644. The renamed file
  // brings its own mode, so the replaced file's permissions are not carried over.
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
  std::filesystem::path temporary;
  int fd = -1;
  // O_EXCL never reuses a name; a clash with another writer's draw just draws again.
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = TemporaryFor(target);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    // Only a name clash is worth another draw, and the eighth one (attempt 7) gives up; other
    // errors end at once.
    if (fd < 0 && (errno != EEXIST || attempt == 7))
      SysError::ThrowErrno("could not write " + target.string(), errno);
  }
  FileDescriptor file(fd);
  int error = WriteAll(fd, bytes);
  // The bytes must reach the device before the rename; otherwise a power cut could leave the
  // target's name on an incomplete file.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Close runs even after a failure, but the first error is the one reported.
  if (const int closeError = file.Close(); error == 0) error = closeError;
  if (error == 0) {
    Notify(ReplaceStage::Flushed, bytes.size());
    if (::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  }
  // Until the rename succeeds the target is untouched, so dropping the temporary undoes
  // everything. The code was saved in error because unlink may change errno.
  if (error != 0) {
    ::unlink(temporary.c_str());
    SysError::ThrowErrno("could not write " + target.string(), error);
  }
  Notify(ReplaceStage::Renamed, bytes.size());
  // A throw from here comes after the rename: the target already holds the new bytes, only their
  // lasting through a crash is in doubt.
  FlushFolder(FolderOf(target));
}

void ReplaceAtomically(const std::filesystem::path& target, std::string_view bytes,
                       FileAccess access) {
  ReplaceAtomically(target, AsBytes(bytes), access);
}

std::string ReadAll(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) SysError::ThrowErrno("could not read " + path.string(), errno);
  FileDescriptor file(fd);
  std::string bytes;
  struct stat info {};
  // The size is only a hint for the reservation. The loop reads until read returns 0, so a file
  // that grows, or one that reports size 0, is still read to its end.
  if (::fstat(fd, &info) == 0 && info.st_size > 0)
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) return bytes;
    if (n < 0) {
      if (errno == EINTR) continue;
      SysError::ThrowErrno("could not read " + path.string(), errno);
    }
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

// An existing file at the destination is replaced. A move to another file system fails and throws,
// as rename does not copy.
void Move(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0)
    SysError::ThrowErrno("could not move " + from.string() + " to " + to.string(), errno);
  FlushFolder(FolderOf(to));
  // A move between folders changes the entries of both. The paths are compared as text, so two
  // spellings of one folder merely flush it twice.
  if (FolderOf(from) != FolderOf(to)) FlushFolder(FolderOf(from));
}

void MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  // With RENAME_NOREPLACE the kernel checks and renames in one step, so no other process can
  // create the destination in between; an existing one gives EEXIST, which throws.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    // File systems without the flag: a hard link never replaces either.
    if (error != EINVAL && error != ENOSYS)
      SysError::ThrowErrno("could not move " + from.string() + " to " + to.string(), error);
    // link too fails with EEXIST when the destination exists. Until the old name is removed the
    // file has both names.
    if (::link(from.c_str(), to.c_str()) != 0)
      SysError::ThrowErrno("could not move " + from.string() + " to " + to.string(), errno);
    ::unlink(from.c_str());
  }
  FlushFolder(FolderOf(to));
  if (FolderOf(from) != FolderOf(to)) FlushFolder(FolderOf(from));
}

bool AnythingAt(const std::filesystem::path& path) noexcept {
  struct stat info {};
  // lstat looks at a link itself, so a dangling one counts. Errors other than ENOENT, such as a
  // folder that may not be searched, also answer true: only a proven absence is false.
  return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

bool Delete(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) == 0) return true;
  // A file already gone is an answer, not an error.
  if (errno == ENOENT) return false;
  SysError::ThrowErrno("could not delete " + path.string(), errno);
}

bool Exists(const std::filesystem::path& path) noexcept {
  struct stat info {};
  // stat follows links, so a link to a regular file counts, while a folder or a dangling link does
  // not.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void CreateFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw SysError("could not create the folder " + folder.string() + ": " + error.message(),
                   error);
}

std::vector<std::filesystem::path> List(const std::filesystem::path& folder,
                                        std::string_view pattern) {
  std::error_code error;
  std::vector<std::filesystem::path> found;
  // Looks at this folder alone, not at those below it; a missing folder sets error and throws
  // after the loop.
  std::filesystem::directory_iterator it(folder, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    // An entry whose type cannot be read, perhaps deleted meanwhile, is left out rather than
    // failing the whole list.
    if (!IsTemporaryName(name) && MatchesPattern(name, pattern) && it->is_regular_file(typeError))
      found.push_back(it->path());
  }
  if (error) throw SysError("could not list " + folder.string() + ": " + error.message(), error);
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

std::chrono::system_clock::time_point WriteTimeUtc(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    SysError::ThrowErrno("could not read the write time of " + path.string(), errno);
  const auto sinceEpoch =
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}

// Iterative matching with one backtrack point per '*': linear in practice and
// never recursive, whatever the pattern.
bool MatchesPattern(std::string_view name, std::string_view pattern) noexcept {
  std::size_t n = 0, p = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Remembers the star and first lets it stand for nothing. Each later mismatch returns to it
      // with one more character swallowed: for "abcb" and "*b", resumeAt goes 0, 1, then past the
      // first 'b' to 2 and 3, where the last 'b' ends both.
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsTemporaryName(std::string_view name) noexcept {
  // The shortest such name has one character between the dot and ".tmp", six in all.
  return name.size() > 5 && name.front() == '.' && name.ends_with(".tmp");
}

bool IsReplaceTemporaryName(std::string_view name) noexcept {
  constexpr std::size_t hex = 16;
  constexpr std::string_view tail = ".tmp";
  // The ones are the leading dot, a name character, the pid's dot, a pid digit and the dash: 5 +
  // 16 + 4 = 25. This bound also keeps hexStart at 5 or more, so the indexes below stay in range.
  if (!IsTemporaryName(name) || name.size() < 1 + 1 + 1 + 1 + 1 + hex + tail.size()) return false;
  const std::size_t hexStart = name.size() - tail.size() - hex;
  for (std::size_t i = hexStart; i < hexStart + hex; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  if (name[hexStart - 1] != '-') return false;
  std::size_t digits = 0;
  std::size_t i = hexStart - 1;
  // Reads the pid backwards from the dash, because the target's own name may contain dots, dashes
  // and digits. In ".a.7-" plus the rest, hexStart is 5 and the walk stops at i = 3, the least
  // accepted below.
  while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') {
    --i;
    ++digits;
  }
  // The pid's dot, with at least one character of the target's name before it.
  return digits > 0 && i >= 3 && name[i - 1] == '.';
}

// Covers the folders below as well. An error in the walk ends it quietly, and the count so far is
// returned.
int RemoveStaleTemporaries(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(folder, error);
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (!IsReplaceTemporaryName(name) || !it->is_regular_file(typeError)) continue;
    struct stat info {};
    // Times are compared in whole seconds, and one equal to the start is kept, since the file may
    // be in use.
    if (::lstat(it->path().c_str(), &info) != 0 || info.st_mtime >= ProcessStarted) continue;
    // Only a file removed by this call is counted; a failed unlink is passed over.
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

void SetReplaceHookForTests(ReplaceHook hook) noexcept {
  Hook.store(hook, std::memory_order_release);
}

}  // namespace platform::Files

/*
 * Takes a run's recording from start to final name. BeginAt encodes the header, claims the path in
 * a table shared by the whole process, opens and locks the partial file, and hands the stream to a
 * background sink. When the sink reports its end, Finalize syncs and renames the file, publishes
 * the result and drops the table entry. Lookups, pruning and the wait on quit consult that table
 * under its mutex, because a recording still being written is known there before its final name
 * exists on disk.
 */
#include "game/recording/RunRecordingFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <utility>

#include "game/recording/BackgroundRunRecordingSink.h"
#include "net/wire/WorldHash.h"
#include "platform/assets/Assets.h"
#include "platform/sys/Clock.h"
#include "platform/sys/DataFolder.h"
#include "platform/sys/Files.h"
#include "platform/sys/RandomId.h"
#include "platform/sys/SysError.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"

namespace game {
namespace {

struct Writer {
  std::shared_future<bool> Result;
};

// Outlives every writer thread, which may still finish after main returns.
struct WriterTable {
  std::mutex Mutex;
  std::map<std::filesystem::path, Writer> Entries;
};

// The table is allocated on first use and not deleted, so no static destructor can take it away
// from a thread that is still in Finalize. Initialization of the local static is thread-safe by
// the language.
WriterTable& Writers() {
  static auto* table = new WriterTable;
  return *table;
}

// The shared state outlives the local promise, and since the value is set before the promise dies,
// waiters get the value and not a broken promise error.
std::shared_future<bool> Ready(bool value) {
  std::promise<bool> promise;
  promise.set_value(value);
  return promise.get_future().share();
}

// Writes straight to a file descriptor it owns and holds an exclusive lock on;
// a failed write sets the stream's badbit, so the sink sees it.
class LockedFileBuffer final : public std::streambuf {
 public:
  explicit LockedFileBuffer(int fd) : _fd(fd) {
    // The put area spans the whole buffer, so overflow runs once 65536 bytes are waiting, or
    // sooner work is done by sync when the stream is flushed.
    setp(_buffer.data(), _buffer.data() + _buffer.size());
  }
  // The last drain has no one to report to, so a writer that must know about failure flushes
  // beforehand. Closing this descriptor does not yet drop the file lock while a PartialHold has
  // its duplicate open.
  ~LockedFileBuffer() override {
    sync();
    ::close(_fd);
  }
  LockedFileBuffer(const LockedFileBuffer&) = delete;
  LockedFileBuffer& operator=(const LockedFileBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    // Draining first makes room for c. An eof argument carries no character and asks only for the
    // drain, so it must not be stored.
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    const char* at = pbase();
    while (at < pptr()) {
      // The system may take fewer bytes than offered: with 65536 waiting and 40000 taken, the next
      // pass offers the remaining 25536. An interrupted call is repeated, while a result of zero
      // counts as failure so the loop cannot spin.
      const ssize_t n = ::write(_fd, at, static_cast<std::size_t>(pptr() - at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      at += n;
    }
    setp(_buffer.data(), _buffer.data() + _buffer.size());
    return true;
  }

  int _fd;
  std::array<char, 65536> _buffer{};
};

class LockedFileStream final : public std::ostream {
 public:
  // The base class is constructed before _buffer, so it starts without a buffer. Setting the
  // buffer in the body also clears the badbit that a null buffer leaves behind.
  explicit LockedFileStream(int fd) : std::ostream(nullptr), _buffer(fd) { rdbuf(&_buffer); }

 private:
  LockedFileBuffer _buffer;
};

// A second descriptor of the partial file: the lock lives on it until the
// file has its final name, so no other writer can cut or mix it meanwhile.
struct PartialHold {
  int Fd = -1;
  explicit PartialHold(int fd) : Fd(fd) {}
  ~PartialHold() {
    if (Fd >= 0) ::close(Fd);
  }
  // A copy would close the same descriptor number twice, and the second close could hit a file
  // opened in between.
  PartialHold(const PartialHold&) = delete;
  PartialHold& operator=(const PartialHold&) = delete;
};

// The partial file, opened without following a link, only when it is a
// regular file (or new), and only when no other writer holds it; then cut
// to zero length.
std::unique_ptr<std::ostream> OpenPartial(const std::filesystem::path& partial,
                                          std::shared_ptr<PartialHold>& hold) {
  // O_TRUNC is left out on purpose of the order below: cutting before the lock is held would erase
  // what another writer has written. O_NONBLOCK keeps the open from waiting when the name is a
  // fifo without a reader.
  const int fd =
      ::open(partial.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0)
    platform::SysError::ThrowErrno("Cannot open " + partial.string() + " for writing", errno);
  struct stat info {};
  const char* refusal = nullptr;
  // The steps run in order and the first that fails skips the rest, so the file is cut only after
  // it proved regular and the lock was taken.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    refusal = " is not a regular file.";
  else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    refusal = " is being written by another recording.";
  else if (::ftruncate(fd, 0) != 0)
    refusal = " cannot be cut to zero length.";
  int second = -1;
  // A duplicated descriptor shares the open file description, and with it the flock. The lock
  // therefore lasts until both the stream's descriptor and this one are closed.
  if (refusal == nullptr && (second = ::fcntl(fd, F_DUPFD_CLOEXEC, 0)) < 0)
    refusal = " cannot be held.";
  if (refusal != nullptr) {
    ::close(fd);
    throw platform::SysError("Cannot open " + partial.string() + " for writing: it" + refusal,
                             std::make_error_code(std::errc::file_exists));
  }
  hold = std::make_shared<PartialHold>(second);
  // From here the stream owns fd and closes it, while hold owns the duplicate.
  return std::make_unique<LockedFileStream>(fd);
}

// The partial file's bytes on the device before it takes the final name, so a
// power cut cannot leave a final-named file without its frames; and the name
// must still be this very file.
bool SyncToDevice(const std::filesystem::path& path, const PartialHold& hold) {
  struct stat held {};
  struct stat named {};
  // Device and inode together identify a file. lstat does not follow links, so a link put at the
  // partial name is compared as itself and does not match.
  return ::fsync(hold.Fd) == 0 && ::fstat(hold.Fd, &held) == 0 &&
         ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

void Finalize(const std::filesystem::path& partial, const std::filesystem::path& path,
              std::promise<bool>& result, std::shared_ptr<PartialHold>& hold, bool completed,
              bool endWritten) {
  bool named = false;
  // The sync is reached only for a completed recording with its end frame. Otherwise the partial
  // file stays on disk, where Prune can remove it once it is old enough.
  if (completed && endWritten && SyncToDevice(partial, *hold)) {
    try {
      platform::Files::MoveWithoutReplacing(partial, path);
      named = true;
    } catch (const platform::SysError& e) {
      // Something took the final name meanwhile: it stays, this file goes.
      if (e.Code() == std::errc::file_exists) ::unlink(partial.c_str());
      named = false;
    }
  }
  // The hold is let go after the rename and before the result is published, so the lock covers the
  // move.
  hold.reset();
  // The value is set before the table is touched: a lookup that comes in between finds the entry
  // with its answer ready, and the check below sees it as finished.
  result.set_value(named);
  WriterTable& table = Writers();
  std::lock_guard lock(table.Mutex);
  // A zero wait only polls. An entry whose result is still pending belongs to a running writer and
  // stays.
  const auto found = table.Entries.find(path);
  if (found != table.Entries.end() &&
      found->second.Result.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    table.Entries.erase(found);
}

// A file written exactly at the cutoff stays. An error on one file is swallowed here so that the
// caller's loop goes on to the next.
void Prune(const std::filesystem::path& file, platform::Clock::Wall::time_point cutoff) {
  try {
    if (platform::Files::WriteTimeUtc(file) < cutoff) platform::Files::Delete(file);
  } catch (const platform::SysError&) {
    // Left for a later prune.
  }
}

}  // namespace

std::filesystem::path RunRecordingFiles::DefaultFolder() {
  return platform::DataFolder::Path() / "run-reports-v1" / "recordings";
}

RunRecordingFiles::RunRecordingFiles(std::filesystem::path folder) : _folder(std::move(folder)) {
  // With an empty folder, PathFor would give a bare file name relative to the working directory.
  if (_folder.empty()) throw sim::ArgumentNullException("folder");
}

// Run id "abc" gives "abc.vqxrun" in the folder. Prune reverses this with stem() to get the id
// back, so the two must change together.
std::filesystem::path RunRecordingFiles::PathFor(const std::string& runId) const {
  return _folder / (runId + Extension);
}

std::shared_ptr<RunRecorder> RunRecordingFiles::Begin(sim::Simulation& sim,
                                                      const RunRecordingStart& start) {
  // BeginAt creates no folders, so a caller that brings its own path must have the parent folder
  // in place.
  platform::Files::CreateFolders(_folder);
  return BeginAt(sim, start, PathFor(start.RunId));
}

std::shared_ptr<RunRecorder> RunRecordingFiles::BeginAt(sim::Simulation& sim,
                                                        const RunRecordingStart& start,
                                                        const std::filesystem::path& path) {
  // StartHash is taken from the world as it stands at this call, so recording has to begin before
  // the first step it is meant to cover.
  net::RunRecordingHeader header{.GameVersion = start.GameVersion,
                                 .Fingerprint = start.Fingerprint,
                                 .RunId = start.RunId,
                                 .BuildKind = start.BuildKind,
                                 .WorldSeed = start.WorldSeed,
                                 .RunSeed = start.RunSeed,
                                 .Classes = start.Classes,
                                 .StartHash = net::WorldHash::Of(sim.World()),
                                 .Seats = start.Seats};
  // Encoded once ahead, so a header that overflows refuses the recording
  // before any file is made.
  net::RunRecordingFormat::EncodeHeader(header);

  std::filesystem::path partial = path;
  // This appends to the file name itself, giving "abc.vqxrun.partial"; the / operator would have
  // made a child path.
  partial += PartialSuffix;
  std::unique_ptr<BackgroundRunRecordingSink> sink;
  {
    WriterTable& table = Writers();
    // One lock spans the check, the open and the new entry, so two calls for the same path cannot
    // both pass the check.
    std::lock_guard lock(table.Mutex);
    // Anything at all at the final name (a folder, a link, a fifo) refuses.
    if (table.Entries.contains(path) || platform::Files::AnythingAt(path))
      throw platform::SysError("A recording already uses this run ID.",
                               std::make_error_code(std::errc::file_exists));
    std::shared_ptr<PartialHold> hold;
    std::unique_ptr<std::ostream> file = OpenPartial(partial, hold);
    auto result = std::make_shared<std::promise<bool>>();
    // The entry is made after the partial file has opened, so a refused open leaves the table as
    // it was. The future is shared because several callers may wait for one recording.
    table.Entries[path] = Writer{result->get_future().share()};
    // The promise and the hold cannot be copied themselves, so the callback carries shared
    // pointers to them. They live as long as the callback needs them, well past this scope.
    sink = std::make_unique<BackgroundRunRecordingSink>(
        std::move(file), [partial, path, result, hold](bool completed, bool endWritten) mutable {
          Finalize(partial, path, *result, hold, completed, endWritten);
        });
  }
  // The table's mutex is released by now. It is not recursive, and Finalize locks it too.
  auto recorder = std::make_shared<RunRecorder>(header, std::move(sink));
  RunRecorder::Attach(sim.World(), recorder);
  return recorder;
}

std::shared_ptr<RunRecorder> RunRecordingFiles::Replace(const std::shared_ptr<RunRecorder>& current,
                                                        const sim::SimWorld* currentWorld,
                                                        sim::Simulation& next,
                                                        const RunRecordingStart& start) {
  // Closing needs the world the old recording ran in, so without it nothing is closed here. If
  // Begin then throws, the old recording is already closed.
  if (current != nullptr && currentWorld != nullptr) current->Close(*currentWorld);
  return Begin(next, start);
}

// Finished files are spared by run id or age, partial files by a table entry or age. keepRunIds
// has no say over partial files.
void RunRecordingFiles::Prune(const std::set<std::string>& keepRunIds,
                              std::chrono::seconds keepRecent) const {
  if (!std::filesystem::is_directory(_folder)) return;
  // With keepRecent at 3600 seconds and the time 12:00:00, the cutoff is 11:00:00: a file written
  // at 10:59:59 goes, one written at 11:00:00 stays.
  const auto cutoff = platform::Clock::WallNow() - keepRecent;
  for (const std::filesystem::path& file : platform::Files::List(_folder, "*.vqxrun")) {
    if (keepRunIds.contains(file.stem().string())) continue;
    // The qualifier is needed, since the plain name would find this member function first.
    game::Prune(file, cutoff);
  }
  WriterTable& table = Writers();
  // The lock is held through the listing and the deletions, so BeginAt cannot open a partial file
  // between the table check and its removal.
  std::lock_guard lock(table.Mutex);
  for (const std::filesystem::path& file : platform::Files::List(_folder, "*.vqxrun.partial")) {
    std::filesystem::path final = file;
    final.replace_extension();  // drops ".partial"
    if (table.Entries.contains(final)) continue;
    game::Prune(file, cutoff);
  }
}

// Without an entry the future is ready with true and the disk is not asked; HasRecording is the
// call that looks there. Paths are compared as spelled, so pass the path the recording was begun
// with.
std::shared_future<bool> RunRecordingFiles::WaitForRecording(const std::filesystem::path& path) {
  WriterTable& table = Writers();
  std::lock_guard lock(table.Mutex);
  const auto found = table.Entries.find(path);
  return found != table.Entries.end() ? found->second.Result : Ready(true);
}

// A running writer counts as a recording before its outcome is known, and a finished entry answers
// with its result. The disk is asked only when the table has no entry.
bool RunRecordingFiles::HasRecording(const std::filesystem::path& path) {
  {
    WriterTable& table = Writers();
    std::lock_guard lock(table.Mutex);
    const auto found = table.Entries.find(path);
    if (found != table.Entries.end()) {
      const std::shared_future<bool>& result = found->second.Result;
      if (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return true;
      return result.get();
    }
  }
  return platform::Files::Exists(path);
}

void RunRecordingFiles::DrainOnQuit() {
  // The futures are copied so the wait happens with the mutex free; held, it would stall each
  // writer at its table step in Finalize.
  std::vector<std::shared_future<bool>> pending;
  {
    WriterTable& table = Writers();
    std::lock_guard lock(table.Mutex);
    for (const auto& [path, writer] : table.Entries) pending.push_back(writer.Result);
  }
  // One deadline serves all writers: if the first takes 1500 of the 2000 milliseconds, the others
  // share the remaining 500. Once it has passed, waiting for the rest is pointless.
  const auto deadline = platform::Clock::MonotonicNow() + DrainBound;
  for (const std::shared_future<bool>& result : pending)
    if (result.wait_until(deadline) != std::future_status::ready) return;
}

// The null check comes first because the later tests read the run.
bool RunRecordingFiles::ShouldRecord(const sim::RunState* run, bool lockstepSession, bool stress) {
  return run != nullptr && run->Generated && run->Practice == nullptr && !lockstepSession &&
         !stress;
}

std::vector<net::RunRecordingSeat> RunRecordingFiles::StartingSeats(const sim::SimWorld& world) {
  std::vector<net::RunRecordingSeat> seats;
  if (world.Run == nullptr) return seats;
  const sim::RunState& run = *world.Run;
  for (std::size_t i = 0; i < run.Players.size(); ++i) {
    const std::int32_t actor = run.Players[i]->PlayerId;
    seats.push_back(net::RunRecordingSeat{
        .SeatId = static_cast<std::int32_t>(i + 1),
        .ActorId = actor,
        .Kind = run.IsBot(actor) ? net::RunSeatKind::Bot : net::RunSeatKind::Human,
        .ClaimedPlayerId = {}});
  }
  return seats;
}

std::string RunRecordingFiles::ContentFingerprint() {
  if (!platform::Assets::Has(platform::AssetKind::Text, ReplayContentAsset)) return {};
  return std::string(platform::Assets::Text(ReplayContentAsset)->Trimmed());
}

RunRecordingStart RunRecordingFiles::NewRunStart(const sim::SimWorld& world, std::int32_t seed,
                                                 std::vector<sim::ClassId> classes) {
  // The single seed fills both WorldSeed and RunSeed.
  return RunRecordingStart{.RunId = platform::NewRandomId(),
                           .GameVersion = VELMORA_VERSION,
                           .Fingerprint = ContentFingerprint(),
                           .BuildKind = ThisBuild,
                           .WorldSeed = seed,
                           .RunSeed = seed,
                           .Classes = std::move(classes),
                           .Seats = StartingSeats(world)};
}

StartedRecording RunRecordingFiles::StartRun(sim::Simulation& sim, std::int32_t seed,
                                             std::vector<sim::ClassId> classes,
                                             const std::filesystem::path& path,
                                             const std::string& runId) {
  RunRecordingStart start = NewRunStart(sim.World(), seed, std::move(classes));
  // The id is replaced before Begin, which derives the file name from it, so header, file name and
  // returned id agree.
  if (!runId.empty()) start.RunId = runId;
  std::shared_ptr<RunRecorder> recorder = path.empty()
                                              ? RunRecordingFiles(DefaultFolder()).Begin(sim, start)
                                              : BeginAt(sim, start, path);
  // The id can be moved out now because the recorder's header holds its own copy.
  return StartedRecording{.Recorder = std::move(recorder), .RunId = std::move(start.RunId)};
}

}  // namespace game

/*
 * Stores finished run reports as one JSON file per run, in an archive folder for the newest runs
 * and a pending folder for older ones still queued for upload. Operations on stored records first
 * take a process mutex and then a lock file shared with other processes; the unnamed-namespace
 * helpers that read, write and prune take neither and rely on their caller. Prune moves or deletes
 * files and keeps the loaded picture of both folders in step, so Save, List and Pending need one
 * reading. MarkUploaded and MarkRejected end a record's time in the queue by rewriting it in the
 * archive folder or deleting it from the pending one.
 */
#include "game/archive/RunArchiveStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "game/recording/RunRecordingFiles.h"
#include "net/recording/FormatException.h"
#include "net/recording/RunReportJson.h"
#include "platform/sys/Clock.h"
#include "platform/sys/DataFolder.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"
#include "platform/sys/Log.h"
#include "platform/sys/SysError.h"
#include "sim/core/Errors.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using Record = RunArchiveStore::Record;

// 0001-01-01 to 1970-01-01 in 100 ns units.
constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

// Not recursive, so a public method must not call another one that locks while it holds this; the
// thread would wait for itself.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// The lock file's descriptor, locked with flock for as long as this lives
// (another process's hold is waited out); none when the file cannot be
// opened, as when the folder is not there yet.
class FileHold {
 public:
  FileHold(const fs::path& file, bool wait) {
    // O_CLOEXEC keeps the descriptor out of programs started from here, which would otherwise go
    // on holding the lock. O_NOFOLLOW makes the open fail if the name is a symbolic link.
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Nothing is locked then, and Refused stays false because no other holder was met.
    if (_fd < 0) return;
    int locked = -1;
    // A signal can interrupt the waiting call; that is no refusal, so it is tried again.
    do {
      locked = ::flock(_fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) return;
    // Read before close, which may change errno. Only a hold that does not wait can get this
    // error.
    _refused = errno == EWOULDBLOCK;
    ::close(_fd);
    // Marks the hold as empty, so the destructor does not close the same number a second time.
    _fd = -1;
  }
  ~FileHold() {
    // Closing the only descriptor of this open file also releases the flock.
    if (_fd >= 0) ::close(_fd);
  }
  // A copy would close the descriptor twice and release the lock while the other object still
  // counts on it.
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;
  // Another process holds the lock.
  bool Refused() const noexcept { return _refused; }

 private:
  int _fd = -1;
  bool _refused = false;
};

// A second window of the game on the same data folder shares these files:
// besides the lock of this process's threads, every operation holds the
// folder's lock file, so one process's pruning or read-modify-write of a
// record never interleaves with another's (a record moved aside under a
// write, a mark lost, a save failing halfway).
struct Held {
  // Members are built in this order and destroyed in reverse: threads queue at the mutex first,
  // and the file lock is given back before the next thread gets in.
  std::lock_guard<std::mutex> Threads{Lock()};
  FileHold Processes{RunArchiveStore::LockPath(), true};
};

// An empty function means the real clock.
std::function<std::int64_t()>& ClockOverride() {
  static std::function<std::int64_t()> now;
  return now;
}

[[noreturn]] void ThrowIo(const std::string& message) {
  throw platform::SysError(message, std::make_error_code(std::errc::io_error));
}

// The first MaximumReasonLength characters; a UTF-8 sequence is never split.
std::string Cut(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes have the form 10xxxxxx; every other byte starts a character. A two-byte
    // "é" therefore counts once.
    const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0U) == 0x80U;
    // The counter rises only on starting bytes. The cut falls just before the first character
    // beyond the limit, so a text of exactly the limit comes back whole.
    if (!continuation && characters++ == RunArchiveStore::MaximumReasonLength)
      return std::string(text.substr(0, i));
  }
  return std::string(text);
}

// Empty text counts as blank too.
bool Blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
}

fs::path FileFor(const fs::path& folder, std::string_view runId) {
  // The id becomes a file name, so it is checked before any path is built. Methods that look up a
  // record by id therefore throw on a malformed one instead of reporting no record.
  if (!RunArchiveStore::ValidLocalId(runId))
    throw sim::ArgumentException("Invalid local run identity.", "runId");
  return folder / (std::string(runId) + ".json");
}

// Wrong types are a damaged file, like text that is not JSON.
class DamagedRecord : public std::exception {};

template <typename T>
void Take(const platform::Json& object, const char* key, T& into) {
  const auto found = object.find(key);
  // A missing key and a null both keep the value the field already has, so a record without some
  // keys can still be read.
  if (found == object.end() || found->is_null()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (!found->is_boolean()) throw DamagedRecord();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!found->is_string()) throw DamagedRecord();
  } else {
    // A number written with a fraction, such as 1.0, is a float to the parser and counts as
    // damage.
    if (!found->is_number_integer()) throw DamagedRecord();
  }
  try {
    into = found->get<T>();
  } catch (const platform::Json::exception&) {
    throw DamagedRecord();
  }
}

Record FromJson(const platform::Json& json) {
  if (!json.is_object()) throw DamagedRecord();
  Record record;
  if (const auto report = json.find("Report"); report != json.end() && !report->is_null())
    record.Report = net::RunReportJson::FromJson(*report);
  Take(json, "Pending", record.Pending);
  Take(json, "Rejection", record.Rejection);
  Take(json, "SavedUtcTicks", record.SavedUtcTicks);
  // Take handles booleans, strings and whole numbers, so the enum goes through its number, as
  // RecordJson writes it.
  std::int32_t upload = 0;
  Take(json, "Upload", upload);
  record.Upload = static_cast<RunArchiveUpload>(upload);
  Take(json, "ClaimActor", record.ClaimActor);
  Take(json, "Status", record.Status);
  Take(json, "Reason", record.Reason);
  Take(json, "Rank", record.Rank);
  Take(json, "Title", record.Title);
  if (const auto earns = json.find("Earns"); earns != json.end() && !earns->is_null()) {
    if (!earns->is_array()) throw DamagedRecord();
    for (const platform::Json& id : *earns) {
      // One entry of a wrong type damages the whole record; the other ids are not kept on their
      // own.
      if (!id.is_string()) throw DamagedRecord();
      record.Earns.push_back(id.get<std::string>());
    }
  }
  return record;
}

// No record: absent, too large, unreadable or of another schema.
std::optional<Record> ReadRecord(const fs::path& path) {
  if (!platform::Files::Exists(path)) return std::nullopt;
  std::error_code sizeError;
  const std::uintmax_t size = fs::file_size(path, sizeError);
  // Tested before the read so that a huge file is never loaded. A file of exactly the limit is
  // accepted, matching the bound in WriteText.
  if (sizeError || size > RunArchiveStore::MaximumFileBytes) return std::nullopt;
  std::optional<Record> record;
  try {
    const std::optional<platform::Json> json = platform::ParseJson(platform::Files::ReadAll(path));
    if (!json) throw DamagedRecord();
    record = FromJson(*json);
  } catch (const platform::SysError&) {
    record.reset();
  } catch (const DamagedRecord&) {
    record.reset();
  } catch (const net::FormatException&) {
    record.reset();
  }
  // Three kinds of damage end in one warning. Absent and oversized files, and records of another
  // schema, are passed over without one.
  if (!record) {
    platform::Log::Warning("", "Could not read saved run report: " + path.filename().string());
    return std::nullopt;
  }
  // From here on a returned record has a report, and the code that sorts, compares and prunes
  // dereferences it without asking again.
  if (!record->Report || record->Report->Schema != net::RunReport::CurrentSchema)
    return std::nullopt;
  return record;
}

// Value comes from ReadRecord or, in Prune, from another Found, so its Report is set until someone
// moves it out.
struct Found {
  fs::path Path;
  Record Value;
};

// The records of the archive folder and of the pending one, each file read
// once, in the order the folders list them; pruning keeps them as the files
// it leaves, so one operation reads what is stored only once.
struct Stored {
  std::vector<Found> Archive;
  std::vector<Found> Pending;

  // Compares whole paths, so the one asked for must be built from the same folder functions, as
  // RecordPath does. The pointer is good only until the lists change, for instance in Prune.
  const Found* Find(const fs::path& path) const {
    for (const std::vector<Found>* list : {&Archive, &Pending})
      for (const Found& found : *list)
        if (found.Path == path) return &found;
    return nullptr;
  }
  // Queued records may lie in either folder, so the upload limit has to count both.
  std::size_t CountPending() const {
    std::size_t count = 0;
    for (const std::vector<Found>* list : {&Archive, &Pending})
      for (const Found& found : *list)
        if (found.Value.Pending) ++count;
    return count;
  }
};

std::vector<Found> ReadFolder(const fs::path& folder) {
  std::vector<Found> found;
  std::error_code error;
  // A folder that does not exist yet is simply empty; the error code form keeps the test from
  // throwing.
  if (!fs::is_directory(folder, error)) return found;
  // Files that don't read as records are left out, so pruning neither counts nor deletes them.
  for (const fs::path& file : platform::Files::List(folder, "*.json"))
    if (std::optional<Record> record = ReadRecord(file))
      found.push_back(Found{file, std::move(*record)});
  return found;
}

Stored ReadStored() {
  Stored stored;
  stored.Pending = ReadFolder(RunArchiveStore::PendingDirectoryPath());
  stored.Archive = ReadFolder(RunArchiveStore::DirectoryPath());
  return stored;
}

void WriteText(const fs::path& path, const std::string& text) {
  // The same limit as in ReadRecord; a larger file would be written and then treated as absent.
  if (text.size() > RunArchiveStore::MaximumFileBytes)
    ThrowIo("This run report exceeds the local archive size limit.");
  // Written beside the target, flushed and renamed over it; a failure takes
  // the temporary away again.
  platform::Files::ReplaceAtomically(path, text);
}

void WriteRecord(const fs::path& path, const Record& record) {
  WriteText(path, RunArchiveStore::Serialize(record));
}

// The record of a run id: in the archive folder, else in the pending one; a
// run with neither goes to the archive folder.
fs::path RecordPath(std::string_view runId) {
  // Decided by whether a file exists, not by whether it can be read. The archive folder wins if
  // both folders have the id.
  const fs::path main = FileFor(RunArchiveStore::DirectoryPath(), runId);
  if (platform::Files::Exists(main)) return main;
  const fs::path pending = FileFor(RunArchiveStore::PendingDirectoryPath(), runId);
  if (platform::Files::Exists(pending)) return pending;
  return main;
}

bool NewerFirst(const Found& a, const Found& b) {
  if (a.Value.SavedUtcTicks != b.Value.SavedUtcTicks)
    return a.Value.SavedUtcTicks > b.Value.SavedUtcTicks;
  // The run id settles equal times, so the order doesn't depend on how the folder was listed.
  return a.Value.Report->RunId < b.Value.Report->RunId;
}

// The archive's records newest first, as indices into it: sorted as the
// records themselves would be, ties and all.
std::vector<std::size_t> NewestFirst(const std::vector<Found>& records) {
  // Save times 10, 30 and 20 give the order 1, 2, 0, while the records themselves stay where they
  // are.
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return NewerFirst(records[a], records[b]); });
  return order;
}

// Two reports count as the same when their written JSON is identical, character for character.
std::string RawJson(const net::RunReport& report) { return net::RunReportJson::Write(report); }

// Drops the pending folder's records that are no longer queued, and keeps
// the `keep` newest in the archive folder: an older one leaves it, to the
// pending folder if it is still queued. `stored` is left as the folders are.
void Prune(Stored& stored, std::size_t keep) {
  std::vector<Found> queued;
  for (Found& found : stored.Pending) {
    // A record in the pending folder exists only for its upload; once it is no longer queued
    // nothing needs it.
    if (found.Value.Pending)
      queued.push_back(std::move(found));
    else
      platform::Files::Delete(found.Path);
  }
  stored.Pending = std::move(queued);
  const fs::path pendingFolder = RunArchiveStore::PendingDirectoryPath();
  const std::vector<std::size_t> order = NewestFirst(stored.Archive);
  // Marks by position in the archive list, so entries can be dropped at the end without upsetting
  // the indices in order.
  std::vector<bool> gone(stored.Archive.size(), false);
  // With keep 2 and save times 10, 30 and 20 the order is 1, 2, 0, so only record 0 leaves. If
  // there are no more than keep records, the loop does nothing.
  for (std::size_t i = keep; i < order.size(); ++i) {
    Found& older = stored.Archive[order[i]];
    gone[order[i]] = true;
    if (!older.Value.Pending) {
      platform::Files::Delete(older.Path);
      continue;
    }
    platform::Files::CreateFolders(pendingFolder);
    const fs::path target = pendingFolder / older.Path.filename();
    // The same run may already wait in the pending folder. If its report is identical the archive
    // copy is surplus; if it differs or can't be read, the throw comes before either file is
    // touched.
    if (platform::Files::AnythingAt(target)) {
      const std::optional<Record> there = ReadRecord(target);
      if (!there || RawJson(*there->Report) != RawJson(*older.Value.Report))
        ThrowIo("Conflicting pending reports use the same run identity.");
      platform::Files::Delete(older.Path);
      continue;
    }
    // Never overwrites, so a file appearing at the target cannot be lost to the move.
    platform::Files::MoveWithoutReplacing(older.Path, target);
    Found moved{target, std::move(older.Value)};
    // lower_bound needs the list sorted by path, and inserting at that spot keeps it so, as if the
    // folder had been listed again.
    const auto at = std::lower_bound(
        stored.Pending.begin(), stored.Pending.end(), moved.Path,
        [](const Found& found, const fs::path& path) { return found.Path < path; });
    stored.Pending.insert(at, std::move(moved));
  }
  std::vector<Found> kept;
  // Entries whose record was moved out above are all marked gone, so no emptied record gets into
  // the kept list.
  for (std::size_t i = 0; i < stored.Archive.size(); ++i)
    if (!gone[i]) kept.push_back(std::move(stored.Archive[i]));
  stored.Archive = std::move(kept);
}

Stored Prune(std::size_t keep) {
  Stored stored = ReadStored();
  Prune(stored, keep);
  return stored;
}

// `saved` names a run just written whose record reads back.
void PruneRecordings(const Stored& stored, const std::string* saved) {
  // Runs after the record has been written, so a failure here is only logged; otherwise Save would
  // report an error for a run that is stored.
  try {
    std::set<std::string> keep;
    for (const std::vector<Found>* list : {&stored.Archive, &stored.Pending})
      for (const Found& found : *list) keep.insert(found.Value.Report->RunId);
    // The new run is missing from the lists, which were read before it was written. Without this
    // its own recording would not be among those to keep.
    if (saved != nullptr) keep.insert(*saved);
    RunRecordingFiles(RunArchiveStore::RecordingsFolder()).Prune(keep, std::chrono::hours(1));
  } catch (const std::exception& failure) {
    platform::Log::Warning("", std::string("Could not prune run recordings: ") + failure.what());
  }
}

RunArchiveServiceState StateOf(const Record& record) {
  // An explicit status wins. Without one the state follows from the rejection text, then from the
  // queue flag, and the rank is 0.
  if (!record.Status.empty()) return {record.Status, record.Reason, record.Rank};
  if (record.Rejection.empty()) return {record.Pending ? "pending" : "local", "", 0};
  return {"rejected", record.Rejection, 0};
}

// A non-finite float is written as null, which no report field reads.
bool AllFinite(const platform::Json& json) {
  if (json.is_number_float()) return std::isfinite(json.get<double>());
  // Goes down through arrays and objects at any depth; a value that is neither a float nor a
  // container counts as finite.
  if (json.is_structured())
    for (const platform::Json& inner : json)
      if (!AllFinite(inner)) return false;
  return true;
}

bool Eligible(const net::RunReport& report, RunArchiveUpload upload) {
  if (upload == RunArchiveUpload::None || !report.RankedEligible || !report.Complete) return false;
  // A host uploads the recording together with the report, so without the file there is nothing to
  // queue. Other uploads do not need it.
  if (upload == RunArchiveUpload::Host)
    return RunRecordingFiles::HasRecording(RunArchiveStore::RecordingPath(report.RunId));
  return true;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  // Compares the text of the paths without looking at the disk: dots are resolved, slashes at the
  // end dropped and ASCII case ignored, so "/a/x/../Pending/" equals "/a/pending".
  std::string left = a.lexically_normal().string();
  std::string right = b.lexically_normal().string();
  while (!left.empty() && left.back() == '/') left.pop_back();
  while (!right.empty() && right.back() == '/') right.pop_back();
  const auto lower = [](std::string text) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
  };
  return lower(left) == lower(right);
}

}  // namespace

fs::path RunArchiveStore::DirectoryPath() {
  return platform::DataFolder::Path() / "run-reports-v1";
}

fs::path RunArchiveStore::PendingDirectoryPath() { return DirectoryPath() / "pending"; }

fs::path RunArchiveStore::RecordingsFolder() { return DirectoryPath() / "recordings"; }

// Added to the folder's name, not placed inside it, so the lock file stands beside the archive
// folder.
fs::path RunArchiveStore::LockPath() { return DirectoryPath().string() + ".lock"; }

// A file of its own, because the queue may be held for long and must not keep record operations
// waiting.
fs::path RunArchiveStore::QueueLockPath() { return DirectoryPath().string() + ".uploads.lock"; }

fs::path RunArchiveStore::RecordingPath(std::string_view runId) {
  // The id goes into the name as given, so it has to be checked beforehand: Save does so through
  // RecordPath, the cloud upload through ValidRunId.
  return RecordingsFolder() / (std::string(runId) + RunRecordingFiles::Extension);
}

bool RunArchiveStore::ValidLocalId(std::string_view runId) noexcept {
  // With at most 96 characters and neither dots nor slashes, an id always names a file directly in
  // its folder: "run_12-a" passes, "a/b" and "a.b" do not.
  if (runId.empty() || runId.size() > 96) return false;
  return std::all_of(runId.begin(), runId.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

std::int64_t RunArchiveStore::UtcTicksNow() {
  if (ClockOverride()) return ClockOverride()();
  const auto since = platform::Clock::WallNow().time_since_epoch();
  // Dividing nanoseconds by 100 gives ticks, so one second after the epoch adds 10'000'000.
  // Fractions of a tick are dropped.
  return UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

void RunArchiveStore::SetClockForTests(std::function<std::int64_t()> now) {
  ClockOverride() = std::move(now);
}

namespace {

// Keys must match those FromJson reads, since a key it doesn't find silently leaves the default.
// Save uses the JSON object directly to check it before writing.
platform::Json RecordJson(const Record& record) {
  platform::Json json = platform::Json::object();
  json["Report"] = record.Report ? net::RunReportJson::ToJson(*record.Report) : platform::Json();
  json["Pending"] = record.Pending;
  json["Rejection"] = record.Rejection;
  json["SavedUtcTicks"] = record.SavedUtcTicks;
  json["Upload"] = static_cast<std::int32_t>(record.Upload);
  json["ClaimActor"] = record.ClaimActor;
  json["Status"] = record.Status;
  json["Reason"] = record.Reason;
  json["Rank"] = record.Rank;
  json["Title"] = record.Title;
  json["Earns"] = platform::Json::array();
  for (const std::string& id : record.Earns) json["Earns"].push_back(id);
  return json;
}

}  // namespace

std::string RunArchiveStore::Serialize(const Record& record) {
  return platform::WriteJson(RecordJson(record), platform::JsonStyle::Compact);
}

RunArchiveServiceState RunArchiveStore::Save(const net::RunReport& report, RunArchiveUpload upload,
                                             std::int32_t claimActor, std::string_view title,
                                             const std::vector<std::string>& earns) {
  std::lock_guard lock(Lock());
  // The folder has to exist before the lock file is opened, because the open cannot create missing
  // parents and would leave the hold empty. That is why Save takes the two locks one by one
  // instead of using Held.
  platform::Files::CreateFolders(DirectoryPath());
  const FileHold processes(LockPath(), true);
  Stored stored = Prune(KeepHistory);
  const fs::path path = RecordPath(report.RunId);
  // Every readable record of either folder is in `stored`: a file at the
  // path that is not is one the store reads as absent.
  if (const Found* existing = stored.Find(path)) {
    // Saving the same report again is harmless: the stored state comes back and nothing is
    // rewritten, so a title, earns or upload kind given the second time is ignored.
    if (RawJson(*existing->Value.Report) != RawJson(report))
      throw sim::InvalidOperationException("A different report already uses this run ID.");
    return StateOf(existing->Value);
  }
  const bool queued = Eligible(report, upload);
  // Only queued runs are held to the limit; a run kept locally is saved even when the queue is
  // full. The test stands before the second prune and the write, so a refusal adds nothing.
  if (queued && stored.CountPending() >= static_cast<std::size_t>(Capacity))
    ThrowIo(
        "The local upload queue is full. Retry publishing pending runs before queuing more "
        "reports.");
  // Makes room for the record about to be written, so the archive folder ends with at most
  // KeepHistory readable ones.
  Prune(stored, KeepHistory - 1);
  Record record;
  record.Report = report;
  record.Pending = queued;
  record.SavedUtcTicks = UtcTicksNow();
  // A run that isn't queued keeps neither upload kind nor actor, so its record can't look like a
  // waiting upload.
  record.Upload = queued ? upload : RunArchiveUpload::None;
  record.ClaimActor = queued ? claimActor : 0;
  record.Status = queued ? "pending" : "local";
  record.Title = std::string(title);
  record.Earns = earns;
  const platform::Json json = RecordJson(record);
  WriteText(path, platform::WriteJson(json, platform::JsonStyle::Compact));
  // Within the size limit and of whole JSON, the record reads back unless a
  // float of it was written as null or its schema is another.
  const bool readsBack = report.Schema == net::RunReport::CurrentSchema && AllFinite(json);
  PruneRecordings(stored, readsBack ? &report.RunId : nullptr);
  // The file just written would be read as absent, so the answer is the one ServiceStatus gives
  // for a missing record.
  if (!readsBack) return {"local", "", 0};
  return StateOf(record);
}

std::vector<net::RunReport> RunArchiveStore::List() {
  // Must be a named variable: an unnamed one would be destroyed at the end of the statement and
  // give up both locks at once.
  const Held held;
  Stored stored = Prune(KeepHistory);
  const std::vector<std::size_t> order = NewestFirst(stored.Archive);
  std::vector<net::RunReport> reports;
  // Reports are moved out of the loaded copy, which is discarded afterwards; the files are not
  // affected.
  for (std::size_t i = 0; i < order.size() && i < static_cast<std::size_t>(KeepHistory); ++i)
    reports.push_back(std::move(*stored.Archive[order[i]].Value.Report));
  return reports;
}

std::optional<net::RunReport> RunArchiveStore::Load(std::string_view runId) {
  const Held held;
  std::optional<Record> record = ReadRecord(RecordPath(runId));
  if (!record) return std::nullopt;
  return std::move(record->Report);
}

std::vector<RunArchiveQueued> RunArchiveStore::Pending() {
  const Held held;
  Stored stored = Prune(KeepHistory);
  // The archive folder's records, then the pending folder's, as listed.
  std::vector<Found> records = std::move(stored.Archive);
  for (Found& found : stored.Pending) records.push_back(std::move(found));
  // Oldest first, so uploads can follow the order of saving. The stable sort keeps archive records
  // ahead of pending ones with the same time.
  std::stable_sort(records.begin(), records.end(), [](const Found& a, const Found& b) {
    return a.Value.SavedUtcTicks < b.Value.SavedUtcTicks;
  });
  std::vector<RunArchiveQueued> queued;
  for (Found& found : records) {
    // The archive folder also holds runs that are local, uploaded or rejected.
    if (!found.Value.Pending) continue;
    queued.push_back(RunArchiveQueued{.Report = std::move(*found.Value.Report),
                                      .Upload = found.Value.Upload,
                                      .ClaimActor = found.Value.ClaimActor,
                                      .SavedUtcTicks = found.Value.SavedUtcTicks,
                                      .Title = found.Value.Title});
  }
  return queued;
}

RunArchiveServiceState RunArchiveStore::ServiceStatus(std::string_view runId) {
  const Held held;
  const std::optional<Record> record = ReadRecord(RecordPath(runId));
  if (!record) return {"local", "", 0};
  if (!record->Status.empty()) return {record->Status, record->Reason, record->Rank};
  if (record->Rejection.empty()) return {record->Pending ? "pending" : "local", "", 0};
  return {"rejected", record->Rejection, 0};
}

std::vector<std::string> RunArchiveStore::Earns(std::string_view runId) {
  const Held held;
  std::optional<Record> record = ReadRecord(RecordPath(runId));
  if (!record) return {};
  return std::move(record->Earns);
}

std::optional<std::string> RunArchiveStore::RejectionReason(std::string_view runId) {
  const Held held;
  std::optional<Record> record = ReadRecord(RecordPath(runId));
  if (!record) return std::nullopt;
  // None means there is no readable record; a record that was never rejected gives an empty text
  // instead.
  return std::move(record->Rejection);
}

void RunArchiveStore::MarkStatus(std::string_view runId, std::string_view status,
                                 std::string_view reason, std::int32_t rank) {
  const Held held;
  const fs::path path = RecordPath(runId);
  std::optional<Record> record = ReadRecord(path);
  if (!record) return;
  // An empty status would make StateOf fall back to the rejection and the queue flag, so "local"
  // is stored in its place. The queue flag itself is not changed here.
  record->Status = status.empty() ? std::string("local") : std::string(status);
  record->Reason = Cut(reason);
  record->Rank = rank;
  WriteRecord(path, *record);
}

void RunArchiveStore::MarkRejected(std::string_view runId, std::string_view reason) {
  const Held held;
  // Pruning can move the record to the pending folder or delete it, so the path is looked up only
  // afterwards.
  Prune(KeepHistory);
  const fs::path path = RecordPath(runId);
  std::optional<Record> record = ReadRecord(path);
  if (!record) return;
  // Such a run is already outside the kept history and was held only for its upload. It is deleted
  // with its reason, and RejectionReason then finds no record.
  if (SameFolder(path.parent_path(), PendingDirectoryPath())) {
    platform::Files::Delete(path);
    return;
  }
  const std::string message = Cut(Blank(reason) ? "This report cannot be published." : reason);
  // All these fields change together, so the run leaves the queue and StateOf, ServiceStatus and
  // RejectionReason agree on the outcome.
  record->Pending = false;
  record->Rejection = message;
  record->Reason = message;
  record->Status = "rejected";
  record->Rank = 0;
  WriteRecord(path, *record);
  Prune(KeepHistory);
}

void RunArchiveStore::MarkUploaded(std::string_view runId) {
  const Held held;
  Prune(KeepHistory);
  const fs::path path = RecordPath(runId);
  std::optional<Record> record = ReadRecord(path);
  // A second call, or one for a run that was never queued, does nothing.
  if (!record || !record->Pending) return;
  if (SameFolder(path.parent_path(), PendingDirectoryPath())) {
    platform::Files::Delete(path);
    return;
  }
  // Only the queue flag changes; the status shown for the run stays as it was until MarkStatus
  // sets another.
  record->Pending = false;
  WriteRecord(path, *record);
  Prune(KeepHistory);
}

std::shared_ptr<void> RunArchiveStore::HoldQueue() {
  {
    // The mutex covers only the creation of the folder. It is free again before the queue is held,
    // so records can be used during uploads.
    std::lock_guard lock(Lock());
    platform::Files::CreateFolders(DirectoryPath());
  }
  // Does not wait. Each call opens the file anew, so a hold still alive in this same process
  // refuses a second one as well.
  auto hold = std::make_shared<FileHold>(QueueLockPath(), false);
  if (hold->Refused()) return nullptr;
  // The shared pointer still destroys a FileHold although its type is void, so the queue is
  // released when the last copy is dropped.
  return hold;
}

}  // namespace game

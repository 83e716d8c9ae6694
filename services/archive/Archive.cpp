#include "services/archive/Archive.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <utility>

#include "net/recording/AchievementCatalog.h"
#include "net/recording/RunReportJson.h"
#include "net/recording/RunReportRecorder.h"
#include "net/recording/RunReportWire.h"
#include "net/recording/RunServiceWire.h"
#include "net/recording/RunVerifier.h"
#include "platform/sys/Bytes.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"
#include "platform/sys/Log.h"
#include "platform/sys/Sha256.h"
#include "services/archive/ArchiveRequests.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"

namespace services {
namespace {

constexpr std::int32_t BoardSize = 100;
constexpr std::int32_t BusyRetrySeconds = 5;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The service's own error object: "error" first, a non-empty text.
void Refuse(httplib::Response& response, int status, const std::string& message) {
  platform::Json body = platform::Json::object();
  body["error"] = message.empty() ? std::string("The request was refused.") : message;
  ReplyJson(response, status, platform::WriteJson(body, platform::JsonStyle::Compact));
}

void Reply(httplib::Response& response, const platform::Json& body) {
  ReplyJson(response, 200, platform::WriteJson(body, platform::JsonStyle::Compact));
}

std::string UtcText(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string DigestOf(std::string_view bytes) {
  return platform::ToHex(platform::Sha256::Of(platform::AsBytes(bytes)));
}

platform::Json EntryJson(const ArchiveRun& run, std::int32_t rank) {
  platform::Json entry = platform::Json::object();
  entry["rank"] = rank;
  entry["clearedFloor"] = run.ClearedFloor;
  entry["clearedRoom"] = run.ClearedRoom;
  entry["elapsedTicks"] = run.ElapsedTicks;
  entry["partySize"] = run.PartySize;
  entry["id"] = run.Id;
  entry["version"] = run.Version;
  entry["outcome"] = run.Outcome;
  entry["verifiedAt"] = UtcText(run.VerifiedMs);
  platform::Json party = platform::Json::array();
  for (const ArchiveSeat& seat : run.Seats) {
    platform::Json s = platform::Json::object();
    s["name"] = seat.Name;
    s["kind"] = seat.Kind;
    s["cls"] = seat.Cls;
    s["confirmed"] = seat.Kind == "guest" && !seat.Player.empty();
    s["title"] = seat.Title;
    party.push_back(std::move(s));
  }
  entry["party"] = std::move(party);
  return entry;
}

// Stops a replay that passes its time limit, or when the service stops (the throw becomes a
// verdict the worker discards), and makes the report the replay shows on the way, to hold the
// uploaded report's figures against.
class Replay final : public net::IRunReplayObserver {
 public:
  Replay(std::int64_t untilMs, const std::atomic<bool>& halt) : _until(untilMs), _halt(halt) {}
  void Started(sim::Simulation& simulation) override {
    const sim::SimWorld& world = simulation.World();
    if (!net::RunReportRecorder::CanRecord(world.Run.get())) return;
    _report.emplace(&world, "replay", "replay", nullptr, [&world](int id) {
      if (const sim::EffectState* live = world.FindEffect(id)) return live;
      for (const auto& ended : world.EndedEffects())
        if (ended->Id == id) return static_cast<const sim::EffectState*>(ended.get());
      return static_cast<const sim::EffectState*>(nullptr);
    });
  }
  void Stepped(const sim::SimWorld&, std::span<const sim::SimEvent> events) override {
    if (_report) _report->Read(events);
    if ((++_steps & 255) != 0) return;
    Halted = _halt.load();
    Passed = SteadyMs() > _until;
    if (Halted || Passed) throw std::runtime_error("replay stopped");
  }
  // The report is made while the replayed world still lives.
  void Ended(const sim::SimWorld&) noexcept override {
    try {
      if (_report) _final = _report->Report();
    } catch (const std::exception& error) {
      platform::Log::Error("archive", std::string("the replay's report failed: ") + error.what());
    }
  }
  // What the replay's own report says; none when the run could not be reported.
  const std::optional<net::RunReport>& Report() const { return _final; }
  bool Passed = false;
  bool Halted = false;

 private:
  std::int64_t _until;
  const std::atomic<bool>& _halt;
  std::uint32_t _steps = 0;
  std::optional<net::RunReportRecorder> _report;
  std::optional<net::RunReport> _final;
};

// What the replay proves of a run, without the run id or the seats' claims, which a
// re-upload may change: the start world, the seats and classes it was played with,
// how long it ran and the world it ended in.
std::string ReplayDigest(const net::RunVerdict& verdict) {
  std::string proof = "velmora-replay-1";
  const auto add = [&proof](std::int64_t value) { proof += ' ' + std::to_string(value); };
  if (verdict.Header) {
    const net::RunRecordingHeader& header = *verdict.Header;
    add(header.WorldSeed);
    add(header.RunSeed);
    proof += ' ' + std::to_string(header.StartHash);
    for (const auto cls : header.Classes) add(static_cast<std::int64_t>(cls));
    for (const auto& seat : header.Seats) {
      add(seat.SeatId);
      add(seat.ActorId);
      add(static_cast<std::int64_t>(seat.Kind));
    }
  }
  add(verdict.ReplayedTicks);
  add(verdict.EndReason ? static_cast<std::int64_t>(*verdict.EndReason) : -1);
  proof += ' ' + std::to_string(verdict.FinalHash);
  return DigestOf(proof);
}

// The start world a replay began from: a run cut short shares it with the whole run.
std::string StartDigest(const net::RunVerdict& verdict) {
  if (!verdict.Header) return {};
  const net::RunRecordingHeader& header = *verdict.Header;
  std::string start = "velmora-start-1 " + std::to_string(header.WorldSeed) + ' ' +
                      std::to_string(header.RunSeed) + ' ' + std::to_string(header.StartHash);
  for (const auto cls : header.Classes) start += ' ' + std::to_string(static_cast<int>(cls));
  for (const auto& seat : header.Seats)
    start += ' ' + std::to_string(seat.SeatId) + ':' + std::to_string(seat.ActorId) + ':' +
             std::to_string(static_cast<int>(seat.Kind));
  return DigestOf(start);
}

// Whether two figures of a player agree: whole numbers exactly, sums of damage to a part in a
// million (they are added up in floating point, in the same order on every machine).
bool Agrees(float reported, float replayed) {
  return std::fabs(reported - replayed) <= 1e-6F * std::max(1.0F, std::fabs(replayed));
}

// The report's players against the replay's: the same players, each with the class, level,
// kills, revives and damage the replay gave them. Names are the party's own and not replayed.
bool PlayersAgree(const net::RunReport& report, const net::RunReport& replayed) {
  const auto players = [](const net::RunReport& of) {
    std::map<std::int32_t, const net::RunReportPlayer*> found;
    for (const net::RunReportPlayer& one : of.Players)
      if (one.PlayerId != 0) found[one.PlayerId] = &one;
    return found;
  };
  const auto ours = players(report), theirs = players(replayed);
  if (ours.size() != theirs.size()) return false;
  for (const auto& [id, one] : ours) {
    const auto other = theirs.find(id);
    if (other == theirs.end()) return false;
    const net::RunReportPlayer& two = *other->second;
    if (one->Class != two.Class || one->Level != two.Level || one->Kills != two.Kills ||
        one->Revives != two.Revives || !Agrees(one->Damage, two.Damage) ||
        !Agrees(one->DamageTaken, two.DamageTaken))
      return false;
  }
  return true;
}

// Empty when the stored report says what the replay showed, else the reason it is refused.
std::string Disagreement(const std::string& reportText, const ArchiveVerdict& replayed,
                         const net::RunVerdict& verdict,
                         const std::optional<net::RunReport>& replayedReport) {
  net::RunReport report;
  try {
    report = net::RunReportWire::Deserialize(reportText);
  } catch (const std::exception&) {
    return "the report could not be read again";
  }
  std::string fields;
  const auto differs = [&fields](bool differ, const char* name) {
    if (differ) fields += (fields.empty() ? "" : ", ") + std::string(name);
  };
  differs(report.Outcome != replayed.Outcome, "outcome");
  differs(report.ClearedFloor != replayed.ClearedFloor, "cleared floor");
  differs(report.ClearedRoom != replayed.ClearedRoom, "cleared room");
  // An ended run's end is fixed; a report of one still going may have been taken before the
  // recording's last tick, never past it.
  const std::int32_t ticks = report.EndTick - report.StartTick;
  const auto where = std::pair(report.Floor, report.Room);
  const auto replayedWhere = std::pair(verdict.Floor, verdict.Room);
  differs(verdict.RunOver ? ticks != verdict.ElapsedTicks : ticks > verdict.ElapsedTicks, "ticks");
  differs(verdict.RunOver ? where != replayedWhere : where > replayedWhere, "floor and room");
  // The players' figures are the replay's at the recording's end; a report of a run still going
  // may have been taken earlier, and is held to them only when it was taken there.
  if (replayedReport && (verdict.RunOver || ticks == verdict.ElapsedTicks))
    differs(!PlayersAgree(report, *replayedReport), "players");
  return fields.empty() ? std::string() : "report differs from the replay (" + fields + ")";
}

}  // namespace

Archive::Archive(ArchiveSettings settings, std::unique_ptr<ArchiveDb> db,
                 std::filesystem::path folder)
    : _settings(std::move(settings)),
      _db(std::move(db)),
      _folder(std::move(folder)),
      _budgets(_settings.RequestsPerMinute, 60),
      _uploadSlots(_settings.UploadSlots),
      _uploadsBy(1) {}

std::optional<bool> Archive::Admit(const httplib::Request& request, httplib::Response& response,
                                   const ServiceKeys& keys, const UnixSecondsClock& now) {
  const std::string_view path = request.path;
  if (request.method != "POST" || !path.starts_with("/runs/") ||
      path.find('/', std::string_view("/runs/").size()) != std::string_view::npos)
    return std::nullopt;
  const auto player = Authorize(request, response, keys.Token, now);
  if (!player) return false;
  if (request.get_header_value<std::uint64_t>("Content-Length") > LargestBody()) {
    Refuse(response, 413, "The upload is larger than " + std::to_string(LargestBody()) + " bytes.");
    return false;
  }
  // Bodies are held in memory while they are read and checked: only so many at once, and one
  // player or one address only one of them, so a slow sender holds no one's slot but its own.
  if (!HoldForRequest(_uploadsBy, "p:" + *player)) {
    response.set_header("Retry-After", std::to_string(BusyRetrySeconds));
    Refuse(response, 409, "Another upload of this player is being received.");
    return false;
  }
  if (!HoldForRequest(_uploadsBy, "a:" + AddressKey(request.remote_addr)) ||
      !HoldForRequest(_uploadSlots, "uploads")) {
    response.set_header("Retry-After", std::to_string(BusyRetrySeconds));
    Refuse(response, 503, "The archive is receiving other uploads; try again later.");
    return false;
  }
  return true;
}

Archive::~Archive() { Stop(); }

std::filesystem::path Archive::RecordingPath(const std::string& id) const {
  // Only ever called with an id that passed ValidRunId: 32 hexadecimal digits.
  return _folder / (id + ".vqxrun");
}

void Archive::Start() {
  platform::Files::CreateFolders(_folder);
  const auto ids = _db->AllRunIds();
  const std::set<std::string> known(ids.begin(), ids.end());
  std::int32_t removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(_folder)) {
    const std::string name = entry.path().filename().string();
    const bool temporary = name.starts_with('.') && name.ends_with(".tmp");
    const bool orphan =
        name.ends_with(".vqxrun") &&
        !known.contains(name.substr(0, name.size() - std::string_view(".vqxrun").size()));
    if (temporary || orphan) {
      std::error_code ignored;
      std::filesystem::remove(entry.path(), ignored);
      ++removed;
    }
  }
  const auto pending = _db->Pending();
  {
    std::lock_guard lock(_mutex);
    _stopping = false;
    _halt = false;
    _queue.assign(pending.begin(), pending.end());
  }
  platform::Log::Info("archive", "queued " + std::to_string(pending.size()) +
                                     " pending runs; removed " + std::to_string(removed) +
                                     " unfinished files");
  for (std::int32_t i = 0; i < std::max(1, _settings.Workers); ++i)
    _workers.emplace_back([this] { Work(); });
}

void Archive::Stop() {
  _halt = true;
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  for (std::thread& worker : _workers) worker.join();
  _workers.clear();
}

bool Archive::Budget(httplib::Response& response, const std::string& player,
                     std::int64_t nowSeconds) {
  const std::int64_t retry = _budgets.Take(player, nowSeconds);
  if (retry == 0) return true;
  response.set_header("Retry-After", std::to_string(retry));
  Refuse(response, 429, "Too many requests; try again later.");
  return false;
}

void Archive::AddRoutes(httplib::Server& server, const ServiceKeys& keys, UnixSecondsClock now) {
  // Every route: its body counted in (an upload's rate ends there), the token, then the player's
  // budget, then the request itself.
  const auto route = [this, keys, now](auto handler) {
    return
        [this, keys, now, handler](const httplib::Request& request, httplib::Response& response) {
          UploadBodyIn(request);
          const auto player = Authorize(request, response, keys.Token, now);
          if (!player) return;
          if (!Budget(response, *player, now())) return;
          try {
            handler(request, response, *player);
          } catch (const std::exception& error) {
            platform::Log::Error("archive", std::string("request failed: ") + error.what());
            response.set_header("Retry-After", std::to_string(BusyRetrySeconds));
            Refuse(response, 503, "The archive is unavailable; try again later.");
          }
        };
  };
  server.Post(R"(/runs/([^/]*))",
              route([this](const httplib::Request& request, httplib::Response& response,
                           const std::string& player) {
                Upload(request, response, player, request.matches[1]);
                ReleaseRequestHolds();
              }));
  server.Post(R"(/runs/([^/]*)/claims)",
              route([this](const httplib::Request& request, httplib::Response& response,
                           const std::string& player) {
                ClaimSeat(request, response, player, request.matches[1]);
              }));
  server.Get(R"(/runs/([^/]*)/status)",
             route([this](const httplib::Request& request, httplib::Response& response,
                          const std::string&) { Status(response, request.matches[1]); }));
  server.Get(R"(/runs/([^/]*))",
             route([this](const httplib::Request& request, httplib::Response& response,
                          const std::string&) { Detail(response, request.matches[1]); }));
  server.Get("/board", route([this](const httplib::Request&, httplib::Response& response,
                                    const std::string&) { Board(response); }));
  server.Get("/me/achievements",
             route([this](const httplib::Request&, httplib::Response& response,
                          const std::string& player) { Achievements(response, player); }));
}

std::string Archive::StatusJson(const ArchiveRun& run) {
  platform::Json body = platform::Json::object();
  body["status"] = run.Status;
  if (run.Status == "rejected") body["reason"] = run.Reason;
  if (run.Status == "verified") body["rank"] = _db->Rank(run.Id);
  return platform::WriteJson(body, platform::JsonStyle::Compact);
}

// The row of an accepted upload, its report kept in the compact form that detail answers give back.
ArchiveRun Archive::PendingRun(const ReadUpload& upload, const std::string& player,
                               const std::string& id, const std::string& digest,
                               const std::string& title) {
  ArchiveRun run;
  run.Id = id;
  run.Host = player;
  run.Status = "pending";
  run.RecordingDigest = digest;
  // Kept in the compact form that detail answers give back; a report the compact limits
  // refuse is kept in the raw form. Either is written from the report as read, with its names
  // as the board shows them.
  try {
    run.Report = net::RunReportWire::Serialize(upload.Report);
  } catch (const std::exception&) {
    run.Report = net::RunReportJson::Write(upload.Report);
  }
  run.Version = upload.Report.Version;
  run.Outcome = upload.Report.Outcome;
  run.UploadedMs = NowMs();
  const auto& header = upload.Header;
  for (std::size_t i = 0; i < header.Seats.size(); ++i) {
    const net::RunRecordingSeat& seat = header.Seats[i];
    ArchiveSeat stored;
    stored.SeatId = seat.SeatId;
    stored.ActorId = seat.ActorId;
    stored.Kind = seat.Kind == net::RunSeatKind::Bot ? "companion"
                  : i == upload.HostSeat             ? "host"
                                                     : "guest";
    stored.Cls = i < header.Classes.size() ? static_cast<std::int32_t>(header.Classes[i]) : 0;
    stored.Seated = seat.ClaimedPlayerId;
    for (const auto& p : upload.Report.Players)
      if (p.PlayerId == seat.ActorId) stored.Name = p.Name;
    if (i == upload.HostSeat) {
      stored.Player = player;
      stored.Title = EarnedTitle(player, title);
    }
    run.Seats.push_back(std::move(stored));
  }
  run.PartySize = static_cast<std::int32_t>(
      std::count_if(run.Seats.begin(), run.Seats.end(),
                    [](const ArchiveSeat& s) { return s.Kind != "companion"; }));
  return run;
}

void Archive::Upload(const httplib::Request& request, httplib::Response& response,
                     const std::string& player, const std::string& id) {
  if (!net::RunServiceWire::ValidRunId(id)) return Refuse(response, 400, "This is not a run id.");
  const auto part = [&request](const char* name) -> const std::string* {
    const auto found = request.files.find(name);
    return found == request.files.end() || request.files.count(name) != 1 ? nullptr
                                                                          : &found->second.content;
  };
  Refusal refusal;
  const auto upload = CheckUpload(id, {part("recording"), part("report"), part("title")},
                                  _settings.MaxRecordingBytes, refusal);
  if (!upload) return Refuse(response, refusal.Status, refusal.Message);
  // As the run screens decide: only a report seen from the run's first tick, taken for the board.
  if (!upload->Report.Complete || !upload->Report.RankedEligible)
    return Refuse(response, 422,
                  upload->Report.Complete ? "This report is not eligible for the board."
                                          : "This report did not see the whole run.");
  const net::RunRecordingSeat& hostSeat = upload->Header.Seats[upload->HostSeat];
  if (!hostSeat.ClaimedPlayerId.empty() && hostSeat.ClaimedPlayerId != player)
    return Refuse(response, 403, "The host seat of this run belongs to another player.");

  {
    std::lock_guard lock(_mutex);
    if (!_uploading.insert(id).second)
      return Refuse(response, 409, "This run is being uploaded right now.");
  }
  struct Release {
    Archive& self;
    const std::string& id;
    ~Release() {
      std::lock_guard lock(self._mutex);
      self._uploading.erase(id);
    }
  } release{*this, id};

  const std::string& recording = *part("recording");
  const std::string digest = DigestOf(recording);
  if (const auto known = _db->Find(id)) {
    if (known->Host == player) {
      if (known->RecordingDigest != digest)
        return Refuse(response, 422, "Another recording was already uploaded under this run id.");
      return ReplyJson(response, 200, StatusJson(*known));
    }
    // Another player uploaded under this id first; run ids are no secret (every guest has the
    // host's). Its claim on the id stands only while it may be the run: verified, or still being
    // verified (409 until it is, which the uploader retries). A recording whose host seat names
    // the uploader outweighs one that named nobody.
    const bool bound = hostSeat.ClaimedPlayerId == player;
    const bool knownBound =
        std::any_of(known->Seats.begin(), known->Seats.end(), [&known](const ArchiveSeat& seat) {
          return seat.Kind == "host" && !seat.Seated.empty() && seat.Seated == known->Host;
        });
    const bool sameRecording = known->RecordingDigest == digest;
    if (known->Status == "pending" && !sameRecording) {
      response.set_header("Retry-After", std::to_string(BusyRetrySeconds));
      return Refuse(response, 409, "Another upload under this run id is being verified.");
    }
    if (sameRecording || known->Status == "pending" ||
        (known->Status == "verified" && (knownBound || !bound)))
      return Refuse(response, 403, "The host seat of this run belongs to another player.");
    if (!_db->Forget(id)) return Refuse(response, 409, "This run is being uploaded right now.");
    platform::Log::Info("archive",
                        "a " + known->Status + " upload by another player gave way to the host's");
  }
  if (_db->PendingCount() >= _settings.QueueLimit) {
    response.set_header("Retry-After", std::to_string(BusyRetrySeconds));
    return Refuse(response, 503, "The archive is busy verifying runs; try again later.");
  }

  ArchiveRun run = PendingRun(*upload, player, id, digest,
                              part("title") != nullptr ? *part("title") : std::string());
  // The file first: a row never names a recording that is not whole on disk.
  platform::Files::ReplaceAtomically(RecordingPath(id), std::string_view(recording));
  if (!_db->Insert(run)) return Refuse(response, 409, "This run is being uploaded right now.");
  {
    std::lock_guard lock(_mutex);
    _queue.push_back(id);
  }
  _wake.notify_one();
  ReplyJson(response, 200, R"({"status":"pending"})");
}

void Archive::ClaimSeat(const httplib::Request& request, httplib::Response& response,
                        const std::string& player, const std::string& id) {
  if (!net::RunServiceWire::ValidRunId(id)) return Refuse(response, 400, "This is not a run id.");
  Refusal refusal;
  const auto body = ReadClaimBody(request.body, refusal);
  if (!body) return Refuse(response, refusal.Status, refusal.Message);
  const auto run = _db->Find(id);
  if (!run) return Refuse(response, 404, "This run has not been uploaded yet.");
  const bool sessionSeated =
      _settings.SeatedBySession && _settings.SeatedBySession(run->Host, player);
  switch (_db->Claim(id, body->ActorId, player, EarnedTitle(player, body->Title), sessionSeated)) {
    case ArchiveClaim::UnknownRun:
      return Refuse(response, 404, "This run has not been uploaded yet.");
    case ArchiveClaim::NoSeat:
      return Refuse(response, 409, "This run has no seat for that actor.");
    case ArchiveClaim::BotSeat:
      return Refuse(response, 409, "A companion's seat cannot be claimed.");
    case ArchiveClaim::Taken:
      return Refuse(response, 409, "This seat belongs to another player.");
    case ArchiveClaim::NotSeated:
      return Refuse(response, 403, "This player did not sit in that seat of the run.");
    case ArchiveClaim::Claimed:
    case ArchiveClaim::Again:
      break;
  }
  const auto claimed = _db->Find(id);
  if (!claimed) return Refuse(response, 404, "This run has not been uploaded yet.");
  if (claimed->Status == "verified") EarnFor(*claimed);
  ReplyJson(response, 200, StatusJson(*claimed));
}

std::string Archive::EarnedTitle(const std::string& player, const std::string& title) {
  if (title.empty()) return title;
  for (const ArchiveEarned& earned : _db->Achievements(player))
    if (earned.Id == title) return title;
  return {};
}

void Archive::Status(httplib::Response& response, const std::string& id) {
  const auto run = net::RunServiceWire::ValidRunId(id) ? _db->Find(id) : std::nullopt;
  if (!run) return Refuse(response, 404, "This run has not been uploaded.");
  ReplyJson(response, 200, StatusJson(*run));
}

void Archive::Detail(httplib::Response& response, const std::string& id) {
  const auto run = net::RunServiceWire::ValidRunId(id) ? _db->Find(id) : std::nullopt;
  if (!run || run->Status != "verified")
    return Refuse(response, 404, "This run is not on the board.");
  platform::Json body = platform::Json::object();
  body["entry"] = EntryJson(*run, _db->Rank(id));
  body["report"] = run->Report;
  Reply(response, body);
}

void Archive::Board(httplib::Response& response) {
  platform::Json entries = platform::Json::array();
  std::int32_t rank = 0;
  for (const ArchiveRun& run : _db->Board(BoardSize)) entries.push_back(EntryJson(run, ++rank));
  platform::Json body = platform::Json::object();
  body["entries"] = std::move(entries);
  Reply(response, body);
}

void Archive::Achievements(httplib::Response& response, const std::string& player) {
  platform::Json list = platform::Json::array();
  for (const ArchiveEarned& earned : _db->Achievements(player)) {
    platform::Json item = platform::Json::object();
    item["id"] = earned.Id;
    item["runId"] = earned.RunId;
    item["earnedAt"] = earned.EarnedAt;
    list.push_back(std::move(item));
  }
  platform::Json body = platform::Json::object();
  body["achievements"] = std::move(list);
  Reply(response, body);
}

void Archive::EarnFor(const ArchiveRun& run) {
  const std::int64_t at = NowMs();
  for (const ArchiveSeat& seat : run.Seats) {
    if (seat.Player.empty() || seat.Kind == "companion") continue;
    for (const std::string_view achievement : net::AchievementCatalog::EarnedBy(
             static_cast<sim::ClassId>(seat.Cls), run.ClearedFloor, run.ClearedRoom))
      _db->Earn(seat.Player, std::string(achievement), run.Id, at);
  }
}

void Archive::Work() {
  for (;;) {
    std::string id;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_stopping) return;
      id = std::move(_queue.front());
      _queue.pop_front();
    }
    try {
      VerifyOne(id);
    } catch (const std::exception& error) {
      // The store failed; the run stays pending and is queued again at the next start.
      platform::Log::Error(
          "archive", "verification of a run could not be stored: " + std::string(error.what()));
    }
  }
}

void Archive::VerifyOne(const std::string& id) {
  const auto accept = [this](std::string_view fingerprint) {
    if (fingerprint.empty()) return _settings.AcceptDevelopment;
    return std::find(_settings.Fingerprints.begin(), _settings.Fingerprints.end(), fingerprint) !=
           _settings.Fingerprints.end();
  };
  bool failed = false;
  net::RunVerdict verdict;
  std::optional<net::RunReport> replayedReport;
  try {
    std::ifstream file(RecordingPath(id), std::ios::binary);
    if (!file) throw std::runtime_error("the recording file is missing");
    Replay replay(SteadyMs() + _settings.VerifyTimeLimitMs, _halt);
    verdict = net::RunVerifier::Verify(file, accept, &replay);
    replayedReport = replay.Report();
    // Left pending: the next start verifies it again.
    if (replay.Halted) return;
    // A replay that ran out of time says nothing against the run: it stays pending for the
    // next start (a busier machine, a larger limit) rather than being turned away for good.
    if (replay.Passed) {
      platform::Log::Error("archive", "a replay took longer than " +
                                          std::to_string(_settings.VerifyTimeLimitMs / 1000) +
                                          " s; its run stays pending until the next start");
      return;
    }
  } catch (const std::exception& error) {
    platform::Log::Error("archive", std::string("verifier failed: ") + error.what());
    failed = true;
  }
  ArchiveVerdict result;
  result.AtMs = NowMs();
  if (failed) {
    if (_db->CountAttempt(id) < _settings.Attempts) {
      {
        std::lock_guard lock(_mutex);
        _queue.push_back(id);
      }
      _wake.notify_one();
      return;
    }
    result.Reason = "infrastructure";
  } else if (verdict.Kind == net::RunVerdictKind::Verified) {
    // Every figure the board shows is the replay's; the report only has to agree with it.
    result.ClearedFloor = verdict.ClearedFloor;
    result.ClearedRoom = verdict.ClearedRoom;
    result.ElapsedTicks = verdict.ReplayedTicks;
    result.Outcome = !verdict.RunOver      ? "In progress"
                     : verdict.AvatarAlive ? "Abandoned"
                                           : "Defeat";
    result.ReplayDigest = ReplayDigest(verdict);
    // Only runs that are over rank, so only they stand for their start world.
    if (verdict.RunOver) result.StartDigest = StartDigest(verdict);
    const auto run = _db->Find(id);
    result.Reason = run ? Disagreement(run->Report, result, verdict, replayedReport)
                        : "the run is no longer stored";
    result.Verified = result.Reason.empty();
  } else {
    result.Reason = std::string(net::NameOf(verdict.Kind));
  }
  if (_db->Finish(id, result))
    if (const auto run = _db->Find(id)) EarnFor(*run);
}

}  // namespace services

// A saved run record of the archive as the game reads it back after an edit,
// a crash or a full disk: every question of the archive answers (no record,
// its defaults, or what it held) without throwing, and a record marked after
// reading still reads.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/archive/RunArchiveStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* RunId = "0123456789abcdef0123456789abcdef";

void UseScratchData() {
  static const bool once = [] {
    fuzz::ScratchDataFolder();
    std::filesystem::create_directories(game::RunArchiveStore::DirectoryPath());
    return true;
  }();
  (void)once;
}

net::RunReport Report() {
  net::RunReport report;
  report.RunId = RunId;
  report.Version = "0.9.0";
  report.Outcome = "Defeat";
  report.EndedUtc = "2026-12-31T23:59:59Z";
  report.Seed = 8;
  report.EndTick = 5400;
  report.Floor = 2;
  report.Room = 3;
  report.ClearedFloor = 2;
  report.ClearedRoom = 2;
  report.PartySize = 1;
  report.Complete = true;
  return report;
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  game::RunArchiveStore::Record saved;
  saved.Report = Report();
  saved.SavedUtcTicks = 639'000'000'000'000'000;
  saved.Upload = game::RunArchiveUpload::Host;
  saved.Title = "warden-bane";
  saved.Earns = {"first-run"};
  game::RunArchiveStore::Record rejected = saved;
  rejected.Pending = true;
  rejected.Rejection = "the recording does not replay";
  rejected.Status = "rejected";
  rejected.Rank = 3;
  return {FromText(game::RunArchiveStore::Serialize(saved)),
          FromText(game::RunArchiveStore::Serialize(rejected))};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  UseScratchData();
  if (size > 1 << 16) return 0;
  using Store = game::RunArchiveStore;
  const std::filesystem::path path = Store::DirectoryPath() / (std::string(RunId) + ".json");
  fuzz::WriteFile(path, {data, size});
  const auto loaded = Store::Load(RunId);
  (void)Store::List();
  (void)Store::Pending();
  (void)Store::ServiceStatus(RunId);
  (void)Store::Earns(RunId);
  (void)Store::RejectionReason(RunId);
  Store::MarkStatus(RunId, "verified", "", 1);
  if (loaded) {
    const auto again = Store::Load(RunId);
    if (!again || Store::ServiceStatus(RunId).Status != "verified") std::abort();
  }
  return 0;
}

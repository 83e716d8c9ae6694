// Whole runs through the running archive: many players' uploads ranked as
// the verifier measured them, tampered files refused with the verdict's
// name, a guest's claim before and after the host's upload, and a restart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include "ArchiveClient.h"
#include "net/recording/AchievementCatalog.h"
#include "net/recording/RunReportWire.h"
#include "net/recording/RunServiceWire.h"
#include "net/wire/CommandCodec.h"
#include "platform/sys/Deflate.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"

namespace services::test {
namespace {

// A body that is not JSON becomes an empty value, which spares the callers from handling an empty
// optional.
platform::Json Parse(const std::string& body) {
  const auto json = platform::ParseJson(body);
  return json ? *json : platform::Json();
}

// An unset variable reads as an empty string, since building a string from a null pointer is
// undefined.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : value;
}

struct Measured {
  // Stays at -1 for what the verifier did not print. The board checks use -2 for an absent field,
  // so two missing values never compare as equal.
  int Floor = -1, Room = -1, Ticks = -1;
};

// What velmora-verify prints for the file.
Measured Verify(const std::filesystem::path& file) {
  // The quotes keep spaces in either path from splitting the shell command.
  const std::string command = "'" + Environment("VELMORA_VERIFY") + "' '" + file.string() + "'";
  // If the pipe cannot be opened, the output stays empty and all three numbers come back as -1.
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) pclose(pipe);
  // Searches with the leading space, so a key does not match the tail of a longer one. The offset
  // skips that space, the key and the equals sign: for " room=4" it is 4 + 2 = 6, the position of
  // the 4.
  const auto number = [&out](const std::string& key) {
    const auto at = out.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + key.size() + 2));
  };
  return Measured{number("floor"), number("room"), number("ticks")};
}

std::string IdentityOf(const std::filesystem::path& client) {
  // Each client folder keeps its own sign-in identity, as a player's profile does.
  std::filesystem::create_directories(client);
  const auto file = client / "identity";
  // Written on first use and read back afterwards, so a later run from the same folder signs in as
  // the same player.
  if (!platform::Files::Exists(file)) {
    std::string identity;
    // Maps each character of the folder name to a hex digit by its low four bits, then pads to 64.
    // "client-0" starts with 3c95e4d0 and "client-1" with 3c95e4d1, so the four clients stay
    // distinct.
    for (const char c : client.filename().string()) identity += "0123456789abcdef"[c & 15];
    identity.resize(64, 'e');
    platform::Files::ReplaceAtomically(file, identity);
  }
  return platform::Files::ReadAll(file);
}

TEST(ArchiveJourney, TwentyRunsFromFourClientsRankAsTheVerifierMeasuredThem) {
  ArchiveClient client;
  const auto root = TempFolder("board");
  std::map<std::string, Recorded> runs;
  std::map<std::string, std::string> tokenOf;
  for (int i = 0; i < 20; ++i) {
    // Deals the runs out in turn, five per client. The same remainder sets the party size below,
    // so client-0 uploads solo runs and client-3 parties of four.
    const auto folder = root / ("client-" + std::to_string(i % 4));
    const std::string token = client.SignIn(IdentityOf(folder));
    // A seed of its own for each run, and a last argument that climbs from 400 to 3630, give the
    // board runs of different extent to put in order.
    const Recorded run = Record(folder, 200 + i, 1 + i % 4, 400 + 170 * i);
    const Answer answer = client.Upload(run.Id, run.Recording, run.Report, "", token);
    ASSERT_EQ(answer.Status, 200) << answer.Body;
    EXPECT_EQ(answer.Body, R"({"status":"pending"})");
    runs.emplace(run.Id, run);
    tokenOf[run.Id] = token;
  }
  for (const auto& [id, run] : runs) {
    // Waits for each verdict before the board is read, because a run has no rank while it is
    // pending.
    const Answer settled = client.Settled(id, tokenOf[id]);
    EXPECT_EQ(Parse(settled.Body).value("status", ""), "verified") << settled.Body;
  }
  const platform::Json board =
      Parse(client.Send("GET", "/board", "", "", tokenOf.begin()->second).Body);
  ASSERT_TRUE(board.contains("entries"));
  int seen = 0, lastRank = 0;
  // Starts above any real key, so the first entry passes. Ticks are negated to make faster runs
  // compare greater: 800 ticks gives (2,3,-800), which is above (2,3,-900), and the keys must
  // never rise down the board.
  std::tuple<int, int, int> last{1 << 30, 1 << 30, -1};
  for (const platform::Json& entry : board["entries"]) {
    const std::string id = entry.value("id", "");
    // Ranks must climb strictly, and starting from 0 makes the first at least 1.
    EXPECT_GT(entry.value("rank", 0), lastRank);
    lastRank = entry.value("rank", 0);
    const std::tuple<int, int, int> key{entry.value("clearedFloor", 0),
                                        entry.value("clearedRoom", 0),
                                        -entry.value("elapsedTicks", 0)};
    EXPECT_LE(key, last) << id << " is out of rank order";
    last = key;
    const auto found = runs.find(id);
    // Runs uploaded by others may share the board. They count for the order check, but there is no
    // local file to measure them against.
    if (found == runs.end()) continue;
    ++seen;
    // Runs the verifier on the local file that was uploaded unchanged, so the service's figures
    // are compared with an independent measurement.
    const Measured measured = Verify(found->second.File);
    EXPECT_EQ(entry.value("clearedFloor", -2), measured.Floor) << id;
    EXPECT_EQ(entry.value("clearedRoom", -2), measured.Room) << id;
    EXPECT_EQ(entry.value("elapsedTicks", -2), measured.Ticks) << id;
    EXPECT_EQ(static_cast<int>(entry["party"].size()), entry.value("partySize", 0));
    EXPECT_EQ(entry["party"][0].value("kind", ""), "host");
  }
  // Proves that none of the twenty uploads is missing from the board.
  EXPECT_EQ(seen, 20);
}

namespace F = net::RunRecordingFormat;

// Every moving command of the first chunk turned another way, the chunk
// deflated again under a valid checksum: a file every reader accepts.
std::string ChangeACommand(const std::string& recording) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(recording.data());
  // Finds the first chunk by stepping over the prologue and the header frame, which is a head, a
  // payload and a checksum. The payload length sits one byte into the head, after the frame type.
  const std::size_t chunk = F::PrologueBytes + F::FrameHeadBytes +
                            static_cast<std::size_t>(F::LoadInt(bytes + F::PrologueBytes + 1)) +
                            F::CrcBytes;
  const auto length = static_cast<std::size_t>(F::LoadInt(bytes + chunk + 1));
  std::vector<std::uint8_t> records;
  // Returns the recording unchanged if the chunk does not inflate; the caller's check of the
  // verdict then fails.
  if (!platform::Inflate({bytes + chunk + F::FrameHeadBytes, length}, F::MaxPayloadBytes, records))
    return recording;
  std::size_t at = 0;
  bool changed = false;
  using Kind = net::RunRecordKind;
  // Walks the records one after another. There is no separator between them, so each size must be
  // exact, or the next kind would be read from the middle of a record. An unknown kind ends the
  // walk.
  while (at < records.size()) {
    const auto kind = static_cast<Kind>(records[at]);
    if (kind == Kind::Arrive) {
      at += 3;
    } else if (kind == Kind::Remove) {
      at += 2;
    } else if (kind == Kind::Seat) {
      // The tail's length is stored in two bytes, low byte first: 44 and 1 give 44 + 256 = 300, so
      // the record takes 306 bytes.
      at += 6 + records[at + 4] + (records[at + 5] << 8);
    } else if (kind == Kind::Checkpoint) {
      // Checkpoints are skipped untouched. They still describe the original moves, which is why
      // the replay of the changed commands disagrees with them.
      at += 13;
    } else if (kind == Kind::Step) {
      // A step holds a command count and then that many commands of varying length, so the
      // position comes from what each read consumed.
      const int count = records[at + 1];
      int offset = static_cast<int>(at + 2);
      for (int i = 0; i < count; ++i) {
        int consumed = 0;
        sim::PlayerCommand command = net::CommandCodec::Read(records, offset, consumed);
        if (command.Move != sim::Vec2::Zero) {
          // Swapping the axes turns (1,0) into (0,1). With equal axes the swap would change
          // nothing, so the player is made to stand still instead.
          command.Move = command.Move.X != command.Move.Y
                             ? sim::Vec2(command.Move.Y, command.Move.X)
                             : sim::Vec2::Zero;
          // Written over the old bytes, while the offset advances by the length first read, so the
          // changed command has to encode to that same length.
          net::CommandCodec::Write(command, records, offset);
          changed = true;
        }
        offset += consumed;
      }
      at = static_cast<std::size_t>(offset);
    } else {
      break;
    }
  }
  EXPECT_TRUE(changed) << "no moving command in the first chunk";
  if (!changed) return recording;
  std::vector<std::uint8_t> payload;
  platform::Deflate(records, platform::DeflateDefault, payload);
  std::string out = recording.substr(0, chunk);
  // The head takes the new compressed size and the checksum is taken over the new payload. With
  // the old values the file would be refused as damaged before its commands were replayed.
  const auto head =
      F::FrameHead(net::RunRecordingFrameType::Chunk, static_cast<std::int32_t>(payload.size()));
  const auto crc = F::CrcOf(payload);
  out.append(head.begin(), head.end());
  out.append(payload.begin(), payload.end());
  out.append(crc.begin(), crc.end());
  // Resumes after the old chunk, so it uses the old length and not the new payload's size.
  return out + recording.substr(chunk + F::FrameHeadBytes + length + F::CrcBytes);
}

TEST(ArchiveJourney, TamperedUploadsAreRejectedWithTheVerdictsName) {
  ArchiveClient client;
  const auto folder = TempFolder("tamper");
  const std::string token = client.SignIn(std::string(64, '4'));
  // Records a new run per seed, so each change goes up under its own id. The upload itself is
  // answered with 200 even for a changed file; the refusal shows later, in the settled status.
  const auto tampered = [&](int seed, const std::function<std::string(std::string)>& change) {
    const Recorded run = Record(folder, seed, 1, 900);
    const Answer answer = client.Upload(run.Id, change(run.Recording), run.Report, "", token);
    EXPECT_EQ(answer.Status, 200) << answer.Body;
    return Parse(client.Settled(run.Id, token).Body);
  };
  const auto expect = [](const platform::Json& status, const char* reason) {
    EXPECT_EQ(status.value("status", ""), "rejected") << status;
    EXPECT_EQ(status.value("reason", ""), reason) << status;
  };
  expect(tampered(301,
                  [](std::string bytes) {
                    // Inside the first chunk, past the header frame.
                    const std::size_t header =
                        net::RunRecordingFormat::PrologueBytes +
                        net::RunRecordingFormat::FrameHeadBytes +
                        static_cast<std::size_t>(net::RunRecordingFormat::LoadInt(
                            reinterpret_cast<const std::uint8_t*>(bytes.data()) +
                            net::RunRecordingFormat::PrologueBytes + 1)) +
                        net::RunRecordingFormat::CrcBytes;
                    // Flips a bit in the ninth byte of the chunk's payload and leaves the checksum
                    // as it was, so the two no longer agree.
                    bytes[header + net::RunRecordingFormat::FrameHeadBytes + 8] ^= 0x10;
                    return bytes;
                  }),
         "Corrupt");
  // Cutting 40 bytes off the end loses the file's close without altering what comes before it,
  // hence a different verdict from a flipped bit.
  expect(tampered(302, [](std::string bytes) { return bytes.substr(0, bytes.size() - 40); }),
         "Incomplete");
  expect(tampered(303,
                  [](const std::string& bytes) {
                    return RewriteHeader(bytes, [](net::RunRecordingHeader& header) {
                      header.Fingerprint = "an-unofficial-build";
                    });
                  }),
         "FingerprintMismatch");
  // The one change that passes the checksums, so it takes a replay to find it.
  expect(tampered(304, ChangeACommand), "CheckpointMismatch");
}

TEST(ArchiveJourney, GuestClaimsBeforeAndAfterTheHostsUpload) {
  ArchiveClient client;
  const auto folder = TempFolder("claim");
  const std::string host = client.SignIn(std::string(64, '5'));
  const std::string guest = client.SignIn(std::string(64, '6'));
  Recorded run = Record(folder, 401, 3, 600);
  // The third seat is the guest's, as a recording names the players it seated.
  const std::string seated = client.PlayerOf(guest);
  // Index 2 is the seat the claim calls actor 3. The header is rewritten before the upload, since
  // the service reads the seated players from the recording it receives.
  run.Recording = RewriteHeader(run.Recording, [&seated](net::RunRecordingHeader& h) {
    h.Seats[2].ClaimedPlayerId = seated;
  });
  const std::string claim = R"({"actorId":3,"title":"storm-adept"})";
  Answer answer = client.Claim(run.Id, claim, guest);
  EXPECT_EQ(answer.Status, 404);
  // The third argument marks the answer as one to a claim, so the 404 means the host has yet to
  // upload and the same claim may be sent again, as it is below.
  EXPECT_EQ(net::RunServiceWire::Classify(answer.Status, answer.Body, true),
            net::RunServiceFailure::NotYetUploaded);
  ASSERT_EQ(client.Upload(run.Id, run.Recording, run.Report, "", host).Status, 200);
  // Settled before the second claim, because that answer is expected to carry the verdict and a
  // rank.
  EXPECT_EQ(Parse(client.Settled(run.Id, host).Body).value("status", ""), "verified");
  answer = client.Claim(run.Id, claim, guest);
  EXPECT_EQ(answer.Status, 200) << answer.Body;
  EXPECT_EQ(Parse(answer.Body).value("status", ""), "verified");
  EXPECT_GE(Parse(answer.Body).value("rank", 0), 1);

  const platform::Json detail = Parse(client.Send("GET", "/runs/" + run.Id, "", "", guest).Body);
  ASSERT_TRUE(detail.contains("entry")) << detail;
  // The raw upload comes back in the compact form, holding the same report.
  const std::string stored = detail["report"].get<std::string>();
  // rfind with position 0 looks at the start of the text alone, so this asks whether the report
  // begins in the compact form.
  EXPECT_EQ(stored.rfind("{\"q\":1,", 0), 0u) << stored;
  // The two texts differ in form, so both are parsed and the reports themselves compared.
  EXPECT_EQ(net::RunReportWire::Deserialize(stored), net::RunReportWire::Deserialize(run.Report));
  const platform::Json& party = detail["entry"]["party"];
  ASSERT_EQ(party.size(), 3u);
  EXPECT_EQ(party[0].value("kind", ""), "host");
  // Each default is the opposite of the expected value, so an absent field fails the check instead
  // of passing it.
  EXPECT_FALSE(party[1].value("confirmed", true));
  EXPECT_EQ(party[2].value("kind", ""), "guest");
  EXPECT_TRUE(party[2].value("confirmed", false));
  // The guest had earned nothing when it claimed: the title it asked for is left off.
  EXPECT_EQ(party[2].value("title", "?"), "");

  // What the guest's class earned at the verified depth, as the catalog says.
  std::vector<std::string> expected;
  // Computed from the class and depth in the service's answer, so the expectation follows the
  // catalog and needs no fixed list of titles here.
  for (const auto id : net::AchievementCatalog::EarnedBy(
           static_cast<sim::ClassId>(party[2].value("cls", 0)),
           detail["entry"].value("clearedFloor", 0), detail["entry"].value("clearedRoom", 0)))
    expected.emplace_back(id);
  const platform::Json earned = Parse(client.Send("GET", "/me/achievements", "", "", guest).Body);
  ASSERT_TRUE(earned.contains("achievements")) << earned;
  std::vector<std::string> ids;
  for (const auto& item : earned["achievements"]) {
    ids.push_back(item.value("id", ""));
    EXPECT_EQ(item.value("runId", ""), run.Id);
  }
  // Compares order as well as content, and needs a guest with no achievements from other runs.
  EXPECT_EQ(ids, expected);
}

}  // namespace
}  // namespace services::test

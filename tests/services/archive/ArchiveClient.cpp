/*
 * Talks to a running archive service as a player would and makes the recordings to send it.
 * Sign-in, uploads, claims and status polls all go through one request function, and the token
 * from a sign-in is passed to the later calls. Recordings come from running the headless game as a
 * child process and reading back the files it wrote. An HTTP error or a lost connection comes back
 * as an answer for the test to judge, while a broken setup, a failed sign-in or a failed game run
 * throws.
 */
#include "ArchiveClient.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "net/recording/RunServiceWire.h"
#include "platform/online/wire/Bodies.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"

namespace services::test {
namespace {

// An empty variable counts as unset, so a missing setup stops here with its name instead of giving
// a wrong path later.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == 0) throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

}  // namespace

// Whatever an earlier run left under this name is removed, so two tests that run at once need
// different names.
std::filesystem::path TempFolder(const std::string& name) {
  const auto folder = std::filesystem::path(Environment("VELMORA_SERVICES_DIR")) / "work" / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

ArchiveClient::ArchiveClient() {
  const auto ports = platform::ParseJson(platform::Files::ReadAll(
      std::filesystem::path(Environment("VELMORA_SERVICES_DIR")) / "ports.json"));
  if (!ports) throw std::runtime_error("ports.json is not JSON");
  // Throws as well if the file has no whole number under "http".
  _port = (*ports)["http"].get<int>();
}

// Any method but GET is sent as a POST, and a GET ignores body and contentType. Each call opens a
// client of its own, so nothing but the token links two requests.
Answer ArchiveClient::Send(const std::string& method, const std::string& path,
                           const std::string& body, const std::string& contentType,
                           const std::string& token) {
  httplib::Client client("127.0.0.1", _port);
  client.set_read_timeout(30, 0);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  const httplib::Result result =
      method == "GET" ? client.Get(path.c_str(), headers)
                      : client.Post(path.c_str(), headers, body, contentType.c_str());
  // Status 0 stands for no response at all, which no real HTTP status can be mistaken for.
  if (!result) return Answer{0, {}, {}};
  return Answer{result->status, result->body, result->get_header_value("Retry-After")};
}

// The identity goes into the JSON unescaped, so it must hold no quotes or backslashes; hexadecimal
// digits meet that.
std::string ArchiveClient::SignIn(const std::string& identity) {
  const Answer answer =
      Send("POST", "/v1/signin", R"({"identity":")" + identity + R"("})", "application/json", "");
  std::string reason;
  const auto reply = platform::online::wire::ReadSignInReply(answer.Body, reason);
  if (answer.Status != 200 || !reply) throw std::runtime_error("sign-in failed: " + answer.Body);
  // Kept so that PlayerOf can later name the player from the token alone.
  _players[reply->AccessToken] = reply->PlayerId;
  return reply->AccessToken;
}

// A token this client did not get from SignIn gives an empty string.
std::string ArchiveClient::PlayerOf(const std::string& token) const {
  const auto found = _players.find(token);
  return found == _players.end() ? std::string() : found->second;
}

Answer ArchiveClient::Upload(const std::string& id, const std::string& recording,
                             const std::string& report, const std::string& title,
                             const std::string& token) {
  // The same boundary goes into the body and the content type, and it must not occur inside any of
  // the parts.
  const std::string boundary = "vqx0123456789abcdef0123456789abcdef";
  const auto body =
      net::RunServiceWire::Multipart(boundary, platform::AsBytes(recording), report, title);
  return Send("POST", "/runs/" + id, std::string(body.begin(), body.end()),
              "multipart/form-data; boundary=" + boundary, token);
}

Answer ArchiveClient::Claim(const std::string& id, const std::string& body,
                            const std::string& token) {
  return Send("POST", "/runs/" + id + "/claims", body, "application/json", token);
}

// Asks at least once and returns the first answer that is neither a 429 nor pending, so errors and
// a lost connection end the wait too. When time runs out it returns the last answer, which may
// still be pending or a 429.
Answer ArchiveClient::Settled(const std::string& id, const std::string& token, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  Answer answer;
  // The wait between asks grows to a second, so a long replay stays inside
  // the player's request budget.
  int waitMs = 50;
  do {
    answer = Send("GET", "/runs/" + id + "/status", "", "", token);
    if (answer.Status == 429) {
      // A slow replay (a sanitizer build) outlasts the player's request
      // budget: wait as the service asks, as a real client does.
      const int seconds = answer.RetryAfter.empty() ? 1 : std::stoi(answer.RetryAfter);
      std::this_thread::sleep_for(std::chrono::seconds(seconds));
      // In a do-while loop this jumps to the time check, so waits on a 429 count against the
      // timeout as well.
      continue;
    }
    if (answer.Body.find("\"pending\"") == std::string::npos) return answer;
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    // Grows by half each time, rounded down: 50, 75, 112, 168 and on up to 1000.
    waitMs = std::min(1000, waitMs * 3 / 2);
  } while (std::chrono::steady_clock::now() < until);
  return answer;
}

// The file names carry only seed and seats, so a second run with the same two in one folder writes
// to the same paths, even with other ticks.
Recorded Record(const std::filesystem::path& folder, std::int32_t seed, std::int32_t seats,
                std::int32_t ticks) {
  std::filesystem::create_directories(folder);
  const std::string stem = "run-" + std::to_string(seed) + "-" + std::to_string(seats);
  const auto file = folder / (stem + ".vqxrun");
  const auto report = folder / (stem + ".json");
  // The paths stand in single quotes for the shell, so none of them may contain one. Ticks count
  // from 0: with 600 ticks the abandon falls on 599, the last.
  const std::string command =
      "VELMORA_DATA_DIR='" + folder.string() + "' '" + Environment("VELMORA_HEADLESS") +
      "' --seed " + std::to_string(seed) + " --seats " + std::to_string(seats) + " --ticks " +
      std::to_string(ticks) + " --abandon-at " + std::to_string(ticks - 1) + " --record '" +
      file.string() + "' --report '" + report.string() + "' > /dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("velmora-headless failed");
  // The Id is left empty here and filled in below, once it has been read from the report.
  Recorded recorded{{}, platform::Files::ReadAll(file), platform::Files::ReadAll(report), file};
  // The run screens mark a whole run's final report for the board before it is uploaded.
  const std::string unmarked = R"("RankedEligible":false)";
  // A report without this exact text is left as it is.
  if (const auto at = recorded.Report.find(unmarked); at != std::string::npos)
    recorded.Report.replace(at, unmarked.size(), R"("RankedEligible":true)");
  recorded.Id = (*platform::ParseJson(recorded.Report))["RunId"].get<std::string>();
  return recorded;
}

// Expects a whole recording whose first frame, right after the prologue, is the header. Everything
// outside that frame is copied byte for byte.
std::string RewriteHeader(const std::string& recording,
                          const std::function<void(net::RunRecordingHeader&)>& edit) {
  namespace format = net::RunRecordingFormat;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(recording.data());
  const std::size_t at = format::PrologueBytes;
  // The frame's length starts one byte into its head.
  const auto length = static_cast<std::size_t>(format::LoadInt(bytes + at + 1));
  net::RunRecordingHeader header =
      format::DecodeHeader({bytes + at + format::FrameHeadBytes, length});
  edit(header);
  const std::vector<std::uint8_t> payload = format::EncodeHeader(header);
  std::string out = recording.substr(0, at);
  // The edit can change the header's size, so the frame head and the checksum are both made anew
  // from the new payload.
  const auto head = format::FrameHead(net::RunRecordingFrameType::Header,
                                      static_cast<std::int32_t>(payload.size()));
  const auto crc = format::CrcOf(payload);
  out.append(head.begin(), head.end());
  out.append(payload.begin(), payload.end());
  out.append(crc.begin(), crc.end());
  // Skips the old frame by its old length: if the header grew from 100 to 110 bytes, the rest
  // still starts after the old 100 and their checksum.
  out += recording.substr(at + format::FrameHeadBytes + length + format::CrcBytes);
  return out;
}

}  // namespace services::test

#include "net/recording/RunServiceWire.h"

namespace net {

std::string_view NameOf(RunServiceFailure failure) noexcept {
  switch (failure) {
    case RunServiceFailure::None:
      return "None";
    case RunServiceFailure::Temporary:
      return "Temporary";
    case RunServiceFailure::Permanent:
      return "Permanent";
    case RunServiceFailure::NotYetUploaded:
      return "NotYetUploaded";
  }
  return "";
}

namespace RunServiceWire {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

void Append(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

bool ValidRunId(std::string_view id) noexcept {
  if (id.size() != 32) return false;
  for (const char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::vector<std::uint8_t> Multipart(std::string_view boundary,
                                    std::span<const std::uint8_t> recording,
                                    std::string_view reportJson, std::string_view title) {
  std::vector<std::uint8_t> out;
  out.reserve(recording.size() + reportJson.size() + title.size() + 512);
  const std::string open = "--" + std::string(boundary) + "\r\n";
  Append(out, open);
  Append(out,
         "Content-Disposition: form-data; name=\"recording\"; filename=\"run.vqxrun\"\r\n"
         "Content-Type: application/octet-stream\r\n\r\n");
  out.insert(out.end(), recording.begin(), recording.end());
  Append(out, "\r\n" + open);
  Append(out,
         "Content-Disposition: form-data; name=\"report\"; filename=\"report.json\"\r\n"
         "Content-Type: application/json\r\n\r\n");
  Append(out, reportJson);
  if (!title.empty()) {
    Append(out, "\r\n" + open);
    Append(out, "Content-Disposition: form-data; name=\"title\"\r\n\r\n");
    Append(out, title);
  }
  Append(out, "\r\n--" + std::string(boundary) + "--\r\n");
  return out;
}

std::string ClaimJson(std::int32_t actorId, std::string_view title) {
  std::string out = "{\"actorId\":" + std::to_string(actorId);
  if (!title.empty()) out += ",\"title\":\"" + std::string(title) + "\"";
  return out + "}";
}

bool ServiceError(std::string_view body) noexcept {
  const std::string_view text = Trimmed(body);
  if (text.empty() || text.front() != '{' || text.back() != '}') return false;
  std::size_t at = 1;
  const auto skip = [&] {
    while (at < text.size() && Blank(text[at])) ++at;
  };
  skip();
  constexpr std::string_view key = "\"error\"";
  if (text.substr(at, key.size()) != key) return false;
  at += key.size();
  skip();
  if (at >= text.size() || text[at] != ':') return false;
  ++at;
  skip();
  return at + 1 < text.size() && text[at] == '"' && text[at + 1] != '"';
}

RunServiceFailure Classify(std::int64_t code, std::string_view body, bool claim) noexcept {
  if (code >= 200 && code <= 299) return RunServiceFailure::None;
  if (code >= 400 && code <= 499 && code != 401 && code != 408 && code != 429 &&
      ServiceError(body)) {
    if (code == 404 && claim) return RunServiceFailure::NotYetUploaded;
    if (code == 409 && !claim) return RunServiceFailure::Temporary;
    return RunServiceFailure::Permanent;
  }
  return RunServiceFailure::Temporary;
}

}  // namespace RunServiceWire
}  // namespace net

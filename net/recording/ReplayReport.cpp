/*
 * Turns a run's checkpoints and metadata into a line-based text, reads that text back and finds
 * the first difference between two reports. Parse checks the line frame and the form of each row,
 * then hands the values to the constructor, which enforces the metadata limits and the exact order
 * of checkpoints. Reports built in memory and reports read from text therefore meet the same
 * rules. Compare depends on this, as it pairs the checkpoints of two reports by index alone.
 */
#include "net/recording/ReplayReport.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

#include "net/recording/FormatException.h"
#include "net/wire/SimulationFormat.h"
#include "platform/sys/Base64.h"
#include "sim/core/Errors.h"

namespace net {

namespace {

// Both limits count UTF-8 bytes, not characters.
constexpr std::size_t MaximumProduct = 256;
constexpr std::size_t MaximumRuntime = 4096;
// Seven lines stand before the rows and the END line follows them, so 8400 checkpoints make 8408
// lines.
constexpr std::size_t Lines = ReplayReport::CheckpointCount + 8;

[[noreturn]] void Refuse(const std::string& message) { throw FormatException(message); }

bool Blank(std::string_view text) {
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool StrictUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    int extra = 0;
    std::uint32_t point = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0U) == 0xC0U) {
      extra = 1;
      point = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
      extra = 2;
      point = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
      extra = 3;
      point = lead & 0x07U;
    } else {
      return false;
    }
    // The last byte of the sequence sits at i + extra and must lie inside the text: a two-byte
    // lead at index 4 of a 5-byte text is refused, since 4 + 1 >= 5.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const std::uint8_t next = byte(i + static_cast<std::size_t>(k));
      if ((next & 0xC0U) != 0x80U) return false;
      point = (point << 6) | (next & 0x3FU);
    }
    // The smallest code point that needs each number of extra bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong; a lead such as F5 passes the mask above but ends past
    // 0x10FFFF.
    static constexpr std::uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
    if (point < Least[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// Product and runtime travel as Base64, so a comma or line feed inside them cannot break the line
// format.
std::string Decoded(std::string_view value) {
  const std::optional<std::string> bytes = platform::FromBase64(value);
  if (!bytes || !StrictUtf8(*bytes)) Refuse("Invalid replay text metadata.");
  return *bytes;
}

// Ten digits at most keep std::stoll from overflowing. Signs and spaces are refused; leading zeros
// pass, so "0005" reads as 5.
bool Digits(std::string_view text) {
  if (text.empty() || text.size() > 10) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string Hex(std::uint64_t value) {
  // Sixteen digits and the terminating NUL.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIX64, value);
  return text;
}

std::string Row(std::size_t r) { return std::to_string(r); }

}  // namespace

ReplayReport::ReplayReport(std::string product, std::string content, std::string runtime,
                           std::vector<ReplayCheckpoint> points)
    : _product(std::move(product)),
      _content(std::move(content)),
      _runtime(std::move(runtime)),
      _points(std::move(points)) {
  if (_product.empty() || Blank(_product) || _product.size() > MaximumProduct || _runtime.empty() ||
      Blank(_runtime) || _runtime.size() > MaximumRuntime)
    Refuse("Replay product/runtime metadata is missing or too long.");
  if (_content.size() != 64) Refuse("Invalid replay content fingerprint.");
  // Folding to lowercase lets Compare match fingerprints byte by byte, whatever case they came in.
  for (char& c : _content) {
    if (!IsHex(c)) Refuse("Invalid replay content fingerprint.");
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  if (_points.size() != CheckpointCount) Refuse("Replay is incomplete or has extra checkpoints.");
  // The row number alone decides what a row must hold. Row 1205 gives scenario 1205 / 1200 = 1
  // ("combat"), seed index (1205 / 600) % 2 = 0 (seed 5) and tick 1205 % 600 + 1 = 6.
  for (std::size_t r = 0; r < _points.size(); ++r) {
    const ReplayCheckpoint& point = _points[r];
    const std::size_t ticks = ProductionReplay::CheckpointTicks;
    const std::size_t seeds = ProductionReplay::CheckpointSeeds.size();
    if (point.Scenario != ProductionReplay::CheckpointScenarios[r / (ticks * seeds)] ||
        point.Seed != ProductionReplay::CheckpointSeeds[(r / ticks) % seeds] ||
        point.Tick != static_cast<std::int32_t>(r % ticks) + 1)
      Refuse("Replay checkpoint is missing, duplicated or out of order at row " + Row(r));
  }
}

// Parse finds these lines by fixed index (product 2, simulation 3, content 4, runtime 5, rows from
// 7), so a change of order here must be made there as well.
std::string ReplayReport::Serialize() const {
  std::string text = "VELMORA_REPLAY,1\nfixture,";
  text += Fixture;
  text += "\nproduct," + platform::ToBase64(_product) + "\nsimulation," +
          std::to_string(SimulationFormat::Revision) + "\ncontent," + _content + "\nruntime," +
          platform::ToBase64(_runtime) + "\nscenario,seed,tick,hash\n";
  for (const ReplayCheckpoint& point : _points)
    text += point.Scenario + "," + std::to_string(point.Seed) + "," + std::to_string(point.Tick) +
            "," + Hex(point.Hash) + "\n";
  text += "END," + std::to_string(CheckpointCount) + "\n";
  return text;
}

ReplayReport ReplayReport::Parse(std::string_view text) {
  // The limit applies to the raw text, before CRLF pairs shrink, and so bounds the copy made
  // below.
  if (text.empty() || text.size() > MaximumTextLength) Refuse("Replay is empty or too large.");
  std::vector<std::string_view> lines;
  // The views in lines and rest point into this string, so it must outlive them and stay unchanged
  // once the split begins.
  std::string normalised;
  normalised.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    normalised += text[i];
  }
  std::string_view rest = normalised;
  while (true) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(rest);
      break;
    }
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  // A final line feed leaves one empty piece, which is dropped. A second blank line at the end
  // stays and makes the line count wrong.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  const std::string simulation = "simulation," + std::to_string(SimulationFormat::Revision);
  const std::string end = "END," + std::to_string(CheckpointCount);
  // The count is tested first; the indexing that follows it, here and below, relies on it.
  if (lines.size() != Lines || lines[0] != "VELMORA_REPLAY,1" ||
      lines[1] != "fixture," + std::string(Fixture) || lines[3] != simulation ||
      lines[6] != "scenario,seed,tick,hash" || lines[Lines - 1] != end)
    Refuse("Replay header, format, simulation revision or completion footer is invalid.");
  std::vector<ReplayCheckpoint> points;
  points.reserve(CheckpointCount);
  for (std::size_t r = 0; r < CheckpointCount; ++r) {
    std::vector<std::string_view> fields;
    std::string_view line = lines[7 + r];
    for (std::size_t comma = line.find(','); comma != std::string_view::npos;
         comma = line.find(',')) {
      fields.push_back(line.substr(0, comma));
      line.remove_prefix(comma + 1);
    }
    // What remains after the last comma is a field too, so an extra comma gives a fifth field and
    // the row is refused.
    fields.push_back(line);
    // Exactly 16 hex digits fill 64 bits, so the std::stoull below can neither fail nor overflow.
    bool hexHash = fields.size() == 4 && fields[3].size() == 16;
    if (hexHash)
      for (const char c : fields[3]) hexHash = hexHash && IsHex(c);
    if (!hexHash || !Digits(fields[1]) || !Digits(fields[2]))
      Refuse("Malformed replay checkpoint at row " + Row(r));
    const long long seed = std::stoll(std::string(fields[1]));
    const long long tick = std::stoll(std::string(fields[2]));
    // Ten digits can still exceed 32 bits: 9999999999 passes Digits and is stopped here, before
    // the casts would change it.
    if (seed > INT32_MAX || tick > INT32_MAX)
      Refuse("Malformed replay checkpoint at row " + Row(r));
    points.push_back(ReplayCheckpoint{std::string(fields[0]), static_cast<std::int32_t>(seed),
                                      static_cast<std::int32_t>(tick),
                                      std::stoull(std::string(fields[3]), nullptr, 16)});
  }
  // Returns what follows "key," on the given line. The comma is part of the prefix, so a longer
  // key that starts the same way does not match.
  const auto value = [&](std::size_t index, std::string_view key) {
    const std::string prefix = std::string(key) + ",";
    if (lines[index].substr(0, prefix.size()) != prefix)
      Refuse("Missing replay " + std::string(key));
    return lines[index].substr(prefix.size());
  };
  std::string product = Decoded(value(2, "product"));
  std::string content(value(4, "content"));
  std::string runtime = Decoded(value(5, "runtime"));
  // Scenario names, seeds and tick order have not been checked yet; the constructor does that and
  // may still throw FormatException.
  return ReplayReport(std::move(product), std::move(content), std::move(runtime),
                      std::move(points));
}

std::optional<std::string> ReplayReport::Compare(const ReplayReport* expected,
                                                 const ReplayReport* actual) {
  if (expected == nullptr || actual == nullptr)
    throw sim::ArgumentNullException(expected == nullptr ? "expected" : "actual",
                                     "Both replay reports are required.");
  // Product and content come first: between different builds a hash difference would say nothing
  // about reproducibility.
  if (expected->_product != actual->_product) return "Incompatible product versions.";
  if (expected->_content != actual->_content)
    return "Incompatible simulation content fingerprints.";
  // The constructor gave both reports the same length and the same scenario, seed and tick at each
  // index, so only the hashes can differ.
  for (std::size_t r = 0; r < expected->_points.size(); ++r) {
    const ReplayCheckpoint& want = expected->_points[r];
    const ReplayCheckpoint& got = actual->_points[r];
    if (want.Hash != got.Hash)
      return "First divergence: " + want.Scenario + "/" + std::to_string(want.Seed) + "/" +
             std::to_string(want.Tick) + " expected " + Hex(want.Hash) + " actual " + Hex(got.Hash);
  }
  return std::nullopt;
}

}  // namespace net

#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/recording/FormatException.h"
#include "net/recording/ProductionReplay.h"
#include "net/recording/ReplayReport.h"
#include "sim/core/Errors.h"

namespace {

using net::ReplayReport;

std::string StoredText() {
  // Binary mode matters because a later test compares this text byte for byte with Serialize.
  std::ifstream in(VELMORA_REPLAY_REPORT, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parsed once, on first use; the report then lives until the program ends, so tests may keep
// references to its points.
const ReplayReport& Stored() {
  static const ReplayReport report = ReplayReport::Parse(StoredText());
  return report;
}

// Gives the message of the refusal, or "parsed" if there was none; other exception types escape
// and fail the test.
std::string FailureOf(std::string_view text) {
  try {
    ReplayReport::Parse(text);
  } catch (const net::FormatException& failure) {
    return failure.what();
  }
  return "parsed";
}

// The text with line `index` (from 0) replaced.
std::string WithLine(std::string text, std::size_t index, const std::string& line) {
  // For index 2 the loop passes two newlines, so start lands on the first character of the third
  // line. The line's own newline stays, as the replaced range ends before it.
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  const std::size_t end = text.find('\n', start);
  return text.replace(start, end - start, line);
}

std::string LineOf(const std::string& text, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

TEST(ReplayHarness, TheCheckpointsReproduceTheStoredReport) {
  // Product and content are taken from the stored report, so Compare gets as far as the
  // checkpoints; the runtime text is free to differ.
  const ReplayReport actual(Stored().Product(), Stored().Content(), "this build",
                            net::ProductionReplay::Checkpoints());
  EXPECT_EQ(ReplayReport::Compare(&Stored(), &actual), std::nullopt);
  EXPECT_EQ(actual.Points().size(), 8400u);
}

TEST(ReplayHarness, SerializeThenParseIsTheSameReport) {
  const std::string text = Stored().Serialize();
  EXPECT_EQ(text, StoredText());
  const ReplayReport again = ReplayReport::Parse(text);
  EXPECT_EQ(ReplayReport::Compare(&Stored(), &again), std::nullopt);
  EXPECT_EQ(again.Serialize(), text);
  EXPECT_EQ(again.Runtime(), Stored().Runtime());

  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ReplayReport::Parse(crlf).Serialize(), text);
  // Parse also accepts the text without its last character, and Serialize puts it back.
  EXPECT_EQ(ReplayReport::Parse(text.substr(0, text.size() - 1)).Serialize(), text);
}

TEST(ReplayHarness, AHashIsComparedByValueNotByCase) {
  const std::string text = StoredText();
  const std::string row = LineOf(text, 7 + 1234);
  std::string lower = row;
  for (char& c : lower)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  // The row must hold a capital hex digit, or the lowered copy would test nothing.
  ASSERT_NE(lower, row);
  const ReplayReport cased = ReplayReport::Parse(WithLine(text, 7 + 1234, lower));
  EXPECT_EQ(ReplayReport::Compare(&Stored(), &cased), std::nullopt);

  std::string changed = row;
  // A reference into changed, so the assignment below alters the last digit of the row's hash.
  char& digit = changed.back();
  digit = digit == '0' ? '1' : '0';
  const ReplayReport other = ReplayReport::Parse(WithLine(text, 7 + 1234, changed));
  const net::ReplayCheckpoint& want = Stored().Points()[1234];
  const std::string wantHash = row.substr(row.rfind(',') + 1);
  EXPECT_EQ(ReplayReport::Compare(&Stored(), &other),
            "First divergence: " + want.Scenario + "/" + std::to_string(want.Seed) + "/" +
                std::to_string(want.Tick) + " expected " + wantHash + " actual " +
                changed.substr(changed.rfind(',') + 1));
}

TEST(ReplayHarness, BrokenReportsAreRefusedWithTheirReason) {
  const std::string text = StoredText();
  const std::string content = LineOf(text, 4);
  struct Case {
    std::string Text;
    std::string Failure;
  };
  std::string swapped = WithLine(text, 7 + 10, LineOf(text, 7 + 11));
  // Both rows are read from the untouched text, because swapped already holds row 11 in both
  // places by now.
  swapped = WithLine(swapped, 7 + 11, LineOf(text, 7 + 10));
  // The row 5 cases are a hash that is too short, a sign before the seed and a fifth field.
  const std::vector<Case> cases{
      {swapped, "Replay checkpoint is missing, duplicated or out of order at row 10"},
      {WithLine(text, 4, content.substr(0, content.size() - 1)),
       "Invalid replay content fingerprint."},
      {WithLine(text, 4, content.substr(0, content.size() - 1) + "g"),
       "Invalid replay content fingerprint."},
      {WithLine(text, 3, "simulation,23"),
       "Replay header, format, simulation revision or completion footer is invalid."},
      {WithLine(text, 7 + 5, "movement,5,6,12345"), "Malformed replay checkpoint at row 5"},
      {WithLine(text, 7 + 5, "movement,+5,6,0000000000000000"),
       "Malformed replay checkpoint at row 5"},
      {WithLine(text, 7 + 5, "movement,5,6,0000000000000000,x"),
       "Malformed replay checkpoint at row 5"},
      {WithLine(text, 2, "produkt,AA=="), "Missing replay product"},
      {WithLine(text, 5, "runtime,/w=="), "Invalid replay text metadata."},
      {WithLine(text, 5, "runtime,ICA="),
       "Replay product/runtime metadata is missing or too long."},
      {"", "Replay is empty or too large."},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureOf(c.Text), c.Failure);
  EXPECT_THROW(ReplayReport::Compare(nullptr, &Stored()), sim::ArgumentNullException);
  ReplayReport otherProduct("Velmora 0.0.1", Stored().Content(), "x", Stored().Points());
  EXPECT_EQ(ReplayReport::Compare(&Stored(), &otherProduct), "Incompatible product versions.");
  // The constructor lowers the fingerprint's case, so 64 'A' come back as 64 'a'.
  ReplayReport otherContent(Stored().Product(), std::string(64, 'A'), "x", Stored().Points());
  EXPECT_EQ(otherContent.Content(), std::string(64, 'a'));
  EXPECT_EQ(ReplayReport::Compare(&Stored(), &otherContent),
            "Incompatible simulation content fingerprints.");
}

}  // namespace

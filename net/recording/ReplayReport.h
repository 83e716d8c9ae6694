#pragma once
// The checkpoints of one run of the replay harness, with the product
// version, the content fingerprint and a description of the runtime, as a
// fixed text that is stored, parsed back and compared with an expected one.
// Construction validates everything and throws FormatException; a report is
// never changed once made.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/recording/ProductionReplay.h"

namespace net {

class ReplayReport {
 public:
  static constexpr std::string_view Fixture = "mobile-v1";
  static constexpr std::size_t CheckpointCount = 8400;
  static constexpr std::size_t MaximumTextLength = 2'097'152;

  ReplayReport(std::string product, std::string content, std::string runtime,
               std::vector<ReplayCheckpoint> points);

  const std::string& Product() const noexcept { return _product; }
  const std::string& Content() const noexcept { return _content; }  // lowercase
  const std::string& Runtime() const noexcept { return _runtime; }
  const std::vector<ReplayCheckpoint>& Points() const noexcept { return _points; }

  std::string Serialize() const;
  // LF or CRLF line ends, with or without the final line feed.
  static ReplayReport Parse(std::string_view text);
  // None when the two agree; otherwise what differs first. The runtimes are
  // not compared. A missing report throws ArgumentNullException.
  static std::optional<std::string> Compare(const ReplayReport* expected,
                                            const ReplayReport* actual);

 private:
  std::string _product;
  std::string _content;
  std::string _runtime;
  std::vector<ReplayCheckpoint> _points;
};

}  // namespace net

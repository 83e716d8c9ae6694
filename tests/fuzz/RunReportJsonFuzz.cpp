// The report JSON reader on arbitrary text: all or nothing, a report or a
// FormatException, and a report read back writes text that reads again to
// the same report.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/recording/FormatException.h"
#include "net/recording/RunReportJson.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  net::RunReport report;
  const std::string empty = net::RunReportJson::Write(report);
  return {Bytes(empty.begin(), empty.end())};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const net::RunReport report = net::RunReportJson::Read(text);
    const std::string again = net::RunReportJson::Write(report);
    if (net::RunReportJson::Write(net::RunReportJson::Read(again)) != again) std::abort();
  } catch (const net::FormatException&) {
  }
  return 0;
}

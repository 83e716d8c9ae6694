#pragma once
// The compact report JSON: the form a report takes when it leaves the device.
// One or two letter keys, the scalar run fields as one integer array, flags
// as 0 or 1, and each distinct build written once and referred to by index.
//
// Both directions are all or nothing and enforce the size bounds below. A
// violated rule throws RunArchiveRejectedException with the reason, except a
// build's ultimate, facet or tree revision out of range, which throws a plain
// FormatException. Text that is not JSON throws FormatException.
#include <cstddef>
#include <string>
#include <string_view>

#include "net/recording/RunReport.h"

namespace net::RunReportWire {

inline constexpr std::size_t MaximumExpandedBytes = 8'388'608;
inline constexpr std::size_t MaximumCheckpoints = 2000;

std::string Serialize(const RunReport& report);

// Reads the compact form ("q" 1) and, for a document whose "q" is absent or
// 0, the raw report JSON, which only gets the raw form's few checks.
RunReport Deserialize(std::string_view json);

// Empty, or a UTC time "yyyy-MM-ddTHH:mm:ss[.fffffff]Z" naming a real instant.
bool ValidEndedUtc(std::string_view value);

}  // namespace net::RunReportWire

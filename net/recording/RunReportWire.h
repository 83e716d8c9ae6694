#pragma once
// Reads a report as it arrives from outside the device. A document whose
// compact version "q" is absent or 0 is the raw report JSON; the compact
// form (version 1) is not read yet and is refused with a FormatException,
// like every malformed document.
#include <string_view>

#include "net/recording/RunReport.h"

namespace net::RunReportWire {

RunReport Deserialize(std::string_view json);

}  // namespace net::RunReportWire

#include "net/recording/RunReportWire.h"

#include "net/recording/FormatException.h"
#include "net/recording/RunReportJson.h"

namespace net::RunReportWire {

RunReport Deserialize(std::string_view json) {
  const std::optional<platform::Json> parsed = platform::ParseJson(json);
  if (!parsed) throw FormatException("The report is not valid JSON.");
  const platform::Json& document = *parsed;
  if (!document.is_object()) throw FormatException("The report is not a JSON object.");
  const auto q = document.find("q");
  if (q != document.end() && !(q->is_number_integer() && q->get<std::int64_t>() == 0))
    throw FormatException("This compact report version is not read.");
  return RunReportJson::FromJson(document);
}

}  // namespace net::RunReportWire

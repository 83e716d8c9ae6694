#pragma once
// The raw report JSON: one object per record, keyed by the field names in
// their order, every field always written, floats as the shortest text that
// reads back to the same float. This is the form the archive stores and the
// compact form's size limit measures.
//
// Reading is all or nothing: text that is not JSON, a value of the wrong
// type or out of range throws FormatException, naming the field, and no
// report comes back. A missing key keeps the field's default, and so does a
// null in place of a text, an array or a record (what a writer of absent
// values leaves); unknown keys are ignored. The schema is not checked here:
// each reader refuses a foreign schema with its own answer.
#include <string>
#include <string_view>

#include "net/recording/RunReport.h"
#include "platform/sys/Json.h"

namespace net::RunReportJson {

platform::Json ToJson(const RunReport& report);
platform::Json ToJson(const RunReportPlayer& player);
platform::Json ToJson(const RunReportBuild& build);
// The shortest number text that reads back as the same float.
platform::Json FloatJson(float value);
// Without whitespace.
std::string Write(const RunReport& report);

RunReport FromJson(const platform::Json& value);
RunReport Read(std::string_view text);

}  // namespace net::RunReportJson

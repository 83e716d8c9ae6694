/*
 * Parses and writes JSON with the library's exceptions for malformed text and bad UTF-8 switched
 * off.
 */
#include "platform/sys/Json.h"

namespace platform {

std::optional<Json> ParseJson(std::string_view text) {
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string WriteJson(const Json& value, JsonStyle style) {
  // The library takes -1 as one line without added whitespace.
  const int indent = style == JsonStyle::Indented ? 2 : -1;
  return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace platform

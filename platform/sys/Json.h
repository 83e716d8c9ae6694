#pragma once
// JSON values through nlohmann-json. Objects keep their keys in insertion
// order, so a file written twice from the same steps is the same bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::ordered_json;

// None when text is not one valid JSON value (comments are not allowed).
std::optional<Json> ParseJson(std::string_view text);

enum class JsonStyle : std::int32_t { Compact = 0, Indented = 1 };

// Indented text uses two spaces per level and has no final newline. Bytes in
// strings that are not UTF-8 are written as U+FFFD, so writing never throws.
std::string WriteJson(const Json& value, JsonStyle style = JsonStyle::Indented);

}  // namespace platform

// Standard padded Base64 (RFC 4648), for text stores that keep bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string ToBase64(std::string_view bytes);
// None unless `text` is padded Base64 exactly as ToBase64 writes it: the
// alphabet, padding only at the end, and zero bits after the last byte.
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace platform

/*
 * Builds the JSON by joining strings, with Quote as the one place where text is escaped. Activity
 * makes the inner object, and SetActivity places that finished text unquoted inside a command. The
 * functions share no state and can be called in any order.
 */
#include "game/presence/DiscordActivity.h"

namespace game::DiscordActivity {

std::string Quote(std::optional<std::string_view> text) {
  if (!text.has_value()) return "null";
  static constexpr char Hex[] = "0123456789abcdef";
  std::string quoted;
  quoted.reserve(text->size() + 2);
  quoted += '"';
  for (const char c : *text) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 32; they
    // pass through unchanged.
    const auto code = static_cast<unsigned char>(c);
    switch (c) {
      case '\t':
        quoted += "\\t";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      default:
        if (code < 32) {
          quoted += "\\u00";
          quoted += Hex[code >> 4];
          quoted += Hex[code & 0xFU];
        } else {
          quoted += c;
        }
    }
  }
  quoted += '"';
  return quoted;
}

std::string Handshake(std::string_view clientId) {
  return "{\"v\":1,\"client_id\":" + Quote(clientId) + "}";
}

std::string Activity(std::string_view details, std::optional<std::string_view> state,
                     std::int64_t startUnixSeconds, std::string_view partyId,
                     std::int32_t partySize, std::int32_t maxPartySize) {
  std::string json = "{\"details\":" + Quote(details);
  if (state.has_value()) json += ",\"state\":" + Quote(state);
  json += ",\"timestamps\":{\"start\":" + std::to_string(startUnixSeconds) + "}";
  // A size of 1 or an empty id drops the whole block, never just one of its fields.
  if (partySize > 1 && !partyId.empty())
    json += ",\"party\":{\"id\":" + Quote(partyId) + ",\"size\":[" + std::to_string(partySize) +
            "," + std::to_string(maxPartySize) + "]}";
  json += ",\"assets\":{\"large_image\":" + Quote(LargeImage) +
          ",\"large_text\":" + Quote(LargeText) + "}}";
  return json;
}

std::string SetActivity(std::int32_t processId, std::optional<std::string_view> activityJson,
                        std::string_view nonce) {
  std::string json =
      "{\"cmd\":\"SET_ACTIVITY\",\"args\":{\"pid\":" + std::to_string(processId) + ",\"activity\":";
  // Must already be valid JSON, as Activity returns it; running it through Quote would turn the
  // object into a string.
  json += activityJson.has_value() ? std::string(*activityJson) : std::string("null");
  json += "},\"nonce\":" + Quote(nonce) + "}";
  return json;
}

}  // namespace game::DiscordActivity

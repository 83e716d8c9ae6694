#pragma once
// The JSON texts sent to the Discord client, written without white space:
// the handshake, the activity and the set-activity command around it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::DiscordActivity {

// The art asset registered with the application, and its hover text.
inline constexpr std::string_view LargeImage = "velmora";
inline constexpr std::string_view LargeText = "Velmora";

// {"v":1,"client_id":"<id>"}
std::string Handshake(std::string_view clientId);
// The state line is left out when none; the party block only for a party of
// more than one with a party id.
std::string Activity(std::string_view details, std::optional<std::string_view> state,
                     std::int64_t startUnixSeconds, std::string_view partyId,
                     std::int32_t partySize, std::int32_t maxPartySize);
// The activity JSON goes in as it is; none clears the activity (null).
std::string SetActivity(std::int32_t processId, std::optional<std::string_view> activityJson,
                        std::string_view nonce);
// A JSON string; none gives null.
std::string Quote(std::optional<std::string_view> text);

}  // namespace game::DiscordActivity

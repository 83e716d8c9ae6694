/*
 * Turns the wire structs into compact JSON text and reads them back. On the way out, a Write
 * overload builds a Json tree and Text prints it; none of the readers' limits are applied there.
 * On the way in, a reader first calls Object, which bounds and parses the text, then pulls out
 * fields through Field, String, Integer and ReadProperties and gives up at the first failure.
 * Fields that a reader does not ask for are ignored, so extra names do not make a body invalid.
 */
#include "platform/online/wire/Bodies.h"

#include "platform/online/wire/AccessToken.h"
#include "platform/sys/Json.h"

namespace platform::online::wire {

namespace {

using platform::Json;

// Upper-case digits are refused rather than folded, so a value has one spelling and can be
// compared as plain text.
bool IsLowerHex(std::string_view text, std::size_t length) noexcept {
  if (text.size() != length) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The ranges are spelled out so that only ASCII passes, whatever the locale; a space, a dash or an
// accented letter fails.
bool IsPropertyName(std::string_view name) noexcept {
  if (name.empty() || name.size() > MaxPropertyName) return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

// The size is checked before parsing, so an oversized body costs no parsing work. A body of
// exactly 16384 bytes still passes. An array or a bare value is refused here, which lets the
// readers look up fields by name straight away.
std::optional<Json> Object(std::string_view text, std::string& reason) {
  if (text.size() > MaxBodyBytes) {
    reason = "the body is too large";
    return std::nullopt;
  }
  auto json = platform::ParseJson(text);
  if (!json || !json->is_object()) {
    reason = "the body is not a JSON object";
    return std::nullopt;
  }
  return json;
}

// The pointer leads into object and is valid only while that object lives unchanged. Null means
// the name is absent; a field holding a JSON null gives a real pointer and then fails the caller's
// type check.
const Json* Field(const Json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

// Leaves out untouched on failure. The length counts bytes, not characters, and an empty string
// passes, so a caller that needs content has to check for it.
bool String(const Json& object, const char* name, std::string& out, std::string& reason,
            std::size_t maxLength = 1024) {
  const Json* field = Field(object, name);
  if (field == nullptr || !field->is_string()) {
    reason = std::string("\"") + name + "\" must be a string";
    return false;
  }
  const auto& value = field->get_ref<const std::string&>();
  if (value.size() > maxLength) {
    reason = std::string("\"") + name + "\" is too long";
    return false;
  }
  out = value;
  return true;
}

// Both bounds are inclusive. A number written with a fraction, such as 2.0, is not an integer here
// and is refused even when its value is whole.
bool Integer(const Json& object, const char* name, std::int64_t low, std::int64_t high,
             std::int64_t& out, std::string& reason) {
  const Json* field = Field(object, name);
  if (field == nullptr || !field->is_number_integer()) {
    reason = std::string("\"") + name + "\" must be an integer";
    return false;
  }
  // An unsigned value above the signed range would turn negative in a plain cast. Capping it at
  // 2^62 first keeps it large: 18446744073709551615 becomes 4611686018427387904 and fails the
  // upper bound, as long as high stays below 2^62.
  const auto value = field->is_number_unsigned()
                         ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                               field->get<std::uint64_t>(), std::uint64_t{1} << 62))
                         : field->get<std::int64_t>();
  if (value < low || value > high) {
    reason = std::string("\"") + name + "\" is out of range";
    return false;
  }
  out = value;
  return true;
}

// Gives {"map": {"value": "x", "visibility": "member"}} with visibility and {"map": "x"} without.
// Names are object keys, so if a name occurs twice in the list the later entry replaces the
// earlier one.
Json PropertiesJson(const std::vector<SessionProperty>& properties, bool withVisibility) {
  Json json = Json::object();
  for (const auto& property : properties) {
    if (withVisibility)
      json[property.Name] =
          Json{{"value", property.Value},
               {"visibility", property.Visible == Visibility::Public ? "public" : "member"}};
    else
      json[property.Name] = property.Value;
  }
  return json;
}

// withVisibility must match the form PropertiesJson wrote, since neither form is accepted in place
// of the other. Entries are appended as they pass, so after a failure out may hold the earlier
// ones; the callers drop the whole body then.
bool ReadProperties(const Json& object, bool withVisibility, std::vector<SessionProperty>& out,
                    std::string& reason) {
  const Json* field = Field(object, "properties");
  // The field is optional: without it the list stays empty and the read succeeds.
  if (field == nullptr) return true;
  if (!field->is_object() || field->size() > MaxProperties) {
    reason = "\"properties\" must be an object of at most 16 entries";
    return false;
  }
  for (const auto& [name, value] : field->items()) {
    SessionProperty property;
    property.Name = name;
    if (!IsPropertyName(name)) {
      reason = "a property name must be 1 to 64 letters, digits or underscores";
      return false;
    }
    if (withVisibility) {
      std::string visibility;
      if (!value.is_object() || !String(value, "value", property.Value, reason, MaxPropertyValue) ||
          !String(value, "visibility", visibility, reason, 16))
        return false;
      if (visibility != "member" && visibility != "public") {
        reason = "a property's visibility must be \"member\" or \"public\"";
        return false;
      }
      // Only the two accepted words reach this line, so anything but "public" is "member".
      property.Visible = visibility == "public" ? Visibility::Public : Visibility::Member;
    } else {
      if (!value.is_string() || value.get_ref<const std::string&>().size() > MaxPropertyValue) {
        reason = "a property value must be a string of at most 256 characters";
        return false;
      }
      property.Value = value.get<std::string>();
    }
    out.push_back(std::move(property));
  }
  return true;
}

std::string Text(const Json& json) { return platform::WriteJson(json, JsonStyle::Compact); }

}  // namespace

// Lower-case letters are not folded: "ABC123" passes and "abc123" fails, so typed input has to be
// upper-cased before this check.
bool IsValidJoinCode(std::string_view code) noexcept {
  if (code.size() != JoinCodeLength) return false;
  for (const char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool IsValidSessionId(std::string_view id) noexcept { return IsLowerHex(id, SessionIdLength); }
bool IsValidIdentity(std::string_view identity) noexcept { return IsLowerHex(identity, 64); }

std::string Write(const SignInBody& body) { return Text(Json{{"identity", body.Identity}}); }

std::string Write(const SignInReply& body) {
  return Text(Json{{"player_id", body.PlayerId},
                   {"access_token", body.AccessToken},
                   {"expires_in", body.ExpiresIn}});
}

std::string Write(const CreateSessionBody& body) {
  return Text(Json{{"max_players", body.MaxPlayers},
                   {"is_private", body.IsPrivate},
                   {"properties", PropertiesJson(body.Properties, true)}});
}

std::string Write(const JoinBody& body) { return Text(Json{{"code", body.Code}}); }

// Properties go out in the short form, so their visibility is lost and a reader of this reply sees
// the default, Member. The role travels as a word and becomes IsHost again in ReadSessionReply.
std::string Write(const SessionReply& body) {
  return Text(Json{{"id", body.Id},
                   {"code", body.Code},
                   {"properties", PropertiesJson(body.Properties, false)},
                   {"relay", Json{{"host", body.Relay.Host},
                                  {"port", body.Relay.Port},
                                  {"allocation", body.Relay.Allocation},
                                  {"role", body.Relay.IsHost ? "host" : "client"}}}});
}

std::string Write(const MembershipsReply& body) { return Text(Json{{"sessions", body.Sessions}}); }

std::string Write(const ErrorReply& body) {
  return Text(Json{{"error", body.Error}, {"message", body.Message}});
}

std::optional<SignInBody> ReadSignInBody(std::string_view text, std::string& reason) {
  const auto json = Object(text, reason);
  SignInBody body;
  // The test of json has to come first, because it guards the dereference in the String call. The
  // other readers rely on the same order.
  if (!json || !String(*json, "identity", body.Identity, reason, 64)) return std::nullopt;
  if (!IsValidIdentity(body.Identity)) {
    reason = "\"identity\" must be 64 lower-case hex digits";
    return std::nullopt;
  }
  return body;
}

// The lifetime must be 1 to 31536000 seconds, so a token that has already run out (0) is refused,
// as is one lasting more than 365 days.
std::optional<SignInReply> ReadSignInReply(std::string_view text, std::string& reason) {
  const auto json = Object(text, reason);
  SignInReply body;
  if (!json || !String(*json, "player_id", body.PlayerId, reason, 64) ||
      !String(*json, "access_token", body.AccessToken, reason, 512) ||
      !Integer(*json, "expires_in", 1, 365LL * 86400, body.ExpiresIn, reason))
    return std::nullopt;
  if (!IsValidPlayerId(body.PlayerId)) {
    reason = "\"player_id\" must be 1 to 64 printable characters";
    return std::nullopt;
  }
  return body;
}

std::optional<CreateSessionBody> ReadCreateSessionBody(std::string_view text, std::string& reason) {
  const auto json = Object(text, reason);
  if (!json) return std::nullopt;
  CreateSessionBody body;
  std::int64_t maxPlayers = 0;
  if (!Integer(*json, "max_players", MinMembers, MaxMembers, maxPlayers, reason))
    return std::nullopt;
  // The range check above limits the value to 2 to 16, so narrowing to 32 bits loses nothing.
  body.MaxPlayers = static_cast<std::int32_t>(maxPlayers);
  // Absent keeps the struct's default, which is private. A present null is refused, not treated as
  // absent.
  if (const Json* isPrivate = Field(*json, "is_private")) {
    if (!isPrivate->is_boolean()) {
      reason = "\"is_private\" must be true or false";
      return std::nullopt;
    }
    body.IsPrivate = isPrivate->get<bool>();
  }
  if (!ReadProperties(*json, true, body.Properties, reason)) return std::nullopt;
  return body;
}

// Only type and length are checked: a code such as "abc" is returned as it came, and
// IsValidJoinCode is the separate test of its shape.
std::optional<JoinBody> ReadJoinBody(std::string_view text, std::string& reason) {
  const auto json = Object(text, reason);
  JoinBody body;
  if (!json || !String(*json, "code", body.Code, reason, 64)) return std::nullopt;
  return body;
}

std::optional<SessionReply> ReadSessionReply(std::string_view text, std::string& reason) {
  const auto json = Object(text, reason);
  if (!json) return std::nullopt;
  SessionReply body;
  std::string role;
  std::int64_t port = 0;
  // Points into json, which lives to the end of the function. It may be null until the check
  // below, so nothing reads through it before then.
  const Json* relay = Field(*json, "relay");
  if (!String(*json, "id", body.Id, reason, 64) || !String(*json, "code", body.Code, reason, 64) ||
      !ReadProperties(*json, false, body.Properties, reason))
    return std::nullopt;
  if (relay == nullptr || !relay->is_object()) {
    reason = "\"relay\" must be an object";
    return std::nullopt;
  }
  if (!String(*relay, "host", body.Relay.Host, reason, 255) ||
      !Integer(*relay, "port", 1, 65535, port, reason) ||
      !String(*relay, "allocation", body.Relay.Allocation, reason, 128) ||
      !String(*relay, "role", role, reason, 16))
    return std::nullopt;
  // The caps of 64 above only bound the copies; this is where the id must be exactly 32 hex digits
  // and the code exactly six characters.
  if (!IsValidSessionId(body.Id) || !IsValidJoinCode(body.Code) ||
      (role != "host" && role != "client")) {
    reason = "the session's id, code or role is out of shape";
    return std::nullopt;
  }
  // Integer has already held port to 1 to 65535, so the cast cannot wrap.
  body.Relay.Port = static_cast<std::uint16_t>(port);
  body.Relay.IsHost = role == "host";
  return body;
}

// One malformed id refuses the whole reply, so a caller never gets a partial list. An empty array
// is valid and gives no sessions; repeated ids are kept.
std::optional<MembershipsReply> ReadMembershipsReply(std::string_view text, std::string& reason) {
  const auto json = Object(text, reason);
  if (!json) return std::nullopt;
  const Json* sessions = Field(*json, "sessions");
  if (sessions == nullptr || !sessions->is_array() || sessions->size() > 256) {
    reason = "\"sessions\" must be an array";
    return std::nullopt;
  }
  MembershipsReply body;
  for (const auto& id : *sessions) {
    if (!id.is_string() || !IsValidSessionId(id.get_ref<const std::string&>())) {
      reason = "a session id is out of shape";
      return std::nullopt;
    }
    body.Sessions.push_back(id.get<std::string>());
  }
  return body;
}

// The message is optional and stays empty when absent, but a present one must be a string of at
// most 1024 bytes. The error name is not compared with the names in Errors, so a caller must cope
// with an unknown one.
std::optional<ErrorReply> ReadErrorReply(std::string_view text, std::string& reason) {
  const auto json = Object(text, reason);
  ErrorReply body;
  if (!json || !String(*json, "error", body.Error, reason, 64)) return std::nullopt;
  if (Field(*json, "message") != nullptr && !String(*json, "message", body.Message, reason, 1024))
    return std::nullopt;
  return body;
}

}  // namespace platform::online::wire

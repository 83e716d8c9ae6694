/*
 * Turns a profile into indented JSON text and back by handing a visitor to VisitProfileFields, so
 * writing and reading walk the same field list. Each visitor picks its conversion from the field's
 * type at compile time. Reading fills a fresh ProfileData, which is why absent keys keep its
 * initial values, and hands it over only if no field was refused. The version is read on its own
 * beforehand, so it survives a refused field.
 */
#include "game/profile/ProfileJson.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/sys/Json.h"

namespace game::ProfileJson {
namespace {

using platform::Json;

struct Writer {
  Json& Object;

  template <class T>
  void operator()(const char* key, const T& value) {
    // Enums are stored as their number, so renumbering an enumerator changes what existing files
    // mean.
    if constexpr (std::is_enum_v<T>)
      Object[key] = static_cast<std::int32_t>(value);
    else if constexpr (std::is_same_v<T, std::vector<ClassCosmetics>>) {
      Json list = Json::array();
      for (const ClassCosmetics& entry : value) list.push_back(Json{{"slots", entry.Slots}});
      Object[key] = std::move(list);
    } else
      Object[key] = value;
  }
};

bool ReadInt(const Json& json, int& out) {
  if (!json.is_number_integer()) return false;
  // Unsigned values are compared at 64 bits before narrowing, so 4294967296 is refused instead of
  // wrapping to 0.
  if (json.is_number_unsigned()) {
    const auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    out = static_cast<int>(value);
    return true;
  }
  const auto value = json.get<std::int64_t>();
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<int>(value);
  return true;
}

// A null text reads as empty, as a null entry in a list does.
bool ReadText(const Json& json, std::string& out) {
  if (json.is_null()) {
    out.clear();
    return true;
  }
  if (!json.is_string()) return false;
  out = json.get<std::string>();
  return true;
}

bool ReadTexts(const Json& json, std::vector<std::string>& out) {
  out.clear();
  if (json.is_null()) return true;
  if (!json.is_array()) return false;
  for (const Json& item : json) {
    // The element is appended before it is read, so a refusal leaves a partial list in out; Read
    // then drops the whole profile.
    if (!ReadText(item, out.emplace_back())) return false;
  }
  return true;
}

struct Reader {
  const Json& Object;
  bool Ok = true;

  template <class T>
  void operator()(const char* key, T& value) {
    const auto found = Object.find(key);
    // The first refusal sticks: later fields are skipped, so a good value further on cannot set Ok
    // back to true.
    if (!Ok || found == Object.end() || found->is_null()) return;
    const Json& json = *found;
    if constexpr (std::is_same_v<T, bool>) {
      if (json.is_boolean())
        value = json.get<bool>();
      else
        Ok = false;
    } else if constexpr (std::is_same_v<T, int>) {
      Ok = ReadInt(json, value);
    } else if constexpr (std::is_enum_v<T>) {
      // The number goes through a local, so a refused one leaves the enum untouched.
      int number = 0;
      Ok = ReadInt(json, number);
      if (Ok) value = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
      Ok = ReadText(json, value);
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
      Ok = ReadTexts(json, value);
    } else {
      static_assert(std::is_same_v<T, std::vector<ClassCosmetics>>);
      if (!json.is_array()) {
        Ok = false;
        return;
      }
      value.clear();
      for (const Json& entry : json) {
        ClassCosmetics& cosmetics = value.emplace_back();
        // A null entry stays in the list as a default ClassCosmetics, so the entries after it keep
        // their index.
        if (entry.is_null()) continue;
        if (!entry.is_object()) {
          Ok = false;
          return;
        }
        const auto slots = entry.find("slots");
        if (slots != entry.end() && !ReadTexts(*slots, cosmetics.Slots)) {
          Ok = false;
          return;
        }
      }
    }
  }
};

}  // namespace

std::string Write(const ProfileData& data) {
  Json object = Json::object();
  Writer writer{object};
  VisitProfileFields(writer, data);
  return platform::WriteJson(object, platform::JsonStyle::Indented);
}

Parsed Read(std::string_view text) {
  Parsed parsed;
  const std::optional<Json> json = platform::ParseJson(text);
  if (!json || !json->is_object()) return parsed;
  if (const auto version = json->find("version");
      version != json->end() && version->is_number_integer()) {
    // An unsigned version beyond the long long range is capped at the maximum rather than turning
    // negative, so ProfileStore::Load still sees it as newer.
    parsed.Version = version->is_number_unsigned()
                         ? static_cast<long long>(std::min<std::uint64_t>(
                               version->get<std::uint64_t>(),
                               static_cast<std::uint64_t>(std::numeric_limits<long long>::max())))
                         : version->get<long long>();
  }
  ProfileData data;
  Reader reader{*json};
  VisitProfileFields(reader, data);
  if (reader.Ok) parsed.Data = std::move(data);
  return parsed;
}

}  // namespace game::ProfileJson

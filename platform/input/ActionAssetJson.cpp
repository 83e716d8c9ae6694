// The binding overrides of an action asset as JSON.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/input/ActionAsset.h"
#include "platform/sys/Json.h"

namespace platform {

namespace {

// SetOverrides takes a missing value as no override, so an empty text in a record clears that
// override.
std::optional<std::string> NoneWhenEmpty(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// A missing key reads as an empty text; a value of any other type, null included, throws. The
// index serves only the message.
std::string TextField(const Json& record, const char* key, std::size_t index) {
  const auto found = record.find(key);
  if (found == record.end()) return {};
  if (!found->is_string())
    throw FormatError("binding override " + std::to_string(index) + ": \"" + key +
                      "\" is not a text");
  return found->get<std::string>();
}

// A checked record waiting to be applied. Target points to an action the asset owns, so it is good
// only while the maps stay as they are.
struct Pending {
  Action* Target = nullptr;
  int Index = 0;
  std::optional<std::string> Path;
  std::optional<std::string> Interactions;
  std::optional<std::string> Processors;
};

}  // namespace

std::string ActionAsset::SaveBindingOverridesAsJson() const {
  Json records = Json::array();
  for (const auto& map : _maps)
    for (const auto& action : map->Actions())
      for (const Binding& binding : action->Bindings()) {
        // Bindings at their defaults leave no record, so an asset without overrides gives an empty
        // "bindings" list.
        if (!binding.HasOverride()) continue;
        records.push_back(Json{{"action", map->Name() + "/" + action->Name()},
                               {"id", binding.Id},
                               {"path", binding.OverridePath.value_or("")},
                               {"interactions", binding.OverrideInteractions.value_or("")},
                               {"processors", binding.OverrideProcessors.value_or("")}});
      }
  return Json{{"bindings", std::move(records)}}.dump();
}

void ActionAsset::LoadBindingOverridesFromJson(std::string_view json) {
  Json document;
  try {
    document = Json::parse(json.begin(), json.end());
  } catch (const Json::exception& error) {
    throw FormatError(std::string("binding overrides are not JSON: ") + error.what());
  }
  // The order matters: the lookups by key are reached only once the document is known to be an
  // object that has the key.
  if (!document.is_object() || !document.contains("bindings") || !document["bindings"].is_array())
    throw FormatError("binding overrides need an object with a \"bindings\" list");

  // Everything is checked before anything changes.
  std::vector<Pending> pending;
  const Json& records = document["bindings"];
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Json& record = records[i];
    if (!record.is_object())
      throw FormatError("binding override " + std::to_string(i) + " is not an object");
    // The fields are read before the target is looked up, so a wrongly typed one throws even in a
    // record that would be skipped.
    const std::string actionPath = TextField(record, "action", i);
    const std::string id = TextField(record, "id", i);
    Pending change{.Target = nullptr,
                   .Index = 0,
                   .Path = NoneWhenEmpty(TextField(record, "path", i)),
                   .Interactions = NoneWhenEmpty(TextField(record, "interactions", i)),
                   .Processors = NoneWhenEmpty(TextField(record, "processors", i))};
    // The first slash divides the names: "Player/UI/Open" means map "Player" and action "UI/Open".
    const std::size_t slash = actionPath.find('/');
    if (slash == std::string::npos) continue;
    for (const auto& map : _maps) {
      if (map->Name() != std::string_view(actionPath).substr(0, slash)) continue;
      for (const auto& action : map->Actions()) {
        if (action->Name() != std::string_view(actionPath).substr(slash + 1)) continue;
        const auto bindings = action->Bindings();
        for (std::size_t b = 0; b < bindings.size(); ++b)
          if (bindings[b].Id == id) {
            // The search goes on after a match, so among bindings of the action with the same id
            // the last one is taken.
            change.Target = action.get();
            change.Index = static_cast<int>(b);
          }
      }
    }
    if (change.Target != nullptr) pending.push_back(std::move(change));
  }
  // Each change replaces all three overrides, so a record with just a path clears the other two.
  // If two records name the same binding, the later one wins.
  for (Pending& change : pending)
    change.Target->SetOverrides(change.Index, std::move(change.Path),
                                std::move(change.Interactions), std::move(change.Processors));
}

}  // namespace platform

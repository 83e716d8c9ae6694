/*
 * Loads a JSON object from the file into memory, answers and edits it there, and writes it back
 * whole on Save. Edits not followed by Save are lost with the store.
 */
#include "platform/sys/PreferenceStore.h"

#include <utility>

#include "platform/sys/DataFolder.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"

namespace platform {

struct PreferenceStore::Entries {
  Json Object = Json::object();
};

PreferenceStore PreferenceStore::Open() { return PreferenceStore(DataFolder::Path() / FileName); }

PreferenceStore::PreferenceStore(std::filesystem::path path)
    : _path(std::move(path)), _entries(std::make_unique<Entries>()) {
  if (!Files::Exists(_path)) return;
  if (std::optional<Json> parsed = ParseJson(Files::ReadAll(_path)); parsed && parsed->is_object())
    _entries->Object = std::move(*parsed);
}

// Defaulted here, where Entries is complete, as the unique_ptr needs. A moved-from store has no
// entries and must be assigned before further use.
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;
PreferenceStore::~PreferenceStore() = default;

std::optional<std::string> PreferenceStore::Get(std::string_view key) const {
  const Json& object = _entries->Object;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Replaces whatever the key held, text or not.
void PreferenceStore::Set(std::string_view key, std::string_view value) {
  _entries->Object[std::string(key)] = std::string(value);
}

// Removes entries of any JSON type, so it can return true for a key that Get answers with none.
bool PreferenceStore::Delete(std::string_view key) {
  Json& object = _entries->Object;
  const auto it = object.find(key);
  if (it == object.end()) return false;
  object.erase(it);
  return true;
}

void PreferenceStore::Save() const {
  Files::ReplaceAtomically(_path, WriteJson(_entries->Object) + "\n", FileAccess::OwnerOnly);
}

}  // namespace platform

#pragma once
// A key-value store of text preferences kept as one JSON object in a file
// (by default "preferences.json" in the data folder). Changes live in memory
// until Save, which replaces the file atomically and readable by its owner
// only (values include secrets such as party resume claims). Use it from one
// thread at a time. Failures to read or write the file throw SysError.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PreferenceStore {
 public:
  static constexpr std::string_view FileName = "preferences.json";

  // The store in the data folder.
  static PreferenceStore Open();

  // Loads path when it exists. A file that is not a JSON object is treated as
  // empty; the next Save replaces it. Entries that are not text are kept and
  // written back but never answered by Get.
  explicit PreferenceStore(std::filesystem::path path);
  PreferenceStore(PreferenceStore&&) noexcept;
  PreferenceStore& operator=(PreferenceStore&&) noexcept;
  ~PreferenceStore();

  const std::filesystem::path& Path() const noexcept { return _path; }

  // The text stored under key, or none.
  std::optional<std::string> Get(std::string_view key) const;
  void Set(std::string_view key, std::string_view value);
  // False when there was no such key.
  bool Delete(std::string_view key);

  void Save() const;

 private:
  struct Entries;
  std::filesystem::path _path;
  std::unique_ptr<Entries> _entries;
};

}  // namespace platform

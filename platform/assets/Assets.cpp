/*
 * Keeps one process-wide table per asset kind, from name to builder and to the value that builder
 * made. Register fills an entry; Find and FindAll go through Built, which runs the builder on
 * first need and keeps the result. A failed Find is reported once per kind and name. Templates are
 * held elsewhere, so Has, Names and Reset pass them on to the template functions.
 */
#include "platform/assets/Assets.h"

#include <array>
#include <map>
#include <set>
#include <utility>

#include "platform/assets/Templates.h"
#include "platform/core/Errors.h"
#include "platform/core/StrictNames.h"
#include "platform/sys/Log.h"

namespace platform::Assets {

namespace {

struct Entry {
  Detail::ErasedBuilder Build;
  std::shared_ptr<const void> Value;
};

using Table = std::map<std::string, Entry, std::less<>>;

struct Registry {
  std::array<Table, AssetKindCount> Tables;
  std::set<std::pair<AssetKind, std::string>, std::less<>> Reported;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The enum value is the index, so kinds must stay numbered from 0 without gaps, below
// AssetKindCount.
Table& TableOf(AssetKind kind) { return TheRegistry().Tables[static_cast<std::size_t>(kind)]; }

bool UnderFolder(std::string_view name, std::string_view folder) {
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  if (folder.empty()) return true;
  // The slash test keeps "Room" from matching "RoomBackdrops/far". A name equal to the folder is
  // not under it.
  return name.size() > folder.size() && name.starts_with(folder) && name[folder.size()] == '/';
}

// Value is set only after a successful build, so a builder that throws or makes nothing runs again
// at the next look-up.
const std::shared_ptr<const void>& Built(AssetKind kind, const std::string& name, Entry& entry) {
  if (!entry.Value) {
    std::shared_ptr<const void> made = entry.Build();
    if (!made)
      throw Error("The builder of " + std::string(NameOf(kind)) + " '" + name + "' made nothing.");
    entry.Value = std::move(made);
  }
  return entry.Value;
}

}  // namespace

namespace Detail {

void CheckName(std::string_view name) {
  if (name.empty()) throw ArgumentError("An asset needs a name.");
  if (name.front() == '/' || name.back() == '/' || name.find("//") != std::string_view::npos)
    throw ArgumentError("Asset name '" + std::string(name) + "' has an empty folder part.");
}

void ReportMiss(AssetKind kind, std::string_view name) {
  // Comes first so that a throw in strict mode leaves the miss unrecorded.
  StrictNames::Check(NameOf(kind), name);
  auto& reported = TheRegistry().Reported;
  if (reported.emplace(kind, std::string(name)).second)
    Log::Warning("Assets", "No " + std::string(NameOf(kind)) + " named '" + std::string(name) +
                               "'; answering none.");
}

void Register(AssetKind kind, std::string name, ErasedBuilder build) {
  CheckName(name);
  if (!build)
    throw ArgumentError("The " + std::string(NameOf(kind)) + " '" + name + "' needs a builder.");
  // Needs the name intact, so it must precede the move below.
  TheRegistry().Reported.erase(std::pair<AssetKind, std::string>(kind, name));
  // The fresh entry has no value, so the new builder runs at the next look-up; holders of the old
  // asset keep theirs.
  TableOf(kind).insert_or_assign(std::move(name), Entry{std::move(build), nullptr});
}

std::shared_ptr<const void> Find(AssetKind kind, std::string_view name) {
  Table& table = TableOf(kind);
  auto found = table.find(name);
  if (found == table.end()) {
    ReportMiss(kind, name);
    return nullptr;
  }
  return Built(kind, found->first, found->second);
}

// A builder that throws ends the whole listing, but assets already built stay in their entries.
std::vector<std::shared_ptr<const void>> FindAll(AssetKind kind, std::string_view folder) {
  std::vector<std::shared_ptr<const void>> found;
  for (auto& [name, entry] : TableOf(kind))
    if (UnderFolder(name, folder)) found.push_back(Built(kind, name, entry));
  return found;
}

}  // namespace Detail

bool Has(AssetKind kind, std::string_view name) {
  if (kind == AssetKind::Template) return Detail::HasTemplate(name);
  return TableOf(kind).contains(name);
}

std::vector<std::string> Names(AssetKind kind, std::string_view folder) {
  std::vector<std::string> names;
  if (kind == AssetKind::Template) {
    for (std::string& name : Detail::TemplateNames())
      if (UnderFolder(name, folder)) names.push_back(std::move(name));
    return names;
  }
  for (const auto& [name, entry] : TableOf(kind))
    if (UnderFolder(name, folder)) names.push_back(name);
  return names;
}

void RegisterText(std::string name, std::string text) {
  // The text is stored now and the builder merely hands it back. The name is copied here because
  // the next line moves it away.
  auto asset = std::make_shared<const TextAsset>(TextAsset{name, std::move(text)});
  Register<TextAsset>(std::move(name), [asset] { return asset; });
}

void RegisterStyleSheet(std::string name, std::string source) {
  auto asset = std::make_shared<const StyleSheetAsset>(StyleSheetAsset{name, std::move(source)});
  Register<StyleSheetAsset>(std::move(name), [asset] { return asset; });
}

void Reset() {
  Detail::ResetTemplates();
  for (Table& table : TheRegistry().Tables) table.clear();
  TheRegistry().Reported.clear();
}

}  // namespace platform::Assets

namespace platform {

// The result is a view into Text, valid only while that string lives unchanged. For " ab\n" first
// is 1 and last is 2, so two characters from index 1 give "ab"; blank text gives an empty view.
std::string_view TextAsset::Trimmed() const noexcept {
  std::string_view text = Text;
  constexpr std::string_view space = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

}  // namespace platform

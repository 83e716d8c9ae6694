/*
 * Joins the fixed achievement table to the profile held by Preferences. Queries check stored ids
 * against the catalog, so ids it does not know are never shown as earned, and edits go through
 * Preferences::Change. Apply is where a fetched list enters the profile; it also puts on newly
 * earned items and may pick a title. Earned keeps a cache that the other functions share, and Put
 * is the single place that writes a cosmetic slot.
 */
#include "game/profile/Achievements.h"

#include <algorithm>
#include <array>

#include "game/profile/Cosmetics.h"
#include "game/profile/Preferences.h"
#include "net/recording/RunReport.h"

namespace game {

namespace {

using sim::ClassId;

// Item ids must match the cosmetic table, because Apply skips an item it cannot find there.
const std::array<AchievementDef, 9>& Defs() {
  static const std::array<AchievementDef, 9> defs{{
      {"flame-adept", "Flame Adept", ClassId::Pyromancer, 4, {"flame-adept-cape"}},
      {"flame-master", "Flame Master", ClassId::Pyromancer, 8, {"flame-master-hat"}},
      {"flame-archmage", "Flame Archmage", ClassId::Pyromancer, 12, {"flame-archmage-staff"}},
      {"frost-adept", "Frost Adept", ClassId::Cryomancer, 4, {"frost-adept-cape"}},
      {"frost-master", "Frost Master", ClassId::Cryomancer, 8, {"frost-master-hat"}},
      {"frost-archmage", "Frost Archmage", ClassId::Cryomancer, 12, {"frost-archmage-staff"}},
      {"storm-adept", "Storm Adept", ClassId::Stormcaller, 4, {"storm-adept-cape"}},
      {"storm-master", "Storm Master", ClassId::Stormcaller, 8, {"storm-master-hat"}},
      {"storm-archmage", "Storm Archmage", ClassId::Stormcaller, 12, {"storm-archmage-staff"}},
  }};
  return defs;
}

bool Contains(std::span<const std::string> list, std::string_view id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

bool Defined(ClassId value) {
  return value == ClassId::Pyromancer || value == ClassId::Cryomancer ||
         value == ClassId::Stormcaller;
}

// Of and From record which profile object, and which list contents, the cached result was built
// from.
struct EarnedCache {
  std::vector<std::string> Earned;
  const ProfileData* Of = nullptr;
  std::vector<std::string> From;
  bool Valid = false;
  std::size_t Token = 0;
};

EarnedCache& Cache() {
  static EarnedCache cache;
  // Token 0 means not yet subscribed, so the change handler is added on first use; this relies on
  // AddChanged giving non-zero tokens.
  if (cache.Token == 0) cache.Token = Preferences::AddChanged([] { Cache().Valid = false; });
  return cache;
}

}  // namespace

namespace AchievementCatalog {

std::span<const AchievementDef> All() { return Defs(); }

// An unknown id gives position -1, which At turns into null.
const AchievementDef* Get(std::string_view id) { return At(IndexOf(id)); }

int IndexOf(std::string_view id) {
  const auto& defs = Defs();
  for (std::size_t i = 0; i < defs.size(); ++i)
    if (defs[i].Id == id) return static_cast<int>(i);
  return -1;
}

const AchievementDef* At(int position) {
  const auto& defs = Defs();
  if (position < 0 || position >= static_cast<int>(defs.size())) return nullptr;
  return &defs[static_cast<std::size_t>(position)];
}

std::string Requirement(const AchievementDef& entry) {
  return "Clear floor " + std::to_string(entry.Floor) + " as a " +
         std::string(sim::NameOf(entry.Class));
}

int CompletedFloor(int clearedFloor, int clearedRoom) {
  // Floor 8 with room 5 cleared counts as 7; with room 6 cleared it counts as 8.
  return clearedRoom < 6 ? clearedFloor - 1 : clearedFloor;
}

// Lists every tier reached, not just the highest: 8 completed floors as a Pyromancer give
// "flame-adept" and "flame-master".
std::vector<std::string> EarnedBy(ClassId classId, int clearedFloor, int clearedRoom) {
  const int completed = CompletedFloor(clearedFloor, clearedRoom);
  std::vector<std::string> ids;
  for (const AchievementDef& def : Defs())
    if (def.Class == classId && def.Floor <= completed) ids.emplace_back(def.Id);
  return ids;
}

}  // namespace AchievementCatalog

namespace PlayerAchievements {

// Answers a reference into the cache, which a later call may refill; copy it before changing the
// profile. Comparing address and contents as well as the flag also catches a profile that changed
// without a change event.
const std::vector<std::string>& Earned() {
  EarnedCache& cache = Cache();
  const ProfileData& profile = Preferences::Current();
  if (cache.Valid && cache.Of == &profile && cache.From == profile.achievements)
    return cache.Earned;
  cache.Earned.clear();
  for (const std::string& id : profile.achievements)
    if (AchievementCatalog::Get(id) != nullptr && !Contains(cache.Earned, id))
      cache.Earned.push_back(id);
  cache.Of = &profile;
  cache.From = profile.achievements;
  cache.Valid = true;
  return cache.Earned;
}

bool Has(std::string_view id) {
  return AchievementCatalog::Get(id) != nullptr &&
         Contains(Preferences::Current().achievements, id);
}

std::string Title() {
  const std::string& title = Preferences::Current().title;
  // A stored title that is not earned is hidden here, not erased.
  return Has(title) ? title : std::string();
}

bool SetTitle(std::string_view id) {
  if (!id.empty() && !Has(id)) return false;
  if (Preferences::Current().title != id)
    Preferences::Change([title = std::string(id)](ProfileData& d) { d.title = title; });
  return true;
}

bool Unseen(std::string_view id) {
  return Has(id) && !Contains(Preferences::Current().seenAchievements, id);
}

void MarkAllSeen() {
  // A copy, because a refill of the cache during Change would rewrite the list the edit is
  // reading.
  const std::vector<std::string> earned = Earned();
  if (std::none_of(earned.begin(), earned.end(), [](const std::string& id) { return Unseen(id); }))
    return;
  // Keeps the old seen order, drops duplicates and appends what is missing: seen [a, a] with
  // earned [a, b] becomes [a, b]. Seen ids that are no longer earned stay.
  Preferences::Change([&earned](ProfileData& d) {
    std::vector<std::string> seen;
    for (const std::string& id : d.seenAchievements)
      if (!Contains(seen, id)) seen.push_back(id);
    for (const std::string& id : earned)
      if (!Contains(seen, id)) seen.push_back(id);
    d.seenAchievements = std::move(seen);
  });
}

std::vector<std::string> PendingEarns(const net::RunReport& report, int actorId) {
  const auto player =
      std::find_if(report.Players.begin(), report.Players.end(),
                   [actorId](const net::RunReportPlayer& p) { return p.PlayerId == actorId; });
  if (player == report.Players.end()) return {};
  const auto classId = static_cast<ClassId>(player->Class);
  // The class comes from the report as a plain value, so one outside the known classes earns
  // nothing.
  if (!Defined(classId)) return {};
  const std::vector<std::string>& earned = Earned();
  std::vector<std::string> fresh;
  for (std::string& id :
       AchievementCatalog::EarnedBy(classId, report.ClearedFloor, report.ClearedRoom))
    if (!Contains(earned, id)) fresh.push_back(std::move(id));
  return fresh;
}

// The fetched list replaces the stored one rather than merging, so an id the service no longer
// lists is lost. For a new owner nothing counts as held before, so every known id in the list is
// fresh and has its items put on.
std::vector<std::string> Apply(std::string_view owner, std::span<const std::string> fetched) {
  const bool sameOwner = Preferences::Current().achievementsOwner == owner;
  std::vector<std::string> before;
  if (sameOwner) before = Earned();
  std::vector<std::string> fresh;
  for (const std::string& id : fetched)
    if (AchievementCatalog::Get(id) != nullptr && !Contains(before, id) && !Contains(fresh, id))
      fresh.push_back(id);
  Preferences::Change([&](ProfileData& d) {
    // Seen marks, title and worn items belong to the previous owner and must not carry over.
    if (!sameOwner) {
      d.seenAchievements.clear();
      d.title.clear();
      d.cosmetics.clear();
    }
    d.achievementsOwner = std::string(owner);
    std::vector<std::string> stored;
    // Ids the catalog does not know are stored too, though they are left out of fresh and of
    // Earned.
    for (const std::string& id : fetched)
      if (!id.empty() && !Contains(stored, id)) stored.push_back(id);
    d.achievements = std::move(stored);
    d.Pad();
    // Items are worn as they are earned; if two fresh ids fill the same slot, the later one stays.
    // An item without a class goes to the achievement's class.
    for (const std::string& id : fresh) {
      const AchievementDef* def = AchievementCatalog::Get(id);
      for (const std::string_view itemId : def->Items) {
        const CosmeticDef* item = CosmeticCatalog::Get(itemId);
        if (item == nullptr) continue;
        Put(d, item->Class.value_or(def->Class), item->Slot, item->Id);
      }
      // Checked against the list just stored. Only the first fresh id can replace a missing or
      // unearned title; after that the title is earned and stays.
      const bool titleEarned =
          AchievementCatalog::Get(d.title) != nullptr && Contains(d.achievements, d.title);
      if (!titleEarned) d.title = id;
    }
  });
  return fresh;
}

// The raw slot content, whether or not it may be worn; "" when class or slot lies outside the
// table.
std::string Stored(ClassId classId, CosmeticSlot slot) {
  const std::vector<ClassCosmetics>& table = Preferences::Current().cosmetics;
  const auto c = static_cast<std::size_t>(classId);
  const auto s = static_cast<std::size_t>(slot);
  if (static_cast<int>(classId) < 0 || c >= table.size()) return {};
  const std::vector<std::string>& slots = table[c].Slots;
  if (static_cast<int>(slot) < 0 || s >= slots.size()) return {};
  return slots[s];
}

// The empty id matches no item, so it is never wearable; Equip lets it through separately.
bool Wearable(ClassId classId, CosmeticSlot slot, std::string_view id) {
  const CosmeticDef* item = CosmeticCatalog::Get(id);
  return item != nullptr && item->Slot == slot && CosmeticCatalog::Fits(item, classId) &&
         CosmeticCatalog::Earned(item, Earned());
}

std::string Equipped(ClassId classId, CosmeticSlot slot) {
  std::string stored = Stored(classId, slot);
  return Wearable(classId, slot, stored) ? stored : std::string();
}

bool Equip(ClassId classId, CosmeticSlot slot, std::string_view id) {
  if (!id.empty() && !Wearable(classId, slot, id)) return false;
  // Compares with the stored id, not with Equipped, so "" also clears an item that is stored but
  // no longer wearable.
  if (Stored(classId, slot) != id)
    Preferences::Change([&](ProfileData& d) { Put(d, classId, slot, id); });
  return true;
}

void Put(ProfileData& profile, ClassId classId, CosmeticSlot slot, std::string_view id) {
  // Padding comes before the bounds are read. A class or slot still out of range then leaves the
  // slots untouched.
  profile.Pad();
  const auto c = static_cast<std::size_t>(classId);
  const auto s = static_cast<std::size_t>(slot);
  if (static_cast<int>(classId) < 0 || c >= profile.cosmetics.size()) return;
  std::vector<std::string>& slots = profile.cosmetics[c].Slots;
  if (static_cast<int>(slot) < 0 || s >= slots.size()) return;
  slots[s] = std::string(id);
}

}  // namespace PlayerAchievements

}  // namespace game

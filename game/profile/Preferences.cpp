/*
 * Keeps one profile for the whole process, together with its store and its change handlers, in a
 * single State. The setters for name and class go through Change, so handlers run after the save
 * has been attempted, whether or not it succeeded. The scale getters compute their factor from the
 * stored value on each call; percentages are clamped on reading and the stored number is left
 * alone.
 */
#include "game/profile/Preferences.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/profile/PlayerNames.h"
#include "platform/sys/DataFolder.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/SysError.h"

namespace game::Preferences {
namespace {

struct State {
  std::unique_ptr<ProfileStore> Store;
  ProfileData Data;
  std::vector<std::pair<std::size_t, Handler>> Handlers;
  std::size_t NextToken = 1;
};

State& Live() {
  static State state;
  return state;
}

void RaiseChanged() {
  // A handler may subscribe or leave while the others run.
  const std::vector<std::pair<std::size_t, Handler>> handlers = Live().Handlers;
  // A handler removed during this pass still runs in it, so what it captures must live until the
  // pass ends; one added waits for the next.
  for (const auto& entry : handlers) entry.second();
}

}  // namespace

void Boot(std::span<const std::string> arguments) {
  // Saves killed part way leave their temporaries behind; nothing else would remove them.
  const int removed = platform::Files::RemoveStaleTemporaries(platform::DataFolder::Path());
  if (removed > 0)
    platform::Log::Info("Profile",
                        "removed " + std::to_string(removed) + " temporaries of unfinished saves");
  Use(std::make_unique<ProfileStore>(ProfileStore::DefaultPath(arguments)));
}

void Use(std::unique_ptr<ProfileStore> store) {
  State& live = Live();
  live.Store = std::move(store);
  live.Data = live.Store ? live.Store->Load() : ProfileData{};
  // The new store is already in place, so a name rolled here is saved to it. The roll raises
  // Changed itself, so handlers then run twice.
  if (!PlayerNames::IsValid(live.Data.playerName)) NameFreshly();
  RaiseChanged();
}

// Writing through this reference neither saves nor tells the handlers.
ProfileData& Current() { return Live().Data; }

std::size_t AddChanged(Handler handler) {
  State& live = Live();
  const std::size_t token = live.NextToken++;
  live.Handlers.emplace_back(token, std::move(handler));
  return token;
}

void RemoveChanged(std::size_t token) {
  std::erase_if(Live().Handlers, [&](const auto& entry) { return entry.first == token; });
}

void Change(const Edit& edit) {
  if (edit) edit(Live().Data);
  Save();
  RaiseChanged();
}

void Preview(const Edit& edit) {
  if (edit) edit(Live().Data);
  RaiseChanged();
}

void Save() {
  State& live = Live();
  if (!live.Store) return;
  try {
    live.Store->Save(live.Data);
  } catch (const platform::SysError& error) {
    platform::Log::Warning("Profile", "could not save (" + error.Message() +
                                          "); the change holds for this session only");
  }
}

// Reading can have effects: an invalid stored name is replaced, which saves and runs the handlers.
const std::string& PlayerName() {
  if (!PlayerNames::IsValid(Live().Data.playerName)) NameFreshly();
  return Live().Data.playerName;
}

void NameFreshly() {
  std::string name = PlayerNames::Roll();
  Change([&](ProfileData& data) { data.playerName = std::move(name); });
}

bool SetPlayerName(std::string_view name) {
  std::string cleaned;
  if (PlayerNames::Problem(name, cleaned)) return false;
  if (cleaned != Live().Data.playerName)
    Change([&](ProfileData& data) { data.playerName = std::move(cleaned); });
  return true;
}

std::optional<sim::ClassId> Class() {
  const int stored = Live().Data.classId;
  // A number beyond the known classes, say 3, reads as no class but stays in the profile.
  if (stored < 0 || stored >= ClassCount) return std::nullopt;
  return static_cast<sim::ClassId>(stored);
}

void SetClass(sim::ClassId value) {
  const int stored = static_cast<int>(value);
  if (stored != Live().Data.classId) Change([&](ProfileData& data) { data.classId = stored; });
}

// The stored numbers do not rise with strength: Medium is 3 and High is 4, yet both are weaker
// than Full, which is 2. The squares of the factors for Off, Low, Medium, High and Full are evenly
// spaced: 0, 0.25, 0.5, 0.75, 1.
float ShakeScaleOf(ShakeLevel level) {
  switch (level) {
    case ShakeLevel::Off:
      return 0.0f;
    case ShakeLevel::Low:
      return 0.5f;
    case ShakeLevel::Full:
      return 1.0f;
    case ShakeLevel::Medium:
      return 0.70710677f;
    case ShakeLevel::High:
      return 0.8660254f;
  }
  // A stored number without a named level ends here and counts as Full.
  return 1.0f;
}

float ShakeScale() { return ShakeScaleOf(Live().Data.shake); }

float FlashScaleOf(FlashLevel level) {
  switch (level) {
    case FlashLevel::Off:
      return 0.0f;
    case FlashLevel::Low:
      return 0.25f;
    case FlashLevel::Full:
      return 1.0f;
    case FlashLevel::Medium:
      return 0.5f;
    case FlashLevel::High:
      return 0.75f;
  }
  return 1.0f;
}

float FlashScale() { return FlashScaleOf(Live().Data.hitFlash); }

float OthersEffectsAlpha() {
  return static_cast<float>(std::clamp(Live().Data.othersEffectsPercent, 0, 100)) / 100.0f;
}

float TouchScale() {
  // The default of 100 gives 1.2, and the clamp keeps the result between 0.9 and 1.8.
  return static_cast<float>(std::clamp(Live().Data.touchScalePercent, 75, 150)) * 1.2f / 100.0f;
}

float TouchOpacity() {
  return static_cast<float>(std::clamp(Live().Data.touchOpacityPercent, 35, 100)) / 100.0f;
}

float TouchAimSensitivity() {
  // Division by 200 makes the default of 100 a factor of 0.5; the clamped range is 0.25 to 2.
  return static_cast<float>(std::clamp(Live().Data.touchAimSensitivityPercent, 50, 400)) / 200.0f;
}

bool TouchMirrored() { return Live().Data.touchMirrored; }

}  // namespace game::Preferences

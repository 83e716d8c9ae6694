#pragma once
// The live profile, through which every other part of the game reads the
// player's choices, changes them and hears about changes. Main thread only;
// handlers of Changed run inside Change, Preview and Use.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/profile/ProfileData.h"
#include "game/profile/ProfileStore.h"
#include "sim/core/ids/ClassId.h"

namespace game::Preferences {

using Edit = std::function<void(ProfileData&)>;
using Handler = std::function<void()>;

// The start-up hook: the store at the default path for these arguments, then
// Use. Applying the display options is the display layer's part.
void Boot(std::span<const std::string> arguments);

// Installs a store (none: nothing is written) and loads from it; a profile
// without a valid name rolls one, which saves at once.
void Use(std::unique_ptr<ProfileStore> store);

// Defaults until Use; edited in place afterwards.
ProfileData& Current();

// Subscribes to changes; the token removes the handler again.
std::size_t AddChanged(Handler handler);
void RemoveChanged(std::size_t token);

// Edit, save, raise Changed.
void Change(const Edit& edit);
// Edit and raise Changed without saving (live sliders; their page saves).
void Preview(const Edit& edit);
// A failed save is logged; the change then holds for this session only.
void Save();

const std::string& PlayerName();
void NameFreshly();
// True when the name is acceptable; the cleaned name is stored.
bool SetPlayerName(std::string_view name);
std::optional<sim::ClassId> Class();
void SetClass(sim::ClassId value);

float ShakeScaleOf(ShakeLevel level);
float ShakeScale();
float FlashScaleOf(FlashLevel level);
float FlashScale();
float OthersEffectsAlpha();
float TouchScale();
float TouchOpacity();
float TouchAimSensitivity();
bool TouchMirrored();

}  // namespace game::Preferences

#pragma once
// Everything the player chooses outside a run, as kept in the profile file.
// The field names are the file's keys; enumerations are stored as numbers,
// and a number without a name is kept as it is, since readers fall back.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

enum class ShakeLevel : std::int32_t { Off = 0, Low = 1, Full = 2, Medium = 3, High = 4 };
enum class FlashLevel : std::int32_t { Off = 0, Low = 1, Full = 2, Medium = 3, High = 4 };
enum class WindowMode : std::int32_t { Fullscreen = 0, Borderless = 1, Windowed = 2 };
enum class FloatingTextVisibility : std::int32_t { Off = 0, Self = 1, On = 2 };
enum class EnemyOutlineColour : std::int32_t {
  Cream = 0,
  White = 1,
  Yellow = 2,
  Cyan = 3,
  Off = 4
};
enum class MobileGraphicsQuality : std::int32_t { High = 0, Balanced = 1, BatterySaver = 2 };
// On a desktop; a phone always plays by touch.
enum class TouchControls : std::int32_t { Off = 0, On = 1, Automatic = 2 };
enum class CosmeticSlot : std::int32_t { Cape = 0, Hat = 1, Staff = 2 };

inline constexpr int ClassCount = 3;
inline constexpr int CosmeticSlotCount = 3;

struct ClassCosmetics {
  // The item worn in each CosmeticSlot; empty for none.
  std::vector<std::string> Slots;

  friend bool operator==(const ClassCosmetics&, const ClassCosmetics&) = default;
};

struct ProfileData {
  static constexpr int CurrentVersion = 4;
  static constexpr int NoClass = -1;
  // 0 is unlimited.
  static constexpr std::array<int, 4> FrameCaps{60, 120, 144, 0};
  static constexpr std::array<int, 4> EffectPercents{25, 50, 75, 100};

  int version = CurrentVersion;
  int classId = NoClass;
  // Carried for older builds; nothing reads it.
  bool seenTitle = false;
  ShakeLevel shake = ShakeLevel::Full;
  WindowMode windowMode = WindowMode::Borderless;
  int width = 0;
  int height = 0;
  bool displaySet = false;
  bool vsync = true;
  int frameCap = 0;
  // Read only when damageNumberVisibility holds no visibility.
  bool damageNumbers = true;
  int damageNumberVisibility = -1;
  FloatingTextVisibility reactionLabelVisibility = FloatingTextVisibility::On;
  FlashLevel hitFlash = FlashLevel::Full;
  EnemyOutlineColour enemyOutline = EnemyOutlineColour::Off;
  int othersEffectsPercent = 100;
  bool performanceOverlay = false;
  bool hitchCapture = false;
  int touchScalePercent = 100;
  int touchOpacityPercent = 80;
  int touchAimSensitivityPercent = 100;
  bool touchMirrored = false;
  TouchControls touchControls = TouchControls::Off;
  bool disableShadows = false;
  MobileGraphicsQuality mobileGraphicsQuality = MobileGraphicsQuality::Balanced;
  std::string bindings;
  std::string playerName;
  int masterVolume = 50;
  int musicVolume = 50;
  int sfxVolume = 50;
  int uiVolume = 50;
  bool muteWhenUnfocused = true;
  std::vector<std::string> achievements;
  std::string achievementsOwner;
  std::vector<std::string> seenAchievements;
  std::string title;
  std::vector<ClassCosmetics> cosmetics = Padded({});

  // Normalises a loaded profile: the effect opacity onto its allowed steps
  // and the cosmetics to at least one slot list per class.
  void Pad();
  static std::vector<ClassCosmetics> Padded(const std::vector<ClassCosmetics>& have);
  FloatingTextVisibility DamageNumberVisibility() const;

  friend bool operator==(const ProfileData&, const ProfileData&) = default;
};

// The one list of the file's keys, in file order; reading and writing both
// walk it, so a field cannot be saved and then forgotten on load.
template <class Visitor, class Data>
void VisitProfileFields(Visitor& v, Data& d) {
  v("version", d.version);
  v("classId", d.classId);
  v("seenTitle", d.seenTitle);
  v("shake", d.shake);
  v("windowMode", d.windowMode);
  v("width", d.width);
  v("height", d.height);
  v("displaySet", d.displaySet);
  v("vsync", d.vsync);
  v("frameCap", d.frameCap);
  v("damageNumbers", d.damageNumbers);
  v("damageNumberVisibility", d.damageNumberVisibility);
  v("reactionLabelVisibility", d.reactionLabelVisibility);
  v("hitFlash", d.hitFlash);
  v("enemyOutline", d.enemyOutline);
  v("othersEffectsPercent", d.othersEffectsPercent);
  v("performanceOverlay", d.performanceOverlay);
  v("hitchCapture", d.hitchCapture);
  v("touchScalePercent", d.touchScalePercent);
  v("touchOpacityPercent", d.touchOpacityPercent);
  v("touchAimSensitivityPercent", d.touchAimSensitivityPercent);
  v("touchMirrored", d.touchMirrored);
  v("touchControls", d.touchControls);
  v("disableShadows", d.disableShadows);
  v("mobileGraphicsQuality", d.mobileGraphicsQuality);
  v("bindings", d.bindings);
  v("playerName", d.playerName);
  v("masterVolume", d.masterVolume);
  v("musicVolume", d.musicVolume);
  v("sfxVolume", d.sfxVolume);
  v("uiVolume", d.uiVolume);
  v("muteWhenUnfocused", d.muteWhenUnfocused);
  v("achievements", d.achievements);
  v("achievementsOwner", d.achievementsOwner);
  v("seenAchievements", d.seenAchievements);
  v("title", d.title);
  v("cosmetics", d.cosmetics);
}

}  // namespace game

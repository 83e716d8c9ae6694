#pragma once
// The settings pages; each value's name is its tab's caption.
#include <array>
#include <cstdint>
#include <string_view>

namespace ui {

enum class SettingsTab : std::int32_t {
  Display = 0,
  Readability = 1,
  Controls = 2,
  Performance = 3,
  Audio = 4,
};

inline constexpr std::array<SettingsTab, 5> SettingsTabs{
    SettingsTab::Display, SettingsTab::Readability, SettingsTab::Controls, SettingsTab::Performance,
    SettingsTab::Audio};

std::string_view NameOf(SettingsTab tab) noexcept;

}  // namespace ui

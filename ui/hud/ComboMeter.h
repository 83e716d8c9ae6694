#pragma once
// The party's shared kill streak ("momentum"): the count, a bar draining
// over the streak window, a rail notched at the tier thresholds, a framed
// plate whose frame, glow, number and embers escalate with the tier, a
// flash when the tier rises, a pop when the count changes and a shaking
// collapse when the streak breaks.
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/ui/Element.h"
#include "ui/hud/HudWrite.h"

namespace presentation {
class KillStreak;
}

namespace ui {

// The meter's particle layer, made of plain elements.
class EmberField : public platform::ui::Element {
 public:
  static constexpr int Pool = 32;

  EmberField();

  platform::ui::Element& Ember(int i) const { return *_embers.at(static_cast<std::size_t>(i)); }
  float Rise(int i) const { return _rise.at(static_cast<std::size_t>(i)); }

  void Tick(float time, int active, platform::Color colour, float alpha, float size, float speed);
  void Hide();

 private:
  std::array<platform::ui::Element*, Pool> _embers{};
  std::array<float, Pool> _seedX{};
  std::array<float, Pool> _speed{};
  std::array<float, Pool> _rise{};
  // The inline values last written per ember: opacity, left, bottom, colour.
  std::array<std::array<std::string, 4>, Pool> _written{};
  float _lastTime = std::numeric_limits<float>::quiet_NaN();
  float _shownSize = -1.0f;
};

class ComboMeter : public platform::ui::Element {
 public:
  static constexpr int ShowFrom = 1;
  static constexpr float PopSeconds = 0.1f;
  static constexpr float BreakSeconds = 0.45f;
  static constexpr float FlickerSeconds = 0.5f;
  static constexpr float TierFlashSeconds = 0.3f;
  static constexpr float PopScale = 1.15f;
  static constexpr int RailKills = 80;
  static constexpr float DefaultThrobMin = 0.5f;
  static constexpr float DefaultThrobRate = 6.2831855f;
  static constexpr int ThrobFrom = 1;
  static constexpr float NotchBorder = 2.0f;
  static constexpr float ReachX = 24.0f;
  static constexpr float ReachY = 18.0f;
  static constexpr std::array<float, 6> NumberSize{34, 38, 42, 46, 50, 54};
  static constexpr std::array<float, 6> Glow{0.10f, 0.15f, 0.20f, 0.26f, 0.32f, 0.38f};
  static constexpr std::array<float, 6> FrameWidth{1, 1, 2, 2, 3, 3};
  static constexpr std::array<int, 6> EmbersAt{0, 8, 14, 20, 26, 32};
  static constexpr std::array<float, 6> EmberSize{1.0f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f};
  static constexpr std::array<float, 6> EmberSpeed{1.0f, 1.0f, 1.15f, 1.3f, 1.5f, 1.75f};
  static constexpr std::array<float, 6> EmberAlpha{0.0f, 0.9f, 0.925f, 0.95f, 0.975f, 1.0f};
  static inline float ThrobMin = DefaultThrobMin;
  static inline float ThrobRate = DefaultThrobRate;
  static constexpr const char* HaloName = "Hud/ComboHalo";

  ComboMeter();

  platform::ui::Label& Number() const noexcept { return *_number; }
  platform::ui::Label& BuffLight() const noexcept { return *_buff; }
  platform::ui::Label& BuffInk() const noexcept { return *_buffInk; }
  platform::ui::Element& Fill() const noexcept { return *_fill; }
  platform::ui::Element& Frame() const noexcept { return *_frame; }
  platform::ui::Element& FlashLayer() const noexcept { return *_flash; }
  platform::ui::Element& RailFill() const noexcept { return *_railFill; }
  platform::ui::Element& Halo() const noexcept { return *_halo; }
  EmberField& Embers() const noexcept { return *_embers; }
  const std::vector<platform::ui::Element*>& Notches() const noexcept { return _notches; }
  bool Live() const noexcept { return _live; }
  bool Breaking() const noexcept { return _breaking; }
  int Tier() const noexcept { return _tier; }
  int Count() const noexcept { return _count; }
  // The values the last Draw wrote.
  float HaloOpacity() const noexcept { return _haloOpacity; }
  float FlashOpacity() const noexcept { return _flashOpacity; }
  float RailShare() const noexcept { return _railShare; }
  float FillOpacity() const noexcept { return _fillOpacity; }

  void Show(const presentation::KillStreak* streak, float simNow, float displayNow, float real);
  void Draw(float lastKill, float displayNow, float real, float alpha);

  static float WindowSeconds() noexcept;
  static float FillOf(float lastKill, float now) noexcept;
  static float Pop(float since) noexcept;
  static std::string BuffText(int tier);
  static std::string TipText();
  static float Feather(float outside, float reach) noexcept;
  // Registers the halo texture once for the process.
  static void RegisterHalo();

 private:
  platform::ui::Label* _number;
  platform::ui::Label* _buff;
  platform::ui::Label* _buffInk;
  platform::ui::Element* _card;
  platform::ui::Element* _plate;
  platform::ui::Element* _frame;
  platform::ui::Element* _fill;
  platform::ui::Element* _tip;
  platform::ui::Element* _flash;
  platform::ui::Element* _railFill;
  platform::ui::Element* _halo;
  std::vector<platform::ui::Element*> _notches;
  EmberField* _embers;
  int _shownCount = -1;
  bool _live = false;
  bool _breaking = false;
  int _count = 0;
  int _tier = 0;
  int _buffTier = -1;
  float _popStart = -std::numeric_limits<float>::infinity();
  float _flashStart = -std::numeric_limits<float>::infinity();
  float _breakStart = 0.0f;
  float _haloOpacity = 0.0f;
  float _flashOpacity = 0.0f;
  float _railShare = 0.0f;
  float _fillOpacity = 1.0f;
  int _frameTier = -1;
  float _frameWidth = -1.0f;
  // Built once, so that a tier change writes the frame and the buff
  // without building their texts.
  std::array<std::string, 6> _frameColours{};
  std::array<std::string, 6> _buffTexts{};
  // The inline values last written, by the Slot order in ComboMeter.cpp.
  std::array<std::string, 32> _written{};
  HudWrite::Flag _shown = -1;
};

}  // namespace ui

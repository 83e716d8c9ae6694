#pragma once
// The live floating damage numbers of one overlay: which hit starts a number
// and which joins one already on screen, and the look rules their owners share.
// Plain object; the owner passes the frame time in and owns the labels.
#include <array>
#include <climits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/SimEnums.h"

namespace platform::ui {
class Element;
}

namespace ui {

class DamageNumberMerger {
 public:
  static constexpr float MergeSeconds = 0.25f;
  static constexpr float Lifetime = 0.7f;
  static constexpr float ExpireMargin = 0.0005f;
  static constexpr int Capacity = 64;
  static constexpr int SlotCount = 5;
  static constexpr float RiseMetres = 0.8f;
  static constexpr float HeightAboveHead = 0.2f;
  static constexpr int CachedTexts = 1024;
  static constexpr float PlayerDropPixels = 26.0f;
  static constexpr float StatusScale = 0.85f;
  static constexpr float StatusLighten = 0.3f;
  static constexpr float CritScale = 1.4f;
  static constexpr float CritPopStart = 1.8f;
  static constexpr const char* BlockedText = "Blocked";
  static constexpr const char* DodgedText = "Dodged";
  static constexpr int NotBurn = -1;
  static constexpr int NoDisplay = INT_MIN;

  static constexpr std::array<platform::Vector2, SlotCount> SlotOffsets{
      platform::Vector2{0.0f, 0.0f}, platform::Vector2{-28.0f, -6.0f},
      platform::Vector2{28.0f, -6.0f}, platform::Vector2{-18.0f, -30.0f},
      platform::Vector2{18.0f, -30.0f}};

  struct Number {
    int EnemyId = 0;
    sim::Element Element = sim::Element::Fire;
    sim::ReactedState Reaction = sim::ReactedState::None;
    float Amount = 0.0f;
    int Slot = 0;
    float LastAdded = 0.0f;
    platform::Vector3 Anchor{0.0f};
    float Drift = 0.0f;
    bool Teammate = false;
    int BurnTick = NotBurn;
    bool PlayerHit = false;
    int Source = 0;
    bool Status = false;
    bool Crit = false;
    bool Blocked = false;
    bool Dodged = false;
    platform::ui::Element* View = nullptr;
    int LastDisplayed = NoDisplay;
  };

  DamageNumberMerger();

  // Live numbers in the order they were started; the numbers themselves are
  // the owner's to read and to give a label.
  std::span<const std::unique_ptr<Number>> Live() const noexcept { return _live; }
  // Numbers waiting to start, the back the next to; an owner can give them
  // labels up front.
  std::span<const std::unique_ptr<Number>> Pooled() const noexcept { return _free; }

  Number& Add(int enemyId, sim::Element element, sim::ReactedState reaction, float amount,
              float now, platform::Vector3 anchor, float drift, bool teammate, bool status,
              bool crit);
  Number& AddBurnTick(int enemyId, int simTick, float amount, float now, platform::Vector3 anchor,
                      float drift);
  Number& AddPlayerHit(int playerId, int sourceId, float amount, float now,
                       platform::Vector3 anchor, float drift, bool teammate, bool status,
                       bool blocked, bool dodged);
  static Number& Merge(Number& live, float amount, float now, platform::Vector3 anchor) noexcept;
  // Expired numbers are appended to `expired` (when given) in reverse list order.
  void Expire(float now, std::vector<Number*>* expired = nullptr);
  void Clear() noexcept;

  static int Display(float amount) noexcept;
  static std::string EnemyText(const Number& number);
  static std::string PlayerText(int displayed);
  // The process-wide text caches, filled on first use.
  static std::span<const std::string, CachedTexts> PlainTexts() noexcept;
  static std::span<const std::string, CachedTexts> CritTexts() noexcept;
  static float Age(const Number& number, float now) noexcept;
  static float Alpha(float age) noexcept;
  static float PlayerDrop(const Number& number, float now) noexcept;
  static float PopStart(bool status, float cap) noexcept;
  static float PopStart(bool status, bool crit, float cap) noexcept;
  static float TeammateScale(int othersEffectsPercent) noexcept;
  static presentation::Colour Colour(sim::Element element, sim::ReactedState reaction) noexcept;
  static presentation::Colour PlayerColour() noexcept;
  static presentation::Colour ColourOf(const Number& number) noexcept;
  static presentation::Colour StatusTone(presentation::Colour tone) noexcept;
  static platform::Vector2 ResolvePosition(platform::Vector2 desired, platform::Vector2 size,
                                           std::span<const platform::Rect> occupied) noexcept;

 private:
  Number& Start(int target, sim::Element element, sim::ReactedState reaction, int burnTick,
                float amount, float now, platform::Vector3 anchor, float drift, bool teammate);
  int FreeSlot(int target) noexcept;

  std::vector<std::unique_ptr<Number>> _live;
  std::vector<std::unique_ptr<Number>> _free;
  std::array<bool, SlotCount> _slotTaken{};
};

}  // namespace ui

#pragma once
// The square widget of one castable thing: icon, element, cooldown sweep
// with its timer, drain bar while live, recast tag, charge bar, two facet
// badges with tier rails, and the key that casts it. The owner turns a
// SlotInput into a SlotLook each frame; the widget changes only what differs.
#include <array>
#include <climits>
#include <string>
#include <string_view>

#include "platform/ui/Element.h"
#include "sim/core/SimEnums.h"
#include "sim/core/ids/FacetId.h"
#include "ui/kit/CooldownSweep.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SegmentBar.h"
#include "ui/kit/SlotInput.h"

namespace ui {

enum class SlotState : int { Empty = 0, Ready = 1, Active = 2, Cooling = 3, Blocked = 4 };

struct SlotLook {
  SlotState State = SlotState::Empty;
  float Sweep = 0.0f;
  float SecondsLeft = 0.0f;
  float ActiveLeft = 0.0f;
  bool Recast = false;
  int MaxCharges = 0;
  int Charges = 0;
  float Recharge = 0.0f;

  bool ShowCharges() const noexcept { return MaxCharges > 1; }
  float ReadyFill() const noexcept;
  float ChargeFill() const noexcept;
  friend bool operator==(const SlotLook&, const SlotLook&) = default;
};

namespace SlotStates {
SlotLook Pick(const SlotInput& input) noexcept;
}  // namespace SlotStates

class SlotElement : public platform::ui::Element {
 public:
  struct Sizes {
    float FacetSize, TierLength, FacetRimWidth, FacetMarkerHeight;
  };
  static constexpr Sizes Desktop{18.0f, 5.0f, 7.0f, 43.5f};
  static constexpr Sizes Touch{24.0f, 7.0f, 9.0f, 56.5f};
  static constexpr float TierSpacing = 2.5f;
  static constexpr float BadgeGap = 2.0f;
  static constexpr float FlashSeconds = 0.05f;

  explicit SlotElement(std::string_view key);

  platform::ui::Element& Box() const noexcept { return *_box; }
  platform::ui::Element& Inner() const noexcept { return *_inner; }
  platform::ui::Element& Icon() const noexcept { return *_icon; }
  CooldownSweep& Sweep() const noexcept { return *_sweep; }
  platform::ui::Element& Bar() const noexcept { return *_bar; }
  platform::ui::Element& Drain() const noexcept { return *_drain; }
  platform::ui::Element& DrainFill() const noexcept { return *_drainFill; }
  platform::ui::Label& Timer() const noexcept { return *_timer; }
  SegmentBar& ChargeBar() const noexcept { return *_chargeBar; }
  ShapeElement& Glint() const noexcept { return *_glint; }
  platform::ui::Label& Tag() const noexcept { return *_tag; }
  platform::ui::Element& Facets() const noexcept { return *_facets; }
  KeyCap& Key() const noexcept { return *_key; }
  // -1 until the first Apply.
  int State() const noexcept { return _state; }

  // The key cap hides in touch play.
  void SetKey(std::string_view key);
  void SetIcon(const IconImage& icon);
  void SetElement(sim::Element element);
  void Apply(const SlotLook& look);
  void Flash();
  // Flashes when the slot is ready or its recast tag is on.
  void FlashCastPress();
  void SetFacet(int index, sim::FacetId facet, int tier, const AbilityIcons* icons);
  void SetUltimateFacet(const IconImage& icon, int tier);
  void MountTouchFacets(platform::ui::Element& host, bool primary);

  static std::string_view ElementClass(sim::Element element) noexcept;
  // The initials a facet badge shows without an icon.
  static std::string Initials(std::string_view name);
  // The timer text's bucket: whole seconds above 1 s, tenths below.
  static int TimerBucket(float seconds) noexcept;
  // The timer's text: whole seconds rounded up, tenths below one second
  // (never "0.0"), nothing once ready.
  static std::string CooldownText(float secondsLeft);

 private:
  struct Badge {
    platform::ui::Element* Rank = nullptr;
    platform::ui::Element* Image = nullptr;
    platform::ui::Label* Initials = nullptr;
    int Tier = -1;
    sim::FacetId Facet{};
    IconImage Shown;
    bool HasShown = false;
  };
  const Sizes& Size() const noexcept { return _touchFacets ? Touch : Desktop; }
  void PlaceBadges();
  void PaintRails(platform::ui::Painter& painter);
  void SetBadgeTier(Badge& badge, int tier);
  void SetBadgeImage(Badge& badge, const IconImage& icon);

  platform::ui::Element* _box;
  platform::ui::Element* _inner;
  platform::ui::Element* _icon;
  CooldownSweep* _sweep;
  platform::ui::Element* _bar;
  platform::ui::Element* _drain;
  platform::ui::Element* _drainFill;
  SegmentBar* _chargeBar;
  platform::ui::Label* _timer;
  ShapeElement* _glint;
  platform::ui::Label* _tag;
  platform::ui::Element* _facets;
  KeyCap* _key;
  std::array<Badge, 2> _badges{};

  int _state = -1;
  int _element = -1;
  IconImage _iconShown;
  bool _iconSet = false;
  int _timerBucket = INT_MIN;
  int _charges = INT_MIN;
  int _maxCharges = INT_MIN;
  bool _recast = false;
  int _keyHidden = -1;
  bool _touchFacets = false;
  bool _primaryTouch = false;
};

}  // namespace ui

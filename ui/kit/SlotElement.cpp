/*
 * Picks how a castable slot should look from its raw state and writes that look into a tree of
 * elements. The constructor builds the tree; after that SlotStates::Pick turns an input into a
 * SlotLook and Apply compares it with cached fields to limit what it writes. The facet layer is
 * custom painted from the badge tiers, the element and the state, so setters that change these
 * mark it dirty. That layer can move to another host for touch play while the slot keeps driving
 * it through the same pointers.
 */
#include "ui/kit/SlotElement.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/input/MobileInputMode.h"
#include "presentation/kit/UiPalette.h"
#include "ui/kit/Invariant.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;
using presentation::UiPalette;

// The share of whole charges in hand: 2 of 3 gives about 0.67. A maximum below one returns early,
// which also avoids dividing by zero.
float SlotLook::ReadyFill() const noexcept {
  if (MaxCharges < 1) return 0.0f;
  return std::clamp(static_cast<float>(Charges) / static_cast<float>(MaxCharges), 0.0f, 1.0f);
}

// Counts the charge under way as well: 1 of 3 with half a recharge gives 0.5 against ReadyFill's
// 0.33, and the difference shows as the bar's ghost.
float SlotLook::ChargeFill() const noexcept {
  if (MaxCharges < 1) return 0.0f;
  return std::clamp((static_cast<float>(Charges) + Recharge) / static_cast<float>(MaxCharges), 0.0f,
                    1.0f);
}

namespace SlotStates {

// The order of tests is the priority: no ability gives the empty look, a live ability wins over
// blocking and cooldown, and blocking wins over cooling and ready.
SlotLook Pick(const SlotInput& input) noexcept {
  if (!input.HasAbility) return {};
  // At least one, so the clamp below has ordered bounds. The look still carries the unmodified
  // maximum.
  const int cap = std::max(1, input.MaxCharges);
  const int charges = std::clamp(input.ChargesReady, 0, cap);
  const float fraction = std::clamp(input.CooldownFraction, 0.0f, 1.0f);
  // The cooldown fraction is what remains, so 0.25 left means 0.75 recharged. A full stock, or one
  // that does not refill, shows no recharge.
  const float recharge = charges < cap && input.Refills ? 1.0f - fraction : 0.0f;
  SlotLook look{.MaxCharges = input.MaxCharges, .Charges = charges, .Recharge = recharge};
  if (input.Active) {
    look.State = SlotState::Active;
    look.ActiveLeft = std::clamp(input.ActiveLeft, 0.0f, 1.0f);
    look.Recast = input.Recastable;
    return look;
  }
  // With a single charge any cooldown makes the slot unusable, whatever the ready count says; with
  // several, only running out does.
  const bool lacking = input.MaxCharges <= 1 || charges == 0;
  if (fraction > 0.0f) {
    if (input.Blocked) {
      look.State = SlotState::Blocked;
      // A blocked slot keeps its sweep and timer, so the player can still read the cooldown while
      // casting is impossible.
      if (lacking) {
        look.Sweep = fraction;
        look.SecondsLeft = input.SecondsLeft;
      }
    } else if (lacking) {
      look.State = SlotState::Cooling;
      look.Sweep = fraction;
      look.SecondsLeft = input.SecondsLeft;
    } else {
      // A charge is in hand while the next one recharges.
      look.State = SlotState::Ready;
    }
  } else {
    look.State = input.Blocked ? SlotState::Blocked : SlotState::Ready;
  }
  return look;
}

}  // namespace SlotStates

namespace {

template <class T = Element, class... Args>
T& Part(Element& parent, std::string_view className, Args&&... args) {
  auto& e = parent.Make<T>(std::forward<Args>(args)...);
  e.SetPicking(PickingMode::Ignore);
  e.AddClass(className);
  return e;
}

// Skips Part because ShapeElement already turns picking off in its own constructor.
ShapeElement& Chamfer(Element& parent, std::string_view className) {
  auto& shape = parent.Make<ShapeElement>(ShapeKind::Chamfer);
  shape.AddClass("shape--fill");
  shape.AddClass(className);
  return shape;
}

Label& NumText(Element& parent, std::string_view className, std::string_view text = {}) {
  auto& label = Part<Label>(parent, className, text);
  label.AddClass("t-num");
  return label;
}

// Indexed by SlotState's numeric values; Apply relies on the two orders matching.
constexpr std::array<std::string_view, 5> StateClasses{"slot--empty", "slot--ready", "slot--active",
                                                       "slot--cooling", "slot--blocked"};

// Takes the cached integer, which is -1 until SetElement runs and then falls to the neutral tone.
const presentation::Tone& ToneOf(int element) noexcept {
  switch (static_cast<sim::Element>(element)) {
    case sim::Element::Fire:
      return UiPalette::Fire;
    case sim::Element::Frost:
      return UiPalette::Frost;
    case sim::Element::Storm:
      return UiPalette::Storm;
    default:
      return UiPalette::Neutral;
  }
}

}  // namespace

SlotElement::SlotElement(std::string_view key) {
  SetPicking(PickingMode::Ignore);
  AddClass("slot");
  // Room for the flash's timers (a charge's and a press's can overlap), so a
  // fight's first flash takes none: timers keep their room once cancelled.
  for (const int id : {Schedule(0.0f, {}), Schedule(0.0f, {})}) CancelTimer(id);
  _box = &Part(*this, "slot-box");
  Chamfer(*_box, "slot-frame");
  _inner = &Part(*_box, "slot-inner");
  // Must stay the first child of the inner box: UltimateSlot inserts its charge at index 1,
  // between this face and the icon.
  Chamfer(*_inner, "slot-face");
  _icon = &Part(*_inner, "slot-icon");
  _sweep = &Part<CooldownSweep>(*_inner, "slot-sweep");
  _bar = &Part(*_inner, "slot-bar");
  _drain = &Part(*_inner, "slot-drain");
  _drainFill = &Part(*_drain, "slot-drain-fill");
  _chargeBar = &Part<SegmentBar>(*_inner, "slot-charge-bar");
  _timer = &NumText(*_inner, "slot-timer");
  _glint = &Chamfer(*_inner, "slot-glint");
  _tag = &NumText(*this, "slot-tag", "RECAST");
  _facets = &Part(*_box, "slot-facets");
  for (Badge& badge : _badges) {
    badge.Rank = &Part(*_facets, "slot-facet-badge");
    // Badges start hidden and appear once SetBadgeTier receives a tier of 1 or more.
    badge.Rank->SetStyle("display", "none");
    Chamfer(*badge.Rank, "slot-facet-rim");
    badge.Image = &Part(*badge.Rank, "slot-facet-icon");
    badge.Initials = &NumText(*badge.Rank, "slot-facet-label");
  }
  // Badge positions depend on the layer's measured size, so they are set when layout reports one
  // and not here.
  _facets->OnLayoutChanged([this](Element&, platform::Rect, platform::Rect) { PlaceBadges(); });
  _facets->OnPaint([this](platform::ui::Painter& p) { PaintRails(p); });
  _key = &Part<KeyCap>(*this, "slot-key", key);
  SetKey(key);
}

void SlotElement::SetKey(std::string_view key) {
  _key->SetKey(key);
  const int hidden = game::MobileInputMode::Enabled() ? 1 : 0;
  // The cached value starts at -1, so the first call gets past this test in either mode.
  if (hidden == _keyHidden) return;
  _keyHidden = hidden;
  // Shown, the sheets decide: the on-screen controls hide their slots' keys
  // even while a desktop previews them.
  if (hidden != 0)
    _key->SetStyle("display", "none");
  else
    _key->ClearStyle("display");
}

void SlotElement::SetIcon(const IconImage& icon) {
  // The flag tells "never set" from "set to empty"; without it a first empty icon would equal the
  // initial value and the background would not be written.
  if (_iconSet && icon == _iconShown) return;
  _iconSet = true;
  _iconShown = icon;
  if (icon.empty())
    _icon->SetStyle("background-image", "none");
  else
    _icon->SetStyle("background-image", ImageUrl(icon));
}

std::string_view SlotElement::ElementClass(sim::Element element) noexcept {
  switch (element) {
    case sim::Element::Fire:
      return "slot--fire";
    case sim::Element::Frost:
      return "slot--frost";
    case sim::Element::Storm:
      return "slot--storm";
    default:
      return "slot--neutral";
  }
}

void SlotElement::SetElement(sim::Element element) {
  const int value = static_cast<int>(element);
  if (value == _element) return;
  if (_element != -1) RemoveClass(ElementClass(static_cast<sim::Element>(_element)));
  _element = value;
  AddClass(ElementClass(element));
  // The lit tier marks, and the desktop rail while active, take the element's colour.
  _facets->MarkDirtyRepaint();
}

std::string SlotElement::CooldownText(float secondsLeft) {
  const double s = secondsLeft;
  if (s <= 0.0) return {};
  if (s >= 1.0) return std::to_string(static_cast<long long>(std::ceil(s)));
  // The small addition makes up for float error: 0.7f is slightly under 0.7 and would otherwise
  // read "0.6". Tenths round down, so 0.75 gives "0.7", while 0.04 is raised to "0.1".
  int tenths = static_cast<int>(std::floor(s * 10.0 + 0.0001));
  if (tenths == 0) tenths = 1;
  return "0." + std::to_string(tenths);
}

// Rounds as CooldownText does, so equal buckets mean equal text. Whole seconds are scaled by ten
// to keep them apart from tenths: 2.3 seconds gives 30 and 0.3 gives 3.
int SlotElement::TimerBucket(float seconds) noexcept {
  if (seconds <= 0.0f) return 0;
  const double s = seconds;
  if (s >= 1.0) return static_cast<int>(std::ceil(s)) * 10;
  return std::max(1, static_cast<int>(std::floor(s * 10.0 + 0.0001)));
}

void SlotElement::Apply(const SlotLook& look) {
  bool flashed = false;
  const int state = static_cast<int>(look.State);
  if (state != _state) {
    const int was = _state;
    _state = state;
    _facets->MarkDirtyRepaint();
    // Every state class is set on or off, so exactly one remains whatever the previous state was.
    for (std::size_t i = 0; i < StateClasses.size(); ++i)
      EnableClass(StateClasses[i], static_cast<int>(i) == state);
    // Only coming back from use or cooldown flashes. The first Apply, or a block being lifted,
    // reaches Ready silently.
    if (look.State == SlotState::Ready && (was == static_cast<int>(SlotState::Active) ||
                                           was == static_cast<int>(SlotState::Cooling))) {
      Flash();
      flashed = true;
    }
  }
  // Stays zero in the other states, which clears the timer text below.
  int bucket = 0;
  if (look.State == SlotState::Cooling || look.State == SlotState::Blocked) {
    _sweep->SetFraction(look.Sweep);
    bucket = TimerBucket(look.SecondsLeft);
  } else {
    _sweep->SetFraction(0.0f);
  }
  // The text is rebuilt only when it would read differently: 2.9 and 2.1 seconds share bucket 30
  // and both show "3".
  if (bucket != _timerBucket) {
    _timerBucket = bucket;
    _timer->SetText(bucket == 0 ? std::string() : CooldownText(look.SecondsLeft));
  }
  if (look.State == SlotState::Active)
    _drainFill->SetStyle("width", platform::ui::Length::Percent(look.ActiveLeft * 100.0f));
  if (look.Recast != _recast) {
    _recast = look.Recast;
    _tag->EnableClass("slot-tag--on", _recast);
    EnableClass("slot--recast", _recast);
  }
  EnableClass("slot--charges", look.MaxCharges > 1);
  if (look.MaxCharges >= 2) {
    // Must be worked out before the cached counts are overwritten. Requiring the same maximum
    // keeps the first look, or a change of capacity, from passing as a gain. Going from 0 to 1
    // charge already flashes through the change from Cooling to Ready; going from 1 to 2 flashes
    // only through this test.
    const bool gained = look.MaxCharges == _maxCharges && _charges < look.Charges &&
                        _state == static_cast<int>(SlotState::Ready);
    _charges = look.Charges;
    _maxCharges = look.MaxCharges;
    _chargeBar->SetSegments(look.MaxCharges);
    _chargeBar->SetFill(look.ReadyFill());
    _chargeBar->SetGhost(look.ChargeFill());
    if (gained && !flashed) Flash();
  }
}

void SlotElement::Flash() {
  AddClass("slot--flash");
  Schedule(FlashSeconds, [this] { RemoveClass("slot--flash"); });
}

void SlotElement::FlashCastPress() {
  if (_state == static_cast<int>(SlotState::Ready) || _recast) Flash();
}

// Takes the first letters of the first two words as written, so "Frozen Orb Burst" gives "FO"; a
// single word gives its first two letters in capitals, so "ember" gives "EM". Repeated spaces make
// no empty words, and a blank name gives an empty string.
std::string SlotElement::Initials(std::string_view name) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < name.size()) {
    const std::size_t end = std::min(name.find(' ', at), name.size());
    if (end > at) words.push_back(name.substr(at, end - at));
    at = end + 1;
  }
  if (words.empty()) return {};
  if (words.size() == 1) {
    std::string two(words[0].substr(0, 2));
    for (char& c : two) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return two;
  }
  return std::string{words[0][0], words[1][0]};
}

void SlotElement::SetBadgeTier(Badge& badge, int tier) {
  if (tier == badge.Tier) return;
  badge.Tier = tier;
  badge.Rank->SetStyle("display", tier < 1 ? "none" : "flex");
  _facets->MarkDirtyRepaint();
}

void SlotElement::SetBadgeImage(Badge& badge, const IconImage& icon) {
  badge.Shown = icon;
  badge.HasShown = true;
  badge.Image->SetStyle("background-image", icon.empty() ? std::string("none") : ImageUrl(icon));
  badge.Image->SetStyle("display", icon.empty() ? "none" : "flex");
}

void SlotElement::SetFacet(int index, sim::FacetId facet, int tier, const AbilityIcons* icons) {
  if (index < 0 || index > 1) return;
  Badge& badge = _badges[static_cast<std::size_t>(index)];
  // Written before the early return below, so a change of tier alone still shows.
  SetBadgeTier(badge, tier);
  const IconImage icon = icons != nullptr ? icons->ForFacet(facet) : IconImage{};
  // A fresh badge already equals an unset facet with no icon; HasShown lets that first call
  // through.
  if (badge.HasShown && facet == badge.Facet && icon == badge.Shown) return;
  badge.Facet = facet;
  SetBadgeImage(badge, icon);
  badge.Initials->SetStyle("display", icon.empty() ? "flex" : "none");
  if (facet != sim::FacetId{} && icon.empty())
    badge.Initials->SetText(Initials(sim::NameOf(facet)));
}

// Uses the first badge alone and keeps its initials hidden even when the icon is empty.
void SlotElement::SetUltimateFacet(const IconImage& icon, int tier) {
  Badge& badge = _badges[0];
  if (tier == badge.Tier && badge.HasShown && icon == badge.Shown) return;
  SetBadgeImage(badge, icon);
  badge.Initials->SetStyle("display", "none");
  badge.Tier = tier - 1;  // so the tier is written below
  SetBadgeTier(badge, tier);
}

void SlotElement::MountTouchFacets(Element& host, bool primary) {
  _touchFacets = true;
  _primaryTouch = primary;
  _facets->AddClass("slot-facets--touch");
  _facets->EnableClass("slot-facets--primary", primary);
  // Ownership of the layer passes to the new host. The element itself is the same, so the badge
  // pointers and the layout and paint callbacks keep working.
  if (auto owned = _facets->RemoveFromParent()) host.Add(std::move(owned));
  _facets->MarkDirtyRepaint();
}

void SlotElement::PlaceBadges() {
  const platform::Rect r = _facets->ContentRect();
  if (r.Width <= 0.0f || r.Height <= 0.0f) return;
  // Half of FacetSize: 18 on desktop, 24 for touch.
  const float half = _touchFacets ? 12.0f : 9.0f;
  // Lines up the badge's bottom with the bottom of the centred marker. On desktop half of 43.5 is
  // 21.75, less the badge's half of 9 gives 12.75; for touch 28.25 less 12 gives 16.25. PaintRails
  // repeats these offsets and the insets below, so they must change together.
  const float centreY = r.Height * 0.5f + (_touchFacets ? 16.25f : 12.75f);
  const float inset = _touchFacets ? 3.0f : 1.5f;
  const float railX[2] = {inset, r.Width - inset};
  for (std::size_t i = 0; i < 2; ++i) {
    Element& rank = *_badges[i].Rank;
    rank.SetStyle("position", "absolute");
    rank.SetStyle("top", UiPalette::Px(centreY - half));
    rank.SetStyle("left", UiPalette::Px(railX[i] - half));
  }
}

void SlotElement::PaintRails(platform::ui::Painter& p) {
  const platform::Rect r = _facets->ContentRect();
  const platform::Rect box = _facets->Layout();
  if (r.Width <= 0.0f || r.Height <= 0.0f) return;
  const float ox = r.X - box.X, oy = r.Y - box.Y;
  const Sizes& size = Size();
  const presentation::Tone& tone = ToneOf(_element);
  Colour rail = UiPalette::Stone;
  if (_touchFacets)
    rail = _primaryTouch ? UiPalette::Ember : UiPalette::StoneHi;
  else if (_state == static_cast<int>(SlotState::Active))
    rail = tone.Ink;
  // Starts half a rim width below the marker's top (7 / 2 on desktop, 9 / 2 for touch), so the
  // round cap ends exactly at that top.
  const float top =
      oy + r.Height * 0.5f - (_touchFacets ? 28.25f : 21.75f) + (_touchFacets ? 4.5f : 3.5f);
  const float centreY = oy + r.Height * 0.5f + (_touchFacets ? 16.25f : 12.75f);
  const float inset = _touchFacets ? 3.0f : 1.5f;
  const float railX[2] = {ox + inset, ox + r.Width - inset};
  for (std::size_t i = 0; i < 2; ++i) {
    const int tier = _badges[i].Tier;
    if (tier <= 0) continue;
    const float x = railX[i];
    p.Cap = platform::ui::LineCap::Round;
    p.Join = platform::ui::LineJoin::Round;
    // The first pass draws the wide rim and the second a narrower line over it, leaving one unit
    // of rim on each side: (7 - 5) / 2 on desktop, (9 - 7) / 2 for touch.
    for (int pass = 0; pass < 2; ++pass) {
      p.BeginPath();
      p.MoveTo({x, top});
      p.LineTo({x, centreY});
      p.LineWidth = pass == 0 ? size.FacetRimWidth : size.TierLength;
      p.StrokeColor = pass == 0 ? rail : UiPalette::Page;
      p.Stroke();
    }
    // Flat ends keep the gaps between the tier marks open; round ones would reach into them.
    p.Cap = platform::ui::LineCap::Butt;
    for (int j = 0; j < 3; ++j) {
      // Marks count from the bottom up, so tier 2 lights the lower two and leaves the top one dim.
      // The step is TierLength plus TierSpacing: 5 + 2.5 on desktop, 7 + 2.5 for touch.
      const float y = top + (_touchFacets ? 9.5f : 7.5f) * static_cast<float>(2 - j);
      p.BeginPath();
      p.MoveTo({x, y});
      p.LineTo({x, y + size.TierLength});
      p.LineWidth = _touchFacets ? 3.5f : 2.5f;
      p.StrokeColor = j < tier ? tone.Ink : UiPalette::StoneDim;
      p.Stroke();
    }
  }
}

}  // namespace ui

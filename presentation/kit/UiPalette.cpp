/*
 * Publishes the palette as tables of names and values, and formats sizes and durations as strings
 * with a unit. Both tables are built on the first call and handed out by const reference from then
 * on. The colour table copies constants from the header and spells out the tree colours itself,
 * while the size table mixes fixed strings with ones made by Px and Ms.
 */
#include "presentation/kit/UiPalette.h"

#include <cmath>

namespace presentation {

namespace {

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Going through an integer also keeps
// decimals out of the text, since std::to_string would write a float 24 as 24.000000.
std::string Rounded(float value, const char* unit) {
  // nearbyint under the default rounding mode goes half to even.
  const long rounded = std::lrint(value);
  return std::to_string(rounded) + unit;
}

}  // namespace

std::string UiPalette::Px(float px) { return Rounded(px, "px"); }

std::string UiPalette::Ms(float seconds) {
  // The named float narrows the product to single precision before rounding, even where
  // expressions are evaluated in a wider type. For 0.12 the result is 120ms.
  const float product = seconds * 1000.0f;
  return Rounded(product, "ms");
}

const std::array<std::pair<std::string_view, Colour>, 74>& UiPalette::ColourTokens() {
  using P = UiPalette;
  // The length is part of the type, so a new row needs 74 raised here, in the signature and in the
  // header. Too many rows fail to compile, but too few would leave entries with empty names at the
  // end. The names are views of string literals, which live as long as the program; a view of a
  // temporary string would dangle.
  static const std::array<std::pair<std::string_view, Colour>, 74> tokens{{
      {"page", P::Page},
      {"slate", P::Slate},
      {"slate-raised", P::SlateRaised},
      {"slate-glass", P::SlateGlass},
      {"veil", P::Veil},
      {"combo-outline", P::ComboOutline},
      {"stone", P::Stone},
      {"stone-hi", P::StoneHi},
      {"stone-dim", P::StoneDim},
      {"sandstone", P::Sandstone},
      {"sandstone-dim", P::SandstoneDim},
      {"bone", P::Bone},
      {"ink", P::Ink},
      {"floor-intro-number", P::FloorIntroNumber},
      {"bar-empty", P::BarEmpty},
      {"shade", P::Shade},
      {"outline", P::Outline},
      {"clear", P::Clear},
      {"ember", P::Ember},
      {"ember-ink", P::EmberInk},
      {"ember-dim", P::EmberDim},
      {"blood", P::Blood},
      {"blood-text", P::BloodText},
      {"blood-ghost", P::BloodGhost},
      {"ward", P::Ward},
      {"gain", P::Gain},
      {"fire-ink", P::Fire.Ink},
      {"fire-text", P::Fire.Text},
      {"frost-ink", P::Frost.Ink},
      {"frost-text", P::Frost.Text},
      {"storm-ink", P::Storm.Ink},
      {"storm-text", P::Storm.Text},
      {"neutral-ink", P::Neutral.Ink},
      {"neutral-text", P::Neutral.Text},
      {"steam-ink", P::Steam.Ink},
      {"steam-text", P::Steam.Text},
      {"plasma-ink", P::Plasma.Ink},
      {"plasma-text", P::Plasma.Text},
      {"blizzard-ink", P::Blizzard.Ink},
      {"blizzard-text", P::Blizzard.Text},
      {"arcane-ink", P::Arcane},
      {"projectile-ink", P::ProjectileInk},
      {"zone-ink", P::ZoneInk},
      {"burst-ink", P::BurstInk},
      {"sustained-ink", P::SustainedInk},
      {"survival-ink", P::SurvivalInk},
      {"mobility-ink", P::MobilityInk},
      {"burn-ink", P::BurnInk},
      {"chill-ink", P::ChillInk},
      {"shock-ink", P::ShockInk},
      {"blind-ink", P::BlindInk},
      {"brittle-ink", P::BrittleInk},
      {"volatile-ink", P::VolatileInk},
      {"tree-available-fill", Hex(0x302A23)},
      {"tree-available-edge", Hex(0xB3A07C)},
      {"tree-fire-fill", Hex(0x4F301D)},
      {"tree-frost-fill", Hex(0x32464F)},
      {"tree-storm-fill", Hex(0x3B324F)},
      {"tree-steam-fill", Hex(0x484B4C)},
      {"tree-plasma-fill", Hex(0x4F2C44)},
      {"tree-blizzard-fill", Hex(0x3B424F)},
      {"tree-arcane-fill", Hex(0x4A402D)},
      {"tree-projectile-fill", Hex(0x46472B)},
      {"tree-zone-fill", Hex(0x29453A)},
      {"tree-burst-fill", Hex(0x4F2F37)},
      {"tree-sustained-fill", Hex(0x48344C)},
      {"tree-survival-fill", Hex(0x3B4430)},
      {"tree-mobility-fill", Hex(0x254841)},
      {"tree-burn-fill", Hex(0x4C2524)},
      {"tree-chill-fill", Hex(0x25374C)},
      {"tree-shock-fill", Hex(0x4C4B28)},
      {"tree-blind-fill", Hex(0x34333A)},
      {"tree-brittle-fill", Hex(0x48424F)},
      {"tree-volatile-fill", Hex(0x482538)},
  }};
  return tokens;
}

const std::array<std::pair<std::string_view, std::string>, 25>& UiPalette::SizeTokens() {
  // The values are owned strings because Px and Ms return new ones. Those rows follow the
  // constants: HitSize 28 becomes 28px and FlashSeconds 0.25 becomes 250ms. The cut and edge rows
  // carry no unit, so a reader can't count on px at the end of every size.
  static const std::array<std::pair<std::string_view, std::string>, 25> tokens{{
      {"s-1", "4px"},
      {"s-2", "8px"},
      {"s-3", "12px"},
      {"s-4", "16px"},
      {"s-5", "20px"},
      {"s-6", "24px"},
      {"s-8", "32px"},
      {"s-line", "2px"},
      {"s-cut-sm", "3"},
      {"s-cut-md", "6"},
      {"s-cut-lg", "10"},
      {"s-edge", "2"},
      {"t-caption", "12px"},
      {"t-small", "14px"},
      {"t-body", "16px"},
      {"t-lead", "20px"},
      {"t-title", "28px"},
      {"t-display", "44px"},
      {"t-hero", "96px"},
      {"t-hit", Px(HitSize)},
      {"t-reaction", Px(ReactionSize)},
      {"t-dot", Px(DotSize)},
      {"d-flash", Ms(FlashSeconds)},
      {"d-screen", Ms(ScreenSeconds)},
      {"d-pop", Ms(PopSeconds)},
  }};
  return tokens;
}

}  // namespace presentation

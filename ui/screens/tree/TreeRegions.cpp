/*
 * Maps a node's area to a region, and a region to its palette, its ink colour and its style class.
 * The lookups are tables indexed by the enum's number, so the order of their entries must follow
 * the enums.
 */
#include "ui/screens/tree/TreeRegions.h"

#include <array>
#include <string_view>

#include "presentation/kit/ElementPalette.h"

namespace ui::TreeRegions {

namespace {

using R = TreeRegion;

// By area - 1.
constexpr std::array<R, 19> ByArea{
    R::Fire,     R::Frost,  R::Storm,    R::Projectile, R::Zone,     R::Burst,  R::Sustained,
    R::Survival, R::Arcane, R::Mobility, R::Steam,      R::Blizzard, R::Plasma, R::Burn,
    R::Chill,    R::Shock,  R::Blind,    R::Brittle,    R::Volatile,
};

// The status regions' drawn-as, by region - 13.
constexpr std::array<R, 6> StatusPalette{R::Fire,  R::Frost,    R::Storm,
                                         R::Steam, R::Blizzard, R::Plasma};

// Indexed by the region's value, not by area as ByArea is: Fire is area 1 but region 3, so its
// name stands at index 3.
constexpr std::array<std::string_view, 19> Names{
    "arcane",     "frost", "storm", "fire",      "blizzard", "plasma",   "steam",
    "projectile", "zone",  "burst", "sustained", "survival", "mobility", "burn",
    "chill",      "shock", "blind", "brittle",   "volatile",
};

}  // namespace

TreeRegion Of(sim::TreeArea area) noexcept {
  const int a = static_cast<int>(area);
  // Tested before the subtraction, since area 0 would become index -1 and wrap to a huge size_t.
  if (a < 1 || a > 19) return R::Arcane;
  return ByArea[static_cast<std::size_t>(a - 1)];
}

TreeRegion Of(const sim::SkillNode& node) noexcept { return Of(node.Area); }

TreeRegion PaletteOf(TreeRegion region) noexcept {
  const int r = static_cast<int>(region);
  // Burn, 13, takes index 0 and is drawn as Fire; Volatile, 18, takes index 5 and is drawn as
  // Plasma. Other regions are their own palette.
  if (r >= 13 && r <= 18) return StatusPalette[static_cast<std::size_t>(r - 13)];
  return region;
}

TreeRegion PaletteOf(const sim::SkillNode& node) noexcept { return PaletteOf(Of(node)); }

// Does not go through PaletteOf: Ink(Burn) is BurnInk, while Ink(PaletteOf(Burn)) is the fire
// element's ink.
presentation::Colour Ink(TreeRegion region) noexcept {
  using presentation::UiPalette;
  namespace E = presentation::ElementPalette;
  switch (region) {
    case R::Arcane:
      return UiPalette::Arcane;
    case R::Frost:
      return E::Ink(sim::Element::Frost);
    case R::Storm:
      return E::Ink(sim::Element::Storm);
    case R::Fire:
      return E::Ink(sim::Element::Fire);
    case R::Blizzard:
      return E::Ink(sim::ReactedState::Blizzard);
    case R::Plasma:
      return E::Ink(sim::ReactedState::Plasma);
    case R::Steam:
      return E::Ink(sim::ReactedState::Steam);
    case R::Projectile:
      return UiPalette::ProjectileInk;
    case R::Zone:
      return UiPalette::ZoneInk;
    case R::Burst:
      return UiPalette::BurstInk;
    case R::Sustained:
      return UiPalette::SustainedInk;
    case R::Survival:
      return UiPalette::SurvivalInk;
    case R::Mobility:
      return UiPalette::MobilityInk;
    case R::Burn:
      return UiPalette::BurnInk;
    case R::Chill:
      return UiPalette::ChillInk;
    case R::Shock:
      return UiPalette::ShockInk;
    case R::Blind:
      return UiPalette::BlindInk;
    case R::Brittle:
      return UiPalette::BrittleInk;
    case R::Volatile:
      return UiPalette::VolatileInk;
  }
  // Reached only by a value that is not one of the enumerators.
  return UiPalette::Arcane;
}

std::string ClassOf(TreeRegion region) {
  const int r = static_cast<int>(region);
  // A value outside 0 to 18 falls back to the first name, so the class is node--arcane.
  const std::string_view name = r >= 0 && r < 19 ? Names[static_cast<std::size_t>(r)] : Names[0];
  return "node--" + std::string(name);
}

}  // namespace ui::TreeRegions

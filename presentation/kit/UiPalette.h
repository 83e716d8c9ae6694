/*
 * Keeps colours, tones, text sizes and timings as compile-time constants, so using them depends on
 * no start-up order. Most colours pass from packed RGB through HexOf into float channels, while
 * some, such as most glows, are written as floats directly. ColourTokens and SizeTokens offer a
 * selection of them by name, and Px and Ms make the strings for the sizes and times taken from
 * constants.
 */
#pragma once
// The one table of the game's colours and design tokens, shared by the world
// views and the interface. Filled before first use and never written again.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/render/RenderTypes.h"

namespace presentation {

using Colour = platform::Color;

// The three colours of one element or reaction.
struct Tone {
  // Tones are written by position as Ink, Text, Glow, so reordering these fields would swap
  // colours below without a compile error.
  Colour Ink{};
  Colour Text{};
  // The token table lists Ink and Text only; a glow is read from the tone itself.
  Colour Glow{};
  friend bool operator==(const Tone&, const Tone&) = default;
};

// A colour from 0xRRGGBB, each byte over 255.
constexpr Colour HexOf(std::uint32_t rgb, float alpha = 1.0f) noexcept {
  // Each byte is shifted down and masked: 0xF2A93B gives 242, 169 and 59, or about 0.949, 0.663
  // and 0.231. Bits above the lowest 24 are dropped, so opacity comes from the alpha argument
  // alone.
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          alpha};
}

struct UiPalette {
  // A colour from 0xRRGGBB, each byte over 255.
  static constexpr Colour Hex(std::uint32_t rgb, float alpha = 1.0f) noexcept {
    // Forwards to the free function because the constants below can't call Hex: a member function
    // isn't usable in a constant expression until its class is complete.
    return HexOf(rgb, alpha);
  }
  // Rounded half to even, then "px".
  static std::string Px(float px);
  // Seconds times 1000 in single precision, rounded half to even, then "ms".
  static std::string Ms(float seconds);

  static constexpr Colour Page = HexOf(0x121115);
  static constexpr Colour Slate = HexOf(0x1A191E);
  static constexpr Colour SlateRaised = HexOf(0x27252D);
  // The second argument is opacity, here 0.86; colours without one are fully opaque.
  static constexpr Colour SlateGlass = HexOf(0x18171C, 0.86f);
  static constexpr Colour Veil = HexOf(0x0D0C0F, 0.78f);
  static constexpr Colour ComboOutline = HexOf(0x0E0D14);
  static constexpr Colour Stone = HexOf(0x6F665A);
  static constexpr Colour StoneHi = HexOf(0xA89878);
  static constexpr Colour StoneDim = HexOf(0x3A3630);
  static constexpr Colour Sandstone = HexOf(0xD9C9A9);
  static constexpr Colour SandstoneDim = HexOf(0xA99F8E);
  static constexpr Colour Bone = HexOf(0xF3ECE0);
  static constexpr Colour FloorIntroNumber = HexOf(0xFFF3D6);
  static constexpr Colour SanctumIntroFlow{1.0f, 0.98f, 0.75f, 1.0f};
  static constexpr Colour ForgeIntroFlow{1.0f, 0.83f, 0.37f, 1.0f};
  static constexpr Colour CatacombIntroFlow{0.9f, 0.99f, 1.0f, 1.0f};
  // This white and the two after it are separate constants, so changing one leaves the others as
  // they are.
  static constexpr Colour IntroGlint = HexOf(0xFFFFFF);
  static constexpr Colour CursorLight = HexOf(0xFFFFFF);
  static constexpr Colour GradientTint = HexOf(0xFFFFFF);
  static constexpr Colour CursorDark = HexOf(0x000000);
  static constexpr Colour Ink = HexOf(0x141317);
  static constexpr Colour BarEmpty = HexOf(0x26242B);
  static constexpr Colour Shade = HexOf(0x08070A, 0.78f);
  // The same RGB as Shade but more opaque. The number is repeated, so a new shade colour has to be
  // entered in both.
  static constexpr Colour SweepShade = HexOf(0x08070A, 0.9f);
  static constexpr Colour Outline = HexOf(0x000000, 0.85f);
  static constexpr Colour Clear{0.0f, 0.0f, 0.0f, 0.0f};
  static constexpr Colour Ember = HexOf(0xF2A93B);
  static constexpr Colour EmberInk = HexOf(0x2A1A06);
  // Ember at 0.35 opacity, again with the RGB written out: changing Ember alone would leave this
  // one behind.
  static constexpr Colour EmberDim = HexOf(0xF2A93B, 0.35f);
  static constexpr Colour Blood = HexOf(0xE3434B);
  static constexpr Colour BloodGhost = HexOf(0xF4E3CF);
  static constexpr Colour Ward = HexOf(0x8FE0FF);
  static constexpr Colour Gain = HexOf(0x8FD47E);
  static constexpr Colour BloodText = HexOf(0xFF2E3E);
  static constexpr Colour CritText = HexOf(0xFFD84A);
  static constexpr Colour BlockedText = HexOf(0xBFEFFF);
  static constexpr Colour CalloutRally = HexOf(0x4F86FF);
  static constexpr Colour CalloutRetreat = HexOf(0x5FD3C0);

  // Glows are set independently of Ink and Text, so changing an ink doesn't move its glow.
  static constexpr Tone Fire{HexOf(0xFF7B2F), HexOf(0xFFA266), {1.0f, 0.52f, 0.14f, 1.0f}};
  static constexpr Tone Frost{HexOf(0x86D9FF), HexOf(0xB8EAFF), {0.6f, 0.9f, 1.0f, 1.0f}};
  static constexpr Tone Storm{HexOf(0xA986FF), HexOf(0xCBB5FF), {0.61f, 0.36f, 1.0f, 1.0f}};
  // Built from Sandstone and Bone, which must therefore be declared above it; a change to either
  // also changes this tone and its tokens.
  static constexpr Tone Neutral{Sandstone, Bone, HexOf(0xCCCCCC)};
  static constexpr Tone Steam{HexOf(0xE3EDF1), HexOf(0xF6FAFB), {0.95f, 0.95f, 0.9f, 1.0f}};
  static constexpr Tone Plasma{HexOf(0xFF6BCF), HexOf(0xFF9BDD), {1.0f, 0.25f, 0.7f, 1.0f}};
  static constexpr Tone Blizzard{HexOf(0xA9C9FF), HexOf(0xCADDFF), {0.3f, 0.6f, 1.0f, 1.0f}};
  // The triple reaction of all three elements.
  static constexpr Tone Velmora{HexOf(0xFFE9A8), HexOf(0xFFF4D6), {1.0f, 0.93f, 0.62f, 1.0f}};

  // A plain colour rather than a Tone, so it has no text or glow partner; its token is named
  // arcane-ink.
  static constexpr Colour Arcane{0.91f, 0.75f, 0.44f, 1.0f};
  static constexpr Colour ProjectileInk = HexOf(0xD9DC6A);
  static constexpr Colour ZoneInk = HexOf(0x5FD6A8);
  static constexpr Colour BurstInk = HexOf(0xFF7A9C);
  static constexpr Colour SustainedInk = HexOf(0xE08CF0);
  static constexpr Colour SurvivalInk = HexOf(0xA9CF7C);
  static constexpr Colour MobilityInk = HexOf(0x4FE3C4);
  static constexpr Colour BurnInk = HexOf(0xF2504A);
  static constexpr Colour ChillInk = HexOf(0x4F9BF0);
  static constexpr Colour ShockInk = HexOf(0xF2EE5C);
  static constexpr Colour BlindInk = HexOf(0x8C8AA6);
  static constexpr Colour BrittleInk = HexOf(0xE2C8FF);
  static constexpr Colour VolatileInk = HexOf(0xE04FA0);

  // The three sizes feed the size tokens through Px, so editing one changes its string too. The
  // caps aren't in that table, and each lies above its size: 38 over 28, 44 over 34, 28 over 24.
  static constexpr float HitSize = 28.0f;
  static constexpr float HitCap = 38.0f;
  static constexpr float ReactionSize = 34.0f;
  static constexpr float ReactionCap = 44.0f;
  static constexpr float DotSize = 24.0f;
  static constexpr float DotCap = 28.0f;
  // This and the next two become tokens in milliseconds: 250ms, 150ms and 120ms. PulseSeconds and
  // GhostDrainPerSecond have no token.
  static constexpr float FlashSeconds = 0.25f;
  static constexpr float ScreenSeconds = 0.15f;
  static constexpr float PopSeconds = 0.12f;
  static constexpr float PulseSeconds = 1.6f;
  static constexpr float GhostDrainPerSecond = 0.6f;

  // The style guide's swatches, in their fixed order.
  static const std::array<std::pair<std::string_view, Colour>, 74>& ColourTokens();
  static const std::array<std::pair<std::string_view, std::string>, 25>& SizeTokens();
};

}  // namespace presentation

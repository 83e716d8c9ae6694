#pragma once
// The look of the floating reaction words: lifetime, size, the pop-and-settle
// curve, a seeded tilt and drift, the slot that lifts crowding labels, and the
// letters' colours. Static and free of side effects.
#include <array>
#include <string>

#include "platform/core/MathTypes.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/SimEnums.h"
#include "sim/core/Vec2.h"

namespace ui::ReactionLabelLook {

inline constexpr float Lifetime = 0.8f;
inline constexpr float VelmoraLifetime = 1.2f;
inline constexpr float VelmoraScale = 1.2f;
inline constexpr float PopSeconds = 0.07f;
inline constexpr float SettleSeconds = 0.25f;
inline constexpr float StartScale = 0.4f;
inline constexpr float MaxTiltDegrees = 6.0f;
inline constexpr float MaxDriftPixels = 28.0f;
inline constexpr float SlotStepY = 38.0f;
inline constexpr float SlotStepX = 46.0f;
inline constexpr float SlotWindowSeconds = 0.3f;
inline constexpr float SlotRadiusMetres = 3.0f;
inline constexpr float CycleStepSeconds = 0.15f;
// The triple reaction's word glows: its tone's glow at this alpha, no offset.
inline constexpr float TripleGlowAlpha = 0.9f;
inline constexpr float TripleGlowBlur = 10.0f;
inline constexpr std::array<sim::Element, 3> Cycle{sim::Element::Fire, sim::Element::Frost,
                                                   sim::Element::Storm};

float LifetimeOf(sim::ReactedState state) noexcept;
float SizeScaleOf(sim::ReactedState state) noexcept;
void Parents(sim::ReactedState state, sim::Element& first, sim::Element& second) noexcept;
presentation::Colour ElementColour(sim::Element element) noexcept;
presentation::Colour SplitColour(sim::ReactedState state, int index, int count) noexcept;
presentation::Colour VelmoraColour(int index, float age) noexcept;
// The word with each letter in a "<color=#RRGGBB>" tag.
std::string Markup(sim::ReactedState state, float age);
// The same into `out`, whose storage is kept: a label's letters recoloured
// every few frames allocate nothing once warm.
void Markup(sim::ReactedState state, float age, std::string& out);
// The label's "text-shadow" value: the triple reaction's glow, empty for
// the others.
std::string TextShadow(sim::ReactedState state);
float Pop(float age) noexcept;
int Hash(sim::Vec2 position, int subject, int other, int salt) noexcept;
float Signed(int hash, int channel) noexcept;
float TiltDegrees(int hash) noexcept;
float DriftPixels(int hash) noexcept;
platform::Vector2 SlotOffset(int slot) noexcept;

}  // namespace ui::ReactionLabelLook

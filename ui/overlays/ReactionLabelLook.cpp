/*
 * Stateless helpers that turn a reaction state, a label's age and a hash into what a floating word
 * shows. Markup takes each letter's colour from VelmoraColour for the Velmora state and from
 * SplitColour for the others, and writes it through Hex. Hash makes the seed that TiltDegrees and
 * DriftPixels read through Signed on separate channels. Pop gives the scale over the label's age.
 */
#include "ui/overlays/ReactionLabelLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "presentation/kit/ElementPalette.h"
#include "sim/core/SimScalarFloat.h"
#include "ui/hud/HudModel.h"

namespace ui::ReactionLabelLook {

namespace {

// Equals StartScale plus the 0.8941177 rise in Pop, and 1 plus its 0.2941177 fall. Change the
// three together, or the scale jumps at PopSeconds or SettleSeconds.
constexpr float PeakScale = 1.2941177f;

// The step through int32 is for negative coordinates: a negative float converted straight to
// unsigned is undefined, while -1.5 m becomes -150 and then wraps in a defined way.
std::uint32_t Centimetres(sim::SimScalar metres) noexcept {
  const float scaled =
      sim::ToSingle(metres * sim::SimScalar::FromRaw(100LL * sim::SimScalar::One.Raw));
  // Nearest, halves to even (the default rounding mode).
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::nearbyint(scaled)));
}

void Hex(std::string& out, float channel) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  // The clamp holds v to 0 to 255, so both digit lookups stay inside the table. A channel of 0.5
  // gives 127.5, rounds to 128 and is written as 80.
  const int v = static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
  out += Digits[v >> 4];
  out += Digits[v & 15];
}

}  // namespace

float LifetimeOf(sim::ReactedState state) noexcept {
  return state == sim::ReactedState::Velmora ? VelmoraLifetime : Lifetime;
}

float SizeScaleOf(sim::ReactedState state) noexcept {
  return state == sim::ReactedState::Velmora ? VelmoraScale : 1.0f;
}

void Parents(sim::ReactedState state, sim::Element& first, sim::Element& second) noexcept {
  using E = sim::Element;
  switch (state) {
    case sim::ReactedState::Plasma:
      first = E::Fire, second = E::Storm;
      return;
    case sim::ReactedState::Steam:
      first = E::Fire, second = E::Frost;
      return;
    case sim::ReactedState::Blizzard:
      first = E::Frost, second = E::Storm;
      return;
    default:
      first = E::None, second = E::None;
  }
}

presentation::Colour ElementColour(sim::Element element) noexcept {
  return presentation::ElementPalette::ToneOf(element).Text;
}

presentation::Colour SplitColour(sim::ReactedState state, int index, int count) noexcept {
  if (state != sim::ReactedState::Plasma && state != sim::ReactedState::Steam &&
      state != sim::ReactedState::Blizzard) {
    return HudModel::ReactionLabelColour(state);
  }
  sim::Element first{}, second{};
  Parents(state, first, second);
  // With an odd count the first parent gets the extra letter: of 5 letters, 0 to 2 take `first`, 3
  // and 4 take `second`.
  return ElementColour(index < (count + 1) / 2 ? first : second);
}

presentation::Colour VelmoraColour(int index, float age) noexcept {
  const int step = static_cast<int>(std::floor(age / CycleStepSeconds));
  // % keeps a negative sign in C++, hence the added 3. At age 0.2 the step is 1: letter 0 gives
  // -1, then 2, Storm, and letter 1 gives 0, Fire, so the colours move one letter along per step.
  const int k = ((index - step) % 3 + 3) % 3;
  return ElementColour(Cycle[static_cast<std::size_t>(k)]);
}

std::string Markup(sim::ReactedState state, float age) {
  std::string out;
  Markup(state, age, out);
  return out;
}

void Markup(sim::ReactedState state, float age, std::string& out) {
  const std::string word = HudModel::ReactionText(state);
  const int count = static_cast<int>(word.size());
  out.clear();
  // Each letter takes 24 characters: 8 up to the hash sign, 6 digits, the bracket, the letter
  // itself and 8 for the end tag.
  out.reserve(word.size() * 24);
  for (int i = 0; i < count; ++i) {
    const presentation::Colour c =
        state == sim::ReactedState::Velmora ? VelmoraColour(i, age) : SplitColour(state, i, count);
    out += "<color=#";
    Hex(out, c.r);
    Hex(out, c.g);
    Hex(out, c.b);
    out += '>';
    out += word[static_cast<std::size_t>(i)];
    out += "</color>";
  }
}

std::string TextShadow(sim::ReactedState state) {
  if (state != sim::ReactedState::Velmora) return {};
  const presentation::Colour glow = presentation::UiPalette::Velmora.Glow;
  char text[96];
  const int n = std::snprintf(text, sizeof text, "0 0 %gpx rgba(%g, %g, %g, %g)", TripleGlowBlur,
                              glow.r * 255.0f, glow.g * 255.0f, glow.b * 255.0f, TripleGlowAlpha);
  return std::string(text, static_cast<std::size_t>(std::max(n, 0)));
}

float Pop(float age) noexcept {
  if (age <= 0.0f) {
    return StartScale;
  }
  if (age < PopSeconds) {
    // A quadratic ease-out, fastest at the start: at 0.035 s u is 0.5, s is 0.75 and the scale
    // about 1.07.
    const float u = 1.0f - age / PopSeconds;
    const float s = std::clamp(1.0f - u * u, 0.0f, 1.0f);
    return StartScale + 0.8941177f * s;
  }
  if (age < SettleSeconds) {
    // 0.18 is SettleSeconds minus PopSeconds, so v runs from 0 to 1 and must follow those two. The
    // smoothstep below eases both ends: at 0.16 s the scale is about 1.147.
    float v = (age - PopSeconds) / 0.18f;
    v = std::clamp(v * v * (3.0f - 2.0f * v), 0.0f, 1.0f);
    return PeakScale - 0.2941177f * v;
  }
  return 1.0f;
}

int Hash(sim::Vec2 position, int subject, int other, int salt) noexcept {
  const std::uint32_t values[] = {
      Centimetres(position.X), Centimetres(position.Y), static_cast<std::uint32_t>(subject),
      static_cast<std::uint32_t>(other), static_cast<std::uint32_t>(salt)};
  std::uint32_t h = 2166136261u;
  for (const std::uint32_t v : values) {
    h = (h ^ v) * 16777619u;
  }
  h ^= h >> 15;
  h *= 0x85EBCA77u;
  // The top bit is masked off and the shifted term is at most 19 bits wide, so the result is never
  // negative.
  return static_cast<int>((h & 0x7FFFFFFFu) ^ (h >> 13));
}

float Signed(int hash, int channel) noexcept {
  std::uint32_t a =
      static_cast<std::uint32_t>(hash) * 0x9E3779B1u + static_cast<std::uint32_t>(channel) * 40503u;
  a ^= a >> 16;
  a *= 0x85EBCA77u;
  a ^= a >> 13;
  // The low 16 bits map 0 to -1 and 65535 to 1, both ends included.
  return static_cast<float>(a & 0xFFFFu) / 32767.5f - 1.0f;
}

float TiltDegrees(int hash) noexcept { return Signed(hash, 1) * MaxTiltDegrees; }

float DriftPixels(int hash) noexcept { return Signed(hash, 2) * MaxDriftPixels; }

platform::Vector2 SlotOffset(int slot) noexcept {
  if (slot <= 0) {
    return {0.0f, 0.0f};
  }
  // Odd slots go right, even ones left, each a step higher: slot 1 is (46, -38), slot 2 is (-46,
  // -76).
  return {slot % 2 == 1 ? SlotStepX : -SlotStepX, -SlotStepY * static_cast<float>(slot)};
}

}  // namespace ui::ReactionLabelLook

/*
 * Draws the kill streak as a popping number, a bar that drains until the streak lapses, and a rail
 * with a notch for each tier. Show picks one of three states from the streak's count: live,
 * breaking up or hidden. Draw then writes the styles for the first two from the count and tier
 * that Show stored. Three clocks are kept apart: simNow decides the count, displayNow drains the
 * bar, and real drives the pop, flash, flicker and embers. Styles rewritten each frame have their
 * own slot in _written, so two properties must not share one.
 */
#include "ui/hud/ComboMeter.h"

#include <algorithm>
#include <memory>
#include <numbers>

#include "platform/assets/Assets.h"
#include "platform/render/Texture.h"
#include "presentation/effects/KillStreak.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningSpells.h"
#include "ui/kit/Invariant.h"

namespace ui {

using platform::Color;
using platform::ui::Element;
using platform::ui::Label;

namespace {

// Where each per-frame inline value of the meter is remembered.
enum Slot : std::size_t {
  RootTranslate,
  RootOpacity,
  NumberSize_,
  NumberColour,
  NumberScale,
  PlateScale,
  FillWidth,
  FillColour,
  FillOpacity_,
  TipLeft,
  TipOpacity,
  FlashOpacity_,
  HaloTint,
  HaloOpacity_,
  RailWidth,
  RailColour,
  NotchColour,
  // Five slots are set aside for the notch colours and five for their borders, which brings the
  // total to 26. Draw stops at five notches to stay within them.
  NotchBorder_ = NotchColour + 5,
  SlotCount = NotchBorder_ + 5
};
static_assert(SlotCount <= 32);

constexpr float Pi = std::numbers::pi_v<float>;

float Frac(float x) noexcept { return x - std::floor(x); }
float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float t) noexcept { return t * t * (3.0f - 2.0f * t); }

// The standard sRGB curve for one channel, with ToGamma as its inverse. Draw uses the pair to
// blend the outline in linear light.
float ToLinear(float c) noexcept {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToGamma(float c) noexcept {
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

Label& BuffLabel(std::string_view cls, Element& parent) {
  Label& l = HudWrite::NewText(parent, "combo-buff");
  l.AddClass(cls);
  HudWrite::Display(l, false);
  return l;
}

}  // namespace

// Makes a fixed pool of embers once, so later ticks only restyle them and create nothing.
EmberField::EmberField() {
  AddClass("ember-field");
  SetPicking(platform::ui::PickingMode::Ignore);
  SetStyle("position", "absolute");
  SetStyle("left", "0");
  SetStyle("right", "0");
  SetStyle("top", "0");
  SetStyle("bottom", "0");
  for (int i = 0; i < Pool; ++i) {
    const auto s = static_cast<std::size_t>(i);
    Element& ember = HudWrite::Plain(*this, "ember");
    ember.SetStyle("position", "absolute");
    ember.SetStyle("opacity", "0");
    // Records the opacity just set, so the remembered value matches the element from the start.
    _written[s][0] = "0";
    _embers[s] = &ember;
    const float fi = static_cast<float>(i);
    // Multiples of the golden ratio spread the embers evenly without random numbers: the first few
    // land at 0, 0.618, 0.236 and 0.854. Speed and starting height are scattered in the same way.
    _seedX[s] = Frac(0.618034f * fi);
    _speed[s] = 0.35f + 0.5f * Frac(0.37f * fi);
    _rise[s] = Frac(0.7548f * fi);
  }
}

void EmberField::Tick(float time, int active, Color colour, float alpha, float size, float speed) {
  // A NaN last time marks the first tick and gives no step. The cap of 0.1 s keeps a long stall
  // from making the embers jump, and a clock running backwards moves nothing.
  const float dt = std::isnan(_lastTime) ? 0.0f : std::clamp(time - _lastTime, 0.0f, 0.1f);
  const float previous = _shownSize;
  _lastTime = time;
  _shownSize = size;
  for (int i = 0; i < Pool; ++i) {
    const auto s = static_cast<std::size_t>(i);
    Element& ember = *_embers[s];
    _rise[s] = Frac(_rise[s] + dt * _speed[s] * speed);
    // A new size is noticed on one tick only, so it is written before the skip below and reaches
    // the hidden embers too. Widths are 2, 3 or 4 times the size, and a radius of half the width
    // makes them round.
    if (size != previous) {
      const float d = static_cast<float>(i % 3 + 2) * size;
      ember.SetStyle("width", presentation::UiPalette::Px(d));
      ember.SetStyle("height", presentation::UiPalette::Px(d));
      ember.SetStyle("border-radius", Invariant(d * 0.5f) + "px");
    }
    auto& written = _written[s];
    // A hidden ember needs only its opacity written, though its height has already moved on above.
    if (alpha <= 0.0f || i >= active) {
      HudWrite::Style(ember, "opacity", "0", written[0]);
      continue;
    }
    HudWrite::Style(
        ember, "left",
        Percent((4.0f * std::sin(2.0f * time + 1.7f * static_cast<float>(i)) + 90.0f * _seedX[s]) /
                100.0f),
        written[1]);
    HudWrite::Style(ember, "bottom", Percent(_rise[s]), written[2]);
    HudWrite::Style(ember, "background-color", colour, written[3]);
    // The sine is zero at the bottom and the top of the climb, so the jump from top back to bottom
    // is not seen.
    HudWrite::Style(ember, "opacity", Invariant(alpha * std::sin(Pi * _rise[s])), written[0]);
  }
}

// Repeats the last time, so nothing moves, and allows no active embers. Passing the size already
// shown avoids resizing the pool, unless that size was below 1.
void EmberField::Hide() {
  Tick(_lastTime, 0, presentation::UiPalette::Clear, 0.0f, std::max(_shownSize, 1.0f), 1.0f);
}

float ComboMeter::WindowSeconds() noexcept {
  static const float seconds = sim::ToSingle(sim::Tuning::MomentumWindowSeconds);
  return seconds;
}

// Falls evenly from 1 at the last kill to 0 when the window has passed. With a window of 4 s, a
// kill 1 s ago gives 0.75.
float ComboMeter::FillOf(float lastKill, float now) noexcept {
  return Clamp01(1.0f - (now - lastKill) / WindowSeconds());
}

// Starts at PopScale and shrinks by up to 0.15, then rests at exactly 1 from PopSeconds on. A time
// before the pop counts as its start.
float ComboMeter::Pop(float since) noexcept {
  if (since >= PopSeconds) return 1.0f;
  return PopScale - 0.15f * Clamp01(std::max(since, 0.0f) / PopSeconds);
}

// Tiers below 1 have no buff and give an empty text. Tiers past the end of the table use its last
// entry.
std::string ComboMeter::BuffText(int tier) {
  if (tier < 1) return {};
  const int t = std::min(tier, static_cast<int>(sim::Tuning::MomentumRecoveryPercent.size()) - 1);
  return "+" + Invariant(sim::Tuning::MomentumRecoveryPercent[static_cast<std::size_t>(t)]) +
         "% move speed & cooldown recovery";
}

std::string ComboMeter::TipText() {
  const float window = WindowSeconds();
  std::string seconds = Invariant(std::round(window * 10.0f) / 10.0f);
  std::string text =
      "The party's kills within " + seconds + " s of each other build one shared streak. At ";
  const auto& at = sim::Tuning::MomentumTierAt;
  for (std::size_t i = 0; i < at.size(); ++i) text += (i ? " / " : "") + Invariant(at[i]);
  text += " kills everyone moves and their skills recover ";
  // The percentages are indexed by tier, with entry 0 standing for no tier, so they run from 1 to
  // the number of thresholds while the kill counts above run from 0.
  for (std::size_t i = 1; i <= at.size(); ++i)
    text += (i > 1 ? " / " : "") + Invariant(sim::Tuning::MomentumRecoveryPercent[i]);
  return text + "% faster. It fades when the streak does.";
}

float ComboMeter::Feather(float outside, float reach) noexcept {
  return 1.0f - Smooth(Clamp01(outside / reach));
}

// The texture is registered by name once, and later meters find it there and share it.
void ComboMeter::RegisterHalo() {
  if (platform::Assets::Has(platform::AssetKind::Texture, HaloName)) return;
  platform::Assets::Register<platform::Texture>(HaloName, [] {
    constexpr int W = 176;
    constexpr int H = 37;
    auto texture =
        std::make_shared<platform::Texture2D>(HaloName, W, H, platform::TextureFormat::RgbaHalf);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // Distances are doubled to stay centred on odd sizes. Across the height, 19 solid plus 18
        // of fade make the full 37, and across the width 152 plus 24 make 176, so the glow has all
        // but vanished at each border.
        const float fy = std::fabs(2.0f * (static_cast<float>(y) + 0.5f) - H) - 19.0f;
        const float fx = std::fabs(2.0f * (static_cast<float>(x) + 0.5f) - W) - 152.0f;
        texture->SetPixel(x, y, {1.0f, 1.0f, 1.0f, Feather(fy, 18.0f) * Feather(fx, 24.0f)});
      }
    return std::static_pointer_cast<platform::Texture>(texture);
  });
}

ComboMeter::ComboMeter() {
  RegisterHalo();
  AddClass("combo");
  HudWrite::Display(*this, false, _shown);
  _card = &HudWrite::Plain(*this, "combo-card");
  _number = &HudWrite::NewText(*_card, "combo-number");
  _plate = &HudWrite::Plain(*_card, "combo-plate");
  _halo = &HudWrite::Plain(*_plate, "combo-halo");
  _halo->SetStyle("background-image", ImageUrl(HaloName));
  _frame = &HudWrite::Plain(*_plate, "combo-frame");
  _buff = &BuffLabel("combo-buff-light", *_frame);
  _fill = &HudWrite::Plain(*_frame, "combo-fill");
  _buffInk = &BuffLabel("combo-buff-ink", *_fill);
  _frame->OnLayoutChanged([this](Element&, platform::Rect, platform::Rect) {
    // The dark label sits inside the fill but takes the frame's width, so its text stays lined up
    // with the light label however narrow the fill becomes.
    _buffInk->SetStyle("width", presentation::UiPalette::Px(_frame->ContentRect().Width));
  });
  _tip = &HudWrite::Plain(*_frame, "combo-tip");
  _flash = &HudWrite::Plain(*_frame, "combo-flash");
  _embers = &_plate->Make<EmberField>();
  // Replaces the zero insets EmberField gave itself, placing the field above the plate with four
  // times the plate's height.
  _embers->SetStyle("top", "-400%");
  _embers->SetStyle("bottom", "100%");
  Element& rail = HudWrite::Plain(*_plate, "combo-rail");
  _railFill = &HudWrite::Plain(rail, "combo-rail-fill");
  for (std::size_t t = 0; t < _frameColours.size(); ++t) {
    // Colours and texts are made once per tier here, so Draw does not format them again.
    _frameColours[t] = HudWrite::Css(presentation::EscalationLook::Meter(static_cast<int>(t)));
    _buffTexts[t] = BuffText(static_cast<int>(t));
  }
  for (int at : sim::Tuning::MomentumTierAt) {
    Element& notch = HudWrite::Plain(rail, "combo-notch");
    notch.SetStyle("left", Percent(static_cast<float>(at) / RailKills));
    // A notch at the very end of the rail is pulled back 6 pixels instead of 3, to keep it from
    // sticking out.
    notch.SetStyle("translate", at < RailKills ? "-3px 0px" : "-6px 0px");
    notch.SetStyle("border-width", presentation::UiPalette::Px(NotchBorder));
    _notches.push_back(&notch);
  }
}

void ComboMeter::Show(const presentation::KillStreak* streak, float simNow, float displayNow,
                      float real) {
  const int count = streak != nullptr ? streak->Count(simNow) : 0;
  if (streak != nullptr && count >= ShowFrom) {
    const int tier = presentation::KillStreak::TierFor(count);
    // Both comparisons need the old count and tier, so they come before the assignments below.
    // Since _live is still false on a streak's first frame, its appearance pops but does not
    // flash.
    if (count != _count) _popStart = real;
    if (tier > _tier && _live) _flashStart = real;
    _tier = tier;
    _count = count;
    _live = true;
    _breaking = false;
    Draw(streak->LastKill(), displayNow, real, 1.0f);
    return;
  }
  if (_live || _breaking) {
    if (!_breaking) {
      // Set on the first frame of the break only. The count and tier are kept until it ends, so
      // the lost streak's number is what fades out.
      _breakStart = real;
      _breaking = true;
    }
    const float a = (real - _breakStart) / BreakSeconds;
    if (a < 1.0f) {
      // The shake dies down while the meter sinks: halfway through, it swings at most 4 pixels and
      // sits 7 lower.
      HudWrite::StyleTranslate(*this, 8.0f * std::sin(90.0f * real) * (1.0f - a), 14.0f * a,
                               _written[RootTranslate]);
      // While breaking, Draw takes the bar as empty and ignores both times passed here. It also
      // leaves the root's translate and the number's scale alone, since Show writes those itself.
      Draw(0.0f, std::numeric_limits<float>::max(), real, 1.0f - a);
      const float s = 1.0f - 0.45f * Clamp01(a);
      HudWrite::StyleScale(*_number, s, s, _written[NumberScale]);
      return;
    }
    _live = _breaking = false;
    // Clearing the count makes the next streak pop even if it reaches the same number.
    _count = _tier = 0;
    _embers->Hide();
  }
  HudWrite::Display(*this, false, _shown);
}

void ComboMeter::Draw(float lastKill, float displayNow, float real, float alpha) {
  HudWrite::Display(*this, true, _shown);
  if (!_breaking) HudWrite::Style(*this, "translate", "0px 0px", _written[RootTranslate]);
  HudWrite::Style(*this, "opacity", Invariant(alpha), _written[RootOpacity]);
  // The clamped tier indexes the look tables below, whose entries run from 0 to 5.
  const int tier = std::clamp(_tier, 0, 5);
  const auto t = static_cast<std::size_t>(tier);
  const Color colour = presentation::EscalationLook::Meter(tier);
  const float b = _breaking ? 0.0f : FillOf(lastKill, displayNow);
  if (_count != _shownCount) {
    _shownCount = _count;
    _number->SetText("\u00D7" + Invariant(_count));
  }
  HudWrite::Style(*_number, "font-size", presentation::UiPalette::Px(NumberSize[t]),
                  _written[NumberSize_]);
  HudWrite::Style(*_number, "color", colour, _written[NumberColour]);
  const float p = Pop(real - _popStart);
  if (!_breaking) HudWrite::StyleScale(*_number, p, p, _written[NumberScale]);
  HudWrite::StyleScale(*_plate, p, p, _written[PlateScale]);
  HudWrite::Style(*_fill, "width", Percent(b), _written[FillWidth]);
  HudWrite::Style(*_fill, "background-color", colour, _written[FillColour]);
  // In the last FlickerSeconds the fill dims on every other eighteenth of a second, about nine
  // times a second. At real = 1.0 the step is 18, which is even and therefore dim.
  const bool flicker = !_breaking && b * WindowSeconds() < FlickerSeconds &&
                       static_cast<long long>(std::floor(real * 18.0f)) % 2 == 0;
  _fillOpacity = flicker ? 0.45f : 1.0f;
  HudWrite::Style(*_fill, "opacity", Invariant(_fillOpacity), _written[FillOpacity_]);
  HudWrite::Style(*_tip, "left", Percent(b), _written[TipLeft]);
  HudWrite::Style(*_tip, "opacity", b > 0.01f ? "1" : "0", _written[TipOpacity]);
  if (_frameTier != tier) {
    _frameTier = tier;
    // A border width is read as a declaration, which allocates: tiers that
    // share a width leave it as it is.
    if (FrameWidth[t] != _frameWidth) {
      _frameWidth = FrameWidth[t];
      _frame->SetStyle("border-width", presentation::UiPalette::Px(_frameWidth));
    }
    _frame->SetStyle("border-color", _frameColours[t]);
  }
  const float since = real - _flashStart;
  _flashOpacity =
      since >= 0.0f && since < TierFlashSeconds ? 0.85f * (1.0f - since / TierFlashSeconds) : 0.0f;
  HudWrite::Style(*_flash, "opacity", Invariant(_flashOpacity), _written[FlashOpacity_]);
  if (_buffTier != _tier) {
    _buffTier = _tier;
    const std::string& text = _buffTexts[static_cast<std::size_t>(std::clamp(_tier, 0, 5))];
    _buff->SetText(text);
    _buffInk->SetText(text);
    HudWrite::Display(*_buff, _tier >= 1);
    HudWrite::Display(*_buffInk, _tier >= 1);
  }
  // From ThrobFrom upward the glow swings between ThrobMin and 1. With a minimum of 0.6, a sine of
  // zero gives 0.8.
  const float q = tier < ThrobFrom
                      ? 1.0f
                      : ThrobMin + (1.0f - ThrobMin) * (0.5f + 0.5f * std::sin(ThrobRate * real));
  const Color glow = presentation::EscalationLook::Glow(tier);
  HudWrite::Style(*_halo, "background-image-tint", glow, _written[HaloTint]);
  _haloOpacity = q * Glow[t];
  HudWrite::Style(*_halo, "opacity", Invariant(_haloOpacity), _written[HaloOpacity_]);
  // The halo's strength also sets how far the outline moves from its base colour to the glow, so
  // the two throb together. Alpha is mixed directly, without the colour curve.
  const float z = Clamp01(q * Glow[t]);
  const Color base = presentation::UiPalette::ComboOutline;
  const auto mix = [z](float a, float c) {
    return ToGamma(ToLinear(a) + (ToLinear(c) - ToLinear(a)) * z);
  };
  const Color outline{mix(base.r, glow.r), mix(base.g, glow.g), mix(base.b, glow.b),
                      base.a + (glow.a - base.a) * z};
  // The rail follows the count, not the time left, and stays full once RailKills is reached.
  _railShare = Clamp01(static_cast<float>(_count) / RailKills);
  HudWrite::Style(*_railFill, "width", Percent(_railShare), _written[RailWidth]);
  HudWrite::Style(*_railFill, "background-color", colour, _written[RailColour]);
  for (std::size_t n = 0; n < _notches.size() && n < 5; ++n) {
    HudWrite::Style(*_notches[n], "background-color", colour, _written[NotchColour + n]);
    HudWrite::Style(*_notches[n], "border-color", outline, _written[NotchBorder_ + n]);
  }
  // A breaking streak asks for no embers, which hides them all at once instead of fading them with
  // the meter.
  _embers->Tick(real, _breaking ? 0 : EmbersAt[t], colour, EmberAlpha[t], EmberSize[t],
                EmberSpeed[t]);
}

}  // namespace ui

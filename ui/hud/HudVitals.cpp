/*
 * Builds the panel's element tree once in the constructor, then rewrites parts of it as the owner
 * passes in new readings. ShowValues drives the bars and numbers, while ShowGain turns one age in
 * seconds into the two gain tags, the row flashes and the coin's glint. Numbers, flags and tag
 * texts are compared with what was last written, so a steady reading leaves those labels alone.
 * The element pointers are set in the constructor and not changed afterwards, which is why the
 * other methods use them unchecked.
 */
#include "ui/hud/HudVitals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/hud/HudModel.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;

namespace {

Label& Number(Element& parent, std::string_view className) {
  Label& l = HudWrite::NewText(parent, className);
  l.AddClass("t-num");
  return l;
}

template <class T>
T& Classed(T& e, std::string_view className) {
  e.AddClass(className);
  e.SetPicking(PickingMode::Ignore);
  return e;
}

}  // namespace

HudVitals::HudVitals(const IconImage& goldIcon) {
  AddClass("hud-vitals");
  SetPicking(PickingMode::Ignore);
  Element& header = HudWrite::Plain(*this, "hud-vitals-header");
  _tag = &Classed(header.Make<PlayerTag>(), "hud-tag");
  header.Add(Kit::Text("mobile-vitals-title", "YOU"));

  Element& healthRow = HudWrite::Plain(*this, "hud-health-row");
  _health = &Classed(healthRow.Make<SegmentBar>(), "hud-health");
  _healthText = &Number(healthRow, "hud-health-text");

  _xpRow = &HudWrite::Plain(*this, "hud-xp-row");
  _xp = &Classed(_xpRow->Make<SegmentBar>(), "hud-xp");
  // Experience is one undivided bar, unlike health.
  _xp->SetSegments(1);
  _level = &Number(*_xpRow, "hud-level");
  _xpGain = &Number(*_xpRow, "hud-gain");
  _xpGain->AddClass("hud-xp-gain");
  HudWrite::Display(*_xpGain, false);

  _goldRow = &HudWrite::Plain(*this, "hud-gold");
  Element& hex = _goldRow->Add(Kit::Hex("hud-gold-hex", ""));
  hex.SetPicking(PickingMode::Ignore);
  _coin = &HudWrite::Plain(hex, "hud-gold-icon");
  if (!goldIcon.empty()) _coin->SetStyle("background-image", ImageUrl(goldIcon));
  _sparkle = &HudWrite::Plain(hex, "hud-coin-sparkle");
  _sparkle->SetStyle("opacity", "0");
  _gold = &Number(*_goldRow, "hud-gold-text");
  _goldGain = &Number(*_goldRow, "hud-gain");
  _goldGain->AddClass("hud-gold-gain");
  HudWrite::Display(*_goldGain, false);
}

void HudVitals::SetRunProgress(bool shown) {
  const HudWrite::Flag want = shown ? 1 : 0;
  // _progress starts at -1, which equals neither 0 nor 1, so the first call writes both rows
  // whatever it is given.
  if (_progress == want) return;
  _progress = want;
  HudWrite::Display(*_xpRow, shown);
  HudWrite::Display(*_goldRow, shown);
}

void HudVitals::ShatterWard(float now) { _health->ShatterWard(now); }

void HudVitals::ShowValues(float health, float maxHealth, int level, float xp, int gold,
                           float deltaTime, float ward, float now) {
  // A maximum of zero or less reads as an empty bar instead of dividing by it; 30 of 120 gives
  // 0.25.
  const float current = maxHealth <= 0.0f ? 0.0f : std::clamp(health / maxHealth, 0.0f, 1.0f);
  _ghost = HudModel::Trail(_ghost, current, deltaTime, 0.6f);
  // Ward and ghost are shares of the maximum, while the bar takes health points: with a maximum of
  // 200, a ward of 0.25 goes in as 50.
  _health->SetHealth(health, maxHealth, maxHealth * ward, _ghost * maxHealth, deltaTime);
  _health->Tick(now);
  // One rule for both, up, as the party rows round: any health left shows,
  // and full health never reads past its maximum (127.2 of 127.2 is 128 / 128).
  const int h = static_cast<int>(std::ceil(std::max(0.0f, health)));
  const int m = static_cast<int>(std::ceil(std::max(0.0f, maxHealth)));
  // The rounded numbers are compared, so regenerating from 99.2 to 99.9 stays at 100 and builds no
  // new string.
  if (h != _healthShown || m != _maxShown) {
    _healthShown = h;
    _maxShown = m;
    _healthText->SetText(Invariant(h) + " / " + Invariant(m));
  }
  if (level != _levelShown) {
    _levelShown = level;
    _level->SetText("Lv " + Invariant(level));
  }
  // Fill and ghost get the same value, so this bar shows no trailing part.
  _xp->SetFill(xp);
  _xp->SetGhost(xp);
  if (gold != _goldShown) {
    _goldShown = gold;
    _gold->SetText(Invariant(gold));
  }
}

// Shared by both gain tags. A negative age means no gain to show; the tag is visible from age 0 up
// to, but not including, `seconds`. `shown` remembers the amount but not the suffix, so each tag
// needs its own `shown` and a fixed suffix.
void HudVitals::SetTag(Label& tag, int amount, std::string_view suffix, int& shown, bool door,
                       float age, float seconds) {
  const bool visible = age >= 0.0f && age < seconds;
  // The tag's user data keeps the display last written.
  const bool* written = std::any_cast<bool>(&tag.UserData());
  // The cast gives null until a bool has been stored, so a tag's first call always writes its
  // display.
  if (written == nullptr || *written != visible) {
    tag.UserData() = visible;
    HudWrite::Display(tag, visible);
  }
  if (!visible) return;
  if (amount != shown) {
    shown = amount;
    tag.SetText("+" + Invariant(amount) + std::string(suffix));
  }
  HudWrite::Class(tag, "hud-gain--door", door);
  // Fades over the last 0.4 seconds: with `seconds` at 2, an age of 1.8 gives a fade and an
  // opacity of 0.5.
  const float fade = std::clamp((age - (seconds - 0.4f)) / 0.4f, 0.0f, 1.0f);
  tag.SetStyle("opacity", Invariant(1.0f - fade));
}

void HudVitals::ShowGain(int gold, int xp, sim::RoomReward door, float age, float xpSweep) {
  SetTag(*_goldGain, gold, "", _goldTagShown, door == sim::RoomReward::Gold, age, 2.0f);
  // Experience follows gold by 0.4 seconds. At age 0.3 this is still negative, which keeps the tag
  // hidden.
  const float xpAge = age < 0.0f ? -1.0f : age - 0.4f;
  // The tag outlasts the bar's sweep by 0.8 seconds and stays at least 2: a sweep of 1.5 gives
  // 2.3.
  SetTag(*_xpGain, xp, " XP", _xpTagShown, door == sim::RoomReward::Xp, xpAge,
         std::max(2.0f, xpSweep + 0.8f));
  ShowGlint(age);
  // Only the row that matches the door's reward flashes, for the first 0.35 seconds of its own
  // age.
  const bool goldFlash = age >= 0.0f && age < 0.35f && door == sim::RoomReward::Gold;
  if (goldFlash != _goldFlash) {
    _goldFlash = goldFlash;
    HudWrite::Class(*_goldRow, "hud-flash", goldFlash);
  }
  const bool xpFlash = xpAge >= 0.0f && xpAge < 0.35f && door == sim::RoomReward::Xp;
  if (xpFlash != _xpFlash) {
    _xpFlash = xpFlash;
    HudWrite::Class(*_xpRow, "hud-flash", xpFlash);
  }
}

void HudVitals::ShowGlint(float age) {
  if (age >= 0.0f && age < 0.35f) {
    const float p = age / 0.35f;
    // Half a sine wave: the coin grows from 1 to 1.5 at the midpoint and returns to 1, while the
    // sparkle grows from 0.6 to 1.8 and fades out.
    const float coin = 1.0f + 0.5f * std::sin(std::numbers::pi_v<float> * p);
    _coin->SetStyle("scale", HudWrite::Scale(coin, coin));
    const float sparkle = 0.6f + 1.2f * p;
    _sparkle->SetStyle("scale", HudWrite::Scale(sparkle, sparkle));
    _sparkle->SetStyle("opacity", Invariant(1.0f - p));
    _glint = true;
    return;
  }
  // _glint starts true, so the first idle call writes the resting pose once; later idle calls stop
  // here until another glint has run.
  if (!_glint) return;
  _coin->SetStyle("scale", HudWrite::Scale(1.0f, 1.0f));
  _sparkle->SetStyle("scale", HudWrite::Scale(1.8f, 1.8f));
  _sparkle->SetStyle("opacity", "0");
  _glint = false;
}

}  // namespace ui

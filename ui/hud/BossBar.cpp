/*
 * Reads the current boss fight out of the simulation and draws it as a HUD bar and an introductory
 * name card. TryRead fills a plain view from either the warden or an element boss, and both
 * widgets draw from their own kept view. The card runs the introduction's clock and publishes its
 * progress as a BossIntro, the form in which the bar's Show takes it to grow the fills and hide
 * the head. Styles written each frame pass through HudWrite along with the value last written. The
 * card's Show must keep being called while it is invisible, because its timeline advances there.
 */
#include "ui/hud/BossBar.h"

#include <algorithm>
#include <cmath>

#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/kit/ElementPalette.h"
#include "sim/combat/BossRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/BossCatalog.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "ui/hud/HudModel.h"
#include "ui/kit/Invariant.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;

namespace {

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

// The full length of a stagger in ticks, used to turn the remaining ticks into a share.
float StaggerTicks() { return static_cast<float>(sim::Tuning::Ticks(sim::Tuning::StaggerSeconds)); }

}  // namespace

namespace BossBarModel {

// Reads as full while there is no body or its maximum is zero, so a rising warden has a full bar
// and nothing is divided by zero.
float Health(const sim::WardenState& warden, const sim::EnemyState* body) {
  if (body == nullptr || warden.EnemyId == 0 || body->MaxHealth <= sim::SimScalar(0)) return 1.0f;
  return Clamp01(sim::ToSingle(body->Health / body->MaxHealth));
}

// The threshold is a share of maximum health. With a threshold of 0.1 and 2000 health the bar
// fills at 200, so a stagger of 50 gives 0.25.
float StaggerFill(const sim::WardenState& warden, const sim::EnemyState* body) {
  if (body == nullptr || body->MaxHealth <= sim::SimScalar(0)) return 0.0f;
  return Clamp01(
      sim::ToSingle(warden.Stagger / (sim::Tuning::WardenHoldStaggerThreshold * body->MaxHealth)));
}

bool StunActive(const sim::WardenState& warden, int tick) { return warden.Staggered(tick); }

// Falls from 1 to 0 over the stagger. The whole tick decides whether there is one, while
// renderTick smooths the value between ticks. With 120 stagger ticks ending at 1000, render tick
// 970 gives 0.25.
float StunLeft(const sim::WardenState& warden, int tick, std::optional<float> renderTick) {
  if (!warden.Staggered(tick)) return 0.0f;
  const float t = renderTick ? *renderTick : static_cast<float>(tick);
  return Clamp01((static_cast<float>(warden.Ai.StateEndTick) - t) / StaggerTicks());
}

// A staggered boss is open whatever its kind. Otherwise two kinds open only in their own windows,
// and the rest count as open throughout.
bool StaggerOpen(const sim::BossState& boss, int tick) {
  if (boss.Staggered(tick)) return true;
  switch (boss.Kind) {
    case sim::EnemyKind::ForgeBoss:
      return boss.Venting();
    case sim::EnemyKind::LibraryBoss:
      return boss.InTomeWindow();
    default:
      return true;
  }
}

// Built on the first call and kept. A phase line at zero or below gets no mark.
const std::vector<float>& PhaseMarks() {
  static const std::vector<float> marks = [] {
    std::vector<float> lines;
    if (sim::Tuning::PhaseLine2 > sim::SimScalar(0))
      lines.push_back(sim::ToSingle(sim::Tuning::PhaseLine2));
    if (sim::Tuning::PhaseLine3 > sim::SimScalar(0))
      lines.push_back(sim::ToSingle(sim::Tuning::PhaseLine3));
    return lines;
  }();
  return marks;
}

// The bar runs backwards: full with no stagger built up, empty at the threshold, then refilling as
// the stun runs out. A stagger of 0.25 shows 0.75, and so does a stun with 0.25 left.
float StaggerShown(const BossBarView& view) noexcept {
  return 1.0f - (view.Stun ? view.StunLeft : view.Stagger);
}

float StaggerShown(const sim::WardenState& warden, const sim::EnemyState* body, int tick) {
  return StunActive(warden, tick) ? 1.0f - StunLeft(warden, tick, std::nullopt)
                                  : 1.0f - StaggerFill(warden, body);
}

bool PopsZero(sim::EnemyKind kind, float amount) noexcept {
  return (kind == sim::EnemyKind::Warden || sim::BossRules::Is(kind)) && amount >= 0.0f;
}

// Resets the view before anything can fail, so a false result leaves defaults and no data from an
// earlier fight. The warden is looked at first and hides a boss present at the same time.
bool TryRead(const sim::SimWorld* world, BossBarView& view, std::optional<float> renderTick) {
  view.Marks.clear();
  // The cleared list is set aside while the view is reset and then put back, which keeps its
  // storage for the next frame.
  std::vector<float> marks = std::move(view.Marks);
  view = BossBarView{};
  view.Marks = std::move(marks);
  if (world == nullptr) return false;
  const int tick = world->Tick;
  if (const sim::WardenState* warden = world->Warden.get()) {
    const sim::EnemyState* body =
        warden->EnemyId != 0 ? world->FindEnemy(warden->EnemyId) : nullptr;
    view.Name = presentation::BossLook::Name(sim::EnemyKind::Warden);
    view.Element = warden->Current;
    view.Marks = PhaseMarks();
    view.Health = Health(*warden, body);
    view.Stagger = StaggerFill(*warden, body);
    view.Stun = warden->Staggered(tick);
    view.StunLeft = StunLeft(*warden, tick, renderTick);
    view.Kind = sim::EnemyKind::Warden;
    view.Encounter = warden->Encounter;
    view.InRift = warden->InRift();
    // Goes by the id, not by whether FindEnemy found the body, so it can be true while the health
    // falls back to full.
    view.HasBody = warden->EnemyId != 0;
    view.Rising = warden->EnemyId == 0 && warden->Phase == sim::WardenPhase::Rising;
    view.Open = warden->InHold() || warden->Staggered(tick);
    return true;
  }
  if (const sim::BossState* boss = world->Boss.get()) {
    const sim::EnemyState* body = boss->EnemyId != 0 ? world->FindEnemy(boss->EnemyId) : nullptr;
    view.Health = body != nullptr && body->MaxHealth > sim::SimScalar(0)
                      ? Clamp01(sim::ToSingle(body->Health / body->MaxHealth))
                      : 1.0f;
    // This stagger is already a share and is only clamped, whereas the warden's has to be divided
    // by its threshold.
    view.Stagger = Clamp01(sim::ToSingle(boss->Stagger));
    view.Stun = boss->Staggered(tick);
    if (view.Stun) {
      const float t = renderTick ? *renderTick : static_cast<float>(tick);
      view.StunLeft = Clamp01((static_cast<float>(boss->StaggerEndTick()) - t) / StaggerTicks());
    }
    view.Name = presentation::BossLook::Name(boss->Kind);
    view.Element = sim::BossCatalog::Get(boss->Kind).Element;
    view.Marks = PhaseMarks();
    view.Kind = boss->Kind;
    view.Encounter = boss->Encounter;
    view.InRift = boss->InRift();
    view.HasBody = boss->EnemyId != 0;
    view.Rising = boss->EnemyId == 0 && boss->Phase == sim::BossPhase::Rising;
    view.Open = StaggerOpen(*boss, tick);
    return true;
  }
  return false;
}

}  // namespace BossBarModel

BossBar::BossBar() {
  AddClass("boss-bar");
  SetPicking(platform::ui::PickingMode::Ignore);
  HudWrite::Display(*this, false, _shown);
  _head = &HudWrite::Plain(*this, "boss-head");
  _gemPad = &HudWrite::Plain(*_head, "boss-gem-pad");
  HudWrite::Display(*_gemPad, false);
  _title = &HudWrite::NewText(*_head, "t-display", BossBarModel::Name);
  _title->AddClass("boss-title");
  _gem = &HudWrite::Plain(*_head, "boss-gem");
  HudWrite::Display(*_gem, false);
  Element& box = HudWrite::Plain(*this, "boss-health-box");
  _health = &box.Make<SegmentBar>();
  _health->AddClass("hud-health");
  _health->AddClass("boss-health");
  _health->SetPicking(platform::ui::PickingMode::Ignore);
  _health->SetSegments(1);
  _marks = &HudWrite::Plain(box, "boss-marks");
  _stagger = &Make<SegmentBar>();
  _stagger->AddClass("hud-xp");
  _stagger->AddClass("boss-stagger");
  _stagger->SetPicking(platform::ui::PickingMode::Ignore);
  _stagger->SetSegments(1);
}

// Remembers the encounter and kind the marks were made for, so Show rebuilds them only when either
// changes.
void BossBar::BuildMarks(const BossBarView& view) {
  _marksFloor = view.Encounter;
  _marksKind = static_cast<int>(view.Kind);
  _marks->Clear();
  for (float mark : view.Marks) {
    Element& m = HudWrite::Plain(*_marks, "boss-mark");
    m.SetStyle("left", Percent(mark));
  }
}

void BossBar::Show(const sim::SimWorld* world, bool visible, float deltaTime, BossIntro intro,
                   std::optional<float> renderTick) {
  if (!visible || !BossBarModel::TryRead(world, _view, renderTick)) {
    HudWrite::Display(*this, false, _shown);
    // The trail starts again from full, so the next fight does not inherit the last one's ghost.
    _ghost = 1.0f;
    return;
  }
  HudWrite::Display(*this, true, _shown);
  // An inactive intro with nothing revealed would leave the bar invisible, so it is read as no
  // intro. An active one may start at zero, as the card's does.
  if (intro.Reveal <= 0.0f && intro.Alpha <= 0.0f && !intro.Active) intro = BossIntro::None();
  if (_view.Encounter != _marksFloor || static_cast<int>(_view.Kind) != _marksKind)
    BuildMarks(_view);
  HudWrite::SetText(*_title, _view.Name);
  const bool gem = _view.Kind != sim::EnemyKind::Warden;
  // Display updates _gemShown, so the old value is kept to tell whether the pad has to follow.
  HudWrite::Flag before = _gemShown;
  HudWrite::Display(*_gem, gem, _gemShown);
  if (before != _gemShown) HudWrite::Display(*_gemPad, gem);
  if (gem && static_cast<int>(_view.Element) != _gemElement) {
    _gemElement = static_cast<int>(_view.Element);
    HudWrite::Style(*_gem, "background-color",
                    HudWrite::Css(presentation::ElementPalette::For(_view.Element)), _gemColour);
  }
  HudWrite::Style(*this, "opacity", Invariant(intro.Alpha * (_view.InRift ? 0.35f : 1.0f)),
                  _opacity);
  HudWrite::Style(*_head, "opacity", intro.Head ? "1" : "0", _headOpacity);
  // The ghost is kept unscaled and multiplied by the reveal only when drawn, so the intro does not
  // disturb the trail.
  _ghost = HudModel::Trail(_ghost, _view.Health, deltaTime, 0.6f);
  _health->SetFill(intro.Reveal * _view.Health);
  _health->SetGhost(intro.Reveal * _ghost);
  const float s = intro.Reveal * BossBarModel::StaggerShown(_view);
  _stagger->SetFill(s);
  _stagger->SetGhost(s);
  HudWrite::Class(*_stagger, "boss-stagger--stunned", _view.Stun);
  HudWrite::Class(*_stagger, "boss-stagger--closed", !_view.Open);
  if (intro.Reveal < 1.0f) {
    // The width is held just above zero at the start of the reveal. The style is cleared once when
    // the reveal is complete, not on every frame.
    _stagger->SetStyle("scale", HudWrite::Scale(std::max(intro.Reveal, 0.001f), 1.0f));
    _revealScaled = true;
  } else if (_revealScaled) {
    _stagger->ClearStyle("scale");
    _revealScaled = false;
  }
}

BossNameCard::BossNameCard() {
  AddClass("boss-card");
  SetPicking(platform::ui::PickingMode::Ignore);
  HudWrite::Display(*this, false, _shown);
  _title = &HudWrite::NewText(*this, "t-display", BossBarModel::Name);
  _title->AddClass("boss-card-title");
  _rule = &HudWrite::Plain(*this, "boss-card-rule");
}

// Fast at first and slowing to a stop: halfway through the slide k is 0.5 and the result 0.75.
float BossNameCard::SlideOf(float t) noexcept {
  const float k = 1.0f - Clamp01(t / SlideSeconds);
  return 1.0f - k * k;
}

float BossNameCard::FlightEase(float u) noexcept {
  u = Clamp01(u);
  return u * u * (3.0f - 2.0f * u);
}

void BossNameCard::Hide() {
  HudWrite::Display(*this, false, _shown);
  _intro = BossIntro::None();
}

void BossNameCard::Show(const sim::SimWorld* world, const Element* target, bool visible,
                        float now) {
  // A new world starts with the card finished, so it appears only once a boss is seen rising.
  if (world != _world) {
    _world = world;
    _hadWarden = false;
    _done = true;
  }
  if (!BossBarModel::TryRead(world, _view)) {
    _hadWarden = false;
    _done = true;
    Hide();
    return;
  }
  // The card starts only if the boss is rising when first seen. Entering a fight already under way
  // sets _hadWarden with _done still true, and no card plays.
  if (!_hadWarden && _view.Rising) {
    HudWrite::SetText(*_title, _view.Name);
    _start = now;
    _bodyAt = std::numeric_limits<float>::infinity();
    _done = false;
  }
  _hadWarden = true;
  if (_done) {
    Hide();
    return;
  }
  if (_view.HasBody && std::isinf(_bodyAt)) _bodyAt = now;
  float u = 0.0f;
  if (!std::isinf(_bodyAt)) {
    // The flight waits for both the body and the end of the slide and hold, 0.95 s after the
    // start. With a start at 10, a body at 10.4 means flight at 10.95, and a body at 12 means
    // flight at 12.
    u = (now - std::max(_bodyAt, _start + SlideSeconds + MinHoldSeconds)) /
        presentation::WardenLook::EmergeSeconds();
    if (u < 0.0f) u = 0.0f;
  }
  if (u >= 1.0f) {
    _done = true;
    Hide();
    return;
  }
  // Set before the visibility check, so the bar's reveal goes on while the card is hidden. Alpha
  // is full at u = 0.2, and at u = 0.5 Reveal is about 0.78.
  _intro = BossIntro{.Reveal = u > 0.0f ? 1.0f - std::pow(1.0f - u, 2.2f) : 0.0f,
                     .Alpha = Clamp01(5.0f * u),
                     .Head = false,
                     .Active = true};
  if (!visible) {
    HudWrite::Display(*this, false, _shown);
    return;
  }
  HudWrite::Display(*this, true, _shown);
  const float e = now - _start;
  HudWrite::Style(*this, "opacity", Invariant(Clamp01(e / 0.21f)), _opacity);
  HudWrite::Style(*_rule, "opacity", Invariant(1.0f - FlightEase(3.0f * u)), _ruleOpacity);
  float dx = 0.0f;
  float dy = 0.0f;
  float g = 0.0f;
  if (target != nullptr && Parent() != nullptr) {
    const platform::Rect t = target->Layout();
    const float cx = t.X + t.Width * 0.5f;
    if (std::isfinite(cx) && t.Width > 0.0f) {
      // Both rectangles are in panel units; the card's parent is not moved.
      const platform::Rect own = Layout();
      dx = cx - (own.X + own.Width * 0.5f);
      dy = t.Y + t.Height * 0.5f - (own.Y + own.Height * 0.5f);
      const float cardFont = _title->Resolved().FontSize;
      const float targetFont = target->Resolved().FontSize;
      // The growth that brings the card's font to the target's size: 40 against 24 gives -0.4, a
      // final scale of 0.6. Without usable sizes it stays 0 and the scale does not change.
      if (cardFont > 1.0f && targetFont > 1.0f) g = targetFont / cardFont - 1.0f;
    }
  }
  const float f = FlightEase(u);
  // Blends the slide from the left into the flight to the target. Before the flight f is 0, so x
  // runs from -80 through -20 at half the slide time to 0.
  HudWrite::Style(
      *this, "translate",
      HudWrite::Translate(f * dx + (1.0f - f) * (-SlidePixels * (1.0f - SlideOf(e))), f * dy),
      _translate);
  HudWrite::Style(*this, "scale", HudWrite::Scale(1.0f + g * f, 1.0f + g * f), _scale);
}

}  // namespace ui

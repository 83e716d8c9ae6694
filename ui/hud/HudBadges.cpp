/*
 * Drives a points badge that swells when its count rises and a banner that tells a spectator whom
 * they watch. PointsBadge::Track compares each count with the last, stores the time of a rise and
 * turns the time since into scale and glow. SpectateBanner::Show picks a heading by priority and
 * rewrites the watching line when its name or hint changed.
 */
#include "ui/hud/HudBadges.h"

#include "ui/hud/HudModel.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"

namespace ui {

using platform::ui::PickingMode;

PointsBadge::PointsBadge() {
  AddClass("points-badge-root");
  SetPicking(PickingMode::Ignore);
  _glow = &HudWrite::Plain(*this, "points-glow");
  HudWrite::Plain(*_glow, "points-glow-core");
  _label = &HudWrite::NewText(*this, "points-badge");
}

// Minus infinity makes the pulse age infinite, which BadgePulse reads as no pulse.
void PointsBadge::Reset() noexcept {
  _world = nullptr;
  _seen = -1;
  _rose = -std::numeric_limits<float>::infinity();
}

void PointsBadge::Track(int points, const void* world, float now) {
  // The first count on a world is a baseline, not a rise: starting at 3 does not pulse, while
  // going from 3 to 4 does.
  if (world != _world) {
    _world = world;
    _seen = -1;
  } else if (_seen >= 0 && points > _seen) {
    _rose = now;
  }
  _seen = points;
  const float pulse = HudModel::BadgePulse(now - _rose);
  // _pulse starts at -1, which BadgePulse does not return, so the first call gets past this test
  // and writes both styles.
  if (pulse == _pulse) return;
  _pulse = pulse;
  const float scale = 1.0f + 0.15f * pulse;
  SetStyle("scale", HudWrite::Scale(scale, scale));
  _glow->SetStyle("opacity", Invariant(pulse));
}

SpectateBanner::SpectateBanner(std::function<void()> switchTeammate)
    : _switch(std::move(switchTeammate)) {
  AddClass("spectate-banner");
  SetPicking(PickingMode::Ignore);
  HudWrite::Display(*this, false, _shown);
  _body = &Make<platform::ui::Element>();
  Kit::Framed(*_body, ShapeKind::Chamfer);
  _body->AddClass("spectate-body");
  _body->SetPicking(PickingMode::Ignore);
  _heading = &HudWrite::NewText(*_body, "spectate-title", Title);
  _watching = &HudWrite::NewText(*_body, "spectate-watching");
  _body->On(platform::ui::EventType::Click, [this](platform::ui::Event&) {
    if (_switch) _switch();
  });
}

void SpectateBanner::Show(bool spectating, const std::optional<std::string>& watching,
                          bool afterBoss, bool practice, bool fallen, bool touch, bool canSwitch) {
  HudWrite::Display(*this, spectating, _shown);
  if (!spectating) return;
  const std::string_view heading = fallen      ? FallenTitle
                                   : practice  ? PracticeTitle
                                   : afterBoss ? AfterBossTitle
                                               : Title;
  HudWrite::SetText(*_heading, heading);
  _body->SetPicking(canSwitch ? PickingMode::Position : PickingMode::Ignore);
  const std::string hint = canSwitch ? (touch ? "Tap to switch" : "Click to switch") : "";
  const std::string name = watching.value_or("");
  // Name and hint can both be empty on the first call and so equal the fresh members; without
  // _shownOnce the waiting text would not be set.
  if (_shownOnce && name == _shownName && hint == _shownHint) return;
  _shownOnce = true;
  _shownName = name;
  _shownHint = hint;
  if (name.empty())
    _watching->SetText("Waiting for the party");
  else if (!hint.empty())
    _watching->SetText("Watching " + name + "  \u00B7  " + hint);
  else
    _watching->SetText("Watching " + name);
}

}  // namespace ui

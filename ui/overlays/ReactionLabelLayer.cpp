#include "ui/overlays/ReactionLabelLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/world/SimSpace.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "ui/hud/HudModel.h"
#include "ui/overlays/DamageNumberMerger.h"
#include "ui/overlays/ReactionLabelLook.h"
#include "ui/overlays/WorldTextRoom.h"

namespace ui {

namespace Look = ReactionLabelLook;
using platform::Vector2;
using platform::Vector3;

namespace {

// The longest words' markup, so a kept label's text never needs more room.
const std::string& LongestMarkup() {
  static const std::string longest = [] {
    std::string best, markup;
    for (sim::ReactedState state : {sim::ReactedState::Plasma, sim::ReactedState::Steam,
                                    sim::ReactedState::Blizzard, sim::ReactedState::Velmora}) {
      Look::Markup(state, 0.0f, markup);
      if (markup.size() > best.size()) best = markup;
    }
    return best;
  }();
  return longest;
}

}  // namespace

ReactionLabelLayer::ReactionLabelLayer(platform::ui::Element& layer, int plainAhead,
                                       int glowingAhead)
    : _layer(&layer) {
  _live.reserve(static_cast<std::size_t>(PlainAhead + GlowingAhead));
  _plain.reserve(static_cast<std::size_t>(2 * PlainAhead));
  _glowing.reserve(static_cast<std::size_t>(2 * GlowingAhead));
  for (int i = 0; i < plainAhead; ++i) _plain.push_back(MakeLabel(false));
  for (int i = 0; i < glowingAhead; ++i) _glowing.push_back(MakeLabel(true));
  _markup.reserve(LongestMarkup().size());
  // Room in the layer for every label built ahead shown at once.
  layer.ReserveChildren(layer.Children().size() + _plain.size() + _glowing.size());
}

std::unique_ptr<platform::ui::Element> ReactionLabelLayer::MakeLabel(bool glows) const {
  auto label = std::make_unique<platform::ui::Label>(LongestMarkup());
  label->SetPicking(platform::ui::PickingMode::Ignore);
  label->AddClass("reaction-label");
  label->AddClass("tier-reaction");
  label->AddClass("t-display");
  // Room for all it is ever written: placing, glow, colour, fade, scale, tilt.
  label->ReserveStyles(InlineStyles);
  label->SetStyle("position", "absolute");
  if (glows) label->SetStyle("text-shadow", Look::TextShadow(sim::ReactedState::Velmora));
  return label;
}

void ReactionLabelLayer::Spawn(const sim::SimEvent& e) {
  if (e.Type != sim::SimEventType::Reaction || e.Reaction == sim::ReactedState::None) return;
  const Vector3 origin = game::SimSpace::ToWorld(e.Position, StartHeight);
  int slot = 0;
  for (const Floating& f : _live) {
    if (f.Age > Look::SlotWindowSeconds) continue;
    const float dx = f.Origin.x - origin.x;
    const float dz = f.Origin.z - origin.z;
    if (dx * dx + dz * dz <= Look::SlotRadiusMetres * Look::SlotRadiusMetres) ++slot;
  }
  const int hash = Look::Hash(e.Position, e.Subject, e.Other, _serial);
  ++_serial;
  Look::Markup(e.Reaction, 0.0f, _markup);
  // Only the triple reaction's word has a text-shadow of its own.
  const bool glows = e.Reaction == sim::ReactedState::Velmora;
  std::vector<std::unique_ptr<platform::ui::Element>>& same = glows ? _glowing : _plain;
  std::vector<std::unique_ptr<platform::ui::Element>>& other = glows ? _plain : _glowing;
  std::unique_ptr<platform::ui::Element> label;
  if (!same.empty()) {
    label = std::move(same.back());
    same.pop_back();
  } else if (!other.empty()) {
    // Of the other kind: its glow comes or goes with its reaction.
    label = std::move(other.back());
    other.pop_back();
    ++Lent;
    if (glows)
      label->SetStyle("text-shadow", Look::TextShadow(e.Reaction));
    else
      label->ClearStyle("text-shadow");
  } else {
    label = MakeLabel(glows);
    ++Made;
  }
  // A label from an earlier reaction is put back as a new one would be
  // made: what its life wrote goes.
  label->SetText(_markup);
  for (const char* written : {"left", "top", "scale", "rotate"}) label->ClearStyle(written);
  std::uint32_t colour = 0;
  OverlayWrite::Colour(*label, "color", HudModel::ReactionLabelColour(e.Reaction), colour);
  label->SetStyle("opacity", "0");
  Floating f;
  f.Label = &static_cast<platform::ui::Label&>(_layer->Add(std::move(label)));
  f.State = e.Reaction;
  f.Origin = origin;
  f.Slot = Look::SlotOffset(slot);
  f.Tilt = Look::TiltDegrees(hash);
  f.Drift = Look::DriftPixels(hash);
  f.Lifetime = Look::LifetimeOf(e.Reaction);
  f.Opacity = 0.0f;
  _live.push_back(f);
  PeakLive = std::max(PeakLive, LiveCount());
}

void ReactionLabelLayer::Update(float deltaTime, const platform::Camera* camera,
                                const Projector* project, float keepBelow,
                                std::vector<platform::Rect>* room) {
  for (std::size_t k = _live.size(); k-- > 0;) {
    Floating& f = _live[k];
    f.Age += deltaTime;
    if (f.Age >= f.Lifetime) {
      Keep(f);
      _live.erase(_live.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  const platform::ui::Panel* panel = _layer->OwnerPanel();
  if (panel == nullptr || camera == nullptr) return;
  // The oldest first: a word already read stays put and a new one steps
  // round it.
  for (Floating& f : _live) {
    const float t = f.Age / f.Lifetime;
    Vector3 point = f.Origin;
    point.y += t * RiseMetres;
    Vector2 p{};
    if (project != nullptr && *project) {
      p = (*project)(point);
    } else {
      const Vector3 screen = camera->WorldToScreenPoint(point);
      p = panel->ScreenToPanel({screen.x, screen.y});
    }
    const float scale = Look::Pop(f.Age) * Look::SizeScaleOf(f.State);
    Vector2 at{p.x + f.Slot.x + t * f.Drift, p.y + f.Slot.y};
    // The label is drawn centred on its top, so half its scaled height
    // reaches above it.
    const float highest = keepBelow + 0.5f * f.Label->Layout().Height * scale;
    if (keepBelow > 0.0f) at.y = std::max(at.y, highest);
    if (room != nullptr) {
      const Vector2 size = WordSize(f, scale);
      // Stepping clear, it keeps below the band as well.
      f.Clear = WorldTextRoom::ClearOffset(at, size, *room, f.Clear,
                                           keepBelow > 0.0f ? highest - 0.5f * size.y : -1e9f);
      at += f.Clear;
      room->push_back(WorldTextRoom::Around(at, size));
    }
    OverlayWrite::LeftTop(*f.Label, at.x, at.y, f.Left, f.Top);
    OverlayWrite::Opacity(*f.Label, DamageNumberMerger::Alpha(t), f.Opacity);
    OverlayWrite::Scale(*f.Label, scale, scale, f.ScaleX, f.ScaleY);
    OverlayWrite::Rotate(*f.Label, f.Tilt, f.Rotation);
    if (f.State == sim::ReactedState::Velmora) {
      const int step = static_cast<int>(std::floor(f.Age / Look::CycleStepSeconds));
      if (step != f.CycleStep) {
        f.CycleStep = step;
        Look::Markup(f.State, f.Age, _markup);
        f.Label->SetText(_markup);
      }
    }
  }
}

Vector2 ReactionLabelLayer::WordSize(const Floating& f, float scale) {
  // A label taken back from an earlier word was laid out with that word:
  // its glyphs count only when they spell this one's letters.
  const std::size_t letters = HudModel::ReactionText(f.State).size();
  Vector2 ink = WorldTextRoom::InkSize(*f.Label);
  if (f.Label->TextRun().Glyphs.size() != letters) ink = {};
  // Before its first layout: the display face's capitals.
  if (ink.x <= 0.0f) ink = {static_cast<float>(letters) * 20.0f, 22.0f};
  // Tilted by up to a few degrees, its corners reach a little further.
  const float tilt = std::abs(std::sin(f.Tilt * 0.017453292f));
  return {(ink.x + ink.y * tilt) * scale, (ink.y + ink.x * tilt) * scale};
}

void ReactionLabelLayer::Keep(const Floating& f) {
  std::unique_ptr<platform::ui::Element> owned = f.Label->RemoveFromParent();
  if (owned)
    (f.State == sim::ReactedState::Velmora ? _glowing : _plain).push_back(std::move(owned));
}

void ReactionLabelLayer::Clear() {
  for (Floating& f : _live) Keep(f);
  _live.clear();
}

}  // namespace ui

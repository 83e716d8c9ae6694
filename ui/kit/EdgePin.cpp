/*
 * Puts an element's pivot on an anchor, holds the box inside a safe rectangle and moves it off
 * blockers. Each frame, Place eases a pin value between 0 and 1, derives the scale and the room
 * for the arrow from it, clamps the anchor and adds an eased sidestep. Positions here are those of
 * the pivot, not of the box's corner. Styles are written through OverlayWrite together with the
 * last written values, and the last position is kept for the bounds queries.
 */
#include "ui/kit/EdgePin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "platform/core/Smoothing.h"
#include "platform/ui/Element.h"
#include "ui/kit/OverlayWrite.h"
#include "ui/kit/ShapeElement.h"

namespace ui {

namespace {

using platform::Rect;
using platform::Vector2;

struct Limits {
  float MinX, MaxX, MinY, MaxY;
};

// Shrinks the safe rectangle to the range the pivot may take. With safe x from 0 to 100, a box 40
// wide and pivot 0.5, x runs from 32 to 68. For a box too wide the maximum would fall below the
// minimum, so it is raised to it and the range collapses to one point.
Limits Travel(Vector2 size, const Rect& safe, Vector2 pivot) noexcept {
  Limits l{};
  l.MinX = safe.X + EdgePin::EdgeClear + size.x * pivot.x;
  l.MaxX = std::max(l.MinX, safe.XMax() - EdgePin::EdgeClear - size.x * (1.0f - pivot.x));
  l.MinY = safe.Y + EdgePin::EdgeClear + size.y * pivot.y;
  l.MaxY = std::max(l.MinY, safe.YMax() - EdgePin::EdgeClear - size.y * (1.0f - pivot.y));
  return l;
}

bool Counts(const Rect& blocker) noexcept { return blocker.Width > 0.0f && blocker.Height > 0.0f; }

// Strict overlap: boxes that only touch are apart.
bool Overlaps(const Rect& blocker, Vector2 min, Vector2 size) noexcept {
  return blocker.XMax() > min.x && blocker.X < min.x + size.x && blocker.YMax() > min.y &&
         blocker.Y < min.y + size.y;
}

float DistanceSquared(Vector2 a, Vector2 b) noexcept {
  const Vector2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

}  // namespace

float EdgePin::PinTarget(Vector2 anchor, const Rect& view) noexcept {
  return view.Contains(anchor.x, anchor.y) ? 0.0f : 1.0f;
}

float EdgePin::ScaleAt(float pin) noexcept {
  // A pin of -1 marks a state not placed yet and counts as unpinned. Between the ends the scale is
  // linear: 0.5 gives 0.9.
  if (pin < 0.0f) {
    return 1.0f;
  }
  if (pin > 1.0f) {
    return PinnedScale;
  }
  return 1.0f - (1.0f - PinnedScale) * pin;
}

float EdgePin::ArrowAlphaAt(float pin) noexcept { return std::clamp(pin, 0.0f, 1.0f); }

Vector2 EdgePin::Inside(Vector2 anchor, Vector2 size, const Rect& safe, Vector2 pivot) noexcept {
  const Limits l = Travel(size, safe, pivot);
  const float x = anchor.x < l.MinX ? l.MinX : (anchor.x > l.MaxX ? l.MaxX : anchor.x);
  const float y = anchor.y < l.MinY ? l.MinY : (anchor.y > l.MaxY ? l.MaxY : anchor.y);
  return {x, y};
}

// With preferEdge the one-step search for a free spot comes first; the greedy walk below runs when
// that finds none, or when the edge is not preferred.
Vector2 EdgePin::Clamp(Vector2 anchor, Vector2 size, const Rect& safe,
                       const std::span<const Rect>* blockers, Vector2 pivot,
                       bool preferEdge) noexcept {
  const Limits l = Travel(size, safe, pivot);
  const Vector2 start = Inside(anchor, size, safe, pivot);
  const float outX = std::max(safe.X - anchor.x, anchor.x - safe.XMax());
  const float outY = std::max(safe.Y - anchor.y, anchor.y - safe.YMax());
  // The axis on which the anchor lies further out decides the edge, and a tie goes to the sides.
  // For a 100 by 100 rectangle at the origin, (130, 90) gives 30 against -10, so it is a side
  // edge.
  const bool sideEdge = outX >= outY;
  if (blockers == nullptr) {
    return start;
  }
  if (preferEdge) {
    const Rect allowed{l.MinX, l.MinY, l.MaxX - l.MinX, l.MaxY - l.MinY};
    if (const auto clear = ClearPinnedPosition(start, size, pivot, allowed, *blockers, sideEdge)) {
      return *clear;
    }
  }
  // The squared diagonal is a surcharge for leaving the edge: it outweighs the distance of a step
  // along the edge, so such a step wins whenever one fits.
  const float offEdge = safe.Width * safe.Width + safe.Height * safe.Height;
  Vector2 p = start;
  // Stepping off one blocker can land on another already checked, hence the second walk over the
  // list.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Rect& b : *blockers) {
      if (!Counts(b) || !Overlaps(b, p - size * pivot, size)) {
        continue;
      }
      const Vector2 candidates[] = {
          {p.x, b.YMax() + EdgeClear + size.y * pivot.y},
          {b.X - EdgeClear - size.x * (1.0f - pivot.x), p.y},
          {b.XMax() + EdgeClear + size.x * pivot.x, p.y},
          {p.x, b.Y - EdgeClear - size.y * (1.0f - pivot.y)},
      };
      // The fourth candidate, above the blocker, is tried only when the edge is preferred.
      const int count = preferEdge ? 4 : 3;
      float best = std::numeric_limits<float>::infinity();
      Vector2 chosen = p;
      for (int i = 0; i < count; ++i) {
        const Vector2 c = candidates[i];
        // Candidates may miss the limits by half a pixel. If none passes, p stays where it is for
        // this blocker.
        if (c.x < l.MinX - 0.5f || c.x > l.MaxX + 0.5f || c.y < l.MinY - 0.5f ||
            c.y > l.MaxY + 0.5f) {
          continue;
        }
        float cost = DistanceSquared(c, p);
        // Exact comparison works because each candidate copies the coordinate it does not change.
        if (preferEdge && (sideEdge ? c.x != p.x : c.y != p.y)) {
          cost += offEdge;
        }
        if (cost < best) {
          best = cost;
          chosen = c;
        }
      }
      p = chosen;
    }
  }
  return p;
}

// Tries the anchor, then four straight steps per blocker, all measured from the anchor and not
// chained. An empty result therefore means that none of these spots is free. `allowed` bounds the
// pivot, not the box, and is not checked for the anchor itself, which Clamp passes in already
// clamped.
std::optional<Vector2> EdgePin::ClearPinnedPosition(Vector2 anchor, Vector2 size, Vector2 pivot,
                                                    const Rect& allowed,
                                                    std::span<const Rect> blockers,
                                                    bool sideEdge) noexcept {
  const Vector2 before = pivot * size;
  const auto free = [&](Vector2 at) {
    return std::none_of(blockers.begin(), blockers.end(),
                        [&](const Rect& b) { return Counts(b) && Overlaps(b, at - before, size); });
  };
  if (free(anchor)) {
    return anchor;
  }
  const float offEdge = allowed.Width * allowed.Width + allowed.Height * allowed.Height;
  std::optional<Vector2> best;
  float bestCost = std::numeric_limits<float>::infinity();
  const auto consider = [&](Vector2 at) {
    if (at.x < allowed.X || at.x > allowed.XMax() || at.y < allowed.Y || at.y > allowed.YMax()) {
      return;
    }
    float cost = DistanceSquared(at, anchor);
    if (sideEdge ? at.x != anchor.x : at.y != anchor.y) {
      cost += offEdge;
    }
    // The cost test comes first so that the scan over all blockers runs only for a spot that would
    // become the best.
    if (!(cost < bestCost) || !free(at)) {
      return;
    }
    best = at;
    bestCost = cost;
  };
  for (const Rect& b : blockers) {
    if (!Counts(b)) {
      continue;
    }
    consider({anchor.x, b.YMax() + EdgeClear + before.y});
    consider({b.X - EdgeClear - (size.x - before.x), anchor.y});
    consider({b.XMax() + EdgeClear + before.x, anchor.y});
    consider({anchor.x, b.Y - EdgeClear - (size.y - before.y)});
  }
  return best;
}

namespace {

Vector2 SmoothDamp2(Vector2 current, Vector2 target, Vector2& velocity, float time, float dt) {
  return {platform::SmoothDamp(current.x, target.x, velocity.x, time, dt),
          platform::SmoothDamp(current.y, target.y, velocity.y, time, dt)};
}

bool Number(float v) noexcept { return std::isfinite(v); }

}  // namespace

// The arrow becomes a child of the element, so it moves and scales with it, and the element must
// outlive this object. The Unset values stand for styles not written yet.
EdgePin::EdgePin(platform::ui::Element& element, Vector2 pivot)
    : _element(&element),
      _pivot(pivot),
      _tx(OverlayWrite::Unset),
      _ty(OverlayWrite::Unset),
      _sx(OverlayWrite::Unset),
      _sy(OverlayWrite::Unset),
      _ax(OverlayWrite::Unset),
      _ay(OverlayWrite::Unset),
      _arrowRotation(OverlayWrite::Unset),
      _arrowOpacity(OverlayWrite::Unset) {
  element.SetStyle("position", "absolute");
  element.SetStyle("left", "0px");
  element.SetStyle("top", "0px");
  char origin[48];
  std::snprintf(origin, sizeof origin, "%g%% %g%%", static_cast<double>(pivot.x * 100.0f),
                static_cast<double>(pivot.y * 100.0f));
  // Scaling about the pivot keeps that point fixed, which lets Place translate by the unscaled
  // box. A pivot of (0.5, 1) is written as "50% 100%".
  element.SetStyle("transform-origin", origin);
  auto arrow = std::make_unique<ShapeElement>(ShapeKind::Arrow);
  arrow->AddClass("edge-arrow");
  arrow->SetPicking(platform::ui::PickingMode::Ignore);
  arrow->SetStyle("position", "absolute");
  arrow->SetStyle("display", "none");
  _arrowShown = 0;
  _arrow = &element.Add(std::move(arrow));
}

// The negative pin makes the next Place take its target at once. The sidestep restarts from zero
// and still eases in unless immediateDodge is set.
void EdgePin::Reset() noexcept {
  _pin = -1.0f;
  _pinVelocity = 0.0f;
  _dodge = {0.0f, 0.0f};
  _dodgeVelocity = {0.0f, 0.0f};
}

void EdgePin::Place(Vector2 anchor, Rect safe, const std::span<const Rect>* blockers,
                    bool immediateDodge, float deltaTime) {
  if (safe.Width <= 0.0f && _element->Parent() != nullptr) safe = _element->Parent()->Layout();
  const Rect layout = _element->Layout();
  const Vector2 box{layout.Width, layout.Height};
  const bool usable = Number(box.x) && Number(box.y) && box.x > 0.0f;
  OverlayWrite::Visible(*_element, usable, _visible);
  // Without a usable size the pivot offset cannot be computed, so the raw anchor is used, and the
  // pin and sidestep keep their state for a later frame.
  if (!usable) {
    _placed = anchor;
    OverlayWrite::Translate(*_element, anchor.x, anchor.y, _tx, _ty);
    return;
  }
  const bool safeUsable = safe.Width > 0.0f;
  // Taken before the inset below shrinks the rectangle; otherwise the pin would feed back into its
  // own target.
  const float target = safeUsable ? PinTarget(anchor, safe) : 0.0f;
  if (_pin < 0.0f || std::abs(_pin - target) < 0.002f) {
    _pin = target;
    _pinVelocity = 0.0f;
  } else {
    _pin = std::clamp(platform::SmoothDamp(_pin, target, _pinVelocity, MergeSeconds, deltaTime),
                      0.0f, 1.0f);
  }
  const float pin = std::clamp(_pin, 0.0f, 1.0f);
  const float scale = 1.0f - (1.0f - PinnedScale) * pin;
  const Rect arrowBox = _arrow->Layout();
  const float arrowSize = std::max(arrowBox.Width, arrowBox.Height);
  // Room for the arrow, which is drawn outside the box and scaled with it. A 20 pixel arrow at
  // full pin takes (20 + 4) * 0.8 = 19.2 on each side.
  const float inset = Number(arrowSize) ? (arrowSize + ArrowGap) * _pin * scale : 0.0f;
  if (safeUsable) {
    safe.X += inset;
    safe.Y += inset;
    safe.Width -= 2.0f * inset;
    safe.Height -= 2.0f * inset;
  }
  const Vector2 size = box * scale;
  Vector2 inside = anchor;
  Vector2 wanted{0.0f, 0.0f};
  if (safeUsable) {
    inside = Inside(anchor, size, safe, _pivot);
    // The sidestep is kept as an offset from the clamped anchor, so the element follows a moving
    // anchor at once and only the detour is eased.
    wanted = Clamp(anchor, size, safe, blockers, _pivot, immediateDodge) - inside;
  }
  if (immediateDodge) {
    _dodge = wanted;
    _dodgeVelocity = {0.0f, 0.0f};
  } else if (wanted.x * wanted.x + wanted.y * wanted.y < 1e-10f &&
             _dodge.x * _dodge.x + _dodge.y * _dodge.y < 0.25f) {
    _dodge = {0.0f, 0.0f};
    _dodgeVelocity = {0.0f, 0.0f};
  } else {
    _dodge = SmoothDamp2(_dodge, wanted, _dodgeVelocity, MergeSeconds, deltaTime);
  }
  Vector2 position = inside + _dodge;
  // An eased sidestep belongs to earlier frames too, so the sum can leave the safe area and is
  // clamped again.
  if (safeUsable) position = Inside(position, size, safe, _pivot);
  _placed = position;
  // Uses the unscaled box because scaling happens about the pivot: width 100, pivot 0.5 and
  // position 300 translate to 250, and at scale 0.8 the box covers 260 to 340.
  OverlayWrite::Translate(*_element, position.x - box.x * _pivot.x, position.y - box.y * _pivot.y,
                          _tx, _ty);
  OverlayWrite::Scale(*_element, scale, scale, _sx, _sy);
  PointArrow(anchor, position, box, scale);
}

// Writes styles only. The pin and the placed position keep their values, so the bounds queries do
// not follow this call by themselves; SetPlaced and Reset change what they read.
void EdgePin::Stand(Vector2 anchor) {
  const Rect layout = _element->Layout();
  const Vector2 box{layout.Width, layout.Height};
  const bool usable = Number(box.x) && Number(box.y) && box.x > 0.0f;
  OverlayWrite::Visible(*_element, usable, _visible);
  if (usable)
    OverlayWrite::Translate(*_element, anchor.x - box.x * _pivot.x, anchor.y - box.y * _pivot.y,
                            _tx, _ty);
  else
    OverlayWrite::Translate(*_element, anchor.x, anchor.y, _tx, _ty);
  OverlayWrite::Scale(*_element, 1.0f, 1.0f, _sx, _sy);
  OverlayWrite::Display(*_arrow, false, _arrowShown);
}

bool EdgePin::TryGetPinnedBounds(Rect& bounds) const {
  bounds = {};
  return Pin() > 0.01f && TryGetBounds(bounds);
}

bool EdgePin::TryGetBounds(Rect& bounds) const {
  bounds = {};
  if (_element->OwnerPanel() == nullptr) return false;
  const auto& style = _element->Resolved();
  // A _visible of 0 means this object hid the element itself; -1 means it has not written
  // visibility yet and does not count as hidden.
  if (style.DisplayMode == platform::ui::Display::None || !_element->Visible() || _visible == 0)
    return false;
  const Rect layout = _element->Layout();
  const float scale = ScaleAt(_pin);
  const Vector2 size{layout.Width * scale, layout.Height * scale};
  if (!(size.x > 0.0f) || !(size.y > 0.0f)) return false;
  const Vector2 min = _placed - size * _pivot;
  bounds = {min.x, min.y, size.x, size.y};
  return true;
}

void EdgePin::PointArrow(Vector2 anchor, Vector2 at, Vector2 box, float scale) {
  const float alpha = std::clamp(_pin, 0.0f, 1.0f);
  const Rect arrowBox = _arrow->Layout();
  const float w = arrowBox.Width;
  const float h = arrowBox.Height;
  // The direction is measured in panel pixels from the centre of the scaled box. Uniform scaling
  // keeps directions, so it also holds in the element's own unscaled space, where the arrow is
  // placed.
  const Vector2 centre = at + box * (Vector2{0.5f, 0.5f} - _pivot) * scale;
  const Vector2 d = anchor - centre;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const bool show = alpha > 0.01f && length * length > 1.0f && Number(w);
  OverlayWrite::Display(*_arrow, show, _arrowShown);
  if (!show) return;
  const Vector2 u = length > 1e-5f ? d / length : Vector2{0.0f, 0.0f};
  const float big = std::numeric_limits<float>::max();
  // Distance along u to the left or right side, and below to the top or bottom; the smaller one is
  // where the ray leaves the box. A component near zero never reaches its side, so the other
  // decides.
  const float tx = std::abs(u.x) > 1e-4f ? box.x * 0.5f / std::abs(u.x) : big;
  const float ty = std::abs(u.y) > 1e-4f ? box.y * 0.5f / std::abs(u.y) : big;
  // For a 100 by 40 box, a 20 pixel arrow and u = (0.6, 0.8), the ray leaves after min(83.3, 25),
  // so the arrow's centre lies 10 + 25 + 4 = 39 from the box's centre.
  const float distance = std::max(w, h) * 0.5f + std::min(tx, ty) + ArrowGap;
  OverlayWrite::Translate(*_arrow, box.x * 0.5f + u.x * distance - w * 0.5f,
                          box.y * 0.5f + u.y * distance - h * 0.5f, _ax, _ay);
  OverlayWrite::Rotate(*_arrow, std::atan2(u.y, u.x) * 57.29578f, _arrowRotation);
  OverlayWrite::Opacity(*_arrow, alpha, _arrowOpacity);
}

}  // namespace ui

/*
 * Keeps a box inside a safe rectangle and moves it off blockers. Positions are those of the box's
 * pivot, so each overlap test first subtracts size times pivot to get the corner. Clamp starts
 * from Inside, tries ClearPinnedPosition when the edge is preferred, and falls back to stepping
 * past one blocker at a time. Nothing is stored between calls.
 */
#include "ui/overlays/EdgePin.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {

using platform::Rect;
using platform::Vector2;

struct Limits {
  float MinX, MaxX, MinY, MaxY;
};

// The range the pivot may take, not the box: with safe x from 0 to 800, width 100 and pivot 0.5 it
// is 62 to 738. If the box doesn't fit, the maximum is raised to the minimum, so the range is
// never inverted.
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
  if (pin < 0.0f) {
    return 1.0f;
  }
  if (pin > 1.0f) {
    return PinnedScale;
  }
  // Linear between the ends: a pin of 0.5 gives 0.9.
  return 1.0f - (1.0f - PinnedScale) * pin;
}

float EdgePin::ArrowAlphaAt(float pin) noexcept { return std::clamp(pin, 0.0f, 1.0f); }

Vector2 EdgePin::Inside(Vector2 anchor, Vector2 size, const Rect& safe, Vector2 pivot) noexcept {
  const Limits l = Travel(size, safe, pivot);
  const float x = anchor.x < l.MinX ? l.MinX : (anchor.x > l.MaxX ? l.MaxX : anchor.x);
  const float y = anchor.y < l.MinY ? l.MinY : (anchor.y > l.MaxY ? l.MaxY : anchor.y);
  return {x, y};
}

Vector2 EdgePin::Clamp(Vector2 anchor, Vector2 size, const Rect& safe,
                       const std::span<const Rect>* blockers, Vector2 pivot,
                       bool preferEdge) noexcept {
  const Limits l = Travel(size, safe, pivot);
  const Vector2 start = Inside(anchor, size, safe, pivot);
  // Measured from the raw anchor, as the clamped one no longer tells which edge was crossed. Past
  // the right by 100 and the bottom by 50, the box counts as on a side edge and prefers to slide
  // vertically.
  const float outX = std::max(safe.X - anchor.x, anchor.x - safe.XMax());
  const float outY = std::max(safe.Y - anchor.y, anchor.y - safe.YMax());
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
  // The squared diagonal outweighs a move along the edge, so leaving the edge is a last resort.
  const float offEdge = safe.Width * safe.Width + safe.Height * safe.Height;
  Vector2 p = start;
  // Stepping off one blocker can land on an earlier one, so a second pass looks again. The result
  // may still overlap in a crowded layout.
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
      // The spot above the blocker comes last and is offered only when the edge is preferred.
      const int count = preferEdge ? 4 : 3;
      float best = std::numeric_limits<float>::infinity();
      Vector2 chosen = p;
      for (int i = 0; i < count; ++i) {
        const Vector2 c = candidates[i];
        // Half a pixel of slack absorbs rounding. If no candidate fits, the box stays where it is.
        if (c.x < l.MinX - 0.5f || c.x > l.MaxX + 0.5f || c.y < l.MinY - 0.5f ||
            c.y > l.MaxY + 0.5f) {
          continue;
        }
        float cost = DistanceSquared(c, p);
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

std::optional<Vector2> EdgePin::ClearPinnedPosition(Vector2 anchor, Vector2 size, Vector2 pivot,
                                                    const Rect& allowed,
                                                    std::span<const Rect> blockers,
                                                    bool sideEdge) noexcept {
  const Vector2 before = pivot * size;
  const auto free = [&](Vector2 at) {
    return std::none_of(blockers.begin(), blockers.end(),
                        [&](const Rect& b) { return Counts(b) && Overlaps(b, at - before, size); });
  };
  // A free anchor is returned without a check against the allowed range, so the caller must pass
  // one already clamped.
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
    // Exact comparison works because each candidate copies one coordinate of the anchor unchanged.
    if (sideEdge ? at.x != anchor.x : at.y != anchor.y) {
      cost += offEdge;
    }
    // The cheap cost test runs first, since free scans every blocker.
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
    // For a box 40 high with a centred pivot at y 130 and a blocker from 100 to 160, below gives
    // 192 and above gives 68. Both are 62 away, and below wins because a tie keeps the earlier
    // spot.
    consider({anchor.x, b.YMax() + EdgeClear + before.y});
    consider({b.X - EdgeClear - (size.x - before.x), anchor.y});
    consider({b.XMax() + EdgeClear + before.x, anchor.y});
    consider({anchor.x, b.Y - EdgeClear - (size.y - before.y)});
  }
  return best;
}

}  // namespace ui

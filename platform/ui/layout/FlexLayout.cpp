/*
 * Runs one recursive routine in two modes: Children sizes an element's flow items into lines and,
 * with `place` set, also hands each its rectangle through Place. Run enters at Place, which stores
 * the box, lays out the text and calls Children with placing on. For auto sizes Children asks
 * Intrinsic, which looks in the element's memo and falls back to Measure, which calls Children
 * with placing off. Measuring writes no rectangles or text runs, only memos. Both paths trust the
 * memo, so a change in an element must mark it stale and drop its kept sizes before the next run.
 */
#include "platform/ui/layout/FlexLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>

#include "platform/ui/Element.h"

namespace platform::ui {

namespace {

// Stands for a size that is not fixed. It is passed to Resolve as the fallback, so that an auto
// length can be told from a real zero; sizes are then tested by sign.
constexpr float Unknown = -1.0f;
// A box sized by its text gets that width back through its padding and
// borders, which can round a hair short of it; text wraps only past this.
constexpr float WrapSlack = 1.0f / 64.0f;

struct Insets {
  float Left = 0.0f, Top = 0.0f, Right = 0.0f, Bottom = 0.0f;
  float H() const noexcept { return Left + Right; }
  float V() const noexcept { return Top + Bottom; }
};

// Border and padding; padding percentages are of the parent's content width.
Insets Inner(const ResolvedStyle& s, float base) {
  return {s.BorderLeft + s.Padding.Left.Resolve(base, 0.0f),
          s.BorderTop + s.Padding.Top.Resolve(base, 0.0f),
          s.BorderRight + s.Padding.Right.Resolve(base, 0.0f),
          s.BorderBottom + s.Padding.Bottom.Resolve(base, 0.0f)};
}

Insets Margins(const ResolvedStyle& s, float base) {
  return {s.Margin.Left.Resolve(base, 0.0f), s.Margin.Top.Resolve(base, 0.0f),
          s.Margin.Right.Resolve(base, 0.0f), s.Margin.Bottom.Resolve(base, 0.0f)};
}

// A negative `hi` means no maximum. The minimum is applied last, so it wins over a smaller
// maximum: Clamp(50, 80, 60) first gives 50, then 80.
float Clamp(float v, float lo, float hi) {
  if (hi >= 0.0f) v = std::min(v, hi);
  return std::max(v, lo);
}

bool IsRow(FlexDirection d) { return d == FlexDirection::Row || d == FlexDirection::RowReverse; }
bool IsReverse(FlexDirection d) {
  return d == FlexDirection::RowReverse || d == FlexDirection::ColumnReverse;
}

// Equal to the bit, so a kept result stands only for exactly its inputs
// (a -0 box places its children at -0).
bool Same(float a, float b) noexcept {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool Same(const Rect& a, const Rect& b) noexcept {
  return Same(a.X, b.X) && Same(a.Y, b.Y) && Same(a.Width, b.Width) && Same(a.Height, b.Height);
}

bool InFlow(const Element& e) {
  return e.Resolved().DisplayMode != Display::None &&
         e.Resolved().PositionMode != Position::Absolute;
}

}  // namespace

// One flow child during a Children pass, measured along the container's main and cross axes rather
// than as width and height. The sizes are border boxes; margins are added separately wherever an
// outer size is needed.
struct FlexLayout::Item {
  Element* E = nullptr;
  Insets Margin;
  // Kept without the minimum and maximum applied, because growing and shrinking start from it;
  // Main holds the clamped result.
  float Basis = 0.0f;
  float Main = 0.0f;
  float Cross = 0.0f;
  float MinMain = 0.0f, MaxMain = Unknown, MinCross = 0.0f, MaxCross = Unknown;
  // True when the child's own style fixes no cross size; only then may it be measured or stretched
  // across the line.
  bool CrossAuto = true;
  Align Alignment = Align::Stretch;
  // Set once the main size is final for the flex passes, which then count Main instead of Basis.
  bool Frozen = false;
  float MainMargins(bool row) const { return row ? Margin.H() : Margin.V(); }
  float CrossMargins(bool row) const { return row ? Margin.V() : Margin.H(); }
};

// Adds to the caller's list of changes without emptying it first.
void FlexLayout::Run(Element& root, Rect box) { Place(root, box); }

// Stores the box before going down, since each child takes its percentage base from its parent's
// content rectangle. Only a box that differs is put on the change list, with the old rectangle
// saved before it is overwritten.
void FlexLayout::Place(Element& e, Rect box) {
  const float base = e._parent != nullptr ? e._parent->ContentRect().Width : box.Width;
  Element::LayoutMemo& kept = e._kept;
  // Nothing below changed and it stands where it would go: placing it again
  // would give every rectangle and run it has.
  if (!kept.Stale && Same(kept.Base, base) && Same(e._layout, box)) return;
  if (!(e._layout == box)) {
    _changed.emplace_back(&e, e._layout);
    e._layout = box;
  }
  const ResolvedStyle& s = e._resolved;
  const Insets in = Inner(s, base);
  const float innerW = std::max(0.0f, box.Width - in.H());
  const float innerH = std::max(0.0f, box.Height - in.V());
  if (!e._text.empty()) {
    // Zero wraps nowhere, and stays zero.
    const float wrap =
        s.WhiteSpaceMode == WhiteSpace::Normal && innerW > 0.0f ? innerW + WrapSlack : 0.0f;
    // The glyph run is laid out again only when the font size, letter spacing or wrap width
    // differs from the last one, so an element that merely moved keeps its run.
    if (e._runSize != s.FontSize || e._runSpacing != s.LetterSpacing || e._runWidth != wrap) {
      e._runSize = s.FontSize;
      e._runSpacing = s.LetterSpacing;
      e._runWidth = wrap;
      _layOut(e, wrap, e._run);
    }
  } else {
    // Without text the old run must go, or its glyphs would outlive the text they came from.
    e._run.Glyphs.clear();
    e._run.Size = Vector2{0.0f};
    e._run.Lines = 0;
  }
  Children(e, {box.X + in.Left, box.Y + in.Top}, innerW, innerH, true);
  // From here the early return above can skip this subtree, until it is marked stale or its base
  // or box differs.
  kept.Base = base;
  kept.Stale = false;
}

// A small ring of results per element, keyed by the bits of the three constraints. One pass may
// ask for the same element several times with different constraints, such as for its basis and
// then for its cross size, so one slot would keep being overwritten.
Vector2 FlexLayout::Intrinsic(Element& e, float width, float height, float availW) {
  // A subtree's size under the same constraints is the same until something
  // in it changes, which forgets the sizes kept.
  Element::LayoutMemo& kept = e._kept;
  for (std::size_t i = 0; i < kept.Kept; ++i) {
    const Element::LayoutMemo::Sized& m = kept.Intrinsic[i];
    if (Same(m.Width, width) && Same(m.Height, height) && Same(m.Avail, availW)) return m.Size;
  }
  const Vector2 size = Measure(e, width, height, availW);
  kept.Intrinsic[kept.Next] = {width, height, availW, size};
  // Next wraps round, so a full memo loses its oldest entry; Kept stops at the number of slots and
  // bounds the search above.
  kept.Next = static_cast<std::uint8_t>((kept.Next + 1) % kept.Intrinsic.size());
  kept.Kept =
      static_cast<std::uint8_t>(std::min<std::size_t>(kept.Kept + 1u, kept.Intrinsic.size()));
  return size;
}

// Returns a border box, in which a dimension given as zero or more comes back as it was. The
// content is taken from the first source that applies: flow children, then the element named by
// `_sizedBy` if it is displayed, then the text.
Vector2 FlexLayout::Measure(Element& e, float width, float height, float availW) {
  const ResolvedStyle& s = e._resolved;
  const Insets in = Inner(s, Unknown);
  const float innerW = width >= 0.0f ? std::max(0.0f, width - in.H()) : Unknown;
  const float innerH = height >= 0.0f ? std::max(0.0f, height - in.V()) : Unknown;
  Vector2 content{0.0f};
  const bool hasChildren =
      std::any_of(e._children.begin(), e._children.end(), [](const auto& c) { return InFlow(*c); });
  if (hasChildren) {
    content = Children(e, {0.0f, 0.0f}, innerW, innerH, false);
  } else if (e._sizedBy != nullptr && e._sizedBy->_resolved.DisplayMode != Display::None) {
    // A fixed width bounds the other element directly; otherwise the available width does, less
    // this element's own padding and borders.
    const float avail = innerW >= 0.0f ? innerW : (availW >= 0.0f ? availW - in.H() : Unknown);
    content = Intrinsic(*e._sizedBy, innerW, Unknown, avail);
  } else if (!e._text.empty()) {
    float wrap =
        innerW >= 0.0f ? innerW : (availW >= 0.0f ? std::max(0.0f, availW - in.H()) : Unknown);
    // The slack is added only to a real width. Here a negative width means no wrapping, whereas
    // the text run in Place uses zero for that.
    if (wrap > 0.0f) wrap += WrapSlack;
    if (s.WhiteSpaceMode == WhiteSpace::NoWrap) wrap = Unknown;
    content = _measure(e, wrap);
  }
  return {width >= 0.0f ? width : content.x + in.H(), height >= 0.0f ? height : content.y + in.V()};
}

// `origin` is the corner of the content box and `innerW` and `innerH` its size, negative where not
// known. Returns the content size of the flow children, without the container's padding; absolute
// children do not count towards it.
Vector2 FlexLayout::Children(Element& e, Vector2 origin, float innerW, float innerH, bool place) {
  const ResolvedStyle& s = e._resolved;
  const bool row = IsRow(s.Direction);
  const float mainInner = row ? innerW : innerH;
  const float crossInner = row ? innerH : innerW;

  // Deques: a nested pass may grow them without moving this pass's list.
  static thread_local std::deque<std::vector<Item>> pool;
  static thread_local std::size_t depth = 0;
  if (pool.size() <= depth) pool.resize(depth + 1);
  // The reference stays good while nested calls append to the deque, and each nested call works in
  // a deeper slot, so this list is not cleared under us. The guard below gives the slot back
  // however the function is left.
  std::vector<Item>& items = pool[depth];
  items.clear();
  ++depth;
  struct Leave {
    std::size_t& d;
    ~Leave() { --d; }
  } leave{depth};

  for (auto& child : e._children) {
    Element& c = *child;
    if (!InFlow(c)) {
      // A hidden child gets an empty rectangle at the content corner, and so loses the one it had
      // while shown. Absolute children wait until the flow is placed.
      if (place && c._resolved.DisplayMode == Display::None)
        Place(c, {origin.x, origin.y, 0.0f, 0.0f});
      continue;
    }
    const ResolvedStyle& cs = c._resolved;
    Item item;
    item.E = &c;
    item.Margin = Margins(cs, innerW);
    const Length& mainLen = row ? cs.Width : cs.Height;
    const Length& crossLen = row ? cs.Height : cs.Width;
    item.MinMain = (row ? cs.MinWidth : cs.MinHeight).Resolve(mainInner, 0.0f);
    item.MaxMain = (row ? cs.MaxWidth : cs.MaxHeight).Resolve(mainInner, Unknown);
    item.MinCross = (row ? cs.MinHeight : cs.MinWidth).Resolve(crossInner, 0.0f);
    item.MaxCross = (row ? cs.MaxHeight : cs.MaxWidth).Resolve(crossInner, Unknown);
    const float fixedCross = crossLen.Resolve(crossInner, Unknown);
    item.CrossAuto = fixedCross < 0.0f;
    item.Alignment = cs.AlignSelf != Align::Auto ? cs.AlignSelf : s.AlignItems;
    // The basis comes from the flex basis, then the main size in the style, then measuring the
    // child, in that order.
    float basis = cs.Basis.Resolve(mainInner, Unknown);
    if (basis < 0.0f) basis = mainLen.Resolve(mainInner, Unknown);
    if (basis < 0.0f) {
      Vector2 size;
      if (row) {
        size = Intrinsic(c, Unknown, fixedCross, innerW - item.Margin.H());
      } else {
        // A stretched child will be placed at the column's width: measure its
        // height there, or wrapped text and rows inside it lose lines.
        float width = fixedCross;
        if (width < 0.0f && item.Alignment == Align::Stretch && s.Wrap == FlexWrap::NoWrap &&
            crossInner >= 0.0f)
          width = Clamp(crossInner - item.Margin.H(), item.MinCross, item.MaxCross);
        size = Intrinsic(c, width, Unknown, innerW >= 0.0f ? innerW - item.Margin.H() : Unknown);
      }
      basis = row ? size.x : size.y;
    }
    item.Basis = basis;
    // This clamped size decides line breaks and whether the line grows or shrinks.
    item.Main = Clamp(basis, item.MinMain, item.MaxMain);
    item.Cross = fixedCross;
    items.push_back(item);
  }

  // Lines.
  struct Line {
    std::size_t Begin = 0, End = 0;
    float Cross = 0.0f;
  };
  static thread_local std::deque<std::vector<Line>> linePool;
  if (linePool.size() < depth) linePool.resize(depth);
  std::vector<Line>& lines = linePool[depth - 1];
  lines.clear();
  {
    Line line;
    float used = 0.0f;
    // Breaks before an item that would overflow, but never before the first of a line, so an item
    // wider than the container still gets a line. With 100 available and three items of 40, the
    // third would reach 120, giving lines of two and one. The small tolerance keeps rounding from
    // breaking an exact fit.
    for (std::size_t i = 0; i < items.size(); ++i) {
      const float outer = items[i].Main + items[i].MainMargins(row);
      if (s.Wrap == FlexWrap::Wrap && mainInner >= 0.0f && i > line.Begin &&
          used + outer > mainInner + 0.001f) {
        line.End = i;
        lines.push_back(line);
        line = Line{i, i, 0.0f};
        used = 0.0f;
      }
      used += outer;
    }
    line.End = items.size();
    if (!items.empty()) lines.push_back(line);
  }

  // Flexible lengths, line by line.
  for (Line& line : lines) {
    // With no known main size there is nothing to share out, and the items keep their clamped
    // bases.
    if (mainInner < 0.0f) continue;
    float hypothetical = 0.0f;
    for (std::size_t i = line.Begin; i < line.End; ++i)
      hypothetical += items[i].Main + items[i].MainMargins(row);
    const bool growing = mainInner - hypothetical > 0.0f;
    for (std::size_t i = line.Begin; i < line.End; ++i) {
      const float factor = growing ? items[i].E->_resolved.Grow : items[i].E->_resolved.Shrink;
      // Items that cannot flex keep their clamped size; an exact fit freezes the whole line.
      items[i].Frozen = factor <= 0.0f || mainInner == hypothetical;
    }
    // Each pass shares the space out afresh from the bases, then freezes items that hit a limit so
    // that the rest take up the difference. With 300 available and three items of basis 50 and
    // grow 1, the first limited to 60, the first pass wants 100 each and freezes the first at 60.
    // The second has 140 left for two, giving 60, 120 and 120.
    for (int pass = 0; pass < 8; ++pass) {
      float used = 0.0f, total = 0.0f;
      for (std::size_t i = line.Begin; i < line.End; ++i) {
        const Item& it = items[i];
        used += it.MainMargins(row) + (it.Frozen ? it.Main : it.Basis);
        // Shrinking is weighted by basis, so larger items give up more: bases 100 and 50 in a
        // space of 100 end near 66.7 and 33.3.
        if (!it.Frozen) total += growing ? it.E->_resolved.Grow : it.E->_resolved.Shrink * it.Basis;
      }
      // Also keeps the division below from meeting a zero total.
      if (total <= 0.0f) break;
      const float remaining = mainInner - used;
      bool clamped = false;
      for (std::size_t i = line.Begin; i < line.End; ++i) {
        Item& it = items[i];
        if (it.Frozen) continue;
        const float share = growing ? it.E->_resolved.Grow : it.E->_resolved.Shrink * it.Basis;
        const float wanted = it.Basis + remaining * share / total;
        it.Main = Clamp(wanted, it.MinMain, it.MaxMain);
        if (it.Main != wanted) {
          it.Frozen = true;
          clamped = true;
        }
      }
      if (!clamped) break;
    }
  }

  // Cross sizes. An item stretched across a line of known size needs no
  // measuring.
  const bool knownLine = lines.size() == 1 && s.Wrap == FlexWrap::NoWrap && crossInner >= 0.0f;
  for (Line& line : lines) {
    for (std::size_t i = line.Begin; i < line.End; ++i) {
      Item& it = items[i];
      if (it.CrossAuto && knownLine && it.Alignment == Align::Stretch) {
        it.Cross = 0.0f;
      } else if (it.CrossAuto) {
        // Measured at the final main size, because wrapped text changes height with the width that
        // flexing gave it.
        const Vector2 size =
            row ? Intrinsic(*it.E, it.Main, Unknown, it.Main)
                : Intrinsic(*it.E, Unknown, it.Main,
                            crossInner >= 0.0f ? crossInner - it.Margin.H() : Unknown);
        it.Cross = row ? size.y : size.x;
      }
      it.Cross = Clamp(it.Cross, it.MinCross, it.MaxCross);
      line.Cross = std::max(line.Cross, it.Cross + it.CrossMargins(row));
    }
  }
  // A single unwrapped line takes the container's whole cross size, even when its items are larger
  // or smaller. Stretching has to wait for this, as it fills the line's final size.
  if (lines.size() == 1 && s.Wrap == FlexWrap::NoWrap && crossInner >= 0.0f)
    lines[0].Cross = crossInner;
  for (Line& line : lines)
    for (std::size_t i = line.Begin; i < line.End; ++i) {
      Item& it = items[i];
      if (it.CrossAuto && it.Alignment == Align::Stretch)
        it.Cross = Clamp(line.Cross - it.CrossMargins(row), it.MinCross, it.MaxCross);
    }

  Vector2 content{0.0f};
  float mainUsed = 0.0f, crossUsed = 0.0f;
  for (const Line& line : lines) {
    float sum = 0.0f;
    for (std::size_t i = line.Begin; i < line.End; ++i)
      sum += items[i].Main + items[i].MainMargins(row);
    mainUsed = std::max(mainUsed, sum);
    crossUsed += line.Cross;
  }
  content = row ? Vector2{mainUsed, crossUsed} : Vector2{crossUsed, mainUsed};

  if (place) {
    const float mainSpace = mainInner >= 0.0f ? mainInner : mainUsed;
    const bool reverse = IsReverse(s.Direction);
    float crossAt = 0.0f;
    for (const Line& line : lines) {
      const std::size_t n = line.End - line.Begin;
      float sum = 0.0f;
      for (std::size_t i = line.Begin; i < line.End; ++i)
        sum += items[i].Main + items[i].MainMargins(row);
      // May be negative when the items overflow. End and centre then shift the items past the
      // start, while the three spacing modes leave them at the start.
      const float free = mainSpace - sum;
      float start = 0.0f, gap = 0.0f;
      switch (s.JustifyContent) {
        case Justify::FlexStart:
          break;
        case Justify::FlexEnd:
          start = free;
          break;
        case Justify::Center:
          start = free * 0.5f;
          break;
        // With 60 free and three items, this mode gives gaps of 30; SpaceAround gives gaps of 20
        // with 10 at each end, and SpaceEvenly gives 15 everywhere.
        case Justify::SpaceBetween:
          if (free > 0.0f && n > 1) gap = free / static_cast<float>(n - 1);
          break;
        case Justify::SpaceAround:
          if (free > 0.0f) {
            gap = free / static_cast<float>(n);
            start = gap * 0.5f;
          }
          break;
        case Justify::SpaceEvenly:
          if (free > 0.0f) {
            gap = free / static_cast<float>(n + 1);
            start = gap;
          }
          break;
      }
      float mainAt = start;
      for (std::size_t i = line.Begin; i < line.End; ++i) {
        Item& it = items[i];
        const float mainStart = row ? it.Margin.Left : it.Margin.Top;
        const float mainEnd = row ? it.Margin.Right : it.Margin.Bottom;
        const float crossStart = row ? it.Margin.Top : it.Margin.Left;
        float pos = mainAt + mainStart;
        // Reversing mirrors the finished position, so the justification above need not know of it:
        // in a space of 100, an item of 30 at 0 moves to 70.
        if (reverse) pos = mainSpace - pos - it.Main;
        mainAt += mainStart + it.Main + mainEnd + gap;
        float cross = crossAt + crossStart;
        const float spare = line.Cross - it.Cross - it.CrossMargins(row);
        if (it.Alignment == Align::FlexEnd) cross += spare;
        if (it.Alignment == Align::Center) cross += spare * 0.5f;
        const Rect box = row ? Rect{origin.x + pos, origin.y + cross, it.Main, it.Cross}
                             : Rect{origin.x + cross, origin.y + pos, it.Cross, it.Main};
        Place(*it.E, box);
      }
      crossAt += line.Cross;
    }

    // Absolute children, in the padding box.
    const Insets border{s.BorderLeft, s.BorderTop, s.BorderRight, s.BorderBottom};
    const Insets padding = Inner(s, Unknown);
    // `origin` is the content corner, so stepping back by the padding alone reaches the inside of
    // the border.
    const float boxX = origin.x - (padding.Left - border.Left);
    const float boxY = origin.y - (padding.Top - border.Top);
    const float boxW = innerW + padding.H() - border.H();
    const float boxH = innerH + padding.V() - border.V();
    for (auto& child : e._children) {
      Element& c = *child;
      const ResolvedStyle& cs = c._resolved;
      if (cs.DisplayMode == Display::None || cs.PositionMode != Position::Absolute) continue;
      const Insets m = Margins(cs, boxW);
      const float l = cs.Inset.Left.Resolve(boxW, Unknown),
                  r = cs.Inset.Right.Resolve(boxW, Unknown);
      const float t = cs.Inset.Top.Resolve(boxH, Unknown),
                  b = cs.Inset.Bottom.Resolve(boxH, Unknown);
      float w = cs.Width.Resolve(boxW, Unknown), h = cs.Height.Resolve(boxH, Unknown);
      // Opposite insets fix a size only when the style gives none: 10 and 30 in a box of 200 leave
      // 160, less margins.
      if (w < 0.0f && l != Unknown && r != Unknown) w = std::max(0.0f, boxW - l - r - m.H());
      if (h < 0.0f && t != Unknown && b != Unknown) h = std::max(0.0f, boxH - t - b - m.V());
      if (w < 0.0f || h < 0.0f) {
        const Vector2 size = Intrinsic(c, w, h, boxW);
        if (w < 0.0f) w = size.x;
        if (h < 0.0f) h = size.y;
      }
      // The limits must be applied before the position is worked out, since a box held by its
      // right or bottom inset is placed from its final size.
      w = Clamp(w, cs.MinWidth.Resolve(boxW, 0.0f), cs.MaxWidth.Resolve(boxW, Unknown));
      h = Clamp(h, cs.MinHeight.Resolve(boxH, 0.0f), cs.MaxHeight.Resolve(boxH, Unknown));
      // The left inset wins when both are set. With neither, the child sits at the content corner,
      // not at the padding box.
      const float x = l != Unknown   ? boxX + l + m.Left
                      : r != Unknown ? boxX + boxW - r - w - m.Right
                                     : origin.x + m.Left;
      const float y = t != Unknown   ? boxY + t + m.Top
                      : b != Unknown ? boxY + boxH - b - h - m.Bottom
                                     : origin.y + m.Top;
      Place(c, {x, y, w, h});
    }
  }
  return content;
}

}  // namespace platform::ui

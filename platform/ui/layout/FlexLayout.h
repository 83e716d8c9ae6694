#pragma once
// Our flexbox subset over resolved styles: direction, wrap, grow, shrink
// and basis, justify, align items and self, absolute positions with
// insets, margins, padding and borders, minimum and maximum sizes, and text
// measured by the text layout. Widths and heights are border boxes;
// percentages of sizes, insets, margins and padding are of the parent's
// content box (lines stack from the cross start). A pass places again only
// the subtrees something changed in, or that a change moved or resized; an
// unchanged subtree keeps its rectangles and its intrinsic sizes, which are
// what placing it again would give.
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "platform/text/TextLayout.h"

namespace platform::ui {

class Element;

class FlexLayout {
 public:
  // The text's size at the element's font size, wrapped at maxWidth (none
  // when negative).
  using TextMeasure = std::function<Vector2(const Element&, float maxWidth)>;

  // The element's text laid out in its content box (wrapped at `width`
  // when above 0), into `out`, whose room it may keep.
  using TextRun = std::function<void(const Element&, float width, TextLayout& out)>;

  FlexLayout(TextMeasure measure, TextRun layOut, std::vector<std::pair<Element*, Rect>>& changed)
      : _measure(std::move(measure)), _layOut(std::move(layOut)), _changed(changed) {}

  // `root` fills `box`; every element below gets its rectangle, and each
  // whose rectangle changed is listed with the one it had.
  void Run(Element& root, Rect box);

 private:
  struct Item;
  Vector2 Children(Element& e, Vector2 origin, float innerW, float innerH, bool place);
  // The border box an auto-sized element needs, with `width` fixed when not
  // negative and `availW` bounding its text otherwise.
  Vector2 Intrinsic(Element& e, float width, float height, float availW);
  // The same, worked out rather than remembered.
  Vector2 Measure(Element& e, float width, float height, float availW);
  void Place(Element& e, Rect box);

  TextMeasure _measure;
  TextRun _layOut;
  std::vector<std::pair<Element*, Rect>>& _changed;
};

}  // namespace platform::ui

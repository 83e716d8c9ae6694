#pragma once
// Every rectangle and text run of an interface tree, to the bit, in tree
// order: two shots of one tree are equal only when a layout gave every
// element the same box and every text the same glyphs.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/ui/Element.h"

namespace velmora_testing {

struct LayoutShot {
  std::vector<std::uint32_t> Bits;
  std::size_t Elements = 0;
  bool operator==(const LayoutShot&) const = default;

  static LayoutShot Of(const platform::ui::Element& root) {
    LayoutShot shot;
    shot.Take(root);
    return shot;
  }

 private:
  void Add(std::initializer_list<float> values) {
    for (float v : values) Bits.push_back(std::bit_cast<std::uint32_t>(v));
  }
  void Take(const platform::ui::Element& e) {
    ++Elements;
    const platform::Rect r = e.Layout();
    const platform::TextLayout& run = e.TextRun();
    Add({r.X, r.Y, r.Width, r.Height, run.Size.x, run.Size.y});
    Bits.push_back(static_cast<std::uint32_t>(run.Lines));
    for (const platform::PlacedGlyph& g : run.Glyphs) Add({g.Min.x, g.Min.y, g.Max.x, g.Max.y});
    for (const auto& child : e.Children()) Take(*child);
  }
};

}  // namespace velmora_testing

#pragma once
// Field by field comparisons of what two elements resolved, laid out and
// paint: kept storage (a restyle, a pooled element) against a fresh build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Element.h"
#include "tests/platform/render/SameOverlay.h"

namespace velmora::testing {

using platform::ui::Element;
using platform::ui::ResolvedStyle;

inline void ExpectSameStyle(const ResolvedStyle& a, const ResolvedStyle& b,
                            const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(a.DisplayMode, b.DisplayMode);
  EXPECT_EQ(a.PositionMode, b.PositionMode);
  EXPECT_EQ(a.VisibilityMode, b.VisibilityMode);
  EXPECT_EQ(a.Inset, b.Inset);
  EXPECT_EQ(a.Width, b.Width);
  EXPECT_EQ(a.Height, b.Height);
  EXPECT_EQ(a.MinWidth, b.MinWidth);
  EXPECT_EQ(a.MinHeight, b.MinHeight);
  EXPECT_EQ(a.MaxWidth, b.MaxWidth);
  EXPECT_EQ(a.MaxHeight, b.MaxHeight);
  EXPECT_EQ(a.Margin, b.Margin);
  EXPECT_EQ(a.Padding, b.Padding);
  EXPECT_EQ(a.BorderLeft, b.BorderLeft);
  EXPECT_EQ(a.BorderTop, b.BorderTop);
  EXPECT_EQ(a.BorderRight, b.BorderRight);
  EXPECT_EQ(a.BorderBottom, b.BorderBottom);
  EXPECT_EQ(a.BorderColor, b.BorderColor);
  EXPECT_EQ(a.BorderRadius, b.BorderRadius);
  EXPECT_EQ(a.Direction, b.Direction);
  EXPECT_EQ(a.Wrap, b.Wrap);
  EXPECT_EQ(a.Grow, b.Grow);
  EXPECT_EQ(a.Shrink, b.Shrink);
  EXPECT_EQ(a.Basis, b.Basis);
  EXPECT_EQ(a.JustifyContent, b.JustifyContent);
  EXPECT_EQ(a.AlignItems, b.AlignItems);
  EXPECT_EQ(a.AlignSelf, b.AlignSelf);
  EXPECT_EQ(a.BackgroundColor, b.BackgroundColor);
  EXPECT_EQ(a.BackgroundImage, b.BackgroundImage);
  EXPECT_EQ(a.ImageTint, b.ImageTint);
  EXPECT_EQ(a.Opacity, b.Opacity);
  EXPECT_EQ(a.Translate, b.Translate);
  EXPECT_EQ(a.Rotate, b.Rotate);
  EXPECT_EQ(a.Scale, b.Scale);
  EXPECT_EQ(a.OriginX, b.OriginX);
  EXPECT_EQ(a.OriginY, b.OriginY);
  EXPECT_EQ(a.TextColor, b.TextColor);
  EXPECT_EQ(a.FontSize, b.FontSize);
  EXPECT_EQ(a.LetterSpacing, b.LetterSpacing);
  EXPECT_EQ(a.Bold, b.Bold);
  EXPECT_EQ(a.TextAlignment, b.TextAlignment);
  EXPECT_EQ(a.WhiteSpaceMode, b.WhiteSpaceMode);
  EXPECT_EQ(a.Shadow, b.Shadow);
  ASSERT_EQ(a.Custom == nullptr, b.Custom == nullptr);
  if (a.Custom != nullptr) {
    EXPECT_EQ(*a.Custom, *b.Custom);
  }
  EXPECT_EQ(a.TransitionProperty, b.TransitionProperty);
  EXPECT_EQ(a.TransitionDuration, b.TransitionDuration);
  EXPECT_EQ(a.TransitionEase, b.TransitionEase);
  EXPECT_EQ(a.TransitionDelay, b.TransitionDelay);
}

inline void ExpectSameTree(const Element& a, const Element& b, const std::string& where) {
  ExpectSameStyle(a.Resolved(), b.Resolved(), where);
  ASSERT_EQ(a.ChildCount(), b.ChildCount()) << where;
  for (std::size_t i = 0; i < a.ChildCount(); ++i)
    ExpectSameTree(a.Child(i), b.Child(i), where + "/" + std::to_string(i));
}

// What the element shows beyond its style: its text, box and laid-out run.
// Each panel packs glyphs into an atlas of its own, in the order it meets
// them, so glyphs compare by place and tint, not by where their picture is.
inline void ExpectSameElement(const Element& a, const Element& b, const std::string& where) {
  SCOPED_TRACE(where);
  ExpectSameStyle(a.Resolved(), b.Resolved(), where);
  EXPECT_EQ(a.Classes(), b.Classes());
  EXPECT_EQ(a.Text(), b.Text());
  EXPECT_EQ(a.Layout(), b.Layout());
  EXPECT_EQ(a.TextRun().Size, b.TextRun().Size);
  EXPECT_EQ(a.TextRun().Lines, b.TextRun().Lines);
  ASSERT_EQ(a.TextRun().Glyphs.size(), b.TextRun().Glyphs.size());
  for (std::size_t i = 0; i < a.TextRun().Glyphs.size(); ++i) {
    const auto& x = a.TextRun().Glyphs[i];
    const auto& y = b.TextRun().Glyphs[i];
    EXPECT_EQ(x.Min, y.Min);
    EXPECT_EQ(x.Max, y.Max);
    EXPECT_EQ(x.Tint, y.Tint);
  }
}

// The items of `all` that `keep` takes, with their clips and transforms.
template <typename Keep>
platform::OverlayFrame ItemsWhere(const platform::OverlayFrame& all, Keep keep) {
  platform::OverlayFrame in;
  for (const platform::OverlayItem& item : all.Items()) {
    if (!keep(item)) continue;
    in.SetClip(item.Clip);
    in.SetTransform(item.Transform);
    if (item.Kind == platform::OverlayKind::Text)
      in.AddText(item.Path, item.Atlas, item.Text, item.Box.Box, all.GlyphsOf(item));
    else
      in.AddBox(item.Path, item.Box);
  }
  return in;
}

}  // namespace velmora::testing

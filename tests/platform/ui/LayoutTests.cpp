// The flexbox subset: grow and shrink, wrap, justify and align, absolute
// insets, box edges, size limits and measured text.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"
#include "tests/platform/ui/UiFixture.h"

namespace velmora::testing {
namespace {

using namespace platform;
using namespace platform::ui;

MATCHER_P4(IsRect, x, y, w, h, "") {
  return arg.X == x && arg.Y == y && arg.Width == w && arg.Height == h;
}

TEST_F(UiTest, GrowSharesTheRowsFreeSpace) {
  Sheet(
      ".row { flex-direction: row; width: 400px; height: 50px; }"
      " .one { flex: 1 1 0; } .two { flex: 2 1 0; }");
  auto& row = Box(Root(), "row", {"row"});
  auto& a = Box(row, "a", {"one"});
  auto& b = Box(row, "b", {"two"});
  auto& c = Box(row, "c", {"one"});
  Ui.Update(0.0f);
  EXPECT_THAT(a.Layout(), IsRect(0.0f, 0.0f, 100.0f, 50.0f));
  EXPECT_THAT(b.Layout(), IsRect(100.0f, 0.0f, 200.0f, 50.0f));
  EXPECT_THAT(c.Layout(), IsRect(300.0f, 0.0f, 100.0f, 50.0f));
}

TEST_F(UiTest, ShrinkIsWeightedByBasisAndStopsAtMinimumSizes) {
  Sheet(
      ".row { flex-direction: row; width: 300px; height: 10px; }"
      " .item { width: 200px; } .floor { min-width: 180px; } .rigid { flex-shrink: 0; }");
  auto& row = Box(Root(), "row", {"row"});
  auto& a = Box(row, "a", {"item"});
  auto& b = Box(row, "b", {"item"});
  Ui.Update(0.0f);
  EXPECT_EQ(a.Layout().Width, 150.0f);
  EXPECT_EQ(b.Layout().Width, 150.0f);
  a.AddClass("floor");
  Ui.Update(0.0f);
  EXPECT_EQ(a.Layout().Width, 180.0f);
  EXPECT_EQ(b.Layout().Width, 120.0f);
  a.RemoveClass("floor");
  a.AddClass("rigid");
  Ui.Update(0.0f);
  EXPECT_EQ(a.Layout().Width, 200.0f);
  EXPECT_EQ(b.Layout().Width, 100.0f);
}

TEST_F(UiTest, WrapMovesTheChildThatDoesNotFitToTheNextLine) {
  Sheet(
      ".row { flex-direction: row; flex-wrap: wrap; width: 300px; }"
      " .item { width: 120px; height: 40px; }");
  auto& row = Box(Root(), "row", {"row"});
  auto& a = Box(row, "a", {"item"});
  auto& b = Box(row, "b", {"item"});
  auto& c = Box(row, "c", {"item"});
  Ui.Update(0.0f);
  EXPECT_THAT(a.Layout(), IsRect(0.0f, 0.0f, 120.0f, 40.0f));
  EXPECT_THAT(b.Layout(), IsRect(120.0f, 0.0f, 120.0f, 40.0f));
  EXPECT_THAT(c.Layout(), IsRect(0.0f, 40.0f, 120.0f, 40.0f));
  EXPECT_EQ(row.Layout().Height, 80.0f);
  row.SetStyle("flex-wrap", "nowrap");  // then the three shrink to fit one line
  Ui.Update(0.0f);
  EXPECT_THAT(c.Layout(), IsRect(200.0f, 0.0f, 100.0f, 40.0f));
}

TEST_F(UiTest, JustifySpaceBetweenAndAlignCenter) {
  Sheet(
      ".row { flex-direction: row; width: 400px; height: 100px;"
      " justify-content: space-between; align-items: center; }"
      " .item { width: 50px; height: 20px; } .tall { height: 60px; align-self: flex-end; }");
  auto& row = Box(Root(), "row", {"row"});
  auto& a = Box(row, "a", {"item"});
  auto& b = Box(row, "b", {"item"});
  auto& c = Box(row, "c", {"item"});
  Ui.Update(0.0f);
  EXPECT_THAT(a.Layout(), IsRect(0.0f, 40.0f, 50.0f, 20.0f));
  EXPECT_THAT(b.Layout(), IsRect(175.0f, 40.0f, 50.0f, 20.0f));
  EXPECT_THAT(c.Layout(), IsRect(350.0f, 40.0f, 50.0f, 20.0f));
  c.AddClass("tall");
  Ui.Update(0.0f);
  EXPECT_THAT(c.Layout(), IsRect(350.0f, 40.0f, 50.0f, 60.0f));
}

TEST_F(UiTest, JustifyAlternativesOnOneRow) {
  struct Case {
    const char* Justify;
    float X[2];
  };
  const Case cases[] = {{"flex-start", {0, 50}},
                        {"flex-end", {300, 350}},
                        {"center", {150, 200}},
                        {"space-around", {75, 275}},
                        {"space-evenly", {100, 250}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Justify);
    Root().Clear();
    auto& row = Box(Root(), "row");
    row.SetStyleText(
        std::string("flex-direction: row; width: 400px; height: 10px; justify-content: ") +
        c.Justify);
    auto& a = Box(row, "a");
    auto& b = Box(row, "b");
    a.SetStyleText("width: 50px");
    b.SetStyleText("width: 50px");
    Ui.Update(0.0f);
    EXPECT_EQ(a.Layout().X, c.X[0]);
    EXPECT_EQ(b.Layout().X, c.X[1]);
  }
}

TEST_F(UiTest, AnAbsoluteChildWithInsetsZeroFillsItsParent) {
  Sheet(
      ".frame { margin: 10px; width: 200px; height: 120px; }"
      " .cover { position: absolute; left: 0; top: 0; right: 0; bottom: 0; }"
      " .corner { position: absolute; right: 5px; bottom: 5px; width: 20px; height: 10px; }"
      " .first { height: 30px; }");
  auto& frame = Box(Root(), "frame", {"frame"});
  auto& first = Box(frame, "first", {"first"});
  auto& cover = Box(frame, "cover", {"cover"});
  auto& corner = Box(frame, "corner", {"corner"});
  Ui.Update(0.0f);
  EXPECT_THAT(frame.Layout(), IsRect(10.0f, 10.0f, 200.0f, 120.0f));
  EXPECT_THAT(cover.Layout(), IsRect(10.0f, 10.0f, 200.0f, 120.0f));
  EXPECT_THAT(corner.Layout(), IsRect(185.0f, 115.0f, 20.0f, 10.0f));
  // Out of the flow: the first child keeps the top.
  EXPECT_THAT(first.Layout(), IsRect(10.0f, 10.0f, 200.0f, 30.0f));
}

TEST_F(UiTest, MarginsPaddingAndBordersInsetTheContent) {
  Sheet(
      ".card { width: 200px; padding: 10px 20px; border-width: 2px; }"
      " .item { height: 30px; margin: 5px; } .hidden { display: none; }"
      " .cap { max-width: 50px; height: 10px; }");
  auto& card = Box(Root(), "card", {"card"});
  auto& a = Box(card, "a", {"item"});
  auto& gone = Box(card, "gone", {"item", "hidden"});
  auto& b = Box(card, "b", {"item"});
  auto& cap = Box(card, "cap", {"cap"});
  Ui.Update(0.0f);
  EXPECT_THAT(a.Layout(), IsRect(27.0f, 17.0f, 146.0f, 30.0f));
  EXPECT_THAT(b.Layout(), IsRect(27.0f, 57.0f, 146.0f, 30.0f));
  EXPECT_EQ(gone.Layout().Width, 0.0f);
  EXPECT_THAT(cap.Layout(), IsRect(22.0f, 92.0f, 50.0f, 10.0f));
  EXPECT_THAT(card.ContentRect(), IsRect(22.0f, 12.0f, 156.0f, 90.0f));
  EXPECT_EQ(card.Layout().Height, 114.0f);
}

TEST_F(UiTest, ATextElementMeasuresAsTheTextLayoutAtItsFontSize) {
  Sheet(
      ".column { align-items: flex-start; } .caption { font-size: 24px; }"
      " .narrow { width: 90px; }");
  auto& column = Box(Root(), "column", {"column"});
  auto& text = column.Make<Label>("Ember and frost", "caption");
  text.AddClass("caption");
  Ui.Update(0.0f);
  TextSettings at24;
  at24.Size = 24.0f;
  const Vector2 measured = MeasureText(Ui.Atlas(), "Ember and frost", at24);
  EXPECT_GT(measured.x, 0.0f);
  EXPECT_EQ(text.Layout().Width, measured.x);
  EXPECT_EQ(text.Layout().Height, measured.y);
  EXPECT_EQ(text.TextRun().Lines, 1);
  // Wrapped at a fixed width, as the text layout wraps it.
  text.AddClass("narrow");
  Ui.Update(0.0f);
  at24.MaxWidth = 90.0f;
  EXPECT_EQ(text.Layout().Height, MeasureText(Ui.Atlas(), "Ember and frost", at24).y);
  EXPECT_GT(text.TextRun().Lines, 1);
}

TEST_F(UiTest, LetterSpacingIsInheritedWidensTheTextAndChangingItLaysItOutAgain) {
  Sheet(
      ".column { align-items: flex-start; font-size: 24px; } .spaced { letter-spacing: 6px; }"
      " .tight { letter-spacing: normal; }");
  auto& column = Box(Root(), "column", {"column"});
  auto& text = column.Make<Label>("VELMORA");
  Ui.Update(0.0f);
  const float plain = text.Layout().Width;
  column.AddClass("spaced");
  Ui.Update(0.0f);
  EXPECT_FLOAT_EQ(text.Resolved().LetterSpacing, 6.0f);
  EXPECT_NEAR(text.Layout().Width, plain + 6 * 6.0f, 1e-3f);
  text.SetStyle("letter-spacing", "-1px");
  Ui.Update(0.0f);
  EXPECT_NEAR(text.Layout().Width, plain - 6.0f, 1e-3f);
  text.SetStyleText("");
  text.AddClass("tight");
  Ui.Update(0.0f);
  EXPECT_NEAR(text.Layout().Width, plain, 1e-3f);
}

TEST_F(UiTest, AutoSizedContainersWrapTheirChildren) {
  Sheet(
      ".row { flex-direction: row; align-self: flex-start; padding: 4px; }"
      " .item { width: 30px; height: 20px; margin-right: 6px; }");
  auto& row = Box(Root(), "row", {"row"});
  Box(row, "a", {"item"});
  Box(row, "b", {"item"});
  Ui.Update(0.0f);
  EXPECT_THAT(row.Layout(), IsRect(0.0f, 0.0f, 80.0f, 28.0f));
}

// A stretched child of a column without a width of its own is measured at
// the column's width: its wrapped text and wrapped rows count every line,
// so what follows it starts below them.
TEST_F(UiTest, AStretchedChildOfAColumnIsMeasuredAtTheColumnsWidth) {
  Sheet(
      ".column { width: 200px; padding: 5px; } .card { padding: 4px; flex-direction: column; }"
      " .caption { font-size: 24px; } .grid { flex-direction: row; flex-wrap: wrap; }"
      " .cell { width: 80px; height: 30px; } .after { height: 10px; }");
  auto& column = Box(Root(), "column", {"column"});
  auto& card = Box(column, "card", {"card"});
  auto& text = card.Make<Label>("Ember and frost and storm together", "caption");
  text.AddClass("caption");
  auto& grid = Box(column, "grid", {"grid"});
  for (const char* name : {"a", "b", "c"}) Box(grid, name, {"cell"});
  auto& after = Box(column, "after", {"after"});
  Ui.Update(0.0f);

  TextSettings at24;
  at24.Size = 24.0f;
  at24.MaxWidth = 182.0f;  // 200 less the column's and the card's padding
  const Vector2 wrapped = MeasureText(Ui.Atlas(), "Ember and frost and storm together", at24);
  ASSERT_GT(text.TextRun().Lines, 1);
  EXPECT_EQ(text.Layout().Height, wrapped.y);
  EXPECT_THAT(card.Layout(), IsRect(5.0f, 5.0f, 190.0f, wrapped.y + 8.0f));
  // Two cells fit in 190 px: the third wraps, and the grid is two rows tall.
  EXPECT_THAT(grid.Layout(), IsRect(5.0f, 5.0f + card.Layout().Height, 190.0f, 60.0f));
  EXPECT_EQ(after.Layout().Y, grid.Layout().Y + 60.0f);
  EXPECT_EQ(column.Layout().Height, 10.0f + card.Layout().Height + 60.0f + 10.0f);

  // A child that is not stretched keeps its own width.
  card.SetStyle("align-self", "flex-start");
  text.SetText("Ember");
  Ui.Update(0.0f);
  EXPECT_LT(card.Layout().Width, 190.0f);
  EXPECT_EQ(text.TextRun().Lines, 1);
}

TEST_F(UiTest, AReturningTextGetsTheRunOfAFreshLayoutAtItsOwnSizeAndWidth) {
  Sheet(".big { font-size: 30px; } .wrap { width: 40px; }");
  auto& label = Root().Make<Label>("12 34 56");
  auto& big = Root().Make<Label>("12 34 56");
  big.AddClass("big");
  auto& wrapped = Root().Make<Label>("12 34 56");
  wrapped.AddClass("wrap");
  Ui.Update(0.0f);
  const TextLayout first = label.TextRun();
  EXPECT_GT(big.TextRun().Size.y, first.Size.y);  // not the small label's run
  EXPECT_GT(wrapped.TextRun().Lines, first.Lines);
  // Away and back: the same glyphs where a fresh label lays them out.
  label.SetText("7");
  Ui.Update(0.0f);
  EXPECT_EQ(label.TextRun().Glyphs.size(), 1u);
  label.SetText("12 34 56");
  Ui.Update(0.0f);
  auto& fresh = Root().Make<Label>("12 34 56");
  Ui.Update(0.0f);
  ASSERT_EQ(label.TextRun().Glyphs.size(), first.Glyphs.size());
  for (std::size_t i = 0; i < first.Glyphs.size(); ++i) {
    EXPECT_EQ(label.TextRun().Glyphs[i].Min, fresh.TextRun().Glyphs[i].Min);
    EXPECT_EQ(label.TextRun().Glyphs[i].UvMin, fresh.TextRun().Glyphs[i].UvMin);
  }
  EXPECT_EQ(label.TextRun().Size, first.Size);
}

// The run cache's slots are made with their room and taken oldest first:
// texts past its size, long and rich ones among them, come out of a slot
// that held another text glyph for glyph as a fresh panel lays them out.
TEST_F(UiTest, TextsThroughAFullRunCacheMatchAFreshPanelsLayout) {
  // One atlas for both panels, so a glyph's uv rectangle is the same in each.
  const std::shared_ptr<GlyphAtlas> atlas = GlyphAtlas::LoadDefault(48);
  Ui.SetAtlas(atlas);
  const char* sheet = ".wrap { width: 120px; }";
  Sheet(sheet);
  auto& label = Root().Make<Label>("");
  auto& wrapped = Root().Make<Label>("");
  wrapped.AddClass("wrap");
  const std::string longText(90, 'w');
  // More texts than the cache holds, so the first ones are evicted.
  for (int i = 0; i < 700; ++i) {
    const std::string text = (i % 50 == 0 ? longText : "") + std::to_string(i * 37);
    label.SetText(text);
    wrapped.SetText(text + " " + text);
    Ui.Update(0.0f);
  }
  platform::ui::Panel fresh{"Fresh", {.Mode = PanelScale::ConstantPixelSize}};
  fresh.SetAtlas(atlas);
  fresh.AddStyleSheet(StyleSheet::Parse("test.uss", sheet));
  auto& freshLabel = fresh.Root().Make<Label>("");
  auto& freshWrapped = fresh.Root().Make<Label>("");
  freshWrapped.AddClass("wrap");
  for (const std::string& text :
       {std::string("0"), std::to_string(5 * 37), longText + "0", std::to_string(699 * 37),
        std::string("<color=#ff0000>red</color> and <b>bold</b>"), std::string("x")}) {
    for (Label* l : {&label, &freshLabel}) l->SetText(text);
    for (Label* l : {&wrapped, &freshWrapped}) l->SetText(text + " " + text);
    fresh.Update(0.0f);
    Ui.Update(0.0f);  // after the fresh panel, should its glyphs have grown the atlas
    for (auto [kept, made] : {std::pair{&label, &freshLabel}, {&wrapped, &freshWrapped}}) {
      const TextLayout& a = kept->TextRun();
      const TextLayout& b = made->TextRun();
      EXPECT_EQ(a.Size, b.Size) << text;
      EXPECT_EQ(a.Lines, b.Lines) << text;
      ASSERT_EQ(a.Glyphs.size(), b.Glyphs.size()) << text;
      for (std::size_t i = 0; i < a.Glyphs.size(); ++i) {
        EXPECT_EQ(a.Glyphs[i].Min, b.Glyphs[i].Min) << text << " " << i;
        EXPECT_EQ(a.Glyphs[i].Max, b.Glyphs[i].Max) << text << " " << i;
        EXPECT_EQ(a.Glyphs[i].UvMin, b.Glyphs[i].UvMin) << text << " " << i;
        EXPECT_EQ(a.Glyphs[i].UvMax, b.Glyphs[i].UvMax) << text << " " << i;
        EXPECT_EQ(a.Glyphs[i].Tint, b.Glyphs[i].Tint) << text << " " << i;
      }
    }
  }
}

// A box sized by its one-line text keeps the text on one line: the width
// that comes back through its padding may be a rounding short of the text's
// own, as a 48 px atlas's advances at 14 px are not binary fractions.
TEST_F(UiTest, ATextBoxSizedByItsTextKeepsItOnOneLine) {
  Ui.SetAtlas(GlyphAtlas::LoadDefault(48));
  Sheet(
      ".strip { flex-direction: row; align-self: flex-start; }"
      " .tab { min-width: 140px; padding: 0 22px; margin-right: 6px; }"
      " .tab-text { font-size: 14px; } .wide { padding: 0 37px; }");
  auto& strip = Box(Root(), "strip", {"strip"});
  std::vector<Label*> texts;
  for (const char* name : {"Team overview", "Player builds", "Combat analysis", "Rift"})
    for (bool wide : {false, true}) {
      auto& tab = Box(strip, name, {"tab"});
      if (wide) tab.AddClass("wide");
      auto& text = tab.Make<Label>(name);
      text.AddClass("tab-text");
      texts.push_back(&text);
    }
  Ui.Update(0.0f);
  for (const Label* text : texts) {
    EXPECT_EQ(text->TextRun().Lines, 1) << text->Text();
    EXPECT_GE(text->Parent()->Layout().Width, 140.0f) << text->Text();
  }
}

}  // namespace
}  // namespace velmora::testing

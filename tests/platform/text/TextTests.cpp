// Rich text, UTF-8, the glyph atlas, layout and the text-mesh renderer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/text/RichText.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextMeshRenderer.h"

namespace {

using namespace platform;

// The same colour as #FFB040 in the tags below: FF is 255, B0 is 176 and 40 is 64.
const Color Orange{1.0f, 176.0f / 255.0f, 64.0f / 255.0f, 1.0f};
// The alpha of 0.25 differs from Orange's 1, so a test can tell which of the two a run took.
const Color Base{0.5f, 0.5f, 0.5f, 0.25f};

TEST(RichText, TagsSplitRunsAndEverythingElseIsText) {
  struct Case {
    const char* Input;
    std::vector<TextRun> Runs;
  };
  // A colour tag replaces red, green and blue only; the alpha still comes from the base colour.
  const Color orangeFaded{Orange.r, Orange.g, Orange.b, Base.a};
  // Colours nest: in the fourth case y is black inside the inner tag, and its close brings orange
  // back for z instead of the base colour. Bold is tracked apart from colour, so closing b leaves
  // the orange in place. A tag left open holds to the end of the text.
  const Case cases[] = {
      {"plain", {{U"plain", Base, false}}},
      {"a<b>b</b>c", {{U"a", Base, false}, {U"b", Base, true}, {U"c", Base, false}}},
      {"<color=#FFB040>hot</color> cold", {{U"hot", orangeFaded, false}, {U" cold", Base, false}}},
      {"<color=#FFB040><b>x</b><color=#000000>y</color>z</color>",
       {{U"x", orangeFaded, true},
        {U"y", Color{0, 0, 0, Base.a}, false},
        {U"z", orangeFaded, false}}},
      // Unknown or malformed tags show; a stray close changes nothing.
      {"<i>1 < 2</b>", {{U"<i>1 < 2", Base, false}}},
      {"<color=#FFB04>x</color>", {{U"<color=#FFB04>x", Base, false}}},
      {"<color=red>x", {{U"<color=red>x", Base, false}}},
      {"<b>open", {{U"open", Base, true}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.Input, Base), c.Runs) << c.Input;
  // PlainText reads no tags, so the whole input comes back as one run that is not bold.
  EXPECT_EQ(PlainText("<b>x</b>", Base), (std::vector<TextRun>{{U"<b>x</b>", Base, false}}));
}

TEST(RichText, Utf8DecodesAndReplacesMalformedBytes) {
  // One character each of one, two, three and four bytes.
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\xA5"), U"a\u00E9\u20AC\U0001F525");
  EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD");                      // cut short
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");            // overlong '/'
  // The count of replacements matters: a sequence that can never be valid gives one per byte, here
  // three, while the cut-short start above gives one.
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a surrogate
  EXPECT_EQ(DecodeUtf8("\xFFz"), U"\uFFFDz");
}

// Supplies an atlas made at 24 and settings of the same size, so glyph metrics can be compared
// with layout positions without scaling.
class Atlas : public ::testing::Test {
 protected:
  std::shared_ptr<GlyphAtlas> atlas = GlyphAtlas::LoadDefault(24);
  TextSettings Settings(float maxWidth = 0.0f, TextAlignment alignment = TextAlignment::Left) {
    TextSettings settings;
    settings.Size = 24.0f;
    settings.MaxWidth = maxWidth;
    settings.Alignment = alignment;
    return settings;
  }
  // The width is taken with MaxWidth 0, which sets no limit, so the text is never wrapped. Tags in
  // the text are read, since the default settings are rich.
  float Width(const char* text) { return MeasureText(*atlas, text, Settings()).x; }
};

TEST_F(Atlas, GlyphsAreAddedOnceOnDemandWithCoverage) {
  // The fixture's atlas comes already filled, so this test swaps in an empty one to count from
  // zero.
  atlas = GlyphAtlas::LoadDefault(24, AtlasFill::OnDemand);
  EXPECT_EQ(atlas->GlyphCount(), 0);
  const Glyph a = atlas->Get(U'A', false);
  const Glyph again = atlas->Get(U'A', false);
  const Glyph bold = atlas->Get(U'A', true);
  // The two weights of A are separate entries, and the repeated request adds none.
  EXPECT_EQ(atlas->GlyphCount(), 2);
  EXPECT_EQ(a.X, again.X);
  EXPECT_GT(bold.Advance, a.Advance);
  // Counts the pixels more than half covered inside the glyph's rectangle. The texture holds one
  // value per pixel, row after row, so a pixel is found at y * width + x.
  int covered = 0;
  const auto& pixels = atlas->Texture()->Pixels();
  for (int y = a.Y; y < a.Y + a.Height; ++y)
    for (int x = a.X; x < a.X + a.Width; ++x)
      covered += pixels[static_cast<std::size_t>(y * atlas->Texture()->Width() + x)] > 128;
  EXPECT_GT(covered, a.Width);  // a letter, not a blank
  // A space takes no pixels but still moves the pen on.
  EXPECT_EQ(atlas->Get(U' ', false).Width, 0);
  EXPECT_GT(atlas->Get(U' ', false).Advance, 0.0f);
}

// A made atlas holds every character the game's texts use, in both weights,
// so laying those texts out renders and grows nothing. Its glyphs are packed
// in the baking's order rather than the texts', so their rectangles (and uv
// rectangles) differ from an atlas filled on demand; what each holds, the
// metrics and the placed quads are the same, so drawn text is the same.
TEST(BakedAtlas, HoldsTheGameCharactersAndLaysTextOutAsOneFilledOnDemand) {
  const auto baked = GlyphAtlas::LoadDefault(24);
  const auto onDemand = GlyphAtlas::LoadDefault(24, AtlasFill::OnDemand);
  EXPECT_EQ(baked->GlyphCount(), static_cast<int>(2 * GlyphAtlas::GameCharacters.size()));
  // The size is noted before any layout, so the checks after the loop can tell whether the texture
  // grew.
  const int width = baked->Texture()->Width(), height = baked->Texture()->Height();

  const char* texts[] = {
      "Frost Bolt 1234567890 ZAP!", "<b>PLASMA</b> x3 -12.5%",
      "Mage \u00B7 Level 7",        "90\u00B0/s fan",
      "Reconnecting\u2026",         "this ability\u2019s cooldown \u2014 Hub \u00BB Tree"};
  TextSettings settings;
  // The text size differs from the 24 the atlases were made at, so the quads are also compared
  // away from the atlas size.
  settings.Size = 18.0f;
  for (const char* text : texts) {
    const TextLayout a = LayOutText(*baked, text, settings);
    const TextLayout b = LayOutText(*onDemand, text, settings);
    EXPECT_EQ(a.Size, b.Size) << text;
    ASSERT_EQ(a.Glyphs.size(), b.Glyphs.size()) << text;
    for (std::size_t i = 0; i < a.Glyphs.size(); ++i) {
      EXPECT_EQ(a.Glyphs[i].Min, b.Glyphs[i].Min) << text << " " << i;
      EXPECT_EQ(a.Glyphs[i].Max, b.Glyphs[i].Max) << text << " " << i;
    }
  }
  // The count is checked before the Get calls below; any character in the texts that was missing
  // from the baked atlas would have raised it.
  EXPECT_EQ(baked->GlyphCount(), static_cast<int>(2 * GlyphAtlas::GameCharacters.size()));
  EXPECT_EQ(baked->Texture()->Width(), width);
  EXPECT_EQ(baked->Texture()->Height(), height);

  // Copies out a glyph's rectangle row by row. Each atlas is read with its own width and the
  // glyph's own corner, so equal shapes compare equal wherever they are packed.
  const auto coverage = [](const GlyphAtlas& atlas, const Glyph& g) {
    std::vector<std::uint8_t> out;
    const auto& pixels = atlas.Texture()->Pixels();
    for (int y = g.Y; y < g.Y + g.Height; ++y)
      for (int x = g.X; x < g.X + g.Width; ++x)
        out.push_back(pixels[static_cast<std::size_t>(y * atlas.Texture()->Width() + x)]);
    return out;
  };
  for (const bool bold : {false, true})
    for (const char32_t c : GlyphAtlas::GameCharacters) {
      const Glyph a = baked->Get(c, bold);
      const Glyph b = onDemand->Get(c, bold);
      // X and Y are left out of the comparison, as only the packing decides them.
      EXPECT_EQ(std::tie(a.Width, a.Height, a.BearingX, a.BearingY, a.Advance),
                std::tie(b.Width, b.Height, b.BearingX, b.BearingY, b.Advance))
          << static_cast<unsigned>(c) << " " << bold;
      EXPECT_EQ(coverage(*baked, a), coverage(*onDemand, b)) << static_cast<unsigned>(c);
    }
}

TEST_F(Atlas, GrowingKeepsEveryGlyphWhereItWas) {
  // The rectangle is taken once, before the atlas grows, and used for both copies. If growing
  // moved the glyph, the second copy would read other pixels.
  const Glyph first = atlas->Get(U'Q', false);
  std::vector<std::uint8_t> before;
  // The pixels and the width are fetched on every call and not kept, because the texture may have
  // changed between the two copies.
  const auto copy = [&](std::vector<std::uint8_t>& into) {
    into.clear();
    const auto& pixels = atlas->Texture()->Pixels();
    for (int y = first.Y; y < first.Y + first.Height; ++y)
      for (int x = first.X; x < first.X + first.Width; ++x)
        into.push_back(pixels[static_cast<std::size_t>(y * atlas->Texture()->Width() + x)]);
  };
  copy(before);
  // The range has 256 characters, each added in one weight: bold for even codes, regular for odd
  // ones.
  for (char32_t c = 0x400; c < 0x500; ++c) atlas->Get(c, c % 2 == 0);  // Cyrillic, both weights
  EXPECT_GT(atlas->Texture()->Height(), 256);
  std::vector<std::uint8_t> after;
  copy(after);
  EXPECT_EQ(before, after);
}

TEST_F(Atlas, MissingFontIsRefusedByName) {
  EXPECT_THROW(Font::Load("/nonexistent/font.ttf", 16), Error);
  // The font file is a good one here, so the refusal is about the size of 0 and has its own error
  // type.
  EXPECT_THROW(Font::Load(DefaultFontPath(false), 0), ArgumentError);
}

TEST_F(Atlas, LayoutWrapsAtSpacesAndBreaksLongWords) {
  const float word = Width("aaaa");
  // The box is 2.2 words wide: two words and a space fit as long as the space is under a fifth of
  // a word, and a third word cannot. The size reported is that of the widest line, here the first.
  const TextLayout wrapped = LayOutText(*atlas, "aaaa aaaa aaaa", Settings(word * 2.2f));
  EXPECT_EQ(wrapped.Lines, 2);  // two words fit the first line, with the space
  EXPECT_FLOAT_EQ(wrapped.Size.x, Width("aaaa aaaa"));
  EXPECT_EQ(wrapped.Glyphs.size(), 12u);  // spaces draw nothing

  // Twelve letters in a box exactly four letters wide make three full lines; a line that just fits
  // is not broken.
  EXPECT_EQ(LayOutText(*atlas, "aaaaaaaaaaaa", Settings(word)).Lines, 3);
  // The empty line between the two breaks counts as a line.
  EXPECT_EQ(LayOutText(*atlas, "one\n\ntwo", Settings()).Lines, 3);
  // Empty text has no lines at all, not one empty line.
  EXPECT_EQ(LayOutText(*atlas, "", Settings()).Lines, 0);
  EXPECT_EQ(MeasureText(*atlas, "", Settings()), Vector2(0.0f));
  // Trailing spaces do not widen a line; leading ones do.
  EXPECT_FLOAT_EQ(Width("ab   "), Width("ab"));
  EXPECT_GT(Width("  ab"), Width("ab"));
  // Tags take no room; bold does.
  EXPECT_FLOAT_EQ(Width("<color=#FFFFFF>ab</color>"), Width("ab"));
  EXPECT_GT(Width("<b>ab</b>"), Width("ab"));
}

// Kept room holds nothing of the text before: each layout into it equals a
// fresh one, after longer, wrapped, rich, plain and empty texts alike.
TEST_F(Atlas, LayingOutIntoKeptRoomMatchesAFreshLayout) {
  const float word = Width("aaaa");
  TextSettings plain = Settings(word * 2.2f, TextAlignment::Right);
  // With Rich off the tags are laid out as letters, so this text places far more glyphs than the x
  // and y it would otherwise show.
  plain.Rich = false;
  plain.Tint = Orange;
  TextSettings spaced = Settings(0.0f, TextAlignment::Center);
  spaced.LetterSpacing = 3.0f;
  // The order is part of the test: the long first text leaves much behind, then short and empty
  // ones follow, so leftover glyphs, lines or sizes would show. "<b>" alone is text that yields no
  // glyphs.
  const std::pair<const char*, TextSettings> texts[] = {
      {"<color=#FFB040>hot <b>and</b></color> cold\nagain and again", Settings(word * 2.2f)},
      {"12", Settings()},
      {"", Settings()},
      {"<b>x</b> <b>y</b>", plain},
      {"aaaaaaaaaaaa", Settings(word)},
      {"<b>1024</b>", spaced},
      {"<b>", Settings()},
      {"7", Settings()},
  };
  // Both objects live across the whole loop and are never cleared here; LayOutText has to reset
  // them itself.
  TextLayout kept;
  TextScratch scratch;
  for (const auto& [text, settings] : texts) {
    LayOutText(*atlas, text, settings, kept, scratch);
    const TextLayout fresh = LayOutText(*atlas, text, settings);
    EXPECT_EQ(kept.Lines, fresh.Lines) << text;
    EXPECT_EQ(kept.Size, fresh.Size) << text;
    ASSERT_EQ(kept.Glyphs.size(), fresh.Glyphs.size()) << text;
    for (std::size_t i = 0; i < fresh.Glyphs.size(); ++i) {
      const PlacedGlyph& a = kept.Glyphs[i];
      const PlacedGlyph& b = fresh.Glyphs[i];
      // The texture rectangles can be compared too, since both layouts use the same atlas.
      EXPECT_TRUE(a.Min == b.Min && a.Max == b.Max && a.UvMin == b.UvMin && a.UvMax == b.UvMax &&
                  a.Tint == b.Tint)
          << text << " glyph " << i;
    }
  }
}

TEST_F(Atlas, LetterSpacingOpensTheGapsBetweenLettersButNotAfterTheLast) {
  TextSettings spaced = Settings();
  spaced.LetterSpacing = 5.0f;
  const TextLayout plain = LayOutText(*atlas, "VELMORA", Settings());
  const TextLayout wide = LayOutText(*atlas, "VELMORA", spaced);
  ASSERT_EQ(wide.Glyphs.size(), 7u);
  // Seven letters have six gaps, so the line grows by 30.
  EXPECT_FLOAT_EQ(wide.Size.x, plain.Size.x + 6 * 5.0f);
  // Each letter is moved by all the gaps before it: the first stays put and the last moves by 30.
  for (std::size_t i = 0; i < 7; ++i)
    EXPECT_NEAR(wide.Glyphs[i].Min.x, plain.Glyphs[i].Min.x + 5.0f * static_cast<float>(i), 1e-3f);
  // Centred on the spaced width; a box as wide as the spaced word keeps it
  // on one line, one pixel less breaks it.
  spaced.Alignment = TextAlignment::Center;
  // The box is 40 wider than the line, so centring leaves 20 on the left.
  spaced.MaxWidth = wide.Size.x + 40.0f;
  EXPECT_NEAR(LayOutText(*atlas, "VELMORA", spaced).Glyphs[0].Min.x, wide.Glyphs[0].Min.x + 20.0f,
              1e-3f);
  // Width measures without spacing, so adding 5 gives exactly the two letters and their one gap.
  // Each "ab" then fills a line, and the space at the break adds neither its width nor a gap.
  spaced.MaxWidth = Width("ab") + 5.0f;
  EXPECT_EQ(LayOutText(*atlas, "ab ab", spaced).Lines, 2);
  EXPECT_FLOAT_EQ(LayOutText(*atlas, "ab ab", spaced).Size.x, Width("ab") + 5.0f);
  // One less than the letters and their gap need, so even a single "ab" is split between its
  // letters.
  spaced.MaxWidth = Width("ab") + 4.0f;
  EXPECT_EQ(LayOutText(*atlas, "ab", spaced).Lines, 2);
}

TEST_F(Atlas, LinesAlignInTheirBox) {
  const float box = 400.0f;
  const float word = Width("ab");
  // Each pair gives the left edge expected of the line: 0, half of the free room or all of it.
  for (auto [alignment, left] :
       {std::pair{TextAlignment::Left, 0.0f}, std::pair{TextAlignment::Center, (box - word) / 2},
        std::pair{TextAlignment::Right, box - word}}) {
    const TextLayout layout = LayOutText(*atlas, "ab", Settings(box, alignment));
    ASSERT_EQ(layout.Glyphs.size(), 2u);
    // A glyph's quad starts at the pen position plus its bearing, so the bearing is added to the
    // line's edge before comparing.
    const float bearing = static_cast<float>(atlas->Get(U'a', false).BearingX);
    EXPECT_NEAR(layout.Glyphs[0].Min.x, left + bearing, 1e-3f) << static_cast<int>(alignment);
  }
}

TEST_F(Atlas, TextRendererDrawsOneQuadPerVisibleGlyphWithTheAtlas) {
  Platform host;
  GameObject& eye = GameObject::Create("Camera");
  eye.Transform().SetPosition({0.0f, 0.0f, -5.0f});
  eye.AddComponent<Camera>();
  auto material = std::make_shared<Material>("Velmora/Text", "Label");
  auto& text = GameObject::Create("Label").AddComponent<TextMeshRenderer>(atlas);
  text.SetMaterial(material);
  text.SetText("<b>Hi</b> there");
  host.Step(1.0 / 60.0, 1);
  ASSERT_EQ(host.DrawRecords().size(), 1u);
  const DrawRecord& record = host.DrawRecords()[0];
  EXPECT_EQ(record.Shader, "Velmora/Text");
  EXPECT_EQ(record.Queue, 3000);
  // "Hi" and "there" have seven letters with four corners each; the space and the tags add no
  // vertices.
  EXPECT_EQ(record.VertexCount, 7 * 4);
  EXPECT_EQ(std::get<TexturePtr>(record.Properties.at("_MainTex")), atlas->Texture());

  // Empty text leaves no draw record at all, not one with zero vertices, and the record of the
  // earlier step is gone as well.
  text.SetText("");
  host.Step(1.0 / 60.0, 1);
  EXPECT_TRUE(host.DrawRecords().empty());
}

}  // namespace

// Coverage anti-aliasing, shared edges, formats and repeatability; the
// procedural textures.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/assets/ProceduralTextures.h"
#include "platform/assets/Rasteriser.h"
#include "platform/core/Errors.h"
#include "platform/core/Noise.h"

namespace {

using namespace platform;

const Color White = Colors::White;

// Reads the fourth byte of a pixel, with rows stored one after another. On a texture 4 wide, pixel
// (2, 1) is at (1 * 4 + 2) * 4 + 3 = 27. Valid just for four bytes a pixel, so not for RgbaHalf,
// and x and y are not checked.
std::uint8_t AlphaAt(const Texture2D& texture, int x, int y) {
  return texture.Pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.Width()) +
                           static_cast<std::size_t>(x)) *
                              4 +
                          3];
}

// The last triangle reaches far off the 4 by 4 canvas, which also exercises clipping; its edge at
// x = 1.5 cuts pixel (1, 1), spanning 1 to 2, down the middle.
TEST(Rasteriser, ATriangleCoveringHalfAPixelGivesItHalfAlpha) {
  // Diagonal halves of pixel (1, 1), each way round, and a vertical half.
  const Vector2 triangles[][3] = {
      {{1, 1}, {2, 1}, {2, 2}},
      {{1, 1}, {2, 2}, {1, 2}},
      {{1, 1}, {1, 2}, {2, 2}},  // clockwise
      {{1.5f, -100}, {1.5f, 100}, {-1000, 1.5f}},
  };
  for (const auto& t : triangles) {
    Rasteriser canvas(4, 4);
    canvas.Triangle(t[0], t[1], t[2], White);
    auto texture = canvas.ToTexture("half");
    const int alpha = AlphaAt(*texture, 1, 1);
    // Half of 255 is 127.5, so either rounding passes.
    EXPECT_NEAR(alpha, 128, 1);
    // The triangles touch this pixel at most along its border at x = 2, which must add no
    // coverage.
    EXPECT_EQ(AlphaAt(*texture, 2, 1), 0);
    EXPECT_EQ(texture->Pixels()[(1 * 4 + 1) * 4], 255);  // straight colour stays white
  }
}

TEST(Rasteriser, TrianglesSharingAnEdgeLeaveNoSeam) {
  // A quad split along a slanted diagonal that crosses many pixels.
  const RasterVertex corners[] = {{{0.3f, 0.2f}, White},
                                  {{15.7f, 0.2f}, White},
                                  {{15.7f, 15.9f}, White},
                                  {{0.3f, 15.9f}, White}};
  const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
  Rasteriser canvas(16, 16);
  // Both triangles go in one Draw so that their shares of a pixel add up. Blended one after the
  // other, two halves would give 0.5 + 0.5 * 0.5 = 0.75, or 191, and show as a seam along the
  // diagonal.
  canvas.Draw(corners, indices);
  auto texture = canvas.ToTexture("quad");
  // The diagonal runs close to pixels (i, i). Pixels 0 and 15 are left out because the quad covers
  // them only in part, from 0.3 and up to 15.7 across.
  for (int i = 1; i < 15; ++i) EXPECT_EQ(AlphaAt(*texture, i, i), 255) << "pixel " << i;
  EXPECT_EQ(AlphaAt(*texture, 8, 12), 255);
}

TEST(Rasteriser, SeparateCallsBlendOverAndColoursInterpolate) {
  Rasteriser canvas(8, 8);
  canvas.Clear(Colors::Black);
  // Pixel (1, 1) lies wholly inside, so only the colour's alpha counts: red is 1 * 0.5 + 0 * 0.5 =
  // 0.5, and alpha is 0.5 + 1 * 0.5 = 1.
  canvas.Triangle({0, 0}, {8, 0}, {0, 8}, Color(1.0f, 0.0f, 0.0f, 0.5f));
  const Color blended = canvas.Pixel(1, 1);
  EXPECT_NEAR(blended.r, 0.5f, 1e-5f);
  EXPECT_NEAR(blended.a, 1.0f, 1e-5f);

  Rasteriser shaded(2, 1);
  // The quad overshoots the one-row canvas above and below, so coverage is full and only the ramp
  // shows. Pixel centres at x = 0.5 and 1.5 of a width of 2 give 0.25 and 0.75.
  const RasterVertex ramp[] = {{{0, -1}, Color(0, 0, 0, 1)},
                               {{2, -1}, Color(1, 1, 1, 1)},
                               {{2, 3}, Color(1, 1, 1, 1)},
                               {{0, 3}, Color(0, 0, 0, 1)}};
  const std::uint32_t quad[] = {0, 1, 2, 0, 2, 3};
  shaded.Draw(ramp, quad);
  EXPECT_NEAR(shaded.Pixel(0, 0).r, 0.25f, 1e-4f);
  EXPECT_NEAR(shaded.Pixel(1, 0).r, 0.75f, 1e-4f);

  const RasterVertex one[] = {{{0, 0}, White}};
  // Index 1 points past the single vertex, so Draw must refuse it before reading.
  const std::uint32_t outside[] = {0, 0, 1};
  EXPECT_THROW(shaded.Draw(one, outside), ArgumentError);
  // These indices are in range, but two of them do not make a whole triangle.
  const std::uint32_t two[] = {0, 0};
  EXPECT_THROW(shaded.Draw(one, two), ArgumentError);
}

TEST(Rasteriser, TheSameCallsGiveTheSameBytesInEitherFormat) {
  auto paint = [](TextureFormat format) {
    Rasteriser canvas(32, 32);
    canvas.Triangle({2.3f, 1.7f}, {29.1f, 5.2f}, {11.4f, 30.8f}, Color(0.9f, 0.4f, 0.1f, 0.8f));
    canvas.Triangle({30.0f, 30.0f}, {-4.0f, 20.0f}, {20.0f, -3.0f}, Color(0.1f, 0.5f, 1.0f, 0.5f));
    return canvas.ToTexture("painted", format);
  };
  // Each call paints on a canvas of its own, so equal bytes mean the result depends on nothing
  // left over from an earlier run.
  EXPECT_EQ(paint(TextureFormat::Rgba8)->Pixels(), paint(TextureFormat::Rgba8)->Pixels());
  auto half = paint(TextureFormat::RgbaHalf);
  EXPECT_EQ(half->Pixels(), paint(TextureFormat::RgbaHalf)->Pixels());
  // Four channels of two bytes each make eight bytes a pixel.
  ASSERT_EQ(half->Pixels().size(), 32u * 32u * 8u);
  EXPECT_EQ(half->Format(), TextureFormat::RgbaHalf);
}

TEST(HalfFloats, RoundTripAndRoundToNearest) {
  struct Case {
    float Value;
    std::uint16_t Half;
  };
  // Covers the edges of the format: 65504 is the largest finite half, 1e6 overflows to infinity
  // (0x7C00), and 5.96e-8 is the smallest subnormal. Halves just above 1 are 1/1024 apart, so 1 +
  // 1/4096 is a quarter step and rounds down to 1.
  const Case cases[] = {
      {0.0f, 0x0000},     {1.0f, 0x3C00}, {-2.0f, 0xC000},         {0.5f, 0x3800},
      {65504.0f, 0x7BFF}, {1e6f, 0x7C00}, {5.9604645e-8f, 0x0001}, {1.0f + 1.0f / 4096.0f, 0x3C00}};
  for (const Case& each : cases) {
    EXPECT_EQ(HalfFromFloat(each.Value), each.Half) << each.Value;
    // The overflowing and the rounded value lost information on the way in, so they can't come
    // back equal and are left out.
    if (each.Half != 0x7C00 && each.Value != 1.0f + 1.0f / 4096.0f) {
      EXPECT_EQ(FloatFromHalf(each.Half), each.Value);
    }
  }
}

TEST(ProceduralTextures, SolidGradientCheckerAndPerlin) {
  const Color orange(1.0f, 0.5f, 0.0f, 1.0f);
  auto solid = ProceduralTextures::Solid("Solid", 2, 2, orange);
  // 0.5 * 255 = 127.5 is stored as 128: channels round to nearest, they are not cut off.
  EXPECT_EQ(solid->Pixels(), (std::vector<std::uint8_t>{255, 128, 0, 255, 255, 128, 0, 255, 255,
                                                        128, 0, 255, 255, 128, 0, 255}));

  // Texels sample the gradient at their centres: the first of four is at 0.5 / 4 = 0.125, or 31.9
  // of 255, and the last at 3.5 / 4 = 0.875, or 223.1.
  auto ramp = ProceduralTextures::Gradient("Ramp", 4, 1, Gradient(Colors::Black, Colors::White));
  EXPECT_EQ(ramp->Pixels()[0], 32);    // 0.125
  EXPECT_EQ(ramp->Pixels()[12], 223);  // 0.875

  // Cells are 2 pixels wide, so (1, 1) shares the white corner cell, (2, 0) and (0, 2) fall in
  // black neighbours, and (3, 3) is white again one cell along on both axes.
  auto checker = ProceduralTextures::Checker("Checker", 4, 4, 2, Colors::White, Colors::Black);
  auto red = [&](int x, int y) {
    return checker->Pixels()[static_cast<std::size_t>(y * 4 + x) * 4];
  };
  EXPECT_EQ(red(0, 0), 255);
  EXPECT_EQ(red(1, 1), 255);
  EXPECT_EQ(red(2, 0), 0);
  EXPECT_EQ(red(0, 2), 0);
  EXPECT_EQ(red(3, 3), 255);
  EXPECT_THROW(ProceduralTextures::Checker("Bad", 4, 4, 0, Colors::White, Colors::Black),
               ArgumentError);

  auto noise =
      ProceduralTextures::Perlin("Noise", 8, 8, 0.37f, {3.0f, 5.0f}, Colors::Black, Colors::White);
  EXPECT_EQ(noise->Pixels(), ProceduralTextures::Perlin("Noise", 8, 8, 0.37f, {3.0f, 5.0f},
                                                        Colors::Black, Colors::White)
                                 ->Pixels());
  // Pixel (0, 0) samples the noise at its centre: 0.5 times the scale, plus the offset for that
  // axis. The tolerance of 0.51 allows for rounding to a whole byte.
  const float expected = Noise::Perlin(0.5f * 0.37f + 3.0f, 0.5f * 0.37f + 5.0f);
  EXPECT_NEAR(noise->Pixels()[0], expected * 255.0f, 0.51f);

  auto glow = ProceduralTextures::Solid("Glow", 1, 1, Color(4.0f, 1.0f, 0.0f, 1.0f),
                                        TextureFormat::RgbaHalf);
  std::uint16_t red16 = 0;
  // Copies the first channel out of the byte buffer, as reading it through a cast pointer would
  // break the aliasing rules.
  std::memcpy(&red16, glow->Pixels().data(), sizeof red16);
  EXPECT_EQ(FloatFromHalf(red16), 4.0f);  // above 1 kept
}

}  // namespace

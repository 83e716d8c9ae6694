#pragma once
// One FreeType face at one pixel size. Glyphs come out as coverage bitmaps
// with the metrics that place them on a baseline.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// In pixels at the face's size; the descender is negative below the baseline.
struct FontMetrics {
  float Ascender = 0.0f;
  float Descender = 0.0f;
  float LineHeight = 0.0f;
};

// Coverage rows top first, one byte a pixel.
struct GlyphBitmap {
  int Width = 0;
  int Height = 0;
  int BearingX = 0;
  int BearingY = 0;  // from the baseline up to the top row
  float Advance = 0.0f;
  std::vector<std::uint8_t> Coverage;
};

class Font {
 public:
  // Throws platform::Error when the file cannot be opened as a face, and
  // ArgumentError for a size below 1.
  static std::shared_ptr<Font> Load(const std::string& path, int pixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Path() const noexcept { return _path; }
  int PixelSize() const noexcept { return _pixelSize; }
  const FontMetrics& Metrics() const noexcept { return _metrics; }
  // False when the face has no glyph for the code point.
  bool Render(char32_t codePoint, GlyphBitmap& out) const;

 private:
  struct Face;
  Font(std::string path, int pixelSize, std::unique_ptr<Face> face);

  std::string _path;
  int _pixelSize;
  std::unique_ptr<Face> _face;
  FontMetrics _metrics;
};

// The faces the Debian package fonts-dejavu-core installs.
std::string DefaultFontPath(bool bold);

}  // namespace platform

/*
 * Opens a font file with FreeType at a fixed pixel size and renders single glyphs into bitmaps the
 * caller owns. Load does the steps that can fail and passes the finished face to the private
 * constructor, which reads the metrics. Render then reuses that face, whose glyph slot is
 * overwritten by each call, so one Font must not render on two threads at once.
 */
#include "platform/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "platform/core/Errors.h"

namespace platform {

namespace {
// FreeType's 26.6 fixed point to pixels.
float FromSubpixels(FT_Pos value) { return static_cast<float>(value) / 64.0f; }
}  // namespace

// The face must go before the library that made it. Either may be null when Load throws partway,
// and the destructor then frees just what was opened.
struct Font::Face {
  FT_Library Library = nullptr;
  FT_Face Handle = nullptr;
  ~Face() {
    if (Handle) FT_Done_Face(Handle);
    if (Library) FT_Done_FreeType(Library);
  }
};

std::shared_ptr<Font> Font::Load(const std::string& path, int pixelSize) {
  if (pixelSize < 1) throw ArgumentError("font size must be at least 1 pixel");
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->Library) != 0) throw Error("FreeType could not start");
  if (FT_New_Face(face->Library, path.c_str(), 0, &face->Handle) != 0)
    throw Error("cannot open font \"" + path + "\"");
  // A width of 0 means the same as the height.
  if (FT_Set_Pixel_Sizes(face->Handle, 0, static_cast<FT_UInt>(pixelSize)) != 0)
    throw Error("font \"" + path + "\" has no size " + std::to_string(pixelSize));
  // The constructor is private, so make_shared could not reach it.
  return std::shared_ptr<Font>(new Font(path, pixelSize, std::move(face)));
}

Font::Font(std::string path, int pixelSize, std::unique_ptr<Face> face)
    : _path(std::move(path)), _pixelSize(pixelSize), _face(std::move(face)) {
  // These are valid only because Load has already set the size.
  const FT_Size_Metrics& metrics = _face->Handle->size->metrics;
  _metrics.Ascender = FromSubpixels(metrics.ascender);
  _metrics.Descender = FromSubpixels(metrics.descender);
  _metrics.LineHeight = FromSubpixels(metrics.height);
}

Font::~Font() = default;

bool Font::Render(char32_t codePoint, GlyphBitmap& out) const {
  FT_Face face = _face->Handle;
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(codePoint));
  // Index 0 is the face's "missing glyph" box; returning false lets the caller choose another
  // font. Out is left untouched on both failures.
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.Width = static_cast<int>(bitmap.width);
  out.Height = static_cast<int>(bitmap.rows);
  out.BearingX = slot->bitmap_left;
  out.BearingY = slot->bitmap_top;
  // The advance is in 64ths of a pixel: 640 becomes 10.0.
  out.Advance = FromSubpixels(slot->advance.x);
  // A space has no pixels, so its coverage is empty while its advance still counts.
  out.Coverage.assign(static_cast<std::size_t>(out.Width) * static_cast<std::size_t>(out.Height),
                      0);
  for (int row = 0; row < out.Height; ++row) {
    // FreeType's rows may be padded, so they are copied one at a time and packed. With width 5 and
    // pitch 8, row 2 is read from byte 16 and stored at byte 10.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    if (out.Width > 0)
      std::memcpy(out.Coverage.data() + static_cast<std::size_t>(row * out.Width), source,
                  static_cast<std::size_t>(out.Width));
  }
  return true;
}

// Only names the path; a missing file shows up when Load opens it.
std::string DefaultFontPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

}  // namespace platform

/*
 * Encodes a tightly packed buffer of 8-bit RGBA pixels, top row first, through libpng and reports
 * success as a bool.
 */
#pragma once
// Writes what a smoke program's camera saw as an RGBA PNG.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace smoke {

inline bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error in the calls below jumps back here with a nonzero value, so this one branch
  // frees the structs and closes the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // A row is w * 4 bytes: at w = 1280, row 2 starts at byte 10240.
  for (int y = 0; y < h; ++y)
    png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered bytes, so a late write failure also returns false.
  return std::fclose(file) == 0;
}

}  // namespace smoke

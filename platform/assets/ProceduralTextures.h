#pragma once
// Stand-in textures made from simple rules, until the painter bakes real
// ones: a flat colour, a gradient, a checker board and Perlin noise. Each
// comes in 8-bit RGBA or, where asked, 16-bit float RGBA (values above 1
// kept, for glows). Sizes below 1 throw ArgumentError.
#include <memory>
#include <string>

#include "platform/render/Gradient.h"
#include "platform/render/Texture.h"

namespace platform::ProceduralTextures {

std::shared_ptr<Texture2D> Solid(std::string name, int width, int height, Color color,
                                 TextureFormat format = TextureFormat::Rgba8);

enum class GradientAxis { Horizontal, Vertical };
// Left to right (or bottom to top), sampled at pixel centres.
std::shared_ptr<Texture2D> Gradient(std::string name, int width, int height,
                                    const platform::Gradient& gradient,
                                    GradientAxis axis = GradientAxis::Horizontal,
                                    TextureFormat format = TextureFormat::Rgba8);

// Squares of `cell` pixels, `first` at the bottom left.
std::shared_ptr<Texture2D> Checker(std::string name, int width, int height, int cell, Color first,
                                   Color second, TextureFormat format = TextureFormat::Rgba8);

// Noise::Perlin at (x, y) * `scale` + `offset` per pixel centre, mapping 0..1
// from `low` to `high`.
std::shared_ptr<Texture2D> Perlin(std::string name, int width, int height, float scale,
                                  Vector2 offset, Color low, Color high,
                                  TextureFormat format = TextureFormat::Rgba8);

}  // namespace platform::ProceduralTextures

#pragma once
// The materials that looks made in code build again and again: a lit
// surface, the same with a glow, an alpha-blended veil and the particle
// blends. Each call makes a new material, so a caller may go on to set its
// own properties on it.
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTypes.h"

namespace presentation::Materials {

// "Velmora/Lit" in a colour, with a gloss from 0 (chalk) to 1 (polished).
platform::MaterialPtr Lit(const std::string& name, platform::Color colour, float gloss);
// A lit surface that glows in its own colour, times strength; gloss 0.6.
platform::MaterialPtr Glowing(const std::string& name, platform::Color colour, float strength);
// A lit surface that glows in another colour.
platform::MaterialPtr Emissive(const std::string& name, platform::Color colour, float gloss,
                               platform::Color emission);
// Drawn after the opaque world and writing no depth, blended by its alpha over
// what is behind it, or added to it with destination One; faces cull as the
// shader says.
platform::MaterialPtr Layered(
    const std::string& shader, const std::string& name,
    platform::BlendFactor destination = platform::BlendFactor::OneMinusSrcAlpha);
// Layered, on both faces.
platform::MaterialPtr Transparent(
    const std::string& shader, const std::string& name,
    platform::BlendFactor destination = platform::BlendFactor::OneMinusSrcAlpha);
// Transparent and alpha-blended, in a colour.
platform::MaterialPtr Translucent(const std::string& shader, const std::string& name,
                                  platform::Color colour);
// A "Velmora/Particle" material that adds to what is behind it (source alpha,
// one) and writes no depth.
platform::MaterialPtr Additive(const std::string& name);
// A "Velmora/Particle" material that covers what is behind it by its alpha
// (smoke, dust) and writes no depth.
platform::MaterialPtr Blended(const std::string& name);

}  // namespace presentation::Materials

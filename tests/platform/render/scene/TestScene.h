#pragma once
// The render test scene: lit and unlit opaque meshes, a skinned figure that
// walks and waves, a transparent sphere, a line, a trail that circles, a
// brazier's embers (an additive particle system), a render texture shown on
// a quad, a key light with shadows, two point lights, a caption of rich
// text and an interface panel. Both the headless tests and the real-window
// smoke program build it.
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/text/GlyphAtlas.h"

namespace velmora::testing {

struct TestScene {
  platform::MaterialPtr Lit;
  platform::MaterialPtr Unlit;
  platform::MaterialPtr Glass;
  platform::MaterialPtr LineMaterial;
  platform::MaterialPtr Screen;
  platform::MaterialPtr Caption;
  platform::MaterialPtr Embers;
  std::shared_ptr<platform::RenderTexture> Minimap;
  std::shared_ptr<platform::GlyphAtlas> Glyphs;
};

// Builds into the active scene; the screen is taken as it is.
TestScene BuildTestScene();

}  // namespace velmora::testing

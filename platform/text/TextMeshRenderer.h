#pragma once
// Text drawn as a mesh of glyph quads in the object's xy plane (y up), with
// the atlas as the material's _MainTex through the property block. The
// mesh is rebuilt only when the text, its settings or the atlas's size
// change.
#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"

namespace platform {

class TextMeshRenderer final : public Renderer {
 public:
  TextMeshRenderer();
  explicit TextMeshRenderer(std::shared_ptr<GlyphAtlas> atlas);

  void SetAtlas(std::shared_ptr<GlyphAtlas> atlas);
  const std::shared_ptr<GlyphAtlas>& Atlas() const noexcept { return _atlas; }
  const std::string& Text() const noexcept { return _text; }
  void SetText(std::string text);
  const TextSettings& Settings() const noexcept { return _settings; }
  void SetSettings(const TextSettings& settings);
  // Object units per layout pixel.
  void SetPixelScale(float scale);
  float PixelScale() const noexcept { return _pixelScale; }
  // Where the object's origin sits in the text's box: (0, 0) its top left,
  // (0.5, 0.5) its centre, (1, 1) its bottom right.
  void SetPivot(Vector2 pivot);
  Vector2 Pivot() const noexcept { return _pivot; }
  // The layout of the last build, in layout pixels.
  const TextLayout& Layout();

  const Mesh* FrameMesh(Vector3 eye) override;

 private:
  void Rebuild();

  std::shared_ptr<GlyphAtlas> _atlas;
  std::string _text;
  TextSettings _settings;
  float _pixelScale = 0.01f;
  Vector2 _pivot{0.0f, 0.0f};
  TextLayout _layout;
  Mesh _mesh{"Text"};
  bool _dirty = true;
  int _atlasWidth = 0;
  int _atlasHeight = 0;
};

}  // namespace platform

#pragma once
// A panel standing in the world: its object's local x-y plane, centred on
// the object, `PixelsPerUnit` panel units to a world unit, facing -z (the
// way a camera looking along +z sees it). It is not drawn over the screen:
// it is a renderer whose mesh is the painted panel, drawn in the
// transparent pass (blended, no depth write, seen from both sides), and
// the pointer reaches it through a camera's ray.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PanelMesh.h"

namespace platform {
class Camera;
}

namespace platform::ui {

class WorldPanel final : public Renderer {
 public:
  WorldPanel(std::string name, Vector2 size, float pixelsPerUnit = 100.0f);

  ui::Panel& Panel() noexcept { return _panel; }
  Element& Root() noexcept { return _panel.Root(); }
  float PixelsPerUnit() const noexcept { return _pixelsPerUnit; }

  // Panel units (y down) to the world point on the panel and back.
  Vector3 PanelToWorld(Vector2 point) const;
  // The point where the camera's ray through the screen pixel (y up) meets
  // the panel, in panel units; none when it misses or runs away from it.
  std::optional<Vector2> ScreenToPanel(Vector2 pixel, const Camera& camera) const;
  // The same point on the panel's plane, also outside the panel (a drag
  // held by one of its elements); none when the ray runs away from it.
  std::optional<Vector2> ScreenToPlane(Vector2 pixel, const Camera& camera) const;
  // The element there, as the panel picks it.
  Element* Pick(Vector2 pixel, const Camera& camera);

  // Painted once a frame, whichever camera asks first; none while the
  // panel paints nothing.
  const Mesh* FrameMesh(Vector3 eye) override;

 protected:
  void OnAfterFrame() override;

 private:
  struct RunMaterial {
    const platform::Texture* Source = nullptr;
    bool Glyphs = false;
    MaterialPtr Material;
  };
  MaterialPtr MaterialFor(const PanelMeshRun& run);
  void Rebuild();

  ui::Panel _panel;
  float _pixelsPerUnit;
  OverlayFrame _frame;
  PanelMesh _painted;
  PanelMesh _shown;  // what the mesh holds
  MeshPtr _mesh;
  bool _empty = true;
  int _builtFrame = -1;
  std::vector<RunMaterial> _runMaterials;
  std::vector<MaterialPtr> _frameMaterials;
  std::vector<Vector3> _positions;
  std::vector<Color> _colors;
  std::vector<Vector2> _uvs;
  std::vector<Vector3> _reach;  // as normals: a glyph corner's offset from its quad's centre
  std::vector<std::uint32_t> _indices;
};

}  // namespace platform::ui

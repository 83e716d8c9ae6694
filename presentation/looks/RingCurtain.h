#pragma once
// The ring-shaped curtain an ultimate's area stands in: rows of a ring
// leaning inward toward its top, the texture wrapped around it, scaled
// across as the area swells. The owner disposes it.
#include <string>

#include "platform/core/Ref.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace presentation {

class RingCurtain {
 public:
  // Builds the mesh at once and shows it on `filter`.
  RingCurtain(platform::MeshRenderer& filter, std::string name, float radius, float height,
              float lean, int segments, int rows, float uvAround);
  RingCurtain(const RingCurtain&) = delete;
  RingCurtain& operator=(const RingCurtain&) = delete;
  ~RingCurtain() { Dispose(); }

  // The curtain mesh alone: (segments + 1) x rows vertices, the last column
  // repeating the first so the texture wraps.
  static platform::MeshPtr Build(std::string name, float radius, float height, float lean,
                                 int segments, int rows, float uvAround);

  // Scales the curtain across, leaving its height.
  void Swell(float s);
  void Dispose();

  const platform::MeshPtr& Mesh() const noexcept { return _mesh; }
  // The radius it was built with; its owners read and write it.
  float Radius = 0.0f;

 private:
  platform::Ref<platform::MeshRenderer> _filter;
  platform::MeshPtr _mesh;
};

}  // namespace presentation

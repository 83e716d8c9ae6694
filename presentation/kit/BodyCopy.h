#pragma once
// A copy of a body's renderers drawn in one material, frozen in the body's
// pose when taken: the dodge's afterimages and the dash's ghosts. Its parts
// are made once; taking a pose only bakes skinned meshes and moves parts.
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace presentation {

struct BodyCopy {
  platform::Ref<platform::GameObject> Root;
  std::vector<platform::Ref<platform::Renderer>> Sources;
  std::vector<platform::Ref<platform::GameObject>> Parts;
  std::vector<platform::Ref<platform::MeshRenderer>> Renderers;
  // A kept mesh for each skinned source; null for the others.
  std::vector<platform::MeshPtr> Baked;

  // Roots the copy at root and adds a shadowless part in material for every
  // renderer of body that draws a mesh.
  void Build(platform::GameObject& root, const std::vector<platform::Ref<platform::Renderer>>& body,
             const platform::MaterialPtr& material, std::string_view bakedName);
  // Each part takes its source's place and mesh as they are now; a part
  // whose source is gone, off or inactive is hidden.
  void Take();
};

}  // namespace presentation

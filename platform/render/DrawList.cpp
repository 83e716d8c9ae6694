#include "platform/render/DrawList.h"

#include "platform/render/Cursor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/StrictNames.h"
#include "platform/render/Display.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Graphics.h"
#include "platform/render/Pipeline.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {

std::string PathOf(const GameObject& object) {
  std::string path = object.Name();
  for (const Transform* t = object.Transform().Parent(); t != nullptr; t = t->Parent())
    path = t->GameObject().Name() + "/" + path;
  return path;
}

// Planes of the frustum from a view-projection matrix, normals inward.
std::array<Vector4, 6> Planes(const Matrix4& m) {
  const Matrix4 t = glm::transpose(m);
  return {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
}

bool Visible(const std::array<Vector4, 6>& planes, const Bounds& b) {
  for (const Vector4& p : planes) {
    const Vector3 n(p);
    const float reach = glm::dot(glm::abs(n), b.Extents);
    if (glm::dot(n, b.Center) + p.w + reach < 0.0f) return false;
  }
  return true;
}

float FloatOr(const PropertyMap& properties, const char* name, float fallback) {
  auto found = properties.find(name);
  if (found == properties.end() || !std::holds_alternative<float>(found->second)) return fallback;
  return std::get<float>(found->second);
}

struct Source {
  std::string path;
  int layer;
  const Renderer* renderer;
  const Mesh* mesh;
  Matrix4 matrix;
  const std::vector<MaterialPtr>* materials;
  const MaterialPtr* single;
  int submesh;
  const PropertyBlock* block;
  bool castShadows;
  bool receiveShadows;
};

// Only what the camera's layers show: naming and meshing the rest would be
// thrown away.
std::vector<Source> Gather(const Camera& camera, Vector3 eye) {
  std::vector<Source> sources;
  for (Renderer* renderer : Objects::FindAll<Renderer>()) {
    if (!renderer->Live() || renderer->Materials().empty()) continue;
    const GameObject& object = renderer->GameObject();
    if (!camera.Sees(object.Layer())) continue;
    const Mesh* mesh = renderer->FrameMesh(eye);
    if (mesh == nullptr || mesh->VertexCount() == 0) continue;
    sources.push_back({PathOf(object), object.Layer(), renderer, mesh, renderer->FrameMatrix(),
                       &renderer->Materials(), nullptr, -1, &renderer->GetPropertyBlock(),
                       renderer->CastShadows(), renderer->ReceiveShadows()});
  }
  for (const FrameDraw& draw : Graphics::FrameDraws())
    if (camera.Sees(draw.Layer))
      sources.push_back({"Graphics.DrawMesh", draw.Layer, nullptr, draw.Mesh.get(), draw.Matrix,
                         nullptr, &draw.Material, draw.Submesh, &draw.Block, true, true});
  return sources;
}

// Nothing changes a material or a global while a list is built, so draws of a
// material without a block of their own share one resolution.
struct Resolved {
  PropertyMap Properties;
  RenderState State;
};
using ResolvedCache = std::unordered_map<const Material*, Resolved>;

void Expand(const Source& source, std::vector<DrawItem>& out, Vector3 eye, ResolvedCache& cache) {
  const Bounds world = source.mesh->Bounds().Transformed(source.matrix);
  auto emit = [&](const MaterialPtr& material, int submesh) {
    if (!material || submesh >= source.mesh->SubmeshCount()) return;
    DrawItem item;
    item.Path = source.path;
    item.Layer = source.layer;
    item.Source = source.renderer;
    item.Mesh = source.mesh;
    item.Submesh = submesh;
    item.Material = material;
    auto [at, fresh] = cache.try_emplace(material.get());
    if (fresh) {
      at->second.Properties = ResolveProperties(*material, nullptr);
      at->second.State = StateOf(at->second.Properties);
    }
    item.Properties = at->second.Properties;
    item.State = at->second.State;
    if (source.block != nullptr && !source.block->Empty()) {
      // A block's value wins wherever it fits the schema; the rest stays the
      // material's resolution.
      const Shader& shader = material->Shader();
      for (const auto& [name, value] : source.block->Values()) {
        const ShaderProperty* property = shader.Find(name);
        if (property == nullptr) {
          if (StrictNames::Enabled())
            StrictNames::Check("property of shader '" + shader.Name() + "'", name);
          continue;
        }
        if (Fits(value, property->Type)) item.Properties.insert_or_assign(property->Name, value);
      }
      item.State = StateOf(item.Properties);
    }
    item.Keywords = material->Keywords();
    item.Matrix = source.matrix;
    item.WorldBounds = world;
    item.Queue = material->Queue();
    item.Distance = glm::length(world.Center - eye);
    item.CastShadows = source.castShadows;
    item.ReceiveShadows = source.receiveShadows;
    out.push_back(std::move(item));
  };
  if (source.single != nullptr) {
    emit(*source.single, source.submesh);
    return;
  }
  const auto& materials = *source.materials;
  for (int s = 0; s < source.mesh->SubmeshCount(); ++s)
    emit(materials[std::min(static_cast<std::size_t>(s), materials.size() - 1)], s);
}

}  // namespace

PropertyMap ResolveProperties(const Material& material, const PropertyBlock* block) {
  const Shader& shader = material.Shader();
  if (block != nullptr && StrictNames::Enabled())
    for (const auto& [name, value] : block->Values())
      if (shader.Find(name) == nullptr)
        StrictNames::Check("property of shader '" + shader.Name() + "'", name);
  PropertyMap resolved;
  for (const ShaderProperty& property : shader.Properties()) {
    PropertyValue value = property.Default;
    std::optional<PropertyValue> found;
    if (block != nullptr) found = block->Get(property.Name);
    if (!found || !Fits(*found, property.Type)) {
      auto own = material.Values().find(property.Name);
      if (own != material.Values().end()) found = own->second;
    }
    if (!found || !Fits(*found, property.Type)) found = GlobalProperties::Get(property.Name);
    if (found && Fits(*found, property.Type)) value = *found;
    resolved.emplace(property.Name, std::move(value));
  }
  return resolved;
}

RenderState StateOf(const PropertyMap& properties) {
  auto code = [&](const char* name, float fallback) {
    return static_cast<std::int32_t>(std::lround(FloatOr(properties, name, fallback)));
  };
  RenderState state;
  state.SrcBlend = static_cast<BlendFactor>(std::clamp(code("_SrcBlend", 1.0f), 0, 10));
  state.DstBlend = static_cast<BlendFactor>(std::clamp(code("_DstBlend", 0.0f), 0, 10));
  state.ZWrite = code("_ZWrite", 1.0f) != 0;
  state.Cull = static_cast<CullMode>(std::clamp(code("_Cull", 2.0f), 0, 2));
  return state;
}

std::vector<DrawItem> BuildDrawList(Camera& camera) {
  const Vector3 eye = camera.Transform().Position();
  const auto planes = Planes(camera.ProjectionMatrix() * camera.ViewMatrix());
  std::vector<DrawItem> items;
  ResolvedCache cache;
  for (const Source& source : Gather(camera, eye)) {
    if (!Visible(planes, source.mesh->Bounds().Transformed(source.matrix))) continue;
    Expand(source, items, eye, cache);
  }
  const std::vector<Lights::PointLightAt> lights = Lights::LivePointLights();
  for (DrawItem& item : items) Lights::PointLightsFor(item.WorldBounds, lights, item.PointLights);
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    const bool ta = Queues::IsTransparent(a.Queue), tb = Queues::IsTransparent(b.Queue);
    if (ta != tb) return tb;
    if (a.Queue != b.Queue) return a.Queue < b.Queue;
    const int oa = a.Source != nullptr ? a.Source->SortingOrder() : 0;
    const int ob = b.Source != nullptr ? b.Source->SortingOrder() : 0;
    if (oa != ob) return oa < ob;
    return ta ? a.Distance > b.Distance : a.Distance < b.Distance;
  });
  return items;
}

std::vector<DrawItem> BuildShadowCasters(Camera& camera) {
  const Vector3 eye = camera.Transform().Position();
  std::vector<DrawItem> items;
  ResolvedCache cache;
  for (const Source& source : Gather(camera, eye))
    if (source.castShadows) Expand(source, items, eye, cache);
  std::erase_if(items, [](const DrawItem& i) { return Queues::IsTransparent(i.Queue); });
  return items;
}

void ResetRendering() {
  Shaders::Reset();
  GlobalProperties::Reset();
  Pipeline::Reset();
  Display::Reset();
  Cursor::Reset();
  Graphics::EndFrame();
}

}  // namespace platform

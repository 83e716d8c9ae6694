/*
 * Build pairs each drawable source with a new part, and Take later copies the sources' current
 * state onto those parts. Sources, Parts, Renderers and Baked share one index, so an entry must be
 * added to all four or to none.
 */
#include "presentation/kit/BodyCopy.h"

#include <memory>
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace presentation {

void BodyCopy::Build(platform::GameObject& root,
                     const std::vector<platform::Ref<platform::Renderer>>& body,
                     const platform::MaterialPtr& material, std::string_view bakedName) {
  Root = &root;
  for (const auto& ref : body) {
    platform::Renderer* source = ref.Get();
    auto* skinned = dynamic_cast<platform::SkinnedMeshRenderer*>(source);
    auto* plain = dynamic_cast<platform::MeshRenderer*>(source);
    // Null sources and plain renderers without a mesh get no part; skinned ones are kept, as their
    // mesh is baked in Take.
    if (skinned == nullptr && (plain == nullptr || plain->SharedMesh() == nullptr)) continue;
    platform::GameObject& part = platform::GameObject::Create("Part", &root.Transform());
    auto& renderer = part.AddComponent<platform::MeshRenderer>(nullptr, material);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    platform::MeshPtr baked;
    if (skinned != nullptr) {
      baked = std::make_shared<platform::Mesh>(std::string(bakedName));
      baked->MarkDynamic();
    }
    Sources.emplace_back(source);
    Parts.emplace_back(&part);
    Renderers.emplace_back(&renderer);
    Baked.push_back(std::move(baked));
  }
}

void BodyCopy::Take() {
  for (std::size_t i = 0; i < Sources.size(); ++i) {
    platform::Renderer* source = Sources[i].Get();
    platform::MeshRenderer* part = Renderers[i].Get();
    if (part == nullptr) continue;
    // Checked before anything is read from the source, which may have been destroyed since Build.
    if (source == nullptr || !source->Enabled()) {
      part->SetEnabled(false);
      continue;
    }
    const bool active = source->GameObject().ActiveInHierarchy();
    part->SetEnabled(active);
    if (!active) continue;
    platform::Transform& at = Parts[i]->Transform();
    const platform::Transform& from = source->Transform();
    at.SetPosition(from.Position());
    at.SetRotation(from.Rotation());
    if (auto* skinned = dynamic_cast<platform::SkinnedMeshRenderer*>(source)) {
      // Baked[i] is set for each skinned source, so the same mesh is refilled at every Take.
      skinned->BakeMesh(*Baked[i], true);
      part->SetMesh(Baked[i]);
      at.SetLocalScale(platform::Vector3(1.0f));
    } else if (auto* plain = dynamic_cast<platform::MeshRenderer*>(source)) {
      part->SetMesh(plain->SharedMesh());
      // A plain mesh needs its source's world scale, while a baked one is shown at 1. Both are
      // written as local scale, which equals world scale while the root is unscaled.
      at.SetLocalScale(from.LossyScale());
    }
  }
}

}  // namespace presentation

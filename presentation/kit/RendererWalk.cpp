/*
 * Gathers renderers by recursion, depth first: an object's own in component order, then each
 * child's subtree.
 */
#include "presentation/kit/RendererWalk.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace presentation {

// Only appends, so one list can take several objects; entries already in it stay.
void CollectRenderers(platform::GameObject& object, std::vector<platform::Renderer*>& into) {
  for (const auto& component : object.Components())
    if (auto* renderer = dynamic_cast<platform::Renderer*>(component.get()))
      into.push_back(renderer);
  platform::Transform& t = object.Transform();
  for (int i = 0; i < t.ChildCount(); ++i) CollectRenderers(t.Child(i).GameObject(), into);
}

}  // namespace presentation

#pragma once
// Walking an object's renderers: the room pieces, the danger looks and the
// lich's frost all gather what a template draws with before they tint it.
#include <vector>

namespace platform {
class GameObject;
class Renderer;
}  // namespace platform

namespace presentation {

// Every renderer on the object and below it, inactive ones included.
void CollectRenderers(platform::GameObject& object, std::vector<platform::Renderer*>& into);

}  // namespace presentation

/*
 * Replaces flagged materials on a holder's renderers with copies that belong to this component, so
 * a room's frame never lands on the shared source. Begin stores the frame and Apply hands it to
 * new copies, so Begin should come first. One copy serves every renderer that uses the same
 * source.
 */
#include "presentation/rooms/RoomFloorMaterials.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "presentation/rooms/RoomViewParts.h"

namespace presentation {

void RoomFloorMaterials::Begin(platform::Vector3 origin, float radius, int pattern,
                               platform::Vector2 axis) {
  _origin = origin;
  // An axis with squared length below 0.5 becomes (0, 1); a NaN axis fails both comparisons and
  // ends as zero.
  if (axis.x * axis.x + axis.y * axis.y < 0.5f) axis = {0.0f, 1.0f};
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y);
  axis = length > 1e-5f ? axis / length : platform::Vector2(0.0f);
  _data = {radius, static_cast<float>(pattern), axis.x, axis.y};
  // Copies from an earlier Apply are already on renderers, so they take the new frame here.
  for (const auto& [source, copy] : _copies) SetFrame(*copy.Room);
}

void RoomFloorMaterials::SetFrame(platform::Material& material) const {
  material.SetVector(CeremonyOrigin, {_origin, 0.0f});
  material.SetVector(CeremonyData, _data);
}

void RoomFloorMaterials::Apply(platform::GameObject& holder) {
  _renderers.clear();
  CollectRenderers(holder, _renderers);
  for (platform::Renderer* renderer : _renderers) {
    _materials = renderer->Materials();
    bool changed = false;
    for (platform::MaterialPtr& material : _materials) {
      // Copies carry the flag too, so without the _owned test a second Apply would copy the
      // copies.
      if (material == nullptr || _owned.contains(material.get())) continue;
      const auto flag = material->Get(CeremonialFloor);
      const float* value = flag ? std::get_if<float>(&*flag) : nullptr;
      if (value == nullptr || *value < 0.5f) continue;
      Copy& copy = _copies[material.get()];
      if (copy.Room == nullptr) {
        copy.Source = material;
        copy.Room = std::make_shared<platform::Material>(*material);
        copy.Room->SetName(material->Name() + " (room)");
        SetFrame(*copy.Room);
        _owned.insert(copy.Room.get());
      }
      material = copy.Room;
      changed = true;
    }
    if (changed) renderer->SetMaterials(_materials);
  }
  // The scratch lists are emptied so they keep no renderer pointers or material references between
  // calls.
  _renderers.clear();
  _materials.clear();
}

void RoomFloorMaterials::OnDestroy() {
  _copies.clear();
  _owned.clear();
}

}  // namespace presentation

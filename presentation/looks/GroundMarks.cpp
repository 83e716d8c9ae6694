/*
 * Emits floor marks one particle at a time and sets up ring outlines on a quad. Place picks the
 * particle system for the kind, checks the limits and then emits with explicit values. The
 * per-frame count is kept here, while the live count is read from the chosen system. Paint is
 * independent of the marks and works on the renderer and block it is given.
 */
#include "presentation/looks/GroundMarks.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace presentation {

platform::ParticleSystem* GroundMarks::SystemFor(GroundMarkKind kind) const noexcept {
  switch (kind) {
    case GroundMarkKind::Scorch:
      return _parts.Scorch.Get();
    case GroundMarkKind::FrostCrack:
      return _parts.Frost.Get();
    // Any kind other than scorch and frost crack lands in the char system.
    default:
      return _parts.Char.Get();
  }
}

bool GroundMarks::Place(platform::Vector3 floor, GroundMarkKind kind, float size, float alpha,
                        float lifetime) {
  platform::ParticleSystem* system = SystemFor(kind);
  if (size <= 0.0f || system == nullptr) return false;
  const int frame = platform::Time::FrameCount();
  // The count restarts with the first valid request of a new frame, so no per-frame update is
  // needed. All three systems share it.
  if (frame != _frame) {
    _frame = frame;
    _placed = 0;
  }
  if (!FeedbackRules::CanPlaceMark(_placed, system->ParticleCount(), kind)) return false;
  ++_placed;
  platform::EmitParams emit;
  // The height is fixed: the y of the floor argument is ignored.
  emit.Position = platform::Vector3(floor.x, 0.06f, floor.z);
  emit.StartSize = size;
  emit.Rotation = platform::Random::Global().Range(0.0f, 360.0f);
  emit.StartColor =
      platform::Color32::From(platform::Color(1.0f, 1.0f, 1.0f, std::clamp(alpha, 0.0f, 1.0f)));
  emit.StartLifetime = lifetime;
  system->Emit(emit, 1);
  return true;
}

void GroundMarks::Clear() {
  for (platform::ParticleSystem* system :
       {_parts.Scorch.Get(), _parts.Frost.Get(), _parts.Char.Get()})
    if (system != nullptr) system->Clear();
  // Gives back this frame's allowance too, so marks can be placed again right after a clear.
  _placed = 0;
}

namespace GroundOutline {

void Paint(platform::Renderer& quad, platform::PropertyBlock& block, float radius, float ring,
           Colour colour) {
  // Keeps the quad from collapsing at a zero or negative radius. Scale and _Size use the same
  // diameter: a radius of 1.5 gives 3 for both.
  const float d = std::max(2.0f * radius, 0.01f);
  quad.Transform().SetLocalScale({d, d, 1.0f});
  // Swaps the renderer's block out for editing; the second swap puts it back and returns the
  // caller's own.
  quad.SwapPropertyBlock(block);
  block.SetVector("_Size", {d, d, 0.0f, 0.0f});
  block.SetColor("_Color", colour);
  block.SetFloat("_Ring", ring);
  // The constants are written every time, because the block may still hold values from another use
  // of the quad.
  block.SetFloat("_Fill", 0.0f);
  block.SetFloat("_Progress", 1.0f);
  block.SetFloat("_SoftEdge", 1.0f);
  block.SetFloat("_Body", 0.0f);
  block.SetFloat("_Flash", 0.0f);
  block.SetFloat("_Intersect", 0.0f);
  block.SetFloat("_FillMode", 0.0f);
  quad.SwapPropertyBlock(block);
}

}  // namespace GroundOutline

void GroundMarks::EachReference(platform::ReferenceWalk& walk) {
  walk(_parts.Scorch);
  walk(_parts.Frost);
  walk(_parts.Char);
}

}  // namespace presentation

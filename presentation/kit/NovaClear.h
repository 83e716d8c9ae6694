#pragma once
// The safe circles of the Warden's nova, published to the floor shaders as
// globals: "_NovaClearCircles[0]" to "[3]" (world x, world z, radius, 0),
// "_NovaClearCount", and the per-renderer flag "_NovaClear" that makes a
// floor material leave the circles clear.
#include <array>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"

namespace platform {
class Renderer;
}  // namespace platform
namespace sim {
struct WardenState;
}  // namespace sim

namespace presentation::NovaClear {

inline constexpr int MaxCircles = 4;
inline constexpr const char* CirclesName = "_NovaClearCircles";
inline constexpr const char* CountName = "_NovaClearCount";
inline constexpr const char* ClearName = "_NovaClear";

// The global name of circle slot `i`.
const char* CircleName(int i);

// The first marks of a warden whose nova circles are up, else none.
void Apply(const sim::WardenState* warden);
// Publishes the first `count` slots (the rest zeroed); nothing when 0 is
// asked and already published.
void Set(int count);
void Off();
bool Active();
bool Clears(const sim::WardenState* warden);
// The slots as last written (for Set callers and checks).
std::array<platform::Vector4, MaxCircles>& Circles();
// How many times the globals were written; for checks.
int Publications();

void Mark(platform::Renderer* renderer);
// Room in a renderer's block for the flag, given where the renderer is made:
// a pooled floor marked when first shown in a fight then grows nothing.
void KeepRoom(platform::Renderer* renderer);
void Mark(platform::Material* material);

}  // namespace presentation::NovaClear

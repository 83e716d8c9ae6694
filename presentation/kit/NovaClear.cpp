/*
 * Keeps four circle slots and copies them to shader globals when they differ from what is there.
 * Apply fills the slots from the warden's marks and passes the count to Set, which does the
 * publishing; other callers may write through Circles and then call Set themselves. The Mark
 * functions opt floor surfaces in by raising a flag.
 */
#include "presentation/kit/NovaClear.h"

#include <algorithm>
#include <cstddef>

#include "game/world/SimSpace.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "sim/combat/WardenShelters.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/TuningBossStaging.h"

namespace presentation::NovaClear {

namespace {

std::array<platform::Vector4, MaxCircles> circles{};
// -1 means nothing published yet, so the first Set(0) still gets through and writes zeros.
int shown = -1;
int publications = 0;

}  // namespace

const char* CircleName(int i) {
  static constexpr const char* names[MaxCircles] = {"_NovaClearCircles[0]", "_NovaClearCircles[1]",
                                                    "_NovaClearCircles[2]", "_NovaClearCircles[3]"};
  // An index out of range is clamped to the nearest slot name.
  return names[std::clamp(i, 0, MaxCircles - 1)];
}

std::array<platform::Vector4, MaxCircles>& Circles() { return circles; }
int Publications() { return publications; }

bool Clears(const sim::WardenState* warden) { return sim::WardenShelters::NovaCirclesUp(warden); }

void Apply(const sim::WardenState* warden) {
  int count = 0;
  if (Clears(warden)) {
    const float radius = sim::ToSingle(sim::Tuning::NovaSafeRadius);
    for (const sim::Vec2& mark : warden->Marks) {
      // Marks past the fourth are dropped. With two marks, slots 0 and 1 are filled and Set(2)
      // zeroes the others.
      if (count == MaxCircles) break;
      const platform::Vector3 at = game::SimSpace::ToWorld(mark, 0.0f);
      circles[static_cast<std::size_t>(count++)] = platform::Vector4(at.x, at.z, radius, 0.0f);
    }
  }
  Set(count);
}

void Set(int count) {
  count = std::clamp(count, 0, MaxCircles);
  if (count == 0 && shown == 0) return;
  for (int i = count; i < MaxCircles; ++i) circles[static_cast<std::size_t>(i)] = {};
  // The globals' names do not fit a short string: a charging nova republishes
  // every frame, so unchanged values are left as they are.
  bool same = count == shown &&
              platform::GlobalProperties::GetFloat(CountName) == static_cast<float>(count);
  // Compared with the globals themselves, so values overwritten elsewhere are published again; the
  // loop stops at the first difference.
  for (int i = 0; same && i < MaxCircles; ++i)
    same = platform::GlobalProperties::GetVector(CircleName(i)) ==
           circles[static_cast<std::size_t>(i)];
  if (same) return;
  for (int i = 0; i < MaxCircles; ++i)
    platform::GlobalProperties::SetVector(CircleName(i), circles[static_cast<std::size_t>(i)]);
  platform::GlobalProperties::SetFloat(CountName, static_cast<float>(count));
  shown = count;
  ++publications;
}

void Off() { Set(0); }

bool Active() { return shown > 0; }

void Mark(platform::Renderer* renderer) {
  if (renderer == nullptr) return;
  // Only floor shaders have the flag: particles and bodies under a marked
  // root are left as they are.
  const auto& materials = renderer->Materials();
  // One material without the flag rules out the whole renderer, because the block is set on the
  // renderer and not per material.
  if (materials.empty() ||
      !std::all_of(materials.begin(), materials.end(), [](const platform::MaterialPtr& m) {
        return m != nullptr && m->HasProperty(ClearName);
      }))
    return;
  platform::PropertyBlock block;
  // The block is swapped out, edited and swapped back, which keeps the other values it holds.
  renderer->SwapPropertyBlock(block);
  block.SetFloat(ClearName, 1.0f);
  renderer->SwapPropertyBlock(block);
}

void KeepRoom(platform::Renderer* renderer) {
  if (renderer == nullptr) return;
  platform::PropertyBlock block;
  renderer->SwapPropertyBlock(block);
  const std::size_t held = block.Values().size();
  // Grows only if the flag is not there yet: with 3 values held and room for 3, it reserves 4.
  if (block.Find(platform::PropertyId(ClearName)) == nullptr && block.Room() < held + 1)
    block.Reserve(held + 1);
  renderer->SwapPropertyBlock(block);
}

void Mark(platform::Material* material) {
  if (material == nullptr || !material->HasProperty(ClearName)) return;
  material->SetFloat(ClearName, 1.0f);
}

}  // namespace presentation::NovaClear

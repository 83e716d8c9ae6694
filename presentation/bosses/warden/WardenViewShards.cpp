// The Warden view's side of its flying shards: their tint and the throws
// the slams, the nova and the death hand to the shards part.
#include <cstdint>

#include "game/session/GameLoop.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenView.h"
#include "sim/core/SimWorld.h"

namespace presentation {

namespace {

constexpr platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

platform::Color WardenView::ShardTint() const {
  const sim::SimWorld* world = nullptr;
  if (_loop != nullptr)
    world = _loop->EventWorld() != nullptr ? _loop->EventWorld() : &_loop->World();
  const sim::WardenState* record = world != nullptr ? world->Warden.get() : nullptr;
  return record != nullptr && record->EnemyId == _enemyId ? WardenLook::Core(record->Current)
                                                          : kWhite;
}

void WardenView::Chunks(platform::Vector3 floor, int count, float spreadMin, float spreadMax,
                        float lowY, float highY, float outMin, float outMax, float sizeMin,
                        float sizeMax, float life, std::uint32_t seed, int glowEvery, float upMin,
                        float upMax, float yawCentre, float yawSpan, float spin) {
  _shards.Add(Shapes(), {floor, count, spreadMin, spreadMax, lowY, highY, outMin, outMax, sizeMin,
                         sizeMax, life, seed, glowEvery, upMin, upMax, yawCentre, yawSpan, spin});
}

void WardenView::DrawShards() {
  if (!_shards.Empty()) _shards.Draw((ShardTint() + kWhite) * 0.5f);
}

}  // namespace presentation

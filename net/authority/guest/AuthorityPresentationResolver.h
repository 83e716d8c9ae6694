#pragma once
// Turns the context records the host attached to a presentation event back
// into objects, and builds for the event being handled a small world that
// holds exactly those objects as they were when it happened. Each context
// is decoded at most once per batch revision; decoded objects belong to the
// resolver until their slot is decoded again, so a view that keeps one
// copies it. Mismatched phase or room, a discontinuity batch or an index
// out of range answer false; the record readers' errors pass through.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/authority/AuthorityPresentationBatch.h"
#include "net/authority/AuthorityPresentationRecords.h"

namespace sim {
class SimWorld;
class SkillTree;
}  // namespace sim

namespace net {

class AuthorityPresentationResolver {
 public:
  AuthorityPresentationResolver()
      : AuthorityPresentationResolver(AuthorityPresentationLimits::Default(), nullptr) {}
  // A null tree is the full skill tree.
  AuthorityPresentationResolver(const AuthorityPresentationLimits& limits,
                                std::shared_ptr<const sim::SkillTree> tree);
  ~AuthorityPresentationResolver();
  AuthorityPresentationResolver(const AuthorityPresentationResolver&) = delete;
  AuthorityPresentationResolver& operator=(const AuthorityPresentationResolver&) = delete;

  // The bound event's world, or none.
  const sim::SimWorld* EventWorld() const noexcept {
    return _worldBound ? _eventWorld.get() : nullptr;
  }
  // InvalidOperationException "No presentation event bound".
  AuthorityPresentationEvent Current() const;

  // ArgumentException "Resolver context capacity exceeded".
  void Use(const AuthorityPresentationBatch& batch);
  bool Bind(const AuthorityPresentationBatch* batch, int index, std::int32_t phaseEpoch,
            std::int32_t roomGeneration);
  bool BindWorld(const AuthorityPresentationBatch* batch, int index, std::int32_t phaseEpoch,
                 std::int32_t roomGeneration, const sim::SimWorld* display);
  const AuthorityPresentationObject& Read(int context);

  const sim::PlayerState* FindPlayer(std::int32_t id) { return Find<sim::PlayerState>(id); }
  const sim::EnemyState* FindEnemy(std::int32_t id) { return Find<sim::EnemyState>(id); }
  const sim::EffectState* FindEffect(std::int32_t id) { return Find<sim::EffectState>(id); }
  const sim::HostileState* FindHostile(std::int32_t id) { return Find<sim::HostileState>(id); }
  const sim::EffigyState* FindEffigy(std::int32_t id) { return Find<sim::EffigyState>(id); }
  const sim::HazardState* FindHazard(std::int32_t id) { return Find<sim::HazardState>(id); }
  const sim::OrbitState* FindOrbit(std::int32_t id) { return Find<sim::OrbitState>(id); }
  const sim::PickupState* FindPickup(std::int32_t id) { return Find<sim::PickupState>(id); }
  const sim::EnemyDeliveryState* FindDelivery(std::int32_t id) {
    return Find<sim::EnemyDeliveryState>(id);
  }
  const sim::RunPlayer* FindMember(std::int32_t playerId) { return Find<sim::RunPlayer>(playerId); }
  const sim::BossState* Boss() { return Find<sim::BossState>(0); }
  const sim::WardenState* Warden() { return Find<sim::WardenState>(0); }

  // A copy that shares nothing with `source`, into `into` or a new object.
  std::shared_ptr<sim::EffectState> CopyEffect(const sim::EffectState* source,
                                               std::shared_ptr<sim::EffectState> into);
  std::shared_ptr<sim::HostileState> CopyHostile(const sim::HostileState* source,
                                                 std::shared_ptr<sim::HostileState> into);

  bool TryEnded(const AuthorityPresentationBatch* batch, int index, std::int32_t phaseEpoch,
                std::int32_t roomGeneration, const sim::EffectState*& effect);
  bool TryBurst(const AuthorityPresentationBatch* batch, int index, std::int32_t phaseEpoch,
                std::int32_t roomGeneration, sim::BurstLabel& label);
  bool TryStrike(const AuthorityPresentationBatch* batch, int index, std::int32_t phaseEpoch,
                 std::int32_t roomGeneration, sim::StrikeLabel& label);

 private:
  template <class T>
  const T* Find(std::int32_t id);
  template <class T>
  const T* Object(int context);
  const sim::HazardState* HazardOf(int context);

  std::vector<AuthorityPresentationObject> _objects;
  std::vector<bool> _decoded;
  std::vector<std::uint8_t> _scratch;
  std::shared_ptr<const sim::SkillTree> _tree;
  const AuthorityPresentationBatch* _batch = nullptr;
  std::int32_t _revision = 0;
  int _event = -1;
  std::unique_ptr<sim::SimWorld> _eventWorld;
  bool _worldBound = false;
};

// Walks the events of batches once, in (tick, ordinal) order, for one
// displayed phase and room.
class AuthorityPresentationCursor {
 public:
  // ArgumentOutOfRangeException("phaseEpoch") below 1 for either.
  void SetDisplayRoom(std::int32_t phaseEpoch, std::int32_t roomGeneration);
  // Everything through `throughTick` counts as shown;
  // ArgumentOutOfRangeException("throughTick") when negative.
  void ResetBaseline(std::int32_t phaseEpoch, std::int32_t roomGeneration,
                     std::int32_t throughTick);
  bool TryBind(const AuthorityPresentationBatch* batch, int index,
               AuthorityPresentationResolver& resolver);
  std::int32_t Tick() const noexcept { return _tick; }
  std::int32_t Ordinal() const noexcept { return _ordinal; }

 private:
  std::int32_t _phase = 0;
  std::int32_t _room = 0;
  std::int32_t _tick = -1;
  std::int32_t _ordinal = -1;
};

}  // namespace net

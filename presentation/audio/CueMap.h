#pragma once
// Which sounds one simulation event makes. The map remembers a little
// between events (who last hit an enemy and with what, each enemy's kind,
// the effigies) so that a death or an effigy's end sounds right after the
// world has forgotten the body. The boss fights' maps see every event first.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "presentation/audio/IntTable.h"
#include "presentation/effects/EffigySummonMarks.h"
#include "presentation/kit/CueCall.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EffigyState.h"

namespace sim {
class SimWorld;
struct EffectState;
struct EnemyState;
}  // namespace sim

namespace presentation {

// A boss fight's own cue rules; it claims the events it maps.
class BossCueMap {
 public:
  virtual ~BossCueMap() = default;
  virtual void BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld* world) = 0;
  virtual bool For(const sim::SimEvent& e, const sim::SimWorld* world,
                   std::vector<CueCall>& into) = 0;
  virtual void Reset() = 0;
};

class CueMap {
 public:
  using FindEffect = std::function<const sim::EffectState*(int)>;

  // Slots in the order they are offered an event.
  enum class Boss : std::int32_t { Hound = 0, Lich = 1, Warden = 2, Forge = 3 };

  static constexpr std::array<float, 4> DeathPitch = {1.0f, 1.03f, 1.06f, 1.09f};
  static constexpr float DeathEchoPitch = 1.12f;
  static constexpr float DeathEchoDelay = 0.06f;

  CueMap();

  void BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld* world);
  void For(const sim::SimEvent& e, const sim::SimWorld* world, const FindEffect& findEffect,
           int localPlayerId, std::vector<CueCall>& into);
  void Reset();

  // The boss fights fill their slots; an empty slot claims nothing.
  void SetBoss(Boss slot, std::unique_ptr<BossCueMap> map);

  static void Add(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, int owner);
  static void AddCentred(std::vector<CueCall>& into, std::string_view key);
  static void Mine(std::vector<CueCall>& into, int playerId, int localPlayerId,
                   std::string_view key);
  static std::string_view AttackCue(const sim::EnemyState* enemy) noexcept;
  static std::string_view WindUpCue(const sim::EnemyState* enemy) noexcept;
  static std::string_view DeathVoice(sim::EnemyKind kind) noexcept;

  std::span<const int> BoulderTrails() const noexcept { return _boulderTrails; }

  // One event as a row's function hears it, with what it may read.
  struct Heard {
    const sim::SimEvent& E;
    const sim::SimWorld* World;
    const FindEffect& Find;
    int LocalPlayerId;
    std::vector<CueCall>& Into;
  };
  using Handler = void (CueMap::*)(const Heard&);
  enum class Say : std::uint8_t;
  enum class Whose : std::uint8_t;
  // One row per event type: the cue it sounds as it is, and the function for
  // the rest.
  struct Rows;

 private:
  struct Damage {
    sim::Element Element = sim::Element::None;
    sim::ReactedState Reaction = sim::ReactedState::None;
  };

  void RememberKind(int id, const sim::SimWorld* world);
  void Hit(const sim::SimEvent& e, const sim::SimWorld* world, const FindEffect& findEffect,
           std::vector<CueCall>& into);
  void Died(const sim::SimEvent& e, const sim::SimWorld* world, std::vector<CueCall>& into);
  // The rows' functions.
  void Cast(const Heard& h);
  void EffectSpawned(const Heard& h);
  void EffectEnded(const Heard& h);
  void EnemySpawned(const Heard& h);
  void Hit(const Heard& h);
  void Died(const Heard& h);
  void WindUp(const Heard& h);
  void Attacked(const Heard& h);
  void ShotLanded(const Heard& h);
  void Blocked(const Heard& h);
  void Voted(const Heard& h);
  void Claimed(const Heard& h);
  void HazardStruck(const Heard& h);
  void CooldownsToggled(const Heard& h);
  void Stunned(const Heard& h);
  void HitCancelled(const Heard& h);
  void EffigySummoned(const Heard& h);
  void EffigyEnded(const Heard& h);
  void HoundCharged(const Heard& h);
  void HoundDazed(const Heard& h);
  void PursuitZap(const Heard& h);
  void DeliveryArrived(const Heard& h);
  void HeatShock(const Heard& h);
  void RodStrike(const Heard& h);
  void Facet(const Heard& h);
  void PassiveProc(const Heard& h);
  const sim::EffectState* Effect(const FindEffect& findEffect, int id) const;

  std::vector<int> _blockedShots;
  std::vector<int> _areasHit;
  bool _roomChanged = false;
  EffigySummonMarks _summonMarks;
  std::array<std::unique_ptr<BossCueMap>, 4> _bosses;
  std::vector<int> _boulderTrails;
  IntTable<std::shared_ptr<const sim::EffigyState>> _effigies{64};
  IntTable<sim::EnemyKind> _kinds{256};
  IntTable<int> _lastOwner{256};
  IntTable<Damage> _lastDamage{256};
};

}  // namespace presentation

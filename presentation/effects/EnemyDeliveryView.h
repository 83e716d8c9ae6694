#pragma once
// Everything enemy deliveries show, from the first warning to the last
// flash: the dashed arc and landing circle of a bombard or a leap wind-up,
// the shield wave's ground warning, the heal orb, the bombard shell with its
// landing telegraph, the rolling shield wave, and the moments of arrival
// (explosion, pulses, buff rings). One component on the world view's
// object; it reads the loop it is shown and writes nothing back. Every drawn
// object is pooled.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "presentation/effects/ShieldWaveViews.h"
#include "presentation/enemies/EnemyTrajectoryView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HealingOrbView.h"
#include "presentation/enemies/MortarParts.h"
#include "presentation/enemies/RallyBuffUp.h"
#include "presentation/kit/KeptNodeMap.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EnemyDeliveryState.h"

namespace game {
class GameLoop;
}

namespace sim {
class SimWorld;
struct EnemyDeliveryState;
struct EnemyState;
}  // namespace sim

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace presentation {

class EnemyDeliveryView final : public platform::Component {
 public:
  // Made ahead of each kind of delivery and each moment: two for every
  // launcher or mender seen at once, up to half of it.
  static constexpr int RetainedPerKind = 32;
  // Deliveries kept once drawn: the worst room's menders put more than 32
  // heals in the air at once, and one past the pool that is not kept is
  // copied again at the next such moment.
  static constexpr int KeptPerKind = 64;
  static constexpr float ExplosionSeconds = 1.2f;
  static constexpr float PulseSeconds = 0.25f;
  static constexpr float ShellDiameter = 0.42f;
  static constexpr float BombardLift = 1.65f;
  static constexpr float HealLift = 1.3f;
  static constexpr float HealTargetLift = 0.9f;
  static constexpr platform::Color HealPulse{0.4f, 1.0f, 0.7f, 1.0f};
  static constexpr platform::Color EmptyHealPulse{0.45f, 0.55f, 0.5f, 1.0f};
  static constexpr platform::Color ImpactPulse{1.0f, 0.3f, 0.08f, 1.0f};

  using EnemyViews = std::map<int, platform::Ref<EnemyView>>;

  // One drawn delivery or wind-up.
  struct Delivery {
    platform::Ref<platform::GameObject> Root;
    platform::Ref<platform::GameObject> Orb;
    platform::Ref<EnemyTrajectoryView> Arc;
    platform::Ref<EnemyTrajectoryView> Warning;
    platform::Ref<TelegraphView> Landing;
    platform::Ref<HealingOrbView> Healing;
    platform::Vector3 Origin{0.0f};
    platform::Vector3 Direction{0.0f};
    bool Launched = false;
    // A guest showed (or skipped, when late) the bombard's release.
    bool ReleaseShown = false;
    bool Heal = false;
    bool LandingBound = false;
    const TelegraphView* LandingPrefab = nullptr;
    platform::Ref<EnemyView> Launcher;
    // Whom the launcher's body belonged to: a dead enemy's body goes back to
    // the reserve and may be bound to another before this shell leaves.
    int LauncherId = 0;
    // The barrel's mouth the muzzle blast follows.
    platform::Ref<platform::Transform> Socket;
  };

  ~EnemyDeliveryView() override;

  void Show(const game::GameLoop& loop, const EnemyViews* enemies, platform::MaterialPtr buffRing,
            const TelegraphView* telegraph);
  void Clear();

  // Drawn deliveries by key: delivery id for flights, minus the enemy id for wind-ups.
  const Delivery* DeliveryOf(int key) const;
  int DrawnCount() const noexcept { return static_cast<int>(_views.size()); }
  int PooledCount(bool heal) const noexcept {
    return static_cast<int>((heal ? _healPool : _mortarPool).size());
  }
  ShieldWaveView* WaveOf(int deliveryId) const;
  ShieldWaveWarningView* WarningOf(int enemyId) const;
  int PulseCount() const noexcept { return static_cast<int>(_pulses.size()); }
  int BurstCount() const noexcept { return static_cast<int>(_bursts.size()); }
  // The muzzle blast fired last, while it plays.
  MortarMuzzleFlash* LastMuzzle() const noexcept;
  // The pulses and bursts started, in order, for their colours and radii.
  struct Pulse {
    platform::Ref<EnemyTrajectoryView> View;
    float Start = 0.0f;
    platform::Vector3 At{0.0f};
    platform::Color Colour{1.0f};
    float Radius = 0.0f;
  };
  const std::vector<Pulse>& Pulses() const noexcept { return _pulses; }
  HealingOrbView* LastExplosion() const noexcept;
  RallyBuffUp* BuffOf(int enemyId) const;
  int PooledBuffs() const noexcept { return static_cast<int>(_buffPool.size()); }

  // The per-frame pass; it runs after every frame's updates.
  void Draw();

  // Pooled views made now for this many launchers (Bombardiers and
  // Leapers) and menders, hidden, so their wind-ups, shells, landing
  // telegraphs, orbs, blasts and pulses draw on kept objects, each arc with
  // arcDashes dashes. The draw pass calls it itself when more of them are
  // alive than the pools were made for, or a launcher can throw farther; it
  // draws no presentation randomness a fight would see.
  void Reserve(int launchers, int menders, int arcDashes = 0);
  // The dashes of the longest wind-up arc this launcher can show: its
  // trigger range, its landing point pushed clear of walls (four pushes of
  // its radius at most) and the height it throws from. 0 for any other
  // attack.
  int ArcRoom(const sim::EnemyState& enemy) const;
  int ArcDashes() const noexcept { return _arcDashes; }
  // One spare made now toward this many launchers and menders: a delivery
  // (with its launcher's blast, burst and pulse, or its mender's pulse and
  // rings) switched off and kept apart, so a pool that grows past them later
  // takes it, renewed (`Lifecycle::Renew`) as a copy made then. The draw pass
  // makes them one a frame in a room's first seconds for the launchers and
  // menders the room can reach (those alive and all its waves still bring);
  // false when nothing more is wanted, the draw pass's lists then given room for them all.
  bool MakeSpare(int launchers, int menders);
  int SpareCount(bool heal) const noexcept {
    return static_cast<int>((heal ? _spareHeals : _spareMortars).size());
  }
  // Seconds after a room's director is first seen in which spares are made.
  static constexpr float SpareSeconds = 4.0f;

 protected:
  void OnAfterFrame() override;
  void OnDisable() override;

 private:
  // An explosion or a muzzle blast, returned to its pool at End.
  struct Burst {
    platform::Ref<HealingOrbView> View;
    platform::Ref<MortarMuzzleFlash> Muzzle;
    float End = 0.0f;
  };

  Delivery& Get(int key, bool heal);
  void Return(int key);
  void ReturnDelivery(std::unique_ptr<Delivery> d);
  void DrawFlight(const sim::EnemyDeliveryState& state);
  // A guest: flights the read model lost, drawn from their last state until
  // the clock reaches their loss or arrival; arrivals from due outcomes.
  void DrawMissingFlights();
  void PlayConfirmedOutcomes(const sim::SimWorld& world);
  bool InStepWithBaseline() const noexcept;
  void Arrived(const sim::SimWorld& world, const sim::SimEvent& e);
  void Release(int id, Delivery& d);
  RallyBuffUp& TakeBuff(platform::Transform& body);
  void ReturnBuff(RallyBuffUp& ring);
  void AddPulse(const char* name, platform::Vector3 at, platform::Color colour, float radius);
  EnemyView* LiveView(int enemyId) const;
  platform::Vector3 LaunchPoint(int owner, platform::Vector3 fallback) const;
  void MakeOrb(Delivery& d);
  // The landing telegraph copied from the current one, made once a delivery.
  void MakeLanding(Delivery& d);
  // The same on a pooled delivery, its rim made too, hidden.
  void PrepareLanding(Delivery& d);
  // Its root, arc and landing circle; prepared, a shell's lines too.
  std::unique_ptr<Delivery> NewDelivery(bool heal, bool prepared = false);
  // A delivery as the pools make one, hidden, prepared for the arcs and the
  // landing telegraph of now.
  std::unique_ptr<Delivery> MakeDelivery(bool heal);
  // Room in the lists and keys the draw pass fills for this many.
  void KeepRoom(int launchers, int menders);
  // A spare delivery renewed as MakeDelivery's copy would be now, or null.
  std::unique_ptr<Delivery> RenewSpare(bool heal);
  template <class T>
  T* RenewSpare(std::vector<platform::Ref<T>>& spares);
  // The launchers and menders the room can reach, counted in its first seconds.
  void CountReach(const sim::SimWorld& world, int launchers, int menders, float now);
  int DrawnCount(bool heal) const noexcept;
  template <class T>
  T* TakeComponent(std::vector<platform::Ref<T>>& pool, const char* name);
  template <class T>
  void ReturnComponent(std::vector<platform::Ref<T>>& pool, T& component);

  const game::GameLoop* _loop = nullptr;
  const EnemyViews* _enemies = nullptr;
  platform::MaterialPtr _buffRing;
  const TelegraphView* _telegraph = nullptr;
  std::vector<std::unique_ptr<Delivery>> _mortarPool;
  std::vector<std::unique_ptr<Delivery>> _healPool;
  std::vector<platform::Ref<HealingOrbView>> _explosionPool;
  std::vector<platform::Ref<MortarMuzzleFlash>> _muzzlePool;
  std::vector<platform::Ref<EnemyTrajectoryView>> _pulsePool;
  // A wave or warning coming and going takes and gives back a kept node.
  KeptNodeMap<int, platform::Ref<ShieldWaveView>> _waves;
  std::vector<platform::Ref<ShieldWaveView>> _wavePool;
  KeptNodeMap<int, platform::Ref<ShieldWaveWarningView>> _waveWarnings;
  std::vector<platform::Ref<ShieldWaveWarningView>> _warningPool;
  // Drawing and returning a delivery or a ring takes and gives back a kept node.
  KeptNodeMap<int, std::unique_ptr<Delivery>> _views;
  KeptNodeMap<int, platform::Ref<RallyBuffUp>> _buffUps;
  // Rings made ahead under this view, each lent to a body while it plays.
  std::vector<platform::Ref<RallyBuffUp>> _buffPool;
  std::vector<Burst> _bursts;
  std::vector<Pulse> _pulses;
  std::vector<int> _seen;
  std::vector<int> _warningSeen;
  std::vector<int> _stale;
  std::vector<int> _liveFlights;
  // The last state seen of each flight, kept past the world that held it.
  std::map<int, std::shared_ptr<const sim::EnemyDeliveryState>> _confirmedFlights;
  std::map<int, int> _missingFlights;
  std::vector<int> _retiredFlights;
  std::int32_t _outcomeRoom = 0;
  int _playedOutcome = 0;
  std::int64_t _outcomeBaseline = -1;
  // What the pools were last made for, and the dashes a pooled arc is made
  // with: the longest arc a live launcher can throw, or a longer one shown.
  int _reservedLaunchers = 0;
  int _reservedMenders = 0;
  int _arcDashes = 0;
  // Made ahead, switched off and apart from the pools, until a pool grows.
  std::vector<std::unique_ptr<Delivery>> _spareMortars;
  std::vector<std::unique_ptr<Delivery>> _spareHeals;
  std::vector<platform::Ref<MortarMuzzleFlash>> _spareMuzzles;
  std::vector<platform::Ref<HealingOrbView>> _spareExplosions;
  std::vector<platform::Ref<EnemyTrajectoryView>> _sparePulses;
  std::vector<platform::Ref<RallyBuffUp>> _spareRings;
  // The room whose reach is counted, until when, and what it reaches.
  const void* _reachRoom = nullptr;
  float _reachUntil = 0.0f;
  int _reachLaunchers = 0;
  int _reachMenders = 0;
  std::array<int, sim::EnemyKinds::StorageCount> _coming{};
};

}  // namespace presentation

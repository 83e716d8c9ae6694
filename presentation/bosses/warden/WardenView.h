#pragma once
// The Rift Warden's view: rides the Warden's body beside its enemy view and
// redraws after every frame's updates from the loop's event world and its
// warning clock, so a simulating peer and an authority guest draw alike. It
// owns the Warden's ground warnings (discs, banded cones, lanes, a cone, an
// annulus, the arena with safe holes), their endings (pop, shatter, fade of a
// replaced warning) and the arc lines' target ring, all on pooled quads
// cloned from the telegraph footprint and painted through one property block.
// The rest lives in parts it owns, each with its own state: the wind-up it
// follows, the body look, its presence, posture and facing, the rifts, the
// strikes, the lash's shock, the hold, the nova and its wind, the shards and
// the death.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/Particle.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/staging/BossView.h"
#include "presentation/bosses/staging/WardenRift.h"
#include "presentation/bosses/staging/WardenStance.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/bosses/warden/WardenBodyLook.h"
#include "presentation/bosses/warden/WardenDeath.h"
#include "presentation/bosses/warden/WardenFacing.h"
#include "presentation/bosses/warden/WardenFloorCrack.h"
#include "presentation/bosses/warden/WardenHoldView.h"
#include "presentation/bosses/warden/WardenLashShock.h"
#include "presentation/bosses/warden/WardenNova.h"
#include "presentation/bosses/warden/WardenPosture.h"
#include "presentation/bosses/warden/WardenPresence.h"
#include "presentation/bosses/warden/WardenRifts.h"
#include "presentation/bosses/warden/WardenShape.h"
#include "presentation/bosses/warden/WardenShards.h"
#include "presentation/bosses/warden/WardenWarnings.h"
#include "presentation/bosses/warden/WardenWind.h"
#include "presentation/bosses/warden/WardenWindUp.h"
#include "presentation/kit/FeedbackRules.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/WardenState.h"

namespace game {
class GameLoop;
}

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace sim {
class SimWorld;
struct EnemyState;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

class WardenView final : public BossView {
 public:
  using ImpactCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier, float)>;
  using ShakeCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier)>;

  using Desc = WardenShape;
  using Quad = WardenQuad;

  using Ending = WardenWarnings::Ending;

  using Shard = WardenShards::Shard;

  static float ShardHalfWidth();

  // The attack moments' chunks and scars.
  static constexpr int SlamChunks = 26;
  static constexpr int LashCracks = 9;
  static constexpr float LashCrackSize = 2.4f;
  static constexpr platform::Color CrackColour{0.035f, 0.03f, 0.04f, 1.0f};

  // ----- Shape builders (pure) -----
  static Desc Circle(sim::Vec2 centre, sim::SimScalar radius);
  static Desc Lane(sim::Vec2 from, sim::Vec2 to, sim::SimScalar halfWidth);
  static Desc ArcLane(sim::Vec2 from, sim::Vec2 direction, sim::Vec2 simEnd,
                      sim::SimScalar halfWidth, sim::Vec2 wallCentre, sim::SimScalar wallRadius);
  static Desc Sector(sim::Vec2 centre, sim::Vec2 direction, sim::SimScalar reach,
                     float halfArcDegrees);
  static Desc Ring(sim::Vec2 centre, sim::SimScalar radius, sim::SimScalar thickness);
  static Desc Annulus(sim::Vec2 centre, sim::SimScalar inner, sim::SimScalar outer, float fillMode);
  static Desc FlameBand(sim::Vec2 centre, sim::Vec2 facing, float inner, float outer);
  static Desc GlacialPath(sim::Vec2 centre, sim::SimScalar to);
  static Desc Arena(sim::Vec2 centre, sim::SimScalar radius, std::span<const sim::Vec2> safe);
  static sim::Vec2 Rotate(sim::Vec2 direction, float degrees);
  static platform::Vector2 WallInShapeAxes(sim::Vec2 centre, float yaw, sim::Vec2 wall);
  static void ArenaDisc(const sim::SimWorld& world, sim::Vec2 rift, sim::Vec2& centre,
                        sim::SimScalar& radius);

  // ----- What the warnings draw (read-outs) -----
  static platform::Vector3 FlameBandDrawn(float inner, float outer);
  static platform::Vector2 GlacialBandDrawn(float radius, float thickness);
  static platform::Vector2 GlacialPathDrawn(sim::SimScalar to);
  static platform::Vector2 GlacialPathDrawn();

  // ----- Binding and the world view's entry points -----
  void Bind(const game::GameLoop* loop, int enemyId, const EffectLibrary* effects,
            ImpactCallback onImpact, ShakeCallback onShake);
  void Hit();
  void ShellHit(sim::SimScalar amount);
  void Staggered();
  void PhaseChanged();
  // Its hits, telegraphs, phases, staggers, window ticks and, on a
  // simulating peer, its wind.
  void OnBossEvent(const game::GameLoop& loop, const sim::SimEvent& e,
                   const BossEventSeen& seen) override;
  void Die() override;
  void Discard() override;
  void OnTelegraphStarted(float seconds);
  void OnTelegraphCancelled();
  void OnWindowTick(sim::Vec2 at);
  // Starts or ends the nova's wind (a simulating peer, from the event).
  void OnWind(bool blowing, float degrees);
  // A guest: starts the wind once the warning clock reaches the confirmed
  // blowing state's start, ends it once the presentation clock reaches the
  // first confirmed tick without it.
  void ReconcileWind(const sim::WardenState& state, int confirmedTick, double presentationTick);
  void ClearCombatPresentation() override;

  // ----- Drawing -----
  Desc Walled(const Desc& d) const;
  static Desc Walled(const Desc& d, sim::Vec2 wallCentre, float wallRadius);
  void Place(const Quad& quad, const Desc& d, float height) const;
  void Paint(const Quad& quad, const Desc& d, platform::Color colour, float progress, float flash,
             float bodyOpacity, float bodyLevel, bool shadow, float rimWidthScale,
             float rimLevelScale, const platform::Color* rim);
  void Describe(const sim::SimWorld& world, const sim::WardenState& s, const sim::EnemyState& body,
                int tick, float alpha, std::vector<Desc>& into, float& progress);
  void DrawTelegraph(const sim::SimWorld& world, const sim::WardenState& state,
                     const sim::EnemyState& enemy, int tick, float alpha);
  void ClearShapes();
  void DrawArcMark(const sim::SimWorld& world, const sim::WardenState& state, bool winding);
  // The frost charge disc under the Warden while a glacial ring winds up
  // (charge 0..1, below 0 none) and the ring's front and inner trail on the
  // floor while it runs.
  void DrawChargeAndFront(const sim::EnemyState& enemy, sim::Vec2 frontCentre, bool running,
                          float radius, float thickness, float charge);

  // ----- The nova -----
  const WardenNova& Nova() const noexcept { return _nova; }
  void Draw() override;

  // ----- The stance -----
  const WardenPosture& Posture() const noexcept { return _posture; }
  // How far the farthest fist reaches in front of the view; -inf without.
  float FistReach() { return _posture.FistReach(Transform()); }
  float StanceGlow() const noexcept { return _posture.Glow(); }
  bool StanceApplied() const noexcept { return _posture.Applied(); }
  WardenStance::Kind StanceKind() const noexcept { return _posture.Kind(); }
  const WardenStance::Pose& StancePose() const noexcept { return _posture.Shown(); }

  // ----- Read-outs -----
  float Presence() const noexcept override { return _presence.Presence(); }
  int EnemyId() const noexcept { return _enemyId; }
  bool Dead() const noexcept { return _death.Dead(); }
  bool Discarded() const noexcept { return _discarded; }
  int WindTicks() const noexcept { return _windUp.Ticks(); }
  const WardenWarnings& Warnings() const noexcept { return _warnings; }
  Ending CurrentEnding() const noexcept { return _warnings.CurrentEnding(); }
  sim::WardenAttack WindAttack() const noexcept { return _windUp.Attack(); }
  std::span<const Desc> Live() const noexcept { return _warnings.Live(); }
  std::span<const Desc> Outgoing() const noexcept { return _warnings.Outgoing(); }
  std::span<const Quad> Quads() const noexcept { return _warnings.Quads(); }
  std::span<const Quad> OutQuads() const noexcept { return _warnings.OutQuads(); }
  const Quad& ArcMark() const noexcept { return _arcMark; }
  const Quad& WaveFront() const noexcept { return _waveFront; }
  const Quad& WaveTrail() const noexcept { return _waveTrail; }
  const Quad& Charge() const noexcept { return _charge; }
  platform::Transform* Shapes() const;
  // The telegraph footprint every ground quad is cloned from.
  const platform::MeshRenderer* Footprint() const noexcept { return _footprint.Get(); }
  sim::Vec2 WallCentre() const noexcept { return _wallCentre; }
  float WallRadius() const noexcept { return _wallRadius; }
  // Wind-ups seen to end, by whether they ended in their strike.
  int WindUpsEnded(bool struck) const noexcept { return _windUp.Ended(struck); }
  float LastFlashStart() const noexcept { return _look.FlashStart(); }
  float PhaseAt() const noexcept { return _look.PhaseAt(); }
  float StaggerAccentAt() const noexcept { return _look.StaggerAccentAt(); }
  const WardenStrikes* Strikes() const noexcept { return _strikes.get(); }
  const WardenHoldView* Hold() const noexcept { return _hold.get(); }
  const WardenWind* Wind() const noexcept { return _wind.get(); }
  // The body's pieces, as found at bind.
  const WardenBody::Parts& Body() const noexcept { return _look.Parts(); }
  const WardenBodyLook& Look() const noexcept { return _look; }
  WardenBodyLook& Look() noexcept { return _look; }
  bool HullsHidden() const noexcept { return _look.HullsHidden(); }
  const platform::MeshPtr& HeartFacets() const noexcept { return _look.HeartFacets(); }
  // The heart's per-facet materials (this view's copies).
  std::span<const platform::MaterialPtr> HeartSlots() const noexcept { return _look.HeartSlots(); }
  std::span<const platform::Ref<platform::ParticleSystem>> Halos() const noexcept {
    return _look.Halos();
  }
  float SlumpAmount() const noexcept { return _presence.Slump(); }
  float Sink() const noexcept { return _presence.Sink(); }
  float FlareStart() const noexcept { return _look.FlareStart(); }
  float BodyYaw() const;
  const WardenDeath& Death() const noexcept { return _death; }
  std::array<bool, 3> LitAtDeath() const noexcept { return _death.LitAtDeath(); }
  int BlastsFired() const noexcept { return _death.BlastsFired(); }
  bool BurstDone() const noexcept { return _death.BurstDone(); }
  std::span<const Shard> Shards() const noexcept { return _shards.List(); }
  platform::Vector3 DeadPosition() const noexcept { return _death.Position(); }

  // ----- Attack moments and rifts -----
  void RingLaunched(const sim::EnemyState& enemy);
  void Slammed(const sim::EnemyState& enemy, const sim::WardenState& state, int tick);
  // How far the slam reaches before the arena wall along its facing and
  // both cone edges, at most the slam's own reach.
  float SlamReach(sim::Vec2 from, sim::Vec2 facing, float halfDegrees) const;
  void RimLashed(const sim::EnemyState& enemy, const sim::WardenState& state, int tick);
  void Novaed(const sim::SimWorld& world, const sim::EnemyState& enemy,
              const sim::WardenState& state);
  void SpawnCrack(platform::Vector3 at, float size, platform::Color glow, float seconds,
                  float glowSeconds);
  static void ReleaseAttackObject(platform::GameObject* root);
  // Hides the shock quads and destroys every crack, scar and shard.
  void ClearAttackResidue();
  std::span<const platform::Ref<WardenFloorCrack>> Cracks() const noexcept { return _cracks; }
  std::span<const platform::Ref<platform::GameObject>> SlamScars() const noexcept {
    return _slamScars;
  }
  const WardenRift* Rift() const noexcept { return _rifts.Body(); }
  const WardenRift* LandingRift() const noexcept { return _rifts.Landing(); }
  float RiftAmount() const noexcept { return _rifts.Amount(); }
  float ShockStart() const noexcept { return _lash.StartedAt(); }
  // The rim lash's glow, shock, echo, then its flash.
  const Quad& ShockQuad(int which) const noexcept { return _lash.Quad(which); }

  // ----- Flying shards -----
  // Throws `count` shards from around `floor`, every value drawn from a
  // generator seeded with `seed` so each peer throws the same ones.
  void Chunks(platform::Vector3 floor, int count, float spreadMin, float spreadMax, float lowY,
              float highY, float outMin, float outMax, float sizeMin, float sizeMax, float life,
              std::uint32_t seed, int glowEvery, float upMin, float upMax, float yawCentre,
              float yawSpan, float spin);
  // Moves the thrown shards on; glowing ones lit halfway to white from the
  // core colour of the Warden's current element.
  void DrawShards();
  platform::Color ShardTint() const;
  // The chips' glowing material the blasts burn with.
  platform::MaterialPtr Glow() const;

  // Degrees between the arc lines' locked lane and the body; NaN unlocked.
  float LockedYaw() const noexcept { return _facing.LockedYaw(); }
  const WardenFacing& Facing() const noexcept { return _facing; }
  bool IntroRoared() const noexcept { return _introRoared; }
  // The flash this frame's warnings were drawn with.
  float TelegraphFlash() const noexcept { return _warnings.Flash(); }

 protected:
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  void Vacant();
  void WindEnded(const sim::SimWorld& world, const sim::WardenState& state,
                 const sim::EnemyState& enemy, int tick);
  void BindMoments();

  // Attack moments and rifts.
  WardenRifts _rifts;
  WardenLashShock _lash;
  Quad _waveFront, _waveTrail, _charge;
  std::vector<platform::Ref<WardenFloorCrack>> _cracks;
  std::vector<platform::Ref<platform::GameObject>> _slamScars;
  platform::MaterialPtr _crackDecal;
  platform::MeshPtr _quad;
  std::unique_ptr<WardenStrikes> _strikes;
  std::unique_ptr<WardenHoldView> _hold;
  std::unique_ptr<WardenWind> _wind;
  std::optional<int> _confirmedWindStopTick;
  void DrawShadow(const sim::EnemyState& enemy, float dissolve);
  void Face(const sim::SimWorld& world, const sim::WardenState& state,
            const sim::EnemyState& enemy);
  void IntroRoar(const sim::WardenState& state, const sim::EnemyState& enemy, float renderTick);
  void BindBody();
  void Stance(const sim::WardenState& state, int tick, float alpha, bool winding, float suppress,
              float turn);

  WardenPosture _posture;

  WardenBodyLook _look;
  WardenPresence _presence;
  bool _introRoared = false;
  WardenFacing _facing;

  int _enemyId = 0;
  const game::GameLoop* _loop = nullptr;
  const EffectLibrary* _fx = nullptr;
  ImpactCallback _onImpact;
  ShakeCallback _onShake;
  platform::PropertyBlock _block;
  platform::Ref<platform::GameObject> _prototype;
  platform::Ref<platform::MeshRenderer> _footprint;
  platform::Ref<platform::GameObject> _shapes;
  Quad _shadow;
  Quad _contact;
  Quad _arcMark;
  sim::Vec2 _wallCentre{};
  float _wallRadius = 0.0f;
  sim::SimScalar _wallRadiusSim{};
  bool _settled = false;
  float _clock = 0.0f;
  float _clockOffset = 0.0f;
  WardenWindUp _windUp;
  float _born = 0.0f;
  bool _discarded = false;

  WardenWarnings _warnings;
  WardenShards _shards;

  WardenNova _nova;
  WardenDeath _death;
};

// The copy hook of the view, for templates that carry one.
void RegisterWardenViewCopyHook();

}  // namespace presentation

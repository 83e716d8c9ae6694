#pragma once
// The Catacomb Lich's view: rides the boss body beside its enemy view and
// redraws after every frame from the loop's event world and warning clock.
// It sinks, hovers, turns and poses the body, lights its eyes, skin, ice,
// light and glow cards, orbits its crystals (gathered into the spear fan,
// launched by the spiral, sunk while staggered), trails mist while it
// glides, lays its two ground shadows, warns every wind-up on the floor
// under "LichShape", and keeps the pool of grave spikes with their queue.
// A live frost tornado is drawn on the floor and as a twisting funnel of
// shards; the stand raises its dome, the chain lash its orb, the rime
// walls rise, charge, burst or sink, and the spiral's lanes and lines and
// the trace's footprints are guided on the floor. After death it rears,
// trembles and bursts into thrown mesh pieces. Blinks, shattered and struck frost, state entries,
// the opening's beats and rift and phase changes fire one-off bursts. The frost floor is drawn
// by its own view (LichFrostView). While Absolute Winter gathers the
// arena is warned around the grave pillars' shadow holes; when it bursts
// the unsheltered floor glows hostile under a blast, mist and snow. Soft
// shadows lie behind the pillars where the simulation shelters players, and
// the pillars' own cast shadows are switched off.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "platform/render/shaders/DangerShaders.h"
#include "platform/render/shaders/LichShaders.h"
#include "presentation/bosses/lich/LichAbsoluteWinter.h"
#include "presentation/bosses/lich/LichArenaReach.h"
#include "presentation/bosses/lich/LichBreakUp.h"
#include "presentation/bosses/lich/LichChainOrb.h"
#include "presentation/bosses/lich/LichCrystalOrbit.h"
#include "presentation/bosses/lich/LichFrostView.h"
#include "presentation/bosses/lich/LichGlideWake.h"
#include "presentation/bosses/lich/LichGraveSpikes.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichOneOffs.h"
#include "presentation/bosses/lich/LichPillarShadows.h"
#include "presentation/bosses/lich/LichPosing.h"
#include "presentation/bosses/lich/LichRimeTrace.h"
#include "presentation/bosses/lich/LichRimeWalls.h"
#include "presentation/bosses/lich/LichSpiralGuide.h"
#include "presentation/bosses/lich/LichStandDome.h"
#include "presentation/bosses/lich/LichTornado.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/bosses/lich/LichWebStrands.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/staging/BossView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/ContentLookup.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/core/SimEvent.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/LichState.h"

namespace game {
class GameLoop;
}

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
struct TracePath;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

class LichView final : public BossView, public LichPuffs {
 public:
  using Shape = BossTelegraphs::Shape;
  using ImpactCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier, float)>;
  using ShakeCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier)>;

  // What the template hands the view; every part may be missing.
  struct Parts {
    platform::Ref<platform::Transform> Model;
    std::vector<platform::Ref<platform::Renderer>> Skin;
    std::vector<platform::Ref<platform::Renderer>> Eyes;
    std::vector<platform::Ref<platform::Renderer>> Ice;
    platform::Ref<platform::Transform> Robe;
    platform::Ref<platform::Transform> Cape;
    std::vector<platform::Ref<platform::MeshRenderer>> Crystals;
    std::vector<platform::Ref<platform::Renderer>> GlowCards;
    std::vector<platform::Color> GlowColours;
    std::vector<float> GlowKinds;
    platform::Ref<platform::ParticleSystem> Mist;
    platform::Ref<platform::ParticleSystem> Motes;
    std::vector<platform::Ref<platform::ParticleSystem>> HandFrost;
    platform::Ref<platform::ParticleSystem> Burst;
    platform::Ref<platform::ParticleSystem> Glints;
    platform::Ref<platform::Light> Light;
  };
  // Every part the view draws with, by its field.
  static ContentLookups<Parts> PartLookups();
  // The shaders the view draws with (the ice on the template's crystals and
  // the view's own spikes, the frost floor's and winter's ribbons), and the
  // ice's properties the view writes.
  static constexpr std::array<const char*, 2> ShaderLookups{platform::LichShaders::Ice,
                                                            platform::DangerShaders::ParticleTex};
  static constexpr std::array<const char*, 4> IceProperties{"_Color", "_Mid", "_Deep", "_Flash"};

  using Spike = LichGraveSpikes::Spike;
  using QueuedSpike = LichGraveSpikes::Queued;

  static constexpr float CreepShatterRadius = 3.0f;
  static constexpr const char* ShapeName = "LichShape";
  static float SinkSeconds();

  LichView() = default;
  explicit LichView(Parts parts) : _parts(std::move(parts)) {}
  const Parts& TemplateParts() const noexcept { return _parts; }
  void SetParts(Parts parts) { _parts = std::move(parts); }
  void EachReference(platform::ReferenceWalk& walk) override;

  // ----- Binding and the world view's entry points -----
  void Bind(const game::GameLoop* loop, int enemyId, const EffectLibrary* effects,
            ImpactCallback onImpact, ShakeCallback onShake);
  void Hit();
  // A hit the stand dome absorbed flashes the dome while it shows.
  void DomeStruck();
  void OnTelegraphStarted() { _cancelSeen = false; }
  void OnTelegraphCancelled() { _cancelSeen = true; }
  // Blink effects are drawn with the one-off state effects.
  void OnBlinked(int stage, sim::Vec2 at);
  void OnWindowTick(sim::Vec2 at, int index);
  void OnMoment(sim::LichMoment moment, sim::Vec2 at);
  void OnPatchShattered(sim::Vec2 at, float radius);
  // Its hits, telegraphs, blinks, window ticks and moments, and the frost
  // patches shattered.
  void OnBossEvent(const game::GameLoop& loop, const sim::SimEvent& e,
                   const BossEventSeen& seen) override;
  void Die() override;
  void ClearCombatPresentation() override;
  void Discard() override;
  void Draw() override;

  // ----- Pure steps -----
  static float SettledSink(sim::StateId state, float since, bool inRift, bool opening);

  // ----- Ground geometry -----
  // Appends the ground shapes of the attack being wound up in state.
  void Describe(const sim::BossState& s, sim::StateId state, const sim::EnemyState& body,
                sim::Vec2 centre, int tier, std::vector<Shape>& into);
  static sim::Vec2 Rotate(sim::Vec2 v, float degrees) { return LichViewShared::Rotate(v, degrees); }
  // Free length of a ray of a circle of radius, at most limit, metres.
  float Reach(const sim::BossState& state, sim::Vec2 from, sim::Vec2 dir, float limit,
              float radius) {
    return _arena.Reach(state, from, dir, limit, radius);
  }
  std::span<const sim::Vec2> Pillars(sim::Vec2 seat) { return _arena.Pillars(seat); }
  void TraceTelegraph(const sim::BossState& s, std::vector<Shape>& into) {
    _trace.Telegraph(s, into);
  }
  void PathPoints(const sim::TracePath& path) { _trace.PathPoints(path); }

  // The last simplified path: kept points and their distances along it.
  std::span<const sim::Vec2> Ahead() const noexcept { return _trace.Ahead(); }
  std::span<const float> AheadAt() const noexcept { return _trace.AheadAt(); }

  // ----- Body steps -----
  void MeasureGlide(const sim::BossState& state, sim::StateId stateId, sim::Vec2 centre, float dt);
  void Wake(const sim::BossState& state, sim::Vec2 centre, float shown, bool inRift);

  // ----- Spikes and bursts -----
  void AddSpike(sim::Vec2 at, float height, platform::Vector3 lean, float life, bool shadows,
                bool rooted, float rise, float width, float flash);
  void QueueSpike(const QueuedSpike& spike) { _graveSpikes.Queue(spike); }
  void Glints(platform::Vector3 at, int count, float radius, float speed) override;
  void Mist(platform::Vector3 at, int count, float radius, float speed) override;

  // ----- Tornado -----
  void Tornado(const sim::SimWorld& world, const sim::BossState& s, float alpha, float time,
               float dt);
  void TornadoSpawned(sim::Vec2 at);
  void TornadoEnded(sim::Vec2 at);
  // What the tornado draws with, lent by the view each call.
  LichTornado::Lent TornadoLent();
  static bool TornadoTimedOut(int endTickSeen, int tickNow, bool bossThere) noexcept {
    return LichTornado::TimedOut(endTickSeen, tickNow, bossThere);
  }
  // Takes rate x dt into carry and gives back the whole particles owed.
  static int Owed(float& carry, float rate, float dt) noexcept {
    return LichTornado::Owed(carry, rate, dt);
  }
  // ----- Stand dome -----
  void Dome(const sim::BossState& s, sim::Vec2 centre, float dt);
  void HideDome();
  platform::Transform* DomeObject() const noexcept { return _dome.Object(); }
  float DomeRise() const noexcept { return _dome.Rise(); }
  float DomeFlashAt() const noexcept { return _dome.FlashAt(); }

  // ----- Chain orb -----
  LichChainOrb::Lent ChainLent();
  void Chain(const sim::SimWorld& world, const sim::BossState& s, float alpha, float time);
  void HideOrb();
  void LayTrail(platform::Vector3 at);
  void ChainJumped(sim::Vec2 at);
  void ChainHit(sim::Vec2 at);
  void ChainEnded(sim::Vec2 at);
  // HideDome and HideOrb together.
  void ClearStand();
  const LichChainOrb& ChainOrb() const noexcept { return _chain; }
  int ChainId() const noexcept { return _chain.Id(); }
  platform::Transform* OrbCore() const noexcept { return _chain.Core(); }
  platform::Transform* OrbHalo() const noexcept { return _chain.Halo(); }
  platform::ParticleSystem* OrbTrail() const noexcept { return _chain.Trail(); }
  platform::Vector3 OrbTrailAt() const noexcept { return _chain.TrailAt(); }
  void SetOrbTrailAt(platform::Vector3 at) noexcept { _chain.SetTrailAt(at); }

  // What the moves left behind: queued spikes, the spiral's lines, the
  // tornado's drawing, the walls and their flash, the dome and the orb.
  void ClearMoves();

  // ----- Move guides -----
  // Once a frame between the guide painter's begin and end, in a fixed
  // order; winding: a wind-up of an attack.
  void Moves(const sim::SimWorld& world, const sim::BossState& s, sim::StateId state,
             const sim::EnemyState& body, sim::Vec2 centre, int tier, float phase, float dt,
             bool winding);
  // What the spiral's guides draw with, lent by the view each frame.
  LichSpiralGuide::Lent SpiralLent();
  // ----- Trace fronts -----
  // What the trace's fronts draw with, lent by the view each frame.
  LichRimeTrace::Lent TraceLent();
  static float TraceLead() { return LichRimeTrace::Lead(); }
  const std::vector<std::pair<int, LichRimeTrace::Front>>& Fronts() const noexcept {
    return _trace.Fronts();
  }

  // ----- Pillar web -----
  // What the web's strike draws with, lent by the view.
  LichWebStrands::Lent WebLent();
  void WebStrike() { _web.Strike(WebLent()); }
  int WebLines() const noexcept { return _web.Lines(); }
  float WebStruckAt() const noexcept { return _web.StruckAt(); }

  // Flat maps of the spiral lines in flight: id and value.
  const std::vector<std::pair<int, float>>& LineSpiked() const noexcept {
    return _spiral.LineSpiked();
  }
  const std::vector<std::pair<int, float>>& LineReach() const noexcept {
    return _spiral.LineReach();
  }

  // ----- Rime walls -----
  // What the walls draw with, lent by the view each call.
  LichRimeWalls::Lent WallsLent();
  LichRimeWalls& Walls() noexcept { return _walls; }
  const LichRimeWalls& Walls() const noexcept { return _walls; }

  // ----- One-off effects -----
  // What the one-off bursts draw with, lent by the view.
  LichOneOffs::Lent OneOffsLent();
  static const std::array<float, 3>& IntroBeatAt() { return LichOneOffs::IntroBeatAt(); }
  void IntroBeats(const sim::EnemyState& body, float since);
  int IntroBeat() const noexcept { return _oneOffs.IntroBeat(); }

  // ----- Absolute Winter -----
  // What the winter draws with, lent by the view each call.
  LichAbsoluteWinter::Lent WinterLent();
  float StormMistCarry() const noexcept { return _winter.StormMistCarry(); }
  float StormSnowCarry() const noexcept { return _winter.StormSnowCarry(); }
  float BlastMistCarry() const noexcept { return _winter.BlastMistCarry(); }
  const std::vector<Shape>& WinterShapes() const noexcept { return _winter.Shapes(); }
  const BossTelegraphs* WinterPainter() const noexcept { return _winter.Painter(); }
  // The pillar shadows behind up to six pillars away from the light, under
  // the view's shapes, at the arena's seat (see LichPillarShadows::Show).
  void WinterShadows(std::span<const sim::Vec2> pillars, sim::Vec2 light, float strength) {
    _winter.ShowShadows(WinterLent(), pillars, light, strength);
  }
  static void BuildShadow(platform::Mesh& mesh, platform::Transform& at, sim::Vec2 pillar,
                          sim::Vec2 light) {
    LichPillarShadows::Build(mesh, at, pillar, light);
  }
  void HidePillarShadows(bool hide) { _winter.Shadows().HidePillars(hide); }
  const LichPillarShadows& PillarShadows() const noexcept { return _winter.Shadows(); }
  const platform::MaterialPtr& ShadowMaterial() const noexcept {
    return _winter.Shadows().Material();
  }
  platform::MeshRenderer* WinterShadow(int i) const noexcept { return _winter.Shadows().Strip(i); }
  const platform::MeshPtr& WinterShadowMesh(int i) const noexcept {
    return _winter.Shadows().StripMesh(i);
  }
  bool PillarShadowsHidden() const noexcept { return _winter.Shadows().PillarsHidden(); }
  int PillarLookFrame() const noexcept { return _winter.Shadows().PillarLookFrame(); }
  std::size_t PillarCasters() const noexcept { return _winter.Shadows().PillarCasters(); }

  // ----- Death -----
  void DrawDeath(float dt, float time);
  void Shatter();
  // What the break-up's burst draws with, lent by the view.
  LichBreakUp::Lent BreakUpLent();

  // ----- Read-outs -----
  float Presence() const noexcept override { return _shown; }
  int EnemyId() const noexcept { return _enemyId; }
  bool Bound() const noexcept { return _loop != nullptr; }
  bool Dead() const noexcept { return _breakUp.Dead(); }
  bool Shattered() const noexcept { return _breakUp.Shattered(); }
  const LichTornado& TornadoPart() const noexcept { return _tornado; }
  int TornadoId() const noexcept { return _tornado.Id(); }
  sim::Vec2 TornadoPrev() const noexcept { return _tornado.Prev(); }
  sim::Vec2 TornadoCur() const noexcept { return _tornado.Cur(); }
  int TornadoEndTickSeen() const noexcept { return _tornado.EndTickSeen(); }
  bool TornadoQuiet() const noexcept { return _tornado.Quiet(); }
  float TornadoHitAt() const noexcept { return _tornado.HitAt(); }
  float TornadoEndAt() const noexcept { return _tornado.EndAt(); }
  float MistCarry() const noexcept { return _tornado.MistCarry(); }
  float SwirlCarry() const noexcept { return _tornado.SwirlCarry(); }
  const std::vector<platform::Ref<platform::Transform>>& Funnel() const noexcept {
    return _tornado.Funnel();
  }
  float DeadAt() const noexcept { return _breakUp.DeadAt(); }
  sim::Vec2 DeadSim() const noexcept { return _breakUp.DeadSim(); }
  const std::vector<LichBreakUp::Piece>& Pieces() const noexcept { return _breakUp.Pieces(); }
  float PulseAt() const noexcept { return _pulseAt; }
  bool Discarded() const noexcept { return _discarded; }
  bool Settled() const noexcept { return _settled; }
  float Sunk() const noexcept { return _sunk; }
  bool CancelSeen() const noexcept { return _cancelSeen; }
  float Glide() const noexcept { return _glide.Glide(); }
  float WakeCarry() const noexcept { return _glide.Carry(); }
  int WakeEmitted() const noexcept { return _glide.Emitted(); }
  float Launch() const noexcept { return _orbit.Launch(); }
  float LastHitAt() const noexcept { return _hitAt; }
  const LichLook::Pose& ShownPose() const noexcept { return _posing.Pose(); }
  const std::vector<Shape>& Live() const noexcept { return _live; }
  const BossTelegraphs* Telegraphs() const noexcept { return _tele.get(); }
  const BossTelegraphs* Guide() const noexcept { return _guide.get(); }
  const LichFrostView* Frost() const noexcept { return _frost.get(); }
  const std::vector<Spike>& Spikes() const noexcept { return _graveSpikes.Live(); }
  const std::vector<QueuedSpike>& SpikeQueue() const noexcept { return _graveSpikes.Waiting(); }
  std::span<const platform::Vector3> CrystalAt() const noexcept { return _orbit.CrystalAt(); }
  platform::Transform* Shapes() const;
  platform::Transform* Bone(int i) const noexcept;
  platform::Vector3 HandsAt() const;

 protected:
  void OnAfterFrame() override { Draw(); }
  void OnDestroy() override;

 private:
  const sim::SimWorld* EventWorld() const;
  void ClearAttackResidue();
  void Face(const sim::BossState& state, const sim::AiState& clock, int tier, float tick,
            float since, float seconds, float dt);
  void PlaceBody(const sim::AiState& clock, float tick, float time, float introSince, float dt);
  void PoseRig(const LichLook::Pose& pose);
  void Arm(int upper, int fore, int hand, platform::Vector3 upperDir, platform::Vector3 foreDir);
  void Glow(float frost, float shown, float time);
  void Particles(float shown, float frost, bool inRift);
  void DrawShadow(sim::Vec2 centre, const sim::EnemyState& body, float shown);
  void Pulse();
  void Shake(sim::AiAttack attack, sim::Vec2 at);

  Parts _parts;
  const game::GameLoop* _loop = nullptr;
  const EffectLibrary* _fx = nullptr;
  int _enemyId = 0;
  ImpactCallback _onImpact;
  ShakeCallback _onShake;
  platform::Ref<EnemyView> _enemy;
  platform::PropertyBlock _block;
  float _born = 0.0f;
  platform::Vector3 _baseScale{1.0f};
  platform::Ref<platform::GameObject> _shapes;
  std::unique_ptr<BossTelegraphs> _tele;
  std::unique_ptr<BossTelegraphs> _guide;
  BossAttackVfx _attackVfx;
  std::unique_ptr<LichFrostView> _frost;
  // spine, chest, head, upper l/r, fore l/r, wrist l/r.
  std::array<platform::Ref<platform::Transform>, 9> _bones;
  std::array<platform::Quaternion, 9> _rest{};
  platform::Quaternion _robeRest{1.0f, 0.0f, 0.0f, 0.0f};
  platform::Quaternion _capeRest{1.0f, 0.0f, 0.0f, 0.0f};
  LichGraveSpikes _graveSpikes;

  LichTornado _tornado;

  LichStandDome _dome;

  LichChainOrb _chain;
  LichCrystalOrbit _orbit;

  LichSpiralGuide _spiral;

  LichRimeTrace _trace;
  LichWebStrands _web;

  LichRimeWalls _walls;

  LichBreakUp _breakUp;
  bool _discarded = false;
  bool _settled = false;
  float _sunk = 0.0f;
  float _presence = 1.0f;
  float _shown = 1.0f;
  bool _cancelSeen = false;
  int _confirmedWindStart = -1;
  float _hitAt = -std::numeric_limits<float>::infinity();
  float _pulseAt = -std::numeric_limits<float>::infinity();
  LichPosing _posing;
  float _conduct = 0.0f;
  LichGlideWake _glide;
  std::vector<Shape> _live;

  LichOneOffs _oneOffs;

  LichAbsoluteWinter _winter;

  LichArenaReach _arena;
};

// The copy hook of the view, for templates that carry one.
void RegisterLichViewCopyHook();

}  // namespace presentation

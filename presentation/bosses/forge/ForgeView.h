#pragma once
// The Forge Colossus's view: rides the boss's body beside its enemy view and
// redraws after every frame from the loop's event world and warning clock.
// It turns and places the body, sinks it into its seat and raises it, walks
// the rig's feet, poses the torso, the hammer and the left hand, lights the
// furnace and glow cards, and paints every attack's ground warning with
// sparks along its edges, the vent's suction rings and the overheat shudder
// and exhaust pulse. The vent shield, the furnace's particles
// (ForgeViewVents.cpp), the anvils (ForgeViewAnvils.cpp) and the death's
// break-up (ForgeViewDeath.cpp) are drawn beside it, and the Great
// Forging's crack network with its detonations (ForgeViewCracks.cpp) and the
// blows' strike effects (ForgeViewStrikes.cpp).
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/forge/ColossusRig.h"
#include "presentation/bosses/forge/ForgeBreakUp.h"
#include "presentation/bosses/forge/ForgeFootfalls.h"
#include "presentation/bosses/forge/ForgeLook.h"
#include "presentation/bosses/forge/ForgeVents.h"
#include "presentation/bosses/forge/ForgingCracks.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/staging/BossView.h"
#include "presentation/bosses/staging/ForgeVentShield.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/ContentLookup.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"

namespace game {
class GameLoop;
}

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

class ForgeView final : public BossView {
 public:
  using ImpactCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier, float)>;
  using ShakeCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier)>;

  // What the template hands the view; every part may be missing.
  struct Parts {
    platform::Ref<platform::Transform> Model;
    platform::Ref<platform::Transform> Hammer;
    std::vector<platform::Ref<platform::Renderer>> Furnace;
    std::vector<platform::Ref<platform::Renderer>> HammerHead;
    platform::Ref<platform::ParticleSystem> HeadEmbers;
    platform::Ref<platform::ParticleSystem> Shimmer;
    platform::Ref<platform::ParticleSystem> Embers;
    std::vector<platform::Ref<platform::ParticleSystem>> Chimneys;
    std::vector<platform::Ref<platform::Renderer>> GlowCards;
    std::vector<platform::Color> GlowColours;
    std::vector<float> GlowOnHammer;
    platform::Ref<platform::ParticleSystem> RimSparks;
    std::vector<platform::Ref<platform::ParticleSystem>> VentSmoke;
    platform::Ref<platform::ParticleSystem> Drip;
    platform::Ref<platform::ParticleSystem> Inhale, CrackSmoke, CrackFire, ExhaustFlame;
    // The anvil model the toss copies.
    platform::Ref<platform::Transform> Anvil;
    // One-shot templates by name.
    std::string SlamFx, StompFx, SweepFx, VentFx, CrushFx, BurstFx;
  };
  // Every part the view draws with, by its field: the one-shots are held
  // when their templates are registered.
  static ContentLookups<Parts> PartLookups();

  // One remembered hazard.
  struct Seen {
    int Kind = 0;
    sim::Vec2 From{};
    sim::Vec2 To{};
    float Radius = 0.0f;
    int LiveTick = 0;
    int ForgetTick = 0;
    platform::Vector3 Launch{0.0f};
    platform::Quaternion LaunchTurn{1.0f, 0.0f, 0.0f, 0.0f};
    bool HasLaunchTurn = false;
    bool Landed = false;
  };

  // One telegraph edge that sparks: 0 a circle, 1 a sector.
  struct Rim {
    int Kind = 0;
    sim::Vec2 Centre{};
    sim::Vec2 Direction{};
    sim::Vec2 To{};
    float Radius = 0.0f;
    float HalfDegrees = 0.0f;
  };

  using Piece = ForgeBreakUp::Piece;
  // An anvil copy's renderers: "Glow..." cards and the iron.
  struct AnvilParts {
    std::vector<platform::Ref<platform::MeshRenderer>> Glows;
    std::vector<platform::Ref<platform::MeshRenderer>> Iron;
  };
  static constexpr float AnvilArcHeight = 4.5f;
  static constexpr float AnvilTumble = 360.0f;
  static constexpr std::array<float, 3> LouvreHeights{3.62f, 3.9f, 4.18f};
  static constexpr float LouvreDepth = -0.965f;
  static constexpr float LouvreLength = 1.35f;
  static constexpr float LouvreThickness = 0.16f;
  static constexpr platform::Vector3 CoreAt{0.0f, 3.9f, -1.35f};
  static constexpr float CoreSize = 2.4f;
  static constexpr platform::Color LouvreHot{2.8f, 1.6f, 0.62f, 1.0f};
  static constexpr platform::Color CoreHot{1.0f, 0.72f, 0.36f, 0.9f};
  static constexpr platform::Color PlateHot{2.5f, 0.36f, 0.07f, 1.0f};
  static constexpr platform::Color PlateEdge{0.7f, 0.05f, 0.015f, 1.0f};
  static constexpr float PlateHeatInSeconds = 0.5f;
  static constexpr float PlateHeatOutSeconds = 0.8f;

  static constexpr float StompFxRadius = 5.0f;
  static constexpr float VentFxRadius = 7.0f;
  static constexpr std::uint64_t DetonationSeed = 3847;
  static constexpr float IntroBeatLate = 0.25f;
  static constexpr int MaxRimSparks = 40;
  static constexpr std::array<float, 6> LeftGrips{0.85f, 0.7f, 1.0f, 0.55f, 1.2f, 1.45f};
  static float SinkSeconds();
  static float IntroBeatAt(int beat);

  ForgeView() = default;
  explicit ForgeView(Parts parts) : _parts(std::move(parts)) {}
  const Parts& TemplateParts() const noexcept { return _parts; }
  void SetParts(Parts parts) { _parts = std::move(parts); }
  void EachReference(platform::ReferenceWalk& walk) override;

  // ----- Binding and the world view's entry points -----
  void Bind(const game::GameLoop* loop, int enemyId, const EffectLibrary* effects,
            ImpactCallback onImpact, ShakeCallback onShake);
  void Hit();
  void ConeStruck();
  void OnTelegraphStarted();
  void OnTelegraphCancelled();
  void OnWindowTick(sim::Vec2 at);
  void OnExhaustBurst();
  void OnAnvilBroke(sim::Vec2 at);
  void OnHazardStruck(int hazardId, int kind, sim::Vec2 at);
  bool VentSucking(sim::Vec2& at) const;
  // Its hits, telegraphs, window ticks and exhaust bursts, the hazards it
  // draws struck and the anvils broken.
  void OnBossEvent(const game::GameLoop& loop, const sim::SimEvent& e,
                   const BossEventSeen& seen) override;
  void Die() override;
  void ClearCombatPresentation() override;
  void Discard() override;
  void Draw() override;

  // A one-shot at a floor point, facing along `facing`: a kept copy renewed
  // when one waits, so a fight's blows copy no template once its room is
  // built.
  platform::GameObject* Play(const std::string& effect, sim::Vec2 at, sim::Vec2 facing, float scale,
                             float height);
  // The most floor shapes one attack's warning shows at once, from the
  // attack tables: a stomp's pending areas, the slag marks around every
  // player, the anvils in the air, the hammer's chain.
  static int MostLiveShapes();
  // The most marks a frame paints: the vent's rings, or the exhaust's
  // shudder marks with its pulse.
  static int MostPaintedMarks();
  void Remember(const sim::SimWorld& world);

  // ----- Pure steps -----
  static float SettledSink(sim::StateId state, float since, bool inRift, bool opening);
  static bool Planted(sim::StateId state) noexcept;
  static float VentLevel(const sim::AiState& ai, float fine) noexcept;
  static sim::Vec2 Rotate(sim::Vec2 direction, float degrees);
  static int RimSparkCount(float progress, float secondsLeft, float dt, float u) noexcept;
  // The hammer stays in the floor after a slam: `HammerSlam` in `Recovery`.
  static bool Stuck(sim::StateId state) noexcept;
  // Shapes a played sweep one-shot to the sweep: every circle-shaped system
  // under it (inactive ones too) spans `degrees` at the reach, its first
  // burst scaled with reach and arc, and is restarted.
  static void FitSweep(platform::GameObject& played, float reach, float degrees);

  // ----- Read-outs -----
  float Presence() const noexcept override { return _presence; }
  int EnemyId() const noexcept { return _enemyId; }
  bool Dead() const noexcept { return _dead; }
  bool Discarded() const noexcept { return _discarded; }
  float Sunk() const noexcept { return _sunk; }
  const ForgeLook::HammerPose& ShownPose() const noexcept { return _pose; }
  const ForgeFootfalls::Gait& Gait() const noexcept { return _gait; }
  const ColossusRig* Rig() const noexcept { return _rig.get(); }
  const BossTelegraphs* Telegraphs() const noexcept { return _tele.get(); }
  const ForgeVentShield* Shield() const noexcept { return _shield.get(); }
  const ForgingCracks* Cracks() const noexcept { return _net.get(); }
  // Detonations of the current burst, and the blast points of the last.
  int Pulses() const noexcept { return _pulses; }
  int LastBlastPoints() const noexcept { return _blastPoints; }
  float FlashAt() const noexcept { return _flashAt; }
  // Blast points along a struck crack: one every 1.1 m, at least one.
  static int BlastPoints(sim::Vec2 from, sim::Vec2 to);
  const std::vector<BossTelegraphs::Shape>& Live() const noexcept { return _live; }
  const std::vector<Rim>& Rims() const noexcept { return _rims; }
  // Remembered hazards by id, in id order.
  const std::vector<std::pair<int, Seen>>& Memory() const noexcept { return _seen; }
  const Seen* Remembered(int hazardId) const noexcept;
  sim::BossAttack WindAttack() const noexcept { return _windAttack; }
  bool ClipStarted() const noexcept { return _clipStarted; }
  int AttackClips() const noexcept { return _attackClips; }
  int IntroBeat() const noexcept { return _introBeat; }
  int IntroBeatsPlayed() const noexcept { return _introBeatsPlayed; }
  float TurnSideShown() const noexcept { return _turnSide; }
  float FurnaceStrength() const noexcept { return _furnaceStrength; }
  float LastHitAt() const noexcept { return _hitAt; }
  int RimSparksLastFrame() const noexcept { return _rimSparksEmitted; }
  int DeathBurstsPlayed() const noexcept { return _deathBursts; }
  bool Broken() const noexcept { return _broken; }
  const std::vector<Piece>& Pieces() const noexcept { return _pieces; }
  platform::Transform* HeldAnvil() const noexcept { return _held.Get(); }
  const std::vector<platform::Ref<platform::Transform>>& FlyingAnvils() const noexcept {
    return _anvils;
  }
  platform::Transform* Shapes() const;
  float PlateHeatLevel() const noexcept { return _plateHeat; }
  const std::vector<platform::Ref<platform::MeshRenderer>>& Louvres() const noexcept {
    return _louvres;
  }
  platform::MeshRenderer* Core() const noexcept { return _core.Get(); }
  // The exhaust pulse's heat haze, made on the first pulse that needs it.
  platform::GameObject* Haze() const noexcept { return _haze.Get(); }

 protected:
  void OnAfterFrame() override { Draw(); }
  void OnDestroy() override;

 private:
  // The rows naming what the view does with each event type of its body.
  struct EventRows;
  // A hit on the body flares its part; one the cone took strikes the shield.
  void HitBy(const sim::SimEvent& e);
  // What one frame's steps read and hand on, filled step by step in Draw's
  // order: the clocks, the turn, the sink, the edges, the wind-up, the
  // target pose with its exhaust accents, then the placement.
  struct Frame {
    const sim::SimWorld& World;
    const sim::BossState& Boss;
    const sim::EnemyState& Body;
    float Dt = 0.0f;
    float Fine = 0.0f;
    int Tier = 0;
    sim::StateId State{};
    float Phase = 0.0f;
    float Since = 0.0f;
    float YawDelta = 0.0f;
    bool InRift = false;
    bool Bursting = false;
    bool Staggered = false;
    bool Winding = false;
    float Wind = 1.0f;
    bool Cancelled = false;
    ForgeLook::Inputs Inputs{};
    float IntroSince = -1.0f;
    // The exhaust's pulse level, vent level, shudder jolt and release kick.
    float SecondsLeft = 0.0f;
    float M = 0.0f;
    float L = 0.0f;
    bool Tell = false;
    bool Pulsing = false;
    float J = 0.0f;
    float K = 0.0f;
    float Sink = 0.0f;
    platform::Vector3 Floor{0.0f};
    sim::Vec2 Centre{};
  };

  // Draw's steps, in order.
  void ReadClocks(Frame& f);
  void TurnToFacing(Frame& f);
  void SettleSink(Frame& f);
  void MarkEdges(Frame& f);
  void TrackWindUp(Frame& f);
  ForgeLook::HammerPose TargetPose(Frame& f);
  void ExhaustAccents(Frame& f, ForgeLook::HammerPose& goal);
  void ShowPose(const Frame& f, const ForgeLook::HammerPose& goal);
  void PlaceBody(Frame& f);
  void MoveBody(const Frame& f);
  void DrawTelegraphs(Frame& f);
  void PaintFreely(const Frame& f);
  void DrawCrackNetwork(const Frame& f);
  void FurnaceEffects(const Frame& f);

  void Vacant(float dt);
  void Resolved(const sim::EnemyState& body, const sim::BossState& boss, int tier);
  void StuckCue(sim::StateId state);
  void Detonate(const sim::EnemyState& body);
  void Blow(bool first);
  void Burn(const sim::SimWorld& world, float dt);
  void CrackTips(float dt);
  void Tips(const std::vector<platform::Vector3>& tips, float dt);
  void DrawDeath(float dt);
  void Break();
  void DrawPieces(float dt);
  void Anvils(const sim::SimWorld& world, const sim::BossState& boss, bool winding, float wind,
              float fine);
  void HideAnvils();
  void BackPlates(float level, float flare);
  void PlateHeat(bool venting, float dt);
  void PulseHaze(const sim::BossState& boss, sim::Vec2 centre, bool on, float fine);
  void HideHaze();
  // What the boss's fight shows, made as its room is built: telegraph
  // quads, the anvils and copies of every one-shot its attacks fire.
  void PrepareFight();
  // Kept showings still playing, handed to the attack effects when the
  // fight's presentation is cleared.
  void ReleaseShowings();
  platform::Transform* Copy(const char* name);
  const AnvilParts& PartsOf(platform::Transform& anvil);
  void LightAnvil(platform::Transform& anvil, float glow);
  static bool Exists(const sim::SimWorld& world, int hazardId);
  void VentEffects(const sim::BossState& boss, sim::Vec2 centre, bool winding, float wind, float M,
                   float L, float J, bool tell, bool pulsing, bool staggered, float fine, float dt);
  sim::Vec2 WalkFacing(const sim::BossState& boss, const sim::EnemyState& body) const;
  float TurnSide(const sim::SimWorld& world, const sim::BossState& boss,
                 const sim::EnemyState& body, const sim::AiState& ai);
  void Edges(const sim::BossState& boss, const sim::EnemyState& body, bool staggered, bool inRift);
  float StompBeat(const sim::SimWorld& world, float fine) const;
  void IntroBeats(const sim::BossState& boss, const sim::EnemyState& body, float since);
  void Accents(ForgeLook::HammerPose& target, float M, float L, bool tell, bool pulsing, float J,
               float K) const;
  void Smooth(const ForgeLook::HammerPose& target, float dt);
  void Stride(platform::Vector3 floor, float dt, bool held, bool quiet, float extra);
  platform::Vector3 FootAt(bool right, platform::Vector3 floor) const;
  void SetEmbers(bool on);
  void PoseBody(float lean, float crouch);
  void PlaceHammer(float sink);
  void Grip(platform::Vector3 pommel, platform::Vector3 direction, platform::Quaternion yaw);
  void Trail(float glow);
  void Furnace(float sink);
  void Light(const std::vector<platform::Ref<platform::Renderer>>& renderers, float strength);
  void Light(platform::Renderer* renderer, float strength);
  void Heat(const std::vector<platform::Ref<platform::Renderer>>& renderers, float heat);
  void Glow(float chest, float hammer, float sink);
  void DrawShadow(const sim::EnemyState& body, float sink);

  void Circle(std::vector<BossTelegraphs::Shape>& into, sim::Vec2 centre, sim::SimScalar radius);
  void Describe(const sim::BossState& boss, sim::BossAttack attack, sim::Vec2 centre, int tier,
                std::vector<BossTelegraphs::Shape>& into);
  void ExhaustTell(const sim::BossState& boss, sim::Vec2 centre, float phase, float fine,
                   std::vector<BossTelegraphs::Shape>& into, float& progress, float& secondsLeft);
  void Landing(const sim::SimWorld& world, const sim::BossState& boss, float fine,
               std::vector<BossTelegraphs::Shape>& into, float& progress, float& secondsLeft);
  void AnvilLandings(const sim::SimWorld& world, const sim::BossState& boss, float fine,
                     std::vector<BossTelegraphs::Shape>& into, float& progress, float& secondsLeft);
  void HammerChain(const sim::SimWorld& world, const sim::BossState& boss, float fine,
                   std::vector<BossTelegraphs::Shape>& into, float& progress);
  int ChainTell(const sim::BossState* boss) const;
  void RimSparks(float progress, float secondsLeft, float dt);
  void PaintLive(const sim::BossState& boss, const sim::EnemyState& body, sim::Vec2 centre,
                 bool winding, float wind, float fine);
  void PulsePaint(const sim::BossState& boss, sim::Vec2 centre, bool tell, bool pulsing,
                  float phase, float level, float jolt, float kick, float fine);
  static float PulseFade(const sim::BossState& boss, sim::Vec2 centre, float front);
  static bool Struck(sim::StateId now, sim::BossAttack wound);

  Parts _parts;
  float _presence = 1.0f;
  const game::GameLoop* _loop = nullptr;
  const EffectLibrary* _fx = nullptr;
  ImpactCallback _onImpact;
  ShakeCallback _onShake;
  platform::Ref<EnemyView> _enemy;
  std::unique_ptr<BossTelegraphs> _tele;
  std::unique_ptr<ForgeVentShield> _shield;
  std::unique_ptr<ForgingCracks> _net;
  ForgeVents _vents;
  platform::Ref<platform::Transform> _held;
  std::vector<platform::Ref<platform::Transform>> _anvils;
  std::unordered_map<const platform::Transform*, AnvilParts> _anvilParts;
  platform::Ref<platform::GameObject> _shapes;
  BossAttackVfx _attackVfx;
  // The one-shots the fight is showing, each once; handed to _attackVfx,
  // which stops them, when the fight's presentation is cleared.
  std::vector<platform::Ref<platform::GameObject>> _showings;
  platform::PropertyBlock _block;
  platform::Vector3 _baseScale{1.0f};
  std::unique_ptr<ColossusRig> _rig;
  ForgeFootfalls::Gait _gait;
  platform::Vector3 _lastFloor{0.0f};
  bool _hadFloor = false;
  float _leftHold = 0.0f;
  float _leftAlong = ForgeLook::LeftGrip;
  std::vector<BossTelegraphs::Shape> _live;
  bool _dead = false;
  bool _discarded = false;
  float _deadAt = 0.0f;
  ForgeLook::HammerPose _deathFrom;
  bool _wasWinding = false;
  bool _cancelSeen = false;
  sim::BossAttack _windAttack = sim::BossAttack::None;
  int _windStart = std::numeric_limits<int>::min();
  sim::Vec2 _windFacing{sim::SimScalar(0), sim::SimScalar(-1)};
  ForgeLook::HammerPose _carryFrom;
  bool _carrySet = false;
  bool _clipStarted = false;
  int _attackClips = 0;
  bool _settled = false;
  bool _gripSettled = false;
  float _sunk = 0.0f;
  float _hitAt = -std::numeric_limits<float>::infinity();
  float _burstAt = -std::numeric_limits<float>::infinity();
  bool _poseSeeded = false;
  ForgeLook::HammerPose _pose;
  int _phaseSeen = 0;
  bool _phaseSeeded = false;
  bool _wasStaggered = false;
  bool _wasInRift = false;
  std::vector<Rim> _rims;
  // Kept sorted by id, its capacity kept, so a crack network's hundred
  // hazards are remembered without a node each.
  std::vector<std::pair<int, Seen>> _seen;
  std::vector<std::pair<sim::Vec2, sim::Vec2>> _blown;
  float _flashAt = -std::numeric_limits<float>::infinity();
  int _pulses = 0;
  std::vector<platform::Ref<platform::MeshRenderer>> _louvres;
  platform::Ref<platform::MeshRenderer> _core;
  float _plateHeat = 0.0f;
  platform::Ref<platform::GameObject> _haze;
  platform::MaterialPtr _hazeMaterial;
  platform::MeshPtr _hazeMesh;
  int _blastPoints = 0;
  int _enemyId = 0;
  int _anvilReleaseCount = 0;
  int _turnStart = std::numeric_limits<int>::min();
  float _turnSide = 1.0f;
  int _introBeat = -1;
  int _introBeatsPlayed = 0;
  float _furnaceStrength = 0.0f;
  int _rimSparksEmitted = 0;
  float _headDebt = 0.0f;
  float _shimmerDebt = 0.0f;
  sim::Vec2 _deadSim{};
  platform::Vector3 _deadFloor{0.0f};
  int _deathBursts = 0;
  bool _broken = false;
  std::vector<Piece> _pieces;
  float _brokenAt = 0.0f;
};

// The copy hook of the view, for templates that carry one.
void RegisterForgeViewCopyHook();

}  // namespace presentation

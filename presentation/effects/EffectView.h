#pragma once
// The view of one live spell effect, on every effect template: it binds to
// an effect id when the world view shows it, follows the live record each
// frame (shape, placement, facing, tint by element, reaction and owner
// alpha), ends once, lingers, and is then destroyed or, when pooled,
// switched off until the pool restores it for another effect. It reads the
// world and never writes it.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/BeamSpans.h"
#include "presentation/effects/BlastFill.h"
#include "presentation/effects/OverlapGeometry.h"
#include "presentation/kit/PulseTimeline.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/storm/StormGroundSparks.h"
#include "sim/core/Shapes.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/EffectState.h"

namespace game {
class GameLoop;
class SimRunner;
}  // namespace game

namespace presentation {

struct EffectLibrary;
class BodyAreaMark;
class ElementalGroundSurface;

class EffectView final : public platform::Component {
 public:
  // After the world view, which shows and ends views while it dispatches.
  static constexpr int ExecutionOrder = 20;

  static constexpr float ProjectileHeight = 1.0f;
  static constexpr float BeamHeight = 1.1f;
  static constexpr float GroundHeight = 0.04f;
  static constexpr float DefaultRing = 0.12f;
  static constexpr float DefaultFill = 0.25f;
  static constexpr float EdgeOnlyRing = 0.22f;
  static constexpr float OverlapSoftPadMargin = 0.1f;
  static constexpr float GlowBodyOpacity = 0.4f;
  static constexpr float DomeRiseSeconds = 0.4f;
  static constexpr float DomeFadeSeconds = 0.5f;
  static constexpr float DomeMistSpread = 0.06f;
  static constexpr int DomeMistPuffs = 14;
  // Half width of the colour seam at each span edge of a beam.
  static constexpr float BeamEdge = 0.02f;
  static constexpr float HoldLayersInterval = 0.04f;
  static constexpr float LayerStartShare = 0.12f;
  static constexpr float LayerFadeInSeconds = 0.15f;
  static constexpr float RampDensity = 2.6f;
  static constexpr float HotEdgeFadeSeconds = 0.6f;
  static constexpr float RootMargin = 0.15f;
  static constexpr float RootAcross = 0.75f;
  static constexpr float FitMinBand = 0.12f;
  static constexpr float BurnTall = 1.25f;
  static constexpr float BurnDensity = 1.8f;
  static constexpr float BurnHeat = 0.75f;
  static constexpr platform::Color BurnCore{1.0f, 0.94f, 0.72f, 1.0f};
  static constexpr int FlareBurstCount = 24;
  static constexpr float SpawnClearance = 0.4f;
  // A held layer is handled for at most this many of its first particles.
  static constexpr int HeldParticles = 16;
  static constexpr int NoBonus = 2147483647;

  using Systems = std::vector<platform::Ref<platform::ParticleSystem>>;

  // The one order of effect records the views share: ascending id.
  struct IdOrder {
    bool operator()(const sim::EffectState* a, const sim::EffectState* b) const noexcept {
      return a->Id < b->Id;
    }
    bool operator()(const std::shared_ptr<const sim::EffectState>& a,
                    const std::shared_ptr<const sim::EffectState>& b) const noexcept {
      return a->Id < b->Id;
    }
  };
  static constexpr IdOrder ById{};

  // What the template authors; every part is optional.
  struct Authored {
    Systems Tinted;
    Systems AreaEmitters;
    float AreaEmissionRate = 4.0f;
    std::vector<float> AreaRates;
    bool ElementLook = false;
    bool EdgeOnly = false;
    float FadeInSeconds = 0.0f;
    platform::Color EdgeColourOverride{0.0f};
    float EdgeWidthOverride = 0.0f;
    float AuthoredRadius = 1.0f;
    Systems RadiusSized;
    Systems RadiusRings;
    std::vector<platform::Ref<platform::Renderer>> HideOnEnd;
    // Layers held in place, grown over SpreadSeconds and ramped; the
    // per-layer lists may be shorter (a missing entry is not set).
    Systems HeldLayers;
    float SpreadSeconds = 0.8f;
    float LayerFadeSeconds = 1.0f;
    std::vector<platform::Color> RampedColours;
    std::vector<float> RampedGrowth;
    std::vector<float> RampedCreepShare;
    std::vector<int> RampedBonusFrom;
    platform::Color RampedEdgeColour{0.0f};
    float RampedEdgeWidth = 1.0f;
    std::vector<float> RampedAreaRateMultipliers;
    // Played on breath hits, every BreathEveryHits (below 2: every hit).
    Systems Breath;
    int BreathEveryHits = 3;
    // Emitted at a struck enemy's feet, StruckCounts particles each (a
    // missing entry is 1).
    Systems Struck;
    std::vector<int> StruckCounts;
    Systems SteamRig;
    Systems PlasmaRig;
    Systems BlizzardRig;
    Systems VelmoraRig;
    platform::Ref<platform::ParticleSystem> Explosion;
    platform::Ref<platform::Light> Light;
    float LightIntensity = 3.0f;
    platform::Ref<platform::Renderer> Footprint;
    platform::Ref<platform::LineRenderer> Beam;
    // A bastion field's dome over it.
    platform::Ref<platform::Renderer> Dome;
    // Authored ground renderers the elemental ground surface replaces.
    std::vector<platform::Ref<platform::Renderer>> LegacyGroundParts;
    float LingerSeconds = 1.5f;
  };

  // A storm zone's place in its orb's trail: the leader draws the ribbon.
  enum class TrailPart { None = 0, Leader = 1, Follower = 2 };

  EffectView();
  explicit EffectView(Authored authored);
  ~EffectView() override;
  const Authored& Authoring() const noexcept { return _authored; }
  void SetAuthoring(Authored authored) { _authored = std::move(authored); }
  void EachReference(platform::ReferenceWalk& walk) override;

  void BindLocal(game::SimRunner* runner) noexcept { _local = runner; }
  void BindGround(const EffectLibrary* library) noexcept { _groundLibrary = library; }
  void Show(const game::GameLoop* loop, const sim::EffectState& state, float ownerAlpha);
  // An overlap mark's view follows the mark's own state, never the world's.
  void ShowOverlap(const game::GameLoop* loop, std::shared_ptr<const sim::EffectState> state,
                   float ownerAlpha);
  void End() { End(false); }
  void EndFromConfirmedState(const sim::EffectState& state);
  // A guest's burst ended from its confirmed state; the caller then draws
  // its impact by age.
  void StartConfirmedBurstImpact(const sim::EffectState& state);
  void DrawConfirmedBurstImpact(float age);
  void DiscardConfirmedBurst();
  // Gone at once, with no linger: back in its pool, switched off, when
  // pooled, else destroyed.
  void Discard();

  // The reuse protocol of the effect view pool. A restored view is what a
  // fresh copy of its template is, but for what its showings attached (a
  // field's ground surface): its authoring, objects, renderers and particle
  // settings as first made, each particle system with a new seed from the
  // presentation stream, drawn in the order a copy's new systems draw theirs.
  void EnableReuse();
  void PrepareDischarge();
  // Made ready ahead of its first effect: pooled as EnableReuse pools it,
  // its authored looks read and switched off, so a take restores it as it
  // restores one whose effect has ended.
  void PrepareAhead();
  // Throws InvalidOperationError unless ReuseReady.
  void RestoreForReuse();
  bool ReuseReady() const noexcept { return _reuseReady; }
  bool Pooled() const noexcept { return _reusable; }

  const sim::EffectState* State() const noexcept { return _state.get(); }
  const std::shared_ptr<const sim::EffectState>& SharedState() const noexcept { return _state; }
  bool Ended() const noexcept { return _ended; }
  float OwnerAlpha() const noexcept { return _ownerAlpha; }
  EffectLook::ElementView Look() const noexcept { return _look; }
  const game::GameLoop* Loop() const noexcept { return _loop; }
  int ActorId() const noexcept { return _actorId; }
  float LingerSeconds() const noexcept { return _authored.LingerSeconds; }
  // When the pooled view is recycled (-1: not due).
  float ReturnAt() const noexcept { return _returnAt; }
  std::optional<platform::Vector3> ReactionPoint() const noexcept { return _reactionPoint; }
  void SetReactionPoint(platform::Vector3 point);
  // Reaction rigs of an effect template on a hostile body.
  void ShowReacted(sim::Element element, sim::ReactedState reacted, platform::Transform& root);
  // The beam's spans as last read, for the looks that ride on it.
  const std::vector<BeamSpan>& BeamStretches() const noexcept { return _beamSpans.Spans(); }
  // A charged lance's start and unit direction on the ground as last placed.
  sim::Vec2 LanceStart() const noexcept { return _lanceStart; }
  sim::Vec2 LanceDirection() const noexcept { return _lanceDirection; }
  // A span's start and end colours: a braid runs between its two strands.
  static void BeamColours(const BeamSpan& span, platform::Color& start, platform::Color& end);
  // A shot struck the dome at this world point: a ripple in the next slot.
  void TriggerDomeRipple(platform::Vector3 worldPoint);
  bool DomeActive() const noexcept { return _domeActive; }
  // The mark of an area its body carries, while shown.
  const BodyAreaMark* AreaMark() const noexcept;
  // Lasting ground drawn by an elemental ground surface.
  bool SharedGroundActive() const noexcept { return _groundSurface != nullptr; }
  const ElementalGroundSurface* GroundSurface() const noexcept { return _groundSurface.get(); }
  // Scales the surface's layers and outlines; 0 to 1, live views only.
  void SetGroundSpread(float spread);
  float GroundSpread() const noexcept { return _groundSpread; }
  // The sparks over storm ground while active.
  StormGroundSparks* StormSparks() const noexcept;
  // The trail ribbon and the points it was last built from.
  const platform::MeshPtr& TrailMesh() const noexcept { return _trailMesh; }
  bool TrailDrawn() const noexcept { return _trailDrawn; }
  std::span<const platform::Vector3> TrailPoints() const noexcept { return _trailBuilt; }
  // 1 while live; after the end it fades out over GroundFadeSeconds, or
  // at once when the ground was cut.
  float GroundOpacity() const noexcept;
  static constexpr float GroundFadeSeconds = 0.4f;
  static float DomeReveal(float sinceShown) noexcept;
  static float DomeMistFade(float sinceEnd) noexcept;
  // The fill particles still waiting for their delay.
  int PendingEruption() const noexcept { return static_cast<int>(_pending.size()); }
  // The fill count shaping gave explosion system i (0 without a fill).
  int FillCount(int system) const noexcept {
    return system >= 0 && system < static_cast<int>(_fillCounts.size()) ? _fillCounts[system] : 0;
  }
  const Systems& ExplosionSystems() const noexcept { return _explosionSystems; }
  bool BlastFlashRunning() const noexcept { return _flashRunning; }
  // The colour the footprint is drawn in, owner alpha applied.
  platform::Color FootprintColour() const noexcept { return _footprintColour; }
  // The ramp share the look follows: 0 without a loop or a ramping effect.
  float RampShare() const;
  // Whether the ended footprint is still fading its hot edge.
  bool HotEdgeFading() const noexcept { return _hotEdgeFadeAt >= 0.0f; }
  // The held layers among `systems` leave their rest and take their base
  // positions again at their next update.
  void WakeHeldLayers(const Systems& systems);
  // The effect hit an enemy whose feet are at this world point.
  void Struck(platform::Vector3 feet);
  // The thrown shard while it grows out of the caster, else none.
  platform::Transform* GrowingShard() const noexcept;
  // The burn shown (-1: none) and the heat last asked for.
  float BurnShown() const noexcept { return _burnShown; }
  float BurnHeatShown() const noexcept { return _burnHeat; }

  // Whether a plane point lies in the capsule of that line half and radius
  // around the origin.
  static bool InCapsule(platform::Vector2 point, platform::Vector2 lineHalf, float radius) noexcept;
  // The half extents of an emitter box fitted inside a capsule.
  static platform::Vector2 RootBox(float spineHalf, float inner) noexcept;
  static float GrownShare(float tip, float tail, float travelled) noexcept;
  // A particle colour moved toward BurnCore by `heat`; gradients stay.
  static platform::MinMaxGradient Heated(const platform::MinMaxGradient& colour, float heat);

  // Overlap-region inputs.
  void SetOverlapThird(const sim::Capsule& capsule);
  void SetOverlapHollow(float radius);
  void SetOverlapRimInset(platform::Vector2 inset);
  void SetOverlapBox(platform::Vector4 box);
  void SetOverlapCut(std::optional<sim::Capsule> capsule);
  void SetOverlapOpacity(float alpha);

  // The step after every frame's updates (recycling, following, drawing).
  void DrawFrame();

  static sim::Vec2 FootprintSize(const sim::EffectState& effect);
  static int BurstFallTicks(const sim::EffectState& burst);
  static float BurstProgress(const sim::EffectState& burst, float renderTick);
  static float BurstProgress(const sim::EffectState& burst, int tick, float fraction) {
    return BurstProgress(burst, static_cast<float>(tick) + fraction);
  }

 protected:
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  struct Snapshot;
  void TakeSnapshot();
  // Room in each area emitter for the most particles its widest area shows.
  void RoomForLargestArea();

  const sim::SimWorld* World() const;
  void Begin(float ownerAlpha);
  // The world of the event being dispatched, else the loop's.
  const sim::SimWorld* EventWorld() const;
  void RememberAuthored();
  void Shape();
  void SizeByRadius();
  void Tint();
  void DimUntinted();
  void Place();
  void PlaceBeam(platform::Vector3 origin, platform::Vector3 axis, platform::Vector3 end);
  void PlaceLance();
  void RememberExplosion();
  void ShapeExplosion(float length, float width, bool line);
  void EmitBlastFill();
  void PumpEruption();
  void DrawBlastFlash();
  void ShowDome();
  void DrawDome();
  void PlayDomeMist();
  void PlaceRig(const Systems& rig, sim::ReactedState state, float length);
  void Retime(const ParticleSizes::PulseTimeline* pulse);
  void SwitchRig(const Systems& rig, bool on);
  void WriteFootprint();
  void WriteOverlap();
  OverlapStamp OverlapStampNow() const;
  void PrepareGround();
  void SilenceMotes(bool alone);
  void PrepareStormSparks(const sim::EffectState& state);
  void PrepareAreaMark(const sim::EffectState& state);
  void ShapeGroundMesh(const sim::EffectState& state);
  void DrawGround(float dt);
  TrailPart JoinTrail(const sim::EffectState& state);
  void PlayStormSparks(std::span<const platform::Vector3> spine, float radius, float dt);
  void ReleaseGround();
  void ResetHeldLayers();
  void HoldLayers();
  void RampAreaDensity(float ramp);
  void HeatEdge(float ramp);
  void FadeHotEdge();
  void WriteEdge(platform::Color colour, const float* ring);
  void DrawAreaMark(const sim::EffectState& state);
  void ReadFit();
  void FitCapsule(std::size_t emitter, float length, float width);
  void Unfit(std::size_t emitter);
  void EscalateBurn(float ramp);
  void TintBurn(float heat);
  void Flare();
  void Breathe(const sim::EffectState& state);
  void StartGrowth();
  void GrowStep();
  void AttachEmberArc();
  void Recycle();
  void StopParticles(bool cut);
  void End(bool confirmedBurst);
  float Now() const;
  // The retained copy to write into next; call with _state let go.
  std::shared_ptr<sim::EffectState>& Retained();

  Authored _authored;
  // Binding.
  const game::GameLoop* _loop = nullptr;
  std::shared_ptr<const sim::EffectState> _state;
  // This view's own copy of an effect shown from a guest's retained world.
  std::shared_ptr<sim::EffectState> _retained;
  int _actorId = 0;
  game::SimRunner* _local = nullptr;
  const EffectLibrary* _groundLibrary = nullptr;
  platform::Ref<StormGroundSparks> _stormSparks;
  std::unique_ptr<BodyAreaMark> _areaMark;
  bool _areaMarkOn = false;
  float _groundFadeAt = -1.0f;
  bool _groundCut = false;
  // Lasting ground and the storm trail.
  const EffectLibrary* _preparedGroundLibrary = nullptr;
  std::unique_ptr<ElementalGroundSurface> _groundSurface;
  platform::MeshPtr _groundMesh;
  float _groundRadius = -1.0f;
  float _groundLength = -1.0f;
  float _groundSpread = 1.0f;
  bool _groundAlone = false;
  bool _motesGathered = false;
  std::vector<platform::Ref<platform::ParticleSystem>> _moteRenderers;
  std::vector<platform::Vector3> _sparkSpine;
  std::vector<platform::Vector3> _trailPoints;
  std::vector<platform::Vector3> _trailSmooth;
  std::vector<platform::Vector3> _trailBuilt;
  platform::MeshPtr _trailMesh;
  bool _trailDrawn = false;
  // Gathers every view's trail zones; main thread only.
  static std::vector<const sim::EffectState*> TrailZones;
  EffectLook::ElementView _look = EffectLook::ElementView::None;
  float _ownerAlpha = 1.0f;
  // The frost imbue wake plays once per showing.
  bool _frostWakeStarted = false;
  platform::PropertyBlock _block;
  // Timing.
  float _shownAt = 0.0f;
  bool _ended = false;
  bool _fadedInDone = true;
  float _returnAt = -1.0f;
  float _destroyAt = -1.0f;
  float _confirmedBurstAge = -1.0f;
  bool _confirmedBurstImpact = false;
  // Reuse.
  bool _reusable = false;
  bool _reuseReady = false;
  std::unique_ptr<Snapshot> _snapshot;
  std::optional<platform::Vector3> _reactionPoint;
  // Shape and tint memory.
  float _shapedRadius = 0.0f;
  bool _shapedOnce = false;
  sim::Vec2 _shapedLineHalf{};
  sim::SimScalar _shapedLength{};
  bool _moving = false;
  TickTurn _facing;
  // The firing-line trail is attached once per Show.
  bool _emberAttached = false;
  // Explosion shaping and the blast fill.
  struct ExplosionAuthored {
    float Speed = 0.0f;
    platform::Vector3 Scale{1.0f};
    platform::ShapeType Type = platform::ShapeType::Sphere;
    float Radius = 0.0f;
    float Burst = 0.0f;
    bool Drift = false;
    float Gravity = 0.0f;
    bool Noise = false;
  };
  Systems _explosionSystems;
  std::vector<ExplosionAuthored> _explosionAuthored;
  std::vector<int> _fillCounts;
  std::vector<BlastFill::PendingEmit> _pending;
  bool _fills = false;
  float _fillStart = 0.0f;
  bool _flashRunning = false;
  float _flashStart = 0.0f;
  // Bastion dome.
  bool _domeActive = false;
  float _domeAuthoredOpacity = 1.0f;
  platform::Vector3 _domeAuthoredScale{1.0f};
  float _domeEndAt = -1.0f;
  bool _domeMisted = false;
  int _nextRippleSlot = 0;
  platform::PropertyBlock _domeBlock;
  // Beam and lance.
  BeamSpanReader _beamSpans;
  platform::Gradient _beamGradient;
  std::vector<float> _beamEdges;
  bool _lance = false;
  TickTurn _lanceTurn;
  sim::Vec2 _lanceStart{};
  sim::Vec2 _lanceDirection{};
  bool _authoredRead = false;
  platform::Color _authoredLightColour{1.0f};
  float _authoredLightRange = 0.0f;
  std::vector<platform::MinMaxGradient> _authoredTinted;
  std::vector<platform::MinMaxCurve> _authoredSizes;
  std::vector<float> _authoredRingRadii;
  std::vector<float> _authoredRingCounts;
  std::vector<platform::MinMaxCurve> _authoredLifetimes;
  std::vector<platform::SizeOverLifetimeModule> _authoredSizeCurves;
  std::vector<platform::ColorOverLifetimeModule> _authoredColourCurves;
  bool _retimed = false;
  platform::Color _footprintColour{0.0f};
  sim::ReactedState _shownReaction = sim::ReactedState::None;
  float _shownProgress = -1.0f;
  // Held layers and the hot edge.
  struct HeldLayer {
    std::array<platform::Vector3, HeldParticles> Base{};
    bool Captured = false;
    bool Rested = false;
    bool Faded = false;
    float EndAge = -1.0f;
    bool UsesRamp = false;
  };
  std::vector<HeldLayer> _held;
  // Each pass reads a layer's particles into it and writes them back, so
  // the views share one (main thread only) rather than each carrying it.
  static std::array<platform::Particle, HeldParticles> LayerBuffer;
  float _holdLayersElapsed = 0.0f;
  std::vector<float> _areaBaseRates;
  std::vector<int> _areaBaseCaps;
  platform::Color _hotEdgeColour{0.0f};
  // Capsule fitting of the area emitters and the escalating burn.
  struct FitState {
    platform::MinMaxCurve Size;
    platform::MinMaxCurve VelocityX;
    platform::MinMaxCurve VelocityY;
    platform::MinMaxCurve VelocityZ;
    platform::Vector3 ShapePosition{0.0f};
    platform::ShapeType ShapeType = platform::ShapeType::Sphere;
    platform::Vector3 ShapeScale{1.0f};
    int MaxParticles = 0;
    float Scale = 1.0f;
    bool Fitted = false;
    bool Flame = false;
  };
  std::vector<FitState> _fit;
  float _burnShown = -1.0f;
  float _burnHeat = 0.0f;
  // Breath: the hit index last seen (-1 after Show).
  int _breathSeen = -1;
  // Growth of the thrown shard from the spawn point.
  platform::Ref<platform::Transform> _shard;
  bool _shardSearched = false;
  platform::Vector3 _shardScale{1.0f};
  platform::Vector3 _shardPosition{0.0f};
  float _shardTip = 0.0f;
  float _shardTail = 0.0f;
  bool _growing = false;
  platform::Vector3 _spawnPoint{0.0f};
  float _hotEdgeFadeAt = -1.0f;
  // The footprint's own block, traded in to write the edge in place.
  platform::PropertyBlock _edgeBlock;
  // Overlap-region inputs.
  std::optional<sim::Capsule> _overlapThird;
  std::optional<sim::Capsule> _overlapCut;
  float _overlapHollow = 0.0f;
  platform::Vector2 _overlapRimInset{0.0f};
  platform::Vector4 _overlapBox{0.0f};
  bool _overlapWritten = false;
  OverlapStamp _overlapStamp;
};

// Registers the copy hook of effect views; idempotent.
void RegisterEffectViewCopyHook();

}  // namespace presentation

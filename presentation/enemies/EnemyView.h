#pragma once
// The body of one simulated enemy. Bound to an enemy id, it finds its enemy
// in the loop's event world every frame and, after the frame's updates,
// places the body on the interpolated path, turns it, plays its poses and
// stun stars, keeps its materials in step with its statuses and flashes,
// and plays its death once. It only reads the world.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "presentation/enemies/DeathShards.h"
#include "presentation/enemies/ElementalBodyVfx.h"
#include "presentation/enemies/HitSparks.h"
#include "presentation/enemies/KillLook.h"
#include "presentation/kit/CharacterAnimator.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/StatusVisual.h"
#include "sim/core/SimEnums.h"
#include "sim/core/ids/AiTypes.h"

namespace game {
class GameLoop;
}

namespace sim {
struct EnemyState;
struct SimEvent;
class SimWorld;
}  // namespace sim

namespace presentation {

class EnemySpawnReserve;

class EnemyView final : public platform::Component {
 public:
  enum class Pose : std::int32_t {
    None = 0,
    Rush = 1,
    Recoil = 2,
    Duck = 3,
    Crouch = 4,
    Jump = 5,
    Tuck = 6,
    Land = 7,
  };

  // Body materials swapped by elemental affinity: a material belongs to the
  // record when it is any of the five.
  struct AffinityMaterial {
    platform::MaterialPtr Source;
    platform::MaterialPtr Normal;
    platform::MaterialPtr Fire;
    platform::MaterialPtr Frost;
    platform::MaterialPtr Storm;

    bool Claims(const platform::MaterialPtr& material) const noexcept;
    platform::MaterialPtr For(sim::Element element) const;
  };

  // The template's named parts; any renderer but the animator may be absent.
  struct Parts {
    platform::Ref<CharacterAnimator> Animator;
    std::vector<platform::Ref<platform::Renderer>> Body;
    // Index i outlines Body index i.
    std::vector<platform::Ref<platform::Renderer>> Outline;
    platform::Ref<platform::Renderer> Ward;
    platform::Ref<platform::Renderer> Shield;
    platform::Ref<platform::Renderer> IceShell;
    platform::Ref<platform::Renderer> RootRing;
    platform::Ref<platform::Renderer> Shadow;
    // Its parent is the orbit pivot.
    platform::Ref<platform::Transform> StunStars;
    // One per entry of EnemyStatusLook::Order.
    std::vector<platform::Ref<platform::ParticleSystem>> StatusEmitters;
    platform::Ref<platform::ParticleSystem> Thaw;
    platform::Ref<platform::Transform> CastOrigin;
    // Ground sigils; made the first time they show when the template has none.
    platform::Ref<platform::Transform> MarkSigil;
    platform::Ref<platform::Transform> BrandSigil;
    std::vector<AffinityMaterial> AffinityMaterials;
    float TurnSharpness = 12.0f;
    float CorpseSeconds = 2.5f;
    float HitAnimationGap = 0.35f;
  };

  EnemyView() = default;
  explicit EnemyView(Parts parts) : _parts(std::move(parts)) {}
  const Parts& TemplateParts() const noexcept { return _parts; }
  void SetParts(Parts parts) { _parts = std::move(parts); }
  void EachReference(platform::ReferenceWalk& walk) override;

  void Bind(const game::GameLoop* loop, int enemyId);
  // Where the body goes once the view is done with it (its death played, or
  // discarded): back to the reserve's bucket while the reserve lives, else
  // destroyed as before.
  void SetHome(std::shared_ptr<EnemySpawnReserve*> reserve, int bucket) noexcept;
  // Everything a life changed on the view, back to how a new copy has it
  // before its first bind; the template's parts and the lists' room stay.
  void ResetForReuse() noexcept;
  // Gives the body renderers' blocks room for every value a life sets on
  // them (the stun stars' and their ring's among them), and the binding's
  // lists room for the body's renderers and stars, so binding and looking
  // allocate nothing; the values stay as they are.
  void KeepLookRoom();
  // What a body built ahead of its spawn is given besides its template: its
  // look's room, and a mortar's kick.
  void PrepareBody();
  // The after-frame step: the platform runs it once a frame.
  void DrawFrame();
  void Attack();
  void CancelAttack();
  void Stunned(int tick, bool crash);
  void Discard();

  // A hit's flash colour comes from its element (or none) and its reaction
  // (or none): a body flashes at most this many colours a frame.
  static constexpr int FlashColours = 4 * 5;
  // Whether this body has flashed no hit of `colour` in the caller's frame
  // numbered `frame` yet; notes this one.
  bool FirstFlashOf(std::uint32_t frame, Colour colour) noexcept;

  void Hit();
  void Hit(Colour flash, float flashSeconds);
  void Hit(const sim::SimEvent& hit);
  void StatusFlicker(Colour colour);
  void NoteDamage(sim::Element element, sim::ReactedState reaction, int owner);
  void BreakWard();
  void PulseShield();
  // A shock spread reached this enemy.
  void Crackle();
  // The Bombardier's barrel, turned toward a world point on a high arc, and
  // its kick once per delivery.
  void AimMortar(platform::Vector3 target);
  void RecoilMortar(int deliveryId);
  platform::Transform* Barrel() const noexcept;
  platform::Transform* CastSocket() const noexcept { return _parts.CastOrigin.Get(); }
  void ConfigureAffinityMaterials(std::vector<AffinityMaterial> materials);
  void Die(DeathShards* shards, HitSparks* sparks, float alpha);
  void AssignPieces(int pieces) noexcept { _pieces = pieces; }
  // -1 while the body keeps its kind's own count.
  int AssignedPieces() const noexcept { return _pieces; }
  void Swell(float seconds);
  void Burst();

  void HoldPose(std::int32_t state, float normalizedTime);
  void ReleasePose(float blendSeconds);
  void PlayAttack();
  bool Dazed = false;
  bool ExternalFacing = false;
  // Above 0: a boss view plays the death and the body is destroyed this
  // long after it, uncrumbled.
  float ProceduralDeathSeconds = 0.0f;

  platform::Vector3 Chest() const;
  platform::Vector3 CastOrigin() const;
  platform::Vector3 CastDirection() const;

  int EnemyId() const noexcept { return _enemyId; }
  sim::EnemyKind Kind() const noexcept { return _kind; }
  bool IsElite() const noexcept { return _elite; }
  float MaxHealth() const noexcept { return _maxHealth; }
  float Radius() const noexcept { return _radius; }
  bool IsDying() const noexcept { return _dead; }
  sim::Element LastElement() const noexcept { return _lastElement; }
  sim::ReactedState LastReaction() const noexcept { return _lastReaction; }
  int LastOwner() const noexcept { return _lastOwner; }
  bool WasRushing() const noexcept { return _wasRushing; }
  // The smoothed walking velocity the animator is driven by (world x, z).
  platform::Vector2 DrawnVelocity() const noexcept { return _drawnVelocity; }
  float LastBurnStored(int slot) const noexcept;
  Pose ShownPose() const noexcept { return _pose; }
  StatusVisual ShownStatuses() const noexcept { return _shownStatuses; }
  float FlashShown() const noexcept { return _shownFlash; }
  Colour FlashColour() const noexcept { return _flashColour; }
  // Hit flashes started since binding.
  int HitFlashes() const noexcept { return _hitFlashes; }
  // Shards released by the death so far.
  int Released() const noexcept { return _released; }
  bool Broken() const noexcept { return _broken; }
  // A boss view whose own death has played out: the body breaks up into its
  // shards, unless it already has.
  void FinishProceduralDeath();
  bool Swelling() const noexcept { return _swelling; }
  platform::Transform* MarkSigil() const noexcept { return _parts.MarkSigil.Get(); }
  platform::Transform* BrandSigil() const noexcept { return _parts.BrandSigil.Get(); }
  // The anvil's hit flash, which brightens its cracks instead of its body.
  float AnvilFlash() const noexcept { return _anvilFlash; }
  platform::Transform* Model() const noexcept { return _model.Get(); }
  // The world box of the shown body.
  DeathShards::Box BodyBox() const;

  // The staged share of an elite's shards, s seconds into its break.
  static float EliteShare(float seconds) noexcept;

 protected:
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  static constexpr int ThawParticles = 12;
  static void ShellFlash(platform::Renderer* shell, float amount);
  void Thaw();
  void DecayFlash(float now);
  void SetFlash(float amount, Colour colour);
  void ApplyLook(const EnemyLook::BodyLook& look);
  void ApplyOutline();
  void ShowStatuses(StatusVisual statuses);
  void ShowBurn(float strength);
  void UpdateStunStars(bool stunned, float dt);
  void ApplyAffinityMaterials();
  void RebuildAccent();
  // Bind's steps: the model's rest pose (once), the kind's parts, the
  // body's place, the parts' paint, the motion's memory, the parts shown.
  void KnowRestPose();
  void BindKind(const game::GameLoop* loop, int enemyId, const sim::EnemyState& enemy);
  void PlaceBody(const sim::EnemyState& enemy, float scale);
  void PaintParts(float scale);
  void ResetMotion();
  void ShowBoundParts(const sim::EnemyState& enemy);
  // An anvil faces away from its boss and shows its cracks.
  void FaceAnvil(const game::GameLoop* loop, const sim::EnemyState& enemy);
  // DrawFrame's steps.
  void StepDeath(float now);
  void FollowAffinity(const sim::EnemyState& enemy, int tick);
  // The animator's speed; a new strike wind-up starts its swing.
  float PlaybackSpeed(const sim::EnemyState& enemy, EnemyLook::BodyClip clip, bool frozen,
                      CharacterAnimator* animator);
  // The ice shell follows the control, flashing as it forms and thawing after.
  void ShowIce(bool ice, float now);
  void ShowEnrage(const sim::SimWorld& world, const sim::EnemyState& enemy, float now, float dt);
  void ShowWardAndShield(const sim::EnemyState& enemy, float now);
  // The height of a leap in flight; a landing ends it.
  float FlightHeight(const sim::EnemyState& enemy, EnemyLook::BodyClip clip, float now);
  void ShowLeapShadow(float height);
  void SampleVelocity(const sim::SimWorld& world, const sim::EnemyState& enemy,
                      platform::Vector3 p0, platform::Vector3 drawn, float dt);
  void UpdateSigils(const sim::EnemyState& enemy, int tick, bool ice, float dt);
  void ShowSigil(platform::Ref<platform::Transform>& sigil, const char* name, bool shown,
                 Colour colour, float turn, float share);
  void ShowAnvilCracks(const sim::EnemyState& enemy);
  void UpdatePose(const sim::EnemyState& enemy, int tick, EnemyLook::BodyClip clip,
                  std::optional<sim::ControlEffect> bodyPose, float dt, float now);
  void MovePose(Pose pose);
  void UpdateFacing(const sim::EnemyState& enemy, bool controlled, float dt);
  void Crumble(float now);
  void BreakUp();
  void BreakElite(float seconds);
  void SwellStep(float now);
  void RestModel();
  void HideAll();
  void Gone();
  void Leave();

  Parts _parts;
  std::shared_ptr<EnemySpawnReserve*> _home;
  int _homeBucket = -1;
  // Taken from the home's bucket and not handed back yet.
  bool _out = false;
  // Sigils this life made, which the template lacks.
  bool _madeMark = false;
  bool _madeBrand = false;
  const game::GameLoop* _loop = nullptr;
  int _enemyId = 0;
  sim::EnemyKind _kind = sim::EnemyKind::Runner;
  bool _elite = false;
  float _maxHealth = 0.0f;
  float _radius = 0.0f;
  sim::Element _affinity = sim::Element::None;
  std::vector<platform::Renderer*> _allRenderers;
  std::uint32_t _flashFrame = 0;
  int _flashedCount = 0;
  std::array<Colour, FlashColours> _flashed{};
  platform::Ref<platform::Transform> _model;
  bool _restKnown = false;
  platform::Vector3 _modelScale{1.0f};
  platform::Quaternion _modelRotation = platform::IdentityRotation;
  platform::Vector3 _modelPosition{0.0f};
  bool _modelPosed = false;
  platform::Vector2 _drawnVelocity{0.0f};
  platform::Vector2 _lookVector{0.0f};
  sim::AiState _flight{};
  bool _flying = false;
  float _flightHeight = 0.0f;
  Pose _pose = Pose::None;
  float _leanDegrees = 0.0f;
  bool _wasRushing = false;
  float _landUntil = -1e30f;
  float _landingLean = 0.0f;
  float _growth = 0.0f;
  int _attackWindUp = INT32_MIN;
  float _attackSpeed = 1.0f;
  bool _swingPending = false;
  float _stunClock = 0.0f;
  int _stunStartTick = INT32_MIN;
  bool _stunnedNow = false;
  bool _stunCrash = true;
  std::vector<platform::Ref<platform::Transform>> _stars;
  std::array<float, 4> _burnStored{};
  platform::Vector3 _wardScale{1.0f};
  float _wardPopStart = -1.0f;
  float _shieldPulseStart = -1.0f;
  int _iceShown = -1;
  float _freezeStart = -1.0f;
  bool _enraged = false;
  int _shownOutline = -1;
  StatusVisual _shownStatuses = static_cast<StatusVisual>(-1);
  float _shownBurn = -1.0f;
  platform::PropertyBlock _block;

  Colour _flashColour{1.0f, 1.0f, 1.0f, 1.0f};
  float _flashStart = -1e30f;
  float _flashPeak = 1.0f;
  float _flashSeconds = 0.08f;
  float _shownFlash = -1.0f;
  Colour _shownFlashColour{1.0f, 1.0f, 1.0f, 1.0f};
  float _lastHitTime = -1e30f;
  int _hitFlashes = 0;
  float _anvilFlash = 0.0f;
  float _markClock = 0.0f;

  bool _dead = false;
  sim::Element _lastElement = sim::Element::None;
  sim::ReactedState _lastReaction = sim::ReactedState::None;
  int _lastOwner = 0;
  platform::Ref<DeathShards> _shards;
  platform::Ref<HitSparks> _deathSparks;
  float _deathAlpha = 1.0f;
  float _dieTime = 0.0f;
  float _breakAt = 0.0f;
  float _goneAt = 0.0f;
  int _pieces = -1;
  bool _crumbling = false;
  bool _broken = false;
  bool _eliteBreaking = false;
  DeathShards::Box _eliteBounds;
  int _released = 0;
  bool _swelling = false;
  float _swellStart = 0.0f;
  float _swellSeconds = 0.01f;
  bool _gone = false;
  platform::Ref<ElementalBodyVfx> _accent;
};

}  // namespace presentation

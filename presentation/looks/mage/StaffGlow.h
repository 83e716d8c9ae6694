#pragma once
// The light at a staff's head while a spell is cast: a flickering orb of two
// stacked particles, motes drifting off it and a short trail while the staff
// swings. A holdable glow stays lit while the mage channels. Signature staffs
// add a burst at the cast (three for an ultimate), a stream of element shapes,
// three orbiters and, on storm staffs, four bolts and a crackling arc.
#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/kit/FeedbackRules.h"
#include "sim/core/SimEnums.h"

namespace presentation {

class StaffGlow final : public platform::Component {
 public:
  static constexpr float SwingTail = 0.12f;
  static constexpr float ShapeFloor = 0.08f;
  static constexpr int Orbiters = 3;
  static constexpr float OrbitRadius = 0.34f;
  static constexpr float OrbitSpeed = 9.0f;
  static constexpr std::array<float, 3> PulseShares{0.0f, 0.28f, 0.56f};
  static constexpr float UltimateScale = 1.35f;
  static constexpr float TrickleRate = 24.0f;
  static constexpr int Bolts = 4;
  static constexpr float BoltSeconds = 0.3f;
  static constexpr float UltimateBoltSeconds = 0.375f;
  static constexpr float BoltJag = 0.045f;
  static constexpr float FlashSize = 1.9f;
  static constexpr float FlashLife = 0.16f;
  static constexpr float RingSize = 3.4f;
  static constexpr float RingLife = 0.32f;

  // The particle systems of a signature staff's bursts, shapes and orbiters;
  // any may be missing.
  struct SignatureSystems {
    platform::ParticleSystem* Flash = nullptr;
    platform::ParticleSystem* Ring = nullptr;
    platform::ParticleSystem* Shards = nullptr;
    platform::ParticleSystem* Embers = nullptr;
    platform::ParticleSystem* Tongues = nullptr;
    platform::ParticleSystem* Mist = nullptr;
    platform::ParticleSystem* Flourish = nullptr;
  };

  StaffGlow() = default;
  StaffGlow(platform::ParticleSystem* orb, platform::ParticleSystem* motes,
            platform::ParticleSystem* trail)
      : _orb(orb), _motes(motes), _trail(trail) {}

  // The template's particle systems (a copy takes its own).
  void SetSystems(platform::ParticleSystem* orb, platform::ParticleSystem* motes,
                  platform::ParticleSystem* trail) {
    _orb = orb;
    _motes = motes;
    _trail = trail;
  }
  // Emits by its own settings; only cut on release.
  void SetSparks(platform::ParticleSystem* sparks) { _sparks = sparks; }
  // None (the default) is a staff without signature.
  void SetSignature(sim::Element signature, float orbScale = 1.0f) {
    _signature = signature;
    _orbScale = orbScale;
  }
  void SetSignatureSystems(const SignatureSystems& systems);
  void EachReference(platform::ReferenceWalk& walk) override;
  // No bolts without a core material.
  void SetBoltMaterials(platform::MaterialPtr core, platform::MaterialPtr halo) {
    _boltCore = std::move(core);
    _boltHalo = std::move(halo);
  }

  void Play(Colour colour, CastWeight weight, float seconds, sim::Element element, bool holdable,
            bool ultimate);
  void Play(Colour colour, CastWeight weight, float seconds) {
    Play(colour, weight, seconds, sim::Element::None, true, false);
  }
  void Hold(bool on);
  void Stop();
  // World head point.
  void Step(float deltaTime, platform::Vector3 head);

  bool Done() const noexcept;
  bool Lit() const noexcept { return !Done(); }
  bool Holding() const noexcept { return _holding; }
  bool Released() const noexcept { return _endAt != Infinity; }
  float Seconds() const noexcept { return _seconds; }
  float Size() const noexcept { return _size; }
  Colour GlowColour() const noexcept { return _colour; }
  // The orb's brightness of the last drawn step.
  float LastLit() const noexcept { return _lastLit; }
  bool Ultimate() const noexcept { return _ultimate; }
  sim::Element Signature() const noexcept { return _signature; }
  float OrbScale() const noexcept { return _orbScale; }
  sim::Element CastElement() const noexcept { return _element; }
  // Bursts done since the last Play.
  int Pulses() const noexcept { return _pulse; }
  bool BoltsShown() const noexcept { return _boltsShown; }
  // Made on the first storm burst; null before.
  const BoltLines* Bolt(int i) const noexcept { return _bolts[static_cast<std::size_t>(i)].get(); }
  const BoltLines* Arc() const noexcept { return _arc.get(); }
  platform::Vector3 BoltReach(int i) const noexcept {
    return _boltReach[static_cast<std::size_t>(i)];
  }
  float Scaled(float share) const noexcept { return _seconds * share; }
  static Colour Alpha(Colour colour, float a) noexcept {
    colour.a *= a;
    return colour;
  }
  void HideBolts();

  platform::ParticleSystem* Orb() const noexcept { return _orb.Get(); }
  platform::ParticleSystem* Motes() const noexcept { return _motes.Get(); }
  platform::ParticleSystem* Trail() const noexcept { return _trail.Get(); }
  platform::ParticleSystem* Sparks() const noexcept { return _sparks.Get(); }
  SignatureSystems Systems() const noexcept;
  const platform::MaterialPtr& BoltCore() const noexcept { return _boltCore; }
  const platform::MaterialPtr& BoltHalo() const noexcept { return _boltHalo; }

 private:
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  // How bright the orb burns and how fast motes leave it at this point of the cast.
  struct Level {
    float Lit = 0.0f;
    float Rate = 0.0f;
  };
  Level LevelAt(float rise, float peakEnd) const;
  void EmitOrb(platform::Vector3 head, float lit);
  void EmitMotes(platform::Vector3 head, Level level, float life, float dt);
  void EmitTrail(platform::Vector3 head);
  void Release(float fade);
  float LifeLeft() const noexcept;
  void Cut(platform::ParticleSystem* system, float fade);
  void SignatureStep(platform::Vector3 head, float lit, float dt);
  void Burst(platform::Vector3 head, float s);
  void Strike(float s);
  void BoltStep(platform::Vector3 head, float lit);
  // One particle into `system` at the smaller of its own life and the life left.
  void Shape(platform::ParticleSystem* system, platform::Vector3 at, platform::Vector3 velocity,
             float size, float life, Colour colour);
  Colour TowardWhiteAlpha(Colour c, float w) const noexcept;

  platform::Ref<platform::ParticleSystem> _orb;
  platform::Ref<platform::ParticleSystem> _motes;
  platform::Ref<platform::ParticleSystem> _trail;
  platform::Ref<platform::ParticleSystem> _sparks;
  platform::Ref<platform::ParticleSystem> _flash;
  platform::Ref<platform::ParticleSystem> _ring;
  platform::Ref<platform::ParticleSystem> _shards;
  platform::Ref<platform::ParticleSystem> _embers;
  platform::Ref<platform::ParticleSystem> _tongues;
  platform::Ref<platform::ParticleSystem> _mist;
  platform::Ref<platform::ParticleSystem> _flourish;
  sim::Element _signature = sim::Element::None;
  platform::MaterialPtr _boltCore;
  platform::MaterialPtr _boltHalo;
  Colour _colour{1.0f};
  Colour _core{1.0f};
  sim::Element _element = sim::Element::None;
  float _size = 1.0f;
  float _orbScale = 1.0f;
  float _seconds = 0.954f;
  float _t = Infinity;
  bool _holding = false;
  bool _holdable = true;
  bool _ultimate = false;
  float _endAt = Infinity;
  float _fade = 0.0f;
  bool _hasLast = false;
  platform::Vector3 _last{0.0f};
  float _moteDebt = 0.0f;
  float _lastLit = 0.0f;
  float _shapeDebt = 0.0f;
  int _pulse = 0;
  std::array<std::unique_ptr<BoltLines>, Bolts> _bolts;
  std::unique_ptr<BoltLines> _arc;
  std::array<platform::Vector3, Bolts> _boltReach{};
  float _boltAt = -Infinity;
  float _jagAt = 0.0f;
  float _boltScale = 1.0f;
  platform::Vector3 _across{0.0f};
  bool _boltsShown = false;
  float _life = 0.0f;
  std::vector<platform::Particle> _cut;
};

}  // namespace presentation

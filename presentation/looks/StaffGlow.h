#pragma once
// The light at a staff's head while a spell is cast: a flickering orb of two
// stacked particles, motes drifting off it and a short trail while the staff
// swings. A holdable glow stays lit while the mage channels. Signature staffs
// add their bursts, shapes and bolts over this.
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/core/FeedbackRules.h"
#include "sim/core/SimEnums.h"

namespace presentation {

class StaffGlow final : public platform::Component {
 public:
  static constexpr float SwingTail = 0.12f;
  static constexpr float ShapeFloor = 0.08f;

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

  platform::ParticleSystem* Orb() const noexcept { return _orb.Get(); }
  platform::ParticleSystem* Motes() const noexcept { return _motes.Get(); }
  platform::ParticleSystem* Trail() const noexcept { return _trail.Get(); }

 private:
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  void Release(float fade);
  float LifeLeft() const noexcept;
  void Cut(platform::ParticleSystem* system, float fade);

  platform::Ref<platform::ParticleSystem> _orb;
  platform::Ref<platform::ParticleSystem> _motes;
  platform::Ref<platform::ParticleSystem> _trail;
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
  std::vector<platform::Particle> _cut;
};

}  // namespace presentation

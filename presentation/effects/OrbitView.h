#pragma once
// One cinder orbit: an orb object per orb on the ring, placed every frame;
// thrown orbs fly off along the shot, orbs the orbit loses are drawn into
// its centre, and ending the orbit fizzles what is left. Each orb takes the
// look of the reaction it passes through, sampled once per world tick and
// shown one tick later.
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "presentation/effects/BeamSpans.h"
#include "presentation/effects/CinderOrbLook.h"
#include "presentation/effects/OrbLookHold.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {
class SimWorld;
struct OrbitState;
}  // namespace sim

namespace presentation {

struct EffectLibrary;
struct OrbitRoom;

class OrbitView final : public platform::Component {
 public:
  static constexpr float OrbHeight = 1.0f;
  static constexpr float LingerSeconds = 0.6f;
  static constexpr std::string_view FizzleName = "Fizzle";
  static constexpr float DrawInSeconds = 0.15f;
  // The scale a thrown orb grows to.
  static float ThrownScale();

  struct DrawIn {
    platform::Ref<platform::GameObject> Orb;
    platform::Vector3 From{0.0f};
    float Elapsed = 0.0f;
    // Thrown at a target, else drawn into the centre.
    bool Thrown = false;
    platform::Vector3 To{0.0f};
    // Metres per second on the ground plane.
    platform::Vector3 Heading{0.0f};
    float FromScale = 1.0f;
  };

  using Views = std::map<int, platform::Ref<OrbitView>>;
  using CentreOf = std::function<std::optional<platform::Vector3>(int playerId)>;
  using AlphaOf = std::function<float(int playerId)>;

  int OrbitId = 0;

  // With a room, orbit objects and orbs come from it and go back to it once
  // they have lingered; without one each is copied and destroyed.
  static void Sync(Views& views, const EffectLibrary* library, platform::Transform* parent,
                   const sim::SimWorld& world, float renderTick, const CentreOf& centreOf,
                   const AlphaOf& alphaOf, std::vector<int>& scratch, OrbitRoom* room = nullptr);
  static void Clear(Views& views);
  static OrbitView* Create(const EffectLibrary* library, platform::Transform* parent,
                           const sim::OrbitState* orbit, float renderTick, platform::Vector3 centre,
                           float alpha, OrbitRoom* room = nullptr);
  static platform::Vector3 At(const sim::OrbitState& orbit, int orb, float renderTick,
                              platform::Vector3 centre);
  static float OrbScale(const sim::OrbitState& orbit);
  static void Size(platform::GameObject& orb, float scale);
  static float DrawInScale(float fromScale, float eased);
  static platform::Vector3 ThrownTarget(platform::Vector3 spawn, platform::Vector3 heading,
                                        float elapsed);
  static void Release(platform::GameObject& orb, bool fizzle, OrbitRoom* room = nullptr);

  void Place(const sim::SimWorld* world, const sim::OrbitState& orbit, float renderTick,
             platform::Vector3 centre);
  void React(const sim::SimWorld& world, const sim::OrbitState& orbit);
  void Throw(platform::Vector3 spawn);
  void LetGo(int k);
  void End();

  // Read-outs.
  platform::GameObject* Orb(int k) const;
  int OrbsHeld() const;
  const std::vector<DrawIn>& DrawIns() const noexcept { return _drawIn; }
  const BeamSample& Pending(int k) const { return _pending.at(static_cast<std::size_t>(k)); }
  const OrbLookHold& Hold(int k) const { return _holds.at(static_cast<std::size_t>(k)); }
  // Advances the orbs in flight by `seconds` (what every frame does).
  void Advance(float seconds);

 protected:
  void OnFrame() override;

 private:
  friend struct OrbitRoom;

  std::vector<platform::Ref<platform::GameObject>> _orbs;
  std::vector<platform::Ref<CinderOrbLook>> _looks;
  std::vector<OrbLookHold> _holds;
  std::vector<BeamSample> _pending;
  int _sampledTick = std::numeric_limits<int>::min();
  std::vector<DrawIn> _drawIn;
  platform::Vector3 _centre{0.0f};
  OrbitRoom* _room = nullptr;
};

// What a fight keeps of its orbits: switched-off orbit objects and orbs
// waiting under the world view, and the ones lingering until they go back.
// A kept orb is renewed from the template as it is taken, so it shows what
// a fresh copy would; orbits coming and going then copy nothing.
struct OrbitRoom {
  // The most orbs one orbit holds: three and the Corona facet's most.
  static constexpr int MostOrbs = 3 + sim::Tuning::CoronaOrbsByTier.back();
  // Each player holds at most one orbit; recasting it ends the old one,
  // which lingers beside the new.
  static constexpr int MostOrbits = sim::Tuning::MaxPlayers * 2;

  struct Lingering {
    platform::Ref<platform::GameObject> Object;
    float Until = 0.0f;
  };

  platform::Ref<platform::Transform> Parent;
  // The template's root, read as orbs are renewed.
  platform::Ref<platform::GameObject> Original;
  std::vector<platform::Ref<OrbitView>> Views;
  std::vector<platform::Ref<platform::GameObject>> Orbs;
  std::vector<Lingering> Waiting;
  // Orbit objects and orbs made for the room, ahead or past what it held.
  int Made = 0;
  bool Prepared = false;

  // Makes the room's orbits and orbs under `parent`, leaving the
  // presentation stream where it was; nothing without the orb template.
  void Prepare(const EffectLibrary* library, platform::Transform* parent);
  // Takes back what has lingered until `now` (scaled seconds).
  void Step(float now);
  bool Idle() const noexcept { return Waiting.empty(); }
  // A kept orbit object switched on, else a new one.
  OrbitView* TakeView(platform::Transform* parent, int orbitId);
  // A kept orb renewed under `parent`, else a new copy.
  platform::GameObject* TakeOrb(const EffectLibrary& library, platform::Transform* parent);
  void Linger(platform::GameObject& object);
};

}  // namespace presentation

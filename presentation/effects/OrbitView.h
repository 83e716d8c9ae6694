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

namespace sim {
class SimWorld;
struct OrbitState;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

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

  static void Sync(Views& views, const EffectLibrary* library, platform::Transform* parent,
                   const sim::SimWorld& world, float renderTick, const CentreOf& centreOf,
                   const AlphaOf& alphaOf, std::vector<int>& scratch);
  static void Clear(Views& views);
  static OrbitView* Create(const EffectLibrary* library, platform::Transform* parent,
                           const sim::OrbitState* orbit, float renderTick, platform::Vector3 centre,
                           float alpha);
  static platform::Vector3 At(const sim::OrbitState& orbit, int orb, float renderTick,
                              platform::Vector3 centre);
  static float OrbScale(const sim::OrbitState& orbit);
  static void Size(platform::GameObject& orb, float scale);
  static float DrawInScale(float fromScale, float eased);
  static platform::Vector3 ThrownTarget(platform::Vector3 spawn, platform::Vector3 heading,
                                        float elapsed);
  static void Release(platform::GameObject& orb, bool fizzle);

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
  std::vector<platform::Ref<platform::GameObject>> _orbs;
  std::vector<platform::Ref<CinderOrbLook>> _looks;
  std::vector<OrbLookHold> _holds;
  std::vector<BeamSample> _pending;
  int _sampledTick = std::numeric_limits<int>::min();
  std::vector<DrawIn> _drawIn;
  platform::Vector3 _centre{0.0f};
};

}  // namespace presentation

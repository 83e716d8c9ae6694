#pragma once
// One enemy or boss shot in flight: the shot template's copy flies with the
// shot in the shot's colour (the telegraph red, or the element that
// reflected it), icy shots carry a frost lance and a red threat rim, a
// reaction recolours it, and at the end it either vanishes (cancel) or stops
// emitting where the shot ended and lingers (end). A pooled view switches
// itself off after lingering; a fresh copy destroys itself.
#include <array>
#include <optional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}

namespace sim {
struct HostileState;
}

namespace platform {
class Transform;
}

namespace presentation {

struct EffectLibrary;

class HostileView final : public platform::Component {
 public:
  static constexpr float ShardScale = 0.65f;
  static constexpr float ShatterScale = 0.9f;
  static constexpr float DefaultLinger = 0.4f;
  static constexpr float Height = 1.0f;
  static constexpr platform::Color RimColour{2.0f, 0.21f, 0.14f, 1.0f};
  static constexpr std::array<std::string_view, 5> LanceParts{"Nose", "Glints", "Contrail", "Wisp",
                                                              "Crumbs"};

  static bool UsesIce(const sim::HostileState& state) noexcept;
  // Shows a reaction's look on a frost lance that carries an effect view
  // (installed by the effect views, which this layer cannot name).
  using ReactedLook = void (*)(platform::GameObject& lance, sim::Element element,
                               sim::ReactedState reacted);
  static inline ReactedLook ShowReactedOnLance = nullptr;
  // The frost lance's local scale for a shot.
  static platform::Vector3 LanceScale(const sim::HostileState& state);

  // The template may set another linger time.
  float lingerSeconds = DefaultLinger;

  void Show(const game::GameLoop& loop, const sim::HostileState& state,
            const EffectLibrary* effects, bool reusable);
  // The round core's look set now, on a shot kept in a pool, so its first
  // showing in a fight only assigns it.
  void Prepare();
  bool BossOwned() const noexcept;
  void Cancel();
  void End();
  void End(std::optional<sim::Vec2> confirmedPosition, platform::Transform* impactParent);

  int ActorId() const noexcept { return _actorId; }
  bool Ended() const noexcept { return _ended; }
  bool Reusable() const noexcept { return _reusable; }
  // How many times End or Cancel took effect.
  int Endings() const noexcept { return _endings; }
  platform::GameObject* Lance() const noexcept { return _ice.Get(); }
  platform::LineRenderer* ThreatRim() const noexcept { return _threatLine.Get(); }
  platform::Color ShownColour() const noexcept { return _colour; }
  sim::ReactedState ShownReaction() const noexcept { return _shownReaction; }

 protected:
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  struct Shot {
    bool Bound = false;
    sim::Vec2 Position{};
    sim::Vec2 Direction{};
    float Radius = 0.0f;
    bool Shard = false;
    sim::BossShot Boss = sim::BossShot::None;
    sim::ReactedState Reacted = sim::ReactedState::None;
    sim::Element Reflected = sim::Element::None;
    void Read(const sim::HostileState& state);
  };

  void Ice();
  void ShowThreatRim();
  void ShowRoundCore();
  void Place(bool interpolated);
  void Recolour();
  void ColourSystems(platform::Color colour);
  void Drop();

  const game::GameLoop* _loop = nullptr;
  const EffectLibrary* _effects = nullptr;
  Shot _state;
  int _actorId = 0;
  bool _ended = false;
  int _endings = 0;
  platform::Ref<platform::GameObject> _ice;
  platform::MaterialPtr _threatMaterial;
  platform::Ref<platform::Renderer> _crystal;
  platform::Ref<platform::ParticleSystem> _roundCore;
  platform::PropertyBlock _coreBlock;
  sim::ReactedState _shownReaction = sim::ReactedState::None;
  bool _reusable = false;
  float _retireAt = -1.0f;
  float _destroyAt = -1.0f;
  bool _coreLooked = false;
  platform::Ref<platform::Light> _light;
  bool _lightLooked = false;
  platform::Ref<platform::LineRenderer> _threatLine;
  platform::Color _colour{1.0f};
};

void RegisterHostileViewCopyHook();

}  // namespace presentation

#pragma once
// Makes the room's doors tell the players what they lead to: drives the
// gates through their clock, shows and tints each offered door's portal,
// lights or banks the braziers of each bay, and draws each door's vote ring
// with up to four player markers and the countdown fill. Reads the world
// and the room view; never writes the world.
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "game/session/DoorVoteLook.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "presentation/rooms/DoorGate.h"

namespace game {
class SimRunner;
}
namespace platform {
class GameObject;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class Transform;
}  // namespace platform
namespace sim {
class RunState;
class SimWorld;
}  // namespace sim

namespace presentation {

class RoomView;
struct ThemeKit;

class DoorView final : public platform::Component {
 public:
  static constexpr float MarkerSpacing = 0.6f;
  static constexpr float MarkerInset = 0.3f;
  static constexpr float MarkerRise = 0.03f;
  static constexpr float BankedFlame = 0.45f;
  static constexpr float BankedLight = 0.25f;
  static constexpr platform::Color XpTint{0.55f, 0.4f, 1.0f, 1.0f};
  static constexpr platform::Color NextFloorTint{0.95f, 0.97f, 1.0f, 1.0f};
  static constexpr platform::Color BossTint{0.95f, 0.18f, 0.14f, 1.0f};

  // The kit's seat plate under holder, its top MarkerRise above the floor, in
  // the marker material, casting no shadow; hidden until a seat lights it. A
  // name renames the plate; null keeps the template's.
  static platform::MeshRenderer* Plate(const ThemeKit& kit, platform::Transform& holder,
                                       const char* name);

  // The colours of a set of particle systems and lights, kept so a tint can
  // be taken off again.
  struct Tint {
    std::vector<platform::ParticleSystem*> Systems;
    std::vector<platform::Color> Colours;
    std::vector<platform::Light*> Lights;
    std::vector<platform::Color> LightColours;
    void Show(const std::optional<platform::Color>& tint) const;
  };

  DoorView(game::SimRunner* runner, RoomView* room) : _runner(runner), _room(room) {}
  ~DoorView() override;

  game::VoteMarkerState MarkerState(int slot, int seat) const;
  // The marker holders' local x of one door, in seat order (hidden seats
  // keep their last place).
  float MarkerOffset(int slot, int seat) const;
  bool RingShown(int slot) const;
  int RingVertexCount(int slot) const;
  const DoorGate::GateClock& Gates() const noexcept { return _gates; }

  static platform::Color DoorTint(const sim::RunState& run, int door);
  static std::optional<platform::Color> BrazierTint(const sim::RunState& run, int door);
  static int DoorAt(const sim::RunState* run, int slot);

  std::optional<float> StagedFill;
  std::optional<float> StagedGate;

  // The step that runs after every frame's updates.
  void AfterFrame();

 protected:
  void OnAfterFrame() override { AfterFrame(); }

 private:
  struct Door {
    platform::Ref<platform::GameObject> Root;
    std::array<platform::MeshRenderer*, 4> Plates{};
    std::array<platform::MeshRenderer*, 4> Rims{};
    std::array<platform::Transform*, 4> Holders{};
    platform::MeshRenderer* Track = nullptr;
    platform::MeshRenderer* Fill = nullptr;
    platform::MeshPtr FillMesh;
    float Drawn = -1.0f;
  };
  struct Brazier {
    platform::Transform* Flame = nullptr;
    platform::Vector3 FlameScale{1.0f};
    platform::Light* Light = nullptr;
    float Intensity = 0.0f;
    platform::Color LightColour{};
    Tint Flames;
  };

  void Make(const ThemeKit& kit);
  void Unmake(bool roots);
  void ShowPortal(platform::Transform* anchor, bool open,
                  const std::optional<platform::Color>& want);
  void ShowBraziers(int slot, bool open, const std::optional<platform::Color>& want);
  void ShowDoor(int slot, platform::Transform* anchor, const sim::SimWorld* world, int door,
                float pulse);
  void ShowPracticeRing(int slot, const sim::RunState& run, const sim::SimWorld* world,
                        float pulse);
  void ShowRing(Door& d, float fill, float pulse);
  void Glow(platform::Renderer* renderer, platform::Color colour);
  bool Retint(const void* key, const std::optional<platform::Color>& want);
  bool RoomStartedThisFrame() const;

  game::SimRunner* _runner;
  RoomView* _room;
  std::vector<Door> _doors;
  const ThemeKit* _madeFrom = nullptr;
  platform::MeshPtr _track;
  platform::PropertyBlock _block;
  std::map<const void*, Brazier> _braziers;
  std::map<const void*, Tint> _portals;
  std::map<const void*, std::optional<platform::Color>> _tinted;
  std::array<game::VoteMarkerState, 4> _states{};
  std::array<std::array<game::VoteMarkerState, 4>, 3> _shown{};
  DoorGate::GateClock _gates;
};

}  // namespace presentation

#pragma once
// The practice room's labels: over each class pedestal a badge with the
// class icon and a plate with its name (and the key prompt in reach), a name
// plate over the shrine, lever, spawner and rack, the key prompt of the prop
// the local player can use, and "Back to Hub" over the portal. Shown after
// every frame's updates while the run is a practice run.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/hub/Interactables.h"
#include "platform/core/Component.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Element.h"
#include "sim/core/ids/ClassId.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/overlays/InteractableMarker.h"
#include "ui/overlays/KeyPrompt.h"

namespace game {
class SimRunner;
}
namespace platform {
class Camera;
}
namespace presentation {
class PracticeProps;
}
namespace sim {
class SimWorld;
class RunState;
}  // namespace sim

namespace ui {

class PracticeLabels : public platform::Component {
 public:
  static constexpr std::string_view ExitText = "Back to Hub";
  static constexpr std::string_view ShrineText = "Skill Reset";
  static constexpr std::string_view CooldownOnText = "Cooldown ON";
  static constexpr std::string_view CooldownOffText = "Cooldown OFF";
  static constexpr std::string_view SpawnerText = "Spawner";
  static constexpr std::string_view RackText = "Equipment Rack";
  static constexpr std::array<sim::ClassId, 3> Classes{
      sim::ClassId::Pyromancer, sim::ClassId::Cryomancer, sim::ClassId::Stormcaller};
  static constexpr int Pedestals = 3;
  static constexpr int ShrineProp = 3, LeverProp = 4, SpawnerProp = 5, RackProp = 6;
  static constexpr int Props = 7;
  static constexpr float PlateHeight = 2.1f;
  // Metres over the portal's floor point of its prompt.
  static constexpr float ExitHeight = 4.2f;

  struct Setup {
    game::SimRunner* Runner = nullptr;
    presentation::PracticeProps* Props = nullptr;
    const RunIcons* Icons = nullptr;
  };
  // What one frame reads, gathered from the runner or made by a test.
  struct Frame {
    const sim::SimWorld* World = nullptr;
    const sim::RunState* Run = nullptr;
    const platform::Camera* Camera = nullptr;
    bool ScreenOpen = false;
    game::PracticePrompt Reach = game::PracticePrompt::None;
    float DeltaTime = 0.0f;
    float Time = 0.0f;
  };

  explicit PracticeLabels(Setup setup);
  ~PracticeLabels() override;

  // Builds on the root of the interface panel on this object when enabled;
  // tests build on their own root.
  void Build(platform::ui::Element& root);
  void Teardown();
  bool Built() const noexcept { return _layer != nullptr; }
  Frame Gather() const;
  void Draw(const Frame& frame);

  static std::string LeverText(bool noCooldowns);
  void ShowPrompt(const sim::RunState* run, const game::PracticePrompt& reach,
                  const platform::Camera* camera);
  std::optional<platform::Bounds> PropBounds(int index);

  platform::ui::Element* Layer() const noexcept { return _layer; }
  KeyPrompt* Exit() const noexcept { return _exit; }
  InteractableMarker* Marker(int i) const { return _markers.at(static_cast<std::size_t>(i)).get(); }
  platform::ui::Element* Plate(int i) const { return _plates.at(static_cast<std::size_t>(i)); }
  platform::ui::Label* PlateName(int i) const {
    return _plateNames.at(static_cast<std::size_t>(i));
  }
  platform::ui::Element* PromptPlate() const noexcept { return _promptPlate; }
  KeyPrompt* Prompt() const noexcept { return _prompt; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame() override;

 private:
  Setup _setup;
  platform::ui::Element* _layer = nullptr;
  KeyPrompt* _exit = nullptr;
  std::array<std::unique_ptr<InteractableMarker>, 3> _markers;
  std::array<platform::ui::Element*, 4> _plates{};
  std::array<platform::ui::Label*, 4> _plateNames{};
  std::array<std::optional<platform::Bounds>, 7> _propBounds{};
  platform::ui::Element* _promptPlate = nullptr;
  KeyPrompt* _prompt = nullptr;
  const platform::Camera* _camera = nullptr;
  // Kept between frames so an unchanged prompt allocates nothing.
  std::array<std::string, 3> _pedestalPrompts;
  std::string _reachText;
  game::PracticePrompt _reachShown{game::PracticeProp::None, sim::ClassId::Pyromancer};
  int _exitShown = -1;
  int _promptShown = -1;
  std::array<int, 4> _plateShown{-1, -1, -1, -1};
};

}  // namespace ui

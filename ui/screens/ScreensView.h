#pragma once
// The run screen switcher: the scene component that shows the run screen the
// runner's screen flow names. It builds the panels once, shows exactly the
// open one and refreshes it after every frame from the latest world, hands
// the panels' actions to the runner's queue, routes the local player's
// refusals to the open panel, drives the card previews, and takes the
// end-of-run report once to save and publish it, with its status on the
// summary. It is the only road by which the run screens act on the world.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "game/archive/RunArchiveStore.h"
#include "net/recording/RunReport.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/overlays/InteractableMarker.h"

namespace game {
enum class RunScreen : std::int32_t;
class GameLoop;
class SimRunner;
}  // namespace game
namespace platform {
class Camera;
class GameObject;
}  // namespace platform
namespace platform::ui {
class Element;
class Label;
}  // namespace platform::ui
namespace presentation {
class CardPreviews;
}
namespace sim {
struct PlayerState;
class RunState;
class RunPlayer;
}  // namespace sim

namespace ui {

class CardScreen;
class HudView;
class KitBenchScreen;
class RackScreen;
class RunReportView;
class ScreenPanel;
class ShopScreen;
class SpawnerScreen;
class TreeScreen;

class ScreensView final : public platform::Component, public PinnedServiceSource {
 public:
  static constexpr float MessageSeconds = 3.0f;
  static constexpr std::string_view UploadingText =
      "Saved locally \u00B7 Uploading for verification\u2026";
  static constexpr std::string_view LedgerText = "Saved to the hub expedition ledger";
  static constexpr std::string_view ReceivingText =
      "Receiving the host\u2019s expedition report\u2026";
  static constexpr std::string_view UnavailableText =
      "The expedition report is unavailable. You can still return to the hub.";
  static constexpr std::string_view JoiningText = "Joining the multiplayer hub\u2026";

  struct Setup {
    game::SimRunner* Runner = nullptr;
    const AbilityIcons* Icons = nullptr;
    const ui::RunIcons* Run = nullptr;
    const ui::StatusIcons* Statuses = nullptr;
    // Makes the card previews on the first hand; none keeps the static art.
    std::function<std::unique_ptr<presentation::CardPreviews>()> MakePreviews;
  };

  explicit ScreensView(Setup setup);
  ~ScreensView() override;

  // Builds on the root of the interface panel on this object when enabled;
  // tests build on their own root, and tear down before that root goes.
  void Build(platform::ui::Element& root);
  void Teardown();
  // The per-frame pass, as the engine's after-frame call runs it.
  void Refresh();
  // Asked by the runner before a cancel input acts; true consumes it.
  bool ClaimCancel();

  bool Built() const noexcept { return _root != nullptr; }
  ShopScreen* Shop() const noexcept { return _shop; }
  SpawnerScreen* Spawner() const noexcept { return _spawner; }
  RackScreen* Rack() const noexcept { return _rack; }
  KitBenchScreen* Bench() const noexcept { return _bench; }
  RunReportView* Summary() const noexcept { return _summary; }
  CardScreen* Cards() const noexcept { return _cards; }
  TreeScreen* Tree() const noexcept { return _tree; }
  const std::optional<net::RunReport>& Report() const noexcept { return _report; }
  int Shown() const noexcept { return _shown; }
  bool WorldHidden() const noexcept { return _worldHidden; }
  // The summary's archive line as last written.
  const std::string& ArchiveStatus() const noexcept { return _archiveStatus; }
  const std::optional<std::pair<int, int>>& ShopUsed() const noexcept { return _shopUsed; }
  // The card an authority guest sees while the host's report is on its way;
  // null once the report arrived.
  platform::ui::Element* ReportWaitCard() const noexcept { return _authorityReportCard; }
  platform::ui::Label* ReportWaitStatus() const noexcept { return _authorityReportWaiting; }
  platform::ui::Element* ReportWaitReturn() const noexcept { return _authorityReportContinue; }
  // The shop or rest room's service marker; null while not built.
  InteractableMarker* Marker() const noexcept { return _marker.get(); }
  MarkerState MarkerShown() const noexcept { return _markerShown; }
  // The service marker's badge while it is pinned to a screen edge.
  std::optional<platform::Rect> PinnedServiceBounds() const override;
  // Hidden outside a cleared shop or rest room, before the clear's service
  // beat and once the run is over; used once the member has rested, or once
  // the shop screen was opened in this floor and room.
  static MarkerState ServiceMarkerState(const sim::RunState& run, const sim::RunPlayer* member,
                                        bool serviceBeatShown,
                                        const std::optional<std::pair<int, int>>& shopUsed);

  // Fire and forget: saves the report, publishes it when it may, and writes
  // the status lines while the report is still the held one.
  void SaveReport(const net::RunReport& report, game::RunArchiveUpload upload, int claimActor);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame() override;

 private:
  void BuildPanels();
  void BuildTree(const sim::RunState& run);
  void EnsureRecorder();
  void CaptureReport(const sim::RunState& run);
  void AuthoritySummary();
  void ShowReportWait(bool unavailable, bool dismissed);
  void RemoveReportWait();
  void BrowseHub();
  void Leave(int screen);
  void Open(int screen);
  ScreenPanel* OpenPanel(int screen) const;
  void DrivePreviews();
  void EndPreviews();
  void MutePreviews();
  void SetStatus(std::string_view text);
  void DriveMarker(const sim::RunState& run, const sim::RunPlayer* member,
                   const sim::PlayerState* player, game::RunScreen current);
  // Refresh's steps: without a run, the screens put away (the summary
  // closed, the hub's browsing); the current screen opened and the others
  // hidden; the current screen shown from the run; a refused action told on
  // the open screen, and its message expired.
  void LeaveRun(const game::SimRunner* runner);
  void SwitchTo(game::RunScreen current, const sim::RunState* run, const sim::RunPlayer* member,
                const sim::PlayerState* player);
  void ShowCurrent(game::RunScreen current, const game::SimRunner& runner,
                   const sim::SimWorld& world, const sim::RunState* run,
                   const sim::RunPlayer* member, const sim::PlayerState* player);
  void ShowRefusals(game::RunScreen current, const game::GameLoop& loop, int localId,
                    ScreenPanel* open, float now);

  Setup _setup;
  // A scene unload may destroy the runner before this view is torn down.
  platform::Ref<platform::Component> _runner;
  platform::ui::Element* _docRoot = nullptr;
  platform::ui::Element* _root = nullptr;
  platform::ui::Label* _version = nullptr;
  platform::ui::Element* _summaryVeil = nullptr;
  platform::ui::Element* _backdrop = nullptr;
  platform::ui::Element* _markerLayer = nullptr;
  std::unique_ptr<InteractableMarker> _marker;
  // The marker's world object, a child of this one, may go first on unload.
  platform::Ref<platform::GameObject> _markerAlive;
  MarkerState _markerShown = MarkerState::Hidden;
  platform::Ref<platform::Component> _hud;
  platform::Ref<platform::Component> _camera;
  // The room whose theme glow was last looked for: run, floor, room.
  std::optional<std::tuple<const sim::RunState*, int, int>> _glowLookedFor;
  std::optional<std::pair<int, int>> _shopUsed;
  int _shown = -1;
  bool _worldHidden = false;
  const game::GameLoop* _recordLoop = nullptr;
  const sim::RunState* _recordRun = nullptr;
  std::optional<net::RunReport> _report;
  // Bumped for every new held report, so a late reply knows its own.
  int _reportSerial = 0;
  std::string _archiveStatus;
  // The service gate's readout, rewritten in place each frame it shows.
  std::string _gateProgress;
  bool _authorityReportShown = false;
  platform::ui::Element* _authorityReportCard = nullptr;
  platform::ui::Label* _authorityReportWaiting = nullptr;
  platform::ui::Element* _authorityReportContinue = nullptr;
  std::function<bool()> _claim;
  ShopScreen* _shop = nullptr;
  SpawnerScreen* _spawner = nullptr;
  RackScreen* _rack = nullptr;
  KitBenchScreen* _bench = nullptr;
  RunReportView* _summary = nullptr;
  CardScreen* _cards = nullptr;
  TreeScreen* _tree = nullptr;
  // The run the tree screen was last opened in.
  const sim::RunState* _treeRun = nullptr;
  // The detached run of the hub's tree: the local player's claimed class.
  std::unique_ptr<sim::RunState> _browse;
  std::unique_ptr<presentation::CardPreviews> _previews;
  int _previewKey = 0;
  std::array<bool, 3> _previewLive{};
  int _audible = -1;
  // Lets late continuations see that the view is gone.
  std::shared_ptr<ScreensView*> _self;
};

// Puts the run screen switcher on the scene's interface object (made by
// AddHudView), for the runner on `runnerObject`.
void AddScreensView(platform::GameObject& runnerObject,
                    std::function<std::unique_ptr<presentation::CardPreviews>()> makePreviews);

}  // namespace ui

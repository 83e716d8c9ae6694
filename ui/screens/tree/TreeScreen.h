#pragma once
// The full-screen skill tree of one run member: the graph, a header, the plan
// bar with the unspent-points badge and Confirm and Clear, the ability dock,
// a node tooltip and a footer message. The plan lives on the client; the
// screen never writes the world and raises learn actions through Act.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatContext.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/runs/RunActions.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/screens/tree/TreeGraph.h"
#include "ui/screens/tree/TreePlan.h"
#include "ui/screens/tree/TreeTooltip.h"

namespace sim {
class SimWorld;
}

namespace ui {

class KitButton;
class PointsBadge;
class SlotElement;

class TreeScreen : public platform::ui::Element {
 public:
  static constexpr float MessageSeconds = 3.0f;
  static constexpr int UltimateDockIndex = 4;
  static constexpr const char* HintText =
      "Scroll zoom · drag pan · click a node to plan · Tab close";
  static constexpr const char* OwedHintText =
      "Scroll zoom · drag pan · click a node to plan · Tab close · spend your point to open the "
      "doors";
  static constexpr const char* BrowseHintText = HintText;
  static constexpr const char* TouchHintText = "Pinch to zoom · tap a node to plan";
  static constexpr const char* EquipGuideText =
      "Drag a slotted spell onto another slot to swap them, or off the dock to unequip it.";

  // A null plan makes one of the screen's own.
  TreeScreen(std::shared_ptr<const sim::SkillTree> tree, const AbilityIcons* abilities,
             const RunIcons* runIcons, TreePlan* plan);
  ~TreeScreen() override;

  void Opened(const sim::RunPlayer& member, const sim::PlayerState* player, bool firstTimeThisRun);
  // Every frame while open; world may be null.
  void Show(const sim::SimWorld* world, const sim::RunState* run, const sim::RunPlayer& member,
            const sim::PlayerState* player);

  bool BrowseOnly() const noexcept { return _browseOnly; }
  void SetBrowseOnly(bool browseOnly);
  bool PointOwed = false;
  void ClearPlan();
  void CancelPointerInteractions();
  void ShowMessage(std::string_view text);
  void Refused(sim::RefuseReason reason, double now);
  void Hover(std::int32_t id);
  void Confirm();
  // The desktop click of the graph.
  void Click(std::int32_t id);
  void RightClick(int button, std::int32_t id);

  std::function<void(const std::vector<sim::PlayerAction>&)> Act;
  std::function<void()> CloseRequested;
  // Real time in seconds (messages and pulses); the platform's unless set.
  std::function<double()> RealClock;

  TreeGraph& Graph() const noexcept { return *_graph; }
  TreePlan& Plan() const noexcept { return *_plan; }
  platform::ui::Label& MessageText() const noexcept { return *_message; }
  TreeTooltip& Tooltip() const noexcept { return *_tooltip; }
  SlotElement& Slot(int slot) const { return *_slots.at(static_cast<std::size_t>(slot)); }
  SlotElement& DockUltimate() const noexcept { return *_ult; }
  PointsBadge& Badge() const noexcept { return *_badge; }
  KitButton& ConfirmButton() const noexcept { return *_confirm; }
  KitButton& ClearButton() const noexcept { return *_clear; }
  platform::ui::Label& Title() const noexcept { return *_title; }
  platform::ui::Label& Hint() const noexcept { return *_hint; }
  platform::ui::Element& Dock() const noexcept { return *_dock; }
  // min(plan count, points owed) plus staged unlearns.
  int SendCount() const noexcept;

  // The "Character stats" list, with the inspected node's values beside.
  void RefreshStats(const sim::RunPlayer& member, const sim::SkillNode* node);
  static std::string StatValue(const sim::StatSheet& sheet, sim::StatId stat,
                               const sim::StatContext& context, sim::SimScalar health);
  static std::array<int, 4> StatRowOrder(sim::StatId stat, const sim::StatContext& context);
  void AddStatRow(std::string_view name, const std::string& current, const std::string* after);
  static sim::StatContext ElementContext(sim::StatId stat, sim::Element element);
  platform::ui::Element& Stats() const noexcept { return *_stats; }

  // Touch: the finger tracker, taps and the inspector's selection.
  void CancelTouchGestures();
  void TapTouchNode(std::int32_t id, double now);
  void SelectTouchNode(std::int32_t id);
  void SelectTouchSlot(int index);
  void PlanTouchNode();
  void ClearTouchSlot();
  sim::AbilityId InspectedAbility() const;
  bool CanTouchForget() const;
  void RefreshInspector();
  void ClearTouchUnlearn() { ClearStaged(); }
  const std::vector<std::int32_t>& StagedUnlearns() const noexcept { return _touchUnlearn; }
  std::int32_t SelectedNode() const noexcept { return _selectedNode; }
  int TouchSlot() const noexcept { return _touchSlot; }
  KitButton& TouchPlanButton() const noexcept { return *_touchPlan; }
  KitButton& TouchUnequipButton() const noexcept { return *_touchUnequip; }
  platform::ui::Element& Details() const noexcept { return *_details; }

  // Dock tooltips: the mouse over a slot (0-3, the ultimate 4).
  void EnterSlot(int index);
  void LeaveSlot(int index);
  void HoverSlot(int slot);
  bool ShowSlotTooltip(int slot);

  // The ability drag of the dock; coordinates are panel coordinates.
  bool Dragging() const noexcept { return _dragAbility != sim::AbilityId::None; }
  void BeginDrag(sim::AbilityId ability, int from, float x, float y);
  void MoveDrag(float x, float y);
  // Whether a drag was in progress.
  bool CancelDrag();
  void Drop(float x, float y);
  void DropOn(sim::AbilityId ability, int from, int target, bool onDock);
  // Slot 1-3 under the point, or -1.
  int SlotAt(float x, float y) const;
  platform::ui::Element& Ghost() const noexcept { return *_ghost; }

  // The mouse manipulator on dock slots 1-3: a press that moves 6 px drags
  // the slot's ability.
  class DragGesture {
   public:
    static constexpr float Threshold = 6.0f;
    DragGesture(TreeScreen& screen, platform::ui::Element& slot,
                std::function<sim::AbilityId()> payload, int fromSlot);

   private:
    void Release();
    TreeScreen* _screen;
    platform::ui::Element* _slot;
    std::function<sim::AbilityId()> _payload;
    int _fromSlot;
    int _pointer = -1;
    platform::Vector2 _start{0.0f};
    bool _dragging = false;
  };

  static platform::ui::Element& Child(platform::ui::Element& parent, std::string_view cls);
  static platform::ui::Label& Text(platform::ui::Element& parent, std::string_view cls);

 private:
  using Ids = std::span<const std::int32_t>;
  double Now() const;
  Ids PlanningLearned();
  void Toggle(std::int32_t id);
  void OnHovered(std::int32_t id);
  // The screen's parts, built in order, the later ones in front.
  void BuildGraph();
  void BuildHeader();
  void BuildMessage();
  void BuildBottomRow();
  void BuildInspector();
  void BuildTooltip();
  void BuildGhost();
  // Show's steps, in order.
  void FollowRoom(const sim::RunState* run);
  bool ShowInputMode();
  void ShowHint(bool touch);
  void TakeFrame(const sim::SimWorld* world, const sim::RunState* run, const sim::RunPlayer& member,
                 const sim::PlayerState* player);
  void PlanAgainstLearned(const sim::RunState* run, const sim::RunPlayer& member);
  void ShowTitle(const sim::RunPlayer& member);
  void DropStaleUnlearns(const sim::RunState* run, const sim::RunPlayer& member);
  void ShowPlanBar(const sim::RunState* run);
  void TrackBadge(const sim::RunState* run, const sim::RunPlayer& member);
  void PreviewHoveredPath(const sim::RunPlayer& member);
  void ShowTip(const sim::RunState* run, const sim::RunPlayer& member,
               const sim::PlayerState* player);
  void ShowDetails(bool touch);
  void ShowStartClass(sim::ClassId cls);
  void ShowTooltip();
  void PlaceTooltip();
  void RefreshDock();
  void ClearStaged();
  void ResetPreview();
  void FingerDown(platform::ui::Event& e);
  void FingerMove(platform::ui::Event& e);
  void FingerUp(platform::ui::Event& e);
  int DockIndexAt(const platform::ui::Element* target) const;

  std::shared_ptr<const sim::SkillTree> _tree;
  std::optional<std::tuple<std::int32_t, std::int32_t, std::int32_t>> _interactionRoom;
  const AbilityIcons* _abilities;
  const RunIcons* _runIcons;
  TreeGraph* _graph = nullptr;
  platform::ui::Label* _title = nullptr;
  platform::ui::Label* _hint = nullptr;
  platform::ui::Element* _touchToolbar = nullptr;
  PointsBadge* _badge = nullptr;
  KitButton* _confirm = nullptr;
  KitButton* _clear = nullptr;
  platform::ui::Element* _planCluster = nullptr;
  std::unique_ptr<TreePlan> _ownPlan;
  TreePlan* _plan = nullptr;
  TreeGraph::StateFunction _stateOf;
  platform::ui::Label* _message = nullptr;
  TreeTooltip* _tooltip = nullptr;
  platform::ui::Element* _dock = nullptr;
  std::array<SlotElement*, 4> _slots{};
  SlotElement* _ult = nullptr;
  // What a dock slot draws: the ability, its element and its two facets
  // with their tiers (the ultimate's one facet in the first place). The
  // default is what no slot shows, so the first frame draws every slot.
  struct DockDrawn {
    sim::AbilityId Ability = static_cast<sim::AbilityId>(-1);
    sim::Element Element = sim::Element::None;
    std::array<std::int32_t, 2> Facets{};
    std::array<int, 2> Tiers{};
    friend bool operator==(const DockDrawn&, const DockDrawn&) = default;
  };
  std::array<DockDrawn, 5> _dockShown{};
  std::vector<std::unique_ptr<DragGesture>> _gestures;
  platform::ui::Element* _ghost = nullptr;
  platform::ui::Element* _stats = nullptr;
  platform::ui::Element* _details = nullptr;
  platform::ui::ScrollView* _touchScroll = nullptr;
  platform::ui::Element* _touchActions = nullptr;
  KitButton* _touchPlan = nullptr;
  KitButton* _touchUnequip = nullptr;
  std::map<int, platform::Vector2> _fingers;
  int _firstFinger = -1;
  std::int32_t _fingerNode = -1;
  int _fingerSlot = -1;
  platform::Vector2 _fingerStart{0.0f};
  sim::AbilityId _fingerAbility = sim::AbilityId::None;
  bool _fingerMoved = false;
  bool _pinched = false;
  bool _navigating = false;
  std::int32_t _lastTapNode = -1;
  double _lastTapTime = 0.0;
  std::int32_t _selectedNode = -1;
  int _touchSlot = -1;
  // The member's sheet by a number of the screen's own, new whenever the
  // sheet read differs from the last one seen; that one is held weakly, so
  // its slot outlives it and a sheet composed where it lay is another.
  std::int64_t SheetSerial(const sim::RunPlayer& member);
  std::weak_ptr<const sim::StatSheet> _sheetSeen;
  std::int64_t _sheetSerial = 0;
  std::int64_t _statsSheet = -1;
  std::int64_t _statsNode = -2147483648LL;  // dirty
  int _statsLevel = 0;
  int _statsHearts = 0;
  int _dockTip = -1;
  std::int64_t _dockTipKey = -2147483648LL;  // dirty
  int _comboPercent = 0;
  int _dockHover = -1;
  sim::AbilityId _dragAbility = sim::AbilityId::None;
  int _dragFrom = -1;
  int _dragHot = -1;
  std::optional<sim::ClassId> _startShown;
  int _owed = 0;
  int _badgeOwed = 0;
  std::vector<std::int32_t> _touchUnlearn;
  std::vector<std::int32_t> _planningLearned;
  std::int32_t _hovered = -1;
  bool _tipWanted = false;
  std::int64_t _tipKey;
  bool _pulseOnShow = false;
  double _messageUntil;
  const sim::SimWorld* _world = nullptr;
  const sim::RunState* _run = nullptr;
  const sim::RunPlayer* _member = nullptr;
  const sim::PlayerState* _player = nullptr;
  std::int64_t _titleKey;
  std::int64_t _plannedKey;
  std::int64_t _previewKey;
  std::vector<std::int32_t> _preview;
  PlanRefusal _previewRefusal = PlanRefusal::None;
  bool _browseOnly = false;
};

}  // namespace ui

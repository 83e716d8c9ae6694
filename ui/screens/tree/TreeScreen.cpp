/*
 * Runs the skill tree screen: pointer and touch input edits a draft of planned and staged nodes,
 * and Confirm turns that draft into player actions for the Act callback. Show is the refresh. It
 * stores the run, member and player, prunes the plan, then redraws title, plan bar, preview and
 * tip where a hashed key has changed. Handlers set those keys to Dirty to force a redraw at the
 * next Show. The pointers from Show are also read by handlers between two calls, so the objects
 * must live until the next Show replaces them.
 */
#include "ui/screens/tree/TreeScreen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/input/KeyNames.h"
#include "game/input/MobileInputMode.h"
#include "game/overlays/UiSounds.h"
#include "platform/core/Time.h"
#include "platform/ui/Panel.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/tuning/TuningSpells.h"
#include "sim/runs/progression/Kits.h"
#include "ui/hud/HudAbilities.h"
#include "ui/hud/HudBadges.h"
#include "ui/hud/HudModel.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SlotElement.h"
#include "ui/screens/tree/SpellbookModel.h"
#include "ui/screens/tree/TreeScreenModel.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/SkillTags.h"
#include "ui/skilltext/SkillText.h"

namespace ui {

using platform::Rect;
using platform::ui::Element;
using platform::ui::Event;
using platform::ui::EventType;
using platform::ui::Label;
using platform::ui::PickingMode;
namespace M = TreeScreenModel;

namespace {

// Negative, while Hash::Value clears the top bit and so gives no negative number. A key set to
// Dirty therefore matches no computed key, and the next comparison redraws.
constexpr std::int64_t Dirty = std::numeric_limits<std::int32_t>::min();

// Any fold that changes when its inputs do.
struct Hash {
  std::uint64_t h = 1469598103934665603ULL;
  // Xor then multiply makes the result depend on the order of the values, so a key has to add its
  // fields in a fixed order.
  Hash& Add(std::int64_t v) {
    h ^= static_cast<std::uint64_t>(v);
    h *= 1099511628211ULL;
    return *this;
  }
  std::int64_t Value() const {
    const auto v = static_cast<std::int64_t>(h & 0x7FFFFFFFFFFFFFFFULL);
    return v == Dirty ? v + 1 : v;
  }
};

void Shown(Element& element, bool on) { element.SetStyle("display", on ? "flex" : "none"); }

bool Holds(std::span<const std::int32_t> ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A null run counts as not in practice, so callers can pass the pointer without testing it first.
bool InPractice(const sim::RunState* run) { return run != nullptr && run->Practice != nullptr; }

}  // namespace

Element& TreeScreen::Child(Element& parent, std::string_view cls) {
  Element& e = parent.Make<Element>();
  e.AddClass(cls);
  return e;
}

Label& TreeScreen::Text(Element& parent, std::string_view cls) {
  Label& l = parent.Make<Label>();
  l.AddClass(cls);
  return l;
}

TreeScreen::TreeScreen(std::shared_ptr<const sim::SkillTree> tree, const AbilityIcons* abilities,
                       const RunIcons* runIcons, TreePlan* plan)
    : _tree(std::move(tree)),
      _abilities(abilities),
      _runIcons(runIcons),
      _tipKey(Dirty),
      _messageUntil(-std::numeric_limits<double>::infinity()),
      _titleKey(Dirty),
      _plannedKey(Dirty),
      _previewKey(Dirty) {
  // Without a plan from the caller the screen owns one. A plan passed in is only pointed to, so it
  // must outlive the screen.
  if (plan == nullptr) {
    _ownPlan = std::make_unique<TreePlan>();
    plan = _ownPlan.get();
  }
  _plan = plan;
  SetPicking(PickingMode::Ignore);
  AddClass("tree-screen");
  SetStyleText("position: absolute; left: 0; top: 0; right: 0; bottom: 0;");

  // The order counts. BuildInspector registers on _ult and reads _clear, both made by
  // BuildBottomRow, and the tooltip and ghost come last so that they lie over the rest.
  BuildGraph();
  BuildHeader();
  BuildMessage();
  BuildBottomRow();
  BuildInspector();
  BuildTooltip();
  BuildGhost();

  // Touch gestures: heard on the way down, before the children.
  const auto down = [this](Event& e) { FingerDown(e); };
  On(EventType::PointerDown, down, platform::ui::EventPhase::TrickleDown);
  // Heard on the screen and on the graph. A finger that the first call has taken is already in
  // _fingers, so FingerDown ignores a second call for it.
  _graph->On(EventType::PointerDown, down, platform::ui::EventPhase::TrickleDown);
  On(
      EventType::PointerMove, [this](Event& e) { FingerMove(e); },
      platform::ui::EventPhase::TrickleDown);
  On(
      EventType::PointerUp, [this](Event& e) { FingerUp(e); },
      platform::ui::EventPhase::TrickleDown);
  // FingerUp and CancelTouchGestures take a finger out of _fingers before they release its
  // capture. Their own releases are thus ignored here, and only a capture lost from outside
  // cancels the gesture.
  const auto lost = [this](Event& e) {
    if (_fingers.contains(e.PointerId)) CancelTouchGestures();
  };
  On(EventType::PointerCancel, lost);
  On(EventType::PointerCaptureLost, lost);
  On(EventType::DetachFromPanel, [this](Event&) { CancelTouchGestures(); });
  // Indices 0 to 3 are the ability slots; the index after them is the ultimate. A click selects a
  // slot in touch mode only, as the desktop shows the slot's tip on hover.
  for (int i = 0; i <= UltimateDockIndex; ++i) {
    Element& slot = i < 4 ? static_cast<Element&>(*_slots[static_cast<std::size_t>(i)])
                          : static_cast<Element&>(*_ult);
    slot.On(EventType::Click, [this, i](Event&) {
      if (game::MobileInputMode::Enabled()) SelectTouchSlot(i);
    });
    slot.On(EventType::PointerEnter, [this, i](Event&) { EnterSlot(i); });
    slot.On(EventType::PointerLeave, [this, i](Event&) { LeaveSlot(i); });
  }

  // Made once and handed to the graph at each Show. It reads _run, _member and _plan when called,
  // so it follows the current frame; before the first Show it gives Locked.
  _stateOf = [this](const sim::SkillNode& node) {
    if (_member == nullptr) return NodeState::Locked;
    return M::StateOf(_run, *_member, node, _plan);
  };
}

void TreeScreen::BuildGraph() {
  _graph = &Make<TreeGraph>(_tree, _runIcons);
  _graph->Hovered = [this](std::int32_t id) { OnHovered(id); };
  _graph->Clicked = [this](std::int32_t id) { Click(id); };
  _graph->BackgroundClicked = [this] { ClearPlan(); };
  for (const sim::SkillNode& node : _tree->Nodes()) {
    const std::int32_t id = node.Id;
    // Button 1 is handled here as the right button. The press is stopped so that it does not
    // travel on to the graph and the screen.
    _graph->NodeElement(id)->On(EventType::PointerDown, [this, id](Event& e) {
      if (e.Button == 1) {
        RightClick(e.Button, id);
        e.StopPropagation();
      }
    });
  }
}

void TreeScreen::BuildHeader() {
  Element& header = Child(*this, "tree-header");
  header.SetPicking(PickingMode::Ignore);
  _title = &Text(header, "tree-title");
  _title->AddClass("t-display");
  _title->SetPicking(PickingMode::Ignore);
  Child(header, "tree-spacer").SetPicking(PickingMode::Ignore);
  _hint = &Text(header, "tree-hint");
  _hint->SetPicking(PickingMode::Ignore);
  _hint->SetText(HintText);
  _touchToolbar = &Child(header, "tree-touch-toolbar");
  _touchToolbar->SetPicking(PickingMode::Ignore);
  Shown(*_touchToolbar, false);
  // Frames the learned nodes and the class's start node. An empty tree passes -1 instead of asking
  // for a start node.
  _touchToolbar->Add(Kit::Button("Centre", [this] {
    if (_member != nullptr)
      _graph->Frame(_member->Learned,
                    _tree->Nodes().empty() ? -1 : _tree->StartFor(_member->Class));
  }));
  _touchToolbar->Add(Kit::Button("Close", [this] {
    _graph->CancelTouchNavigation();
    if (CloseRequested) CloseRequested();
  }));
}

// The footer message.
void TreeScreen::BuildMessage() {
  _message = &Text(*this, "tree-message");
  _message->AddClass("k-warning");
  _message->SetPicking(PickingMode::Ignore);
  Shown(*_message, false);
}

// The bottom row: plan bar and dock.
void TreeScreen::BuildBottomRow() {
  Element& bottom = Child(*this, "tree-bottom");
  bottom.SetPicking(PickingMode::Ignore);
  bottom.OnLayoutChanged([this](Element&, Rect, Rect after) {
    // The inset is the distance from the top of the bottom row to the bottom of the screen. With
    // the screen at Y 0 and 1080 high, a row starting at 960 gives 120. A row without height gives
    // 0.
    const float height = Layout().Height;
    _graph->SetBottomInset(after.Height > 0.0f ? std::max(0.0f, height - (after.Y - Layout().Y))
                                               : 0.0f);
  });
  _planCluster = &Child(bottom, "tree-plan");
  _planCluster->SetPicking(PickingMode::Ignore);
  _badge = &_planCluster->Make<PointsBadge>();
  _badge->AddClass("tree-points");
  _confirm = &static_cast<KitButton&>(_planCluster->Add(Kit::Button(
      M::ConfirmText(0), [this] { Confirm(); }, true)));
  _confirm->AddClass("tree-confirm");
  _clear =
      &static_cast<KitButton&>(_planCluster->Add(Kit::Button("Clear", [this] { ClearPlan(); })));
  _dock = &Child(bottom, "tree-dock");
  _dock->SetPicking(PickingMode::Ignore);
  for (std::size_t i = 0; i < _slots.size(); ++i)
    _slots[i] = &_dock->Make<SlotElement>(game::KeyNames::Slot(static_cast<int>(i)));
  _ult = &_dock->Make<SlotElement>(game::KeyNames::Ultimate());
  _ult->AddClass("slot--ult");
  _ult->AddClass("tree-dock-ultimate");
  // Dock slots take the pointer (the HUD's let it through).
  for (SlotElement* slot : _slots) slot->SetPicking(PickingMode::Position);
  _ult->SetPicking(PickingMode::Position);
  // Slot 0 holds the basic attack and gets no gesture, so it cannot be dragged. The gestures'
  // handlers capture their own this, so each lives behind a unique_ptr: the vector may grow
  // without moving it. The payload reads the slot when asked, not when built.
  for (int i = 1; i <= 3; ++i)
    _gestures.push_back(std::make_unique<DragGesture>(
        *this, *_slots[static_cast<std::size_t>(i)],
        [this, i] {
          return _player != nullptr ? _player->Slots[static_cast<std::size_t>(i)]
                                    : sim::AbilityId::None;
        },
        i));
}

// The inspector with the stats list.
void TreeScreen::BuildInspector() {
  Element& inspector = Child(*this, "tree-inspector");
  inspector.SetPicking(PickingMode::Ignore);
  Element& statsPanel = inspector.Add(Kit::Panel("tree-stats-panel"));
  auto& scroll = statsPanel.Make<platform::ui::ScrollView>();
  scroll.AddClass("tree-stats-scroll");
  _stats = &Child(scroll.Content(), "tree-stats");
  _details = &inspector.Add(Kit::Panel("tree-touch-details"));
  Shown(*_details, false);
  _touchScroll = &_details->Make<platform::ui::ScrollView>();
  _touchScroll->AddClass("tree-touch-scroll");
  _touchActions = &Child(*_details, "tree-touch-actions");
  _touchPlan = &static_cast<KitButton&>(
      _touchActions->Add(Kit::Button("Unlearn", [this] { PlanTouchNode(); })));
  _touchUnequip = &static_cast<KitButton&>(
      _touchActions->Add(Kit::Button("Unequip", [this] { ClearTouchSlot(); })));

  // Where the inspector sits beside the plan bar and the dock decides its placement classes.
  Element* placed = &inspector;
  const auto place = [this, placed](Element&, Rect, Rect) {
    // Clear's right edge plus a margin of 16 decides. If Clear ends at 400, an inspector starting
    // at 410 is above the plan; one starting at 420 is not, and counts as beside the dock if the
    // ultimate ends at 404 or less. An element without width does not count.
    const float left = placed->Layout().X;
    const Rect clear = _clear->Layout();
    const Rect ult = _ult->Layout();
    const bool above = clear.Width > 0.0f && left < clear.XMax() + 16.0f;
    placed->EnableClass("tree-inspector--above-plan", above);
    placed->EnableClass("tree-inspector--beside-dock",
                        ult.Width > 0.0f && left >= ult.XMax() + 16.0f && !above);
  };
  // The inspector, the ultimate and the Clear button can each move on their own, so a layout
  // change in any of them works the classes out again.
  inspector.OnLayoutChanged(place);
  _ult->OnLayoutChanged(place);
  _clear->OnLayoutChanged(place);
}

// The tooltip, in front.
void TreeScreen::BuildTooltip() {
  _tooltip = &Make<TreeTooltip>();
  _tooltip->SetStyle("position", "absolute");
  _tooltip->SetStyle("width", "380px");
  // Placement needs the tooltip's real size, which is known only after layout, so it is placed
  // again whenever that changes.
  _tooltip->OnLayoutChanged([this](Element&, Rect, Rect) { PlaceTooltip(); });
}

void TreeScreen::BuildGhost() {
  _ghost = &Child(*this, "tree-drag-ghost");
  // Without picking, the ghost under the pointer does not take events from what lies below it.
  _ghost->SetPicking(PickingMode::Ignore);
  Shown(*_ghost, false);
}

TreeScreen::~TreeScreen() = default;

double TreeScreen::Now() const { return RealClock ? RealClock() : platform::Time::RealTime(); }

// The learned nodes as they will be once the staged unlearns are done: learned 1, 5, 8 with 8
// staged gives 1, 5. The result is a view, either of the member's list or of _planningLearned,
// which the next call refills, so do not keep it across calls.
TreeScreen::Ids TreeScreen::PlanningLearned() {
  if (_member == nullptr) return {};
  if (_touchUnlearn.empty()) return _member->Learned;
  _planningLearned.clear();
  for (std::int32_t id : _member->Learned)
    if (!Holds(_touchUnlearn, id)) _planningLearned.push_back(id);
  return _planningLearned;
}

// What Confirm would send: planned nodes up to the points owed, plus the staged unlearns. With 5
// planned, 3 owed and 1 staged this is 4.
int TreeScreen::SendCount() const noexcept {
  return std::min(_plan->Count(), std::max(0, _owed)) + static_cast<int>(_touchUnlearn.size());
}

void TreeScreen::ShowStartClass(sim::ClassId cls) {
  // TakeFrame calls this on every Show, so an unchanged class must return before the graph is
  // touched.
  if (_startShown == cls) return;
  _startShown = cls;
  _graph->ShowStartClass(cls);
  _tipKey = Dirty;
}

void TreeScreen::Opened(const sim::RunPlayer& member, const sim::PlayerState*, bool) {
  // Also empties a plan shared by the caller, so a draft does not survive reopening the screen.
  ClearPlan();
  CancelTouchGestures();
  Shown(*_message, false);
  _messageUntil = -std::numeric_limits<double>::infinity();
  _tipWanted = false;
  _tipKey = Dirty;
  _tooltip->Hide();
  ShowStartClass(member.Class);
  if (!_tree->Nodes().empty()) _graph->Frame(member.Learned, _tree->StartFor(member.Class));
  _badge->Reset();
  // Only arms the pulse. TrackBadge plays it at the next Show, after the badge has been given its
  // points.
  _pulseOnShow = sim::Kits::OwedPoints(member, *_tree) > 0;
}

void TreeScreen::ClearStaged() {
  // The list is the record of which nodes carry the class, so the classes come off before it is
  // emptied.
  for (std::int32_t id : _touchUnlearn)
    if (Element* e = _graph->NodeElement(id)) e->RemoveClass("tree-node--unlearning");
  _touchUnlearn.clear();
  _plannedKey = _tipKey = Dirty;
}

void TreeScreen::ResetPreview() {
  _hovered = -1;
  // Forgetting the last tap keeps the next one from completing a double tap begun before the
  // reset.
  _lastTapNode = -1;
  _selectedNode = -1;
  _touchSlot = -1;
  _dockTip = -1;
  _preview.clear();
  _previewRefusal = PlanRefusal::None;
  _tipWanted = false;
  _tipKey = _previewKey = Dirty;
  _tooltip->Hide();
}

// Drops the whole draft, planned nodes and staged unlearns alike, along with the hover and
// selection. A click on the graph's background and the Clear button both end here.
void TreeScreen::ClearPlan() {
  _plan->Clear();
  ClearStaged();
  ResetPreview();
  Shown(*_details, false);
  RefreshInspector();
}

void TreeScreen::CancelPointerInteractions() {
  CancelTouchGestures();
  _graph->CancelNavigation();
  CancelDrag();
  platform::ui::Panel* panel = OwnerPanel();
  if (panel == nullptr) return;
  // Walks up from each capturing element and releases the pointer only if this screen is on the
  // way, so captures held elsewhere in the panel stay. Pointer ids 0 to 31 are covered.
  for (int id = 0; id < 32; ++id) {
    Element* capturing = panel->Capturing(id);
    for (Element* e = capturing; e != nullptr; e = e->Parent())
      if (e == this) {
        panel->ReleasePointer(id);
        break;
      }
  }
}

void TreeScreen::ShowMessage(std::string_view text) {
  _message->SetText(text);
  Shown(*_message, true);
  _messageUntil = Now() + MessageSeconds;
}

void TreeScreen::Refused(sim::RefuseReason reason, double now) {
  _message->SetText(M::RefuseText(reason));
  Shown(*_message, true);
  // The caller's time must come from the same clock as Now, because Show compares the deadline
  // with Now.
  _messageUntil = now + MessageSeconds;
}

void TreeScreen::SetBrowseOnly(bool browseOnly) {
  if (browseOnly) {
    // Entering browse mode drops staged unlearns and a drag under way but keeps the planned nodes.
    // The Clear button therefore stays available, and ShowPlanBar hides it when nothing is
    // planned.
    ClearStaged();
    CancelTouchGestures();
  }
  _browseOnly = browseOnly;
  Shown(*_confirm, !browseOnly);
  Shown(*_badge, !browseOnly);
  Shown(*_dock, !browseOnly);
  Shown(*_clear, true);
  _hint->SetText(HintText);
  _titleKey = _plannedKey = Dirty;
}

void TreeScreen::OnHovered(std::int32_t id) {
  // A tap sets _hovered through SelectTouchNode, so hover reports are ignored in touch mode. A
  // negative id means no node: no sound and no tip.
  if (game::MobileInputMode::Enabled()) return;
  if (id >= 0) game::UiSounds::Play(game::UiCue::TreeHover);
  Hover(id);
}

void TreeScreen::Hover(std::int32_t id) {
  _hovered = id;
  _tipKey = Dirty;
  _tipWanted = id >= 0;
}

void TreeScreen::Click(std::int32_t id) {
  if (game::MobileInputMode::Enabled()) {
    TapTouchNode(id, platform::Time::RealTime());
    return;
  }
  _hovered = id;
  _tipKey = Dirty;
  _tipWanted = id >= 0;
  // Clicking a learned node only shows its tip. On the desktop unlearning goes through RightClick.
  if (_member != nullptr && id >= 0 && !Holds(_member->Learned, id)) Toggle(id);
}

void TreeScreen::Toggle(std::int32_t id) {
  _hovered = id;
  if (_run == nullptr || _member == nullptr) return;
  const sim::SkillTree& tree = *_run->Tree;
  const Ids learned = PlanningLearned();
  // Unplan also drops the planned nodes that were connected through this one.
  if (_plan->Contains(id)) {
    _plan->Unplan(tree, learned, id);
    game::UiSounds::Play(game::UiCue::Back);
    return;
  }
  std::vector<std::int32_t> path;
  // Check runs first because it gives the path without changing the plan. PlanningLearned leaves
  // staged nodes out, so the path can run through one of them; planning it would learn again what
  // the same draft unlearns.
  PlanRefusal refusal = _plan->Check(tree, learned, M::PlanBudget, _member->Class, id, path);
  for (std::int32_t step : path)
    if (Holds(_touchUnlearn, step)) {
      ShowMessage("This path needs a skill queued for unlearning. Keep that skill first.");
      return;
    }
  if (refusal == PlanRefusal::None)
    refusal = _plan->Plan(tree, learned, M::PlanBudget, _member->Class, id);
  if (refusal == PlanRefusal::None) {
    game::UiSounds::Play(game::UiCue::TreePlan);
    return;
  }
  game::UiSounds::Play(game::UiCue::Refused);
  ShowMessage(M::PlanText(refusal, tree, *_plan, learned, tree.Get(id), M::PlanBudget));
}

void TreeScreen::RightClick(int button, std::int32_t id) {
  // Practice only, and at once: the unlearn goes straight to Act instead of being staged as it is
  // in touch mode.
  if (button != 1 || _browseOnly || !InPractice(_run) || _member == nullptr) return;
  if (!Holds(_member->Learned, id)) return;
  game::UiSounds::Play(game::UiCue::Back);
  if (Act) Act({sim::PlayerAction::Unlearn(id)});
}

void TreeScreen::Confirm() {
  if (_browseOnly || _run == nullptr || _member == nullptr || _player == nullptr) return;
  if (_plan->Count() == 0 && _touchUnlearn.empty()) return;
  const int points = M::PlanPoints(_run, *_member);
  // Staged unlearns need no points, so the draft may go out with none left as long as it holds
  // one.
  if (_touchUnlearn.empty() && points <= 0) return;
  if (_run->Over) {
    ShowMessage("The run is over");
    return;
  }
  if (!_player->Alive()) {
    ShowMessage("You are down");
    return;
  }
  const sim::SkillTree& tree = *_run->Tree;
  std::vector<sim::PlayerAction> actions;
  // A working copy: nodes are taken out of it as their unlearns are queued, so later steps are
  // judged against the state they will meet.
  std::vector<std::int32_t> learned = _member->Learned;
  if (InPractice(_run)) {
    std::vector<std::int32_t> pending = _touchUnlearn;
    const std::int32_t start = tree.StartFor(_member->Class);
    // Orders the unlearns so that the rest stays connected after each one. With start, A and B in
    // a row and both staged, A is refused while B hangs on it, so B goes first and then A. A node
    // no longer learned counts as ready and is dropped without an action.
    while (!pending.empty()) {
      auto next = std::find_if(pending.begin(), pending.end(), [&](std::int32_t id) {
        return !Holds(learned, id) || sim::PracticeRules::StaysConnected(tree, learned, id, start);
      });
      // No pending node can go without cutting off a learned one, so nothing is sent at all.
      if (next == pending.end()) {
        ShowMessage("Unlearn dependent skills too, or keep their connecting skill.");
        return;
      }
      const std::int32_t id = *next;
      pending.erase(next);
      const auto at = std::find(learned.begin(), learned.end(), id);
      if (at != learned.end()) {
        learned.erase(at);
        actions.push_back(sim::PlayerAction::Unlearn(id));
      }
    }
  }
  // ConfirmActions lists only the nodes it can reach from what remains learned. A list shorter
  // than the plan means that some planned node hung on an unlearned one, and the whole draft is
  // held back.
  const std::vector<sim::PlayerAction> learn = _plan->ConfirmActions(tree, learned);
  if (static_cast<int>(learn.size()) != _plan->Count()) {
    ShowMessage("Planned skills depend on a skill queued for unlearning. Adjust the draft first.");
    return;
  }
  // The list has parents first, so cutting it at the points owed leaves no node without its
  // connection. With 5 planned and 3 points the first 3 go out.
  const std::size_t take = std::min(learn.size(), static_cast<std::size_t>(std::max(0, points)));
  actions.insert(actions.end(), learn.begin(), learn.begin() + static_cast<std::ptrdiff_t>(take));
  // The draft is not cleared here. Prune and DropStaleUnlearns remove its entries once the
  // member's learned list shows the change.
  if (!actions.empty() && Act) Act(actions);
}

void TreeScreen::Show(const sim::SimWorld* world, const sim::RunState* run,
                      const sim::RunPlayer& member, const sim::PlayerState* player) {
  // The order of these steps matters. TakeFrame sets the pointers the later steps read, the plan
  // is pruned before its count and path are shown, and the preview is worked out before ShowTip,
  // whose key contains the preview's key.
  FollowRoom(run);
  const bool touch = ShowInputMode();
  ShowHint(touch);
  TakeFrame(world, run, member, player);
  PlanAgainstLearned(run, member);
  ShowTitle(member);
  DropStaleUnlearns(run, member);
  ShowPlanBar(run);
  TrackBadge(run, member);
  PreviewHoveredPath(member);
  // The touch inspector, then the graph.
  RefreshInspector();
  _graph->Refresh(_stateOf, {}, member.Learned, _plan);
  _graph->Pulse(static_cast<float>(Now()));
  // Stats, with the hovered node when a node tip is wanted.
  RefreshStats(member, _dockTip < 0 && _tipWanted && !Dragging() ? _tree->Get(_hovered) : nullptr);
  ShowTip(run, member, player);
  ShowDetails(touch);
  if (!_browseOnly) RefreshDock();
  // The message's deadline.
  if (Now() > _messageUntil) Shown(*_message, false);
}

// Leaving the room cancels what the pointer was doing.
void TreeScreen::FollowRoom(const sim::RunState* run) {
  // The first room is only recorded. A null run keeps the last one, so coming back to the same
  // room cancels nothing.
  if (run != nullptr) {
    const auto room = std::make_tuple(run->RunSeed, run->Floor, run->Room);
    if (_interactionRoom && *_interactionRoom != room) CancelPointerInteractions();
    _interactionRoom = room;
  }
}

// Touch or desktop.
bool TreeScreen::ShowInputMode() {
  const bool touch = game::MobileInputMode::Enabled();
  // The style class doubles as the memory of the last mode. On a switch the hover and selection
  // are dropped, since they mean different things in the two modes.
  if (touch != HasClass("tree-screen--touch")) ResetPreview();
  EnableClass("tree-screen--touch", touch);
  // One tooltip serves both modes. It is moved into the touch panel's scroll area or back onto the
  // screen, and its position and width change with the parent.
  if (touch && _tooltip->Parent() == this) {
    _touchScroll->Content().Add(_tooltip->RemoveFromParent());
    _tooltip->SetStyle("position", "relative");
    _tooltip->SetStyle("width", "auto");
  } else if (!touch && _tooltip->Parent() != this) {
    Add(_tooltip->RemoveFromParent());
    _tooltip->SetStyle("position", "absolute");
    _tooltip->SetStyle("width", "380px");
  }
  EnableClass("tree-screen--desktop-inspector", !touch);
  Shown(*_touchToolbar, touch);
  return touch;
}

// Hint.
void TreeScreen::ShowHint(bool touch) {
  // Touch wins over browse mode, and browse mode over a point owed. The label is written only when
  // the text differs.
  const char* hint = touch         ? TouchHintText
                     : _browseOnly ? BrowseHintText
                     : PointOwed   ? OwedHintText
                                   : HintText;
  if (_hint->Text() != hint) _hint->SetText(hint);
}

// What this frame shows.
void TreeScreen::TakeFrame(const sim::SimWorld* world, const sim::RunState* run,
                           const sim::RunPlayer& member, const sim::PlayerState* player) {
  _comboPercent = 0;
  if (world != nullptr) {
    // Clamped to the table, so a tier beyond its end takes the last percentage. Without a world
    // the percentage stays 0.
    const int tier = std::clamp(sim::MomentumRules::Tier(*world), 0,
                                static_cast<int>(sim::Tuning::MomentumRecoveryPercent.size()) - 1);
    _comboPercent = sim::Tuning::MomentumRecoveryPercent[static_cast<std::size_t>(tier)];
  }
  _world = world;
  _run = run;
  _member = &member;
  _player = player;
  ShowStartClass(member.Class);
}

// Points and the plan against the learned set.
void TreeScreen::PlanAgainstLearned(const sim::RunState* run, const sim::RunPlayer& member) {
  // Runs before this Show reads the plan, so nodes learned since the last one have already left
  // it. The badge count differs from _owed only outside practice.
  _owed = M::PlanPoints(run, member);
  _badgeOwed = InPractice(run) ? _owed : sim::Kits::OwedPoints(member, *_tree);
  _plan->Prune(*_tree, PlanningLearned(), M::PlanBudget);
}

// Title.
void TreeScreen::ShowTitle(const sim::RunPlayer& member) {
  const std::int64_t titleKey =
      Hash().Add(static_cast<int>(member.Class)).Add(member.Level).Add(_browseOnly).Value();
  if (titleKey != _titleKey) {
    _titleKey = titleKey;
    _title->SetText(_browseOnly ? M::BrowseHeader(member) : M::Header(member));
  }
}

// Staged unlearns stay only in practice while still learned.
void TreeScreen::DropStaleUnlearns(const sim::RunState* run, const sim::RunPlayer& member) {
  // Backwards, so an erase does not shift the entries still to be checked. The node's class goes
  // with its entry, as in ClearStaged.
  for (std::size_t i = _touchUnlearn.size(); i-- > 0;) {
    const std::int32_t id = _touchUnlearn[i];
    if (InPractice(run) && Holds(member.Learned, id)) continue;
    if (Element* e = _graph->NodeElement(id)) e->RemoveClass("tree-node--unlearning");
    _touchUnlearn.erase(_touchUnlearn.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Plan bar.
void TreeScreen::ShowPlanBar(const sim::RunState* run) {
  // Whatever else changes these elements must set _plannedKey to Dirty, as SetBrowseOnly does, or
  // this block leaves them as they are.
  const std::int64_t plannedKey = Hash()
                                      .Add(_plan->Count())
                                      .Add(static_cast<std::int64_t>(_touchUnlearn.size()))
                                      .Add(_owed)
                                      .Add(_badgeOwed)
                                      .Value();
  if (plannedKey != _plannedKey) {
    _plannedKey = plannedKey;
    _badge->Label().SetText(InPractice(run) ? std::string(M::PracticePill)
                                            : HudModel::PointsCount(_badgeOwed));
    Shown(*_badge, !_browseOnly);
    _badge->EnableClass("tree-points--empty", _badgeOwed == 0 && !InPractice(run));
    _confirm->SetText(M::ConfirmText(SendCount()));
    _confirm->SetEnabled(SendCount() > 0);
    const int held = _plan->Count() + static_cast<int>(_touchUnlearn.size());
    _clear->SetEnabled(held > 0);
    // Browse mode has no Confirm button, so Clear appears only while a plan made earlier is still
    // there to drop.
    if (_browseOnly) Shown(*_clear, _plan->Count() > 0);
  }
}

// Badge.
void TreeScreen::TrackBadge(const sim::RunState* run, const sim::RunPlayer& member) {
  _badge->Track(InPractice(run) ? member.Points : _badgeOwed, run,
                static_cast<float>(platform::Time::UnscaledTime()));
  if (_pulseOnShow) {
    _pulseOnShow = false;
    _badge->PulseFrom(static_cast<float>(platform::Time::UnscaledTime()));
  }
}

// Path preview of the hovered node.
void TreeScreen::PreviewHoveredPath(const sim::RunPlayer& member) {
  // Holds the plan's Version, so a change to the plan that did not raise it could leave an old
  // path on show.
  const std::int64_t previewKey = Hash()
                                      .Add(_hovered)
                                      .Add(_plan->Version)
                                      .Add(static_cast<std::int64_t>(member.Learned.size()))
                                      .Add(member.Points)
                                      .Add(static_cast<int>(member.Class))
                                      .Add(static_cast<std::int64_t>(_touchUnlearn.size()))
                                      .Value();
  if (previewKey != _previewKey) {
    _previewKey = previewKey;
    _preview.clear();
    _previewRefusal = PlanRefusal::None;
    // A learned or planned node has no path to preview. For the others a refusal is kept, and
    // ShowTooltip turns it into the reason text.
    if (_hovered >= 0 && !_plan->Contains(_hovered) && !Holds(member.Learned, _hovered)) {
      std::vector<std::int32_t> path;
      _previewRefusal =
          _plan->Check(*_tree, PlanningLearned(), M::PlanBudget, member.Class, _hovered, path);
      if (_previewRefusal == PlanRefusal::None) _preview = std::move(path);
    }
  }
}

// Tooltip.
void TreeScreen::ShowTip(const sim::RunState* run, const sim::RunPlayer& member,
                         const sim::PlayerState* player) {
  const auto slotHash = [&] {
    Hash h;
    if (player != nullptr)
      for (sim::AbilityId a : player->Slots) h.Add(static_cast<int>(a));
    return h.Add(static_cast<int>(member.Ultimate)).Add(member.UltimateFacet).Value();
  };
  // One tooltip serves slots and nodes: a drag hides it, a slot's tip comes before a node's, and
  // with neither wanted it is hidden.
  if (Dragging()) {
    _tooltip->Hide();
  } else if (_dockTip >= 0) {
    const std::int64_t key =
        Hash().Add(_dockTip).Add(slotHash()).Add(SheetSerial(member)).Add(_comboPercent).Value();
    // The key is stored only if the tip was drawn, so a failed attempt is made again at the next
    // Show. The node key becomes Dirty because the tooltip now holds a slot's text and must be
    // refilled when a node's tip returns.
    if (key != _dockTipKey && ShowSlotTooltip(_dockTip)) {
      _dockTipKey = key;
      _tipKey = Dirty;
    }
  } else if (_tipWanted) {
    const std::int64_t sheet = SheetSerial(member);
    const std::int64_t tipKey = Hash()
                                    .Add(_previewKey)
                                    .Add(sheet)
                                    .Add(player != nullptr && player->Alive())
                                    .Add(run != nullptr ? static_cast<int>(run->Phase) : -1)
                                    .Value();
    if (tipKey != _tipKey) {
      _tipKey = tipKey;
      ShowTooltip();
    }
  } else {
    _tooltip->Hide();
  }
}

// Touch details show with the tooltip; on the desktop the tooltip is placed.
void TreeScreen::ShowDetails(bool touch) {
  // Reads whether the tooltip is displayed, so it has to come after ShowTip.
  if (touch)
    Shown(*_details, _tooltip->Resolved().DisplayMode != platform::ui::Display::None ||
                         _tipWanted || _touchSlot >= 0);
  else
    Shown(*_details, false);
  if (!touch) PlaceTooltip();
}

void TreeScreen::ShowTooltip() {
  const sim::SkillNode* node = _tree->Get(_hovered);
  if (node == nullptr || _member == nullptr) {
    _tooltip->Hide();
    return;
  }
  const bool practice = InPractice(_run);
  const bool touch = game::MobileInputMode::Enabled();
  const NodeState state = M::StateOf(_run, *_member, *node, _plan);
  std::string cost;
  if (state == NodeState::Learned) {
    cost = "Learned";
    if (practice && node->Kind != sim::NodeKind::Start) cost += "\nRight-click to unlearn";
    if (touch && node->Id == _selectedNode && CanTouchForget())
      cost = "Learned · tap Unlearn to stage";
  } else if (state == NodeState::Planned) {
    cost = touch ? "Planned · tap to remove" : "Planned · click to remove";
  } else if (_preview.size() == 1) {
    cost = "Plan · 1 point";
  } else if (!_preview.empty()) {
    cost = "Plan · " + std::to_string(_preview.size()) + " points";
  }
  // Comes after the state texts because a staged node is still learned and would otherwise read as
  // such.
  if (Holds(_touchUnlearn, node->Id)) cost = "Unlearning staged · confirm to apply";
  std::string reason;
  const bool open = state != NodeState::Learned && state != NodeState::Planned;
  // A refusal comes before a lack of points. The shortage counts planned and previewed nodes
  // against the points owed: 2 planned, 3 on the path and 4 owed leave 1 missing. Practice shows
  // no shortage.
  if (open && _previewRefusal != PlanRefusal::None) {
    reason = M::PlanText(_previewRefusal, *_tree, *_plan, PlanningLearned(), node, M::PlanBudget);
  } else if (open && !practice && !_preview.empty()) {
    const std::int64_t missing = static_cast<std::int64_t>(_plan->Count()) +
                                 static_cast<std::int64_t>(_preview.size()) - _owed;
    if (missing >= 1) reason = M::MissingPointsText(static_cast<int>(missing));
  } else if (state == NodeState::Planned && !practice && _plan->Count() - _owed > 0) {
    reason = M::MissingPointsText(_plan->Count() - _owed);
  }
  std::string warning;
  if (state != NodeState::Learned) warning = M::LockWarning(_run, *_member, *node, _plan);
  const std::string name = node->Name;
  std::string kind = M::Label(*node, _member->Class);
  // Changes only a to z, so the bytes of accented letters and the middle dot pass through
  // untouched.
  std::transform(kind.begin(), kind.end(), kind.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  std::string effect = node->Kind == sim::NodeKind::Start
                           ? node->Text
                           : SkillText::Node(*node, _member->Sheet.get(), -1).Text;
  const std::string price = node->Price;
  _tooltip->Show(
      &name, &kind, &effect, node->Kind == sim::NodeKind::Start ? nullptr : &price, &cost, &reason,
      &warning,
      _tooltip->Layout().Width > 0.0f
          ? platform::Vector2(_tooltip->Layout().X - Layout().X, _tooltip->Layout().Y - Layout().Y)
          : platform::Vector2(8.0f, 8.0f),
      nullptr, nullptr, nullptr, nullptr);
  if (node->Kind != sim::NodeKind::Start) return;
  // A start node lists what the class brings: its basic attack, the ultimate and its facet.
  const sim::ClassDef& cls = sim::ClassCatalog::Get(_member->Class);
  const sim::StatSheet* sheet = _member->Sheet.get();
  const sim::AbilityId basic = cls.Basic;
  if (basic != sim::AbilityId::None) {
    const IconImage* icon = _abilities != nullptr
                                ? &_abilities->Large(AbilityIcons::Art(basic, cls.Element), 0)
                                : nullptr;
    _tooltip->AddSkill(BuildText::AbilityName(basic),
                       touch ? std::string("ATK") : game::KeyNames::Slot(0),
                       SkillText::Ability(basic, sheet, 0, cls.Element).Text, icon);
  }
  const sim::AbilityId ultimate = _member->Ultimate;
  if (ultimate == sim::AbilityId::None) return;
  const IconImage* ultIcon =
      _abilities != nullptr ? &_abilities->Large(ultimate, _member->UltimateFacet) : nullptr;
  _tooltip->AddSkill(BuildText::AbilityName(ultimate),
                     touch ? std::string("ULT") : game::KeyNames::Ultimate(),
                     SkillText::Ability(ultimate, sheet, -1, sim::Element::None).Text, ultIcon);
  // A facet of 0 or less means that none is chosen, so the list ends with the ultimate.
  if (_member->UltimateFacet <= 0) return;
  const int tier = sim::UltimateRules::FacetTier(_run, _member);
  _tooltip->AddSkill(
      SkillText::UltimateFacetName(ultimate, _member->UltimateFacet), BuildText::TierName(tier),
      SkillText::UltimateFacetEffect(ultimate, _member->UltimateFacet, sheet, tier).Text, nullptr);
}

void TreeScreen::PlaceTooltip() {
  if (game::MobileInputMode::Enabled() || OwnerPanel() == nullptr) return;
  if (_tooltip->Resolved().DisplayMode == platform::ui::Display::None) return;
  // A slot's tip sits 10 above the slot: a slot at Y 900 with a tip 200 high gives 690.
  if (_dockTip >= 0) {
    const Element& slot =
        _dockTip == UltimateDockIndex
            ? static_cast<const Element&>(*_ult)
            : static_cast<const Element&>(*_slots[static_cast<std::size_t>(_dockTip)]);
    const Rect r = slot.Layout();
    const float w = _tooltip->Layout().Width > 0.0f ? _tooltip->Layout().Width : 380.0f;
    const float h = _tooltip->Layout().Height;
    const Rect screen = Layout();
    // The upper bound is raised to at least 8, because std::clamp is undefined when its high bound
    // is below the low one, as happens when the tip is wider than the screen. The same holds for
    // each clamp below.
    const float x = std::clamp(std::max(r.X, 8.0f), 8.0f, std::max(8.0f, screen.Width - w - 8.0f));
    const float y =
        std::clamp(std::max(r.Y - h - 10.0f, 8.0f), 8.0f, std::max(8.0f, screen.Height - h - 8.0f));
    _tooltip->SetStyle("left", std::to_string(static_cast<int>(std::lround(x))) + "px");
    _tooltip->SetStyle("top", std::to_string(static_cast<int>(std::lround(y))) + "px");
    return;
  }
  const Element* anchor = _graph->NodeElement(_hovered);
  if (anchor == nullptr) return;
  // The node's box as drawn: the content's translation and zoom applied.
  const Rect n = anchor->Layout();
  const Rect g = _graph->Layout();
  const float zoom = _graph->Zoom;
  const platform::Vector2 off = _graph->Offset();
  // Example for X: graph at 100, offset 20, zoom 2 and a node laid out at 150 give 100 + 20 + 50 *
  // 2 = 220.
  const Rect r{g.X + off.x + (n.X - g.X) * zoom, g.Y + off.y + (n.Y - g.Y) * zoom, n.Width * zoom,
               n.Height * zoom};
  const float w = _tooltip->Layout().Width > 0.0f ? _tooltip->Layout().Width : 380.0f;
  const float h = _tooltip->Layout().Height;
  float x = r.X + r.Width + 12.0f;
  // Moves to the node's left side when the right side would run past the graph's edge. The clamp
  // below then keeps it on the screen.
  if (x + w > g.X + g.Width) x = r.X - w - 12.0f;
  float y = r.Y + r.Height * 0.5f - 14.0f;
  const Rect screen = Layout();
  x = std::clamp(std::max(x, 8.0f), 8.0f, std::max(8.0f, screen.Width - w - 8.0f));
  y = std::clamp(std::max(y, 8.0f), 8.0f, std::max(8.0f, screen.Height - h - 8.0f));
  const std::string left = std::to_string(static_cast<int>(std::lround(x))) + "px";
  const std::string top = std::to_string(static_cast<int>(std::lround(y))) + "px";
  _tooltip->SetStyle("left", left);
  _tooltip->SetStyle("top", top);
}

// --- the dock ---------------------------------------------------------------

TreeScreen::DragGesture::DragGesture(TreeScreen& screen, Element& slot,
                                     std::function<sim::AbilityId()> payload, int fromSlot)
    : _screen(&screen), _slot(&slot), _payload(std::move(payload)), _fromSlot(fromSlot) {
  slot.On(EventType::PointerDown, [this](Event& e) {
    if (game::MobileInputMode::Enabled()) return;
    e.StopPropagation();
    // Button 1 during a drag cancels it. _pointer and _dragging stay set until the release, so the
    // button still held does not begin a second drag; MoveDrag and Drop ignore it in the meantime.
    if (_pointer >= 0 && e.Button == 1) {
      _screen->CancelDrag();
      return;
    }
    if (e.Button != 0 || e.Shift || e.Control || _payload() == sim::AbilityId::None) return;
    _pointer = e.PointerId;
    _start = e.Position;
    _dragging = false;
    // With the pointer captured, moves and the release still reach this slot when they happen
    // outside it.
    if (platform::ui::Panel* panel = _slot->OwnerPanel()) panel->CapturePointer(_pointer, *_slot);
  });
  slot.On(EventType::PointerMove, [this](Event& e) {
    if (e.PointerId != _pointer || _pointer < 0) return;
    e.StopPropagation();
    if (_dragging) {
      _screen->MoveDrag(e.Position.x, e.Position.y);
      return;
    }
    const platform::Vector2 d = e.Position - _start;
    // Compares squares, which saves a root. Below the threshold the press is not yet a drag.
    if (d.x * d.x + d.y * d.y < Threshold * Threshold) return;
    // Asked again because the slot may have been emptied since the press.
    const sim::AbilityId ability = _payload();
    if (ability == sim::AbilityId::None) {
      Release();
      return;
    }
    _dragging = true;
    _screen->BeginDrag(ability, _fromSlot, e.Position.x, e.Position.y);
  });
  slot.On(EventType::PointerUp, [this](Event& e) {
    if (e.PointerId != _pointer || _pointer < 0) return;
    e.StopPropagation();
    const bool dragging = _dragging;
    // Release clears _dragging, so the flag is copied first. Drop comes after it and ends the drag
    // on the screen's side.
    Release();
    if (dragging) _screen->Drop(e.Position.x, e.Position.y);
  });
  slot.On(EventType::PointerCaptureLost, [this](Event&) {
    // Release sets _pointer to -1 before it gives up the capture, so a normal release stops here.
    // Past this line the capture was taken away, and the drag is cancelled without a drop.
    if (_pointer < 0) return;
    _pointer = -1;
    if (_dragging) _screen->CancelDrag();
    _dragging = false;
  });
}

void TreeScreen::DragGesture::Release() {
  const int pointer = _pointer;
  _dragging = false;
  _pointer = -1;
  platform::ui::Panel* panel = _slot->OwnerPanel();
  // Releases only a capture this slot still holds, so one that has passed to another element is
  // left alone.
  if (pointer >= 0 && panel != nullptr && panel->Capturing(pointer) == _slot)
    panel->ReleasePointer(pointer);
}

void TreeScreen::EnterSlot(int index) {
  if (game::MobileInputMode::Enabled()) return;
  // Remembered even during a drag, when no tip opens: CancelDrag uses it to bring back the tip of
  // the slot under the pointer.
  _dockHover = index;
  if (Dragging()) return;
  _dockTip = index;
  _dockTipKey = Dirty;
}

void TreeScreen::LeaveSlot(int index) {
  if (game::MobileInputMode::Enabled()) return;
  if (_dockHover == index) _dockHover = -1;
  // If another slot's tip has opened in the meantime, leaving this slot must not close it.
  if (_dockTip != index) return;
  _dockTip = -1;
  _tipKey = Dirty;
  _tooltip->Hide();
}

void TreeScreen::HoverSlot(int slot) {
  _dockTip = slot;
  _dockTipKey = Dirty;
}

// Fills the tooltip for a dock slot and says whether it did. It returns false without a player or
// for an index off the dock, and ShowTip then keeps its old key and tries again.
bool TreeScreen::ShowSlotTooltip(int slot) {
  if (_member == nullptr || _player == nullptr || slot < 0 || slot > UltimateDockIndex)
    return false;
  const bool touch = game::MobileInputMode::Enabled();
  const sim::StatSheet* sheet = _member->Sheet.get();
  const sim::Element classElement = sim::ClassCatalog::Get(_member->Class).Element;
  const platform::Vector2 at{0.0f, 0.0f};
  if (slot == UltimateDockIndex) {
    const sim::AbilityId ultimate = _member->Ultimate;
    if (ultimate == sim::AbilityId::None) {
      const std::string name = "Empty";
      const std::string kind =
          (touch ? std::string("ULT") : game::KeyNames::Ultimate()) + " · ULTIMATE";
      const std::string cost = HudModel::EmptyUltimateTip(_member);
      _tooltip->Show(&name, &kind, nullptr, nullptr, &cost, nullptr, nullptr, at, nullptr, nullptr,
                     nullptr, nullptr);
      return true;
    }
    const std::string name = BuildText::AbilityName(ultimate);
    const std::string effect = SkillText::Ability(ultimate, sheet, -1, sim::Element::None).Text;
    const std::string cost = SkillText::UltimateRow();
    const std::vector<SkillTag> tags = SkillTags::For(ultimate, sheet);
    const std::string fork = SkillText::UltimateFacetSegment(
        ultimate, _member->UltimateFacet, sheet, sim::UltimateRules::FacetTier(_run, _member));
    const IconImage* icon =
        _abilities != nullptr ? &_abilities->Large(ultimate, _member->UltimateFacet) : nullptr;
    _tooltip->Show(&name, nullptr, &effect, nullptr, &cost, nullptr, nullptr, at, nullptr, &tags,
                   &fork, icon);
    return true;
  }
  const std::string key =
      touch ? (slot == 0 ? std::string("ATK") : std::to_string(slot)) : game::KeyNames::Slot(slot);
  const sim::AbilityId ability = _player->Slots[static_cast<std::size_t>(slot)];
  if (ability == sim::AbilityId::None) {
    const std::string name = "Empty";
    const std::string kind = key + " · SLOT";
    const std::string cost = "Drag a learned ability here";
    _tooltip->Show(&name, &kind, nullptr, nullptr, &cost, nullptr, nullptr, at, nullptr, nullptr,
                   nullptr, nullptr);
    return true;
  }
  const std::string name = BuildText::AbilityName(ability);
  const std::string effect = SkillText::Ability(ability, sheet, slot, classElement).Text;
  std::string cost;
  if (touch)
    cost =
        slot == 0 ? "Basic attack" : "Drag to another slot to swap · drag off the dock to unequip";
  else
    cost = slot == 0 ? "The class's basic attack stays on " + key
                     : "Drag onto a slot to swap · off the dock to unequip";
  const std::string cooldown =
      SkillText::CooldownRow(ability, sheet, slot, _comboPercent, classElement);
  const std::vector<SkillTag> tags = SkillTags::For(ability, sheet);
  _tooltip->Show(&name, nullptr, &effect, nullptr, &cost, nullptr, nullptr, at, &cooldown, &tags,
                 nullptr, nullptr);
  _tooltip->ShowFacets(_member, ability, sheet, slot);
  return true;
}

void TreeScreen::BeginDrag(sim::AbilityId ability, int from, float x, float y) {
  if (ability == sim::AbilityId::None || _browseOnly) return;
  _dragAbility = ability;
  _dragFrom = from;
  _dragHot = -1;
  _dockTip = -1;
  _tooltip->Hide();
  const IconImage* icon = _abilities != nullptr ? &_abilities->Large(ability, 0) : nullptr;
  _ghost->SetStyle("background-image",
                   icon != nullptr && !icon->empty() ? ImageUrl(*icon) : std::string("none"));
  Shown(*_ghost, true);
  for (int i = 1; i <= 3; ++i) _slots[static_cast<std::size_t>(i)]->AddClass("dock-slot--target");
  // Places the ghost and marks the slot under the pointer at once, without waiting for the next
  // move.
  MoveDrag(x, y);
}

void TreeScreen::MoveDrag(float x, float y) {
  if (!Dragging()) return;
  // Pointer positions share the origin of Layout, while left and top count from the screen's own
  // corner, so that corner is subtracted.
  _ghost->SetStyle("left", std::to_string(static_cast<int>(std::lround(x - Layout().X))) + "px");
  _ghost->SetStyle("top", std::to_string(static_cast<int>(std::lround(y - Layout().Y))) + "px");
  _dragHot = SlotAt(x, y);
  for (int i = 1; i <= 3; ++i)
    _slots[static_cast<std::size_t>(i)]->EnableClass("dock-slot--hot", i == _dragHot);
}

// Slot 0 and the ultimate are left out, so a drop on either finds no target.
int TreeScreen::SlotAt(float x, float y) const {
  for (int i = 1; i <= 3; ++i)
    if (_slots[static_cast<std::size_t>(i)]->Layout().Contains(x, y)) return i;
  return -1;
}

// Returns whether a drag was under way. With none, the visual reset is merely repeated and the
// tips are left as they are.
bool TreeScreen::CancelDrag() {
  const bool was = Dragging();
  if (was) {
    // The tip of the slot under the pointer comes back, even when it was
    // the one open before the drag.
    _dockTipKey = Dirty;
    _dockTip = _dockHover;
    _tipKey = Dirty;
  }
  _dragAbility = sim::AbilityId::None;
  _dragFrom = _dragHot = -1;
  Shown(*_ghost, false);
  for (int i = 1; i <= 3; ++i) {
    _slots[static_cast<std::size_t>(i)]->RemoveClass("dock-slot--target");
    _slots[static_cast<std::size_t>(i)]->RemoveClass("dock-slot--hot");
  }
  return was;
}

void TreeScreen::Drop(float x, float y) {
  if (!Dragging()) return;
  const int target = SlotAt(x, y);
  // The slot under the pointer is worked out from the layout before CancelDrag, which takes the
  // tip to reopen from _dockHover.
  _dockHover = -1;
  for (int i = 0; i <= 3; ++i)
    if (_slots[static_cast<std::size_t>(i)]->Layout().Contains(x, y)) _dockHover = i;
  if (_ult->Layout().Contains(x, y)) _dockHover = UltimateDockIndex;
  // The gaps between the slots count as the dock, so a drop that just misses a slot does not
  // unequip the ability.
  const bool onDock = _dock->Layout().Contains(x, y) || _ult->Layout().Contains(x, y);
  const sim::AbilityId ability = _dragAbility;
  const int from = _dragFrom;
  // Clears _dragAbility and _dragFrom, which is why both were copied above.
  CancelDrag();
  DropOn(ability, from, target, onDock);
}

void TreeScreen::DropOn(sim::AbilityId ability, int from, int target, bool onDock) {
  if (_browseOnly || ability == sim::AbilityId::None || _player == nullptr) return;
  std::optional<sim::PlayerAction> action;
  // A drop on slots 1 to 3 equips there. A drop off the dock empties the slot it came from,
  // provided that slot still holds the same ability. Any other drop does nothing.
  if (target >= 1 && target <= 3) {
    action = SpellbookModel::EquipAction(*_player, ability, target);
  } else if (from >= 1 && from <= 3 && !onDock &&
             _player->Slots[static_cast<std::size_t>(from)] == ability) {
    action = sim::PlayerAction::Equip(from, sim::AbilityId::None);
  }
  if (!action) return;
  // With a world the test covers the very slot and ability; without one only the run and the
  // player are asked. A blocked action shows its message and is not sent.
  std::optional<std::string> blocked =
      _world != nullptr
          ? SpellbookModel::EquipBlocked(*_world, _run, *_player, action->Value, action->Ability)
          : SpellbookModel::EquipBlocked(_run, *_player);
  if (blocked) {
    ShowMessage(*blocked);
    return;
  }
  if (Act) Act({*action});
}

void TreeScreen::RefreshDock() {
  if (_player == nullptr || _member == nullptr) return;
  const bool touch = game::MobileInputMode::Enabled();
  for (std::size_t i = 0; i < _slots.size(); ++i) {
    const sim::AbilityId id = _player->Slots[i];
    const std::string key = touch ? (i == 0 ? std::string("ATK") : std::to_string(i))
                                  : game::KeyNames::Slot(static_cast<int>(i));
    if (_slots[i]->Key().Key() != key) _slots[i]->SetKey(key);
    DockDrawn drawn;
    drawn.Ability = id;
    drawn.Element =
        id != sim::AbilityId::None ? sim::KitsQueries::ElementOf(*_member, id) : sim::Element::None;
    const int position = id != sim::AbilityId::None ? sim::KitsQueries::Position(*_member, id) : -1;
    for (int badge = 0; badge < 2; ++badge) {
      // Facets lie two to an ability: position 3 with badge 1 is index 7. Position -1 would wrap
      // to a huge index, but the test below looks at position before at is used.
      const auto at = static_cast<std::size_t>(2 * position + badge);
      drawn.Facets[static_cast<std::size_t>(badge)] =
          position >= 0 && at < _member->Facets.size()
              ? static_cast<std::int32_t>(_member->Facets[at])
              : 0;
      drawn.Tiers[static_cast<std::size_t>(badge)] =
          HudAbilities::FacetTier(_member, position, badge);
    }
    // DockDrawn is the record of what a slot shows. A new input to the slot's look has to be added
    // to it, or a change in that input is not drawn.
    if (drawn == _dockShown[i]) continue;
    _dockShown[i] = drawn;
    HudAbilities::ShowKit(*_slots[i], _member, id, drawn.Element, _abilities);
    SlotLook look;
    look.State = id != sim::AbilityId::None ? SlotState::Ready : SlotState::Empty;
    _slots[i]->Apply(look);
  }
  const std::string ultKey = touch ? std::string("ULT") : game::KeyNames::Ultimate();
  if (_ult->Key().Key() != ultKey) _ult->SetKey(ultKey);
  const sim::AbilityId ultimate = _member->Ultimate;
  const bool chosen = ultimate != sim::AbilityId::None;
  DockDrawn drawn;
  drawn.Ability = ultimate;
  drawn.Element = chosen ? sim::KitsQueries::ElementOf(*_member, ultimate) : sim::Element::None;
  drawn.Facets[0] = _member->UltimateFacet;
  // The ultimate is the last thing drawn here, so an unchanged one can end the method.
  if (drawn == _dockShown[UltimateDockIndex]) return;
  _dockShown[UltimateDockIndex] = drawn;
  _ult->SetElement(drawn.Element);
  _ult->SetIcon(chosen && _abilities != nullptr ? _abilities->For(ultimate, _member->UltimateFacet)
                                                : IconImage());
  SlotLook look;
  look.State = chosen ? SlotState::Ready : SlotState::Empty;
  _ult->Apply(look);
}

// --- touch -----------------------------------------------------------------

int TreeScreen::DockIndexAt(const Element* target) const {
  int index = -1;
  for (const Element* e = target; e != nullptr; e = e->Parent()) {
    for (int i = 0; i < 4; ++i)
      if (e == _slots[static_cast<std::size_t>(i)]) index = i;
    if (e == _ult) index = UltimateDockIndex;
  }
  return index;
}

void TreeScreen::FingerDown(Event& e) {
  if (!game::MobileInputMode::Enabled() || e.Button != 0 || _fingers.contains(e.PointerId)) return;
  bool onGraph = false;
  for (const Element* t = e.Target; t != nullptr; t = t->Parent())
    if (t == _graph) onGraph = true;
  const int dock = DockIndexAt(e.Target);
  // The first finger must land on the graph or on a dock slot. Once one is down, a further finger
  // counts wherever it lands, so a pinch may begin partly outside the graph.
  if (_fingers.empty() && !onGraph && dock < 0) return;
  _fingers[e.PointerId] = e.Position;
  const platform::Vector2 local =
      e.Position - platform::Vector2(_graph->Layout().X, _graph->Layout().Y);
  if (_fingers.size() == 1) {
    _fingerStart = e.Position;
    _firstFinger = e.PointerId;
    _navigating = _fingerMoved = _pinched = false;
    _fingerNode = onGraph ? _graph->NodeAt(local, TreeGraph::HitGrace) : -1;
    _fingerSlot = dock;
    // Only slots 1 to 3 offer an ability to drag, and none do in browse mode. The ability is fixed
    // at the press, and FingerMove drags that one.
    _fingerAbility = dock >= 1 && dock <= 3 && !_browseOnly && _player != nullptr
                         ? _player->Slots[static_cast<std::size_t>(dock)]
                         : sim::AbilityId::None;
    if (onGraph) {
      _navigating = _fingerAbility == sim::AbilityId::None;
      _graph->BeginTouchNavigation(e.PointerId, local, _fingerNode);
    }
  } else {
    // A second finger ends any tap or drag and starts navigation afresh with the first two fingers
    // in _fingers. They pass -1 as their node, and further fingers are tracked but not handed on.
    // _pinched keeps the last lift from counting as a tap.
    _lastTapNode = -1;
    CancelDrag();
    _pinched = _navigating = true;
    _graph->CancelTouchNavigation();
    int started = 0;
    for (const auto& [id, at] : _fingers) {
      if (started++ == 2) break;
      _graph->BeginTouchNavigation(
          id, at - platform::Vector2(_graph->Layout().X, _graph->Layout().Y), -1);
    }
  }
  if (platform::ui::Panel* panel = OwnerPanel()) panel->CapturePointer(e.PointerId, *this);
  e.StopImmediatePropagation();
}

void TreeScreen::FingerMove(Event& e) {
  const auto it = _fingers.find(e.PointerId);
  if (it == _fingers.end()) return;
  const platform::Vector2 d = e.Position - _fingerStart;
  // 100 is a distance of 10 squared: a move of 6 and 8 just reaches it. It is measured from where
  // the first finger went down.
  const bool far = d.x * d.x + d.y * d.y >= 100.0f;
  if (far) _lastTapNode = -1;
  it->second = e.Position;
  if (_navigating) {
    _graph->MoveTouchNavigation(
        e.PointerId, e.Position - platform::Vector2(_graph->Layout().X, _graph->Layout().Y));
  } else if (e.PointerId == _firstFinger) {
    // Stays set once reached, so a finger that comes back to its start does not end as a tap.
    _fingerMoved = _fingerMoved || far;
    if (_fingerMoved && _fingerAbility != sim::AbilityId::None) {
      if (!Dragging())
        BeginDrag(_fingerAbility, _fingerSlot, e.Position.x, e.Position.y);
      else
        MoveDrag(e.Position.x, e.Position.y);
    }
  }
  e.StopImmediatePropagation();
}

void TreeScreen::FingerUp(Event& e) {
  // Erased first, so that giving up the capture below does not look like a lost finger. A pointer
  // that is not tracked stops here.
  if (!_fingers.erase(e.PointerId)) return;
  if (_navigating) {
    _graph->EndTouchNavigation(e.PointerId);
  } else if (e.PointerId == _firstFinger && !_pinched) {
    if (Dragging()) {
      Drop(e.Position.x, e.Position.y);
    } else if (!_fingerMoved) {
      if (_fingerNode >= 0)
        TapTouchNode(_fingerNode, platform::Time::RealTime());
      else if (_fingerSlot >= 0)
        SelectTouchSlot(_fingerSlot);
    }
  }
  platform::ui::Panel* panel = OwnerPanel();
  if (panel != nullptr && panel->Capturing(e.PointerId) == this) panel->ReleasePointer(e.PointerId);
  // Runs after Drop, because it also cancels a drag under way.
  if (_fingers.empty()) CancelTouchGestures();
  e.StopImmediatePropagation();
}

void TreeScreen::CancelTouchGestures() {
  std::vector<int> pointers;
  for (const auto& [id, at] : _fingers) pointers.push_back(id);
  // The ids are copied and the list emptied before any capture is released, so the handler for a
  // lost capture finds no finger and does not call back in here.
  _fingers.clear();
  _graph->CancelTouchNavigation();
  CancelDrag();
  _firstFinger = -1;
  _pinched = _navigating = false;
  platform::ui::Panel* panel = OwnerPanel();
  for (int id : pointers)
    if (panel != nullptr && panel->Capturing(id) == this) panel->ReleasePointer(id);
}

void TreeScreen::TapTouchNode(std::int32_t id, double now) {
  if (!game::MobileInputMode::Enabled() || _tree->Get(id) == nullptr) return;
  // Two taps on the same node within 0.35 seconds: 10.0 and 10.3 count, 10.0 and 10.4 do not. A
  // clock that has gone back does not count either.
  const bool twice = id == _lastTapNode && now >= _lastTapTime && now - _lastTapTime <= 0.35;
  SelectTouchNode(id);
  // After a double tap the memory is cleared, so a third quick tap starts a new pair instead of
  // undoing the second.
  _lastTapNode = twice ? -1 : id;
  _lastTapTime = now;
  if (_member == nullptr) return;
  // One tap plans or removes an unlearned node. A learned node needs two, because the second
  // stages its unlearning. SelectTouchNode has already set _selectedNode, which PlanTouchNode
  // works on.
  if (!Holds(_member->Learned, id))
    Toggle(id);
  else if (twice)
    PlanTouchNode();
}

void TreeScreen::SelectTouchNode(std::int32_t id) {
  if (_tree->Get(id) == nullptr) return;
  _selectedNode = id;
  // Both must go: ShowTip prefers a slot's tip while _dockTip is set, and _touchSlot would keep
  // the Unequip button up.
  _dockTip = _touchSlot = -1;
  _tipWanted = true;
  _hovered = id;
  _tipKey = Dirty;
  _touchScroll->SetOffset(0.0f);
  RefreshInspector();
}

void TreeScreen::SelectTouchSlot(int index) {
  if (index < 0 || index > UltimateDockIndex || _browseOnly) return;
  _touchSlot = index;
  _selectedNode = -1;
  // _hovered and _tipWanted stay as they were, because ShowTip puts the slot's tip first.
  _dockTip = index;
  _touchScroll->SetOffset(0.0f);
  RefreshInspector();
}

// Unlearning by touch needs practice, a selected node that is learned, and not the start node, on
// which the other nodes depend.
bool TreeScreen::CanTouchForget() const {
  if (_browseOnly || !InPractice(_run) || _member == nullptr) return false;
  if (!Holds(_member->Learned, _selectedNode)) return false;
  const sim::SkillNode* node = _tree->Get(_selectedNode);
  return node == nullptr || node->Kind != sim::NodeKind::Start;
}

void TreeScreen::PlanTouchNode() {
  if (_selectedNode < 0 || _member == nullptr) return;
  if (Holds(_member->Learned, _selectedNode)) {
    if (!CanTouchForget()) return;
    const auto at = std::find(_touchUnlearn.begin(), _touchUnlearn.end(), _selectedNode);
    // Read before the list changes. A second call for the same node takes it off again, and the
    // node's class follows this flag.
    const bool staged = at == _touchUnlearn.end();
    if (staged)
      _touchUnlearn.push_back(_selectedNode);
    else
      _touchUnlearn.erase(at);
    if (Element* e = _graph->NodeElement(_selectedNode))
      e->EnableClass("tree-node--unlearning", staged);
    _plannedKey = _tipKey = Dirty;
  } else {
    Toggle(_selectedNode);
  }
  RefreshInspector();
}

// Gives None for slot 0 and the ultimate, which cannot be unequipped.
sim::AbilityId TreeScreen::InspectedAbility() const {
  if (_member == nullptr || _player == nullptr || _touchSlot < 1 || _touchSlot > 3)
    return sim::AbilityId::None;
  return _player->Slots[static_cast<std::size_t>(_touchSlot)];
}

void TreeScreen::ClearTouchSlot() {
  if (!game::MobileInputMode::Enabled() || _touchSlot < 1 || _touchSlot > 3) return;
  // Target -1 and onDock false make this the same as dragging the ability off the dock, with the
  // same checks and message.
  DropOn(InspectedAbility(), _touchSlot, -1, false);
}

// Called by the touch handlers as well as by Show, so the buttons follow a tap at once. It can run
// before the first Show, hence the tests for a missing member, player and world.
void TreeScreen::RefreshInspector() {
  _confirm->SetText(M::ConfirmText(SendCount()));
  const bool touch = game::MobileInputMode::Enabled();
  const bool forget = touch && CanTouchForget();
  Shown(*_touchPlan, forget);
  _touchPlan->SetText(Holds(_touchUnlearn, _selectedNode) ? "Keep skill" : "Unlearn");
  const sim::AbilityId ability = InspectedAbility();
  // Starts as blocked, so without an ability or a player the button stays disabled.
  bool blocked = true;
  if (!_browseOnly && ability != sim::AbilityId::None && _player != nullptr)
    blocked = SpellbookModel::EquipBlocked(_run, *_player).has_value();
  const bool canUnequip = touch && !_browseOnly && SpellbookModel::CanDrop(_touchSlot) &&
                          ability != sim::AbilityId::None;
  Shown(*_touchUnequip, canUnequip);
  bool enabled = !blocked;
  // Only asked when the broader test passed and a world is there: can this slot be emptied now?
  if (canUnequip && !blocked && _world != nullptr && _player != nullptr)
    enabled =
        !SpellbookModel::EquipBlocked(*_world, _run, *_player, _touchSlot, sim::AbilityId::None)
             .has_value();
  _touchUnequip->SetEnabled(enabled);
  // The row goes when neither button is shown, so it takes no room in the panel.
  Shown(*_touchActions, forget || canUnequip);
}

}  // namespace ui

// The wardrobe: the cape, hat and staff each class wears. An earned item is
// worn the moment the player steps to it; a locked one shows its
// requirement and is not worn. The mannequin wears the class browsed.
#include "game/overlays/Overlays.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Achievements.h"
#include "game/profile/Cosmetics.h"
#include "game/profile/PlayerLook.h"
#include "game/profile/Preferences.h"
#include "presentation/rooms/HubSeams.h"
#include "ui/hub/HubPanels.h"
#include "ui/hub/HubView.h"
#include "ui/kit/Invariant.h"

namespace ui {

using game::CosmeticSlot;
using platform::ui::Element;
using platform::ui::PickingMode;

namespace {

// Sets the order of the tabs. The tab pointers are stored by enum value, not by position in this
// list.
constexpr std::array<sim::ClassId, 3> WardrobeClasses{
    sim::ClassId::Pyromancer, sim::ClassId::Cryomancer, sim::ClassId::Stormcaller};
// Sets the order of the rows and the slots that RefreshWardrobe redraws. A slot left out here gets
// no row.
constexpr std::array<CosmeticSlot, 3> WardrobeSlots{CosmeticSlot::Cape, CosmeticSlot::Hat,
                                                    CosmeticSlot::Staff};

// The text is both the row's heading and part of its element name, so changing "Cape" also renames
// "wardrobe-Cape".
std::string_view SlotName(CosmeticSlot slot) {
  switch (slot) {
    case CosmeticSlot::Cape:
      return "Cape";
    case CosmeticSlot::Hat:
      return "Hat";
    case CosmeticSlot::Staff:
      return "Staff";
  }
  return "";
}

// Makes the element directly under its parent, which owns it, and returns a reference for filling
// it. Picking is off, so the pointer passes through.
Element& Plain(Element& parent, std::string_view className, std::string name = {}) {
  auto& e = parent.Make<Element>(std::move(name));
  e.AddClass(className);
  e.SetPicking(PickingMode::Ignore);
  return e;
}

}  // namespace

// Builds the tabs and one row per slot, hidden and with empty texts. RefreshWardrobe fills them
// in, so it must run before the panel is seen.
void HubView::BuildWardrobePanel() {
  auto panel = Kit::Panel("wardrobe-panel");
  panel->SetName("wardrobe-panel");
  _wardrobe = panel.get();
  _shown.Set(_wardrobe, false);
  auto heading = Kit::Text("k-title", "Wardrobe");
  heading->AddClass("t-display");
  panel->Add(std::move(heading));
  Element& tabs = Plain(*panel, "wardrobe-tabs");
  for (sim::ClassId cls : WardrobeClasses) {
    auto tab = Kit::Button(sim::NameOf(cls), [this, cls] { BrowseWardrobe(cls); });
    tab->AddClass("wardrobe-tab");
    _wardrobeTabs[static_cast<std::size_t>(cls)] = tab.get();
    tabs.Add(std::move(tab));
  }
  auto& items = panel->Make<platform::ui::ScrollView>();
  items.AddClass("wardrobe-items");
  for (CosmeticSlot slot : WardrobeSlots) {
    // Refers to the view's own row record; the pointers stored in it below are what
    // RefreshWardrobe works on.
    WardrobeRow& r = _wardrobeRows[static_cast<std::size_t>(slot)];
    Element& row =
        Plain(items.Content(), "wardrobe-row", "wardrobe-" + std::string(SlotName(slot)));
    r.Row = &row;
    Element& header = Plain(row, "wardrobe-slot-header");
    header.Add(Kit::Text("wardrobe-slot", SlotName(slot)));
    auto position = Kit::Text("wardrobe-position", "");
    r.Position = position.get();
    header.Add(std::move(position));
    Element& stepper = Plain(row, "wardrobe-stepper");
    // The slot is captured by value, because the loop variable is gone by the time the button is
    // pressed.
    auto previous = Kit::Button("\u2039", [this, slot] { StepWardrobe(slot, -1); });
    previous->SetName("wardrobe-previous");
    previous->AddClass("wardrobe-step");
    r.Previous = previous.get();
    stepper.Add(std::move(previous));
    Element& selection = Plain(stepper, "wardrobe-selection");
    r.Lock = &Plain(selection, "wardrobe-selection-lock");
    auto item = Kit::Text("wardrobe-item", "");
    r.Item = item.get();
    selection.Add(std::move(item));
    auto next = Kit::Button("\u203a", [this, slot] { StepWardrobe(slot, 1); });
    next->SetName("wardrobe-next");
    next->AddClass("wardrobe-step");
    r.Next = next.get();
    stepper.Add(std::move(next));
    auto status = Kit::Text("wardrobe-status", "");
    r.Status = status.get();
    row.Add(std::move(status));
  }
  Element& close = Plain(*panel, "hub-name-row");
  close.Add(Kit::Button("Close", [this] { CloseWardrobe(); }));
  _container->Add(std::move(panel));
  // Follows the width of the container, not of the panel. At 799 the narrow style is on; at
  // exactly 800 it is off.
  _container->OnLayoutChanged([this](Element&, platform::Rect, platform::Rect after) {
    if (_wardrobe != nullptr)
      _wardrobe->EnableClass("wardrobe-panel--narrow", after.Width < 800.0f);
  });
}

// The flag alone is not enough: the wardrobe must also still be the flow's prompt, with no screen
// or menu open. Losing any of these hides the panel. Work is done only when the answer changes.
void HubView::ShowWardrobePanel(const HubFrame& f) {
  const game::Overlays* flags = Flags();
  const bool wanted = flags != nullptr && flags->WardrobePanel && _setup.Flow != nullptr &&
                      _setup.Flow->Prompt().Kind == game::HubPromptKind::Wardrobe &&
                      !f.ScreenOpen && !f.MenuOpen;
  if (wanted == _wardrobeShown) return;
  _wardrobeShown = wanted;
  if (!wanted) {
    _shown.Set(_wardrobe, false);
    HubPanels::BlurWithin(_wardrobe);
    // Ends the preview that RefreshWardrobe set, so the mannequin isn't left on the class last
    // browsed.
    presentation::WardrobeMannequin::Previewing().reset();
    return;
  }
  _shown.Set(_wardrobe, true);
  // Starts on the class claimed for the run, then the stored one, and Pyromancer if there is
  // neither.
  if (const auto claimed = game::RunLaunch::Claimed())
    _wardrobeClass = *claimed;
  else if (const auto stored = game::Preferences::Class())
    _wardrobeClass = *stored;
  else
    _wardrobeClass = sim::ClassId::Pyromancer;
  // Forgets locked items looked at during the last visit, so each row opens on what is worn.
  _browsed = {};
  game::PlayerAchievements::MarkAllSeen();
  RefreshWardrobe();
  Motion::Enter(_wardrobe);
}

// Pressing the current tab returns early, which keeps any locked item being browsed on view.
void HubView::BrowseWardrobe(sim::ClassId cls) {
  if (cls == _wardrobeClass) return;
  _wardrobeClass = cls;
  // The browsed ids belong to the class being left and would be wrong for the new one.
  _browsed = {};
  RefreshWardrobe();
}

// Steps from the item on view, not from the one worn. Say A is worn, B is locked and C is earned,
// in that order. One step forward fails to equip B, so B is only browsed and A stays worn. The
// next step starts at B, equips C and clears the browsed entry.
void HubView::StepWardrobe(CosmeticSlot slot, int step) {
  const auto index = static_cast<std::size_t>(slot);
  // Read before Equip changes it, so the later comparison is with the old item. Stepping back from
  // a locked item to the one already worn equips it again but sends the party nothing.
  const std::string worn = game::PlayerAchievements::Equipped(_wardrobeClass, slot);
  const std::string shown = _browsed[index].value_or(worn);
  const std::string next = game::WardrobeModel::Next(_wardrobeClass, slot, shown, step);
  if (game::PlayerAchievements::Equip(_wardrobeClass, slot, next)) {
    _browsed[index].reset();
    // The party sees the new look; the roster sends only a change.
    if (game::Party* party = game::RunLaunch::CurrentParty(); party != nullptr && next != worn) {
      const game::PlayerLook look = game::PlayerLook::Local();
      party->SetLocalLook(&look);
    }
  } else {
    _browsed[index] = next;
  }
  RefreshWardrobe();
}

// Only lowers the flag; ShowWardrobePanel then hides the panel and ends the preview.
void HubView::CloseWardrobe() {
  if (game::Overlays* flags = Flags()) flags->WardrobePanel = false;
}

// Redraws tabs and rows from the stored equipment and _browsed, and points the mannequin at the
// class on view. It changes no equipment, so it can be called after any step.
void HubView::RefreshWardrobe() {
  presentation::WardrobeMannequin::Previewing() = _wardrobeClass;
  for (sim::ClassId cls : WardrobeClasses)
    _wardrobeTabs[static_cast<std::size_t>(cls)]->EnableClass("k-button--main",
                                                              cls == _wardrobeClass);
  const auto& earned = game::PlayerAchievements::Earned();
  for (CosmeticSlot slot : WardrobeSlots) {
    const auto index = static_cast<std::size_t>(slot);
    WardrobeRow& r = _wardrobeRows[index];
    const std::string worn = game::PlayerAchievements::Equipped(_wardrobeClass, slot);
    // A browsed entry exists only for an item that couldn't be equipped; otherwise the row shows
    // what is worn.
    const std::string shown = _browsed[index].value_or(worn);
    const game::CosmeticDef* entry = game::CosmeticCatalog::Get(shown);
    // No catalogue entry means the default look, which is never locked.
    const bool locked = entry != nullptr && !game::CosmeticCatalog::Earned(entry, earned);
    r.Item->SetText(entry != nullptr ? std::string(entry->Name) : std::string("Default"));
    const std::vector<std::string> choices = game::WardrobeModel::Choices(_wardrobeClass, slot);
    // Counts up to the item on view. If it is the third of four choices, at stops at 2 and the row
    // reads "3 / 4".
    std::size_t at = 0;
    while (at < choices.size() && choices[at] != shown) ++at;
    r.Position->SetText(std::to_string(at + 1) + " / " + std::to_string(choices.size()));
    const bool lockShown = locked && _setup.Icons != nullptr && !_setup.Icons->Lock().empty();
    _shown.Set(r.Lock, lockShown);
    if (lockShown) r.Lock->SetStyle("background-image", ImageUrl(_setup.Icons->Lock()));
    // With a single choice there is nowhere to step, so both buttons are disabled.
    r.Previous->SetEnabled(choices.size() > 1);
    r.Next->SetEnabled(choices.size() > 1);
    std::string status;
    if (locked) {
      const std::string requirement = game::WardrobeModel::Requirement(entry);
      status = requirement.empty() ? std::string("Locked") : "Locked \u00b7 " + requirement;
    } else {
      // Without a catalogue entry the item counts as an empty id. The default therefore reads
      // "Equipped" when nothing is worn in the slot.
      status = (entry != nullptr ? shown : std::string()) == worn ? "Equipped" : "Available";
    }
    r.Status->SetText(status);
    r.Status->EnableClass("wardrobe-status--locked", locked);
  }
}

}  // namespace ui

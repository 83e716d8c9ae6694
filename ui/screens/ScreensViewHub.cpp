// The skill tree in the hub: browsed, never learned, over a detached run of
// the local player's claimed class.
#include "game/session/SimRunner.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/SkillTree.h"
#include "ui/kit/Kit.h"
#include "ui/kit/UiLayers.h"
#include "ui/screens/Displayed.h"
#include "ui/screens/ScreensView.h"
#include "ui/screens/tree/TreeScreen.h"

namespace ui {

using game::RunScreen;

namespace {

void Show(platform::ui::Element* e, bool on) {
  if (e != nullptr && e->Visible() != on) ui::Display(*e, on);
}

}  // namespace

// Brings the shown screen in line with the runner's current one. The detached run is replaced only
// when the player's id or class changes, so browsing the same class keeps its preview.
void ScreensView::BrowseHub() {
  game::SimRunner& runner = *_setup.Runner;
  const sim::SimWorld& world = runner.Loop()->World();
  const int id = runner.PlayerId();
  const sim::PlayerState* player = world.FindPlayer(id);
  const bool open = _shown == static_cast<int>(RunScreen::Tree);
  // A negative HubClass means no class is claimed, so there is nothing to preview. A tree that is
  // still open is closed here, because the code below that would close it is not reached.
  if (player == nullptr || player->HubClass < 0) {
    if (_tree != nullptr && open) {
      Leave(_shown);
      _shown = static_cast<int>(RunScreen::None);
      Show(_backdrop, false);
      Show(_tree, false);
      if (_worldHidden) UiLayers::ShowWorld(_docRoot, true);
      _worldHidden = false;
    }
    return;
  }
  const auto cls = static_cast<sim::ClassId>(player->HubClass);
  // Points into _browse, so it has to be fetched again after _browse is replaced below.
  const sim::RunPlayer* first =
      _browse != nullptr && !_browse->Players.empty() ? _browse->Players.front().get() : nullptr;
  if (first == nullptr || first->Class != cls || first->PlayerId != id) {
    if (_tree != nullptr) _tree->ClearPlan();
    _browse = sim::RunState::Preview(sim::SkillTree::Full(), id, cls);
    first = _browse->Players.front().get();
  }
  BuildPanels();
  if (_tree == nullptr) BuildTree(*_browse);
  if (!_tree->BrowseOnly()) _tree->SetBrowseOnly(true);
  const bool tree = runner.Screens().Current() == RunScreen::Tree;
  // Enter and leave work runs only when the state flips; the Show at the end refreshes an open
  // tree on each call.
  if (open != tree) {
    Leave(_shown);
    if (tree) {
      Motion::Enter(_tree);
      Motion::Enter(_backdrop);
      // The last argument tells the tree whether this preview differs from the one it last opened
      // on.
      _tree->Opened(*first, player, _treeRun != _browse.get());
      _treeRun = _browse.get();
    }
    _shown = static_cast<int>(tree ? RunScreen::Tree : RunScreen::None);
  }
  if (tree != _worldHidden) {
    UiLayers::ShowWorld(_docRoot, !tree);
    _worldHidden = tree;
  }
  Show(_backdrop, tree);
  Show(_tree, tree);
  if (tree) _tree->Show(&world, _browse.get(), *first, player);
}

}  // namespace ui

/*
 * Builds a new asset on each call, holding one map. Other code finds these bindings by action name
 * and position: a rebinding row is a name plus an index, and the conflict test skips "Point" by
 * name. Renaming an action or reordering its bindings therefore breaks those rows.
 */
#include "game/input/PlayerControls.h"

namespace game::PlayerControls {

std::shared_ptr<const platform::ActionAsset> Default() {
  auto asset = std::make_shared<platform::ActionAsset>();
  platform::ActionMap& map = asset->AddMap("Player");
  // Binding 0 is the composite and 1 to 4 its parts, the order the
  // rebinding rows name.
  map.AddAction("Move", platform::ActionType::Value)
      .AddComposite()
      .With("up", "<Keyboard>/w")
      .With("down", "<Keyboard>/s")
      .With("left", "<Keyboard>/a")
      .With("right", "<Keyboard>/d");
  // A second composite on the same action. By the same numbering it is binding 5 and its parts are
  // 6 to 9, which no rebinding row names.
  map.GetAction("Move")
      .AddComposite()
      .With("up", "<Keyboard>/upArrow")
      .With("down", "<Keyboard>/downArrow")
      .With("left", "<Keyboard>/leftArrow")
      .With("right", "<Keyboard>/rightArrow");
  map.AddAction("Point", platform::ActionType::Value).AddBinding("<Mouse>/position");
  map.AddAction("Tree").AddBinding("<Keyboard>/tab");
  map.AddAction("Interact").AddBinding("<Keyboard>/f");
  map.AddAction("Cancel").AddBinding("<Keyboard>/escape");
  map.AddAction("Primary").AddBinding("<Mouse>/leftButton");
  map.AddAction("Secondary").AddBinding("<Mouse>/rightButton");
  map.AddAction("SlotQ").AddBinding("<Keyboard>/q");
  map.AddAction("SlotE").AddBinding("<Keyboard>/e");
  map.AddAction("Dash").AddBinding("<Keyboard>/space");
  map.AddAction("Ultimate").AddBinding("<Keyboard>/r");
  // The Inspect row names index 0, so it changes left Alt and leaves right Alt alone.
  map.AddAction("Inspect").AddBinding("<Keyboard>/leftAlt").AddBinding("<Keyboard>/rightAlt");
  return asset;
}

}  // namespace game::PlayerControls

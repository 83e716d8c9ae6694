/*
 * Builds the asset in code and returns it by value, so a test can override its own copy freely.
 */
#pragma once
// A "Player" map shaped like the game's, for the input tests.
#include "platform/input/ActionAsset.h"

namespace platform {

inline ActionAsset PlayerControls() {
  ActionAsset asset;
  ActionMap& player = asset.AddMap("Player");
  // The composite takes index 0 and the parts follow in the order added: up 1, down 2, left 3,
  // right 4. Tests address them by these numbers, so keep the order.
  player.AddAction("Move", ActionType::Value)
      .AddComposite()
      .With("up", "<Keyboard>/w")
      .With("down", "<Keyboard>/s")
      .With("left", "<Keyboard>/a")
      .With("right", "<Keyboard>/d");
  player.AddAction("Point", ActionType::Value).AddBinding("<Pointer>/position");
  // From here on the default action type applies; the two above are values with a position or
  // direction.
  player.AddAction("Primary").AddBinding("<Mouse>/leftButton");
  player.AddAction("Secondary").AddBinding("<Mouse>/rightButton");
  player.AddAction("SlotQ").AddBinding("<Keyboard>/q");
  player.AddAction("SlotE").AddBinding("<Keyboard>/e");
  player.AddAction("Dash").AddBinding("<Keyboard>/space");
  player.AddAction("Ultimate").AddBinding("<Keyboard>/r");
  player.AddAction("Interact").AddBinding("<Keyboard>/f");
  player.AddAction("Cancel").AddBinding("<Keyboard>/escape");
  player.AddAction("Tree").AddBinding("<Keyboard>/tab");
  player.AddAction("Inspect").AddBinding("<Keyboard>/leftAlt");
  return asset;
}

}  // namespace platform

/*
 * Checks the table of layer names: lookup by name and number, bit masks built from names, and the
 * limits on both. Unknown names give neutral results until strict mode turns them into exceptions,
 * and custom names last only as long as their platform.
 */
#include "platform/core/Layers.h"

#include <gtest/gtest.h>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"

namespace platform {
namespace {

TEST(Layers, ThirtyTwoNamedLayersWithMasks) {
  Platform platform;
  EXPECT_EQ(Layers::Find("Default"), 0);
  EXPECT_EQ(Layers::Find("UI"), 1);
  Layers::SetName(8, "TouchControls");
  Layers::SetName(31, "Previews");
  EXPECT_EQ(Layers::Find("TouchControls"), 8);
  EXPECT_EQ(Layers::NameOf(31), "Previews");
  EXPECT_EQ(Layers::NameOf(7), "");
  // Each layer sets the bit of its own number, so layers 1 and 31 give 0x80000002.
  EXPECT_EQ(Layers::Mask({"UI", "Previews"}), (1u << 1) | (1u << 31));
  EXPECT_EQ(Layers::Find("Previewz"), -1);
  // An unknown name adds no bit, so its -1 never reaches a shift.
  EXPECT_EQ(Layers::Mask({"Previewz"}), 0u);

  EXPECT_THROW(Layers::SetName(32, "Beyond"), ArgumentError);
  EXPECT_THROW(Layers::NameOf(-1), ArgumentError);
  EXPECT_THROW(Layers::SetName(9, "UI"), ArgumentError) << "one name, one layer";

  GameObject& object = GameObject::Create("Panel");
  object.SetLayer(Layers::Find("TouchControls"));
  EXPECT_EQ(object.Layer(), 8);
  EXPECT_THROW(object.SetLayer(32), ArgumentError);

  platform.SetStrict(true);
  EXPECT_THROW(Layers::Find("Previewz"), UnknownNameError);
  // One unknown name is enough to throw, even beside a known one.
  EXPECT_THROW(Layers::Mask({"UI", "Previewz"}), UnknownNameError);
}

TEST(Layers, AFreshPlatformForgetsTheGamesNames) {
  {
    Platform platform;
    Layers::SetName(8, "TouchControls");
  }
  Platform platform;
  EXPECT_EQ(Layers::Find("TouchControls"), -1);
}

}  // namespace
}  // namespace platform

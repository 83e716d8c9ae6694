// A pooled object renamed as it goes back to its pool keeps its name's
// storage, so a long name costs nothing each time it is taken and returned.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"

namespace platform {
namespace {

TEST(GameObjectName, ARenameNoLongerThanBeforeKeepsTheNamesStorage) {
  Platform host;
  GameObject& object = GameObject::Create("Pooled enemy delivery (returned)");
  const char* storage = object.Name().data();
  const std::string shorter = "EnemyArc-1234567 in flight";
  object.SetName(shorter);
  EXPECT_EQ(object.Name(), shorter);
  EXPECT_EQ(object.Name().data(), storage);
  object.SetName("Pooled enemy delivery (returned)");
  EXPECT_EQ(object.Name(), "Pooled enemy delivery (returned)");
  EXPECT_EQ(object.Name().data(), storage);
  // Its own name, or the tail of it, is a name like any other.
  object.SetName(object.Name());
  EXPECT_EQ(object.Name(), "Pooled enemy delivery (returned)");
  object.SetName(std::string_view(object.Name()).substr(7));
  EXPECT_EQ(object.Name(), "enemy delivery (returned)");
  EXPECT_EQ(object.Name().data(), storage);
  object.SetName("");
  EXPECT_EQ(object.Name(), "");
}

}  // namespace
}  // namespace platform

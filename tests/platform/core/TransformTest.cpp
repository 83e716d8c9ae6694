#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"

namespace platform {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public testing::Test {
 protected:
  TransformTest() {
    Transform& parent = _parent.Transform();
    parent.SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent.SetLocalRotation(Euler(0.0f, 90.0f, 0.0f));
    parent.SetLocalScale({2.0f, 2.0f, 2.0f});
    _child.Transform().SetLocalPosition({0.0f, 0.0f, 1.0f});
  }
  Platform _platform;
  GameObject& _parent = GameObject::Create("Parent");
  GameObject& _child = GameObject::Create("Child", &_parent.Transform());
};

TEST_F(TransformTest, WorldValuesComposeScaleThenRotationThenPositionUpTheChain) {
  const Transform& child = _child.Transform();
  ExpectNear(child.Position(), {12.0f, 0.0f, 0.0f});
  ExpectNear(child.Forward(), Axes::Right);
  ExpectNear(child.LossyScale(), {2.0f, 2.0f, 2.0f});
  ExpectNear(child.InverseTransformPoint(child.Position()), {0.0f, 0.0f, 0.0f});
  ExpectNear(_parent.Transform().InverseTransformPoint({12.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 1.0f});
  ExpectNear(_parent.Transform().TransformDirection(Axes::Forward), Axes::Right);
  ExpectNear(_parent.Transform().InverseTransformDirection(Axes::Right), Axes::Forward);
  ExpectNear(Vector3(_parent.Transform().WorldToLocal() * Vector4(12.0f, 0.0f, 0.0f, 1.0f)),
             {0.0f, 0.0f, 1.0f});
}

TEST_F(TransformTest, SettingWorldValuesWritesTheMatchingLocalOnes) {
  Transform& child = _child.Transform();
  child.SetPosition({10.0f, 4.0f, 0.0f});
  ExpectNear(child.LocalPosition(), {0.0f, 2.0f, 0.0f});
  child.SetRotation(IdentityRotation);
  ExpectNear(child.Forward(), Axes::Forward);
  ExpectNear(child.LocalRotation() * Axes::Right, Axes::Forward);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlaceOrTheLocalOneAsAsked) {
  GameObject& loose = GameObject::Create("Loose");
  loose.Transform().SetLocalPosition({5.0f, 0.0f, 0.0f});
  loose.Transform().SetParent(&_parent.Transform());
  ExpectNear(loose.Transform().Position(), {5.0f, 0.0f, 0.0f});
  ExpectNear(loose.Transform().LossyScale(), {1.0f, 1.0f, 1.0f});

  GameObject& kept = GameObject::Create("Kept");
  kept.Transform().SetLocalPosition({0.0f, 0.0f, 1.0f});
  kept.Transform().SetParent(&_parent.Transform(), false);
  ExpectNear(kept.Transform().Position(), {12.0f, 0.0f, 0.0f});
  EXPECT_EQ(_parent.Transform().ChildCount(), 3);

  kept.Transform().SetParent(nullptr);
  ExpectNear(kept.Transform().Position(), {12.0f, 0.0f, 0.0f});
  EXPECT_EQ(_parent.Transform().ChildCount(), 2);
  EXPECT_THROW(_parent.Transform().SetParent(&_child.Transform()), ArgumentError);
  EXPECT_THROW(_parent.Transform().SetParent(&_parent.Transform()), ArgumentError);
}

TEST_F(TransformTest, FindWalksChildNamesAndSeesInactiveOnes) {
  GameObject& hand = GameObject::Create("Hand", &_child.Transform());
  _child.SetActive(false);
  EXPECT_EQ(_parent.Transform().Find("Child"), &_child.Transform());
  EXPECT_EQ(_parent.Transform().Find("Child/Hand"), &hand.Transform());
  EXPECT_EQ(_parent.Transform().Find("Hand"), nullptr) << "only direct children at each step";
  EXPECT_EQ(_parent.Transform().Find("Child/Foot"), nullptr);
  EXPECT_EQ(_parent.Transform().Find(""), nullptr);
  EXPECT_EQ(&hand.Transform().Root(), &_parent.Transform());
  EXPECT_THROW(_parent.Transform().Child(1), ArgumentError);
}

}  // namespace
}  // namespace platform

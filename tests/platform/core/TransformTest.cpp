/*
 * Checks Transform against places worked out by hand and against matrix products recomputed from
 * the local values. A fixture supplies a scaled, turned parent with one child, and the tests move,
 * reparent and search that pair along with objects they add. The last two tests compare bits
 * instead of rounded values: Unkept multiplies the locals up the chain afresh on each call, and
 * SameBits or SameValues holds LocalToWorld to its answer. Both sides must multiply in the same
 * order and grouping, since float products grouped differently can round differently.
 */
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"

namespace platform {
namespace {

// The tolerance absorbs the tiny residue that a 90 degree turn leaves where the exact answer is
// zero.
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
  // Members are built in declaration order: the platform before the objects, and _parent before
  // _child, whose initialiser takes the parent's Transform. The constructor body that places them
  // runs after all three.
  Platform _platform;
  GameObject& _parent = GameObject::Create("Parent");
  GameObject& _child = GameObject::Create("Child", &_parent.Transform());
};

TEST_F(TransformTest, WorldValuesComposeScaleThenRotationThenPositionUpTheChain) {
  const Transform& child = _child.Transform();
  // Local (0, 0, 1) is scaled by 2 to (0, 0, 2), turned 90 degrees about y to (2, 0, 0), then
  // moved by the parent's 10 to (12, 0, 0). Any other order of the three steps gives a different
  // point.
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
  // World (10, 4, 0) less the parent's position is (0, 4, 0); the turn about y leaves that alone,
  // and dividing by the scale of 2 gives (0, 2, 0).
  ExpectNear(child.LocalPosition(), {0.0f, 2.0f, 0.0f});
  child.SetRotation(IdentityRotation);
  ExpectNear(child.Forward(), Axes::Forward);
  // The parent turns Forward into Right, so a child with no world rotation must hold the inverse
  // turn, which takes Right back to Forward.
  ExpectNear(child.LocalRotation() * Axes::Right, Axes::Forward);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlaceOrTheLocalOneAsAsked) {
  GameObject& loose = GameObject::Create("Loose");
  loose.Transform().SetLocalPosition({5.0f, 0.0f, 0.0f});
  // Without a second argument SetParent keeps the world place, so the new locals have to cancel
  // the parent's offset, turn and scale of 2.
  loose.Transform().SetParent(&_parent.Transform());
  ExpectNear(loose.Transform().Position(), {5.0f, 0.0f, 0.0f});
  ExpectNear(loose.Transform().LossyScale(), {1.0f, 1.0f, 1.0f});

  GameObject& kept = GameObject::Create("Kept");
  kept.Transform().SetLocalPosition({0.0f, 0.0f, 1.0f});
  // Passing false keeps the locals instead: (0, 0, 1) now means the same world point as the
  // fixture's child, (12, 0, 0).
  kept.Transform().SetParent(&_parent.Transform(), false);
  ExpectNear(kept.Transform().Position(), {12.0f, 0.0f, 0.0f});
  EXPECT_EQ(_parent.Transform().ChildCount(), 3);

  kept.Transform().SetParent(nullptr);
  ExpectNear(kept.Transform().Position(), {12.0f, 0.0f, 0.0f});
  EXPECT_EQ(_parent.Transform().ChildCount(), 2);
  // A parent may be neither a descendant nor the object itself; either would close the chain into
  // a loop, and a walk up to the root would never end.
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
  // The parent has one child, so index 0 is the last valid one and 1 throws.
  EXPECT_THROW(_parent.Transform().Child(1), ArgumentError);
}

// The world matrix from the locals up the chain, with nothing kept.
Matrix4 Unkept(const Transform& at) {
  // The rightmost factor acts first on a column vector, so this scales, then rotates, then
  // translates.
  const Matrix4 local = glm::translate(Matrix4(1.0f), at.LocalPosition()) *
                        glm::mat4_cast(at.LocalRotation()) *
                        glm::scale(Matrix4(1.0f), at.LocalScale());
  // The recursion ends at the object without a parent. The parent's matrix goes on the left
  // because it acts after the local one.
  return at.Parent() != nullptr ? Unkept(*at.Parent()) * local : local;
}

// Stricter than operator==, which takes 0.0 and -0.0 as equal and would call two identical NaNs
// different.
bool SameBits(const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Equal to the bit, but for which NaN: of two NaN operands a product passes
// one on, and which one is the compiler's choice of operand order.
bool SameValues(const Matrix4& a, const Matrix4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const float x = a[i][j];
      const float y = b[i][j];
      // A NaN on one side only falls through to the byte comparison and fails there.
      if (std::isnan(x) && std::isnan(y)) continue;
      if (std::memcmp(&x, &y, sizeof x) != 0) return false;
    }
  return true;
}

// Every way to move an object or one above it, each after the whole chain's
// world matrices were read and kept: the deepest object's next answer is the
// fresh one, bit for bit, and so are its world position and the points it
// turns to world. So too after writes that change no bit, which keep them.
TEST_F(TransformTest, AKeptWorldMatrixIsForgottenByEveryChangeToItOrAnyAboveIt) {
  GameObject& top = GameObject::Create("Top");
  GameObject& other = GameObject::Create("Other");
  other.Transform().SetLocalPosition({-3.0f, 1.0f, 7.0f});
  // The chain is now top, parent, child, hand. Keeping the locals leaves the fixture's numbers in
  // force under the new top.
  _parent.Transform().SetParent(&top.Transform(), false);
  GameObject& hand = GameObject::Create("Hand", &_child.Transform());
  hand.Transform().SetLocalPosition({0.5f, 0.25f, 0.0f});
  Transform& t = top.Transform();
  Transform& p = _parent.Transform();
  Transform& c = _child.Transform();
  Transform& h = hand.Transform();
  // The entries run in order on the same objects, so each starts from what the earlier ones left.
  // Once the parent hangs under "Other", moving "Top" no longer reaches the hand until the child
  // is put under it. Reordering entries changes which chain a later one tests.
  const struct {
    const char* Change;
    std::function<void()> Apply;
  } changes[] = {
      {"top local position",
       [&] {
         t.SetLocalPosition({1.0f, 2.0f, 3.0f});
       }},
      {"top local rotation", [&] { t.SetLocalRotation(Euler(10.0f, 20.0f, 30.0f)); }},
      {"top local scale",
       [&] {
         t.SetLocalScale({0.5f, 3.0f, 1.5f});
       }},
      {"top world position",
       [&] {
         t.SetPosition({-2.0f, 0.0f, 4.0f});
       }},
      {"top world rotation", [&] { t.SetRotation(Euler(0.0f, 45.0f, 0.0f)); }},
      {"parent local position",
       [&] {
         p.SetLocalPosition({4.0f, 0.0f, -1.0f});
       }},
      {"parent world rotation", [&] { p.SetRotation(Euler(5.0f, 0.0f, 15.0f)); }},
      {"child local scale",
       [&] {
         c.SetLocalScale({2.0f, 1.0f, 1.0f});
       }},
      {"child world position",
       [&] {
         c.SetPosition({7.0f, 1.0f, 2.0f});
       }},
      {"hand local rotation", [&] { h.SetLocalRotation(Euler(90.0f, 0.0f, 0.0f)); }},
      {"parent to another, world kept", [&] { p.SetParent(&other.Transform()); }},
      {"other moved under the parent's new place",
       [&] { other.Transform().SetLocalRotation(Euler(0.0f, 30.0f, 0.0f)); }},
      {"child to the top, local kept", [&] { c.SetParent(&t, false); }},
      {"child to no parent, world kept", [&] { c.SetParent(nullptr); }},
      {"child back under the parent, local kept", [&] { c.SetParent(&p, false); }},
      {"the old chain's top moved after",
       [&] {
         t.SetLocalPosition({9.0f, 9.0f, 9.0f});
       }},
      {"hand local position written as it is", [&] { h.SetLocalPosition(h.LocalPosition()); }},
      {"parent world rotation written as it is", [&] { p.SetRotation(p.Rotation()); }},
      {"child world position written as it is", [&] { c.SetPosition(c.Position()); }},
  };
  for (const auto& change : changes) {
    // Reading the matrices first makes sure there is something kept to go stale; otherwise a
    // change could pass merely because its matrix had never been worked out.
    for (const Transform* at : {&t, &other.Transform(), &p, &c, &h}) (void)at->LocalToWorld();
    change.Apply();
    // The hand is asked before the child, so these checks do not refresh the child's matrix on its
    // behalf.
    EXPECT_TRUE(SameBits(h.LocalToWorld(), Unkept(h))) << change.Change;
    EXPECT_TRUE(SameBits(c.LocalToWorld(), Unkept(c))) << change.Change;
    // A world position is expected to be the parent's matrix applied to the local position, with
    // exactly that rounding.
    const Vector3 place = Vector3(Unkept(c) * Vector4(h.LocalPosition(), 1.0f));
    const Vector3 position = h.Position();
    EXPECT_EQ(std::memcmp(&place, &position, sizeof place), 0) << change.Change;
    EXPECT_TRUE(SameBits(h.WorldToLocal(), glm::inverse(Unkept(h)))) << change.Change;
  }
}

// Awkward locals under an awkward parent: the locals read back as written,
// to the bit (a negative zero written over a zero is a change), and the
// world matrix worked out is glm's own product, bit for bit, signed zeros
// and infinities included, and NaN wherever glm's is.
TEST_F(TransformTest, WorldMatricesAreGlmsProductToTheBitForAwkwardValues) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float tiny = std::numeric_limits<float>::denorm_min();
  // The values aim at the edges of float arithmetic. Under "huge", for instance, a scale of 3e38
  // times a position of 3e38 overflows to infinity, and infinities of opposite sign then add up to
  // NaN.
  const struct {
    const char* Case;
    Vector3 Position;
    Quaternion Rotation;
    Vector3 Scale;
  } cases[] = {
      {"identity", {0.0f, 0.0f, 0.0f}, IdentityRotation, {1.0f, 1.0f, 1.0f}},
      {"negative zeros", {-0.0f, 0.0f, -0.0f}, {-1.0f, -0.0f, 0.0f, -0.0f}, {-0.0f, 1.0f, -1.0f}},
      {"mirrored and turned",
       {3.5f, -2.25f, 1e-7f},
       Euler(10.0f, 200.0f, -35.0f),
       {-1.0f, 2.0f, 0.5f}},
      {"zero scale", {1.0f, 2.0f, 3.0f}, Euler(0.0f, 90.0f, 0.0f), {0.0f, 0.0f, 0.0f}},
      {"denormals", {tiny, -tiny, tiny}, {1.0f, tiny, -tiny, 0.0f}, {tiny, 1.0f, -tiny}},
      {"huge", {3e38f, -3e38f, 1e30f}, Euler(45.0f, 45.0f, 45.0f), {1e20f, 1e-20f, 3e38f}},
      {"infinite position", {inf, -inf, 0.0f}, Euler(0.0f, 30.0f, 0.0f), {1.0f, 1.0f, 1.0f}},
      {"infinite scale", {1.0f, 0.0f, 0.0f}, IdentityRotation, {inf, 1.0f, -inf}},
      {"NaN rotation", {0.0f, 1.0f, 0.0f}, {nan, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
      {"NaN position", {nan, 0.0f, -0.0f}, Euler(5.0f, 6.0f, 7.0f), {2.0f, 2.0f, 2.0f}},
  };
  Transform& parent = _parent.Transform();
  Transform& child = _child.Transform();
  // Ten cases as parent times ten as child make 100 pairs, run on the same two objects, so each
  // write also lands on the values of the pair before.
  for (const auto& under : cases)
    for (const auto& at : cases) {
      parent.SetLocalPosition(under.Position);
      parent.SetLocalRotation(under.Rotation);
      parent.SetLocalScale(under.Scale);
      child.SetLocalPosition(at.Position);
      child.SetLocalRotation(at.Rotation);
      child.SetLocalScale(at.Scale);
      const Vector3 position = child.LocalPosition();
      const Quaternion rotation = child.LocalRotation();
      const Vector3 scale = child.LocalScale();
      // Going from "identity" to "negative zeros" writes -0.0 over 0.0. A setter that skipped
      // equal values by operator== would keep the old zero, and only a byte comparison shows it.
      EXPECT_EQ(std::memcmp(&position, &at.Position, sizeof position), 0) << at.Case;
      EXPECT_EQ(std::memcmp(&rotation, &at.Rotation, sizeof rotation), 0) << at.Case;
      EXPECT_EQ(std::memcmp(&scale, &at.Scale, sizeof scale), 0) << at.Case;
      // SameBits would be too strict here, as several of these products hold NaNs whose payload
      // may differ.
      EXPECT_TRUE(SameValues(parent.LocalToWorld(), Unkept(parent))) << under.Case;
      EXPECT_TRUE(SameValues(child.LocalToWorld(), Unkept(child)))
          << at.Case << " under " << under.Case;
    }
}

}  // namespace
}  // namespace platform

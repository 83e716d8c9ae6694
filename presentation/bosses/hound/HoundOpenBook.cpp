/*
 * Assembles a book from scaled boxes on unscaled hinge transforms, then turns those hinges from
 * plain functions of time, index and charge. No animation state is kept between calls, so the same
 * arguments give the same pose. The constructor leaves the book inactive and posing does not
 * activate it; the caller does that through the root.
 */
#include "presentation/bosses/hound/HoundOpenBook.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"

namespace presentation {

using platform::Transform;
using platform::Vector3;

namespace {

// The platform's box primitive; a kept unit box where none is registered.
platform::MeshPtr BoxMesh() {
  if (platform::Assets::Has(platform::AssetKind::Mesh, "Box"))
    return platform::Assets::Find<platform::Mesh>("Box");
  // Built on the first call that needs it, then shared by later parts and books.
  static const platform::MeshPtr box = platform::MeshBuilders::Box();
  return box;
}

}  // namespace

HoundOpenBook::HoundOpenBook(Transform* parent, int index, const platform::MaterialPtr& cover,
                             const platform::MaterialPtr& pages, const platform::MaterialPtr& brass,
                             const platform::MaterialPtr& ink) {
  Transform& root =
      platform::GameObject::Create("Charged archive volume " + std::to_string(index + 1), parent)
          .Transform();
  _root = root;
  Part(root, "Bound spine", {0.0f, -0.055f, 0.0f}, {0.12f, 0.19f, 1.15f}, cover);
  int leaf = 0;
  // The left side goes first, so leaves 0 to 2 are left and 3 to 5 right. PageAngle takes its sign
  // and row from that order.
  for (const float c : {-1.0f, 1.0f}) {
    Transform& side =
        platform::GameObject::Create(c < 0.0f ? "Left leaf" : "Right leaf", &root).Transform();
    (c < 0.0f ? _left : _right) = side;
    Part(side, "Cover", {0.43f * c, -0.08f, 0.0f}, {0.9f, 0.055f, 1.16f}, cover);
    Part(side, "Parchment block", {0.42f * c, -0.012f, 0.0f}, {0.79f, 0.085f, 1.05f}, pages);
    Part(side, "Brass corner", {0.8f * c, -0.044f, -0.49f}, {0.13f, 0.03f, 0.13f}, brass);
    Part(side, "Brass corner", {0.8f * c, -0.044f, 0.49f}, {0.13f, 0.03f, 0.13f}, brass);
    for (int i = 0; i < 3; ++i) {
      Transform& pivot =
          platform::GameObject::Create("Fluttering page " + std::to_string(i), &side).Transform();
      // The hinge lies at x = 0 and the page box is offset from it, so the page swings about its
      // inner edge. The three hinges are 0.012 apart, the thickness of a page, so flat pages stack
      // without overlap.
      pivot.SetLocalPosition({0.0f, 0.035f + 0.012f * static_cast<float>(i), 0.0f});
      _leaves[leaf++] = pivot;
      Part(pivot, "Page", {0.41f * c, 0.0f, 0.0f}, {0.78f, 0.012f, 1.025f}, pages);
      // Only the top page carries ink. The lines span heights 0.007 to 0.015 above the hinge, just
      // clear of the page's upper face at 0.006.
      if (i != 2) continue;
      for (int j = 0; j < 5; ++j)
        Part(pivot, "Ink line", {0.43f * c, 0.011f, 0.13f * static_cast<float>(j) - 0.31f},
             {j % 2 == 0 ? 0.5f : 0.41f, 0.008f, 0.018f}, ink);
    }
  }
  root.GameObject().SetActive(false);
}

Transform& HoundOpenBook::Part(Transform& parent, const std::string& name, Vector3 position,
                               Vector3 scale, const platform::MaterialPtr& material) {
  platform::GameObject& part = platform::GameObject::Create(name, &parent);
  part.Transform().SetLocalPosition(position);
  // The scale stretches anything parented to this part, so hinges hang from unscaled transforms
  // instead.
  part.Transform().SetLocalScale(scale);
  part.AddComponent<platform::MeshRenderer>(BoxMesh(), material);
  return part.Transform();
}

platform::Quaternion HoundOpenBook::Rotation(int index, float time) {
  const float i = static_cast<float>(index);
  const float a = std::sin(3.4f * time + 1.7f * i);
  const float b = std::sin(0.8f * time + i);
  return platform::Euler(19.0f + 3.0f * a, 61.0f * i + 20.0f + 9.0f * b, 5.0f * a);
}

float HoundOpenBook::PageAngle(int k, float time, float charge) {
  const int row = k % 3;
  const float flutter =
      0.5f + 0.5f * std::sin(1.3f * static_cast<float>(k) + static_cast<float>(row + 6) * time);
  const float s = k < 3 ? -1.0f : 1.0f;
  // Higher rows start steeper: with no charge row 0 moves between 3 and 6 degrees and row 2
  // between 9 and 12. At full charge row 2 reaches 18.
  return s * (3.0f * static_cast<float>(row + 1) + (3.0f + 6.0f * charge) * flutter);
}

void HoundOpenBook::Pose(float time, int index, float charge) {
  Transform* root = _root.Get();
  if (root == nullptr) return;
  // Set in world space, so the parent's turn does not alter the heading.
  root->SetRotation(Rotation(index, time));
  root->SetLocalScale(Vector3{RestScale + 0.1f * std::clamp(charge, 0.0f, 1.0f)});
  // The same wave as in Rotation, so the covers rise and fall in time with the tilt. The left one
  // swings between -14 and -20 degrees, and its pages add their own angles to that.
  const float a = std::sin(3.4f * time + 1.7f * static_cast<float>(index));
  if (Transform* left = _left.Get())
    left->SetLocalRotation(platform::Euler(0.0f, 0.0f, -17.0f - 3.0f * a));
  if (Transform* right = _right.Get())
    right->SetLocalRotation(platform::Euler(0.0f, 0.0f, 17.0f + 3.0f * a));
  for (int k = 0; k < Pages; ++k)
    if (Transform* page = _leaves[k].Get())
      page->SetLocalRotation(platform::Euler(0.0f, 0.0f, PageAngle(k, time, charge)));
}

}  // namespace presentation

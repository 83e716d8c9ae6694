#pragma once
// Tests that compare a kept view with a fresh copy object by object.
#include <cstddef>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace presentation_tests {

// The objects of a tree, each before its children.
inline std::vector<const platform::GameObject*> InTreeOrder(const platform::GameObject& root) {
  std::vector<const platform::GameObject*> objects{&root};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const platform::Transform& at = objects[i]->Transform();
    for (int c = 0; c < at.ChildCount(); ++c)
      objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(i) + 1 + c,
                     &at.Child(c).GameObject());
  }
  return objects;
}

}  // namespace presentation_tests

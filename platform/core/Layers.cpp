/*
 * Keeps one table of layer names, made on first use and shared by lookups, renames and Reset. Find
 * scans it from layer 0, and Mask turns the layers found into bits. An empty string marks an
 * unnamed layer, so several may hold it, while SetName keeps other names unique.
 */
#include "platform/core/Layers.h"

#include <array>

#include "platform/core/Errors.h"
#include "platform/core/StrictNames.h"

namespace platform::Layers {

namespace {

std::array<std::string, Count>& Names() {
  static std::array<std::string, Count> names = [] {
    std::array<std::string, Count> fresh;
    fresh[0] = "Default";
    fresh[1] = "UI";
    return fresh;
  }();
  return names;
}

void RequireIndex(int layer) {
  if (layer < 0 || layer >= Count)
    throw ArgumentError("A layer is 0 to 31, not " + std::to_string(layer) + ".");
}

}  // namespace

const std::string& NameOf(int layer) {
  RequireIndex(layer);
  return Names()[static_cast<std::size_t>(layer)];
}

void SetName(int layer, std::string name) {
  RequireIndex(layer);
  if (!name.empty()) {
    const int holder = [&] {
      for (int i = 0; i < Count; ++i)
        if (Names()[static_cast<std::size_t>(i)] == name) return i;
      return -1;
    }();
    // Giving a layer the name it already has is allowed.
    if (holder >= 0 && holder != layer)
      throw ArgumentError("Layer " + std::to_string(holder) + " is already named '" + name + "'.");
  }
  Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

int Find(std::string_view name) {
  // An empty name skips the scan, which would otherwise match the first unnamed layer.
  if (!name.empty())
    for (int i = 0; i < Count; ++i)
      if (Names()[static_cast<std::size_t>(i)] == name) return i;
  StrictNames::Check("layer", name);
  return -1;
}

std::uint32_t Mask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (std::string_view name : names) {
    const int layer = Find(name);
    // With the starting names, "Default" and "UI" give 1 | 2 = 3; the unsigned 1 lets layer 31 use
    // the top bit.
    if (layer >= 0) mask |= std::uint32_t{1} << layer;
  }
  return mask;
}

void Reset() {
  for (std::string& name : Names()) name.clear();
  Names()[0] = "Default";
  Names()[1] = "UI";
}

}  // namespace platform::Layers

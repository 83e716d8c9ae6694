#pragma once
// The look of one node of the tree graph; the caller's state function
// decides it (the tree screen through TreeScreenModel::StateOf).
#include <cstdint>

namespace ui {

enum class NodeState : std::int32_t {
  Learned = 0,
  Available = 1,
  Reachable = 2,
  Locked = 3,
  Start = 4,
  Planned = 5,
  Excluded = 6,
};

}  // namespace ui

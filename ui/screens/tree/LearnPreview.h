#pragma once
// What learning one node directly would take, as the tree texts describe it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ui {

struct LearnPreview {
  std::vector<std::int32_t> Path;  // nearest first
  int Cost = 0;
  bool CanLearn = false;
  std::string Reason;

  LearnPreview() = default;
  LearnPreview(std::vector<std::int32_t> path, int cost, bool canLearn, std::string reason)
      : Path(std::move(path)), Cost(cost), CanLearn(canLearn), Reason(std::move(reason)) {}
};

}  // namespace ui

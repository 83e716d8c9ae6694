#pragma once
// A brood split waiting to burst.
#include <memory>

#include "sim/core/Vec2.h"

namespace sim {

struct PendingSplit {
  int ParentId = 0;
  Vec2 Position{};
  Vec2 Facing{};
  int Wave = 0;
  int Children = 0;
  int BurstTick = 0;

  PendingSplit() = default;
  // The world's record pool resets a record by assigning a fresh one.
  PendingSplit& operator=(const PendingSplit&) = default;
  std::shared_ptr<PendingSplit> Clone() const {
    return std::shared_ptr<PendingSplit>(new PendingSplit(*this));
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("ParentId", self.ParentId...);
    v("Position", self.Position...);
    v("Facing", self.Facing...);
    v("Wave", self.Wave...);
    v("Children", self.Children...);
    v("BurstTick", self.BurstTick...);
  }

 private:
  PendingSplit(const PendingSplit&) = default;
};
static_assert(sizeof(PendingSplit) == 56,
              "a field was added: list it in PendingSplit::Fields, then update this size");

}  // namespace sim

#pragma once
// Names of the stamp kinds. The enum itself is declared with the layout
// record, which stores stamps.
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/core/space/RoomLayout.h"

namespace sim {

// The member name, or "" for a number without one.
constexpr std::string_view NameOf(StampKind kind) noexcept {
  switch (kind) {
    case StampKind::Pillar:
      return "Pillar";
    case StampKind::PillarPair:
      return "PillarPair";
    case StampKind::LowWall:
      return "LowWall";
    case StampKind::Rubble:
      return "Rubble";
    case StampKind::Dais:
      return "Dais";
    case StampKind::Prop:
      return "Prop";
    case StampKind::PropLine:
      return "PropLine";
    case StampKind::Large:
      return "Large";
    case StampKind::LargeLong:
      return "LargeLong";
    case StampKind::WallShelf:
      return "WallShelf";
  }
  return "";
}

// The member name, or the number for a value without one.
inline std::string ToString(StampKind kind) {
  const std::string_view name = NameOf(kind);
  if (!name.empty()) return std::string(name);
  return std::to_string(static_cast<std::int32_t>(kind));
}

}  // namespace sim

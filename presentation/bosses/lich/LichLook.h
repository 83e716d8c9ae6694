#pragma once
// What the Catacomb Lich's presentation shares besides its poses. Pure: no
// scene, no state.

namespace presentation::LichLook {

// The Lich model's uniform scale.
inline constexpr float Scale = 3.0f;

}  // namespace presentation::LichLook

#pragma once
// The schema of the rooms' own floor shader:
//   "Velmora/CeremonialFloor" the lit surface ("Velmora/Lit", every property
//                       and keyword) with a metal inlay laid into it around
//                       the room's ceremony frame: _CeremonyOrigin (x, y, z)
//                       is the frame's centre, _CeremonyData (radius,
//                       pattern, axis x, axis z) its size, pattern (0 spokes,
//                       1 diamond, 2 star, 3 rings of a round room) and the
//                       direction the pattern faces; _CeremonialFloor scales
//                       the inlay (the room copies are made of materials
//                       where it is 0.5 or more).
namespace platform::RoomShaders {

inline constexpr const char* CeremonialFloor = "Velmora/CeremonialFloor";

// Adds the shader to the registry (again after a reset).
void Register();

}  // namespace platform::RoomShaders

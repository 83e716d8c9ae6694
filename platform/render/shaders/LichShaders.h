#pragma once
// The name of the Lich's ice shader, whose schema the Lich's template
// registers with its own colours:
//   "Velmora/LichIce"  crystals and trace spikes: two tones of ice, _Mid at
//                      the edges and _Deep where the eye looks into it, a
//                      pale _Color rim, and a white hit flash by _Flash.
namespace platform::LichShaders {

inline constexpr const char* Ice = "Velmora/LichIce";

}  // namespace platform::LichShaders

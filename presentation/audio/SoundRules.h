#pragma once
// The pure rules that turn a cue into numbers for a voice: falloff and pan,
// decibels, the thinning of a frame's calls, variant choice, countdown
// seconds and the revive loop's rise; and the player's volumes.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Random.h"
#include "presentation/kit/CueCall.h"
#include "presentation/kit/CueCatalog.h"

namespace game {
struct ProfileData;
}

namespace presentation {

class AudioMixer;

struct Mix {
  float GainDb = 0.0f;
  float Pan = 0.0f;
};

class SoundRules {
 public:
  static Mix For(CueMix mix, int ownerId, int localPlayerId, float viewportX, float distanceMetres);
  // 0 up to 4 m, -6 from 18 m, linear in metres between.
  static float FalloffDb(float distanceMetres);
  static float Pan(float viewportX);
  static float ToLinear(float db);
  // One call per key and delay survives: the local player's, else the nearest.
  static void OnePerKey(std::vector<CueCall>& calls,
                        const std::function<float(const CueCall&)>& distance, int localPlayerId);
  static bool Own(const CueCall& call, int localPlayerId) noexcept;
  static bool RoundRobin(std::string_view key) noexcept;
  // Whether a countdown tick is due; `shown` is the caller's remembered second.
  static bool CountdownTicks(int endTick, int tick, int& shown) noexcept;
  static float ReviveLoopPitch(float progress) noexcept;
  static float ReviveLoopGainDb(float progress) noexcept;

  class VariantPicker {
   public:
    // Unseeded: drawn from the global presentation random.
    VariantPicker();
    explicit VariantPicker(std::uint64_t seed);
    int Pick(std::string_view key, int count);

   private:
    std::map<std::string, int, std::less<>> _next;
    platform::Random _random;
  };
};

using VariantPicker = SoundRules::VariantPicker;

namespace AudioVolumes {

inline constexpr std::string_view Master = "MasterVolume";
inline constexpr std::string_view Music = "MusicVolume";
inline constexpr std::string_view Sfx = "SfxVolume";
inline constexpr std::string_view Ui = "UiVolume";

float ToDb(float percent) noexcept;
// Nothing without a mixer or a profile.
void Apply(const AudioMixer* mixer, const game::ProfileData* profile, bool focused,
           float bootLevel);

}  // namespace AudioVolumes

}  // namespace presentation

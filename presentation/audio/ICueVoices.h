#pragma once
// What a loop tracker needs of the audio that hosts it.
#include <optional>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "presentation/audio/Voice.h"

namespace presentation {

class VoicePool;

class ICueVoices {
 public:
  virtual ~ICueVoices() = default;
  virtual VoicePool* Pool() = 0;
  virtual Voice Play(std::string_view key, std::optional<platform::Vector3> at, int ownerId,
                     float pitchScale, float gainDb) = 0;
  virtual void Place(Voice voice, std::string_view key, platform::Vector3 at, int ownerId,
                     float gainDb) = 0;
  virtual platform::Vector3 ListenerPoint() = 0;
};

}  // namespace presentation

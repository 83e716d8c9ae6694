#include "platform/backend/sdl_gl/AudioOut.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Errors.h"

namespace platform {

AudioOut::AudioOut() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    throw Error(std::string("SDL audio cannot start: ") + SDL_GetError());
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 512;
  wanted.callback = &AudioOut::Pull;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  _device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (_device == 0) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw Error("No audio device opens: " + why);
  }
  _rate = got.freq;
  _channels = got.channels;
}

AudioOut::~AudioOut() {
  SDL_CloseAudioDevice(_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::SetSource(Source source) {
  const bool start = static_cast<bool>(source);
  {
    std::lock_guard lock(_sourceLock);
    _source = std::move(source);
  }
  // Outside the lock: the callback takes it under SDL's device lock. The
  // device starts with its first source, so every frame pulled was mixed.
  if (start) SDL_PauseAudioDevice(_device, 0);
}

void AudioOut::SetPaused(bool paused) {
  SDL_PauseAudioDevice(_device, paused ? 1 : 0);
  // The callback runs under the device lock.
  SDL_LockAudioDevice(_device);
  SDL_UnlockAudioDevice(_device);
}

void AudioOut::Pull(void* self, std::uint8_t* bytes, int length) {
  auto& out = *static_cast<AudioOut*>(self);
  const std::span<float> samples(reinterpret_cast<float*>(bytes),
                                 static_cast<std::size_t>(length) / sizeof(float));
  std::fill(samples.begin(), samples.end(), 0.0f);
  {
    // Held only while a source is swapped, never for long.
    std::lock_guard lock(out._sourceLock);
    if (out._source) out._source(samples, out._channels, out._rate);
  }
  out._frames.fetch_add(samples.size() / static_cast<std::size_t>(std::max(out._channels, 1)),
                        std::memory_order_relaxed);
}

}  // namespace platform

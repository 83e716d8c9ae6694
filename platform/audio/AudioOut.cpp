/*
 * Drives the shared mixer from frame time, keeping only the rate itself.
 */
#include "platform/audio/AudioOut.h"

#include "platform/audio/Audio.h"

namespace platform {

NullAudioOut::NullAudioOut(int rate) : _rate(rate) { Audio::Reset(rate, false); }

// The count is mixer-wide, so a later Audio::Reset restarts it.
std::uint64_t NullAudioOut::FramesPulled() const noexcept { return Audio::FramesRendered(); }

void NullAudioOut::Frame(double unscaledSeconds) { Audio::Advance(unscaledSeconds); }

}  // namespace platform

// The headless backend renders dt of audio per Step and shows its voices.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/Audio.h"
#include "platform/backend/headless/Platform.h"

namespace {

using namespace platform;

// Steps the headless platform by known amounts of time and checks the voice table and the captured
// samples afterwards. Clip makes constant signals of 0.25 at 48000 samples a second, so a clip's
// length decides when a voice ends or wraps, and a captured sample shows only what panning did.
// Expected positions are the sum of the steps a voice played through, times its pitch.
AudioClipPtr Clip(const char* name, double seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->Name = name;
  clip->Samples.assign(static_cast<std::size_t>(seconds * 48000), 0.25f);
  return clip;
}

TEST(HeadlessAudio, ClockAfterSixHundredSixtiethsIsTenSecondsToTheSample) {
  Platform platform;
  platform.Step(1.0 / 60.0, 600);
  // A step of 1/60 s is 800 frames, and 600 * 800 = 480000. 1/60 has no exact double, so rounding
  // must not gain or lose a frame over the run.
  EXPECT_EQ(Audio::FramesRendered(), 480000u);
  EXPECT_EQ(Audio::Clock(), 10.0);
}

TEST(HeadlessAudio, VoiceTableFollowsAScriptedSequence) {
  Platform platform;
  const AudioGroup master = Audio::AddGroup("Master");
  const AudioGroup sfx = Audio::AddGroup("Sfx", master);
  const AudioGroup music = Audio::AddGroup("Music", master);
  AudioVoice loop;
  loop.SetClip(Clip("music.hub", 3.0));
  loop.SetGroup(music);
  loop.SetLoop(true);
  loop.SetPan(-0.25f);
  AudioVoice shot;
  shot.SetClip(Clip("ui.click", 0.2));
  shot.SetGroup(sfx);
  shot.SetPitch(2.0f);

  // Returns a snapshot, so it has to be called again after every step. A missing clip fails the
  // test and yields a default row.
  auto row = [&](const std::string& clip) {
    for (const VoiceInfo& v : platform.Voices())
      if (v.Clip == clip) return v;
    ADD_FAILURE() << clip;
    return VoiceInfo{};
  };

  loop.PlayAt(1.0);
  platform.Step(0.5);
  VoiceInfo m = row("music.hub");
  EXPECT_TRUE(m.Playing);
  EXPECT_EQ(m.ScheduledStart, 1.0);
  EXPECT_EQ(m.Position, 0.0);
  EXPECT_EQ(m.Group, "Music");

  platform.Step(1.0);  // 0.5 s past the start
  m = row("music.hub");
  // The scheduled start reads -1 once the voice has begun.
  EXPECT_EQ(m.ScheduledStart, -1.0);
  EXPECT_DOUBLE_EQ(m.Position, 0.5);

  loop.Pause();
  platform.Step(0.25);
  m = row("music.hub");
  EXPECT_FALSE(m.Playing);
  EXPECT_TRUE(m.Paused);
  EXPECT_DOUBLE_EQ(m.Position, 0.5);

  loop.Seek(7.0);  // wraps to 1 s
  loop.Resume();
  platform.Step(0.5);
  for (int i = 0; i < 10; ++i) {  // a fade by volume
    loop.SetVolume(1.0f - 0.1f * static_cast<float>(i + 1));
    platform.Step(0.05);
  }
  m = row("music.hub");
  EXPECT_TRUE(m.Playing);
  EXPECT_FALSE(m.Paused);
  // 1 s from the seek, 0.5 s after resuming and ten steps of 0.05 s make 2.0. The voice keeps
  // moving even as its volume reaches zero.
  EXPECT_DOUBLE_EQ(m.Position, 2.0);
  EXPECT_FLOAT_EQ(m.Volume, 0.0f);
  EXPECT_TRUE(m.Loop);
  EXPECT_FLOAT_EQ(m.Pan, -0.25f);

  shot.Play();
  platform.Step(0.05);
  VoiceInfo s = row("ui.click");
  EXPECT_TRUE(s.Playing);
  // At pitch 2 a step of 0.05 s plays 0.1 s of the clip, so the next one reaches its end at 0.2 s.
  EXPECT_DOUBLE_EQ(s.Position, 0.1);
  EXPECT_EQ(s.Pitch, 2.0f);
  EXPECT_EQ(s.Group, "Sfx");
  EXPECT_FALSE(s.Loop);
  platform.Step(0.05);  // the one-shot ends by itself
  s = row("ui.click");
  EXPECT_FALSE(s.Playing);
  EXPECT_EQ(s.Position, 0.0);

  loop.Stop();
  platform.Step(0.1);
  m = row("music.hub");
  EXPECT_FALSE(m.Playing);
  EXPECT_EQ(m.Position, 0.0);
  // Stopped voices keep their rows.
  EXPECT_EQ(platform.Voices().size(), 2u);
}

TEST(HeadlessAudio, RenderedSamplesOnRequest) {
  Platform platform;
  AudioVoice voice;
  voice.SetClip(Clip("dc", 1.0));
  voice.SetPan(1.0f);
  voice.Play();
  platform.Step(0.1);
  EXPECT_TRUE(platform.RenderedAudio().empty());
  platform.CaptureAudio(true);
  platform.Step(0.01);
  const auto& samples = platform.RenderedAudio();
  // Two channels of 480 frames, for the 0.01 s after capture was switched on.
  ASSERT_EQ(samples.size(), 2u * 480u);
  // Samples alternate left and right; panned fully right, the left is silent and the right keeps
  // the clip's 0.25.
  EXPECT_EQ(samples[0], 0.0f);
  EXPECT_EQ(samples[1], 0.25f);
}

}  // namespace

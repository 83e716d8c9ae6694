// The mixer rendered offline on the main thread: pan law, levels, pitch,
// loops, seeks, scheduled starts and refused input, to the sample.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/assets/Synth.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Resampler.h"
#include "platform/core/Errors.h"
#include "platform/core/StrictNames.h"

namespace {

using namespace platform;

// The fixture resets the mixer to this rate and the hand-made clips are sized by it, so at pitch 1
// one clip frame becomes one output frame. Expected positions follow from that: 0.01 s is 480
// frames, or 960 interleaved stereo samples.
constexpr int Rate = 48000;

AudioClipPtr Share(AudioClip clip) { return std::make_shared<AudioClip>(std::move(clip)); }

// With every sample the same, the output shows the applied gain directly and the first non-zero
// sample marks the start. Rounding keeps a product just under a whole number from losing a frame,
// and 0 seconds gives a clip of no frames.
AudioClipPtr Constant(double seconds, float value = 1.0f) {
  AudioClip clip;
  clip.Name = "dc";
  clip.Samples.assign(static_cast<std::size_t>(std::llround(seconds * Rate)), value);
  return Share(std::move(clip));
}

// Renders `seconds` and returns one channel (0 left, 1 right).
std::vector<float> Channel(const std::vector<float>& stereo, int channel) {
  std::vector<float> out;
  // Samples are interleaved, so the channel number is also the first index: channel 1 reads 1, 3,
  // 5 and so on.
  for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2)
    out.push_back(stereo[i]);
  return out;
}

// Takes magnitudes, so a negative crest counts too. An empty vector gives 0.
float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// The loop starts one past `from` so that i - 1 stays in range; fewer than two samples give 0.
float LargestStep(const std::vector<float>& samples, std::size_t from = 0) {
  float step = 0.0f;
  for (std::size_t i = from + 1; i < samples.size(); ++i)
    step = std::max(step, std::fabs(samples[i] - samples[i - 1]));
  return step;
}

// The index counts samples, not frames, so pass one channel to get a frame number. Gives -1 when
// all is silent; the exact comparison relies on silence being rendered as true zeros.
std::ptrdiff_t FirstNonZero(const std::vector<float>& samples) {
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i] != 0.0f) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

class Mix : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the groups of the test before; adding a group name that already exists throws, and
    // several tests use the same names.
    Audio::Reset(Rate);
    StrictNames::SetEnabled(false);
  }
  // Strict names outlive a test, and one test turns them on. Switching them off here also covers a
  // test that stops early.
  void TearDown() override { StrictNames::SetEnabled(false); }
  // Update runs after the rendering, as a frame would do it. A load finished by that Update is
  // therefore heard only in the next Render, which the clip loading test counts on.
  std::vector<float> Render(double seconds) {
    std::vector<float> out;
    Audio::Advance(seconds, &out);
    Audio::Update();
    return out;
  }
};

// Mono follows a quarter circle: pan 0.5 is an angle of 1.5 x 45 = 67.5 degrees, so left is cos =
// 0.3827 and right is sin = 0.9239, and the squares sum to 1. Stereo keeps the near side at 1 and
// lowers only the far side, to 1 - 0.5 = 0.5. A pan of -3 counts as -1.
TEST_F(Mix, PanLawIsConstantPowerForMonoAndBalanceForStereo) {
  const float half = std::sqrt(0.5f);
  struct Case {
    float Pan;
    int Channels;
    float Left, Right;
  } cases[] = {
      {0.0f, 1, half, half},
      {-1.0f, 1, 1.0f, 0.0f},
      {1.0f, 1, 0.0f, 1.0f},
      {-3.0f, 1, 1.0f, 0.0f},
      {0.5f, 1, 0.38268343f, 0.92387953f},
      {0.0f, 2, 1.0f, 1.0f},
      {0.5f, 2, 0.5f, 1.0f},
      {-1.0f, 2, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const PanGains g = Audio::PanFor(c.Pan, c.Channels);
    EXPECT_FLOAT_EQ(g.Left, c.Left) << c.Pan << " " << c.Channels;
    EXPECT_FLOAT_EQ(g.Right, c.Right) << c.Pan << " " << c.Channels;
  }
}

TEST_F(Mix, SineThroughAGroupPeaksAtThePanLawLevel) {
  const AudioGroup master = Audio::AddGroup("Master");
  const AudioGroup sfx = Audio::AddGroup("Sfx", master);
  ASSERT_TRUE(Audio::ExposeParameter("SfxVolume", sfx));
  ASSERT_TRUE(Audio::SetParameter("SfxVolume", -6.0f));
  AudioVoice voice;
  // At 48 kHz a 1000 Hz sine has 48 samples a period, so a crest can fall right on a sample and
  // the peak can be checked to 1e-5.
  voice.SetClip(Share(Synth::Oscillator("sine", {.Frequency = 1000.0f, .Seconds = 0.5f})));
  voice.SetGroup(sfx);
  voice.SetVolume(0.5f);
  voice.Play();
  const auto out = Render(0.25);
  // volume x 10^(-6/20) x cos(pi/4)
  const float expected = 0.5f * std::pow(10.0f, -6.0f / 20.0f) * std::sqrt(0.5f);
  EXPECT_NEAR(Peak(Channel(out, 0)), expected, 1e-5f);
  EXPECT_NEAR(Peak(Channel(out, 1)), expected, 1e-5f);
  EXPECT_NEAR(expected, 0.17720f, 1e-4f);

  // Hard to one side the near gain is 1, so the sqrt(0.5) drops out: 0.5 x 10^-0.3 is about
  // 0.2506. The far side is compared with exact zero, so the small remainder a float cos(pi/2)
  // leaves would fail.
  for (float pan : {-1.0f, 1.0f}) {
    voice.SetPan(pan);
    voice.Play();
    const auto panned = Render(0.1);
    const int silent = pan < 0 ? 1 : 0;
    EXPECT_EQ(Peak(Channel(panned, silent)), 0.0f) << pan;
    EXPECT_NEAR(Peak(Channel(panned, 1 - silent)), 0.5f * std::pow(10.0f, -0.3f), 1e-5f);
  }
}

// By the plain formula -80 dB is a gain of 0.0001, which would still leave sound. ToLinear cuts to
// 0 from -80 down, the bound included, while -79 dB still gives about 0.00011.
TEST_F(Mix, MinusEightyDecibelsAndBelowRenderExactZeros) {
  const AudioGroup music = Audio::AddGroup("Music");
  ASSERT_TRUE(Audio::ExposeParameter("MusicVolume", music));
  AudioVoice voice;
  voice.SetClip(Share(Synth::Noise("n", 0.5f, 3)));
  voice.SetGroup(music);
  voice.SetLoop(true);
  voice.Play();
  for (float db : {-80.0f, -120.0f}) {
    ASSERT_TRUE(Audio::SetParameter("MusicVolume", db));
    for (float s : Render(0.1)) ASSERT_EQ(s, 0.0f) << db;
  }
  EXPECT_EQ(Audio::ToLinear(-80.0f), 0.0f);
  EXPECT_EQ(Audio::ToLinear(0.0f), 1.0f);
  ASSERT_TRUE(Audio::SetParameter("MusicVolume", -79.0f));
  EXPECT_GT(Peak(Render(0.1)), 0.0f);
}

TEST_F(Mix, OneSecondOneShotAtPitchTwoEndsAfterHalfASecond) {
  AudioVoice voice;
  voice.SetClip(Share(Synth::Oscillator("tone", {.Frequency = 440.0f, .Seconds = 1.0f})));
  voice.SetPitch(2.0f);
  voice.Play();
  constexpr double block = 0.01;
  double endedAt = -1.0;
  // Playing is looked at only between blocks, so the end may be seen up to one block late. The 100
  // blocks make one second at most; a voice that never ends leaves endedAt at -1 and fails the
  // first check.
  for (int i = 0; i < 100 && endedAt < 0.0; ++i) {
    Render(block);
    if (!voice.Playing()) endedAt = Audio::Clock();
  }
  EXPECT_GE(endedAt, 0.5);
  EXPECT_LE(endedAt, 0.5 + block + 1e-9);
}

TEST_F(Mix, PitchAnOctaveUpKeepsAboveBandToneOutOfTheMix) {
  // 18 kHz at pitch 2 would fold to 12 kHz at 48 kHz without band limiting.
  AudioVoice voice;
  // At full amplitude and centre pan an unfiltered tone would peak near 0.707, so the 0.01 limit
  // asks for about 37 dB of damping.
  voice.SetClip(
      Share(Synth::Oscillator("hi", {.Frequency = 18000.0f, .Seconds = 1.0f, .Amplitude = 1.0f})));
  voice.SetPitch(2.0f);
  voice.Play();
  const auto left = Channel(Render(0.2), 0);
  // Past the interpolator's start-up, almost nothing is left.
  EXPECT_LT(Peak(std::vector<float>(left.begin() + 1000, left.end())), 0.01f);
}

TEST_F(Mix, LoopSeamHasNoStepLargerThanTheClipsOwn) {
  // 97 Hz for 0.3 s is 29.1 periods, so the bare tone would not meet its own start; Seamless has
  // to close the gap.
  const AudioClipPtr clip = Share(
      Synth::Seamless(Synth::Oscillator("hum", {.Frequency = 97.0f, .Seconds = 0.3f}), 0.05f));
  float own = 0.0f;
  // Only steps inside the clip are measured, not the one from last sample to first. Hard left the
  // gain is 1, so a larger step in the output would come from the seam.
  for (std::size_t i = 1; i < clip->Samples.size(); ++i)
    own = std::max(own, std::fabs(clip->Samples[i] - clip->Samples[i - 1]));
  AudioVoice voice;
  voice.SetClip(clip);
  voice.SetLoop(true);
  voice.SetPan(-1.0f);
  voice.Play();
  const auto left = Channel(Render(1.0), 0);
  EXPECT_LE(LargestStep(left), own + 1e-6f);
  EXPECT_TRUE(voice.Playing());
}

TEST_F(Mix, SeekTenSecondsIntoAThreeSecondLoopWraps) {
  AudioClip ramp;
  ramp.Name = "ramp";
  // Each sample's value gives its own frame number over 144000, so a single output sample shows
  // where the voice was reading.
  for (int i = 0; i < 3 * Rate; ++i) ramp.Samples.push_back(static_cast<float>(i) / (3 * Rate));
  AudioVoice voice;
  voice.SetClip(Share(std::move(ramp)));
  voice.SetLoop(true);
  voice.SetPan(-1.0f);
  voice.Play();
  voice.Seek(10.0);
  // The wrapped position can be read right after Seek, before anything is rendered.
  EXPECT_DOUBLE_EQ(voice.Position(), 1.0);
  const auto left = Channel(Render(0.01), 0);
  // 10 - 3 x floor(10 / 3) = 1 s: frame 48000 of the ramp.
  EXPECT_FLOAT_EQ(left[0], 48000.0f / (3 * Rate));
  EXPECT_DOUBLE_EQ(voice.Position(), 1.01);

  voice.SetLoop(false);
  voice.Seek(10.0);  // a one-shot is held to its end, and ends
  Render(0.01);
  EXPECT_FALSE(voice.Playing());
  voice.Play();  // an ended voice plays again from the start
  Render(0.01);
  EXPECT_DOUBLE_EQ(voice.Position(), 0.01);
  voice.Stop();
  voice.Seek(2.5);  // a stopped voice plays from where it was sought to
  voice.Play();
  Render(0.01);
  EXPECT_DOUBLE_EQ(voice.Position(), 2.51);
}

TEST_F(Mix, VoicesAtTheSameClockTimeStartOnTheSameSample) {
  Render(0.013);  // off a block boundary
  AudioVoice left, right;
  left.SetClip(Constant(2.0));
  right.SetClip(Constant(2.0));
  left.SetPan(-1.0f);
  right.SetPan(1.0f);
  const double at = 0.3;
  left.PlayAt(at);
  right.PlayAt(at);
  // A voice waiting for its start time already counts as playing.
  EXPECT_TRUE(left.Playing());
  auto out = Render(0.5);
  const std::ptrdiff_t l = FirstNonZero(Channel(out, 0));
  const std::ptrdiff_t r = FirstNonZero(Channel(out, 1));
  EXPECT_EQ(l, r);
  // The output begins at frame 624, since 0.013 s was rendered before, and the start is due at
  // frame 14400, so the sound appears at index 13776. Each time is rounded to a frame by itself
  // before subtracting.
  EXPECT_EQ(l, std::llround(at * Rate) - std::llround(0.013 * Rate));

  Audio::Reset(Rate);
  AudioVoice first, later;
  first.SetClip(Constant(2.0));
  later.SetClip(Constant(2.0));
  first.SetPan(-1.0f);
  later.SetPan(1.0f);
  first.PlayAt(0.1);
  later.PlayAt(0.6);
  out = Render(1.0);
  // The gap between two starts is exact as well: 0.6 - 0.1 s is 24000 frames.
  EXPECT_EQ(FirstNonZero(Channel(out, 1)) - FirstNonZero(Channel(out, 0)), Rate / 2);
}

TEST_F(Mix, StartTimeAlreadyPastStartsOnTheNextBlock) {
  Render(0.5);
  AudioVoice voice;
  voice.SetClip(Constant(1.0));
  voice.PlayAt(0.1);
  EXPECT_EQ(FirstNonZero(Render(0.01)), 0);
}

TEST_F(Mix, BadInputIsRefusedAndLosesNothing) {
  AudioVoice voice;
  voice.SetVolume(0.4f);
  voice.SetPan(0.2f);
  voice.SetPitch(1.5f);
  const float nan = std::nanf("");
  const float inf = INFINITY;
  // Values that are not finite are refused outright and the old setting stays. Finite values out
  // of range are clamped instead, as the checks below show: pitch 0 or -2 becomes MinPitch and
  // volume 3 becomes 1.
  for (float bad : {nan, inf, -inf}) {
    voice.SetVolume(bad);
    voice.SetPan(bad);
    voice.SetPitch(bad);
  }
  EXPECT_EQ(voice.Volume(), 0.4f);
  EXPECT_EQ(voice.Pan(), 0.2f);
  EXPECT_EQ(voice.Pitch(), 1.5f);
  voice.SetPitch(0.0f);
  EXPECT_EQ(voice.Pitch(), Audio::MinPitch);
  voice.SetPitch(-2.0f);
  EXPECT_EQ(voice.Pitch(), Audio::MinPitch);
  voice.SetVolume(3.0f);
  EXPECT_EQ(voice.Volume(), 1.0f);

  voice.SetClip(Constant(1.0));
  voice.PlayAt(nan);
  voice.Seek(inf);
  EXPECT_FALSE(voice.Playing());
  EXPECT_EQ(voice.Position(), 0.0);

  // A clip of no frames plays and ends at once.
  voice.SetClip(Constant(0.0));
  voice.Play();
  // Checked before any rendering: an empty clip must not count as playing even until the next
  // block.
  EXPECT_FALSE(voice.Playing());
  Render(0.01);
  EXPECT_FALSE(voice.Playing());

  // Unknown names answer none or false; a known parameter refuses NaN.
  EXPECT_FALSE(Audio::FindGroup("Nope"));
  // Preset so that the failed GetParameter can be seen to leave its output argument alone.
  float db = 5.0f;
  EXPECT_FALSE(Audio::SetParameter("Nope", 0.0f));
  EXPECT_FALSE(Audio::GetParameter("Nope", db));
  EXPECT_EQ(db, 5.0f);
  const AudioGroup ui = Audio::AddGroup("UI");
  EXPECT_TRUE(Audio::ExposeParameter("UiVolume", ui));
  // A name exposed once is not exposed again, even for the same group. The next line names a group
  // that was never added.
  EXPECT_FALSE(Audio::ExposeParameter("UiVolume", ui));
  EXPECT_FALSE(Audio::ExposeParameter("Other", AudioGroup{9}));
  EXPECT_TRUE(Audio::SetParameter("UiVolume", -12.0f));
  EXPECT_FALSE(Audio::SetParameter("UiVolume", nan));
  EXPECT_TRUE(Audio::GetParameter("UiVolume", db));
  EXPECT_EQ(db, -12.0f);
  // A duplicate or empty group name throws even with strict names off; the switch changes only how
  // unknown names are answered.
  EXPECT_THROW(Audio::AddGroup("UI"), ArgumentError);
  EXPECT_THROW(Audio::AddGroup(""), ArgumentError);

  StrictNames::SetEnabled(true);
  EXPECT_THROW(Audio::FindGroup("Nope"), UnknownNameError);
  EXPECT_EQ(Audio::FindGroup("UI"), ui);
}

TEST_F(Mix, GroupsFormATreeFoundByName) {
  const AudioGroup master = Audio::AddGroup("Master");
  for (const char* name : {"Sfx", "Stings", "UI", "Music"}) Audio::AddGroup(name, master);
  ASSERT_TRUE(Audio::ExposeParameter("MasterVolume", master));
  const AudioGroup music = Audio::FindGroup("Music");
  ASSERT_TRUE(music);
  EXPECT_EQ(Audio::GroupName(music), "Music");
  ASSERT_TRUE(Audio::ExposeParameter("MusicVolume", music));
  AudioVoice voice;
  voice.SetClip(Constant(1.0));
  voice.SetGroup(music);
  voice.SetPan(-1.0f);
  voice.Play();
  ASSERT_TRUE(Audio::SetParameter("MasterVolume", -6.0f));
  ASSERT_TRUE(Audio::SetParameter("MusicVolume", -6.0f));
  // Gains multiply down the tree, so the decibels add: -6 and -6 make -12 dB, about 0.251. Sample
  // 0 is the left side, where hard left pan has a gain of 1.
  EXPECT_FLOAT_EQ(Render(0.01)[0], std::pow(10.0f, -12.0f / 20.0f));
  ASSERT_TRUE(Audio::SetParameter("MasterVolume", -80.0f));
  // Zero from the first sample on, so a parameter change takes hold at once with no ramp from the
  // old level.
  EXPECT_EQ(Peak(Render(0.01)), 0.0f);
}

TEST_F(Mix, PauseResumeAndStopKeepThePosition) {
  AudioVoice voice;
  voice.SetClip(Constant(1.0));
  voice.Play();
  Render(0.25);
  voice.Pause();
  EXPECT_FALSE(voice.Playing());
  EXPECT_TRUE(voice.Paused());
  // The clock runs on during a pause but the voice's position does not, so it still reads 0.25
  // afterwards.
  EXPECT_EQ(Peak(Render(0.1)), 0.0f);
  EXPECT_DOUBLE_EQ(voice.Position(), 0.25);
  voice.Resume();
  EXPECT_TRUE(voice.Playing());
  Render(0.25);
  EXPECT_DOUBLE_EQ(voice.Position(), 0.5);
  voice.Stop();
  EXPECT_FALSE(voice.Playing());
  // Unlike Pause, Stop takes the position back to the start.
  EXPECT_EQ(voice.Position(), 0.0);
  EXPECT_EQ(Peak(Render(0.1)), 0.0f);
}

TEST_F(Mix, MovedFromOrResetUnderVoicesDoNothing) {
  AudioVoice first;
  first.SetClip(Constant(1.0));
  AudioVoice second(std::move(first));
  EXPECT_FALSE(first.Live());
  first.Play();  // NOLINT(bugprone-use-after-move): a moved-from voice is inert
  EXPECT_FALSE(first.Playing());
  EXPECT_TRUE(second.Live());
  second.Play();
  EXPECT_TRUE(second.Playing());

  Audio::Reset(Rate);
  EXPECT_FALSE(second.Live());
  AudioVoice fresh;  // takes the slot the stale voice had
  fresh.SetClip(Constant(1.0));
  fresh.Play();
  // The stale handle must not act on the new voice in its old slot; matched by slot alone, this
  // call would silence `fresh`.
  second.Stop();
  { AudioVoice gone(std::move(second)); }  // its end must not free the slot
  EXPECT_TRUE(fresh.Playing());
  EXPECT_EQ(Audio::VoiceTable().size(), 1u);
  EXPECT_GT(Peak(Render(0.01)), 0.0f);
}

TEST_F(Mix, ClipDataLoadsOnRequestWithoutWaiting) {
  auto clip = std::make_shared<AudioClip>();
  clip->Name = "later";
  // The declared count lets Seconds answer before there are samples: 48000 frames at 48 kHz are 1
  // s.
  clip->DeclaredFrames = Rate;
  clip->Maker = [] { return std::vector<float>(Rate, 0.5f); };
  EXPECT_EQ(clip->DataState(), AudioDataState::Unloaded);
  EXPECT_EQ(clip->Seconds(), 1.0);
  // LoadData only puts the request in; the samples are there after the next Update.
  Audio::LoadData(clip);
  EXPECT_EQ(clip->DataState(), AudioDataState::Loading);
  Audio::Update();
  EXPECT_EQ(clip->DataState(), AudioDataState::Loaded);
  EXPECT_EQ(clip->Frames(), static_cast<std::size_t>(Rate));

  // A voice on a clip not loaded asks for it and starts once it is in.
  auto other = std::make_shared<AudioClip>(*clip);
  // The copy brings the Maker along, so resetting the state and clearing the samples is enough to
  // make it loadable again.
  other->State = AudioDataState::Unloaded;
  other->Samples.clear();
  AudioVoice voice;
  voice.SetClip(other);
  voice.Play();
  EXPECT_EQ(other->DataState(), AudioDataState::Loading);
  EXPECT_TRUE(voice.Playing());
  Render(0.01);  // the load ends in this frame's update
  EXPECT_EQ(other->DataState(), AudioDataState::Loaded);
  EXPECT_FLOAT_EQ(Render(0.01)[0], 0.5f * std::sqrt(0.5f));

  // A load still waiting when the mixer resets is not left half-asked.
  auto dropped = std::make_shared<AudioClip>(*other);
  dropped->State = AudioDataState::Unloaded;
  dropped->Samples.clear();
  Audio::LoadData(dropped);
  Audio::Reset(Rate);
  // Back to Unloaded, so that the clip can be asked for anew. The lines below do so and the load
  // completes.
  EXPECT_EQ(dropped->DataState(), AudioDataState::Unloaded);
  Audio::LoadData(dropped);
  Audio::Update();
  EXPECT_EQ(dropped->DataState(), AudioDataState::Loaded);
}

TEST_F(Mix, ReleasedClipIsFreedOnlyAfterTheVoiceLetsGo) {
  std::weak_ptr<const AudioClip> watch;
  {
    AudioClipPtr clip = Constant(1.0);
    watch = clip;
    AudioVoice voice;
    // Moved in, so the test keeps no owning reference; `watch` then tells when the mixer has
    // dropped its own.
    voice.SetClip(std::move(clip));
    voice.Play();
    Render(0.01);
    voice.SetClip(Constant(1.0));
    EXPECT_FALSE(watch.expired());  // the device has not let go yet
    // The rendering takes up the clip change, and the Update after it can then free the old clip.
    Render(0.01);
    EXPECT_TRUE(watch.expired());
  }
}

// The game's own clips are mono (the catalogue test mixes them all); a
// stereo clip's frames are read in pairs by the four-frame path. Both
// widths, looped and one-shot, from a whole, a fractional and a late start,
// at steps under, at and over 1 and past the cut-off's floor: the mixer's
// samples, position and end as the one-frame path's, to the bit.
TEST(Resampler, FastPathsMatchTheOneFramePathForMonoAndStereo) {
  // This test uses no fixture and calls the resampler directly, so it has to prepare it itself.
  Resampler::Prepare();
  constexpr std::uint64_t frames = 3000;
  constexpr std::size_t block = 480;
  std::uint32_t seed = 12345;
  // Sized for two channels; the mono cases read the first half. The fixed seed gives the same
  // noise on every run.
  std::vector<float> noise(2 * frames);
  for (float& x : noise) {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly. Dividing by 2^23 and subtracting 1 maps 0 to -1 and the
    // largest value to just under 1.
    x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  std::printf("%-8s %-8s %6s  %s\n", "channels", "loop", "cases", "to the bit");
  for (const int channels : {1, 2})
    for (const bool loop : {false, true}) {
      const ResampleClip clip{
          .Data = noise.data(), .Frames = frames, .Channels = channels, .Loop = loop};
      int cases = 0;
      bool same = true;
      // The late start at 2990.25 leaves 9.75 frames: at step 1 a one-shot ends after 10 output
      // frames, while a loop wraps inside the first block.
      for (const double step : {0.5, 0.963, 1.0, 1.04, 1.7, 4.0, 6.5})
        for (const double start : {0.0, 0.37, 2990.25}) {
          const ResampleMix mix{.Step = step, .Left = 0.61f, .Right = 0.79f};
          // A width of 3 puts an extra sample in each output frame, so the paths are also compared
          // beyond left and right.
          const std::size_t width = start == 0.37 ? 3 : 2;
          std::vector<float> fast(3 * block * width);
          // Both buffers start from the same pattern, mostly not zero, so a path that overwrites
          // where the other adds will differ.
          for (std::size_t i = 0; i < fast.size(); ++i) fast[i] = static_cast<float>(i % 7) * 1e-3f;
          std::vector<float> plain = fast;
          double fastAt = start;
          double plainAt = start;
          // The position carries over from block to block, so a small drift in one shows in the
          // next.
          for (std::size_t b = 0; b < 3; ++b) {
            const bool fastOn =
                Resampler::Mix(clip, mix, fastAt, fast.data(), width, b * block, (b + 1) * block);
            const bool plainOn = Resampler::MixEachFrame(clip, mix, plainAt, plain.data(), width,
                                                         b * block, (b + 1) * block);
            EXPECT_EQ(fastOn, plainOn) << channels << " " << step << " " << start;
            if (!fastOn || !plainOn) break;
          }
          // Bits are compared rather than values, so even 0 and -0 count as different.
          bool equal =
              std::bit_cast<std::uint64_t>(fastAt) == std::bit_cast<std::uint64_t>(plainAt);
          for (std::size_t i = 0; i < fast.size(); ++i)
            equal = equal &&
                    std::bit_cast<std::uint32_t>(fast[i]) == std::bit_cast<std::uint32_t>(plain[i]);
          EXPECT_TRUE(equal) << channels << " channels at step " << step << " from " << start;
          same = same && equal;
          ++cases;
        }
      // Seven steps by three starts make 21 cases in each row.
      std::printf("%-8d %-8s %6d  %s\n", channels, loop ? "yes" : "no", cases, same ? "yes" : "NO");
    }
}

}  // namespace

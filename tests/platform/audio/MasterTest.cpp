// The master bus: quiet sound passes bit for bit, a stack of voices past
// full scale is held under it, the groups' headroom, the tap that hands the
// rendered sound to the main thread, and the WAV file it is written to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/assets/Synth.h"
#include "platform/audio/Audio.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Errors.h"

namespace {

using namespace platform;

constexpr int Rate = 48000;

AudioClipPtr Sine(float frequency, float amplitude, float seconds = 2.0f) {
  return std::make_shared<AudioClip>(Synth::Oscillator(
      "sine", {.Frequency = frequency, .Seconds = seconds, .Amplitude = amplitude}));
}

std::vector<float> Render(double seconds) {
  std::vector<float> out;
  Audio::Advance(seconds, &out);
  Audio::Update();
  return out;
}

float Peak(const std::vector<float>& samples, std::size_t from = 0) {
  float peak = 0.0f;
  for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

// Four sines at full volume hard left: their sum reaches about 2.6.
std::vector<AudioVoice> Stack(float amplitude) {
  std::vector<AudioVoice> voices(4);
  for (std::size_t i = 0; i < voices.size(); ++i) {
    voices[i].SetClip(Sine(220.0f * static_cast<float>(i + 1), amplitude, 6.0f));
    voices[i].SetPan(-1.0f);
    voices[i].Play();
  }
  return voices;
}

class Master : public ::testing::Test {
 protected:
  void SetUp() override { Audio::Reset(Rate); }
  void TearDown() override { Audio::Reset(Rate); }
};

TEST_F(Master, QuietSoundPassesBitForBitAndAgainOnceTheGainHasRecovered) {
  // Quiet: the same samples with the limiter on and off.
  auto quiet = Stack(0.2f);
  const auto on = Render(0.5);
  Audio::Reset(Rate);
  Audio::SetLimiter(false);
  quiet = Stack(0.2f);
  const auto off = Render(0.5);
  ASSERT_EQ(on.size(), off.size());
  EXPECT_EQ(std::memcmp(on.data(), off.data(), on.size() * sizeof(float)), 0);
  EXPECT_EQ(Audio::TakeMeter().DeepestGainDb, 0.0f);

  // A loud second, then quiet sound again: after the release it is untouched.
  Audio::Reset(Rate);
  auto loud = Stack(0.65f);
  Render(0.2);
  EXPECT_LT(Audio::LimiterGainDb(), -3.0f);
  loud.clear();
  quiet = Stack(0.2f);
  Render(2.0);
  EXPECT_EQ(Audio::LimiterGainDb(), 0.0f);
  (void)Audio::TakeMeter();
  const auto after = Render(0.5);
  EXPECT_EQ(Audio::TakeMeter().DeepestGainDb, 0.0f);
  EXPECT_GT(Peak(after), 0.5f);
}

TEST_F(Master, AStackPastFullScaleIsHeldUnderItAndMetered) {
  // Off, the sum goes past full scale as it comes.
  Audio::SetLimiter(false);
  auto voices = Stack(0.65f);
  const auto clipped = Render(0.5);
  const Audio::MasterMeter raw = Audio::TakeMeter();
  EXPECT_GT(Peak(clipped), 2.0f);
  EXPECT_FLOAT_EQ(raw.PeakOut, raw.PeakIn);
  EXPECT_EQ(raw.DeepestGainDb, 0.0f);

  Audio::Reset(Rate);
  voices = Stack(0.65f);
  const auto held = Render(0.5);
  const Audio::MasterMeter meter = Audio::TakeMeter();
  EXPECT_LE(Peak(held), 1.0f);
  EXPECT_GT(meter.PeakIn, 2.0f);
  EXPECT_LE(meter.PeakOut, 1.0f);
  // Past the attack the gain holds the crests at the ceiling, give or take
  // what each crest's attack lets through.
  const float settled = Peak(held, 2 * Rate / 10);
  EXPECT_NEAR(settled, Audio::LimiterCeiling, 0.02f);
  EXPECT_NEAR(meter.DeepestGainDb, 20.0f * std::log10(Audio::LimiterCeiling / meter.PeakIn), 0.5f);
  // Taken: the meter starts over.
  EXPECT_EQ(Audio::TakeMeter().PeakIn, 0.0f);
}

TEST_F(Master, AGroupsHeadroomLowersItsBusUnderItsParameter) {
  const AudioGroup master = Audio::AddGroup("Master");
  const AudioGroup sfx = Audio::AddGroup("Sfx", master, -6.0f);
  ASSERT_TRUE(Audio::ExposeParameter("SfxVolume", sfx));
  ASSERT_TRUE(Audio::SetParameter("SfxVolume", -6.0f));
  float db = 0.0f;
  ASSERT_TRUE(Audio::GetParameter("SfxVolume", db));
  EXPECT_EQ(db, -6.0f);
  AudioVoice voice;
  voice.SetClip(Sine(1000.0f, 1.0f));
  voice.SetGroup(sfx);
  voice.SetPan(-1.0f);
  voice.Play();
  EXPECT_NEAR(Peak(Render(0.1)), std::pow(10.0f, -12.0f / 20.0f), 1e-4f);
  for (float bad : {0.5f, NAN, -INFINITY})
    EXPECT_THROW(Audio::AddGroup("Bad", master, bad), ArgumentError) << bad;
}

TEST_F(Master, TheTapHandsOverEverySampleRenderedEvenPastItsRing) {
  std::vector<float> tapped;
  Audio::Tap([&](std::span<const float> s) { tapped.insert(tapped.end(), s.begin(), s.end()); });
  auto voices = Stack(0.65f);
  // Longer than the ring holds, in one call.
  const auto rendered = Render(static_cast<double>(Audio::TapFrames) / Rate + 1.0);
  Audio::Untap();
  EXPECT_EQ(tapped, rendered);
  EXPECT_EQ(Audio::TapDropped(), 0u);
  // Untapped, nothing more arrives.
  Render(0.1);
  EXPECT_EQ(tapped.size(), rendered.size());
}

TEST_F(Master, AWavFileHoldsTheSamplesWithTheirSizes) {
  const auto path = std::filesystem::temp_directory_path() / "velmora-master-test.wav";
  const std::vector<float> samples = {0.0f, 0.5f, -0.25f, 1.0f, -1.0f, 0.125f};
  {
    WavFile wav(path.string(), Rate, 2);
    wav.Write(std::span<const float>(samples).first(2));
    wav.Write(std::span<const float>(samples).subspan(2));
    EXPECT_EQ(wav.Frames(), 3u);
    EXPECT_TRUE(wav.Close());
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 44u + 4u * samples.size());
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  auto u16 = [&](std::size_t at) {
    std::uint16_t v = 0;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
  };
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(u32(4), 36u + 24u);
  EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
  EXPECT_EQ(u16(20), 3u);  // float
  EXPECT_EQ(u16(22), 2u);
  EXPECT_EQ(u32(24), static_cast<std::uint32_t>(Rate));
  EXPECT_EQ(u32(28), static_cast<std::uint32_t>(Rate * 8));
  EXPECT_EQ(u16(32), 8u);
  EXPECT_EQ(u16(34), 32u);
  EXPECT_EQ(std::string(bytes.data() + 36, 4), "data");
  EXPECT_EQ(u32(40), 24u);
  std::vector<float> back(samples.size());
  std::memcpy(back.data(), bytes.data() + 44, 4 * back.size());
  EXPECT_EQ(back, samples);
  std::filesystem::remove(path);

  EXPECT_THROW(WavFile("/nonexistent-folder/x.wav", Rate, 2), Error);
}

}  // namespace

/*
 * Checks a recorder that captures a fixed number of frames into a folder, with or without an
 * audio.wav beside the pictures. Each run starts with Record, is driven by stepping the headless
 * platform, and ends with the recorder removing itself and resetting the global capture rate. The
 * sound file is read back as raw bytes, so its header and size are checked without a decoder.
 */
#include "game/diagnostics/FrameRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/backend/headless/Platform.h"
#include "platform/capture/Capture.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "tests/platform/sys/TempFolder.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using platform::Capture::SpeakerMode;

std::vector<unsigned char> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads size bytes, at most 4, as a little-endian number by starting from the highest byte: 2C 01
// gives 1 * 256 + 44 = 300. There is no bounds check, so tests assert the file size first.
std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
  return value;
}

TEST(FrameRecorderTest, ChannelsOfEachSpeakerMode) {
  // Raw and values outside the enum fall back to two channels.
  const std::pair<SpeakerMode, int> cases[] = {
      {SpeakerMode::Mono, 1},     {SpeakerMode::Stereo, 2},         {SpeakerMode::Quad, 4},
      {SpeakerMode::Surround, 5}, {SpeakerMode::Mode5Point1, 6},    {SpeakerMode::Mode7Point1, 8},
      {SpeakerMode::Raw, 2},      {static_cast<SpeakerMode>(42), 2}};
  for (const auto& [mode, channels] : cases) EXPECT_EQ(FrameRecorder::Channels(mode), channels);
  EXPECT_EQ(platform::Capture::SpeakerModeFor(6), SpeakerMode::Mode5Point1);
  // No speaker mode has three channels, so the reverse lookup answers Raw.
  EXPECT_EQ(platform::Capture::SpeakerModeFor(3), SpeakerMode::Raw);
}

class FrameRecorderRun : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    platform::Scenes::Register("Empty", [] {});
    _backend.Start("Empty");
  }
  platform::Platform _backend;
};

TEST_F(FrameRecorderRun, NoFramesGiveNoPicturesAndAWavWithoutSamples) {
  const fs::path folder = Folder() / "take";
  FrameRecorder& recorder = FrameRecorder::Record(folder.string(), 0, 30, true);
  // With no frames to take, the recorder is done inside Record, before any step. The reference
  // must not be used after the steps below, which remove the object.
  EXPECT_TRUE(recorder.Done());
  EXPECT_EQ(platform::Capture::FrameRate(), 0);
  EXPECT_FALSE(platform::Capture::AudioCapturing());
  _backend.Step(1.0 / 60.0, 2);
  EXPECT_EQ(platform::Objects::FindFirst<FrameRecorder>(true), nullptr);
  const auto wav = Bytes(folder / "audio.wav");
  // A WAV header alone takes 44 bytes. The RIFF size leaves out the first 8, which gives 36.
  ASSERT_EQ(wav.size(), 44u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(Le(wav, 4, 4), 36u);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Le(wav, 16, 4), 16u);
  // Format 3 is IEEE float. Two channels of 4 bytes make 8 bytes per sample frame, so the byte
  // rate is the sample rate times 8.
  EXPECT_EQ(Le(wav, 20, 2), 3u);
  EXPECT_EQ(Le(wav, 22, 2), 2u);
  const auto rate = static_cast<std::uint32_t>(platform::Audio::Rate());
  EXPECT_EQ(Le(wav, 24, 4), rate);
  EXPECT_EQ(Le(wav, 28, 4), rate * 8);
  EXPECT_EQ(Le(wav, 32, 2), 8u);
  EXPECT_EQ(Le(wav, 34, 2), 32u);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(Le(wav, 40, 4), 0u);
  std::size_t pictures = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    pictures += entry.path().extension() == ".png" ? 1 : 0;
  EXPECT_EQ(pictures, 0u);
}

TEST_F(FrameRecorderRun, EachFrameAddsOneCapturedFrameOfSound) {
  const fs::path folder = Folder() / "sound";
  FrameRecorder& recorder = FrameRecorder::Record(folder.string(), 3, 30, true);
  EXPECT_TRUE(recorder.Audio());
  EXPECT_EQ(platform::Capture::FrameRate(), 30);
  // Five steps are more than the three frames asked for; the surplus must add no sound.
  _backend.Step(1.0 / 30.0, 5);
  EXPECT_FALSE(platform::Capture::AudioCapturing());
  EXPECT_EQ(platform::Capture::FrameRate(), 0);
  const auto wav = Bytes(folder / "audio.wav");
  // At a rate of 48000, for example, one frame at 30 fps holds 1600 samples per channel, so three
  // stereo frames hold 9600 samples, or 38400 bytes after the header.
  const std::uint32_t samples = 3 * (static_cast<std::uint32_t>(platform::Audio::Rate()) / 30) * 2;
  ASSERT_EQ(wav.size(), 44u + 4 * samples);
  EXPECT_EQ(Le(wav, 40, 4), 4 * samples);
}

TEST_F(FrameRecorderRun, WithoutSoundOnlyPicturesAreAskedFor) {
  const fs::path folder = Folder() / "quiet";
  FrameRecorder::Record(folder.string(), 2, 30, false);
  // One step more than the two frames leaves time for the recorder to be removed.
  _backend.Step(1.0 / 30.0, 3);
  EXPECT_FALSE(fs::exists(folder / "audio.wav"));
  EXPECT_EQ(platform::Objects::FindFirst<FrameRecorder>(true), nullptr);
}

}  // namespace
}  // namespace game

// --wav of velmora-headless and velmora --headless: the sound of what they
// play, as the mixer renders it, in a WAV file of 32-bit float stereo at
// 48 kHz, a frame of sound for every frame played, never past full scale,
// and the run or the hub exactly as it is without it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/game/recording/RecordedRun.h"
#include "tests/support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using sim_testing::RunTool;

// The header fields as read from the file, all zero until Read recognises it. FileBytes is the
// true length on disk, to hold the header's own sizes against.
struct Wav {
  std::uint16_t Format = 0;
  std::uint16_t Channels = 0;
  std::uint32_t Rate = 0;
  std::uint16_t Bits = 0;
  std::uint32_t RiffBytes = 0;
  std::uint32_t DataBytes = 0;
  std::size_t FileBytes = 0;
  std::vector<float> Samples;
};

// Accepts one layout only: 12 bytes of RIFF header, 24 of format chunk and 8 of data header, 44 in
// all, then samples. Any other file comes back with just FileBytes set, so its zero Format fails
// the caller's check.
Wav Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  Wav wav;
  wav.FileBytes = bytes.size();
  // The length is tested first, which keeps the tag comparisons inside the buffer.
  if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF" ||
      std::string(bytes.data() + 8, 8) != "WAVEfmt " || std::string(bytes.data() + 36, 4) != "data")
    return wav;
  // WAV numbers are little-endian and are copied as they stand, so this reader expects a
  // little-endian machine.
  std::memcpy(&wav.RiffBytes, bytes.data() + 4, 4);
  std::memcpy(&wav.Format, bytes.data() + 20, 2);
  std::memcpy(&wav.Channels, bytes.data() + 22, 2);
  std::memcpy(&wav.Rate, bytes.data() + 24, 4);
  std::memcpy(&wav.Bits, bytes.data() + 34, 2);
  std::memcpy(&wav.DataBytes, bytes.data() + 40, 4);
  // The count comes from the file's length and not from DataBytes, so a wrong size in the header
  // shows up as a mismatch. Bytes short of a whole sample are dropped.
  wav.Samples.resize((bytes.size() - 44) / 4);
  std::memcpy(wav.Samples.data(), bytes.data() + 44, 4 * wav.Samples.size());
  return wav;
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// A frame is two samples of 4 bytes, one for each channel. For 192000 frames that makes 384000
// samples and 1536000 data bytes.
void ExpectStereoFloatAt48k(const Wav& wav, std::size_t frames) {
  EXPECT_EQ(wav.Format, 3);  // IEEE float
  EXPECT_EQ(wav.Channels, 2);
  EXPECT_EQ(wav.Rate, 48000u);
  EXPECT_EQ(wav.Bits, 32);
  EXPECT_EQ(wav.Samples.size(), 2 * frames);
  EXPECT_EQ(wav.DataBytes, 8 * frames);
  // The RIFF size leaves out its own tag and size field, which are 8 bytes.
  EXPECT_EQ(wav.RiffBytes, wav.FileBytes - 8);
  const float peak = Peak(wav.Samples);
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.01f) << "the file holds sound";
}

TEST(SoundFileTool, TheHeadlessToolWritesTheRunsSoundAndPlaysTheSameRun) {
  const fs::path file = game_testing::TempFolder("sound-file") / "run.wav";
  // Seed 3's four bots through room 1's fight and into room 2.
  const std::string run = "--seed 3 --seats 4 --ticks 900";
  // Standard error is joined in for both runs, so --wav may not add even a message there.
  const sim_testing::ToolRun plain = RunTool("velmora-headless", run + " 2>&1");
  const sim_testing::ToolRun heard =
      RunTool("velmora-headless", run + " --wav '" + file.string() + "' 2>&1");
  ASSERT_EQ(heard.Code, 0) << heard.Out;
  EXPECT_EQ(heard.Out, plain.Out);
  // Two frames of 1/60 s a tick.
  ExpectStereoFloatAt48k(Read(file), 900 * 1600);
}

TEST(SoundFileTool, TheGameWritesTheSoundOfItsHeadlessFrames) {
  const fs::path file = game_testing::TempFolder("sound-file-game") / "hub.wav";
  const sim_testing::ToolRun plain = RunTool("velmora", "--headless --frames 240 2>/dev/null");
  const sim_testing::ToolRun heard =
      RunTool("velmora", "--headless --frames 240 --wav '" + file.string() + "' 2>/dev/null");
  ASSERT_EQ(heard.Code, 0) << heard.Out;
  EXPECT_EQ(heard.Out, plain.Out);
  // 240 frames at two to a tick end on tick 120.
  EXPECT_THAT(heard.Out, testing::StartsWith("scene=Hub tick=120 "));
  // A frame lasts 1/60 s, which is 48000 / 60 = 800 frames of sound.
  ExpectStereoFloatAt48k(Read(file), 240 * 800);
}

TEST(SoundFileTool, HelpNamesItAndABadFileIsRefused) {
  const struct {
    const char* Tool;
    const char* Play;
  } tools[] = {{"velmora", "--headless --frames 10"}, {"velmora-headless", "--ticks 10"}};
  for (const auto& [tool, play] : tools) {
    SCOPED_TRACE(tool);
    const sim_testing::ToolRun help = RunTool(tool, "--help 2>&1");
    EXPECT_EQ(help.Code, 0);
    EXPECT_THAT(help.Out, testing::StartsWith(std::string("usage: ") + tool));
    EXPECT_THAT(help.Out, testing::HasSubstr("--wav FILE"));

    // The shell takes 2>&1 for itself, which leaves --wav as the last argument, without a value.
    const sim_testing::ToolRun bare = RunTool(tool, std::string(play) + " --wav 2>&1");
    EXPECT_EQ(bare.Code, 2);
    EXPECT_THAT(bare.Out, testing::HasSubstr("--wav needs a"));
  }
  // The command line is well formed but the file cannot be created, so the code is 1 and the
  // message has to name the path.
  const sim_testing::ToolRun headless =
      RunTool("velmora-headless", "--ticks 30 --wav /nonexistent-folder/run.wav 2>&1");
  EXPECT_EQ(headless.Code, 1);
  EXPECT_THAT(headless.Out, testing::HasSubstr("/nonexistent-folder/run.wav"));
  const sim_testing::ToolRun game =
      RunTool("velmora", "--headless --frames 10 --wav /nonexistent-folder/hub.wav 2>&1");
  EXPECT_EQ(game.Code, 1);
  EXPECT_THAT(game.Out, testing::HasSubstr("/nonexistent-folder/hub.wav"));
}

}  // namespace

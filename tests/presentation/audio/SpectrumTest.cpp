// What a run sounds like, measured as a spectrum. The shipped headless tool
// plays four bots of seed 3 through the first floor's rooms and into the
// Warden's fight with --wav; the render keeps its top octave quiet (16-24 kHz
// at least 30 dB under the 1-4 kHz presence band, at most 2 % of the power
// above 8 kHz). Every family of the stand-in bank, its clips made as the
// game makes them, has its spectral centroid inside the band its recipe
// declares, with at most 1 % of its power above 8 kHz (2 % of any one
// clip's). A spectrogram of the run and a chart of the families' spectra are
// written beside the WAV in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/backend/headless/Platform.h"
#include "platform/capture/Capture.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/kit/CueCatalog.h"
#include "tests/support/ToolRun.h"

namespace presentation {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t Window = 4096;
constexpr double Rate = 48000.0;
constexpr double BinHz = Rate / Window;

// In place, radix 2; the length is a power of two.
void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const std::complex<double> u = a[i + k];
        const std::complex<double> v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Power per bin (0 to Nyquist) of Hann-windowed frames of `samples` read
// every `stride` values from `first` (a channel of interleaved sound), half
// a window apart, added into `power`; scaled so the bins of a frame sum to
// its mean square. A sound shorter than a window is padded with silence.
class Spectrum {
 public:
  Spectrum() : _hann(Window), _buffer(Window) {
    for (std::size_t i = 0; i < Window; ++i)
      _hann[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / Window);
    for (double w : _hann) _hannSquares += w * w;
  }

  // One frame's power spectrum from `samples[first + stride * i]`.
  const std::vector<double>& Frame(std::span<const float> samples, std::size_t first,
                                   std::size_t stride) {
    _frame.assign(Window / 2 + 1, 0.0);
    for (std::size_t i = 0; i < Window; ++i) {
      const std::size_t at = first + stride * i;
      _buffer[i] = at < samples.size() ? samples[at] * _hann[i] : 0.0;
    }
    Fft(_buffer);
    for (std::size_t k = 0; k <= Window / 2; ++k)
      _frame[k] = (k == 0 || k == Window / 2 ? 1.0 : 2.0) * std::norm(_buffer[k]) /
                  (static_cast<double>(Window) * _hannSquares);
    return _frame;
  }

  // Every frame of a channel; returns how many.
  std::size_t Add(std::span<const float> samples, std::size_t channel, std::size_t channels,
                  std::vector<double>& power) {
    power.resize(Window / 2 + 1, 0.0);
    const std::size_t frames = samples.size() / channels;
    std::size_t count = 0;
    for (std::size_t start = 0; count == 0 || start + Window / 2 < frames; start += Window / 2) {
      const std::vector<double>& f = Frame(samples, start * channels + channel, channels);
      for (std::size_t k = 0; k < f.size(); ++k) power[k] += f[k];
      ++count;
    }
    return count;
  }

 private:
  std::vector<double> _hann;
  double _hannSquares = 0.0;
  std::vector<std::complex<double>> _buffer;
  std::vector<double> _frame;
};

double Band(const std::vector<double>& power, double fromHz, double toHz) {
  double sum = 0.0;
  for (std::size_t k = 0; k < power.size(); ++k) {
    const double hz = static_cast<double>(k) * BinHz;
    if (hz >= fromHz && hz < toHz) sum += power[k];
  }
  return sum;
}

double Centroid(const std::vector<double>& power) {
  double weighted = 0.0;
  double sum = 0.0;
  for (std::size_t k = 0; k < power.size(); ++k) {
    weighted += static_cast<double>(k) * BinHz * power[k];
    sum += power[k];
  }
  return sum > 0.0 ? weighted / sum : 0.0;
}

// The float samples of a WAV file the tool wrote (32-bit float, interleaved).
std::vector<float> ReadFloats(const fs::path& path, int& channels) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<float> samples;
  channels = 0;
  if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF") return samples;
  std::uint16_t ch = 0;
  std::memcpy(&ch, bytes.data() + 22, 2);
  channels = ch;
  samples.resize((bytes.size() - 44) / 4);
  std::memcpy(samples.data(), bytes.data() + 44, 4 * samples.size());
  return samples;
}

// Heat from black through violet, red and yellow to white.
void Heat(double t, std::uint8_t* rgba) {
  t = std::clamp(t, 0.0, 1.0);
  const double stops[][3] = {
      {0, 0, 0}, {70, 20, 120}, {200, 40, 60}, {250, 180, 40}, {255, 255, 235}};
  const double x = t * 4.0;
  const auto i = std::min<std::size_t>(3, static_cast<std::size_t>(x));
  const double f = x - static_cast<double>(i);
  for (int c = 0; c < 3; ++c)
    rgba[c] = static_cast<std::uint8_t>(stops[i][c] + (stops[i + 1][c] - stops[i][c]) * f);
  rgba[3] = 255;
}

// Rows of a picture, top to bottom from 24 kHz to 30 Hz on a log scale.
constexpr int Rows = 360;
double RowHz(int row) {
  const double t = 1.0 - (row + 0.5) / Rows;
  return 30.0 * std::pow(24000.0 / 30.0, t);
}

// The power of a spectrum near a row's frequency, in dB; faint grey lines
// mark 100 Hz, 1, 4, 8 and 16 kHz.
void Column(const std::vector<double>& power, double floorDb, double spanDb,
            std::vector<std::uint8_t>& rgba, int width, int x) {
  std::vector<int> marks;
  for (double hz : {100.0, 1000.0, 4000.0, 8000.0, 16000.0})
    marks.push_back(
        static_cast<int>((1.0 - std::log(hz / 30.0) / std::log(24000.0 / 30.0)) * Rows));
  for (int row = 0; row < Rows; ++row) {
    const double lo = RowHz(row + 1);
    const double hi = RowHz(row);
    auto first = static_cast<std::size_t>(lo / BinHz);
    auto last = std::max(first, static_cast<std::size_t>(hi / BinHz));
    last = std::min(last, power.size() - 1);
    double p = 0.0;
    for (std::size_t k = first; k <= last; ++k) p = std::max(p, power[k]);
    const double db = 10.0 * std::log10(std::max(p, 1e-30));
    std::uint8_t* px = &rgba[(static_cast<std::size_t>(row) * width + x) * 4];
    Heat((db - floorDb) / spanDb, px);
    if (std::find(marks.begin(), marks.end(), row) != marks.end())
      for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(std::max<int>(px[c], 90));
  }
}

fs::path OutFolder() {
  const fs::path folder = fs::path(VELMORA_SPECTRUM_DIR) / "spectrum";
  fs::create_directories(folder);
  return folder;
}

TEST(Spectrum, ARunsRenderKeepsItsTopOctaveQuiet) {
  const fs::path wav = OutFolder() / "run.wav";
  // Seed 3's four bots: the first floor's rooms, and the Warden from tick 3184.
  const sim_testing::ToolRun run = sim_testing::RunTool(
      "velmora-headless", "--seed 3 --seats 4 --ticks 4500 --wav '" + wav.string() + "' 2>&1");
  ASSERT_EQ(run.Code, 0) << run.Out;
  int channels = 0;
  const std::vector<float> samples = ReadFloats(wav, channels);
  ASSERT_EQ(channels, 2);
  ASSERT_GT(samples.size(), static_cast<std::size_t>(2 * 140 * 48000));

  Spectrum spectrum;
  std::vector<double> power;
  std::size_t frames = 0;
  for (std::size_t c = 0; c < 2; ++c) frames += spectrum.Add(samples, c, 2, power);
  for (double& p : power) p /= static_cast<double>(frames);
  const double total = Band(power, 0.0, 1e9);
  const double presence = Band(power, 1000.0, 4000.0);
  const double top = Band(power, 16000.0, 24001.0);
  const double above8k = Band(power, 8000.0, 24001.0);
  const double below1k = Band(power, 0.0, 1000.0);
  const double gapDb = 10.0 * std::log10(presence / top);
  std::printf(
      "run render: %.1f s; rms %.4f, below 1 kHz %.4f, 1-4 kHz %.4f, above 8 kHz %.4f, 16-24 kHz "
      "%.5f; 16-24 kHz %.1f dB under 1-4 kHz; above 8 kHz %.2f %% of the power\n",
      static_cast<double>(samples.size()) / 2.0 / Rate, std::sqrt(total), std::sqrt(below1k),
      std::sqrt(presence), std::sqrt(above8k), std::sqrt(top), gapDb, 100.0 * above8k / total);
  EXPECT_GE(gapDb, 30.0);
  EXPECT_LE(above8k / total, 0.02);

  // A column every 0.2 s, its two channels' power together.
  const std::size_t hop = static_cast<std::size_t>(Rate / 5);
  const int width = static_cast<int>(samples.size() / 2 / hop);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * Rows * 4);
  std::vector<double> column(Window / 2 + 1);
  for (int x = 0; x < width; ++x) {
    std::fill(column.begin(), column.end(), 0.0);
    for (std::size_t c = 0; c < 2; ++c) {
      const std::vector<double>& f =
          spectrum.Frame(samples, static_cast<std::size_t>(x) * hop * 2 + c, 2);
      for (std::size_t k = 0; k < f.size(); ++k) column[k] += f[k] / 2.0;
    }
    Column(column, -120.0, 90.0, rgba, width, x);
  }
  const fs::path png = OutFolder() / "run-spectrogram.png";
  EXPECT_TRUE(platform::Capture::WritePng(png.string(), width, Rows, rgba));
  std::printf("spectrogram: %s (%d x %d, 0.2 s a column, 30 Hz to 24 kHz up the side)\n",
              png.c_str(), width, Rows);
}

TEST(Spectrum, EveryFamilysCentroidSitsWhereItsRecipeSays) {
  platform::Platform host;
  const auto bank = StandInSounds::Bank();
  ASSERT_NE(bank, nullptr);
  struct Heard {
    StandInSounds::Family Family;
    std::vector<double> Power;
    int Clips = 0;
  };
  std::map<std::string, Heard, std::less<>> families;
  Spectrum spectrum;
  double worstShare = 0.0;
  std::string worstClip;
  for (const CueSpec& spec : CueCatalog::All()) {
    const SoundBank::Entry* entry = nullptr;
    ASSERT_TRUE(bank->TryGet(spec.Key, entry)) << spec.Key;
    const StandInSounds::Family family = StandInSounds::FamilyOf(spec);
    ASSERT_FALSE(family.Name.empty()) << spec.Key;
    ASSERT_LT(family.CentroidLowHz, family.CentroidHighHz) << spec.Key;
    Heard& heard = families[std::string(family.Name)];
    if (heard.Clips > 0) {
      EXPECT_EQ(heard.Family.CentroidLowHz, family.CentroidLowHz) << spec.Key;
      EXPECT_EQ(heard.Family.CentroidHighHz, family.CentroidHighHz) << spec.Key;
    }
    heard.Family = family;
    for (const platform::AudioClipPtr& clip : entry->Clips) {
      const std::vector<float> samples = clip->Maker();
      std::vector<double> own;
      spectrum.Add(samples, 0, 1, own);
      heard.Power.resize(own.size(), 0.0);
      for (std::size_t k = 0; k < own.size(); ++k) heard.Power[k] += own[k];
      ++heard.Clips;
      // Nor is any one clip.
      const double share = Band(own, 8000.0, 24001.0) / Band(own, 0.0, 24001.0);
      EXPECT_LE(share, 0.02) << clip->Name;
      if (share > worstShare) {
        worstShare = share;
        worstClip = clip->Name;
      }
    }
  }
  std::printf("%zu keys; the clip with the most above 8 kHz: %s, %.2f %%\n",
              CueCatalog::All().size(), worstClip.c_str(), 100.0 * worstShare);
  // The chart: one band of rows a family, lowest centroid at the left.
  std::vector<const Heard*> order;
  for (const auto& [name, heard] : families) order.push_back(&heard);
  std::sort(order.begin(), order.end(),
            [](const Heard* a, const Heard* b) { return Centroid(a->Power) < Centroid(b->Power); });
  std::printf("%-22s %6s %12s %12s %9s\n", "family", "clips", "centroid Hz", "declared Hz",
              "> 8 kHz");
  constexpr int Band = 12;
  const int width = static_cast<int>(order.size()) * Band;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * Rows * 4);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Heard& heard = *order[i];
    const double centroid = Centroid(heard.Power);
    double total = 0.0;
    double high = 0.0;
    double peak = 0.0;
    for (std::size_t k = 0; k < heard.Power.size(); ++k) {
      total += heard.Power[k];
      if (static_cast<double>(k) * BinHz >= 8000.0) high += heard.Power[k];
      peak = std::max(peak, heard.Power[k]);
    }
    std::printf("%-22s %6d %12.0f %5.0f-%-6.0f %8.2f%%\n", std::string(heard.Family.Name).c_str(),
                heard.Clips, centroid, static_cast<double>(heard.Family.CentroidLowHz),
                static_cast<double>(heard.Family.CentroidHighHz), 100.0 * high / total);
    EXPECT_GE(centroid, heard.Family.CentroidLowHz) << heard.Family.Name;
    EXPECT_LE(centroid, heard.Family.CentroidHighHz) << heard.Family.Name;
    // No family is hiss: what a recipe keeps above 8 kHz is a trace.
    EXPECT_LE(high / total, 0.01) << heard.Family.Name;
    const double peakDb = 10.0 * std::log10(peak);
    for (int x = 0; x < Band - 2; ++x)
      Column(heard.Power, peakDb - 80.0, 80.0, rgba, width, static_cast<int>(i) * Band + x);
  }
  const fs::path png = OutFolder() / "families.png";
  EXPECT_TRUE(platform::Capture::WritePng(png.string(), width, Rows, rgba));
  std::printf("families: %s (a strip each, in the table's order, left to right)\n", png.c_str());
}

}  // namespace
}  // namespace presentation

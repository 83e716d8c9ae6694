/*
 * Mixes a fixed set of voices into an audio block, through a tree of gain groups and a master
 * limiter, with playback control kept apart from rendering. The main thread changes its own copy
 * of a voice and sends a Command through a ring; RenderBlock applies the waiting commands, mixes
 * the voices, limits the sum and copies it to an optional tap. Results travel back through
 * atomics, and an epoch number tells the main thread whether they already reflect its latest
 * change. Update has to be called regularly: it makes the samples clips wait for, starts the
 * voices that need them, releases old clips and feeds the tap's sink. Reset sets the rate and
 * empties the mixer, and voices made before it become inert.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <utility>

#include "platform/audio/Resampler.h"
#include "platform/core/Errors.h"
#include "platform/core/StrictNames.h"

namespace platform {

namespace {

// --- commands from the main thread to the device thread ------------------

enum class Op : std::uint8_t {
  Clip,
  Loop,
  Volume,
  Pitch,
  Pan,
  Group,
  Play,
  Stop,
  Pause,
  Resume,
  Seek,
  // Slot holds a group index here, not a voice.
  GroupGain,
  Limiter,
};

// One flat record serves each Op, so fields an operation has no use for stay zero. Data is a bare
// pointer into a clip's samples; the main thread keeps that clip alive through MainVoice::Clip or
// the Retire list.
struct Command {
  Op Kind;
  std::int32_t Slot;
  std::uint32_t Epoch;
  // Flags travel as 0 or 1, a group as its index, and the positions of Play and Seek in clip
  // frames, not seconds.
  double Value;
  const float* Data;
  std::uint64_t Frames;
  std::int32_t Channels;
  std::int32_t ClipRate;
  // Output frame, on the mixer's own count, at which Play begins; -1 begins with the next block.
  std::int64_t StartFrame;
};

constexpr std::size_t RingCapacity = 4096;

// One thread writes and one reads. Both counters only grow between resets, so Written - Read is
// the number of waiting commands, and a counter modulo RingCapacity is the slot: command 4097
// lands in slot 1.
struct Ring {
  std::array<Command, RingCapacity> Slots{};
  std::atomic<std::uint64_t> Written{0};
  std::atomic<std::uint64_t> Read{0};
};

// --- state of the device thread ------------------------------------------

struct RenderVoice {
  const float* Data = nullptr;
  std::uint64_t Frames = 0;
  int Channels = 1;
  int ClipRate = AudioClip::DefaultRate;
  bool Loop = false;
  float Volume = 1.0f;
  float Pitch = 1.0f;
  float Pan = 0.0f;
  // -1 plays outside the groups, at gain 1.
  int Group = -1;
  bool Playing = false;
  bool Paused = false;
  std::int64_t StartFrame = -1;
  double Position = 0.0;  // clip frames
  // Epoch of the last command applied that changed the clip or the playback; published with the
  // results.
  std::uint32_t Epoch = 0;
};

// What the device thread reports for one voice. Epoch is stored last, with release, so a reader
// that acquires the epoch it expects also sees the Playing and Position stored before it.
struct Published {
  std::atomic<std::uint32_t> Epoch{0};
  std::atomic<bool> Playing{false};
  std::atomic<double> Position{0.0};
};

// --- state of the main thread --------------------------------------------

struct MainVoice {
  bool Used = false;
  AudioClipPtr Clip;
  bool Loop = false;
  float Volume = 1.0f;
  float Pitch = 1.0f;
  float Pan = 0.0f;
  AudioGroup Group;
  bool Playing = false;
  bool Paused = false;
  // Play was asked for before the clip had samples; Update starts the voice once they are made.
  bool WaitsForData = false;
  double Position = 0.0;  // seconds, while the device has not caught up
  // Start time in seconds on Clock(), or -1 for none.
  double Scheduled = -1.0;
  // Raised with each change of clip or playback state. While it differs from the published epoch,
  // the device's report is out of date and the fields here answer instead.
  std::uint32_t Epoch = 0;
};

// Parent is an index into Mixer::Groups, lower than the group's own, or negative at the top of the
// tree.
struct GroupState {
  std::string Name;
  int Parent = -1;
  float Db = 0.0f;
  float HeadroomDb = 0.0f;
};

struct Parameter {
  std::string Name;
  int Group;
};

// A clip no voice holds any more, kept until the device has applied the command that took its
// samples away.
struct Retired {
  AudioClipPtr Clip;
  std::uint64_t After;  // commands written when it was let go
};

// The master bus's limiter, on the device thread.
struct Limiter {
  bool On = true;
  // In double: a float's step near 1 rounds to nothing while the gain is
  // still 2e-4 short, and it would never recover.
  double Gain = 1.0;
  // Per-frame steps of the gain toward its target, from the rate.
  double Attack = 0.0;
  double Release = 0.0;
  // Frames the gain holds after the last frame that lowered it, so it does
  // not swell back between the crests of a low tone and dip at each.
  int HoldFrames = 0;
  // Frames of the hold still to run.
  int Held = 0;
};

// Device thread raises, main thread takes.
struct Meter {
  std::atomic<float> PeakIn{0.0f};
  std::atomic<float> PeakOut{0.0f};
  // Lowest linear gain since the last TakeMeter; 1 means the limiter did not act.
  std::atomic<float> Deepest{1.0f};
  std::atomic<float> GainNow{1.0f};
};

// A ring of interleaved stereo frames from the render side to the main thread. The counters are in
// frames, so frame f sits at floats 2f and 2f + 1, modulo the ring.
struct TapRing {
  // 2 x TapFrames, made on the first tap and kept, so the render side never
  // sees it go.
  std::unique_ptr<float[]> Samples;
  std::atomic<bool> On{false};
  std::atomic<std::uint64_t> Written{0};  // frames
  std::atomic<std::uint64_t> Read{0};
  std::atomic<std::uint64_t> Dropped{0};
  std::function<void(std::span<const float>)> Sink;  // main thread
};

// Both threads' state in one object. Render, GroupGain, RenderFrame, Scratch and Limit belong to
// whoever renders; Voices, Groups and the clip lists belong to the main thread. What crosses
// between them goes through Commands, Out, Frames, Meters and Tapped.
struct Mixer {
  int Rate = AudioClip::DefaultRate;
  // False when the main thread renders by itself through Advance; then Send and Advance must also
  // do the draining another thread would do.
  bool DeviceThread = false;
  Ring Commands;
  std::array<RenderVoice, Audio::MaxVoices> Render{};
  // Gains already multiplied up through the parents, so the render side never walks the tree.
  std::array<float, Audio::MaxGroups> GroupGain{};
  std::array<Published, Audio::MaxVoices> Out{};
  std::atomic<std::uint64_t> Frames{0};
  std::uint64_t RenderFrame = 0;  // device thread's own count
  // Fraction of a frame Advance still owes from its earlier calls.
  double Carry = 0.0;
  std::array<float, 2 * 512> Scratch{};
  Limiter Limit;
  Meter Meters;
  TapRing Tapped;

  std::array<MainVoice, Audio::MaxVoices> Voices{};
  std::vector<GroupState> Groups;
  std::vector<Parameter> Parameters;
  std::vector<Retired> Retire;
  std::vector<AudioClipPtr> Loading;
  // The loads an update is making, swapped with Loading so both keep their
  // room and a load asked for mid-update waits for the next one.
  std::vector<AudioClipPtr> Making;
  // Generation count: an AudioVoice remembers the value it was made under and goes dead when Reset
  // raises it.
  std::uint64_t Resets = 0;
};

// Made on first use, after the resampler is prepared, and never destroyed, so a voice that dies
// during static destruction still finds it.
Mixer& M() {
  static Mixer* mixer = [] {
    Resampler::Prepare();
    return new Mixer();
  }();
  return *mixer;
}

bool Finite(double v) noexcept { return std::isfinite(v); }

void ApplyCommands(Mixer& m) noexcept;

// Main thread only. Waits when the ring is full, so a command is never dropped. The acquire on
// Read makes sure the other side has finished with a slot before it is written again.
void Send(const Command& c) {
  Mixer& m = M();
  Ring& ring = m.Commands;
  const std::uint64_t w = ring.Written.load(std::memory_order_relaxed);
  while (w - ring.Read.load(std::memory_order_acquire) >= RingCapacity) {
    // Full: without a device thread nobody else drains it.
    if (!m.DeviceThread)
      ApplyCommands(m);
    else
      std::this_thread::yield();
  }
  ring.Slots[w % RingCapacity] = c;
  // Release makes the slot's contents visible before the new count is; storing the count first
  // would let the reader take a half-written command.
  ring.Written.store(w + 1, std::memory_order_release);
}

// Stamps the voice's current epoch, so callers must raise Epoch before building a command that
// changes playback.
Command For(Op op, int slot, double value = 0.0) {
  Command c{};
  c.Kind = op;
  c.Slot = slot;
  c.Epoch = slot >= 0 ? M().Voices[static_cast<std::size_t>(slot)].Epoch : 0;
  c.Value = value;
  c.StartFrame = -1;
  return c;
}

// Runs on the rendering side and empties the ring as far as it was filled on entry.
void ApplyCommands(Mixer& m) noexcept {
  Ring& ring = m.Commands;
  const std::uint64_t w = ring.Written.load(std::memory_order_acquire);
  std::uint64_t r = ring.Read.load(std::memory_order_relaxed);
  for (; r < w; ++r) {
    const Command& c = ring.Slots[r % RingCapacity];
    // Group and limiter commands are taken out before Slot is used as a voice index, which it is
    // not for them.
    if (c.Kind == Op::GroupGain) {
      m.GroupGain[static_cast<std::size_t>(c.Slot)] = static_cast<float>(c.Value);
      continue;
    }
    if (c.Kind == Op::Limiter) {
      m.Limit.On = c.Value != 0.0;
      continue;
    }
    RenderVoice& v = m.Render[static_cast<std::size_t>(c.Slot)];
    switch (c.Kind) {
      // Replaces the samples and stops the voice, but leaves loop, volume, pitch, pan and group as
      // they were. A null Data is how a voice lets go of its clip.
      case Op::Clip:
        v.Data = c.Data;
        v.Frames = c.Frames;
        v.Channels = c.Channels;
        v.ClipRate = c.ClipRate;
        v.Playing = false;
        v.Paused = false;
        v.Position = 0.0;
        v.StartFrame = -1;
        v.Epoch = c.Epoch;
        break;
      // This and the next four settings leave Epoch alone: they change neither the playing state
      // nor the position, so the last report stays valid.
      case Op::Loop:
        v.Loop = c.Value != 0.0;
        break;
      case Op::Volume:
        v.Volume = static_cast<float>(c.Value);
        break;
      case Op::Pitch:
        v.Pitch = static_cast<float>(c.Value);
        break;
      case Op::Pan:
        v.Pan = static_cast<float>(c.Value);
        break;
      case Op::Group:
        v.Group = static_cast<int>(c.Value);
        break;
      // Without samples the voice stays stopped, yet it takes the epoch, so the main thread still
      // learns the outcome.
      case Op::Play:
        v.Playing = v.Data != nullptr && v.Frames > 0;
        v.Paused = false;
        v.StartFrame = c.StartFrame;
        v.Position = c.Value;
        v.Epoch = c.Epoch;
        break;
      case Op::Stop:
        v.Playing = false;
        v.Paused = false;
        v.Position = 0.0;
        v.StartFrame = -1;
        v.Epoch = c.Epoch;
        break;
      // A voice that ended before the command arrived does not become paused.
      case Op::Pause:
        v.Paused = v.Playing;
        v.Epoch = c.Epoch;
        break;
      case Op::Resume:
        v.Paused = false;
        v.Epoch = c.Epoch;
        break;
      // Moves the position without starting anything: a stopped voice stays stopped and its next
      // Play begins there.
      case Op::Seek:
        v.Position = c.Value;
        v.Epoch = c.Epoch;
        break;
      case Op::GroupGain:
      case Op::Limiter:
        break;
    }
  }
  // Stored once the whole batch is applied. From here on Send may reuse the slots and Update may
  // free clips whose pointers these commands replaced.
  ring.Read.store(r, std::memory_order_release);
}

void MixVoice(Mixer& m, RenderVoice& v, float* out, std::size_t channels, std::size_t from,
              std::size_t to) noexcept {
  const float group = v.Group >= 0 ? m.GroupGain[static_cast<std::size_t>(v.Group)] : 1.0f;
  const PanGains pan = Audio::PanFor(v.Pan, v.Channels);
  // Step is clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz mixer moves
  // 0.91875 frames at a time.
  const ResampleMix mix{.Step = static_cast<double>(v.Pitch) * v.ClipRate / m.Rate,
                        .Left = v.Volume * group * pan.Left,
                        .Right = v.Volume * group * pan.Right};
  const ResampleClip clip{
      .Data = v.Data, .Frames = v.Frames, .Channels = v.Channels, .Loop = v.Loop};
  // A false result ends the voice; the next report tells the main thread.
  if (!Resampler::Mix(clip, mix, v.Position, out, channels, from, to)) v.Playing = false;
}

// Atomic maximum. A failed exchange reloads `now`, so the loop ends when the value is stored or
// something at least as high is there, even if TakeMeter clears the meter in between.
void RaiseTo(std::atomic<float>& kept, float value) noexcept {
  float now = kept.load(std::memory_order_relaxed);
  while (value > now && !kept.compare_exchange_weak(now, value, std::memory_order_relaxed)) {
  }
}

void LowerTo(std::atomic<float>& kept, float value) noexcept {
  float now = kept.load(std::memory_order_relaxed);
  while (value < now && !kept.compare_exchange_weak(now, value, std::memory_order_relaxed)) {
  }
}

// The identity up to the ceiling, then a tanh curve that meets full scale
// only in the limit, with the slope continuous at the ceiling.
float Knee(float x) noexcept {
  constexpr float c = Audio::LimiterCeiling;
  const float a = std::fabs(x);
  // Written as a negation so that NaN also returns here unchanged.
  if (!(a > c)) return x;
  // With a ceiling of 0.9, an input of 1.1 would give 0.9 + 0.1 x tanh(2), about 0.996. The min
  // keeps float rounding from passing 1.
  const float bent = std::min(1.0f, c + (1.0f - c) * std::tanh((a - c) / (1.0f - c)));
  return x < 0.0f ? -bent : bent;
}

// The master bus of one block: the first two channels, one gain for both.
void LimitBlock(Mixer& m, float* out, std::size_t frames, std::size_t channels) noexcept {
  Limiter& lim = m.Limit;
  float peakIn = 0.0f;
  float peakOut = 0.0f;
  float deepest = 1.0f;
  double gain = lim.Gain;
  for (std::size_t f = 0; f < frames; ++f) {
    float& left = out[f * channels];
    float& right = out[f * channels + 1];
    const float peak = std::max(std::fabs(left), std::fabs(right));
    peakIn = std::max(peakIn, peak);
    if (lim.On) {
      // The gain that would bring this frame's louder channel down to the ceiling: a peak at twice
      // the ceiling wants 0.5.
      const double want =
          peak > Audio::LimiterCeiling ? static_cast<double>(Audio::LimiterCeiling) / peak : 1.0;
      // Attack, hold, then release. Each step covers a fixed share of the remaining distance, so
      // the gain nears its target without a jump, and a frame that lowers it restarts the hold.
      if (want < gain) {
        gain += (want - gain) * lim.Attack;
        lim.Held = lim.HoldFrames;
      } else if (lim.Held > 0) {
        --lim.Held;
      } else {
        gain += (want - gain) * lim.Release;
      }
      // Recovered (within 0.0001 dB): the frames pass untouched again.
      if (gain > 0.99999) gain = 1.0;
      if (gain < 1.0) {
        const auto g = static_cast<float>(gain);
        left *= g;
        right *= g;
        deepest = std::min(deepest, g);
      }
      // The gain follows a sudden peak over several frames, so the first of them can still exceed
      // the ceiling; the knee bends those below full scale.
      left = Knee(left);
      right = Knee(right);
    }
    peakOut = std::max({peakOut, std::fabs(left), std::fabs(right)});
  }
  lim.Gain = gain;
  RaiseTo(m.Meters.PeakIn, peakIn);
  RaiseTo(m.Meters.PeakOut, peakOut);
  LowerTo(m.Meters.Deepest, deepest);
  m.Meters.GainNow.store(static_cast<float>(gain), std::memory_order_relaxed);
}

// Copies the block's first two channels into the tap's ring, as far as it
// has room.
void TapBlock(Mixer& m, const float* out, std::size_t frames, std::size_t channels) noexcept {
  TapRing& tap = m.Tapped;
  // Acquire pairs with the release in Tap, so Samples is allocated by the time On reads true.
  if (!tap.On.load(std::memory_order_acquire)) return;
  const std::uint64_t w = tap.Written.load(std::memory_order_relaxed);
  // Written - Read is what the main thread has not taken yet; the rest of the ring is free.
  const std::uint64_t room = Audio::TapFrames - (w - tap.Read.load(std::memory_order_acquire));
  const std::uint64_t n = std::min<std::uint64_t>(frames, room);
  float* ring = tap.Samples.get();
  for (std::uint64_t f = 0; f < n; ++f) {
    const std::size_t at = 2 * static_cast<std::size_t>((w + f) % Audio::TapFrames);
    ring[at] = out[f * channels];
    ring[at + 1] = out[f * channels + 1];
  }
  // When the ring is full the newest frames are dropped and counted; unread ones are not
  // overwritten.
  if (n < frames) tap.Dropped.fetch_add(frames - n, std::memory_order_relaxed);
  tap.Written.store(w + n, std::memory_order_release);
}

// Main thread: hands what the ring holds to the sink.
void DrainTap(Mixer& m) {
  TapRing& tap = m.Tapped;
  if (!tap.Sink || !tap.Samples) return;
  const std::uint64_t w = tap.Written.load(std::memory_order_acquire);
  std::uint64_t r = tap.Read.load(std::memory_order_relaxed);
  while (r < w) {
    const std::uint64_t at = r % Audio::TapFrames;
    // The longest run before the ring's end, since the sink needs contiguous samples. In a ring of
    // 8 frames with r = 6 and w = 10, the sink is called twice with 2 frames.
    const std::uint64_t n = std::min(w - r, Audio::TapFrames - at);
    tap.Sink(std::span<const float>(tap.Samples.get() + 2 * at, 2 * n));
    r += n;
    // Moved only after the sink returns, because the render side may then overwrite those frames.
    // The sink must copy what it wants to keep.
    tap.Read.store(r, std::memory_order_release);
  }
}

// Mixes `frames` frames onto `out` (already zeroed), at least 2 channels.
void RenderBlock(Mixer& m, float* out, std::size_t frames, std::size_t channels) noexcept {
  // Commands are applied once a block, so changes take effect at block edges; a scheduled start
  // alone is placed within the block.
  ApplyCommands(m);
  const auto begin = static_cast<std::int64_t>(m.RenderFrame);
  const auto end = begin + static_cast<std::int64_t>(frames);
  for (std::size_t s = 0; s < m.Render.size(); ++s) {
    RenderVoice& v = m.Render[s];
    if (v.Playing && !v.Paused) {
      std::size_t from = 0;
      // A start beyond this block leaves the voice silent but still Playing. For a block of frames
      // 1000 to 1511, a start at 1200 mixes from offset 200, one at 1600 waits, and one at 900
      // begins at offset 0.
      if (v.StartFrame >= end) {
        from = frames;
      } else if (v.StartFrame >= 0) {
        from = static_cast<std::size_t>(std::max<std::int64_t>(0, v.StartFrame - begin));
        v.StartFrame = -1;
      }
      if (from < frames) MixVoice(m, v, out, channels, from, frames);
    }
    // Idle voices are published too; otherwise the main thread would never see its Stop or Clip
    // epoch arrive.
    Published& p = m.Out[s];
    // From clip frames to seconds; the max guards the division.
    p.Position.store(v.Position / std::max(v.ClipRate, 1), std::memory_order_relaxed);
    p.Playing.store(v.Playing && !v.Paused, std::memory_order_relaxed);
    p.Epoch.store(v.Epoch, std::memory_order_release);
  }
  // Runs after the voices are summed, and before the tap, which therefore receives the limited
  // signal.
  LimitBlock(m, out, frames, channels);
  TapBlock(m, out, frames, channels);
  m.RenderFrame += frames;
  m.Frames.store(m.RenderFrame, std::memory_order_release);
}

// Multiplies level and headroom from the group up to its root. A group at -6 dB under a parent at
// -6 dB, both with no headroom set aside, gives about 0.25; one silent ancestor gives 0.
float EffectiveGain(const Mixer& m, int group) {
  float gain = 1.0f;
  for (int g = group; g >= 0; g = m.Groups[static_cast<std::size_t>(g)].Parent) {
    const GroupState& state = m.Groups[static_cast<std::size_t>(g)];
    gain *= Audio::ToLinear(state.Db) * Audio::ToLinear(state.HeadroomDb);
  }
  return gain;
}

// Resends each group, because a change to one also alters the gain of the groups below it.
void SendGroupGains(Mixer& m) {
  for (std::size_t g = 0; g < m.Groups.size(); ++g)
    Send(For(Op::GroupGain, static_cast<int>(g), EffectiveGain(m, static_cast<int>(g))));
}

// Call it after sending the command that replaces the clip's samples: the count taken here must
// include that command, or the clip could be freed while the device still reads it.
void Let(Mixer& m, AudioClipPtr clip) {
  if (clip) m.Retire.push_back({std::move(clip), m.Commands.Written.load()});
}

MainVoice& V(int slot) { return M().Voices.at(static_cast<std::size_t>(slot)); }

// True once the device's report includes the voice's latest change.
bool Caught(int slot) {
  return M().Out[static_cast<std::size_t>(slot)].Epoch.load(std::memory_order_acquire) ==
         V(slot).Epoch;
}

// Sends the clip's samples, or a null pointer while they are not loaded; Update sends them again
// when they are.
void SendClip(int slot) {
  MainVoice& v = V(slot);
  Command c = For(Op::Clip, slot);
  if (v.Clip && v.Clip->DataState() == AudioDataState::Loaded) {
    c.Data = v.Clip->Samples.data();
    c.Frames = v.Clip->Frames();
    c.Channels = std::clamp(v.Clip->Channels, 1, 2);
    c.ClipRate = std::max(v.Clip->SampleRate, 1);
    // Other channel counts are not mixed: zero frames make the device refuse Play.
    if (v.Clip->Channels < 1 || v.Clip->Channels > 2) c.Frames = 0;
  }
  Send(c);
}

// The current playing state as the main thread sees it.
bool PlayingNow(int slot) {
  const MainVoice& v = V(slot);
  // The device knows nothing yet of a voice waiting for its samples, so it counts as playing here.
  if (v.WaitsForData) return true;
  if (Caught(slot))
    return M().Out[static_cast<std::size_t>(slot)].Playing.load(std::memory_order_relaxed);
  // The device has not caught up, so answer with what was asked for.
  return v.Playing && !v.Paused;
}

// In seconds. The fallback is the position the last change left in MainVoice.
double PositionNow(int slot) {
  if (Caught(slot) && !V(slot).WaitsForData)
    return M().Out[static_cast<std::size_t>(slot)].Position.load(std::memory_order_relaxed);
  return V(slot).Position;
}

// Starts from the voice's present position, at clock time `at`, or at once when `at` is negative.
void StartVoice(int slot, double at) {
  Mixer& m = M();
  MainVoice& v = V(slot);
  if (!v.Clip) return;
  // Where a stopped or ended voice rests, or where it was sought to.
  const double start = PositionNow(slot);
  v.Paused = false;
  if (v.Clip->DataState() != AudioDataState::Loaded) {
    // This only queues the clip. Update calls StartVoice again with the stored Scheduled time once
    // the samples exist.
    Audio::LoadData(v.Clip);
    v.WaitsForData = true;
    v.Playing = true;
    v.Scheduled = at;
    return;
  }
  v.WaitsForData = false;
  const double seconds = v.Clip->Seconds();
  if (v.Clip->Frames() == 0) {
    // Plays and ends at once.
    ++v.Epoch;
    v.Playing = false;
    v.Position = 0.0;
    Send(For(Op::Stop, slot));
    return;
  }
  // The position was read above, before this raise; afterwards the device's report no longer
  // counts until it has applied the Play.
  ++v.Epoch;
  v.Playing = true;
  v.Position = std::clamp(start, 0.0, seconds);
  // Seconds become clip frames: 0.5 s of a 44100 Hz clip is frame 22050.
  Command c = For(Op::Play, slot, v.Position * v.Clip->SampleRate);
  // The schedule counts output frames instead: 1.5 s on a 48000 Hz mixer is frame 72000.
  if (at >= 0.0) c.StartFrame = std::llround(at * m.Rate);
  v.Scheduled = at;
  Send(c);
}

}  // namespace

namespace Audio {

// -20 dB gives 0.1. SilentDb and below give exactly 0, and so does NaN, through the negated test.
float ToLinear(float db) noexcept {
  if (!(db > SilentDb)) return 0.0f;
  return static_cast<float>(std::pow(10.0, static_cast<double>(db) / 20.0));
}

PanGains PanFor(float pan, int channels) noexcept {
  pan = std::clamp(pan, -1.0f, 1.0f);
  // Stereo is balanced, not moved across: pan 0.5 gives left 0.5 and right 1, and the centre
  // leaves both at 1.
  if (channels > 1) return {std::min(1.0f, 1.0f - pan), std::min(1.0f, 1.0f + pan)};
  // The ends are written out because the cosine of a rounded quarter turn is not exactly 0.
  if (pan <= -1.0f) return {1.0f, 0.0f};
  if (pan >= 1.0f) return {0.0f, 1.0f};
  // Mono is panned at constant power: the squares of the two gains add up to 1, and the centre
  // gives each side about 0.707.
  const double angle = (static_cast<double>(pan) + 1.0) * std::numbers::pi / 4.0;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

// Rewrites the render side's state directly, not through the ring, so no other thread may be
// rendering during the call.
void Reset(int rate, bool deviceThread) {
  if (rate < 1) throw ArgumentError("An audio rate is at least 1 frame a second.");
  Mixer& m = M();
  m.Rate = rate;
  m.DeviceThread = deviceThread;
  ++m.Resets;
  m.Commands.Written.store(0);
  m.Commands.Read.store(0);
  m.Render.fill(RenderVoice{});
  m.GroupGain.fill(1.0f);
  for (Published& p : m.Out) {
    p.Epoch.store(0);
    p.Playing.store(false);
    p.Position.store(0.0);
  }
  m.Frames.store(0);
  m.RenderFrame = 0;
  m.Carry = 0.0;
  m.Limit = Limiter{};
  // The gain steps a frame toward its target by 1 - e^(-1 / (time x rate)).
  m.Limit.Attack = 1.0 - std::exp(-1.0 / (LimiterAttackSeconds * static_cast<double>(rate)));
  m.Limit.Release = 1.0 - std::exp(-1.0 / (LimiterReleaseSeconds * static_cast<double>(rate)));
  m.Limit.HoldFrames = static_cast<int>(std::lround(LimiterHoldSeconds * rate));
  (void)TakeMeter();
  // TakeMeter clears the peaks and the deepest gain but not this one.
  m.Meters.GainNow.store(1.0f);
  m.Tapped.On.store(false);
  m.Tapped.Sink = nullptr;
  // Skips whatever an old tap left unread. The buffer itself is kept for the next tap.
  m.Tapped.Read.store(m.Tapped.Written.load());
  m.Tapped.Dropped.store(0);
  for (MainVoice& v : m.Voices) v = MainVoice{};
  m.Groups.clear();
  m.Parameters.clear();
  m.Retire.clear();
  // Room for the clips a crowded fight's voices let go before the device
  // has passed them, so swapping a voice's clip allocates nothing.
  m.Retire.reserve(4 * static_cast<std::size_t>(MaxVoices));
  // A load asked for and dropped here is asked for again by its next use.
  for (const AudioClipPtr& clip : m.Loading)
    if (clip->State == AudioDataState::Loading) clip->State = AudioDataState::Unloaded;
  m.Loading.clear();
}

// For use once the device has stopped rendering: from then on a full ring is drained by Send
// itself instead of being waited on.
void DetachDevice() noexcept { M().DeviceThread = false; }

int Rate() noexcept { return M().Rate; }
std::uint64_t FramesRendered() noexcept { return M().Frames.load(std::memory_order_acquire); }
// Seconds rendered since Reset. It moves a block at a time and stands still while nothing is
// rendered.
double Clock() noexcept { return static_cast<double>(FramesRendered()) / M().Rate; }

AudioGroup AddGroup(std::string name, AudioGroup parent, float headroomDb) {
  Mixer& m = M();
  if (name.empty()) throw ArgumentError("A mixer group needs a name.");
  if (!Finite(headroomDb) || headroomDb > 0.0f)
    throw ArgumentError("A mixer group's headroom is a finite level of 0 dB or below.");
  for (const GroupState& g : m.Groups)
    if (g.Name == name) throw ArgumentError("Mixer group '" + name + "' exists already.");
  if (m.Groups.size() >= MaxGroups) throw ArgumentError("The mixer holds no more groups.");
  // A parent must exist already, so its index is lower than the new group's and the walk in
  // EffectiveGain cannot loop. A negative index makes a top-level group.
  if (parent.Index >= static_cast<int>(m.Groups.size()))
    throw ArgumentError("Unknown parent group.");
  m.Groups.push_back({std::move(name), parent.Index, 0.0f, headroomDb});
  const int index = static_cast<int>(m.Groups.size()) - 1;
  Send(For(Op::GroupGain, index, EffectiveGain(m, index)));
  return {index};
}

AudioGroup FindGroup(std::string_view name) {
  const Mixer& m = M();
  for (std::size_t g = 0; g < m.Groups.size(); ++g)
    if (m.Groups[g].Name == name) return {static_cast<int>(g)};
  StrictNames::Check("mixer group", name);
  return {};
}

// The view points into the group list, so it must not be kept across AddGroup or Reset.
std::string_view GroupName(AudioGroup group) noexcept {
  const Mixer& m = M();
  if (group.Index < 0 || group.Index >= static_cast<int>(m.Groups.size())) return {};
  return m.Groups[static_cast<std::size_t>(group.Index)].Name;
}

// False for an empty name, an unknown group or a name already taken. Several names may lead to one
// group, and they then share its level.
bool ExposeParameter(std::string name, AudioGroup group) {
  Mixer& m = M();
  if (name.empty() || group.Index < 0 || group.Index >= static_cast<int>(m.Groups.size()))
    return false;
  for (const Parameter& p : m.Parameters)
    if (p.Name == name) return false;
  m.Parameters.push_back({std::move(name), group.Index});
  return true;
}

namespace {
Parameter* FindParameter(std::string_view name) {
  for (Parameter& p : M().Parameters)
    if (p.Name == name) return &p;
  return nullptr;
}
}  // namespace

// Replaces the group's own level; its headroom still applies on top. Infinite and NaN levels are
// refused.
bool SetParameter(std::string_view name, float db) {
  Parameter* p = FindParameter(name);
  if (p == nullptr || !Finite(db)) return false;
  Mixer& m = M();
  m.Groups[static_cast<std::size_t>(p->Group)].Db = db;
  SendGroupGains(m);
  return true;
}

bool GetParameter(std::string_view name, float& db) {
  const Parameter* p = FindParameter(name);
  if (p == nullptr) return false;
  db = M().Groups[static_cast<std::size_t>(p->Group)].Db;
  return true;
}

// Queues the clip for the next Update. The state check keeps a clip from being queued twice.
void LoadData(const AudioClipPtr& clip) {
  if (!clip || clip->DataState() != AudioDataState::Unloaded) return;
  clip->State = AudioDataState::Loading;
  M().Loading.push_back(clip);
}

// Makes the samples at once on the calling thread. A clip without a Maker counts as Loaded with no
// samples, so it plays and ends at once.
void MakeData(const AudioClipPtr& clip) {
  if (!clip || clip->DataState() == AudioDataState::Loaded) return;
  // No voice reads a clip's samples before its state says they are there.
  auto& writable = const_cast<AudioClip&>(*clip);
  writable.Samples = clip->Maker ? clip->Maker() : std::vector<float>{};
  // Set after the samples are in place, since this state is what lets SendClip hand out their
  // pointer.
  clip->State = AudioDataState::Loaded;
}

void Update() {
  Mixer& m = M();
  m.Making.swap(m.Loading);
  // A clip made since it was asked for (MakeData) is not made again.
  for (const AudioClipPtr& clip : m.Making) MakeData(clip);
  m.Making.clear();
  for (int s = 0; s < MaxVoices; ++s) {
    MainVoice& v = V(s);
    if (!v.Used || !v.WaitsForData || !v.Clip || v.Clip->DataState() != AudioDataState::Loaded)
      continue;
    // The device still holds a null pointer for this voice, so the samples must go ahead of Play,
    // which it would refuse otherwise.
    SendClip(s);
    StartVoice(s, v.Scheduled);
  }
  const std::uint64_t done = m.Commands.Read.load(std::memory_order_acquire);
  // A clip let go at count 10 is freed when Read reaches 10, that is, when commands 0 to 9 have
  // been applied.
  std::erase_if(m.Retire, [done](const Retired& r) { return r.After <= done; });
  DrainTap(m);
}

// With fewer than two channels the output is silence and the clock does not move. Samples beyond
// the last whole frame stay zero.
void Render(std::span<float> samples, int channels) noexcept {
  std::fill(samples.begin(), samples.end(), 0.0f);
  if (channels < 2) return;
  RenderBlock(M(), samples.data(), samples.size() / static_cast<std::size_t>(channels),
              static_cast<std::size_t>(channels));
}

void Advance(double seconds, std::vector<float>* capture) {
  Mixer& m = M();
  // No time to render, but waiting commands are still applied; the voices' reports are not
  // renewed.
  if (!(seconds > 0.0) || !Finite(seconds)) {
    ApplyCommands(m);
    return;
  }
  const double want = m.Carry + seconds * m.Rate;
  // A hair of slack so that 1/60 s at 48 kHz counts as 800 frames.
  auto frames = static_cast<std::uint64_t>(std::floor(want + 1e-7));
  // At 22050 Hz, steps of 0.01 s are 220.5 frames: the first call renders 220 and carries 0.5, the
  // second renders 221.
  m.Carry = want - static_cast<double>(frames);
  constexpr std::size_t chunk = 512;
  // Runs at least once, so a step shorter than a frame still applies commands and publishes the
  // voices' state.
  do {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(frames, chunk));
    std::fill(m.Scratch.begin(), m.Scratch.end(), 0.0f);
    RenderBlock(m, m.Scratch.data(), n, 2);
    if (capture != nullptr)
      capture->insert(capture->end(), m.Scratch.begin(),
                      m.Scratch.begin() + static_cast<std::ptrdiff_t>(2 * n));
    // However long the call renders, the tap's ring never fills here.
    if (!m.DeviceThread) DrainTap(m);
    frames -= n;
  } while (frames > 0);
}

// Goes through the ring like the voice commands and acts from the next block; the slot is not
// used.
void SetLimiter(bool on) { Send(For(Op::Limiter, 0, on ? 1.0 : 0.0)); }

// Reads and clears, so each call covers the time since the one before.
MasterMeter TakeMeter() noexcept {
  Meter& meter = M().Meters;
  MasterMeter taken;
  taken.PeakIn = meter.PeakIn.exchange(0.0f, std::memory_order_relaxed);
  taken.PeakOut = meter.PeakOut.exchange(0.0f, std::memory_order_relaxed);
  const float deepest = meter.Deepest.exchange(1.0f, std::memory_order_relaxed);
  // A gain of 0.5 reads as about -6 dB; the floor of 1e-6 keeps the logarithm finite, at -120 dB.
  taken.DeepestGainDb = deepest < 1.0f ? 20.0f * std::log10(std::max(deepest, 1e-6f)) : 0.0f;
  return taken;
}

float LimiterGainDb() noexcept {
  const float gain = M().Meters.GainNow.load(std::memory_order_relaxed);
  return gain < 1.0f ? 20.0f * std::log10(std::max(gain, 1e-6f)) : 0.0f;
}

// Replaces any earlier tap; an empty sink only removes it.
void Tap(std::function<void(std::span<const float>)> sink) {
  Mixer& m = M();
  Untap();
  TapRing& tap = m.Tapped;
  if (!sink) return;
  if (!tap.Samples) tap.Samples = std::make_unique<float[]>(2 * TapFrames);
  tap.Sink = std::move(sink);
  // Whatever an earlier tap left is not this one's.
  tap.Read.store(tap.Written.load(std::memory_order_acquire), std::memory_order_release);
  tap.Dropped.store(0, std::memory_order_relaxed);
  // Last, so the render side finds the buffer and counters ready when it sees the tap on.
  tap.On.store(true, std::memory_order_release);
}

void Untap() {
  Mixer& m = M();
  TapRing& tap = m.Tapped;
  if (!tap.Sink) return;
  tap.On.store(false, std::memory_order_release);
  // Drained after switching off, so the old sink still gets the frames waiting for it.
  DrainTap(m);
  tap.Sink = nullptr;
}

std::uint64_t TapDropped() noexcept { return M().Tapped.Dropped.load(std::memory_order_relaxed); }

std::vector<VoiceInfo> VoiceTable() {
  std::vector<VoiceInfo> rows;
  const Mixer& m = M();
  for (int s = 0; s < MaxVoices; ++s) {
    const MainVoice& v = V(s);
    if (!v.Used) continue;
    double scheduled = -1.0;
    // Shown only while the start still lies ahead; Scheduled itself stays set after the voice has
    // begun.
    if (v.Scheduled >= 0.0 && PlayingNow(s) && Clock() < v.Scheduled) scheduled = v.Scheduled;
    rows.push_back({v.Clip ? v.Clip->Name : std::string{}, std::string(GroupName(v.Group)),
                    v.Volume, v.Pitch, v.Pan, v.Loop, PlayingNow(s), v.Paused, PositionNow(s),
                    scheduled});
  }
  (void)m;
  return rows;
}

}  // namespace Audio

// --- voices ----------------------------------------------------------------

AudioVoice::AudioVoice() {
  Mixer& m = M();
  for (int s = 0; s < Audio::MaxVoices; ++s) {
    MainVoice& v = m.Voices[static_cast<std::size_t>(s)];
    if (v.Used) continue;
    // Continues from the slot's last user, so a report about that user cannot pass for one about
    // this voice.
    const std::uint32_t epoch = v.Epoch + 1;
    v = MainVoice{};
    v.Used = true;
    v.Epoch = epoch;
    _slot = s;
    _resets = m.Resets;
    // The Clip command leaves the device's other settings alone, so the defaults follow one by one
    // to clear those of the slot's last user.
    SendClip(s);
    Send(For(Op::Loop, s, 0.0));
    Send(For(Op::Volume, s, 1.0));
    Send(For(Op::Pitch, s, 1.0));
    Send(For(Op::Pan, s, 0.0));
    Send(For(Op::Group, s, -1.0));
    return;
  }
  throw Error("Every audio voice is taken.");
}

bool AudioVoice::Live() const noexcept { return _slot >= 0 && _resets == M().Resets; }

// The device is told to drop the samples first, and the clip is then retired, not freed. After a
// Reset the slot may belong to another voice, so a dead handle touches nothing.
AudioVoice::~AudioVoice() {
  if (!Live()) return;
  MainVoice& v = V(_slot);
  ++v.Epoch;
  Send(For(Op::Clip, _slot));
  Let(M(), std::move(v.Clip));
  v.Used = false;
  v.Clip.reset();
}

AudioVoice::AudioVoice(AudioVoice&& other) noexcept
    : _slot(std::exchange(other._slot, -1)), _resets(other._resets) {}

AudioVoice& AudioVoice::operator=(AudioVoice&& other) noexcept {
  if (this != &other) {
    // Takes over this voice's slot and frees it at the end of the block, as the destructor would.
    AudioVoice old(std::move(*this));
    _slot = std::exchange(other._slot, -1);
    _resets = other._resets;
  }
  return *this;
}

// Stops the voice and returns it to the start; loop, volume, pitch, pan and group carry over to
// the new clip.
void AudioVoice::SetClip(AudioClipPtr clip) {
  if (!Live()) return;
  MainVoice& v = V(_slot);
  ++v.Epoch;
  AudioClipPtr old = std::exchange(v.Clip, std::move(clip));
  v.Playing = false;
  v.Paused = false;
  v.WaitsForData = false;
  v.Position = 0.0;
  v.Scheduled = -1.0;
  SendClip(_slot);
  Let(M(), std::move(old));
}

const AudioClipPtr& AudioVoice::Clip() const {
  static const AudioClipPtr none;
  return Live() ? V(_slot).Clip : none;
}

void AudioVoice::SetLoop(bool loop) {
  if (!Live()) return;
  V(_slot).Loop = loop;
  Send(For(Op::Loop, _slot, loop ? 1.0 : 0.0));
}
bool AudioVoice::Loop() const { return Live() ? V(_slot).Loop : false; }

// Values outside 0 to 1 are clamped; NaN and infinities leave the volume as it was.
void AudioVoice::SetVolume(float volume) {
  if (!Live()) return;
  if (!Finite(volume)) return;
  V(_slot).Volume = std::clamp(volume, 0.0f, 1.0f);
  Send(For(Op::Volume, _slot, V(_slot).Volume));
}
float AudioVoice::Volume() const { return Live() ? V(_slot).Volume : 0.0f; }

void AudioVoice::SetPitch(float pitch) {
  if (!Live()) return;
  if (!Finite(pitch)) return;
  V(_slot).Pitch = std::max(pitch, Audio::MinPitch);
  Send(For(Op::Pitch, _slot, V(_slot).Pitch));
}
float AudioVoice::Pitch() const { return Live() ? V(_slot).Pitch : 1.0f; }

void AudioVoice::SetPan(float pan) {
  if (!Live()) return;
  if (!Finite(pan)) return;
  V(_slot).Pan = std::clamp(pan, -1.0f, 1.0f);
  Send(For(Op::Pan, _slot, V(_slot).Pan));
}
float AudioVoice::Pan() const { return Live() ? V(_slot).Pan : 0.0f; }

void AudioVoice::SetGroup(AudioGroup group) {
  if (!Live()) return;
  // A group the mixer does not have falls back to the default AudioGroup.
  if (group.Index >= static_cast<int>(M().Groups.size())) group = {};
  V(_slot).Group = group;
  Send(For(Op::Group, _slot, group.Index));
}
AudioGroup AudioVoice::Group() const { return Live() ? V(_slot).Group : AudioGroup{}; }

void AudioVoice::Play() {
  if (!Live()) return;
  // A playing voice starts over; a stopped or ended one plays from where it
  // was sought to.
  if (PlayingNow(_slot) || V(_slot).Paused) {
    V(_slot).Position = 0.0;
    // Raising the epoch makes PositionNow return the 0 just stored; without it StartVoice could
    // resume from the device's old position.
    ++V(_slot).Epoch;
    Send(For(Op::Seek, _slot, 0.0));
  }
  StartVoice(_slot, -1.0);
}

// Begins at the start of the clip at `seconds` on Clock(). A time already past starts with the
// next block.
void AudioVoice::PlayAt(double seconds) {
  if (!Live()) return;
  if (!Finite(seconds)) return;
  V(_slot).Position = 0.0;
  ++V(_slot).Epoch;
  Send(For(Op::Seek, _slot, 0.0));
  StartVoice(_slot, std::max(seconds, 0.0));
}

void AudioVoice::Stop() {
  if (!Live()) return;
  MainVoice& v = V(_slot);
  ++v.Epoch;
  v.Playing = false;
  v.Paused = false;
  v.WaitsForData = false;
  v.Position = 0.0;
  v.Scheduled = -1.0;
  Send(For(Op::Stop, _slot));
}

void AudioVoice::Pause() {
  if (!Live()) return;
  if (!PlayingNow(_slot)) return;
  MainVoice& v = V(_slot);
  // Read before the epoch is raised, while the device's report can still be used.
  v.Position = PositionNow(_slot);
  ++v.Epoch;
  v.Paused = true;
  Send(For(Op::Pause, _slot));
}

void AudioVoice::Resume() {
  if (!Live()) return;
  MainVoice& v = V(_slot);
  if (!v.Paused) return;
  v.Position = PositionNow(_slot);
  ++v.Epoch;
  v.Paused = false;
  Send(For(Op::Resume, _slot));
}

void AudioVoice::Seek(double seconds) {
  if (!Live()) return;
  MainVoice& v = V(_slot);
  if (!Finite(seconds) || !v.Clip) return;
  const double length = v.Clip->Seconds();
  if (length <= 0.0) return;
  double at = 0.0;
  if (v.Loop) {
    // Wraps into the loop for either sign: in a 4 s clip, 10 becomes 2 and -1 becomes 3. The test
    // below catches a result rounded up to the full length.
    at = seconds - length * std::floor(seconds / length);
    if (at >= length) at = 0.0;
  } else {
    at = std::clamp(seconds, 0.0, length);
  }
  const bool playing = PlayingNow(_slot);
  ++v.Epoch;
  v.Position = at;
  // Recomputed because the stored flag stays true when a voice ends by itself on the device; kept,
  // it would show that voice as playing until the Seek is applied.
  v.Playing = playing || v.Paused;
  Send(For(Op::Seek, _slot, at * v.Clip->SampleRate));
}

double AudioVoice::Position() const { return Live() ? PositionNow(_slot) : 0.0; }
bool AudioVoice::Playing() const { return Live() && PlayingNow(_slot); }
bool AudioVoice::Paused() const { return Live() ? V(_slot).Paused : false; }

}  // namespace platform

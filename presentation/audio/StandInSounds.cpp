#include "presentation/audio/StandInSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/assets/Synth.h"
#include "presentation/audio/SoundRules.h"
#include "presentation/kit/CueCatalog.h"

namespace presentation::StandInSounds {

namespace {

namespace S = platform::Synth;

enum class Tone : std::int32_t { Neutral, Fire, Frost, Storm };

bool Has(std::string_view key, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [key](std::string_view w) { return key.find(w) != std::string_view::npos; });
}

Tone ToneOf(std::string_view key) {
  if (Has(key, {"frost", "ice", "glacial", "shatter", "rime", "whiteout", "freeze", "effigy",
                "shard", "bolt.frost"}))
    return Tone::Frost;
  if (Has(key, {"arc", "lightning", "thunder", "storm", "spark", "static", "tempest", "discharge",
                "sentinel", "bolt.storm"}))
    return Tone::Storm;
  if (Has(key, {"fire", "flame", "meteor", "cinder", "ember", "ash", "pyro", "inferno", "lava",
                "heat", "backdraft", "volatile", "eruption", "barrel", "slag", "forg", "polarity"}))
    return Tone::Fire;
  return Tone::Neutral;
}

std::uint64_t Seed(std::string_view key, int variant) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h + static_cast<std::uint64_t>(variant) * 0x9E3779B97F4A7C15ull;
}

// A recipe: its length in frames is known before its samples are made.
struct Recipe {
  float Seconds = 0.3f;
  float Crossfade = 0.0f;  // above 0: a seamless loop, shorter by as much
  std::function<platform::AudioClip(int rate)> Make;
};

float Base(Tone tone) {
  switch (tone) {
    case Tone::Fire:
      return 180.0f;
    case Tone::Frost:
      return 880.0f;
    case Tone::Storm:
      return 420.0f;
    default:
      return 330.0f;
  }
}

// Noise shaped by the element: fire low and breathy, frost thin and bright,
// storm crackling; neutral in between.
platform::AudioClip ToneNoise(Tone tone, float seconds, std::uint64_t seed, float amplitude,
                              int rate) {
  platform::AudioClip noise = S::Noise("n", seconds, seed, amplitude, rate);
  switch (tone) {
    case Tone::Fire:
      S::Filter(noise, S::Biquad(S::Biquad::Kind::LowPass, 900.0f, 0.9f, rate));
      break;
    case Tone::Frost:
      S::Filter(noise, S::Biquad(S::Biquad::Kind::BandPass, 5200.0f, 2.5f, rate));
      break;
    case Tone::Storm:
      S::Filter(noise, S::Biquad(S::Biquad::Kind::HighPass, 2200.0f, 0.7f, rate));
      break;
    default:
      S::Filter(noise, S::Biquad(S::Biquad::Kind::BandPass, 1500.0f, 1.0f, rate));
      break;
  }
  return noise;
}

platform::AudioClip Osc(S::Wave wave, float from, float to, float seconds, float amplitude,
                        int rate) {
  return S::Oscillator("o", {.Shape = wave,
                             .Frequency = from,
                             .EndFrequency = to,
                             .Seconds = seconds,
                             .Amplitude = amplitude,
                             .SampleRate = rate});
}

Recipe Cast(Tone tone, std::uint64_t seed) {
  return {0.45f, 0.0f, [tone, seed](int rate) {
            platform::AudioClip clip = ToneNoise(tone, 0.45f, seed, 0.5f, rate);
            const float f = Base(tone);
            const S::Wave wave = tone == Tone::Storm   ? S::Wave::Square
                                 : tone == Tone::Frost ? S::Wave::Triangle
                                                       : S::Wave::Saw;
            S::Mix(clip, Osc(wave, f * 1.6f, f * 0.7f, 0.45f, 0.25f, rate));
            S::Apply(clip, {.Attack = 0.01f, .Decay = 0.12f, .Sustain = 0.35f, .Release = 0.25f});
            return clip;
          }};
}

Recipe Hit(Tone tone, std::uint64_t seed, float seconds, float body) {
  return {seconds, 0.0f, [tone, seed, seconds, body](int rate) {
            platform::AudioClip clip = ToneNoise(tone, seconds, seed, 0.7f, rate);
            S::Mix(clip, Osc(S::Wave::Sine, body * 1.5f, body * 0.5f, seconds, 0.6f, rate));
            S::Apply(clip, {.Attack = 0.002f,
                            .Decay = seconds * 0.3f,
                            .Sustain = 0.2f,
                            .Release = seconds * 0.6f});
            return clip;
          }};
}

Recipe WindUp(Tone tone, std::uint64_t seed) {
  return {0.6f, 0.0f, [tone, seed](int rate) {
            platform::AudioClip clip = ToneNoise(tone, 0.6f, seed, 0.35f, rate);
            const float f = Base(tone) * 0.5f;
            S::Mix(clip, Osc(S::Wave::Saw, f, f * 2.2f, 0.6f, 0.3f, rate));
            S::Filter(clip, S::OnePole(S::OnePole::Kind::LowPass, 2400.0f, rate));
            S::Apply(clip, {.Attack = 0.45f, .Decay = 0.05f, .Sustain = 0.8f, .Release = 0.1f});
            return clip;
          }};
}

Recipe LoopBed(Tone tone, std::uint64_t seed, float low) {
  return {2.2f, 0.2f, [tone, seed, low](int rate) {
            platform::AudioClip clip = ToneNoise(tone, 2.2f, seed, 0.3f, rate);
            S::Mix(clip, Osc(S::Wave::Sine, low, low, 2.2f, 0.25f, rate));
            S::Mix(clip, Osc(S::Wave::Triangle, low * 1.5f, low * 1.5f, 2.2f, 0.1f, rate));
            return S::Seamless(std::move(clip), 0.2f);
          }};
}

Recipe Boss(Tone tone, std::uint64_t seed, bool windUp) {
  const float seconds = windUp ? 0.9f : 0.7f;
  return {seconds, 0.0f, [tone, seed, seconds, windUp](int rate) {
            platform::AudioClip clip = ToneNoise(tone, seconds, seed, 0.6f, rate);
            S::Filter(clip, S::OnePole(S::OnePole::Kind::LowPass, 1800.0f, rate));
            S::Mix(clip, Osc(S::Wave::Saw, windUp ? 45.0f : 90.0f, windUp ? 110.0f : 38.0f, seconds,
                             0.45f, rate));
            if (windUp)
              S::Apply(clip, {.Attack = 0.7f, .Decay = 0.05f, .Sustain = 0.9f, .Release = 0.15f});
            else
              S::Apply(clip, {.Attack = 0.003f, .Decay = 0.2f, .Sustain = 0.4f, .Release = 0.45f});
            return clip;
          }};
}

// Notes in semitones over a root, each `step` seconds apart.
Recipe Arpeggio(float root, std::initializer_list<int> notes, float step, float ring, S::Wave wave,
                float amplitude) {
  const std::vector<int> list(notes);
  const float seconds = step * static_cast<float>(list.size() - 1) + ring;
  return {
      seconds, 0.0f, [root, list, step, ring, wave, amplitude, seconds](int rate) {
        platform::AudioClip clip = Osc(wave, root, 0.0f, 0.0f, 0.0f, rate);
        clip.Samples.assign(static_cast<std::size_t>(std::llround(seconds * rate)), 0.0f);
        for (std::size_t i = 0; i < list.size(); ++i) {
          const float f = root * std::pow(2.0f, static_cast<float>(list[i]) / 12.0f);
          platform::AudioClip note = Osc(wave, f, 0.0f, ring, amplitude, rate);
          S::Apply(
              note,
              {.Attack = 0.004f, .Decay = ring * 0.3f, .Sustain = 0.3f, .Release = ring * 0.7f});
          S::Mix(clip, note, 1.0f,
                 static_cast<std::size_t>(std::llround(step * static_cast<float>(i) * rate)));
        }
        clip.Samples.resize(static_cast<std::size_t>(std::llround(seconds * rate)));
        return clip;
      }};
}

Recipe Click(float frequency, float seconds) {
  return {seconds, 0.0f, [frequency, seconds](int rate) {
            platform::AudioClip clip =
                Osc(S::Wave::Sine, frequency, frequency * 0.8f, seconds, 0.5f, rate);
            S::Apply(clip, {.Attack = 0.002f,
                            .Decay = seconds * 0.4f,
                            .Sustain = 0.2f,
                            .Release = seconds * 0.5f});
            return clip;
          }};
}

// A boss drone: a low hum of a root and its fifth, each doubled a little
// sharp so the two beat slowly, over a dark rumble; the Forge's is a
// furnace, saw-toothed and roaring.
Recipe Drone(bool furnace, std::uint64_t seed) {
  return {4.3f, 0.3f, [furnace, seed](int rate) {
            const float root = furnace ? 55.0f : 110.0f;
            platform::AudioClip clip = S::Noise("n", 4.3f, seed, furnace ? 0.5f : 0.3f, rate);
            S::Filter(clip,
                      S::Biquad(S::Biquad::Kind::LowPass, furnace ? 260.0f : 180.0f, 0.8f, rate));
            const S::Wave wave = furnace ? S::Wave::Saw : S::Wave::Sine;
            for (const auto& [ratio, level] :
                 {std::pair{1.0f, 0.22f}, {1.0062f, 0.18f}, {1.5f, 0.1f}, {1.5093f, 0.08f}})
              S::Mix(clip, Osc(wave, root * ratio, root * ratio, 4.3f, level, rate));
            if (furnace) S::Filter(clip, S::Biquad(S::Biquad::Kind::LowPass, 420.0f, 0.7f, rate));
            return S::Seamless(std::move(clip), 0.3f);
          }};
}

// Noise through a filter, shaped by an envelope.
platform::AudioClip Burst(float seconds, std::uint64_t seed, float amplitude, S::Biquad filter,
                          const S::Envelope& envelope, int rate) {
  platform::AudioClip clip = S::Noise("n", seconds, seed, amplitude, rate);
  S::Filter(clip, filter);
  S::Apply(clip, envelope);
  return clip;
}

// A sine gliding from one pitch to another, shaped by an envelope.
platform::AudioClip Note(float from, float to, float seconds, float amplitude,
                         const S::Envelope& envelope, int rate) {
  platform::AudioClip clip = Osc(S::Wave::Sine, from, to, seconds, amplitude, rate);
  S::Apply(clip, envelope);
  return clip;
}

// A clock's tick: a short bright knock with a click of noise on its front.
Recipe Tick(std::uint64_t seed) {
  return {0.09f, 0.0f, [seed](int rate) {
            platform::AudioClip clip =
                Burst(0.09f, seed, 0.5f, S::Biquad(S::Biquad::Kind::BandPass, 3200.0f, 3.0f, rate),
                      {.Attack = 0.0005f, .Decay = 0.008f, .Sustain = 0.0f}, rate);
            S::Mix(
                clip,
                Note(1760.0f, 1500.0f, 0.09f, 0.45f,
                     {.Attack = 0.001f, .Decay = 0.03f, .Sustain = 0.1f, .Release = 0.055f}, rate));
            return clip;
          }};
}

// The level-up: a quick rising major arpeggio ringing into a held bright
// chord with a high shimmer.
Recipe LevelUp() {
  Recipe run = Arpeggio(523.3f, {0, 4, 7, 12}, 0.08f, 0.5f, S::Wave::Triangle, 0.28f);
  const float seconds = 1.3f;
  return {seconds, 0.0f, [run, seconds](int rate) {
            platform::AudioClip clip = run.Make(rate);
            const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
            const auto at = static_cast<std::size_t>(std::llround(0.24 * rate));
            for (const int note : {12, 16, 19, 24}) {
              const float f = 523.3f * std::pow(2.0f, static_cast<float>(note) / 12.0f);
              S::Mix(clip,
                     Note(f, f, seconds - 0.24f, 0.09f,
                          {.Attack = 0.06f, .Decay = 0.2f, .Sustain = 0.6f, .Release = 0.7f}, rate),
                     1.0f, at);
            }
            clip.Samples.resize(frames, 0.0f);
            return clip;
          }};
}

// A giant iron foot landing: a deep thump falling in pitch, the dull crunch
// of the floor and the ring of the metal shin.
Recipe Footfall(std::uint64_t seed) {
  return {
      0.8f, 0.0f, [seed](int rate) {
        platform::AudioClip clip =
            Burst(0.8f, seed, 0.9f, S::Biquad(S::Biquad::Kind::LowPass, 320.0f, 0.9f, rate),
                  {.Attack = 0.002f, .Decay = 0.12f, .Sustain = 0.1f, .Release = 0.4f}, rate);
        S::Mix(clip,
               Note(80.0f, 32.0f, 0.8f, 0.8f,
                    {.Attack = 0.003f, .Decay = 0.25f, .Sustain = 0.25f, .Release = 0.5f}, rate));
        const auto late = static_cast<std::size_t>(std::llround(0.005 * rate));
        for (const auto& [f, level] : {std::pair{311.0f, 0.07f}, {487.0f, 0.05f}, {733.0f, 0.035f}})
          S::Mix(clip,
                 Note(f, f, 0.5f, level,
                      {.Attack = 0.002f, .Decay = 0.1f, .Sustain = 0.3f, .Release = 0.38f}, rate),
                 1.0f, late);
        clip.Samples.resize(static_cast<std::size_t>(std::llround(0.8 * rate)));
        return clip;
      }};
}

// A heavy leg swinging up: the groan of a joint rising under load and the
// hiss of its hydraulics, held until the leg settles.
Recipe Leg(std::uint64_t seed) {
  return {1.0f, 0.0f, [seed](int rate) {
            platform::AudioClip clip = S::Noise("n", 1.0f, seed, 0.35f, rate);
            S::Filter(clip, S::Biquad(S::Biquad::Kind::BandPass, 2600.0f, 1.2f, rate));
            platform::AudioClip groan = Osc(S::Wave::Saw, 62.0f, 96.0f, 1.0f, 0.3f, rate);
            S::Filter(groan, S::Biquad(S::Biquad::Kind::LowPass, 500.0f, 2.0f, rate));
            S::Mix(clip, groan);
            S::Apply(clip, {.Attack = 0.12f, .Decay = 0.2f, .Sustain = 0.7f, .Release = 0.35f});
            return clip;
          }};
}

struct Stem {
  float Tempo;
  float Root;
};

Stem StemFor(std::string_view key) {
  if (key == Cues::MusicHub) return {96.0f, 98.0f};
  if (key == Cues::MusicLibraryNormal) return {100.0f, 110.0f};
  if (key == Cues::MusicForgeNormal) return {120.0f, 82.4f};
  if (key == Cues::MusicCatacombNormal) return {88.0f, 73.4f};
  if (key == Cues::MusicBossWarden) return {140.0f, 87.3f};
  return {110.0f, 92.5f};
}

// The family a key belongs to decides its recipe; the element its colour.
Recipe RecipeFor(const CueSpec& spec, int variant) {
  const std::string_view key = spec.Key;
  const Tone tone = ToneOf(key);
  const std::uint64_t seed = Seed(key, variant);
  auto starts = [key](std::string_view prefix) { return key.substr(0, prefix.size()) == prefix; };
  if (key == Cues::WardenDrone || key == Cues::ForgeDrone)
    return Drone(key == Cues::ForgeDrone, seed);
  if (key == Cues::RunVoteCount) return Tick(seed);
  if (key == Cues::StingLevelUp) return LevelUp();
  if (key == Cues::ForgeFootfall) return Footfall(seed);
  if (key == Cues::ForgeLeg) return Leg(seed);
  if (spec.Group == CueGroup::Music) {
    const Stem stem = StemFor(key);
    const S::Stem s{.Tempo = stem.Tempo,
                    .BeatsPerBar = 4,
                    .Bars = 4,
                    .Root = stem.Root,
                    .Seed = seed,
                    .Amplitude = 0.35f};
    const float seconds = 4.0f * 4.0f * 60.0f / stem.Tempo;
    return {seconds, 0.0f, [s](int rate) {
              S::Stem at = s;
              at.SampleRate = rate;
              return S::MusicStem("m", at);
            }};
  }
  if (spec.Group == CueGroup::Sting) {
    if (key == Cues::StingRunLose)
      return Arpeggio(220.0f, {7, 3, 0, -5}, 0.22f, 0.9f, S::Wave::Triangle, 0.35f);
    if (key == Cues::HubClassClaim)
      return Arpeggio(392.0f, {0, 7, 12}, 0.08f, 0.6f, S::Wave::Triangle, 0.3f);
    return Arpeggio(523.3f, {0, 4, 7, 12}, 0.09f, 0.7f, S::Wave::Triangle, 0.3f);
  }
  if (spec.Group == CueGroup::Ui) {
    if (key == Cues::RunPayXp) return LoopBed(Tone::Frost, seed, 660.0f);
    if (key == Cues::RunPayCoin) return Click(2400.0f + 90.0f * static_cast<float>(variant), 0.08f);
    if (key == Cues::RunPayCoinLand)
      return Arpeggio(1568.0f, {0, 7}, 0.05f, 0.25f, S::Wave::Sine, 0.3f);
    if (key == Cues::UiRefused) return Click(180.0f, 0.14f);
    if (key == Cues::UiBack) return Click(700.0f, 0.07f);
    if (key == Cues::UiConfirm) return Arpeggio(880.0f, {0, 7}, 0.05f, 0.12f, S::Wave::Sine, 0.35f);
    return Click(key == Cues::UiHover || key == Cues::UiTreeHover ? 1800.0f : 1200.0f, 0.05f);
  }
  if (spec.Loop) {
    if (key == Cues::BarrelFuse) return LoopBed(Tone::Storm, seed, 1200.0f);
    if (key == Cues::PlayerReviving) return LoopBed(Tone::Neutral, seed, 440.0f);
    return LoopBed(tone, seed, Base(tone) * 0.5f);
  }
  if (starts("cast.")) return Cast(tone, seed);
  if (starts("warden.") || starts("forge.") || starts("boss.") || starts("hazard."))
    return Boss(tone, seed, Has(key, {"windup", "sink", "emerge", "attune"}));
  if (starts("enemy.death") || starts("death.")) return Hit(tone, seed, 0.5f, 120.0f);
  if (Has(key, {"crouch", "paw", "swell", "spawn_warning", "mender.cast"}))
    return WindUp(tone, seed);
  if (starts("enemy.")) return Hit(tone, seed, 0.3f, 160.0f);
  if (starts("run.") || starts("item.") || key == Cues::CalloutPing || key == Cues::PlayerRevived)
    return Arpeggio(659.3f, {0, 5}, 0.07f, 0.35f, S::Wave::Sine, 0.3f);
  if (starts("player.")) return Hit(tone, seed, 0.35f, 220.0f);
  // Impacts, areas, strikes, facets and the rest of the spell family.
  return Hit(tone, seed, 0.32f, Base(tone) * 0.6f);
}

int VariantsOf(const CueSpec& spec) {
  if (spec.Key == Cues::RollBoulder) return 3;
  if (spec.Loop || spec.Group == CueGroup::Music || spec.Group == CueGroup::Sting) return 1;
  return 2;
}

// A clip whose samples its recipe makes on its first load; its length is
// known before.
platform::AudioClipPtr Clip(std::string name, Recipe recipe, int rate) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->Name = std::move(name);
  clip->SampleRate = rate;
  clip->Channels = 1;
  const auto frames =
      static_cast<std::size_t>(std::llround(static_cast<double>(recipe.Seconds) * rate));
  const auto fade =
      static_cast<std::size_t>(std::llround(static_cast<double>(recipe.Crossfade) * rate));
  clip->DeclaredFrames = frames - std::min(frames, fade);
  const std::size_t declared = clip->DeclaredFrames;
  clip->Maker = [make = std::move(recipe.Make), rate, declared] {
    platform::AudioClip made = make(rate);
    // The declared length is what schedules read before the data exists.
    made.Samples.resize(declared, 0.0f);
    return std::move(made.Samples);
  };
  return clip;
}

}  // namespace

std::shared_ptr<const SoundBank> Bank() {
  static std::shared_ptr<const SoundBank> bank;
  static int bankRate = 0;
  const int rate = platform::Audio::Rate();
  if (bank && bankRate == rate) return bank;
  std::vector<SoundBank::Entry> entries;
  entries.reserve(CueCatalog::All().size());
  for (const CueSpec& spec : CueCatalog::All()) {
    SoundBank::Entry entry;
    entry.Key = std::string(spec.Key);
    const int variants = VariantsOf(spec);
    for (int v = 0; v < variants; ++v)
      entry.Clips.push_back(
          Clip("Sounds/" + entry.Key + (variants > 1 ? "#" + std::to_string(v) : ""),
               RecipeFor(spec, v), rate));
    const bool oneShot = !spec.Loop && spec.Group != CueGroup::Music;
    entry.PitchJitter = oneShot && spec.Group != CueGroup::Ui ? 0.04f : 0.0f;
    entry.VolumeJitterDb = oneShot ? 1.0f : 0.0f;
    entry.VolumeDb = spec.Group == CueGroup::Music ? -10.0f : spec.Loop ? -9.0f : -6.0f;
    if (spec.Group == CueGroup::Music) {
      entry.Bpm = StemFor(spec.Key).Tempo;
      entry.BeatsPerBar = 4;
    }
    entries.push_back(std::move(entry));
  }
  auto made = std::make_shared<SoundBank>();
  made->Configure(std::move(entries));
  bank = made;
  bankRate = rate;
  return bank;
}

std::shared_ptr<const AudioMixer> Mixer() {
  namespace A = platform::Audio;
  float db = 0.0f;
  if (!A::GetParameter(AudioVolumes::Master, db)) {
    const platform::AudioGroup master = A::AddGroup("Master");
    const platform::AudioGroup sfx = A::AddGroup("Sfx", master, SfxHeadroomDb);
    A::AddGroup("Stings", sfx);
    const platform::AudioGroup ui = A::AddGroup("UI", master);
    const platform::AudioGroup music = A::AddGroup("Music", master);
    A::ExposeParameter(std::string(AudioVolumes::Master), master);
    A::ExposeParameter(std::string(AudioVolumes::Sfx), sfx);
    A::ExposeParameter(std::string(AudioVolumes::Ui), ui);
    A::ExposeParameter(std::string(AudioVolumes::Music), music);
  }
  std::vector<AudioMixer::Group> groups;
  for (const char* name : {"Master", "Sfx", "Stings", "UI", "Music"})
    groups.push_back({name, A::FindGroup(name)});
  return std::make_shared<const AudioMixer>(std::move(groups));
}

}  // namespace presentation::StandInSounds

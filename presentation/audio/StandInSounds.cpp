#include "presentation/audio/StandInSounds.h"

#include <algorithm>
#include <array>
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

// A recipe: its length in frames is known before its samples are made, and
// the band its family's centroid sits in before anyone listens.
struct Recipe {
  float Seconds = 0.3f;
  float Crossfade = 0.0f;  // above 0: a seamless loop, shorter by as much
  std::function<platform::AudioClip(int rate)> Make;
  Family Kind;
};

// A family's name and centroid band for each element, neutral first.
struct Voiced {
  std::array<std::string_view, 4> Names;
  std::array<std::pair<float, float>, 4> Centroids;
};

Family Of(const Voiced& voiced, Tone tone) {
  const auto i = static_cast<std::size_t>(tone);
  return {voiced.Names[i], voiced.Centroids[i].first, voiced.Centroids[i].second};
}

// Fire sits low and warm, storm in the presence band, frost above it; the
// tonal families sit where their notes are.
constexpr Voiced CastFamily{{"cast", "cast fire", "cast frost", "cast storm"},
                            {{{350, 1300}, {300, 1000}, {1800, 4200}, {900, 2600}}}};
constexpr Voiced HitFamily{{"hit", "hit fire", "hit frost", "hit storm"},
                           {{{250, 1200}, {200, 900}, {1500, 4200}, {700, 2600}}}};
constexpr Voiced DeathFamily{{"death", "death fire", "death frost", "death storm"},
                             {{{200, 1000}, {200, 900}, {1500, 4200}, {700, 2600}}}};
constexpr Voiced EnemyFamily{
    {"enemy attack", "enemy attack fire", "enemy attack frost", "enemy attack storm"},
    {{{250, 1200}, {200, 900}, {1500, 4200}, {700, 2600}}}};
constexpr Voiced LoopFamily{{"loop", "loop fire", "loop frost", "loop storm"},
                            {{{200, 1200}, {150, 900}, {1200, 4200}, {600, 2600}}}};
constexpr Voiced TellFamily{{"tell", "tell fire", "tell frost", "tell storm"},
                            {{{200, 1200}, {150, 900}, {1200, 4200}, {600, 2600}}}};
constexpr Voiced BossStrikeFamily{
    {"boss strike", "boss strike fire", "boss strike frost", "boss strike storm"},
    {{{100, 800}, {100, 700}, {800, 3500}, {400, 2200}}}};
constexpr Voiced BossWindUpFamily{
    {"boss wind-up", "boss wind-up fire", "boss wind-up frost", "boss wind-up storm"},
    {{{100, 800}, {100, 700}, {800, 3500}, {400, 2200}}}};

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

platform::AudioClip Osc(S::Wave wave, float from, float to, float seconds, float amplitude,
                        int rate) {
  return S::Oscillator("o", {.Shape = wave,
                             .Frequency = from,
                             .EndFrequency = to,
                             .Seconds = seconds,
                             .Amplitude = amplitude,
                             .SampleRate = rate});
}

// Scales a layer to a root-mean-square level, so a narrow band of noise
// sounds as loud as the wide one it was cut from.
void ToRms(platform::AudioClip& clip, float rms) {
  double sum = 0.0;
  for (float s : clip.Samples) sum += static_cast<double>(s) * s;
  if (clip.Samples.empty() || sum <= 0.0) return;
  S::Scale(clip,
           rms / static_cast<float>(std::sqrt(sum / static_cast<double>(clip.Samples.size()))));
}

// Scales a finished clip so its loudest sample is `peak`.
void ToPeak(platform::AudioClip& clip, float peak) {
  float most = 0.0f;
  for (float s : clip.Samples) most = std::max(most, std::fabs(s));
  if (most > 0.0f) S::Scale(clip, peak / most);
}

// A band of noise at a level.
platform::AudioClip Hiss(float seconds, std::uint64_t seed, float lowHz, float highHz, float rms,
                         int rate) {
  platform::AudioClip clip = S::Noise("n", seconds, seed, 1.0f, rate);
  S::Band(clip, lowHz, highHz);
  ToRms(clip, rms);
  return clip;
}

// A sine gliding from one pitch to another, shaped by an envelope.
platform::AudioClip Note(float from, float to, float seconds, float amplitude,
                         const S::Envelope& envelope, int rate) {
  platform::AudioClip clip = Osc(S::Wave::Sine, from, to, seconds, amplitude, rate);
  S::Apply(clip, envelope);
  return clip;
}

// Glass: a few inharmonic sine partials struck together and ringing away,
// the highest under 7 kHz.
platform::AudioClip Glass(float seconds, std::uint64_t seed, float rms, float ring, int rate) {
  constexpr float roots[] = {1397.0f, 1568.0f, 1760.0f, 1865.0f};
  const float root = roots[seed % 4];
  platform::AudioClip clip = Osc(S::Wave::Sine, root, root, seconds, 1.0f, rate);
  for (const auto& [ratio, level] : {std::pair{2.32f, 0.7f}, {3.41f, 0.45f}})
    S::Mix(clip, Osc(S::Wave::Sine, root * ratio, root * ratio, seconds, level, rate));
  S::Ring(clip, ring);
  ToRms(clip, rms);
  return clip;
}

// The sound of an element over `seconds`, before its envelope: fire a warm
// roar under the pops of its crackle; frost a thin high shimmer under glassy
// ringing partials; storm an electric buzz spat through with sharp snaps;
// the rest a plain band of noise in the middle.
platform::AudioClip Colour(Tone tone, float seconds, std::uint64_t seed, float rms, int rate) {
  switch (tone) {
    case Tone::Fire: {
      platform::AudioClip clip = Hiss(seconds, seed, 70.0f, 800.0f, rms, rate);
      platform::AudioClip crackle = S::Crackle("c", seconds, seed + 1, 40.0f, 1.0f, rate);
      S::Band(crackle, 600.0f, 3000.0f);
      ToRms(crackle, rms * 0.45f);
      S::Mix(clip, crackle);
      return clip;
    }
    case Tone::Frost: {
      platform::AudioClip clip = Hiss(seconds, seed, 2500.0f, 6000.0f, rms * 0.5f, rate);
      S::Mix(clip, Glass(seconds, seed, rms, std::max(0.08f, seconds * 0.4f), rate));
      return clip;
    }
    case Tone::Storm: {
      platform::AudioClip clip = Osc(S::Wave::Saw, 110.0f, 104.0f, seconds, 1.0f, rate);
      S::Band(clip, 150.0f, 3200.0f);
      ToRms(clip, rms * 0.6f);
      platform::AudioClip snaps = S::Crackle("c", seconds, seed + 1, 70.0f, 1.0f, rate);
      S::Band(snaps, 1200.0f, 5000.0f);
      ToRms(snaps, rms * 0.7f);
      S::Mix(clip, snaps);
      S::Mix(clip, Hiss(seconds, seed, 1000.0f, 4000.0f, rms * 0.4f, rate));
      return clip;
    }
    default:
      return Hiss(seconds, seed, 180.0f, 2000.0f, rms, rate);
  }
}

// A spell leaving the hand: the element's sound swelling in fast and
// falling away, over the voice of the element (a falling warm saw for fire,
// struck glass for frost, a dropping buzz for storm, a falling tone).
Recipe Cast(Tone tone, std::uint64_t seed) {
  return {0.45f, 0.0f,
          [tone, seed](int rate) {
            platform::AudioClip clip = Colour(tone, 0.45f, seed, 0.2f, rate);
            S::Apply(clip, {.Attack = 0.02f, .Decay = 0.12f, .Sustain = 0.45f, .Release = 0.28f});
            platform::AudioClip voice;
            if (tone == Tone::Frost) {
              voice = Glass(0.45f, seed + 2, 0.14f, 0.15f, rate);
            } else {
              const float f = Base(tone);
              voice = Osc(tone == Tone::Neutral ? S::Wave::Sine : S::Wave::Saw, f * 1.6f, f * 0.7f,
                          0.45f, 1.0f, rate);
              S::Band(voice, 0.0f, tone == Tone::Storm ? 3000.0f : 1400.0f);
              ToRms(voice, 0.1f);
              S::Apply(voice, {.Attack = 0.01f, .Decay = 0.15f, .Sustain = 0.4f, .Release = 0.25f});
            }
            S::Mix(clip, voice);
            ToPeak(clip, 0.7f);
            return clip;
          },
          Of(CastFamily, tone)};
}

// A blow landing: a burst of the element struck in two milliseconds and
// dying away, and a body that thumps and falls in pitch.
Recipe Hit(Tone tone, std::uint64_t seed, float seconds, float body, const Voiced& family) {
  return {seconds, 0.0f,
          [tone, seed, seconds, body](int rate) {
            platform::AudioClip clip = Colour(tone, seconds, seed, 0.25f, rate);
            S::Ring(clip, seconds * 0.25f);
            S::Mix(clip, Note(body * 1.5f, body * 0.5f, seconds, 0.35f,
                              {.Attack = 0.002f, .Decay = seconds * 0.3f, .Sustain = 0.2f}, rate));
            S::Apply(clip, {.Attack = 0.002f, .Release = seconds * 0.4f});
            ToPeak(clip, 0.75f);
            return clip;
          },
          Of(family, tone)};
}

// Air pushed past: a band of noise swelling and falling away, brightest
// at its middle, over a breath of low tone.
Recipe Whoosh(std::uint64_t seed, float seconds) {
  return {seconds,
          0.0f,
          [seed, seconds](int rate) {
            platform::AudioClip clip = Hiss(seconds, seed, 250.0f, 900.0f, 0.2f, rate);
            platform::AudioClip edge = Hiss(seconds, seed + 1, 900.0f, 2600.0f, 0.1f, rate);
            S::Apply(edge, {.Attack = seconds * 0.45f, .Release = seconds * 0.5f});
            S::Mix(clip, edge);
            S::Apply(clip, {.Attack = seconds * 0.35f, .Release = seconds * 0.6f});
            ToPeak(clip, 0.6f);
            return clip;
          },
          {"whoosh", 400, 1400}};
}

// A knock: a band of noise struck and ringing away fast under a blip that
// drops in pitch. Weight meeting the floor is a deep thump and the dull
// crunch of what it lands on; something wet thrown or bursting a short
// smack of mid noise.
struct Knock {
  float Seconds, LowHz, HighHz, Ring, From, To, Level, Peak;
};
constexpr Knock ThudKnock{0.5f, 40.0f, 600.0f, 0.075f, 95.0f, 38.0f, 0.7f, 0.8f};
constexpr Knock SpitKnock{0.22f, 600.0f, 3000.0f, 0.04f, 900.0f, 350.0f, 0.35f, 0.65f};

Recipe Knocked(std::uint64_t seed, const Knock& k, Family kind) {
  return {k.Seconds, 0.0f,
          [seed, k](int rate) {
            platform::AudioClip clip = Hiss(k.Seconds, seed, k.LowHz, k.HighHz, 0.22f, rate);
            S::Ring(clip, k.Ring);
            S::Mix(clip,
                   Note(k.From, k.To, k.Seconds, k.Level,
                        {.Attack = 0.002f, .Decay = k.Seconds * 0.3f, .Sustain = 0.18f}, rate));
            S::Apply(clip, {.Attack = 0.002f, .Release = k.Seconds * 0.45f});
            ToPeak(clip, k.Peak);
            return clip;
          },
          kind};
}

// A ward giving way: two strikes of glass a breath apart, a spray of high
// fragments ringing out after them.
Recipe Shatter(std::uint64_t seed) {
  return {0.6f,
          0.0f,
          [seed](int rate) {
            platform::AudioClip clip = Glass(0.6f, seed, 0.15f, 0.12f, rate);
            S::Mix(clip, Glass(0.58f, seed + 1, 0.1f, 0.1f, rate), 1.0f,
                   static_cast<std::size_t>(std::llround(0.02 * rate)));
            platform::AudioClip spray = Hiss(0.6f, seed + 2, 2500.0f, 6500.0f, 0.12f, rate);
            S::Ring(spray, 0.07f);
            S::Mix(clip, spray);
            S::Apply(clip, {.Attack = 0.001f, .Release = 0.2f});
            ToPeak(clip, 0.7f);
            return clip;
          },
          {"shatter", 1500, 4500}};
}

// A blow stopped by metal: the inharmonic modes of a struck plate ringing
// over the click of the contact.
Recipe Clank(std::uint64_t seed) {
  return {0.4f,
          0.0f,
          [seed](int rate) {
            const float f = 480.0f + 40.0f * static_cast<float>(seed % 3);
            platform::AudioClip clip = Osc(S::Wave::Sine, f, f, 0.4f, 1.0f, rate);
            for (const auto& [ratio, level] : {std::pair{2.76f, 0.6f}, {5.4f, 0.3f}})
              S::Mix(clip, Osc(S::Wave::Sine, f * ratio, f * ratio, 0.4f, level, rate));
            S::Ring(clip, 0.1f);
            ToRms(clip, 0.15f);
            platform::AudioClip click = Hiss(0.4f, seed, 1000.0f, 4000.0f, 0.3f, rate);
            S::Ring(click, 0.008f);
            S::Mix(clip, click);
            S::Apply(clip, {.Attack = 0.001f, .Release = 0.15f});
            ToPeak(clip, 0.7f);
            return clip;
          },
          {"clank", 500, 2500}};
}

// A fall: a tone sinking an octave and more, a darker one under it.
Recipe Fall() {
  return {1.2f,
          0.0f,
          [](int rate) {
            platform::AudioClip clip = Osc(S::Wave::Sine, 440.0f, 98.0f, 1.2f, 0.4f, rate);
            platform::AudioClip under = Osc(S::Wave::Triangle, 220.0f, 49.0f, 1.2f, 0.3f, rate);
            S::Band(under, 0.0f, 1500.0f);
            S::Mix(clip, under);
            S::Apply(clip, {.Attack = 0.01f, .Decay = 0.3f, .Sustain = 0.7f, .Release = 0.6f});
            return clip;
          },
          {"fall", 100, 700}};
}

// An ultimate let loose: power drawn in on a rising rush of air, then
// released as a deep boom under a bright open chord ringing out.
Recipe Ultimate(std::uint64_t seed) {
  return {1.1f,
          0.0f,
          [seed](int rate) {
            const auto at = static_cast<std::size_t>(std::llround(0.3 * rate));
            platform::AudioClip clip = Hiss(0.3f, seed, 300.0f, 3000.0f, 0.15f, rate);
            S::Apply(clip, {.Attack = 0.28f, .Release = 0.02f});
            platform::AudioClip boom =
                Note(110.0f, 40.0f, 0.8f, 0.6f,
                     {.Attack = 0.003f, .Decay = 0.3f, .Sustain = 0.2f, .Release = 0.4f}, rate);
            for (const float f : {523.3f, 784.0f, 1046.5f}) {
              platform::AudioClip note = Osc(S::Wave::Sine, f, f, 0.8f, 0.12f, rate);
              S::Ring(note, 0.25f);
              S::Apply(note, {.Attack = 0.004f, .Release = 0.2f});
              S::Mix(boom, note);
            }
            S::Mix(clip, boom, 1.0f, at);
            clip.Samples.resize(static_cast<std::size_t>(std::llround(1.1 * rate)), 0.0f);
            ToPeak(clip, 0.8f);
            return clip;
          },
          {"ultimate", 150, 1200}};
}

// A tell: the element rising under a climbing growl until it is let go.
Recipe WindUp(Tone tone, std::uint64_t seed) {
  return {0.6f, 0.0f,
          [tone, seed](int rate) {
            platform::AudioClip clip = Colour(tone, 0.6f, seed, 0.15f, rate);
            const float f = Base(tone) * 0.5f;
            platform::AudioClip growl = Osc(S::Wave::Saw, f, f * 2.2f, 0.6f, 1.0f, rate);
            S::Band(growl, 0.0f, 1800.0f);
            ToRms(growl, 0.15f);
            S::Mix(clip, growl);
            S::Apply(clip, {.Attack = 0.45f, .Decay = 0.05f, .Sustain = 0.8f, .Release = 0.1f});
            ToPeak(clip, 0.6f);
            return clip;
          },
          Of(TellFamily, tone)};
}

// A bed that loops: the element held over a low hum and its fifth.
Recipe LoopBed(Tone tone, std::uint64_t seed, float low, Family kind) {
  return {2.2f, 0.2f,
          [tone, seed, low](int rate) {
            platform::AudioClip clip = Colour(tone, 2.2f, seed, 0.12f, rate);
            S::Mix(clip, Osc(S::Wave::Sine, low, low, 2.2f, 0.22f, rate));
            S::Mix(clip, Osc(S::Wave::Sine, low * 1.5f, low * 1.5f, 2.2f, 0.08f, rate));
            return S::Seamless(std::move(clip), 0.2f);
          },
          kind};
}

// A boss's blow or its gathering: the element over a deep saw that falls
// (a blow, struck hard and ringing out) or climbs (a wind-up, swelling).
Recipe Boss(Tone tone, std::uint64_t seed, bool windUp) {
  const float seconds = windUp ? 0.9f : 0.7f;
  return {seconds, 0.0f,
          [tone, seed, seconds, windUp](int rate) {
            platform::AudioClip clip = Colour(tone, seconds, seed, 0.2f, rate);
            platform::AudioClip saw = Osc(S::Wave::Saw, windUp ? 45.0f : 90.0f,
                                          windUp ? 110.0f : 38.0f, seconds, 1.0f, rate);
            S::Band(saw, 0.0f, 900.0f);
            ToRms(saw, 0.25f);
            S::Mix(clip, saw);
            if (windUp)
              S::Apply(clip, {.Attack = 0.7f, .Decay = 0.05f, .Sustain = 0.9f, .Release = 0.15f});
            else
              S::Apply(clip, {.Attack = 0.003f, .Decay = 0.2f, .Sustain = 0.4f, .Release = 0.45f});
            ToPeak(clip, 0.75f);
            return clip;
          },
          Of(windUp ? BossWindUpFamily : BossStrikeFamily, tone)};
}

// Notes in semitones over a root, each `step` seconds apart, each struck
// and ringing; their overtones end under 6 kHz.
Recipe Arpeggio(float root, std::initializer_list<int> notes, float step, float ring, S::Wave wave,
                float amplitude, Family kind) {
  const std::vector<int> list(notes);
  const float seconds = step * static_cast<float>(list.size() - 1) + ring;
  return {
      seconds, 0.0f,
      [root, list, step, ring, wave, amplitude, seconds](int rate) {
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
        S::Band(clip, 0.0f, 6000.0f);
        return clip;
      },
      kind};
}

constexpr Family Chime{"chime", 500, 1800};
constexpr Family StingKind{"sting", 400, 1800};
constexpr Family Interface{"interface", 600, 2600};

Recipe Click(float frequency, float seconds) {
  return {
      seconds, 0.0f,
      [frequency, seconds](int rate) {
        return Note(
            frequency, frequency * 0.8f, seconds, 0.5f,
            {.Attack = 0.002f, .Decay = seconds * 0.4f, .Sustain = 0.2f, .Release = seconds * 0.5f},
            rate);
      },
      Interface};
}

// A boss drone: a low hum of a root and its fifth, each doubled a little
// sharp so the two beat slowly, over a dark rumble; the Forge's is a
// furnace, saw-toothed and roaring.
Recipe Drone(bool furnace, std::uint64_t seed) {
  return {4.3f,
          0.3f,
          [furnace, seed](int rate) {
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
          },
          {"drone", 60, 300}};
}

// A clock's tick: a short bright knock with a click of noise on its front.
Recipe Tick(std::uint64_t seed) {
  return {0.09f,
          0.0f,
          [seed](int rate) {
            platform::AudioClip clip = Hiss(0.09f, seed, 2000.0f, 4500.0f, 0.2f, rate);
            S::Apply(clip, {.Attack = 0.0005f, .Decay = 0.008f, .Sustain = 0.0f});
            S::Mix(
                clip,
                Note(1760.0f, 1500.0f, 0.09f, 0.45f,
                     {.Attack = 0.001f, .Decay = 0.03f, .Sustain = 0.1f, .Release = 0.055f}, rate));
            return clip;
          },
          {"tick", 1200, 3000}};
}

// The level-up: a quick rising major arpeggio ringing into a held bright
// chord with a high shimmer.
Recipe LevelUp() {
  Recipe run = Arpeggio(523.3f, {0, 4, 7, 12}, 0.08f, 0.5f, S::Wave::Triangle, 0.28f, StingKind);
  const float seconds = 1.3f;
  return {seconds, 0.0f,
          [run, seconds](int rate) {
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
          },
          StingKind};
}

// A giant iron foot landing: a deep thump falling in pitch, the dull crunch
// of the floor and the ring of the metal shin.
Recipe Footfall(std::uint64_t seed) {
  return {
      0.8f,
      0.0f,
      [seed](int rate) {
        platform::AudioClip clip = Hiss(0.8f, seed, 0.0f, 320.0f, 0.3f, rate);
        S::Apply(clip, {.Attack = 0.002f, .Decay = 0.12f, .Sustain = 0.1f, .Release = 0.4f});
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
      },
      {"footfall", 40, 250}};
}

// A heavy leg swinging up: the groan of a joint rising under load and the
// hiss of its hydraulics, held until the leg settles.
Recipe Leg(std::uint64_t seed) {
  return {1.0f,
          0.0f,
          [seed](int rate) {
            platform::AudioClip clip = Hiss(1.0f, seed, 1800.0f, 3400.0f, 0.08f, rate);
            platform::AudioClip groan = Osc(S::Wave::Saw, 62.0f, 96.0f, 1.0f, 0.3f, rate);
            S::Filter(groan, S::Biquad(S::Biquad::Kind::LowPass, 500.0f, 2.0f, rate));
            S::Mix(clip, groan);
            S::Apply(clip, {.Attack = 0.12f, .Decay = 0.2f, .Sustain = 0.7f, .Release = 0.35f});
            return clip;
          },
          {"leg", 200, 1200}};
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
    return {seconds,
            0.0f,
            [s](int rate) {
              S::Stem at = s;
              at.SampleRate = rate;
              return S::MusicStem("m", at);
            },
            {"music", 100, 500}};
  }
  if (spec.Group == CueGroup::Sting) {
    if (key == Cues::StingRunLose)
      return Arpeggio(220.0f, {7, 3, 0, -5}, 0.22f, 0.9f, S::Wave::Triangle, 0.35f, StingKind);
    if (key == Cues::HubClassClaim)
      return Arpeggio(392.0f, {0, 7, 12}, 0.08f, 0.6f, S::Wave::Triangle, 0.3f, StingKind);
    return Arpeggio(523.3f, {0, 4, 7, 12}, 0.09f, 0.7f, S::Wave::Triangle, 0.3f, StingKind);
  }
  if (spec.Group == CueGroup::Ui) {
    if (key == Cues::RunPayXp) return LoopBed(Tone::Frost, seed, 660.0f, {"tally", 900, 3500});
    if (key == Cues::RunPayCoin) return Click(2400.0f + 90.0f * static_cast<float>(variant), 0.08f);
    if (key == Cues::RunPayCoinLand)
      return Arpeggio(1568.0f, {0, 7}, 0.05f, 0.25f, S::Wave::Sine, 0.3f, Interface);
    if (key == Cues::UiRefused) return Click(180.0f, 0.14f);
    if (key == Cues::UiBack) return Click(700.0f, 0.07f);
    if (key == Cues::UiConfirm)
      return Arpeggio(880.0f, {0, 7}, 0.05f, 0.12f, S::Wave::Sine, 0.35f, Interface);
    return Click(key == Cues::UiHover || key == Cues::UiTreeHover ? 1800.0f : 1200.0f, 0.05f);
  }
  if (spec.Loop) {
    if (key == Cues::BarrelFuse) return LoopBed(Tone::Storm, seed, 1200.0f, {"fuse", 900, 2600});
    if (key == Cues::PlayerReviving)
      return LoopBed(Tone::Neutral, seed, 440.0f, Of(LoopFamily, Tone::Neutral));
    return LoopBed(tone, seed, Base(tone) * 0.5f, Of(LoopFamily, tone));
  }
  if (starts("cast.")) return Cast(tone, seed);
  if (starts("warden.") || starts("forge.") || starts("boss.") || starts("hazard."))
    return Boss(tone, seed, Has(key, {"windup", "sink", "emerge", "attune"}));
  if (starts("enemy.death") || starts("death.")) return Hit(tone, seed, 0.5f, 120.0f, DeathFamily);
  if (Has(key, {"crouch", "paw", "swell", "spawn_warning", "mender.cast"}))
    return WindUp(tone, seed);
  if (Has(key, {"swing", "lunge", "leaper.jump", "charger.rush", "player.dash"}))
    return Whoosh(seed, key == Cues::PlayerDash ? 0.3f : 0.4f);
  if (Has(key, {"attack.slam", "leaper.land", "charger.crash", "bombardier"}))
    return Knocked(seed, ThudKnock, {"thud", 60, 350});
  if (Has(key, {"ward_break"})) return Shatter(seed);
  if (Has(key, {"shield_block", "player.blocked"})) return Clank(seed);
  if (key == Cues::PlayerDeath) return Fall();
  if (key == Cues::PlayerUltimate) return Ultimate(seed);
  if (Has(key, {"mender.heal", "player.rally"}))
    return Arpeggio(784.0f, {0, 4, 7, 12}, 0.06f, 0.4f, S::Wave::Sine, 0.22f, {"heal", 600, 2200});
  if (Has(key, {"attack.spit", "shot_impact", "split_burst"}))
    return Knocked(seed, SpitKnock, {"spit", 600, 2200});
  if (starts("enemy.")) return Hit(tone, seed, 0.3f, 160.0f, EnemyFamily);
  if (starts("run.") || starts("item.") || key == Cues::CalloutPing || key == Cues::PlayerRevived)
    return Arpeggio(659.3f, {0, 5}, 0.07f, 0.35f, S::Wave::Sine, 0.3f, Chime);
  // Impacts, areas, strikes, facets and the rest of the spell family.
  return Hit(tone, seed, 0.32f, Base(tone) * 0.6f, HitFamily);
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

Family FamilyOf(const CueSpec& spec) { return RecipeFor(spec, 0).Kind; }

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

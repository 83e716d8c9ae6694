/*
 * Splits a beam into spans by the reaction each stretch undergoes, and turns such spans into
 * gradient keys. Read sets up static working state and runs Build, which samples points through
 * SampleThroughChunks; a chunk gathers its nearby partners on first use, and later samples there
 * test just those. Sample names the reaction, Close stores a finished span, and OrderBraids then
 * settles the order of triple spans. BeamSpanReader keeps the result for one world, beam and tick,
 * while BeamPaint lays keys from a copy of the spans in static buffers of its own.
 */
#include "presentation/effects/BeamSpans.h"

#include <algorithm>

#include "sim/combat/OrbitSystem.h"
#include "sim/combat/Partners.h"
#include "sim/core/Geometry.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardKinds.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

using sim::Element;
using sim::Partner;
using sim::ReactedState;

namespace {

// The working state of the one read in progress.
const sim::SimWorld* s_world = nullptr;
const sim::EffectState* s_beam = nullptr;
float s_length = 0.0f;
std::vector<Partner> s_candidates;
// For each chunk, the half-open range of s_candidates it gathered. A start of -1 marks a chunk not
// gathered yet; equal start and end mean it was gathered and found nothing.
std::vector<int> s_chunkFrom;
std::vector<int> s_chunkTo;

sim::Vec2 AlongBeam(const sim::EffectState& beam, float distance) {
  return beam.Position + beam.Direction * sim::FromSingle(distance);
}

// Released however the read ends.
struct ReadScope {
  // Drops the pointers and partners so that none outlive the call. The length and the chunk tables
  // may stay, because Read resets them before they are used again.
  ~ReadScope() {
    s_world = nullptr;
    s_beam = nullptr;
    s_candidates.clear();
  }
};

}  // namespace

void BeamSpans::Read(const sim::SimWorld* world, const sim::EffectState* beam,
                     std::vector<BeamSpan>& into) {
  // A beam that is missing, dead or not of the Beam body empties the output, so the caller never
  // keeps spans from an earlier read.
  if (world == nullptr || beam == nullptr || beam->Dead || beam->Body != sim::Body::Beam) {
    into.clear();
    return;
  }
  ReadScope scope;
  s_world = world;
  s_beam = beam;
  s_length = sim::ToSingle(beam->Length);
  s_candidates.clear();
  s_chunkFrom.clear();
  s_chunkTo.clear();
  // A length of 2.3 gives 3 chunks, the last covering 2 to 2.3. At least one chunk exists even at
  // length 0, which keeps the clamp in SampleThroughChunks valid.
  const int chunks = std::max(1, static_cast<int>(std::ceil(s_length / ChunkLength)));
  s_chunkFrom.resize(static_cast<std::size_t>(chunks), -1);
  s_chunkTo.resize(static_cast<std::size_t>(chunks), -1);
  Build(
      s_length, [](float distance) { return SampleThroughChunks(distance); }, into);
}

// The first candidate touching the probe gives the reaction's partner, and a second search that
// skips its element decides whether the point is a triple. Two partners of the same element
// therefore still make a pair.
BeamSample BeamSpans::SampleThroughChunks(float distance) {
  const int last = static_cast<int>(s_chunkFrom.size()) - 1;
  // Truncation gives the chunk index only because ChunkLength is 1; Gather relies on the same. The
  // clamp serves the beam's end: at length 3 the last sample, at 3.0, would index chunk 3 but
  // belongs to chunk 2.
  const int chunk = std::clamp(static_cast<int>(distance), 0, last);
  if (s_chunkFrom[static_cast<std::size_t>(chunk)] == -1) Gather(chunk);
  const int from = s_chunkFrom[static_cast<std::size_t>(chunk)];
  const int to = s_chunkTo[static_cast<std::size_t>(chunk)];
  if (from >= to) return {};
  const sim::Capsule probe = sim::Capsule::Circle(AlongBeam(*s_beam, distance), s_beam->Radius);
  const Partner first = FirstNear(probe, from, to, false, Element::None);
  if (first.IsNone()) return {};
  const Partner third = FirstNear(probe, from, to, true, first.Element());
  return Sample(*s_beam, first, third);
}

// Collects the partners that samples within one chunk may touch. The order of the loops is a
// priority, since FirstNear returns the earliest match: effects, then orbs, hazards, grounds and
// last the Frost partner. Partners sharing the beam's element are left out.
void BeamSpans::Gather(int chunk) {
  const sim::SimWorld& world = *s_world;
  const sim::EffectState& beam = *s_beam;
  // Runs from the chunk's start to its end, or to the beam's end if nearer, and is wider than the
  // probes, so it covers every probe placed in this chunk. Candidates it lets in too generously
  // are tested again in FirstNear.
  const sim::Capsule capsule(AlongBeam(beam, static_cast<float>(chunk)),
                             AlongBeam(beam, std::min(s_length, static_cast<float>(chunk) + 1.0f)),
                             beam.Radius + sim::FromSingle(1.01f));
  // Besides opening the range, this replaces the -1, so the chunk is not gathered a second time in
  // this read.
  s_chunkFrom[static_cast<std::size_t>(chunk)] = static_cast<int>(s_candidates.size());
  sim::Vec2 contact{};
  for (const auto& effect : world.Effects) {
    if (effect->Dead || !effect->ReactsAsArea() || effect->Id == beam.Id ||
        effect->Element == beam.Element)
      continue;
    if (sim::Geometry::Overlaps(effect->Shape(), capsule, contact))
      s_candidates.push_back(Partner::Of(*effect));
  }
  // A beam without an element can react only with the effects gathered above.
  if (beam.Element != Element::None) {
    if (beam.Element != Element::Fire)
      for (const auto& orbit : world.Orbits) {
        const sim::PlayerState* owner = nullptr;
        // Live also supplies the owner, which is dereferenced for each orb below, so this check
        // has to come first.
        if (!sim::OrbitSystem::Live(world, *orbit, owner)) continue;
        for (int orb = 0; orb < orbit->OrbCount; ++orb) {
          // Orbs are judged one by one: a thrown orb is skipped while the rest of its orbit still
          // counts.
          if (sim::OrbitSystem::Thrown(*orbit, orb)) continue;
          const Partner partner = sim::Partners::OrbOf(world, *orbit, orb, *owner);
          if (sim::Geometry::Overlaps(partner.OrbShape, capsule, contact))
            s_candidates.push_back(partner);
        }
      }
    for (const auto& hazard : world.Hazards) {
      const Element element = sim::HazardKinds::ElementOf(hazard->Kind);
      if (hazard->Id == beam.Id || !sim::Partners::Live(*hazard, world.Tick) ||
          !sim::HazardKinds::Ticks(hazard->Kind) || element == Element::None ||
          element == beam.Element)
        continue;
      const Partner partner = Partner::Of(*hazard);
      if (sim::Partners::Touches(world, partner, capsule, contact)) s_candidates.push_back(partner);
    }
    const int grounds = sim::Partners::GroundCount(world);
    for (int i = 0; i < grounds; ++i) {
      Partner partner = Partner::None;
      if (!sim::Partners::GroundAt(world, i, partner)) continue;
      if (partner.Id() == beam.Id || partner.Element() == beam.Element) continue;
      if (sim::Partners::Touches(world, partner, capsule, contact)) s_candidates.push_back(partner);
    }
    if (beam.Element != Element::Frost &&
        sim::Partners::Touches(world, Partner::Frost, capsule, contact))
      s_candidates.push_back(Partner::Frost);
  }
  // Closes the range once all partners are in. Nothing else may append to s_candidates in between,
  // or the chunk would claim foreign entries.
  s_chunkTo[static_cast<std::size_t>(chunk)] = static_cast<int>(s_candidates.size());
}

// Returns the earliest candidate in [from, to) that touches the probe, not the closest one. The
// excluded element matters only when exclude is set.
Partner BeamSpans::FirstNear(const sim::Capsule& probe, int from, int to, bool exclude,
                             Element excluded) {
  sim::Vec2 contact{};
  for (int i = from; i < to; ++i) {
    const Partner& candidate = s_candidates[static_cast<std::size_t>(i)];
    if (exclude && candidate.Element() == excluded) continue;
    if (sim::Partners::Touches(*s_world, candidate, probe, contact)) return candidate;
  }
  return Partner::None;
}

// One partner gives the pair reaction from the rules, with None as second element. Two partners
// give Velmora whatever their elements are, with the first found in front until OrderBraids runs.
BeamSample BeamSpans::Sample(const sim::EffectState& beam, const Partner& other,
                             const Partner& third) {
  if (third.IsNone())
    return {sim::ReactionRules::For(beam.Element, other.Element()), other.Element(), Element::None};
  return {ReactedState::Velmora, other.Element(), third.Element()};
}

// Follows the same two steps as SampleThroughChunks but uses none of the static working state, so
// it needs no Read around it.
BeamSample BeamSpans::Classify(const sim::SimWorld& world, const sim::EffectState& beam,
                               float distance) {
  const sim::Capsule probe = sim::Capsule::Circle(AlongBeam(beam, distance), beam.Radius);
  const Partner first = sim::Partners::FirstArea(world, beam, probe, false);
  if (first.IsNone()) return {};
  const Partner third = sim::Partners::FirstArea(world, beam, probe, first.Element(), false);
  return Sample(beam, first, third);
}

// Skips empty stretches and those without a reaction, so a gap between stored spans means plain
// beam.
void BeamSpans::Close(std::vector<BeamSpan>& into, float from, float to, const BeamSample& sample) {
  if (from >= to || sample.State == ReactedState::None) return;
  into.push_back({from, to, sample.State, sample.First, sample.Second});
}

// A pair span holds its partner's element in First, and a touching braid takes that element on the
// side facing it. After a Frost pair, a braid of Fire and Frost becomes Frost, Fire. The preceding
// pair wins over the following one. Only Velmora spans are changed and only pair spans are
// consulted, so one pass in place is enough.
void BeamSpans::OrderBraids(std::vector<BeamSpan>& spans) {
  for (std::size_t i = 0; i < spans.size(); ++i) {
    BeamSpan& span = spans[i];
    if (span.State != ReactedState::Velmora) continue;
    const Element c = span.First, d = span.Second;
    if (i > 0 && IsPair(spans[i - 1]) && span.From <= spans[i - 1].To + Touching) {
      const Element e = spans[i - 1].First;
      span.First = e;
      span.Second = c == e ? d : c;
    } else if (i + 1 < spans.size() && IsPair(spans[i + 1]) &&
               spans[i + 1].From <= span.To + Touching) {
      const Element f = spans[i + 1].First;
      span.First = c == f ? d : c;
      span.Second = f;
    }
  }
}

// Both ends count as inside, so on a boundary shared by two spans the earlier one is returned. A
// miss resets span to its defaults.
bool BeamSpans::At(const std::vector<BeamSpan>& spans, float distance, BeamSpan& span) {
  for (const BeamSpan& candidate : spans)
    if (candidate.From <= distance && distance <= candidate.To) {
      span = candidate;
      return true;
    }
  span = {};
  return false;
}

// ReactedState::None accepts spans of any state. On equal lengths the earlier span stays, and with
// no match span is reset and the result is false.
bool BeamSpans::Longest(const std::vector<BeamSpan>& spans, ReactedState state, BeamSpan& span) {
  const BeamSpan* best = nullptr;
  for (const BeamSpan& candidate : spans)
    if ((state == ReactedState::None || candidate.State == state) &&
        (best == nullptr || candidate.Length() > best->Length()))
      best = &candidate;
  span = best != nullptr ? *best : BeamSpan{};
  return best != nullptr;
}

// Spans of 1 and 2 on a beam of 6 give 0.5. A length of zero or less gives 0 instead of dividing
// by it.
float BeamSpans::Coverage(const std::vector<BeamSpan>& spans, float length) {
  if (length <= 0.0f) return 0.0f;
  float sum = 0.0f;
  for (const BeamSpan& span : spans) sum += span.Length();
  return std::clamp(sum / length, 0.0f, 1.0f);
}

// Looks at a single span, not the sum: on a beam of 10, one Velmora span of 5 is enough, but two
// of 3 are not.
bool BeamSpans::Braided(const std::vector<BeamSpan>& spans, float length) {
  BeamSpan longest;
  return length > 0.0f && Longest(spans, ReactedState::Velmora, longest) &&
         longest.Length() >= BraidShare * length;
}

// Puts a point on either side of each span end that lies more than edge inside the beam. With
// length 10 and edge 0.5, a span from 3 to 5 gives 2.5, 3.5, 4.5 and 5.5. The midpoint limits the
// inner points: a span from 3 to 3.6 gives 2.5, 3.3 and 4.1, the second 3.3 being dropped by
// Forward.
void BeamSpans::EdgePoints(const std::vector<BeamSpan>& spans, float length, float edge,
                           std::vector<float>& into) {
  into.clear();
  for (const BeamSpan& span : spans) {
    const float mid = (span.From + span.To) * 0.5f;
    if (edge < span.From && span.From < length - edge) {
      Forward(into, span.From - edge);
      Forward(into, std::min(span.From + edge, mid));
    }
    if (edge < span.To && span.To < length - edge) {
      Forward(into, std::max(span.To - edge, mid));
      Forward(into, span.To + edge);
    }
  }
}

// Keeps the list strictly increasing and above 0 by dropping a value that does not advance, such
// as the repeated points where two spans meet.
void BeamSpans::Forward(std::vector<float>& into, float value) {
  if (value > (into.empty() ? 0.0f : into.back())) into.push_back(value);
}

bool BeamSpans::IsPair(const BeamSpan& span) noexcept {
  return span.State == ReactedState::Plasma || span.State == ReactedState::Steam ||
         span.State == ReactedState::Blizzard;
}

// An element matching neither side also yields First.
Element BeamSpans::Other(const BeamSpan& span, Element element) noexcept {
  return element == span.First ? span.Second : span.First;
}

// The returned reference is to the reader's own list, which the next Read or Clear may change.
// Changes to the beam within a tick go unnoticed until the tick moves on.
const std::vector<BeamSpan>& BeamSpanReader::Read(const sim::SimWorld* world,
                                                  const sim::EffectState* beam) {
  if (world == nullptr || beam == nullptr) {
    // A null world never equals a real one, so the next valid call reads afresh even within the
    // same tick.
    _world = nullptr;
    _spans.clear();
    return _spans;
  }
  if (world != _world || beam->Id != _beamId || world->Tick != _tick) {
    _world = world;
    _beamId = beam->Id;
    _tick = world->Tick;
    BeamSpans::Read(world, beam, _spans);
  }
  return _spans;
}

void BeamSpanReader::Clear() {
  _world = nullptr;
  _spans.clear();
}

namespace {

std::vector<BeamSpan> s_working;
std::vector<float> s_times;
std::vector<platform::Color> s_tones;
// Indexed by key count, from 0 to MaxKeys inclusive, hence the extra slot.
std::array<std::vector<platform::GradientColorKey>, BeamPaint::MaxKeys + 1> s_colourKeys;
std::array<std::vector<platform::GradientAlphaKey>, BeamPaint::MaxKeys + 1> s_alphaKeys;

bool SameColour(platform::Color a, platform::Color b) {
  const platform::Color d = a - b;
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

}  // namespace

// Drops the shortest span, the earliest on a tie, and lays the keys again until they fit; the
// dropped stretch is filled in as plain. The loop ends within MaxKeys because no spans at all
// leave a single plain key, which also keeps the array index below in range.
void BeamPaint::Fill(platform::Gradient& gradient, const std::vector<BeamSpan>& spans, float length,
                     platform::Color plain, Colours colours) {
  s_working.assign(spans.begin(), spans.end());
  while (!Keys(length, plain, colours) && !s_working.empty()) {
    auto shortest = s_working.begin();
    for (auto it = s_working.begin(); it != s_working.end(); ++it)
      if (it->Length() < shortest->Length()) shortest = it;
    s_working.erase(shortest);
  }
  const std::size_t n = s_times.size();
  auto& colourKeys = s_colourKeys[n];
  auto& alphaKeys = s_alphaKeys[n];
  colourKeys.resize(n);
  alphaKeys.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const platform::Color tone = s_tones[i];
    colourKeys[i] = {platform::Vector3(tone.r, tone.g, tone.b), s_times[i]};
    alphaKeys[i] = {tone.a, s_times[i]};
  }
  gradient.AssignKeys(colourKeys, alphaKeys);
}

// Blends from start to end across the span found at distance. A span of zero length gives its
// start colour.
platform::Color BeamPaint::At(const std::vector<BeamSpan>& spans, float distance,
                              platform::Color plain, Colours colours) {
  BeamSpan span;
  if (!BeamSpans::At(spans, distance, span)) return plain;
  platform::Color start{}, end{};
  colours(span, start, end);
  const float t =
      span.Length() > 0.0f ? std::clamp((distance - span.From) / span.Length(), 0.0f, 1.0f) : 0.0f;
  return start + (end - start) * t;
}

// Expects spans ordered by From. With length 10 and one span from 2 to 5, the keys are plain at
// 0.2, start at 0.201, end at 0.5 and plain at 0.501, once the trimming below has removed the
// outer plain keys at 0 and 1.
bool BeamPaint::Keys(float length, platform::Color plain, Colours colours) {
  s_times.clear();
  s_tones.clear();
  float t = 0.0f;
  const float scale = 1.0f / std::max(length, 0.01f);
  for (const BeamSpan& span : s_working) {
    float s = std::clamp(span.From * scale, 0.0f, 1.0f);
    const float e = std::clamp(span.To * scale, 0.0f, 1.0f);
    if (s >= e) continue;
    // t is where the painted part ends, so an overlapping span loses its beginning and one already
    // covered is skipped.
    s = std::max(s, t);
    if (e <= s) continue;
    if (t < s) {
      Add(t, plain);
      Add(s, plain);
    }
    platform::Color start{}, end{};
    colours(span, start, end);
    Add(s, start);
    Add(e, end);
    t = e;
  }
  if (t < 1.0f) {
    Add(t, plain);
    Add(1.0f, plain);
  }
  // Of two equal keys at either end the outer one is dropped, which saves room under MaxKeys.
  // Times and tones must shrink together, as they are paired by index.
  if (s_tones.size() >= 2 && SameColour(s_tones[0], s_tones[1])) {
    s_times.erase(s_times.begin());
    s_tones.erase(s_tones.begin());
  }
  const std::size_t n = s_tones.size();
  if (n >= 2 && SameColour(s_tones[n - 1], s_tones[n - 2])) {
    s_times.pop_back();
    s_tones.pop_back();
  }
  return s_times.size() <= static_cast<std::size_t>(MaxKeys);
}

// A key repeating the last time and colour is dropped. A different colour at the same time moves
// on by StepGap, capped at 1, which makes a sharp colour step while keeping the times in order.
void BeamPaint::Add(float time, platform::Color colour) {
  if (!s_times.empty()) {
    const float previous = s_times.back();
    const float scale = std::max(std::abs(previous), std::abs(time));
    const bool nearly = std::abs(time - previous) <= 1e-6f * scale;
    if (nearly && SameColour(colour, s_tones.back())) return;
    if (time <= previous) time = std::min(previous + StepGap, 1.0f);
  }
  s_times.push_back(time);
  s_tones.push_back(colour);
}

const std::vector<float>& BeamPaint::Times() noexcept { return s_times; }
const std::vector<platform::Color>& BeamPaint::Tones() noexcept { return s_tones; }

}  // namespace presentation

/*
 * Draws a storm beam as lightning, rebuilt after every frame from the effect state that the view
 * holds. OnAfterFrame works out where the beam lies and which reactions colour it, hides the line
 * set not in use, then lays either a spine with plain strands or a fan of filaments, tints the
 * particle rigs and emits crackle where enemies touch the beam. Clocks in _run decide when a line
 * takes a new jagged shape and when it merely follows its moved ends. Once the effect ends, laying
 * stops and Fade thins the lines, then switches the component off. ResetForReuse has to run before
 * a faded beam can draw another effect.
 */
#include "presentation/effects/storm/StormBeam.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/Lightning.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

constexpr int SpinePoints = 17;
constexpr int ForkPoints = 5;
constexpr float SpineEvery = 0.045f;
// Multiplies StrandWidth for a filament, so a scattered beam's lines are 1.22 times as wide as a
// plain beam's strands at the same surge.
constexpr float FilamentWidth = 1.22f;
constexpr float FilamentAlpha = 0.84f;
// Seconds between new shapes, different per strand so that they don't all jump on the same frame.
// The filaments, up to 12, reuse these five beats through i % Strands. Every beat must stay below
// Due, or a fresh line would not be jagged on its first frame.
constexpr std::array<float, StormBeam::Strands> StrandBeat{0.035f, 0.05f, 0.065f, 0.042f, 0.058f};
// Unlaid lines are due at once.
constexpr float Due = 1.0f;

float Uniform(float a, float b) { return platform::Random::Global().Range(a, b); }

Color WithAlpha(Color colour, float alpha) { return {colour.r, colour.g, colour.b, alpha}; }

// The strand BeamPaint is filling; painting is one at a time.
int s_paintStrand = 0;
// Set together with s_paintStrand just before the strand gradient is filled. The colour callback
// receives a span and two colours and nothing else, so the strand's index and strength reach it
// through these two variables.
float s_paintStrength = 1.0f;

}  // namespace

Color StormBeam::PairTone(sim::ReactedState state) noexcept {
  return state == sim::ReactedState::Blizzard ? Lightning::BlizzardBeam
                                              : ElementPalette::For(state);
}

Color StormBeam::Tone(const BeamSpan& span) noexcept {
  if (span.State == sim::ReactedState::Velmora)
    return ElementPalette::For(sim::ReactedState::Velmora);
  return PairTone(span.State);
}

// The base of the other colour callbacks, which call it and then change alpha or pick one of its
// two colours. A Velmora span gets two different ends from its First and Second; any other state
// gets the same colour at both ends.
void StormBeam::CoreColours(const BeamSpan& span, Color& start, Color& end) {
  if (span.State == sim::ReactedState::Velmora) {
    ElementPalette::Braid(span.First, span.Second, start, end);
    return;
  }
  start = end = PairTone(span.State);
}

void StormBeam::HaloColours(const BeamSpan& span, Color& start, Color& end) {
  CoreColours(span, start, end);
  // Replaces the alpha from CoreColours with 4/3 of the halo's own: a halo alpha of 0.3 would give
  // 0.4 on reacted spans.
  const float alpha = Lightning::Halo.a * 0.8f / 0.6f;
  start.a = alpha;
  end.a = alpha;
}

void StormBeam::ScatterHaloColours(const BeamSpan& span, Color& start, Color& end) {
  CoreColours(span, start, end);
  start.a = ScatterHaloAlpha;
  end.a = ScatterHaloAlpha;
}

void StormBeam::StrandColours(int strand, float strength, const BeamSpan& span, Color& start,
                              Color& end) {
  CoreColours(span, start, end);
  // Levels the two ends of the braid, so one strand keeps a single colour along the span while its
  // neighbour shows the other. Other states already have equal ends and need no choice.
  if (span.State == sim::ReactedState::Velmora) {
    if (strand % 2 == 0)
      end = start;
    else
      start = end;
  }
  // Multiplies rather than sets the alpha, so whatever alpha the palette colour carries still
  // counts.
  start.a *= strength;
  end.a *= strength;
}

void StormBeam::PaintStrand(const BeamSpan& span, Color& start, Color& end) {
  StrandColours(s_paintStrand, s_paintStrength, span, start, end);
}

Color StormBeam::LightColour(Color tone, float coverage) noexcept {
  const Color plain = Lightning::PlainBeam;
  // Coverage 0.25 moves the light a quarter of the way from plain to the tone; the clamp keeps
  // values outside 0 to 1 from overshooting either colour.
  return plain + (tone - plain) * std::clamp(coverage, 0.0f, 1.0f);
}

float StormBeam::SpanLength(float length) noexcept { return std::max(length, MinSpanLength); }

bool StormBeam::ShowsStrand(int strand, float surge) noexcept {
  if (strand < 0 || strand >= Strands) return false;
  if (strand < BaseStrands) return true;
  // Strand 3 gives 1/3 and strand 4 gives 2/3, so a surge of 0.5 shows strand 3 but not strand 4.
  return surge >= static_cast<float>(strand - 2) / 3.0f;
}

// Thresholds rise with the index, so the highest shown strand plus one is also the number shown: 4
// at a surge of 0.5.
int StormBeam::PlainStrands(float surge) noexcept {
  int shown = 0;
  for (int i = 0; i < Strands; ++i)
    if (ShowsStrand(i, surge)) shown = i + 1;
  return shown;
}

int StormBeam::ScatterTier(sim::SimScalar spread) {
  static const sim::FacetDef& facet = sim::FacetCatalog::Get(sim::FacetId::ScatteringBeam);
  // Tested from the highest value down, so the first match is the best tier reached. A spread
  // below both values still counts as tier 1, which keeps ScatterFilaments at 6 or more.
  if (spread >= facet.A(3)) return 3;
  if (spread >= facet.A(2)) return 2;
  return 1;
}

int StormBeam::ScatterFilaments(sim::SimScalar spread, float surge) {
  const float twice = 2.0f * std::clamp(surge, 0.0f, 1.0f);
  // Halves go to the even neighbour.
  const float floor = std::floor(twice);
  // Rounds twice the surge to the nearest whole number. Surge 0.25 gives 0.5, which goes down to
  // 0; surge 0.75 gives 1.5, which goes up to 2.
  const float rest = twice - floor;
  int extra = static_cast<int>(floor);
  if (rest > 0.5f || (rest == 0.5f && extra % 2 == 1)) ++extra;
  // The largest result, tier 3 at full surge, is 4 + 6 + 2 = 12, exactly MaxScatterStrands.
  // Raising any term needs more slots too, because LayStrands spaces the fan by this count but
  // draws no further than the slots.
  return 4 + 2 * ScatterTier(spread) + extra;
}

std::optional<StormBeam::Heat> StormBeam::HeatFor(bool braided, float surge,
                                                  Heat material) noexcept {
  if (braided) return Heat{BraidIntensity, 0.0f};
  // Written as a negated comparison so that a NaN surge also ends up with no heat override.
  if (!(surge > 0.0f)) return std::nullopt;
  // At surge 1 the intensity is multiplied by 1.9 and the core by 1.5, the core capped at 1: a
  // material with intensity 1 and core 0.8 gives 1.9 and 1.0.
  return Heat{material.Intensity * (1.0f + SurgeBright * surge),
              std::min(1.0f, material.Core * (1.0f + 0.5f * surge))};
}

StormBeam::Heat StormBeam::MaterialHeat(const platform::Material* core) {
  Heat heat;
  if (core == nullptr) return heat;
  if (core->HasProperty("_Intensity")) heat.Intensity = core->GetFloat("_Intensity");
  if (core->HasProperty("_Core")) heat.Core = core->GetFloat("_Core");
  return heat;
}

float StormBeam::AfterSeconds() const noexcept {
  // A negative DeadFor marks a beam that has not ended. HandOff means something only after that,
  // since FadeOnceEnded sets both on the same frame.
  return _run.DeadFor < 0.0f ? 0.0f : AfterSeconds(_run.HandOff, FadeSeconds);
}

// Null for a slot out of range, for a plain strand before MakeLines has run, and for a filament no
// spread has needed yet.
const BoltLines* StormBeam::Strand(int slot, bool filament) const noexcept {
  if (slot < 0) return nullptr;
  if (filament) return slot < MaxScatterStrands ? _scatterStrands[slot].get() : nullptr;
  return slot < Strands ? _strands[slot].get() : nullptr;
}

StormBeam::Run StormBeam::Fresh() noexcept {
  Run run;
  // The line clocks start past every beat, so the first frame jags each line instead of following
  // a shape that was never laid. ContactClock stays at 0, so the first contact test waits its full
  // interval.
  run.StrandClock.fill(Due);
  run.SpineClock = Due;
  run.StrandStrength.fill(1.0f);
  return run;
}

void StormBeam::ResetForReuse() {
  _run = Fresh();
  // The lines stay, made once; what they last drew (points, forks) goes.
  if (_spine != nullptr) _spine->ResetForReuse();
  for (auto& strand : _strands)
    if (strand != nullptr) strand->ResetForReuse();
  for (auto& filament : _scatterStrands)
    if (filament != nullptr) filament->ResetForReuse();
  // Fade disables the component when it finishes, so without this a reused beam would stay dark.
  SetEnabled(true);
}

void StormBeam::OnCreate() {
  if (View.Get() == nullptr) View = GetComponent<EffectView>();
  _run = Fresh();
  // Room for 16 contacts up front; the lists are cleared but not released between tests, so they
  // seldom allocate while the beam runs.
  _contacts.reserve(16);
  _contactFractions.reserve(16);
}

// Makes a filament the first time its slot is drawn, so beams that never scatter pay for none. The
// returned reference belongs to the slot and lasts as long as the component does.
BoltLines& StormBeam::Filament(int slot) {
  std::unique_ptr<BoltLines>& line = _scatterStrands[slot];
  if (line == nullptr) {
    line = std::make_unique<BoltLines>(Transform(), Core, Halo, SpinePoints, 1, ForkPoints);
    line->SetForkStyle(0.9f, 1.0f);
    line->Taper(true);
    // SetLineOpacity has already run this frame and skipped the empty slot, so the new line must
    // fetch the owner's alpha itself or it would miss it on its first frame.
    if (const EffectView* view = View.Get()) line->SetOpacity(view->OwnerAlpha());
  }
  return *line;
}

void StormBeam::Paint(BoltLines& line, bool braided, float surge) {
  // The material's heat is read once and kept, even through ResetForReuse. Core must therefore
  // have its final values before the first line is painted.
  if (!_coreHeatRead) {
    _coreHeat = MaterialHeat(Core.get());
    _coreHeatRead = true;
  }
  // Clearing matters as much as setting: lines are reused from frame to frame, and one left over
  // from a surge or a braid would keep its old heat.
  if (const auto heat = HeatFor(braided, surge, _coreHeat))
    line.SetHeat(heat->Intensity, heat->Core);
  else
    line.ClearHeat();
}

void StormBeam::Tint(platform::ParticleSystem* rig, Color colour, float alpha) {
  if (rig == nullptr) return;
  const Color tint = colour * alpha;
  // Read in place: a copy of the settings allocates.
  const platform::MinMaxGradient& current = rig->Main().StartColor;
  // Skips the write when the rig already has this single colour, which is the usual case on a
  // steady beam.
  if (current.Mode == platform::GradientMode::OneColor && current.ColorMax == tint) return;
  // Set in place too: a copy of the module, or a new gradient, allocates.
  rig->SetStartColor(tint);
}

void StormBeam::OnAfterFrame() {
  const EffectView* view = View.Get();
  if (view == nullptr || Core == nullptr) return;
  // Lines are made on the first frame that has a view and a core material, not in OnCreate,
  // because the copy hook fills in Core after adding the component.
  if (_spine == nullptr) MakeLines();
  const float alpha = view->OwnerAlpha();
  SetLineOpacity(alpha);
  // Nothing to draw without a bound effect.
  const sim::EffectState* state = view->State();
  if (state == nullptr) return;
  const Pose pose = PoseFor(*state);
  const std::vector<BeamSpan>& spans = view->BeamStretches();
  const Reaction reaction = ReactionOf(spans, pose.Measured);
  const bool scatters = state->BeamSpread > sim::SimScalar::Zero;
  // Runs before the fade check too, so a beam that ends keeps just the set matching its spread.
  HideUnusedSet(scatters);
  const float delta = platform::Time::DeltaTime();
  const game::GameLoop* loop = view->Loop();
  // Once the effect has ended, nothing below runs: the lines are not laid again, the rigs keep
  // their last tint and place, and no contacts are tested.
  if (FadeOnceEnded(*view, *state, loop, delta, scatters, reaction.Tone)) return;
  // Without a loop there is no tick to measure the surge by, so the beam draws as unsurged.
  const float surge = loop != nullptr ? EffectLook::Surge01(state, loop->VisualTick()) : 0.0f;
  LaySpine(spans, pose, reaction.Braided, scatters, surge, delta);
  LayStrands(*state, spans, delta, surge, reaction.Braided, scatters, pose.Hand, pose.Forward,
             pose.Right, pose.Length);
  TintRigs(spans, pose, reaction, alpha);
  CrackleAtContacts(loop, *state, spans, pose, alpha, delta);
}

void StormBeam::MakeLines() {
  _spine = std::make_unique<BoltLines>(Transform(), Core, Halo, SpinePoints, 2, ForkPoints);
  _spine->Taper(true);
  for (auto& strand : _strands) {
    // Plain strands have no halo material, and LayStrands accordingly passes them a null halo
    // gradient.
    strand = std::make_unique<BoltLines>(Transform(), Core, nullptr, SpinePoints, 0, ForkPoints);
    strand->Taper(true);
  }
}

// The owner's alpha goes on every line, shown or not, so a line shown later starts with it.
void StormBeam::SetLineOpacity(float alpha) {
  _spine->SetOpacity(alpha);
  for (auto& strand : _strands) strand->SetOpacity(alpha);
  for (auto& filament : _scatterStrands)
    if (filament != nullptr) filament->SetOpacity(alpha);
}

StormBeam::Pose StormBeam::PoseFor(const sim::EffectState& state) const {
  Pose pose;
  pose.Length = sim::ToSingle(state.Length);
  // Line ends use the true Length while colours are measured over this floored one. A beam of
  // length 0 has hand and tip at the same point and is measured as 0.01.
  pose.Measured = SpanLength(pose.Length);
  const Vector3 p = Transform().Position();
  pose.Forward = Transform().Forward();
  pose.Right = Transform().Right();
  // The object sits at the beam's middle: with length 6, the hand is 3 behind it and the tip 3
  // ahead.
  pose.Hand = p - pose.Forward * (pose.Length * 0.5f);
  pose.Tip = p + pose.Forward * (pose.Length * 0.5f);
  return pose;
}

StormBeam::Reaction StormBeam::ReactionOf(const std::vector<BeamSpan>& spans, float measured) {
  Reaction reaction;
  reaction.Braided = BeamSpans::Braided(spans, measured);
  // Dominant is to be read only when HasDominant is true; both the tone here and TintRigs check it
  // first.
  reaction.HasDominant = BeamSpans::Longest(spans, sim::ReactedState::None, reaction.Dominant);
  reaction.Tone = reaction.HasDominant ? Tone(reaction.Dominant) : Lightning::PlainBeam;
  reaction.Coverage = BeamSpans::Coverage(spans, measured);
  return reaction;
}

// Plain strands or filaments draw; the other set is hidden.
void StormBeam::HideUnusedSet(bool scatters) {
  if (scatters)
    for (auto& strand : _strands) strand->Hide();
  else
    for (auto& filament : _scatterStrands)
      if (filament != nullptr) filament->Hide();
}

// After the effect ends the lines fade where they lie; true once it has ended.
bool StormBeam::FadeOnceEnded(const EffectView& view, const sim::EffectState& state,
                              const game::GameLoop* loop, float delta, bool scatters, Color tone) {
  if (!state.Dead && !view.Ended()) return false;
  // Happens on the first ended frame alone. The hand-off is decided then and kept, so the fade's
  // length cannot change halfway through.
  if (_run.DeadFor < 0.0f) {
    _run.DeadFor = 0.0f;
    _run.HandOff = loop != nullptr && EffectLook::HandsOffToLance(loop->EventWorld(), &state);
  }
  Fade(delta, scatters, tone);
  return true;
}

// The spine runs on plain beams only; a scattered beam is all filaments.
void StormBeam::LaySpine(const std::vector<BeamSpan>& spans, const Pose& pose, bool braided,
                         bool scatters, float surge, float delta) {
  if (scatters) {
    _spine->Hide();
    return;
  }
  const float widthFactor = 1.0f + SurgeWidth * surge;
  const Color plain = Lightning::PlainBeam;
  _run.SpineClock += delta;
  if (_run.SpineClock >= SpineEvery) {
    // Set to 0 rather than reduced by the interval, so a long frame causes one new shape, not a
    // run of catch-up jags.
    _run.SpineClock = 0.0f;
    // The chance of a fork is 35% without surge and 90% at surge 1, where the fork size is doubled
    // as well.
    const bool forks = platform::Random::Global().Value() < 0.35f + 0.55f * surge;
    const float fork = forks ? (1.0f + surge) * Uniform(0.8f, 1.8f) : 0.0f;
    _spine->Jag(false, pose.Hand, pose.Tip, 0.06f * (1.0f + SurgeJag * surge), fork, 0.0f,
                Vector3(0.0f));
  } else {
    _spine->Follow(pose.Hand, pose.Tip, Vector3(0.0f));
  }
  Paint(*_spine, braided, surge);
  BeamPaint::Fill(_coreGradient, spans, pose.Measured, plain, &CoreColours);
  BeamPaint::Fill(_haloGradient, spans, pose.Measured, Lightning::Halo, &HaloColours);
  // The width is drawn anew every frame within 10% either way, so the spine flickers even between
  // jags.
  _spine->Show(widthFactor * CoreWidth * Uniform(0.9f, 1.1f), _coreGradient, &_haloGradient, plain,
               true);
}

// The rigs at the hand, the tip and along the beam take its colours there, and the light its
// tone; the hand and tip rigs follow the ends.
void StormBeam::TintRigs(const std::vector<BeamSpan>& spans, const Pose& pose,
                         const Reaction& reaction, float alpha) {
  const Color plain = Lightning::PlainBeam;
  const Color atHand = BeamPaint::At(spans, 0.0f, plain, &CoreColours);
  const Color atTip = BeamPaint::At(spans, pose.Measured, plain, &CoreColours);
  Tint(Hand.Get(), atHand, alpha);
  Tint(HandSparks.Get(), atHand, alpha);
  Tint(Tip.Get(), atTip, alpha);
  Tint(TipSparks.Get(), atTip, alpha);
  Color alongStart = plain, alongEnd = plain;
  // The rigs along the beam leave the plain colour only when reactions cover at least half of it.
  // On a Velmora span the sparks then take one braid colour and the crackle the other.
  if (reaction.Coverage >= 0.5f && reaction.HasDominant)
    CoreColours(reaction.Dominant, alongStart, alongEnd);
  Tint(AlongSparks.Get(), alongStart, alpha);
  Tint(AlongCrackle.Get(), alongEnd, alpha);
  if (platform::Light* light = Light.Get())
    light->SetColor(LightColour(reaction.Tone, reaction.Coverage));
  if (platform::ParticleSystem* rig = Hand.Get()) rig->Transform().SetPosition(pose.Hand);
  if (platform::ParticleSystem* rig = Tip.Get()) rig->Transform().SetPosition(pose.Tip);
}

// Crackle where the beam touches enemies, at a fixed beat.
void StormBeam::CrackleAtContacts(const game::GameLoop* loop, const sim::EffectState& state,
                                  const std::vector<BeamSpan>& spans, const Pose& pose, float alpha,
                                  float delta) {
  _run.ContactClock += delta;
  if (_run.ContactClock < ContactEverySeconds) return;
  _run.ContactClock = 0.0f;
  if (loop != nullptr) TestContacts(*loop, state, spans, pose.Hand, pose.Tip, alpha);
}

// Finds living enemies touching the beam, then emits at each. The two lists are filled in step, so
// index i in both means the same enemy, and they hold their result until the next test.
void StormBeam::TestContacts(const game::GameLoop& loop, const sim::EffectState& state,
                             const std::vector<BeamSpan>& spans, Vector3 hand, Vector3 tip,
                             float alpha) {
  _contacts.clear();
  _contactFractions.clear();
  const sim::SimWorld& world = loop.World();
  const sim::Vec2 a = game::SimSpace::ToSim(hand);
  const sim::Vec2 b = game::SimSpace::ToSim(tip);
  const float ax = sim::ToSingle(a.X), ay = sim::ToSingle(a.Y);
  const float dx = sim::ToSingle(b.X) - ax, dy = sim::ToSingle(b.Y) - ay;
  const float dd = dx * dx + dy * dy;
  const bool scatters = state.BeamSpread > sim::SimScalar::Zero;
  const bool outlined = scatters && state.Length > sim::SimScalar::Zero;
  std::array<sim::Vec2, sim::EffectState::ScatteringOutlinePoints> outline{};
  if (outlined) state.ScatteringOutline(outline);
  const float radius = sim::ToSingle(state.Radius);
  for (const auto& enemy : world.Enemies) {
    if (enemy == nullptr || !enemy->Alive()) continue;
    // Tests where the enemy is drawn rather than its raw simulated position, so the crackle lands
    // on what the player sees.
    const sim::Vec2 drawn = loop.Interpolated(enemy->Id, enemy->Position);
    const float qx = sim::ToSingle(drawn.X), qy = sim::ToSingle(drawn.Y);
    // Projects the enemy onto the hand-to-tip line as a fraction, clamped to its ends. The floor
    // on dd avoids dividing by zero for a beam of no length. From (0,0) to (10,0), an enemy at
    // (4,1) gives t = 0.4.
    const float t =
        std::clamp(((qx - ax) * dx + (qy - ay) * dy) / std::max(dd, 0.0001f), 0.0f, 1.0f);
    const float er = sim::ToSingle(enemy->Radius);
    Vector3 point;
    if (!scatters) {
      const float nx = qx - (ax + dx * t), ny = qy - (ay + dy * t);
      // Compares squares to avoid a root. With beam radius 0.5 and enemy radius 0.6, a distance of
      // 1 touches, since 1 is below 1.21.
      if (nx * nx + ny * ny > (radius + er) * (radius + er)) continue;
      point = hand + (tip - hand) * t;
    } else {
      const sim::Capsule body = sim::Capsule::Circle(drawn, enemy->Radius);
      sim::Vec2 contact;
      const bool touches = outlined
                               ? sim::EffectState::OverlapsScatteringOutline(body, outline, contact)
                               : state.OverlapsShape(body, contact);
      if (!touches) continue;
      // In a fan the contact lies at the enemy's centre, at the hand's height, because the middle
      // line may be far off. The fraction t still comes from that middle line and picks the
      // colour.
      point = game::SimSpace::ToWorld(drawn, hand.y);
    }
    _contacts.push_back(point);
    _contactFractions.push_back(t);
  }
  const float length = sim::ToSingle(state.Length);
  for (std::size_t i = 0; i < _contacts.size(); ++i) {
    BeamSpan span;
    const Color colour = BeamSpans::At(spans, _contactFractions[i] * length, span)
                             ? Tone(span)
                             : Lightning::PlainBeam;
    platform::EmitParams emit;
    emit.Position = _contacts[i];
    emit.ApplyShapeToPosition = true;
    emit.StartColor = platform::Color32::From(colour * alpha);
    if (platform::ParticleSystem* rig = ContactCrackle.Get()) rig->Emit(emit, ContactCrackleCount);
    if (platform::ParticleSystem* rig = ContactSparks.Get()) rig->Emit(emit, ContactSparksCount);
  }
}

void StormBeam::LayStrands(const sim::EffectState& state, const std::vector<BeamSpan>& spans,
                           float delta, float surge, bool braided, bool scatters, Vector3 hand,
                           Vector3 f, Vector3 r, float length) {
  float reach = 0.0f;
  float half = 0.0f;
  int count = Strands;
  float widthShare = 1.0f;
  float alphaShare = 1.0f;
  int tier = 1;
  const float measured = SpanLength(length);
  const Color plain = Lightning::PlainBeam;
  // A plain beam leaves reach and half at 0, so every strand runs from hand to tip and they differ
  // only in their jags.
  if (scatters) {
    reach = sim::ToSingle(state.Radius);
    // The spread is a full angle in degrees; this is half of it in radians, so 60 becomes about
    // 0.52.
    half = 0.5f * sim::ToSingle(state.BeamSpread) * std::numbers::pi_v<float> / 180.0f;
    count = ScatterFilaments(state.BeamSpread, surge);
    tier = ScatterTier(state.BeamSpread);
    widthShare = FilamentWidth;
    alphaShare = FilamentAlpha;
    BeamPaint::Fill(_scatterHaloGradient, spans, measured, WithAlpha(plain, ScatterHaloAlpha),
                    &ScatterHaloColours);
  }
  const float widthFactor = 1.0f + SurgeWidth * surge;
  const int slots = scatters ? MaxScatterStrands : Strands;
  _run.LiveStrands = 0;
  // Walks every slot, not just those in use, so lines shown earlier are hidden when the count
  // drops.
  for (int i = 0; i < slots; ++i) {
    BoltLines* existing = scatters ? _scatterStrands[i].get() : _strands[i].get();
    if (i >= count || (!scatters && !ShowsStrand(i, surge))) {
      if (existing != nullptr) existing->Hide();
      continue;
    }
    _run.LiveStrands = i + 1;
    BoltLines& line = scatters ? Filament(i) : *existing;
    // Runs from -1 at the first filament to 1 at the last: with 6 of them, slot 2 gets -0.2. It
    // sets both the sideways offset of the end and the angle.
    const float across =
        count > 1 ? 2.0f * static_cast<float>(i) / static_cast<float>(count - 1) - 1.0f : 0.0f;
    const float angle = half * across;
    const Vector3 end =
        hand + r * (reach * across) + (f * std::cos(angle) + r * std::sin(angle)) * length;
    // The two outer filaments and the odd ones fork: slots 0, 1, 3 and 5 of six.
    const bool forked = scatters && (i == 0 || i == count - 1 || i % 2 == 1);
    Vector3 inward(0.0f);
    // The outer filaments get a sideways direction toward the middle of the fan: slot 0 lies on
    // the side away from Right, so its inward is Right, and the last slot's is the opposite.
    if (scatters && i == 0) inward = r;
    if (scatters && i == count - 1 && i != 0) inward = -r;
    float& clock = _run.StrandClock[i];
    clock += delta;
    if (clock >= StrandBeat[i % Strands]) {
      clock = 0.0f;
      // Strength changes only with a new shape and holds until the next, so brightness jumps
      // together with the jag.
      _run.StrandStrength[i] = Uniform(0.45f, 0.95f);
      const float fork = forked ? (1.0f + 0.4f * surge) * Uniform(0.75f, 1.15f) * length *
                                      (0.075f + 0.035f * static_cast<float>(tier - 1))
                                : 0.0f;
      // Slots cycle through 0.7, 1.0 and 1.3 times StrandJag, so neighbours differ in roughness.
      const float jag =
          (1.0f + SurgeJag * surge) * (0.7f + 0.3f * static_cast<float>(i % 3)) * StrandJag;
      line.Jag(false, hand, end, jag, fork, 0.0f, inward);
    } else {
      line.Follow(hand, end, inward);
    }
    Paint(line, braided, surge);
    _run.PaintStrand = i;
    // Must be set before the Fill below, whose PaintStrand callback reads both values.
    s_paintStrand = i;
    s_paintStrength = _run.StrandStrength[i];
    // The filament alpha share dims the plain colour only; reacted spans get their strength
    // through PaintStrand.
    const Color strandPlain = WithAlpha(plain, plain.a * alphaShare * _run.StrandStrength[i]);
    BeamPaint::Fill(_strandGradient, spans, measured, strandPlain, &PaintStrand);
    line.Show(widthFactor * widthShare * StrandWidth, _strandGradient,
              scatters ? &_scatterHaloGradient : nullptr, strandPlain, forked);
  }
}

// Show is called without Jag or Follow, so the lines stay where they were last laid while colour
// and width change.
void StormBeam::Fade(float delta, bool scatters, Color tone) {
  _run.DeadFor += delta;
  const float k = _run.DeadFor / AfterSeconds(_run.HandOff, FadeSeconds);
  const int slots = scatters ? MaxScatterStrands : Strands;
  auto strand = [&](int i) -> BoltLines* {
    return scatters ? _scatterStrands[i].get() : _strands[i].get();
  };
  if (k >= 1.0f) {
    _spine->Hide();
    for (int i = 0; i < slots; ++i)
      if (BoltLines* line = strand(i)) line->Hide();
    SetEnabled(false);
    return;
  }
  const Color colour = Lightning::Fading(tone, k);
  if (!scatters) _spine->Show(CoreWidth, colour, false);
  // LiveStrands can come from a frame that scattered and be as high as 12, so it is capped to the
  // current set's slots. Strands narrow to half their width by the end, 75% at the midpoint.
  for (int i = 0; i < std::min(_run.LiveStrands, slots); ++i)
    if (BoltLines* line = strand(i)) line->Show((1.0f - 0.5f * k) * StrandWidth, colour, false);
}

// Lists every Ref the component holds. A new Ref field belongs here and in the copy hook below.
void StormBeam::EachReference(platform::ReferenceWalk& walk) {
  walk(View);
  walk(Hand);
  walk(Tip);
  walk(Light);
  walk(ContactCrackle);
  walk(ContactSparks);
  walk(HandSparks);
  walk(TipSparks);
  walk(AlongSparks);
  walk(AlongCrackle);
}

void StormBeam::RegisterCopyHook() {
  platform::CopyHooks::Register<StormBeam>(
      [](const StormBeam& from, platform::GameObject& to, const platform::CopyMap&) -> StormBeam& {
        // Copies authored fields only. Lines, clocks and cached heat stay with their own instance,
        // so the copy makes its own lines on its first drawn frame.
        auto& made = to.AddComponent<StormBeam>();
        made.View = from.View;
        made.Core = from.Core;
        made.Halo = from.Halo;
        made.CoreWidth = from.CoreWidth;
        made.StrandWidth = from.StrandWidth;
        made.StrandJag = from.StrandJag;
        made.FadeSeconds = from.FadeSeconds;
        made.Hand = from.Hand;
        made.Tip = from.Tip;
        made.Light = from.Light;
        made.ContactCrackle = from.ContactCrackle;
        made.ContactSparks = from.ContactSparks;
        made.HandSparks = from.HandSparks;
        made.TipSparks = from.TipSparks;
        made.AlongSparks = from.AlongSparks;
        made.AlongCrackle = from.AlongCrackle;
        return made;
      });
}

}  // namespace presentation

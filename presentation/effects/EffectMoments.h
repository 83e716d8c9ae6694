#pragma once
// The short, fire-and-forget visuals of effect events: the impact where a
// spell ends, the smaller one where a piercing shot passes through, the
// frost crack of a Frost Nova, the freeze burst of a flash-freezing field or
// an entombing effigy, and the electric arcs of chain lightning and shock
// spreads. Every moment does nothing when the catalogue or its slot is
// empty. One-shots release themselves; arcs are pooled.
#include <array>
#include <map>
#include <optional>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderTypes.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/PulseTimeline.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/EffectRibbon.h"
#include "sim/core/SimEnums.h"
#include "sim/core/Vec2.h"

namespace platform {
class Transform;
}
namespace sim {
class SimWorld;
struct EffectState;
struct EffigyState;
struct SimEvent;
}  // namespace sim

namespace presentation {

struct EffectLibrary;
class ArcHopView;
class EnemyView;
class PlayerView;
class EffectView;
class OneShotEffect;

namespace EffectMoments {

// The ring of a discharge strike: arrives, fades from, gone.
inline const ParticleSizes::PulseTimeline DischargePulse{0.15f, 0.21f, 0.42f};

// A ground mark an ended effect asks for: where, what, how big and for how long.
struct MarkPlacement {
  platform::Vector3 Point{0.0f};
  GroundMarkKind Kind = GroundMarkKind::Char;
  float Size = 0.0f;
  float Alpha = 1.0f;
  float Life = 0.0f;
};

platform::Color WithAlpha(platform::Color colour, float alpha) noexcept;
// The shield colour of a blocked effect, else its reaction's or element's.
platform::Color ImpactColour(const sim::EffectState& state) noexcept;

// The end impact; true when its look is Empowered.
bool Impact(const EffectLibrary* library, const sim::EffectState* state, const sim::SimWorld* world,
            const EffectView* shown, float alpha, platform::Transform* parent);
void FreezeBurst(const EffectLibrary* library, sim::Vec2 at, float radius, float alpha,
                 platform::Transform* parent);
EffectLook::ElementView ImpactLook(const sim::EffectState& state, const sim::SimWorld* world,
                                   const EffectView* shown);
void PassThrough(const EffectLibrary* library, const sim::EffectState* source,
                 const sim::SimWorld* world, const EffectView* shown, platform::Vector3 at,
                 float alpha);
// The ground mark of an end shown `elapsed` seconds late, if it leaves one.
std::optional<MarkPlacement> EndMark(const sim::EffectState& state, float alpha, float elapsed);
// Chain lightning hopped between two chest points (or to a point at 0.88 m).
ArcHopView* ArcStruck(const EffectLibrary* library, platform::Vector3 from,
                      std::optional<platform::Vector3> to, sim::Vec2 at, sim::Element element,
                      float alpha);
// A shock spreading between two bodies: a thin storm arc, answered so the
// world view can keep it as a link. None with alpha 0 or a missing end.
ArcHopView* ShockSpread(const EffectLibrary* library, std::optional<platform::Vector3> source,
                        std::optional<platform::Vector3> target, bool halo, float alpha);
ArcHopView* PlayerShockSpread(const EffectLibrary* library, platform::Vector3 source,
                              platform::Vector3 target);
// An area struck an enemy: a storm orb's view arcs to the enemy's chest;
// any other view draws nothing here.
void AreaStruck(const EffectView* source, const EnemyView* struck);
bool IsHazardPair(const sim::SimWorld& world, const sim::SimEvent& e);
// A dead enemy flares when a burn it still carried came from a player whose
// sheet holds Lingering Flames: the sim spreads that burn at the same death.
bool Flares(const sim::SimWorld* world, const EnemyView* dead);
void Died(const EffectLibrary* library, const sim::SimWorld* world, const EnemyView* dead);
bool EffigyEnded(const EffectLibrary* library, const sim::SimWorld* world, const sim::SimEvent& e,
                 const sim::EffigyState* effigy, float alpha, platform::Transform* parent);

// Explosions of one frame: the first at full strength, the rest (and the
// first, once the second arrives) dimmed.
inline constexpr float ExplosiveVolleyDim = 0.6f;
inline constexpr float FiringLineFlare = 0.6f;
inline constexpr float FrostStepPuff = 1.4f;
inline const ParticleSizes::PulseTimeline DetonationPulse{0.2f, 0.3f, 0.8f};
inline constexpr int DischargeBoltsMin = 6;
inline constexpr int DischargeBoltsMax = 9;
inline constexpr int DischargeInnerArcs = 4;
inline constexpr int DetonationBolts = 11;
// The fade of the next explosion in `frame`; dimFirst when it is the second.
float ExplosiveVolley(int frame, bool& dimFirst) noexcept;

// The visual of one triggered facet effect. `caster` is the event's player's
// view and `enemies` the enemy views by id, either of them optional.
using EnemyViews = std::map<int, platform::Ref<EnemyView>>;
void FacetMoment(const EffectLibrary* library, const sim::SimWorld* world, const sim::SimEvent& e,
                 const PlayerView* caster, const EnemyViews* enemies, float alpha);
// The seconds an Eye of the Storm ground charge lasts: the catalogue's storm
// clap flash, else the sky bolt's default.
float StormEyeSeconds(const EffectLibrary* library);

// The lightning pattern of an orb's discharge or detonation burst, the same
// for the same burst id on every peer.
struct StormBurstPattern {
  struct Bolt {
    platform::Vector3 From{0.0f};
    platform::Vector3 To{0.0f};
    float Bend = 0.0f;
  };
  platform::Vector3 Centre{0.0f};
  platform::Vector3 Hub{0.0f};
  float Radius = 0.0f;
  float Width = 0.0f;
  int Bolts = 0;
  std::array<Bolt, DetonationBolts> Strikes{};
  int InnerArcs = 0;
  std::array<platform::Vector3, DischargeInnerArcs> Inner{};
};
StormBurstPattern DischargePattern(const sim::EffectState& burst);
StormBurstPattern DetonationPattern(const sim::EffectState& burst);
void Discharge(const EffectLibrary* library, const sim::EffectState* burst, float alpha);
void Detonation(const EffectLibrary* library, const sim::EffectState* burst, float alpha);

// Ribbon moments, each on a ribbon of the chain effect pool at its point and
// played until its step ends it. The ice pillar of a Sharp Edge hit faces
// the camera; the ground charge of an Eye of the Storm strike lasts
// `seconds` (none with no radius or opacity); the wake of a frost-imbued
// bolt follows its view while it shows the same live effect.
EffectRibbon* SharpEdge(platform::Vector3 ground, float opacity);
EffectRibbon* StormEye(platform::Vector3 ground, float radius, float opacity, float seconds);
EffectRibbon* FrostImbueTrail(const EffectView* bolt);
// The steps the moments play, drawing `ribbon` at an age in seconds.
EffectRibbon::Step SharpEdgeStep(EffectRibbon& ribbon, platform::Vector3 ground, float opacity,
                                 platform::Vector3 across);
EffectRibbon::Step StormEyeStep(EffectRibbon& ribbon, platform::Vector3 ground, float radius,
                                float opacity, float seconds);
EffectRibbon::Step FrostImbueStep(EffectRibbon& ribbon, const EffectView& bolt);

// Copies of one one-shot made ahead with a room, as many as a crowded fight
// shows at once.
inline constexpr int MostKeptOneShots = 24;
// The most copies of one one-shot kept switched off for the next showing: a
// peak past those made ahead (the stress sandbox's casters heap reactions)
// keeps what it copied, so the next such peak copies nothing.
inline constexpr int MostHeldOneShots = 128;

// Thin shock arcs a fight has ready, kept apart as spares past the idle
// ones: a shock spreads from each enemy it hits to three others, so a crowd
// as big as the worst room's peak (160) can link three times as many pairs
// at once, drawn without halos once a frame holds 64 spreads; a frame under
// that draws its arcs with halos, at most one a body (idle and spare).
inline constexpr int SpareShockArcs = 480;
inline constexpr int HaloShockArcs = 160;

// A one-shot of the catalogue at a world point, or none without one.
OneShotEffect* PlayOneShot(const std::string& name, platform::Vector3 at,
                           platform::Transform* parent);
// Copies of a one-shot template made ahead, switched off, until `waiting`
// of them wait (at most the kept figure): done as a room is built, so its
// fight's impacts copy no template. The presentation stream is left where
// it was. Nothing for a template whose copies cannot be renewed.
void PrepareOneShot(const std::string& name, int waiting);
// The same for the catalogue's impacts, element impacts, reaction bursts
// and effigy melt, and the idle thin arcs shocks spread by, with the spare
// arcs past them.
void PrepareOneShots(const EffectLibrary& library, int waiting);

}  // namespace EffectMoments

}  // namespace presentation

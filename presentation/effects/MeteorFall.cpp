/*
 * Draws a meteor's rock, shadow and polarity streaks from the simulation state held by its effect
 * view. Each frame OnAfterFrame checks for the landing, works out once per effect how the meteor
 * travels, then places the rock and records its pose in a list shared by all meteors. Land hides
 * the rock, after which nothing is drawn until ResetForReuse. TryTakeLanding hands a recorded pose
 * to a caller once. Records are dropped when they grow old or when their meteor is disabled or
 * destroyed.
 */
#include "presentation/effects/MeteorFall.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/RollingRock.h"
#include "presentation/kit/ParticleSizes.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

using platform::Vector3;

namespace {

// Shared by every meteor view: its latest landing, for the boulder's look.
// A list with room for every meteor a crowded fight lands at once, in the
// order they were recorded: a node map allocated one for each landing.
using LandingList = std::vector<std::pair<const MeteorFall*, MeteorFall::Landing>>;
// Reserved room, not a limit: a 65th entry makes the list grow.
constexpr std::size_t LandingRoom = 64;

LandingList& Landings() {
  static LandingList landings = [] {
    LandingList made;
    made.reserve(LandingRoom);
    return made;
  }();
  return landings;
}

// Entries are keyed by the meteor's address, so they must go before that address can belong to
// another meteor.
void Forget(const MeteorFall* fall) {
  std::erase_if(Landings(), [fall](const auto& entry) { return entry.first == fall; });
}

template <class Visit>
void Walk(platform::Transform& at, Visit&& visit) {
  visit(at.GameObject());
  for (int i = 0; i < at.ChildCount(); ++i) Walk(at.Child(i), visit);
}

float TickSeconds() { return sim::ToSingle(sim::Tuning::TickSeconds); }

}  // namespace

// At radius 3 a falling rock is 2.4 across and any other 1.6.
float MeteorFall::RockDiameter(const sim::EffectState& state, float radius) {
  return EffectLook::FallingRock(state.Source) ? radius * RockShare
                                               : radius * RockSize / AuthoredRadius;
}

Vector3 MeteorFall::RockOffset(float progress, float scale) {
  return RockOffset(progress, scale, FallFrom);
}

Vector3 MeteorFall::RockOffset(float progress, float scale, Vector3 from) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  // The rock speeds up as it falls: at half progress 62.5% of the offset is left, and at 1 none.
  return from * (scale * (1.0f - (p + p * p) * 0.5f));
}

Vector3 MeteorFall::FragmentOffset(Vector3 back, float progress, float scale) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  // The way back shrinks evenly while the height follows a parabola: at progress 0.25 three
  // quarters of the way is left and the height is 1.5 times the scale.
  return back * (1.0f - p) + Vector3(0.0f, scale * 4.0f * p * (1.0f - p) * 2.0f, 0.0f);
}

Vector3 MeteorFall::RollOffset(Vector3 way, float fallSeconds, float height, float seconds) {
  return RollingRock::Fall(way, sim::ToSingle(sim::Tuning::RollingBoulderSpeed), fallSeconds,
                           height, seconds);
}

// Must run before the first SizeLanding overwrites the start sizes, and only once, or sizes
// already scaled would be taken as authored. An empty reference still adds an entry, which keeps
// the indexes in line with Sized.
void MeteorFall::ReadAuthored() {
  if (_authoredRead) return;
  _authoredRead = true;
  _authored.clear();
  for (const auto& ref : Sized)
    _authored.push_back(ref.Get() != nullptr ? ref.Get()->Main().StartSize
                                             : platform::MinMaxCurve(1.0f));
}

// Scales from the authored sizes, not the current ones, so repeated calls do not add up: 0.5 twice
// is still 0.5.
void MeteorFall::SizeLanding(float scale) {
  ReadAuthored();
  for (std::size_t i = 0; i < Sized.size() && i < _authored.size(); ++i)
    // Set alone: a copy of the main module would copy its colour gradients
    // at every landing and reuse.
    if (platform::ParticleSystem* system = Sized[i].Get())
      system->SetStartSize(ParticleSizes::Scaled(_authored[i], scale));
}

// Undoes what a flight and landing changed: the flags, the particle sizes and the renderers Land
// switched off. Clearing _landed is what lets OnAfterFrame draw again.
void MeteorFall::ResetForReuse() {
  ReadAuthored();
  _hasLastCentre = false;
  _aimed = false;
  _aimedFor = -1;
  _placed = false;
  _landed = false;
  HidePull();
  SizeLanding(1.0f);
  platform::Transform* rock = Rock.Get();
  if (rock != nullptr)
    Walk(*rock, [](platform::GameObject& object) {
      for (const auto& component : object.Components())
        if (auto* r = dynamic_cast<platform::Renderer*>(component.get())) r->SetEnabled(true);
    });
  if (platform::Renderer* shadow = Shadow.Get()) shadow->SetEnabled(true);
}

// Writes no landing record of its own; only frames drawn in flight do that.
void MeteorFall::ConfirmLanding(const sim::EffectState& state) {
  SizeLanding(sim::ToSingle(state.Radius) / AuthoredRadius);
  Land();
}

void MeteorFall::HidePull() {
  if (EffectRibbon* pull = _pull.Get()) pull->SetVisible(false);
}

void MeteorFall::DrawPull(const sim::EffectState& state, const game::GameLoop& loop) {
  EffectView* view = View.Get();
  // The share of PullVisualSeconds gone since StartTick; at 1 the streaks are over.
  const float age = (loop.FriendlyTick() - static_cast<float>(state.StartTick)) * TickSeconds() *
                    (1.0f / PullVisualSeconds);
  if (!_showsPolarity || age >= 1.0f || view == nullptr || view->OwnerAlpha() <= 0.0f) {
    HidePull();
    return;
  }
  EffectRibbon* pull = _pull.Get();
  if (pull == nullptr) {
    pull = &EffectRibbon::Create(&Transform(), "Meteor Polarity", PullStreaks * PullSamples, 3);
    _pull = pull;
  }
  pull->SetVisible(true);
  const float a = std::clamp(age, 0.0f, 1.0f);
  // The streaks rush inward and slow down. They span 0.86 to 1 of the pull radius at the start and
  // 0.15 to 0.34 at the end.
  const float c = 1.0f - (1.0f - a) * (1.0f - a);
  const float inner = 0.86f - 0.71f * c;
  const float outer = std::min(1.0f, inner + 0.38f - 0.19f * a);
  // Full strength until 0.45 of the time, then a smooth fade to zero.
  const float e = std::clamp((a - 0.45f) / 0.55f, 0.0f, 1.0f);
  const float strength = (1.0f - (3.0f * e * e - 2.0f * e * e * e)) * view->OwnerAlpha();
  constexpr float Tau = 6.28318531f;
  const Vector3 centre = Transform().Position() + Vector3(0.0f, 0.08f, 0.0f);
  for (int i = 0; i < PullStreaks; ++i)
    for (int j = 0; j < PullSamples; ++j) {
      const float o = static_cast<float>(j) / static_cast<float>(PullSamples - 1);
      // Streaks lie about 36 degrees apart. The sine shifts each by an amount fixed by its index,
      // so they look uneven without flickering; the last term bends the inner end ahead, and the
      // first turns them all slowly.
      const float angle = 0.24f * a +
                          (0.15f * std::sin(2.4f * static_cast<float>(i)) + static_cast<float>(i)) *
                              Tau / static_cast<float>(PullStreaks) +
                          0.46f * (1.0f - o);
      const float radius = _pullRadius * (inner + (outer - inner) * o);
      const Vector3 point = centre + Vector3(std::cos(angle), 0.0f, std::sin(angle)) * radius;
      // Alpha tapers to both ends. The ends are set to exactly 0 because the sine of a rounded pi
      // leaves a small remainder.
      const float w =
          j == 0 || j == PullSamples - 1 ? 0.0f : std::sin(3.14159265f * o) * (1.0f - 0.55f * o);
      const platform::Color colour(1.5f - 0.4f * o, 0.83f - 0.6f * o, 0.3f - 0.24f * o,
                                   strength * w);
      platform::Color edge = colour;
      edge.a = 0.0f;
      // Points along the ground across the streak; the half width narrows from 0.029 of the pull
      // radius at the inner end to 0.012 at the outer.
      const Vector3 tangent =
          Vector3(std::sin(angle), 0.0f, -std::cos(angle)) * (_pullRadius * (0.029f - 0.017f * o));
      // Streaks follow one another in a single ribbon: streak 2, sample 3 is row 19. Rows 7 and 8
      // end one streak and start the next, both with zero alpha.
      const int row = i * PullSamples + j;
      // Clear edges around a coloured middle soften the streak sideways.
      pull->Set(row, 0, point - tangent, edge);
      pull->Set(row, 1, point, colour);
      pull->Set(row, 2, point + tangent, edge);
    }
  pull->Draw();
}

void MeteorFall::Land() {
  if (_landed) return;
  _landed = true;
  HidePull();
  // Each landing also clears out old records, so the list does not depend on TryTakeLanding being
  // called. This meteor's fresh record stays.
  Prune();
  if (platform::Transform* rock = Rock.Get())
    Walk(*rock, [](platform::GameObject& object) {
      // Particle systems under the rock stay enabled, so only the solid parts vanish on impact.
      for (const auto& component : object.Components())
        if (auto* r = dynamic_cast<platform::Renderer*>(component.get()))
          if (dynamic_cast<platform::ParticleSystem*>(r) == nullptr) r->SetEnabled(false);
    });
  if (platform::Renderer* shadow = Shadow.Get()) shadow->SetEnabled(false);
}

void MeteorFall::OnAfterFrame() {
  EffectView* view = View.Get();
  if (view == nullptr || view->State() == nullptr || view->Loop() == nullptr || _landed) return;
  const sim::EffectState& state = *view->State();
  const game::GameLoop* loop = view->Loop();
  // Where the loop does not own the simulation, a dead state alone is not a landing: the view must
  // have ended too.
  if (state.Dead && (view->Ended() || loop->OwnsSimulation())) {
    Land();
    return;
  }
  const float radius = sim::ToSingle(state.Radius);
  const float s = radius / AuthoredRadius;
  const float p = EffectView::BurstProgress(state, loop->FriendlyTick());
  const float d = RockDiameter(state, radius);
  // The world is asked once per effect id and the answers are kept for the whole flight. DrawPull
  // reads them, so this has to come first.
  if (!_aimed || _aimedFor != state.Id) {
    _aimed = true;
    _aimedFor = state.Id;
    sim::Vec2 direction{};
    _rolls = EffectLook::RollsBoulder(&loop->World(), &state, direction);
    _showsPolarity = EffectLook::ShowsPolarity(&loop->World(), &state);
    _pullRadius = _showsPolarity ? EffectLook::PolarityRadius(loop->World(), state) : 0.0f;
    _way = platform::Axes::Right;
    if (_rolls) {
      const Vector3 way(sim::ToSingle(direction.X), 0.0f, sim::ToSingle(direction.Y));
      const float length = glm::length(way);
      // A direction of almost no length becomes zero instead of being divided by.
      _way = length >= 1e-5f ? way / length : Vector3(0.0f);
    }
  }
  DrawPull(state, *loop);
  Vector3 offset{0.0f};
  if (EffectLook::MeteorFragment(&state)) {
    const sim::Vec2 back = state.PreviousPosition - state.Position;
    offset = FragmentOffset(Vector3(sim::ToSingle(back.X), 0.0f, sim::ToSingle(back.Y)), p, s);
  } else if (_rolls) {
    // The time passed to RollOffset is negative until the fall's ticks have gone by since
    // FireTick, and positive after.
    const float fall = static_cast<float>(EffectView::BurstFallTicks(state)) * TickSeconds();
    offset = RollOffset(
        _way, fall, s * 4.4f,
        (loop->FriendlyTick() - static_cast<float>(state.FireTick)) * TickSeconds() - fall);
  } else {
    offset = RockOffset(p, s);
  }
  const float dt = platform::Time::DeltaTime();
  platform::Transform* rock = Rock.Get();
  if (rock != nullptr) {
    // Half the diameter lifts the centre, so the rock rests on the ground once the offset is zero.
    const Vector3 centre = Transform().Position() + offset + Vector3(0.0f, d * 0.5f, 0.0f);
    rock->SetPosition(centre);
    if (platform::Transform* stone = Stone.Get()) {
      stone->SetLocalScale(Vector3(d));
      if (_rolls) {
        // The first frame has no earlier centre and so no roll. Height is dropped, so falling does
        // not turn the stone.
        Vector3 move = _hasLastCentre ? centre - _lastCentre : Vector3(0.0f);
        move.y = 0.0f;
        const float distance = glm::length(move);
        if (distance >= 1e-5f && d > 0.0f) {
          const Vector3 axis = glm::normalize(glm::cross(platform::Axes::Up, move / distance));
          // Rolls without slipping: a stone 2 across that moves 0.5 turns 0.5 radians, about 28.6
          // degrees. The turn is multiplied on the left to act about a world axis, unlike the
          // local spin below.
          const float degrees = distance / (d * 0.5f) * 180.0f / 3.14159265f;
          stone->SetRotation(platform::AngleAxis(degrees, axis) * stone->Rotation());
        }
      } else {
        stone->SetLocalRotation(
            stone->LocalRotation() *
            platform::Euler(SpinDegreesPerSecond * dt, 0.6f * SpinDegreesPerSecond * dt, 0.0f));
      }
    }
    // Stored every frame in flight, because Land only hides the rock: the last pose drawn is the
    // one left to pick up.
    if (EffectLook::FallingRock(state.Source)) Record(state, loop);
    _lastCentre = centre;
    _hasLastCentre = true;
  }
  // Runs on the first drawn frame, after the rock has been moved, so particles emitted at its
  // former place are cleared and start again here.
  if (!_placed) {
    _placed = true;
    SizeLanding(s);
    if (rock != nullptr)
      Walk(*rock, [](platform::GameObject& object) {
        for (const auto& component : object.Components())
          if (auto* system = dynamic_cast<platform::ParticleSystem*>(component.get())) {
            system->Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
            system->Play(false);
          }
      });
  }
  if (platform::Renderer* shadow = Shadow.Get()) {
    if (EffectLook::IsFirestormMeteor(&state)) shadow->SetEnabled(false);
    if (shadow->Enabled()) {
      const float q = std::clamp(p, 0.0f, 1.0f);
      // The shadow grows from 30% to full size as the rock nears: a rock 1.6 across has one of
      // 0.78, then 2.6. Its alpha rises from a quarter to full.
      const float l = d * (ShadowDiameter / RockSize) * (0.3f + 0.7f * q);
      shadow->Transform().SetLocalScale(Vector3(l, l, 1.0f));
      platform::Color colour = ShadowColour;
      colour.a *= 0.25f + 0.75f * q;
      _block.SetColor("_Color", colour);
      // Strict drawing refuses a size the shadow's shader does not read.
      if (const platform::MaterialPtr material = shadow->SharedMaterial();
          material != nullptr && material->HasProperty("_Size"))
        _block.SetVector("_Size", platform::Vector4(l, l, 0.0f, 0.0f));
      shadow->SetPropertyBlock(_block);
    }
  }
}

// Needs a rock, which the caller has checked. A meteor has at most one record; updating it keeps
// its place in the list, so position does not tell which is newest.
void MeteorFall::Record(const sim::EffectState& state, const game::GameLoop* loop) {
  const platform::Transform* stone = Stone.Get();
  const Landing landing{Transform().Position(),
                        Rock.Get()->Position(),
                        stone != nullptr ? stone->Rotation() : platform::IdentityRotation,
                        platform::Time::ScaledTime(),
                        state.Id,
                        loop};
  LandingList& landings = Landings();
  const auto found = std::find_if(landings.begin(), landings.end(),
                                  [this](const auto& entry) { return entry.first == this; });
  if (found != landings.end())
    found->second = landing;
  else
    landings.emplace_back(this, landing);
}

void MeteorFall::Prune() {
  const float now = platform::Time::ScaledTime();
  std::erase_if(Landings(),
                [now](const auto& entry) { return now - entry.second.At > LandingKeptSeconds; });
}

bool MeteorFall::TryTakeLanding(const game::GameLoop* world, Vector3 ground, Landing& landing,
                                int effectId) {
  // Old records go first, so none kept beyond LandingKeptSeconds can be handed out.
  Prune();
  auto& landings = Landings();
  auto best = landings.end();
  for (auto it = landings.begin(); it != landings.end(); ++it) {
    const Landing& candidate = it->second;
    if (candidate.World != world) continue;
    if (effectId != 0) {
      if (candidate.EffectId != effectId) continue;
    } else {
      // Height is ignored: 0.3 by 0.2 away gives 0.13, within the 0.16 allowed.
      const float dx = candidate.Ground.x - ground.x, dz = candidate.Ground.z - ground.z;
      if (dx * dx + dz * dz > LandingReach * LandingReach) continue;
    }
    // The newest match wins; on equal times, the later entry.
    if (best == landings.end() || candidate.At >= best->second.At) best = it;
  }
  if (best == landings.end()) return false;
  // Copied before the erase, which ends the entry's life. Without a match, landing is left as it
  // was.
  landing = best->second;
  landings.erase(best);
  return true;
}

// A landing must therefore be taken before its meteor is disabled. A second Forget finds nothing
// to erase.
void MeteorFall::OnDisable() { Forget(this); }
void MeteorFall::OnDestroy() { Forget(this); }

void MeteorFall::EachReference(platform::ReferenceWalk& walk) {
  walk(View);
  walk(Rock);
  walk(Stone);
  walk(Shadow);
  walk(Sized);
}

void MeteorFall::RegisterCopyHook() {
  platform::CopyHooks::Register<MeteorFall>(
      [](const MeteorFall& from, platform::GameObject& to,
         const platform::CopyMap&) -> MeteorFall& {
        // Only authored fields are carried over. Flight flags and the pull ribbon start empty, so
        // a copy makes its own ribbon.
        auto& made = to.AddComponent<MeteorFall>();
        made.View = from.View;
        made.Rock = from.Rock;
        made.Stone = from.Stone;
        made.Shadow = from.Shadow;
        made.Sized = from.Sized;
        made.ShadowColour = from.ShadowColour;
        made.SpinDegreesPerSecond = from.SpinDegreesPerSecond;
        return made;
      },
      // What was authored is read again from the copy's own parts.
      [](const MeteorFall&, MeteorFall& to, const platform::CopyMap&) {
        to._authoredRead = false;
      });
}

}  // namespace presentation

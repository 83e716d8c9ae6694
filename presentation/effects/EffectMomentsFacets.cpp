// The visuals of triggered facet effects: explosion volleys, the firing line
// flare, frost step puffs, the Feedback readout and arcs, the Undying Flame
// readout and the ribbon moments of Sharp Edge and Eye of the Storm.
#include <algorithm>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/CooldownReadout.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/players/PlayerView.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EnemyState.h"

namespace presentation::EffectMoments {

using EffectLook::ElementView;
using platform::Vector3;

namespace {

// The first explosion of the frame's volley, dimmed once a second arrives.
platform::Ref<OneShotEffect> volleyFirstRing;
platform::Ref<OneShotEffect> volleyFirstFlash;

constexpr float ImbueFrostPuff = 1.55f;

// Scales the whole impact object rather than sizing it to a radius, and returns null when the
// impact could not be played.
OneShotEffect* Puff(const EffectLibrary& library, sim::Element element, Vector3 at, float scale,
                    float alpha) {
  OneShotEffect* puff =
      PlayOneShot(library.ElementImpactFor(element, ElementView::Projectile), at, nullptr);
  if (puff == nullptr) return nullptr;
  puff->Transform().SetLocalScale(Vector3(scale));
  puff->Fade(alpha);
  return puff;
}

// Shows one explosion as a ground ring sized to its radius and a flash one unit up.
// ExplosiveVolley tells its place in the frame: the first is drawn undimmed and remembered, and
// the second turns that remembered pair down as well as being drawn dimmed itself.
void Explosion(const EffectLibrary& library, const sim::SimEvent& e, float alpha) {
  bool dimFirst = false;
  const float volley = ExplosiveVolley(platform::Time::FrameCount(), dimFirst);
  // A volley strength of 1 marks the frame's first explosion. The pair of an earlier frame is
  // dropped here, before anything is played, so a later explosion cannot dim it.
  if (volley >= 1.0f) {
    volleyFirstRing = nullptr;
    volleyFirstFlash = nullptr;
  }
  if (dimFirst) {
    if (OneShotEffect* ring = volleyFirstRing.Get()) ring->Fade(ExplosiveVolleyDim);
    if (OneShotEffect* flash = volleyFirstFlash.Get()) flash->Fade(ExplosiveVolleyDim);
  }
  const float radius = sim::ToSingle(e.Amount);
  OneShotEffect* ring =
      PlayOneShot(library.ExplosiveRing, game::SimSpace::ToWorld(e.Position, 0.04f), nullptr);
  if (ring != nullptr) {
    ring->Tint(ElementPalette::For(e.Element));
    ring->SizeToSplash(radius);
    ring->Fade(volley * alpha);
  }
  OneShotEffect* flash = PlayOneShot(library.ElementImpactFor(e.Element, ElementView::Projectile),
                                     game::SimSpace::ToWorld(e.Position, 1.0f), nullptr);
  if (flash != nullptr) flash->Fade(volley * alpha);
  if (volley >= 1.0f) {
    volleyFirstRing = ring;
    volleyFirstFlash = flash;
  }
}

// The readout needs the event alone, so it plays before the null check. The arcs need the caster,
// the world and the enemy views together, and run from each enemy's chest to the caster.
void Feedback(const EffectLibrary& library, const sim::SimWorld* world, const sim::SimEvent& e,
              const PlayerView* caster, const EnemyViews* enemies, float alpha) {
  CooldownReadout::Play(game::SimSpace::ToWorld(e.Position, 0.0f), sim::ToSingle(e.ReactionAmount),
                        alpha);
  if (caster == nullptr || world == nullptr || enemies == nullptr) return;
  const Vector3 to = caster->ArcPoint();
  for (const auto& [id, ref] : *enemies) {
    const EnemyView* view = ref.Get();
    const sim::EnemyState* enemy = world->FindEnemy(id);
    if (view == nullptr || enemy == nullptr) continue;
    // An enemy counts when its body touches the area: with an amount of 3 and an enemy radius of
    // 0.5, one whose centre is 3.5 away still gets an arc.
    if (sim::Vec2::Distance(enemy->Position, e.Position) > e.Amount + enemy->Radius) continue;
    ArcHopView::Thin(library.ArcMaterial(), library.ArcHalo(), view->Chest(), to,
                     ElementPalette::Storm);
  }
}

}  // namespace

// Takes the flash length from the SkyBolt inside the Thunderclap template, so the ground charge
// lasts as long as that bolt's flash. With no library, name, template or SkyBolt it falls back to
// the shared constant.
float StormEyeSeconds(const EffectLibrary* library) {
  if (library != nullptr) {
    const std::string& name = library->ElementalView(sim::Element::Storm, ElementView::Thunderclap);
    if (!name.empty() && platform::Assets::Detail::HasTemplate(name))
      if (const platform::GameObject* root = platform::Assets::Template(name))
        if (const SkyBolt* bolt = root->GetComponentInChildren<SkyBolt>(true))
          return bolt->FlashLifetime();
  }
  return SkyBolt::FlashSeconds;
}

// Routes one facet event to its visual. Other carries the facet id, and the meaning of Amount
// changes with it: a radius for Explosive and Eye of the Storm, a duration for Undying Flame, a
// reach for Feedback. Facets without a case draw nothing.
void FacetMoment(const EffectLibrary* library, const sim::SimWorld* world, const sim::SimEvent& e,
                 const PlayerView* caster, const EnemyViews* enemies, float alpha) {
  if (library == nullptr || e.Type != sim::SimEventType::FacetMoment) return;
  switch (static_cast<sim::FacetId>(e.Other)) {
    case sim::FacetId::Explosive:
      Explosion(*library, e, alpha);
      break;
    case sim::FacetId::FiringLine:
      if (OneShotEffect* flare =
              PlayOneShot(library->FireFlare, game::SimSpace::ToWorld(e.Position, 1.0f), nullptr)) {
        flare->Transform().SetLocalScale(Vector3(FiringLineFlare));
        flare->Fade(alpha);
      }
      break;
    case sim::FacetId::FrostStep:
      // A step leaves two ground puffs, one at SegmentEnd and one at Position.
      Puff(*library, sim::Element::Frost, game::SimSpace::ToWorld(e.SegmentEnd, 0.04f),
           FrostStepPuff, alpha);
      Puff(*library, sim::Element::Frost, game::SimSpace::ToWorld(e.Position, 0.04f), FrostStepPuff,
           alpha);
      break;
    case sim::FacetId::Feedback:
      Feedback(*library, world, e, caster, enemies, alpha);
      break;
    case sim::FacetId::UndyingFlame:
      CooldownReadout::PlayDuration(game::SimSpace::ToWorld(e.Position, 0.0f),
                                    sim::ToSingle(e.Amount), alpha);
      break;
    case sim::FacetId::SharpEdge:
      SharpEdge(game::SimSpace::ToWorld(e.Position, 0.0f), alpha);
      break;
    case sim::FacetId::ImbueFrost:
      // Unlike the frost step, this puff takes its element from the event and stands one unit up
      // instead of near the ground.
      Puff(*library, e.Element, game::SimSpace::ToWorld(e.Position, 1.0f), ImbueFrostPuff, alpha);
      break;
    case sim::FacetId::EyeOfTheStorm:
      StormEye(game::SimSpace::ToWorld(e.Position, 0.1f), sim::ToSingle(e.Amount), alpha,
               StormEyeSeconds(library));
      break;
    default:
      break;
  }
}

}  // namespace presentation::EffectMoments

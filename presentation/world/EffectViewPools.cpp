/*
 * Routes each effect to one of five view pools and lowers ground looks beneath the players. Take
 * asks EffectLook for the effect's family and draws from the matching pool, while SitUnderMages
 * moves a view only when GroundBandTemplate finds a ground material in its template. SetParent and
 * Clear both name all five pools, so a new pool has to join both.
 */
#include "presentation/world/EffectViewPools.h"

#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/RendererWalk.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/EffectLook.h"

namespace presentation {

void EffectViewPools::SetParent(platform::Transform* parent) {
  for (EffectViewPool* pool : {&_fields, &_orbs, &_meteors, &_discharges, &_others})
    pool->SetParent(parent);
}

EffectView* EffectViewPools::Take(const sim::SimWorld& world, const sim::EffectState& state,
                                  const std::string& name) {
  EffectView* view = nullptr;
  const EffectLook::ReuseFamily family = EffectLook::ReuseFor(&state);
  // Order matters: a field is settled before IsDischarge is asked, and a discharge goes to its own
  // pool even when its family is Orb or Meteor.
  if (family == EffectLook::ReuseFamily::Field)
    view = _fields.Take(name);
  else if (EffectLook::IsDischarge(&world, &state))
    view = _discharges.Take(name);
  else if (family == EffectLook::ReuseFamily::Orb)
    view = _orbs.Take(name);
  else if (family == EffectLook::ReuseFamily::Meteor)
    view = _meteors.Take(name);
  else
    view = _others.Take(name);
  return view;
}

void EffectViewPools::SitUnderMages(EffectView& view, const std::string& name) {
  if (GroundBandTemplate(name)) DangerLook::DropToPlayerTier(view.GameObject(), _rendererScratch);
}

void EffectViewPools::PrepareDischarges(const std::string& name, int count) {
  _discharges.PrepareDischarge(name, count);
}

void EffectViewPools::PrepareOthers(const std::string& name, int count) {
  _others.Prepare(name, count);
}

void EffectViewPools::PrepareOthersHeadroom() { _others.PrepareHeadroom(OthersHeadroom); }

void EffectViewPools::Clear() {
  _fields.Clear();
  _orbs.Clear();
  _meteors.Clear();
  _discharges.Clear();
  _others.Clear();
}

bool EffectViewPools::GroundBandTemplate(const std::string& name) {
  if (const auto known = _groundBandTemplates.find(name); known != _groundBandTemplates.end())
    return known->second;
  bool ground = false;
  if (platform::GameObject* root = platform::Assets::Template(name)) {
    _rendererScratch.clear();
    CollectRenderers(*root, _rendererScratch);
    // One renderer in the band is enough; one without a shared material counts for nothing.
    for (const platform::Renderer* renderer : _rendererScratch)
      if (const platform::MaterialPtr material = renderer->SharedMaterial())
        ground = ground || DangerLook::InGroundBand(material->Queue());
    _rendererScratch.clear();
  }
  // False is kept as well, also for a name without a template. Clear leaves these answers in
  // place.
  _groundBandTemplates.emplace(name, ground);
  return ground;
}

}  // namespace presentation

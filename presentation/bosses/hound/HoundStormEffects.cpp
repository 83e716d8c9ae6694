#include "presentation/bosses/hound/HoundStormEffects.h"

#include <string>

#include "platform/assets/Templates.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/effects/EffectLibrary.h"
#include "sim/core/SimEnums.h"

namespace presentation {

HoundStormEffects::HoundStormEffects(platform::Transform* parent, const EffectLibrary* fx)
    : _parent(parent), _fx(fx) {}

platform::GameObject* HoundStormEffects::ChargeOrb() const {
  if (_fx == nullptr) return nullptr;
  const std::string& name = _fx->ElementalView(sim::Element::Storm, EffectLook::ElementView::Lance);
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return nullptr;
  const platform::GameObject* original = platform::Assets::Template(name);
  if (original == nullptr) return nullptr;
  platform::GameObject* orb =
      WardenStrikes::Inert(*original, platform::Vector3{0.0f}, platform::IdentityRotation);
  orb->SetName("Mane charge - shared Thunderlance gather");
  orb->Transform().SetParent(_parent.Get(), false);
  platform::Transform& t = orb->Transform();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (t.Child(i).Name() != "Hand") t.Child(i).GameObject().SetActive(false);
  t.SetLocalScale(platform::Vector3{0.7f});
  orb->SetActive(false);
  return orb;
}

}  // namespace presentation

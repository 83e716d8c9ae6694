/*
 * Hands RegisterEnemyBodies a set of boss parts, the Hound's model with its rig and the dressing
 * of the Forge and the Lich, once the copy hook for the Hound's rig is in place.
 */
#include "presentation/bosses/templates/BossBodies.h"

#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/forge/ForgeTemplate.h"
#include "presentation/bosses/hound/HoundModel.h"
#include "presentation/bosses/hound/HoundRig.h"
#include "presentation/bosses/lich/LichTemplate.h"

namespace presentation {

void RegisterEnemyTemplates() {
  // The rig finds its bones on its first pose, in the copy.
  platform::CopyHooks::Register<HoundRig>(
      [](const HoundRig&, platform::GameObject& to, const platform::CopyMap&) -> HoundRig& {
        // The source rig and the copy map go unused, so a copied Hound starts with a fresh rig and
        // carries over no state.
        return to.AddComponent<HoundRig>();
      });
  BossBodyParts bosses;
  bosses.HoundModel = [](platform::Transform& model, const BodyLook& look) {
    platform::GameObject& hound = platform::GameObject::Create("Hound Rig", &model);
    HoundModel::Build(hound, {look.Hide, look.Dark, look.Glow, look.Added});
    hound.AddComponent<HoundRig>();
  };
  bosses.DressForge = ForgeTemplate::Dress;
  bosses.DressLich = LichTemplate::Dress;
  RegisterEnemyBodies(bosses);
}

}  // namespace presentation

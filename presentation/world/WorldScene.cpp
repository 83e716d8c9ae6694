/*
 * Registers the templates a playable scene draws with and builds its camera and world view.
 * Registration comes first, since the world view instantiates templates by name. The flourish goes
 * on the view's own object and is handed that view.
 */
#include "presentation/world/WorldScene.h"

#include <memory>
#include <string>

#include "game/session/SimRunner.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/effects/templates/EnemyEffectTemplates.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/MobileViewport.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/world/UltimateFlourish.h"
#include "presentation/world/WorldView.h"

namespace presentation {

void RegisterWorldAssets() {
  // Checking for a known template keeps a second call, as from another scene, from registering the
  // mage again; the enemy check below does the same with the Runner's template.
  if (!platform::Assets::Detail::HasTemplate(MageTemplateName)) RegisterMageTemplate();
  RegisterEffectAssets();
  if (!platform::Assets::Detail::HasTemplate(EnemyTemplateName(sim::EnemyKind::Runner)))
    RegisterEnemyTemplates();
  RegisterEnemyEffectTemplates();
}

void AddWorldPresentation(platform::GameObject& runnerObject) {
  RegisterWorldAssets();
  platform::GameObject& cameraObject = platform::GameObject::Create("Main Camera");
  cameraObject.AddComponent<platform::Camera>();
  CameraRig& rig = cameraObject.AddComponent<CameraRig>();
  cameraObject.AddComponent<MobileViewport>();
  platform::GameObject& root = platform::GameObject::Create("WorldView");
  // The enemy table and the effect catalogue are built in code.
  game::SimRunner* runner = runnerObject.GetComponent<game::SimRunner>();
  // A runner object without a SimRunner passes null here; WorldView::Start then logs an error and
  // switches the view off.
  WorldView& view = root.AddComponent<WorldView>(WorldView::Setup{
      .Runner = runner,
      .PlayerTemplate = std::string(MageTemplateName),
      .Enemies = std::make_shared<const EnemyTemplates>(EnemyTemplateTable()),
      .Effects = EffectCatalogue(),
      .Rig = &rig,
  });
  root.AddComponent<UltimateFlourish>(runner, &view);
}

}  // namespace presentation

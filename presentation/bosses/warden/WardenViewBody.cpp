// The Warden view's side of its body: building and binding it, the ground
// shadows under it, its facing and opening roar, each handed to the
// body look, the facing part or the shadow quads.
#include <cmath>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/FeedbackRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

using platform::Color;

void WardenView::BindBody() {
  WardenBody::RegisterAssets();
  _shards.Bind();
  platform::GameObject& self = GameObject();
  auto* enemy = self.GetComponent<EnemyView>();
  // The stand-in body replaces the plain enemy body the template carries.
  if (enemy != nullptr && self.Transform().Find(WardenBody::Root) == nullptr) {
    WardenBody::Build(self);
    if (platform::Transform* model = enemy->Model())
      if (model->GameObject().ActiveSelf()) model->GameObject().SetActive(false);
  }
  if (enemy != nullptr) {
    enemy->ExternalFacing = true;
    // The death plays on this view; the plain crumble would take the body.
    enemy->ProceduralDeathSeconds = WardenLook::CorpseSeconds;
  }
  _look.Bind(Transform());
}

// ----- Shadows -----

void WardenView::DrawShadow(const sim::EnemyState& enemy, float dissolve) {
  if (!_shadow.Exists()) return;
  const float v = 1.0f - WardenLook::Edge(0.05f, 0.6f, dissolve);
  const bool on = v > 0.001f;
  _shadow.SetActive(on);
  _contact.SetActive(on);
  if (!on) return;
  const sim::SimScalar r = enemy.Radius;
  const Desc shadow = Circle(enemy.Position, r * sim::FromSingle(1.25f));
  const Desc contact = Circle(enemy.Position, r * sim::FromSingle(0.82f));
  Place(_shadow, shadow, 0.04f);
  Place(_contact, contact, 0.04f);
  Paint(_shadow, shadow, Color(0.0f, 0.0f, 0.0f, 0.3f * v), 0.0f, 0.0f, 0.3f * v, 0.0f, true, 1.0f,
        1.0f, nullptr);
  Paint(_contact, contact, Color(0.0f, 0.0f, 0.0f, 0.67f * v), 0.0f, 0.0f, 0.67f * v, 0.0f, true,
        1.0f, 1.0f, nullptr);
}

// ----- Facing and the roar -----

float WardenView::BodyYaw() const {
  const platform::Vector3 f = Transform().Forward();
  return std::atan2(f.x, f.z) * 57.29578f;
}

void WardenView::Face(const sim::SimWorld& world, const sim::WardenState& state,
                      const sim::EnemyState& enemy) {
  _shards.Arena(game::SimSpace::ToWorld(state.Rift, 0.0f));
  if (!_facing.Face(Transform(), _loop, world, state, enemy, _windUp.Cancelled())) return;
  _look.Turn(_facing.YawVelocity(), platform::Time::DeltaTime());
}

void WardenView::IntroRoar(const sim::WardenState& state, const sim::EnemyState& enemy,
                           float renderTick) {
  float since = 0.0f;
  if (_introRoared || !WardenLook::InIntro(&state, renderTick, since) || since < 0.75f) return;
  _introRoared = true;
  if (since > 1.0f) return;
  _look.Flare();
  if (_onShake) _onShake(enemy.Position, FeedbackRules::ShakeTier::Heavy);
}

}  // namespace presentation

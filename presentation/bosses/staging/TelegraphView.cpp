/*
 * Lays an attack's hit shape on the ground as two quads, a fill and a rim, and animates them from
 * warning to fade-out. Show or ShowLanding starts a view, OnAfterFrame redraws it every frame, and
 * Strike, End or Cancel moves it into a timed fade that finishes in Release. Warnings are timed in
 * simulation ticks read from the loop, fades in scaled seconds since _phaseStart. Place and Draw
 * share the two property blocks: Place writes the shape into them and Draw hands them to the
 * renderers, so a Place shows once a Draw follows.
 */
#include "presentation/bosses/staging/TelegraphView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/bosses/staging/DangerLook.h"
#include "presentation/enemies/EnemyLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/enemies/EnemySupportSystem.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }

float TickSeconds() {
  static const float seconds = sim::ToSingle(sim::Tuning::TickSeconds);
  return seconds;
}

// One copy of a material per render queue, shared by every rim; a copy
// goes when its source has gone.
platform::MaterialPtr AtQueue(const platform::MaterialPtr& source, int queue) {
  // A null source, or one already at the wanted queue, comes back as it is, without a copy.
  if (!source || source->Queue() == queue) return source;
  struct Kept {
    std::weak_ptr<platform::Material> Source;
    platform::MaterialPtr Copy;
  };
  static std::map<std::pair<const platform::Material*, int>, Kept> copies;
  Kept& slot = copies[{source.get(), queue}];
  // The key is a bare address, which a new material can take over once the old one is freed. The
  // weak pointer tells the two apart, so a stale copy is replaced instead of returned.
  if (slot.Copy && slot.Source.lock() == source) return slot.Copy;
  auto copy = source->Clone();
  copy->SetName(source->Name() + " (" + std::to_string(queue) + ")");
  copy->SetQueue(queue);
  slot = Kept{source, copy};
  return copy;
}

}  // namespace

// The quad is as long as the capsule with both round ends and as wide as its diameter. Ends 3 m
// apart in x and 4 m in z with radius 1 give length 5, size 7 x 2 and a yaw of about -53 degrees.
// A circle has both ends in one place: its length is 0, its yaw stays 0 and the quad is a square.
// A negative radius counts as 0.
TelegraphView::Footprint TelegraphView::Layout(const sim::Capsule& shape) {
  const Vector3 a = game::SimSpace::ToWorld(shape.A, 0.0f);
  const Vector3 b = game::SimSpace::ToWorld(shape.B, 0.0f);
  const float radius = std::max(0.0f, sim::ToSingle(shape.Radius));
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  Footprint f;
  f.Centre = Vector3((a.x + b.x) * 0.5f, Lift, (a.z + b.z) * 0.5f);
  // A turn about up takes x to (cos, 0, -sin): the quad's x runs from A to B.
  f.Yaw = length > 1e-5f ? std::atan2(-dz, dx) * 57.2957795f : 0.0f;
  f.Size = platform::Vector2(length + 2.0f * radius, 2.0f * radius);
  f.Shape = 0;
  return f;
}

// With 0.025 s left the result is 0.75. Past the commit secondsLeft is negative and the clamp
// holds the flash at 1.
float TelegraphView::CommitFlash(float secondsLeft) noexcept {
  if (secondsLeft >= FlashSeconds) return 0.0f;
  return Clamp01(1.0f - secondsLeft / FlashSeconds);
}

// From tick 100 to 140, tick 110 gives 0.25. The early return also keeps the division away from a
// zero or negative span.
float TelegraphView::Progress(float tick, int warned, int live) noexcept {
  if (warned >= live) return 1.0f;
  return Clamp01((tick - static_cast<float>(warned)) / static_cast<float>(live - warned));
}

// Runs its work once per view. Show and ShowLanding call it before anything else, because it
// replaces both blocks and would wipe a shape or colour written earlier.
void TelegraphView::Prepare() {
  if (_prepared) return;
  platform::MeshRenderer* fill = footprint.Get();
  if (fill != nullptr) {
    platform::GameObject& copy = platform::Assets::Instantiate(fill->GameObject(), &Transform());
    copy.SetName("Rim");
    // The rim sits 2 mm above the fill so that the two quads do not share a plane.
    copy.Transform().SetLocalPosition(fill->Transform().LocalPosition() +
                                      Vector3(0.0f, 0.002f, 0.0f));
    copy.Transform().SetLocalRotation(fill->Transform().LocalRotation());
    copy.Transform().SetLocalScale(fill->Transform().LocalScale());
    if (auto* rim = copy.GetComponent<platform::MeshRenderer>()) {
      // The rim's copy is taken while the fill still carries its first material. Switching the
      // fill first would make the rim a copy of the fill's queue copy.
      rim->SetMaterial(AtQueue(fill->SharedMaterial(), RimQueue));
      rim->SetCastShadows(false);
      rim->SetReceiveShadows(false);
      _rim = rim;
    }
    fill->SetMaterial(AtQueue(fill->SharedMaterial(), FillQueue));
  }
  // Both blocks start from what the fill already carries and differ in _Part, 1 for the fill and 2
  // for the rim. Without a footprint they are still made, and Place and Draw skip the absent
  // renderers.
  _fillBlock = fill != nullptr ? fill->GetPropertyBlock() : platform::PropertyBlock{};
  _fillBlock.SetFloat("_Part", 1.0f);
  _rimBlock = _fillBlock;
  _rimBlock.SetFloat("_Part", 2.0f);
  _prepared = true;
}

void TelegraphView::Show(const game::GameLoop& loop, const sim::EnemyState& enemy) {
  Prepare();
  // The loop is borrowed, not owned, and has to outlive the warning; Finish and Release let go of
  // it. The enemy is remembered by id and looked up again each frame, so no pointer to its state
  // is kept.
  _loop = &loop;
  _enemyId = enemy.Id;
  _startTick = enemy.Ai.StateStartTick;
  _endTick = enemy.Ai.StateEndTick;
  _phase = Phase::WindUp;
  _alpha = 1.0f;
  _colour = EnemyLook::TelegraphColour;
  // Place comes before Draw so the first visible frame already has this attack's shape, not the
  // one left from the view's previous use.
  Place(Layout(sim::EnemyAttacks::Shape(enemy, loop.World().Tick)));
  GameObject().SetActive(true);
  _progress = Progress(loop.WarningTick(), _startTick, _endTick);
  // The ticks left are turned into seconds first, since the flash window is a length of time. The
  // player's flash preference is passed along with it.
  _flash = DangerLook::Flash(
      CommitFlash((static_cast<float>(_endTick) - loop.WarningTick()) * TickSeconds()),
      game::Preferences::FlashScale());
  Draw(_progress, _flash, 1.0f, _colour);
}

// The start tick is compared as well as the id, so a second wind-up by the same enemy does not
// pass for the first. A view that is already striking or fading answers false.
bool TelegraphView::ShowsWindUp(const sim::EnemyState& enemy) const {
  return _phase == Phase::WindUp && GameObject().ActiveSelf() && _enemyId == enemy.Id &&
         _startTick == enemy.Ai.StateStartTick;
}

void TelegraphView::ShowLanding(const game::GameLoop& loop,
                                const sim::EnemyDeliveryState& delivery) {
  Prepare();
  _loop = &loop;
  // A landing belongs to no enemy here: the target is a fixed point, so OnAfterFrame does not lay
  // the shape out again for this phase.
  _enemyId = 0;
  _startTick = delivery.ReleaseTick;
  _endTick = delivery.ArrivalTick;
  _phase = Phase::Landing;
  _alpha = 1.0f;
  _colour = EnemyLook::TelegraphColour;
  // A circle of the blast radius becomes a square quad centred on the landing point.
  Place(Layout(sim::Capsule::Circle(delivery.Point, sim::EnemySupportSystem::BlastRadius)));
  GameObject().SetActive(true);
  _progress = Progress(loop.WarningTick(), _startTick, _endTick);
  // The first draw has no flash; from the next OnAfterFrame on, a landing flashes before its
  // arrival just as a wind-up does before its commit.
  Draw(_progress, 0.0f, 1.0f, _colour);
}

void TelegraphView::Strike() { Finish(Phase::Striking); }
void TelegraphView::End() { Finish(Phase::Ending); }
void TelegraphView::Cancel() { Finish(Phase::Cancelling); }

// The first ending wins: a Cancel after a Strike changes nothing, and an idle view ignores all
// three calls. The fades need no simulation data, so the loop is dropped here and may go away
// while they play.
void TelegraphView::Finish(Phase phase) {
  if (_phase == Phase::Idle || _phase == Phase::Striking || _phase == Phase::Ending ||
      _phase == Phase::Cancelling)
    return;
  _phase = phase;
  _phaseStart = platform::Time::ScaledTime();
  _loop = nullptr;
}

// Progress, flash and colour keep their last values; Show and ShowLanding set them afresh.
void TelegraphView::Release() {
  _phase = Phase::Idle;
  _loop = nullptr;
  _enemyId = 0;
  GameObject().SetActive(false);
}

void TelegraphView::Place(const Footprint& f) {
  _shown = f;
  Transform().SetPosition(f.Centre);
  Transform().SetRotation(platform::Euler(0.0f, f.Yaw, 0.0f));
  // The scale is held to at least 1 mm so an empty shape does not flatten the transform to zero,
  // while _Size below still gets the true size.
  const Vector3 scale(std::max(f.Size.x, 1e-3f), std::max(f.Size.y, 1e-3f), 1.0f);
  if (platform::MeshRenderer* fill = footprint.Get()) fill->Transform().SetLocalScale(scale);
  if (platform::MeshRenderer* rim = _rim.Get()) rim->Transform().SetLocalScale(scale);
  const platform::Vector4 size(f.Size.x, f.Size.y, 0.0f, 0.0f);
  _fillBlock.SetVector("_Size", size);
  _rimBlock.SetVector("_Size", size);
  _fillBlock.SetFloat("_Shape", static_cast<float>(f.Shape));
  _rimBlock.SetFloat("_Shape", static_cast<float>(f.Shape));
}

// The colour is stored without the fade; alpha goes into the blocks alone. A fade can therefore
// pass _colour in again each frame without dimming it twice.
void TelegraphView::Draw(float progress, float flash, float alpha, Color colour) {
  _progress = progress;
  _flash = flash;
  _colour = colour;
  const Color c(colour.r, colour.g, colour.b, colour.a * alpha);
  for (platform::PropertyBlock* block : {&_fillBlock, &_rimBlock}) {
    block->SetColor("_Color", c);
    block->SetFloat("_Progress", progress);
    block->SetFloat("_Flash", flash);
  }
  if (platform::MeshRenderer* fill = footprint.Get()) fill->SetPropertyBlock(_fillBlock);
  if (platform::MeshRenderer* rim = _rim.Get()) rim->SetPropertyBlock(_rimBlock);
}

void TelegraphView::OnAfterFrame() {
  const float now = platform::Time::ScaledTime();
  switch (_phase) {
    case Phase::Idle:
      return;
    case Phase::WindUp:
    case Phase::Landing: {
      // Without a loop there is no tick to read, so the last drawn state stays.
      if (_loop == nullptr) return;
      if (_phase == Phase::WindUp) {
        // The shape follows a charge that still turns toward its target.
        const sim::EnemyState* enemy = _loop->World().FindEnemy(_enemyId);
        // If the enemy is gone, has left its wind-up or has begun another one, the shape stays
        // where it was last placed. Place has to run before the Draw below, which hands over the
        // blocks.
        if (enemy != nullptr && enemy->WindingUp() && enemy->Ai.StateStartTick == _startTick)
          Place(Layout(sim::EnemyAttacks::Shape(*enemy, _loop->World().Tick)));
      }
      const float tick = _loop->WarningTick();
      const float left = (static_cast<float>(_endTick) - tick) * TickSeconds();
      Draw(Progress(tick, _startTick, _endTick),
           DangerLook::Flash(CommitFlash(left), game::Preferences::FlashScale()), 1.0f, _colour);
      return;
    }
    // Halfway through, at 0.07 s, the flash is 0.6 and the alpha 0.75: the squared term keeps the
    // shape visible while the flash drops away. The fill is drawn full whatever progress it had
    // reached.
    case Phase::Striking: {
      const float t = (now - _phaseStart) / StrikeSeconds;
      if (t >= 1.0f) return Release();
      Draw(1.0f, 1.2f * (1.0f - t), 1.0f - t * t, _colour);
      return;
    }
    // The fill stays at the progress it had reached while the alpha falls in a straight line over
    // 0.18 s.
    case Phase::Ending: {
      const float t = (now - _phaseStart) / EndSeconds;
      if (t >= 1.0f) return Release();
      Draw(_progress, _flash * (1.0f - t), 1.0f - t, _colour);
      return;
    }
    case Phase::Cancelling: {
      const float t = (now - _phaseStart) / CancelSeconds;
      if (t >= 1.0f) return Release();
      // The colour changes three times as fast as the fade, so the cancel colour is complete a
      // third of the way in, about 0.07 s. The alpha starts at 0.8, and at t = 0.5 it is 0.4.
      const Color cancelled =
          EnemyLook::TelegraphColour +
          (EnemyLook::CancelColour - EnemyLook::TelegraphColour) * Clamp01(t * 3.0f);
      Draw(_progress, 0.0f, (1.0f - t) * 0.8f, cancelled);
      return;
    }
  }
}

// A copy gets a fresh view whose footprint is mapped to the copy's own quad; otherwise it would
// draw on the original's. Nothing else is carried over, so each copy starts idle and unprepared
// and makes its own rim on first use.
void RegisterTelegraphViewCopyHook() {
  platform::CopyHooks::Register<TelegraphView>(
      [](const TelegraphView&, platform::GameObject& to,
         const platform::CopyMap&) -> TelegraphView& { return to.AddComponent<TelegraphView>(); },
      [](const TelegraphView& from, TelegraphView& to, const platform::CopyMap& map) {
        to.footprint = map.Map(from.footprint);
      });
}

void RegisterTelegraphTemplate() {
  platform::DangerShaders::Register();
  RegisterTelegraphViewCopyHook();
  // A repeated call stops here, so the template is registered once.
  if (platform::Assets::Detail::HasTemplate(TelegraphTemplateName)) return;
  platform::Assets::RegisterTemplate(TelegraphTemplateName, [](platform::GameObject& root) {
    platform::GameObject& quad = platform::GameObject::Create("Footprint", &root.Transform());
    // Turns the upright quad flat, so its local y becomes the width on the ground. That is why
    // Place puts the footprint's second size into the y scale.
    quad.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
    auto material =
        std::make_shared<platform::Material>(platform::DangerShaders::Telegraph, "Enemy Telegraph");
    material->SetFloat("_Fill", 0.42f);
    material->SetFloat("_Body", 0.1f);
    material->SetFloat("_Ring", 0.09f);
    material->SetFloat("_Bead", 6.0f);
    material->SetFloat("_Front", 1.4f);
    // Blended rather than added, so the warning stays red on pale floors.
    material->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::OneMinusSrcAlpha));
    auto& renderer = quad.AddComponent<platform::MeshRenderer>(
        platform::Assets::Find<platform::Mesh>("Quad"), material);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    // Links the view to its quad. Prepare builds the rim and assigns the queues later from this
    // one renderer.
    root.AddComponent<TelegraphView>().footprint = &renderer;
  });
}

}  // namespace presentation

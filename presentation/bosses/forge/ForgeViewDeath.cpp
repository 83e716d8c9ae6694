// The Forge view once its boss has died: the kneel, the hammer's fall, the
// swelling furnace and four bursts over 2.1 s, then the break-up into
// burning pieces cut from the furnace and hammer-head meshes.
#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/staging/ForgeBreak.h"

namespace presentation {

using platform::Quaternion;
using platform::Vector3;
using sim::SimScalar;
using sim::Vec2;
using ShakeTier = FeedbackRules::ShakeTier;

namespace {

// Drives the death from the scaled time since _deadAt. Until BreakSeconds, DrawDeath kneels the
// rig, drops the hammer, brightens the furnace and plays the bursts as they fall due. Break then
// runs once, guarded by _broken: it cuts the furnace and hammer-head meshes into _pieces and hides
// what is left of the body. DrawPieces moves, cools and removes those pieces in that same frame
// and the ones after it.
float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
float Smoothstep(float x) noexcept { return x * x * (3.0f - 2.0f * x); }
float Now() { return platform::Time::ScaledTime(); }
const Vec2 Down{SimScalar(0), SimScalar(-1)};

// Only the level heading of the turned forward axis is read, so pitch drops out: a forward along
// +Z gives 0 degrees, along +X gives 90.
float YawDegrees(Quaternion rotation) noexcept {
  const Vector3 f = rotation * platform::Axes::Forward;
  return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
}

void DisableRenderers(platform::Transform& at) {
  // Particle systems are left enabled, so smoke and sparks already in the air can live out their
  // time.
  for (platform::Renderer* r : at.GameObject().GetComponents<platform::Renderer>())
    if (dynamic_cast<platform::ParticleSystem*>(r) == nullptr && r->Enabled()) r->SetEnabled(false);
  for (int i = 0; i < at.ChildCount(); ++i) DisableRenderers(at.Child(i));
}

}  // namespace

void ForgeView::DrawDeath(float dt) {
  const float t = Now() - _deadAt;
  SetEmbers(false);
  if (!_broken) {
    const float k = Clamp01(t / ForgeBreakUp::KneelSeconds);
    ForgeFootfalls::Raise(_gait.Die(), _deadFloor, _deadFloor, 0.0f);
    // Set from the fixed death spot each frame, so the tremble never adds up into a drift.
    Transform().SetPosition(_deadFloor + ForgeBreakUp::Tremble(t));

    const float s = Smoothstep(k);
    // The twist is eased in _pose itself and so closes faster from frame to frame. Lean and crouch
    // stay unchanged in _pose and are blended afresh below: with s at 0.5, a lean of 10 is drawn
    // as 16.
    _pose.Twist += (0.0f - _pose.Twist) * s;
    // The body is posed before the hammer and arms, because those steps read the rig's shoulders.
    PoseBody(_pose.Lean + (22.0f - _pose.Lean) * s, _pose.Crouch + (1.2f - _pose.Crouch) * s);

    bool hammerPlaced = false;
    platform::Transform* hammer = _parts.Hammer.Get();
    if (hammer != nullptr && hammer->GameObject().ActiveSelf()) {
      // Squaring d makes the hammer gather speed: after 0.35 s of the 0.7 s, d is 0.5 and the fall
      // is a quarter done.
      const float d = Clamp01(t / 0.7f);
      // The fall is always worked out from the pose stored at death, not from the last frame's
      // result, so it depends on time alone.
      const ForgeLook::HammerPose f = ForgeLook::DeathFall(_deathFrom, d * d);
      _pose.Grip = f.Grip;
      _pose.Dir = f.Dir;
      _pose.Across = f.Across;
      _pose.LeftOn = f.LeftOn;
      // PlaceHammer reads the grip, direction and other _pose fields just written, so it has to
      // come after them. A sink of zero keeps the hammer shown.
      PlaceHammer(0.0f);
      hammerPlaced = true;
    }
    if (_rig != nullptr && _rig->Alive()) {
      const Quaternion y =
          platform::AngleAxis(YawDegrees(Transform().Rotation()), platform::Axes::Up);
      const Vector3 down = y * Vector3(0.0f, -1.0f, 0.0f);
      // PlaceHammer has already set the right arm when there is a hammer; only an empty right hand
      // needs to be hung here.
      if (!hammerPlaced)
        _rig->Reach(true, _rig->Shoulder(true) + y * Vector3(0.5f, -2.6f, 0.9f),
                    y * Vector3(1.0f, -0.5f, -0.6f), down);
      _rig->Reach(false, _rig->Shoulder(false) + y * Vector3(-0.5f, -2.6f, 0.9f),
                  y * Vector3(-1.0f, -0.5f, -0.6f), down);
    }

    const float e = Clamp01(t / ForgeBreakUp::BreakSeconds);
    const float cool = Clamp01(1.0f - t / 1.6f);
    // The hammer's glow dies quickly at first, then gently: 1.6 at death, 0.4 after 0.8 s and
    // nothing from 1.6 s on.
    const float h = 1.6f * cool * cool;
    // PlaceHammer has lit the head from _pose.Glow, so this must follow it for the cooling value
    // to show.
    Light(_parts.HammerHead, h);
    Trail(h);
    Light(_parts.Furnace, 1.4f * e + 1.2f);
    Heat(_parts.Furnace, 0.8f * e + 0.6f);
    Glow(1.2f * e + 1.2f, h, 0.0f);

    // A long frame plays every burst it passed.
    const int due = ForgeBreakUp::BurstsDue(t);
    const Quaternion yaw =
        platform::AngleAxis(YawDegrees(Transform().Rotation()), platform::Axes::Up);
    while (_deathBursts < due) {
      const platform::Vector4 b = ForgeBreakUp::DeathBursts[static_cast<std::size_t>(_deathBursts)];
      ++_deathBursts;
      // The x and z of a burst are offsets in the boss's own frame, turned by its heading; y is
      // left out of the place and goes halved to Play instead.
      const Vector3 p = _deadFloor + yaw * Vector3(b.x, 0.0f, b.z);
      Play(_parts.BurstFx, game::SimSpace::ToSim(p), Down, b.w, 0.5f * b.y);
      // The shake is reported at the boss's place, not at the burst's offset.
      if (_onImpact) _onImpact(_deadSim, ShakeTier::Medium, 0.0f);
    }
    // Comes after the bursts, so a frame that jumps past the end still plays those due before the
    // body goes.
    if (t >= ForgeBreakUp::BreakSeconds) Break();
  }
  // A shell standing at death sinks away.
  if (_shield != nullptr) _shield->Step(false, _deadSim, Down, dt);
  DrawPieces(dt);
  // Vent smoke runs up to the break and stops with it; a system is touched only when its state
  // differs.
  for (const auto& smoke : _parts.VentSmoke)
    if (platform::ParticleSystem* system = smoke.Get();
        system != nullptr && system->Emission().Enabled != (t < ForgeBreakUp::BreakSeconds))
      system->SetEmissionEnabled(t < ForgeBreakUp::BreakSeconds);
  if (platform::ParticleSystem* drip = _parts.Drip.Get();
      drip != nullptr && drip->Emission().Enabled)
    drip->SetEmissionEnabled(false);
}

// Turns the kneeling body into loose pieces. The cut must come before the renderers are disabled
// and the hammer is switched off, because hidden sources are passed over.
void ForgeView::Break() {
  _broken = true;
  Play(_parts.BurstFx, _deadSim, Down, 1.3f, 0.0f);
  Play(_parts.SlamFx, _deadSim, Down, 0.9f, 0.0f);
  if (_onImpact) _onImpact(_deadSim, ShakeTier::Heavy, 1.4f);

  // Seeding from the enemy's id gives the same launch draws for the same enemy, and a local
  // generator leaves the global one undisturbed.
  platform::Random random(ForgeBreakUp::Seed(_enemyId));
  const platform::Vector2 from{_deadFloor.x, _deadFloor.z};
  platform::Transform* shapes = Shapes();
  const auto cut = [&](platform::Renderer* source) {
    // A part that is not on show leaves no pieces. As each source is disabled once cut, one listed
    // twice is also cut only once.
    if (source == nullptr || !source->Enabled() || !source->GameObject().ActiveInHierarchy())
      return;
    platform::MeshPtr mesh;
    if (auto* skinned = dynamic_cast<platform::SkinnedMeshRenderer*>(source)) {
      // A skinned mesh is baked into a fresh mesh, so the pieces start from the kneeling shape and
      // not from the bind pose.
      mesh = std::make_shared<platform::Mesh>("ForgeBaked");
      skinned->BakeMesh(*mesh);
    } else if (auto* plain = dynamic_cast<platform::MeshRenderer*>(source)) {
      mesh = plain->SharedMesh();
    }
    if (mesh == nullptr) return;
    for (ForgeBreak::Part& part :
         ForgeBreak::Cut(*mesh, source->Transform().LocalToWorld(), ForgeBreakUp::Cell)) {
      platform::MeshRenderer& renderer =
          ForgeBreak::Place(part, "ForgePiece", shapes, source->Materials());
      Piece piece;
      piece.T = &renderer.Transform();
      piece.R = &renderer;
      // The mesh is moved out only after Place has used the part; the piece then keeps it for as
      // long as it flies.
      piece.Mesh = std::move(part.Mesh);
      ForgeBreakUp::Launch(random, part.Centre, from, piece);
      _pieces.push_back(std::move(piece));
    }
    source->SetEnabled(false);
  };
  for (const auto& r : _parts.Furnace) cut(r.Get());
  for (const auto& r : _parts.HammerHead) cut(r.Get());

  for (const auto& card : _parts.GlowCards)
    if (platform::Renderer* r = card.Get()) r->SetEnabled(false);
  DisableRenderers(Transform());
  if (platform::Transform* hammer = _parts.Hammer.Get()) hammer->GameObject().SetActive(false);
  // Piece ages count from here, and DrawPieces reads this later in the same frame.
  _brokenAt = Now();
}

void ForgeView::DrawPieces(float dt) {
  if (_pieces.empty()) return;
  const float t = Now() - _brokenAt;
  const float cool = ForgeBreakUp::Cool(t);
  // Walking backwards lets a piece be erased without skipping the next one.
  for (std::size_t i = _pieces.size(); i-- > 0;) {
    Piece& piece = _pieces[i];
    platform::Transform* at = piece.T.Get();
    // A piece goes when its life is over or when its object has already been destroyed elsewhere;
    // only in the first case is there an object left to destroy.
    if (at == nullptr || t >= piece.Life) {
      if (at != nullptr) platform::Destroy(at->GameObject());
      _pieces.erase(_pieces.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    at->SetPosition(ForgeBreakUp::Fly(piece, at->Position(), dt));
    // A piece on the ground keeps turning at a fifth of its spin.
    const float slow = piece.Landed ? 0.2f : 1.0f;
    at->SetLocalRotation(at->LocalRotation() * platform::Euler(piece.Spin * (dt * slow)));
    at->SetLocalScale(Vector3(ForgeBreakUp::Scale(piece, t)));
    if (platform::Renderer* r = piece.R.Get()) {
      // Light borrows _block for itself, so it must finish before the swap below.
      Light(r, 2.0f * piece.Heat * cool);
      r->SwapPropertyBlock(_block);
      // As Cool falls toward zero, the heat settles at 0.3 instead of zero.
      _block.SetFloat("_Heat", 1.2f * piece.Heat * cool + 0.3f);
      r->SwapPropertyBlock(_block);
    }
  }
}

}  // namespace presentation

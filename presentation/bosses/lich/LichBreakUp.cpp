// The Lich's break-up: the rear, the burst, the cut into pieces and their
// flight.
#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "presentation/bosses/lich/LichBreakUp.h"
#include "presentation/bosses/lich/LichGraveSpikes.h"
#include "presentation/bosses/lich/LichTornado.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/bosses/staging/ForgeBreak.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/looks/EffectLibrary.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::Vec2;

namespace {

// Drops only the renderers on the named object itself; Sources still walks its children.
bool Excluded(std::string_view name) {
  return name.starts_with("OutlineHull") || name.starts_with("Glow");
}

// The model's enabled mesh renderers on active objects, in hierarchy order.
void Sources(platform::Transform& at, std::vector<platform::Renderer*>& into) {
  // An inactive object ends the walk here, so its whole subtree yields no pieces, even children
  // that are active themselves.
  if (!at.GameObject().ActiveSelf()) return;
  if (!Excluded(at.GameObject().Name()))
    for (platform::Renderer* r : at.GameObject().GetComponents<platform::Renderer>())
      if (r->Enabled() && (dynamic_cast<platform::SkinnedMeshRenderer*>(r) != nullptr ||
                           dynamic_cast<platform::MeshRenderer*>(r) != nullptr))
        into.push_back(r);
  for (int i = 0; i < at.ChildCount(); ++i) Sources(at.Child(i), into);
}

// Built on first use and shared after that. RearAt copies it and sets Frost on the copy, so the
// shared pose stays as it is.
const LichLook::Pose& DeathPose() {
  static const LichLook::Pose pose = [] {
    LichLook::Pose p;
    p.RightUpper = {0.8f, 0.6f, 0.1f};
    p.RightFore = {0.4f, 1.0f, 0.0f};
    p.LeftUpper = {-0.8f, 0.6f, 0.1f};
    p.LeftFore = {-0.4f, 1.0f, 0.0f};
    p.Lean = -18.0f;
    p.Sink = 0.0f;
    p.HeadTilt = -32.0f;
    return p;
  }();
  return pose;
}

}  // namespace

// Keeps the place of death split into floor point and height. RearAt offsets from these stored
// values on every call, so the tremble and lift never add up from frame to frame.
void LichBreakUp::Begin(Vector3 at, Vec2 simAt) {
  _dead = true;
  _deadAt = Now();
  _deadFloor = Vector3(at.x, 0.0f, at.z);
  _deadY = at.y;
  _deadSim = simAt;
}

LichBreakUp::Rear LichBreakUp::RearAt(float dt) const {
  const float t = Now() - _deadAt;
  const float d = Smooth(t / RearSeconds);
  const float e = 0.05f * d;
  Rear rear;
  rear.At = {_deadFloor.x + e * std::sin(53.0f * t), _deadY + 0.7f * d,
             _deadFloor.z + e * std::cos(47.0f * t)};
  rear.Target = DeathPose();
  rear.Target.Frost = 1.0f + 2.5f * d;
  // True on the frame that has just passed a multiple of 0.25 s, from 0.75 s on. With dt 0.016, t
  // = 0.76 leaves a remainder of 0.01 and pulses, while t = 0.776 leaves 0.026 and does not.
  rear.Pulse = t > 0.6f && dt > std::fmod(t, 0.25f);
  // Stays true on every later frame. Shatter has no guard of its own, so the caller must check
  // Shattered() to burst only once.
  rear.Due = t >= ShatterSeconds;
  return rear;
}

// Puffs and Spikes are used unchecked and must be lent; Effects, Model and OnImpact may be null.
// Begin has to come first, because the impact and the spike ring are placed at the simulation
// point it stored.
void LichBreakUp::Shatter(const Lent& lent, Vector3 at) {
  _shattered = true;
  _shatteredAt = Now();
  const Vector3 c = at + platform::Axes::Up * 2.4f;
  lent.Puffs->Mist(c, 80, 1.8f, 3.5f);
  lent.Puffs->Glints(c, 160, 1.6f, 8.0f);
  if (lent.Effects != nullptr) {
    const std::string& name =
        lent.Effects->ImpactOf(sim::Element::Frost, EffectLibrary::ElementView::Heavy);
    if (!name.empty() && platform::Assets::Detail::HasTemplate(name)) {
      const Vector3 up = platform::Axes::Up;
      const Vector3 right = platform::Axes::Right;
      for (const Vector3& offset : {up * 3.2f, up * 1.6f - right * 0.8f, up * 1.4f + right * 0.8f})
        if (platform::GameObject* copy = platform::Assets::Instantiate(name, nullptr)) {
          copy->Transform().SetPosition(at + offset);
          WardenStrikes::ScaleParticles(*copy, 2.6f);
        }
    }
  }
  if (lent.OnImpact != nullptr && *lent.OnImpact)
    (*lent.OnImpact)(_deadSim, FeedbackRules::ShakeTier::Heavy, 1.0f);
  lent.Spikes->Ring(_deadSim, 2.2f, 12, 1.4f, 1.6f);

  // Pieces repeat for an enemy id only while the draws keep their order. One more draw, or another
  // order of sources or parts, changes every piece that follows.
  platform::Random random(PieceSeed(lent.EnemyId));
  const auto draw = [&random](float a, float b) { return a + (b - a) * random.Value(); };
  std::vector<platform::Renderer*> sources;
  if (lent.Model != nullptr) Sources(*lent.Model, sources);
  for (platform::Renderer* source : sources) {
    platform::MeshPtr mesh;
    platform::Matrix4 toWorld(1.0f);
    if (auto* skinned = dynamic_cast<platform::SkinnedMeshRenderer*>(source)) {
      // The current pose is baked into a fresh mesh, so the body is cut as it stands at the burst.
      // A plain renderer's shared mesh already has its shape and is only read for the cut.
      mesh = std::make_shared<platform::Mesh>("LichBaked");
      skinned->BakeMesh(*mesh, true);
      const platform::Transform& t = skinned->Transform();
      toWorld =
          glm::translate(platform::Matrix4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    } else if (auto* plain = dynamic_cast<platform::MeshRenderer*>(source)) {
      mesh = plain->SharedMesh();
      toWorld = plain->Transform().LocalToWorld();
    }
    if (mesh == nullptr || mesh->VertexCount() == 0) continue;
    for (ForgeBreak::Part& part : ForgeBreak::Cut(*mesh, toWorld, PieceCell)) {
      platform::MeshRenderer& renderer =
          ForgeBreak::Place(part, PieceName, lent.Holder, source->Materials());
      Piece piece;
      piece.T = &renderer.Transform();
      // The mesh is moved out only after Place has used the part. Centre is not touched by the
      // move and is still read below.
      piece.Mesh = std::move(part.Mesh);
      const Vector3 h(part.Centre.x - c.x, 0.0f, part.Centre.z - c.z);
      // Pieces fly outward from the vertical axis through the burst centre. Within about 3 cm of
      // that axis the offset is too short to give a direction, so a random heading is drawn
      // instead of normalizing a near-zero vector.
      const Vector3 dir = glm::dot(h, h) > 0.001f
                              ? glm::normalize(h)
                              : platform::AngleAxis(draw(0.0f, 360.0f), platform::Axes::Up) *
                                    platform::Axes::Forward;
      piece.Velocity = dir * draw(2.0f, 6.5f);
      piece.Velocity += platform::Axes::Up * draw(1.5f, 5.5f);
      // Drawn into named values one at a time, because C++ leaves the order of evaluating function
      // arguments open and the spin could otherwise differ between compilers.
      const float sx = draw(-1.0f, 1.0f);
      const float sy = draw(-1.0f, 1.0f);
      const float sz = draw(-1.0f, 1.0f);
      piece.Spin = Vector3(sx, sy, sz) * draw(120.0f, 480.0f);
      piece.Life = draw(2.2f, 3.2f);
      _pieces.push_back(std::move(piece));
    }
  }
}

// Gravity is applied before the move, and the horizontal step uses the speed from before any floor
// contact. The first contact bounces: falling at 8 m/s, a piece leaves at 2 m/s upward with 40% of
// its sideways speed. Later contacts stop the fall and keep 85% of the slide, and since gravity
// presses a resting piece below the floor again, that loss repeats each step.
Vector3 LichBreakUp::Fly(Piece& piece, Vector3 at, float dt) {
  piece.Velocity.y -= 16.0f * dt;
  const float vx = piece.Velocity.x;
  const float vz = piece.Velocity.z;
  float y = at.y + piece.Velocity.y * dt;
  if (y < PieceFloor) {
    if (!piece.Landed) {
      piece.Landed = true;
      piece.Velocity = {0.4f * vx, 0.25f * std::abs(piece.Velocity.y), 0.4f * vz};
    } else {
      piece.Velocity = {0.85f * vx, 0.0f, 0.85f * vz};
    }
    y = PieceFloor;
  }
  return {at.x + vx * dt, y, at.z + vz * dt};
}

void LichBreakUp::DrawPieces(float dt) {
  if (_pieces.empty()) return;
  const float a = Now() - _shatteredAt;
  // Runs from the back so that erasing a piece does not shift one still to be visited.
  for (std::size_t i = _pieces.size(); i-- > 0;) {
    Piece& piece = _pieces[i];
    platform::Transform* t = piece.T.Get();
    // A null transform means the object is already gone, so only the entry is dropped. Otherwise
    // the object is destroyed together with its entry at the end of its life.
    if (t == nullptr || a >= piece.Life) {
      if (t != nullptr) platform::Destroy(t->GameObject());
      _pieces.erase(_pieces.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    t->SetPosition(Fly(piece, t->Position(), dt));
    const float slow = piece.Landed ? 0.2f : 1.0f;
    t->SetLocalRotation(t->LocalRotation() * platform::Euler(piece.Spin * (dt * slow)));
    // The share counts the last 0.6 s of life: a piece with Life 2.5 drops below a full share at
    // 1.9 s and reaches zero as it is removed.
    t->SetLocalScale(Vector3(Smooth((piece.Life - a) / 0.6f)));
  }
}

// Removes the pieces only; the dead and shattered flags and their times stay set.
void LichBreakUp::Destroy() {
  for (Piece& piece : _pieces)
    if (platform::Transform* t = piece.T.Get()) platform::Destroy(t->GameObject());
  _pieces.clear();
}

}  // namespace presentation

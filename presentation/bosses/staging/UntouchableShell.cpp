/*
 * Fades, sizes and places a sphere round a boss or player that is immune in the simulation. Attach
 * picks a source for the body, and Init stores it and creates a hidden child carrying the shared
 * sphere. After each frame's updates Draw asks the source whether the body is shielded, moves the
 * fade towards the answer, then places the child and sets its material values. The sources hold
 * their views through a Ref and turn view and simulation state into answers, so Draw itself has no
 * boss or player cases. Until Init has run, Draw returns without doing anything.
 */
#include "presentation/bosses/staging/UntouchableShell.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/ext/quaternion_common.hpp>
#include <glm/geometric.hpp>

#include "game/session/GameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/staging/IBossPresence.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/looks/ReviveLook.h"
#include "presentation/players/PlayerView.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/core/tuning/TuningShop.h"

namespace presentation {

namespace {

using platform::Quaternion;
using platform::Vector3;

constexpr float kPi = 3.14159265358979f;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
// Eases with zero slope at both ends: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5. Input is
// clamped first, so callers may pass ratios outside 0 to 1.
float Smooth(float x) noexcept {
  const float t = Clamp01(x);
  return t * t * (3.0f - 2.0f * t);
}

// Ticks to seconds in fixed point, as the simulation would count them.
float TickTime(int tick) noexcept {
  return sim::ToSingle(sim::SimScalar(tick) * sim::Tuning::TickSeconds);
}

// These effects can reach far beyond the body, and counting their bounds would inflate the shell.
bool Excluded(const platform::Renderer& r) {
  return dynamic_cast<const platform::ParticleSystem*>(&r) != nullptr ||
         dynamic_cast<const platform::TrailRenderer*>(&r) != nullptr ||
         dynamic_cast<const platform::LineRenderer*>(&r) != nullptr;
}

// Walks the subtree and grows one box along the world axes. `lo` and `hi` mean nothing until `any`
// is true. The enabled state is not tested, so a mesh that is switched off still counts.
void Enclose(const platform::Transform& t, const platform::Renderer* shell, bool& any, Vector3& lo,
             Vector3& hi) {
  for (const auto& component : t.GameObject().Components()) {
    const auto* mesh = dynamic_cast<const platform::MeshRenderer*>(component.get());
    // The sphere hangs under the same view, so without the pointer test it would be measured as
    // part of the body.
    if (mesh == nullptr || mesh == shell || Excluded(*mesh) || mesh->SharedMesh() == nullptr)
      continue;
    const platform::Bounds world = mesh->SharedMesh()->Bounds().Transformed(t.LocalToWorld());
    // The first box replaces the caller's zeros. Merging with them would pull in the world origin:
    // a lone mesh from y 5 to y 7 would measure as 0 to 7.
    lo = any ? glm::min(lo, world.Min()) : world.Min();
    hi = any ? glm::max(hi, world.Max()) : world.Max();
    any = true;
  }
  for (int i = 0; i < t.ChildCount(); ++i) Enclose(t.Child(i), shell, any, lo, hi);
}

// The hound's rig: the first object under the view whose skeleton has a
// tail on its spine.
const platform::Transform* HoundSkeleton(const platform::Transform& t) {
  // HoundTail is a path relative to the tested object, so the answer is the parent of the spine,
  // not the spine itself.
  if (t.Find(UntouchableShell::HoundTail) != nullptr) return &t;
  for (int i = 0; i < t.ChildCount(); ++i)
    if (const platform::Transform* found = HoundSkeleton(t.Child(i))) return found;
  return nullptr;
}

// Every mesh under `t` but the tail's, its bounds in the space `toLocal`
// carries world points into.
void EncloseBody(const platform::Transform& t, const platform::Transform* tail,
                 const platform::Matrix4& toLocal, bool& any, Vector3& lo, Vector3& hi) {
  // Returning here drops the tail's children too, as the recursion does not reach them. A null
  // `tail` matches nothing, and the full rig is measured.
  if (&t == tail) return;
  for (const auto& component : t.GameObject().Components()) {
    const auto* mesh = dynamic_cast<const platform::MeshRenderer*>(component.get());
    if (mesh == nullptr || mesh->SharedMesh() == nullptr) continue;
    // The matrices are joined first so that the box is refitted to new axes once. Going through a
    // world box would loosen it whenever the view is turned.
    const platform::Bounds local =
        mesh->SharedMesh()->Bounds().Transformed(toLocal * t.LocalToWorld());
    lo = any ? glm::min(lo, local.Min()) : local.Min();
    hi = any ? glm::max(hi, local.Max()) : local.Max();
    any = true;
  }
  for (int i = 0; i < t.ChildCount(); ++i) EncloseBody(t.Child(i), tail, toLocal, any, lo, hi);
}

}  // namespace

// Answers for an enemy view. Its size comes from BossLook's height and the view's radius, adjusted
// by one measurement taken in Init.
class UntouchableShell::BossSource final : public IShellSource {
 public:
  explicit BossSource(EnemyView& view);
  platform::Transform* Root() const override;
  bool Shielded(const sim::SimWorld& world, float time) const override;
  bool Gone() const override;
  float Presence() const override;
  float Strength(const sim::SimWorld&, float) const override { return 1.0f; }
  platform::Vector3 Size() const override;
  // Slightly above the middle: a height of 4 puts the centre at 2.2.
  float Centre() const override { return 0.55f * _height; }
  // The hound's measured body, a sphere round its largest extent; false for
  // every other kind.
  bool Pose(platform::Vector3& centre, platform::Quaternion& rotation,
            platform::Vector3& size) override;
  // Grows the height and width to the view's renderers (the shell's own and
  // particles, trails and lines left out); kinds with their own look and the
  // hound keep theirs.
  void Measure(const platform::Renderer* shell);
  float Height() const noexcept { return _height; }
  float Across() const noexcept { return _across; }

 private:
  platform::Ref<EnemyView> _view;
  // Looked up on first use: the boss views are bound after the shell.
  mutable platform::Ref<platform::Component> _presence;
  // Set after one search whether or not it found anything, so a view without the component is not
  // searched every frame.
  mutable bool _presenceLooked = false;
  // Starts at the look's height for the kind; Measure can raise it but not lower it.
  float _height = 0.0f;
  // Half the measured width plus a margin. It stays 0 when nothing was measured, and Size then
  // falls back on its radius rule.
  float _across = 0.0f;
  // The hound's body without its tail, in the view's local space.
  platform::Bounds _houndBounds;
  // Pose answers false until this is set, which leaves other kinds, and a hound whose rig was not
  // found, on Size and Centre.
  bool _houndMeasured = false;
};

// Answers for a player view. Unlike the boss source it works out the immunity window in drawing
// time, and it poses the sphere each frame from the feet and head.
class UntouchableShell::PlayerSource final : public IShellSource {
 public:
  explicit PlayerSource(PlayerView& view);
  platform::Transform* Root() const override;
  bool Shielded(const sim::SimWorld& world, float time) const override;
  bool Gone() const override;
  float Presence() const override { return 1.0f; }
  float Strength(const sim::SimWorld& world, float time) const override;
  platform::Vector3 Size() const override;
  float Centre() const override;
  // Stretches the sphere along a body lying down; upright keeps the default.
  bool Pose(platform::Vector3& centre, platform::Quaternion& rotation,
            platform::Vector3& size) override;
  // The root when its name matches, else the first match depth first.
  static platform::Transform* Find(platform::Transform& root, const char* name);

 private:
  platform::Ref<PlayerView> _view;
  platform::Ref<platform::Transform> _footL;
  platform::Ref<platform::Transform> _footR;
  platform::Ref<platform::Transform> _head;
  // Bones that are absent at the first Pose are not looked for again.
  bool _looked = false;
};

// ----- The shell -----

UntouchableShell* UntouchableShell::Attach(EnemyView* view, const game::GameLoop* loop,
                                           const platform::MaterialPtr& material) {
  if (loop == nullptr || view == nullptr || material == nullptr) return nullptr;
  if (!BossLook::HasShell(view->Kind())) return nullptr;
  // The shell becomes a component of the view's own object, so Transform() in Draw is the view's
  // and the sphere inherits its scale.
  auto& shell = view->GameObject().AddComponent<UntouchableShell>();
  shell.Init(std::make_unique<BossSource>(*view), loop, material);
  return &shell;
}

UntouchableShell* UntouchableShell::Attach(PlayerView* view, const game::GameLoop* loop,
                                           const platform::MaterialPtr& material) {
  if (loop == nullptr || view == nullptr || material == nullptr) return nullptr;
  auto& shell = view->GameObject().AddComponent<UntouchableShell>();
  shell.Init(std::make_unique<PlayerSource>(*view), loop, material);
  return &shell;
}

void UntouchableShell::Init(std::unique_ptr<IShellSource> source, const game::GameLoop* loop,
                            const platform::MaterialPtr& material) {
  _source = std::move(source);
  _loop = loop;
  _block.Clear();
  platform::GameObject& child = platform::GameObject::Create("UntouchableShell", &Transform());
  auto& renderer = child.AddComponent<platform::MeshRenderer>(SharedSphere(), material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  // Stays hidden until Draw has a placement and a visible level for it.
  renderer.SetEnabled(false);
  _shell = &child.Transform();
  _renderer = &renderer;
  // Runs after the child exists because Measure needs its renderer to leave it out. It happens
  // once, so the size reflects the meshes as they stand when the shell is attached.
  if (auto* boss = dynamic_cast<BossSource*>(_source.get())) boss->Measure(&renderer);
}

// Builds a grid of (rings + 1) * (segments + 1) vertices: 24 by 36 gives 25 * 37 = 925. Fewer than
// 2 rings or 3 segments cannot enclose a volume, so smaller arguments are raised to those.
platform::MeshPtr UntouchableShell::Sphere(int rings, int segments) {
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  const std::size_t count = static_cast<std::size_t>((rings + 1) * (segments + 1));
  std::vector<Vector3> p, n;
  std::vector<platform::Vector2> uv;
  p.reserve(count);
  n.reserve(count);
  uv.reserve(count);
  for (int i = 0; i <= rings; ++i) {
    const float theta = static_cast<float>(i) * kPi / static_cast<float>(rings);
    // Runs to `segments` inclusive, so the seam has two vertices in the same place, one with u 0
    // and one with u 1. Sharing one would squeeze the whole u range backwards into the last
    // column.
    for (int j = 0; j <= segments; ++j) {
      const float phi = static_cast<float>(j) * 2.0f * kPi / static_cast<float>(segments);
      const Vector3 normal(std::sin(theta) * std::cos(phi), std::cos(theta),
                           std::sin(theta) * std::sin(phi));
      n.push_back(normal);
      // With a radius of 0.5, a scale equal to the wanted diameter gives the right size.
      p.push_back(0.5f * normal);
      uv.emplace_back(static_cast<float>(j) / static_cast<float>(segments),
                      1.0f - static_cast<float>(i) / static_cast<float>(rings));
    }
  }
  std::vector<std::uint32_t> idx;
  idx.reserve(static_cast<std::size_t>(rings * segments * 6));
  const auto s = static_cast<std::uint32_t>(segments);
  for (int i = 0; i < rings; ++i)
    for (int k = 0; k < segments; ++k) {
      // `b - 1` and `b` are neighbours on the upper ring, `b + s` and `b + s + 1` the vertices
      // below them. With 36 segments the first quad is 0, 1, 37 and 37, 1, 38. In the rows at the
      // poles one triangle of each quad collapses and covers nothing.
      const auto b = static_cast<std::uint32_t>(i * (segments + 1) + k + 1);
      idx.insert(idx.end(), {b - 1, b, b + s, b + s, b, b + s + 1});
    }
  auto mesh = std::make_shared<platform::Mesh>("UntouchableShell");
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetUv0(std::move(uv));
  mesh->SetIndices(0, std::move(idx));
  mesh->RecalculateBounds();
  return mesh;
}

const platform::MeshPtr& UntouchableShell::SharedSphere() {
  // Built on the first call and then reused, so what differs between shells has to go through the
  // scale and the property block.
  static const platform::MeshPtr sphere = Sphere(Rings, Segments);
  return sphere;
}

void UntouchableShell::Hide() {
  platform::MeshRenderer* renderer = _renderer.Get();
  if (renderer != nullptr && renderer->Enabled()) renderer->SetEnabled(false);
}

// The order is fade, exits, placement, material values. The exits after the fade go through Hide,
// so a sphere from an earlier frame does not linger.
void UntouchableShell::Draw() {
  platform::MeshRenderer* renderer = _renderer.Get();
  platform::Transform* shell = _shell.Get();
  if (_loop == nullptr || renderer == nullptr || shell == nullptr || _source == nullptr) return;
  const sim::SimWorld& world = _loop->World();
  const float time = _loop->VisualTick() * sim::ToSingle(sim::Tuning::TickSeconds);
  const float target = _source->Shielded(world, time) ? 1.0f : 0.0f;
  // The first frame takes the target as it is, so a body already shielded when the shell is
  // attached shows at full fade at once.
  if (!_seeded) {
    _shown = target;
    _seeded = true;
  } else {
    // At 60 frames a second a step is 4 / 60 = 0.067, about 15 frames for a full fade. The min and
    // max stop at the target, so the value cannot overshoot and swing round it.
    const float step = FadeRate * platform::Time::DeltaTime();
    _shown = _shown < target ? std::min(target, _shown + step) : std::max(target, _shown - step);
  }
  const float presence = Clamp01(_source->Presence());
  const float strength = Clamp01(_source->Strength(world, time));
  // Zeroing the fade makes a body that comes back start from nothing, not from the value it left
  // with.
  if (_source->Gone()) {
    _shown = 0.0f;
    return Hide();
  }
  const float eased = Smooth(_shown);
  // The factors multiply, so one at 0 is enough to hide the shell. Presence and strength affect
  // `_Strength` alone; the scale below follows `eased`.
  const float level = presence * eased * strength;
  if (level <= 0.002f) return Hide();

  platform::Transform* root = _source->Root();
  Vector3 centre = (root != nullptr ? root->Position() : Transform().Position()) +
                   platform::Axes::Up * _source->Centre();
  Quaternion rotation = platform::IdentityRotation;
  Vector3 size = _source->Size();
  Vector3 posed{}, posedSize{};
  Quaternion posedRotation = platform::IdentityRotation;
  // Pose writes to separate variables because a source may overwrite them and still answer false,
  // as the boss source does.
  if (_source->Pose(posed, posedRotation, posedSize)) {
    centre = posed;
    rotation = posedRotation;
    size = posedSize;
  }
  // The child's local scale is multiplied by the view's, so dividing first keeps the size in world
  // units: a diameter of 3 under a scale of 1.5 becomes 2. The floor of 0.0001 avoids a division
  // by zero when the view is scaled to nothing.
  const Vector3 parent = Transform().LossyScale();
  // Runs from ShellPop at no fade to exactly 1 at full fade, so the sphere also widens again on
  // its way out.
  const float pop = BossLook::ShellPop - (BossLook::ShellPop - 1.0f) * eased;
  shell->SetLocalScale(Vector3(size.x * pop / std::max(std::abs(parent.x), 0.0001f),
                               size.y * pop / std::max(std::abs(parent.y), 0.0001f),
                               size.z * pop / std::max(std::abs(parent.z), 0.0001f)));
  shell->SetPosition(centre);
  shell->SetRotation(rotation);

  // The material is shared between shells, so these values travel in a property block. The two
  // swaps belong together: the first takes the renderer's block out for writing, the second hands
  // it back.
  renderer->SwapPropertyBlock(_block);
  _block.SetColor("_Color", BossLook::UntouchableColour);
  _block.SetFloat("_Strength", level);
  _block.SetFloat("_Pulse", BossLook::UntouchablePulse(time));
  _block.SetFloat("_Sweep", BossLook::UntouchableSweep(time));
  renderer->SwapPropertyBlock(_block);
  // Enabled last, when the placement and the values are this frame's.
  if (!renderer->Enabled()) renderer->SetEnabled(true);
}

// ----- Boss source -----

UntouchableShell::BossSource::BossSource(EnemyView& view)
    : _view(&view), _height(BossLook::ShellHeight(view.Kind())) {}

platform::Transform* UntouchableShell::BossSource::Root() const {
  EnemyView* view = _view.Get();
  return view != nullptr ? &view->Transform() : nullptr;
}

// Goes by the world's tick and ignores the drawing time, so the target flips on a tick and the
// fade does the smoothing.
bool UntouchableShell::BossSource::Shielded(const sim::SimWorld& world, float) const {
  const EnemyView* view = _view.Get();
  return view != nullptr && BossLook::Untouchable(world, view->EnemyId(), world.Tick);
}

// A missing view counts as gone, which lets Draw hide the sphere without knowing about the view.
bool UntouchableShell::BossSource::Gone() const {
  const EnemyView* view = _view.Get();
  return view == nullptr || view->IsDying() || !view->Live();
}

float UntouchableShell::BossSource::Presence() const {
  const EnemyView* view = _view.Get();
  if (view == nullptr) return 0.0f;
  if (!_presenceLooked) {
    // The Ref holds a Component, so the interface is cast across to be stored and cast back on
    // each call.
    _presence =
        dynamic_cast<platform::Component*>(view->GameObject().GetComponent<IBossPresence>());
    _presenceLooked = true;
  }
  const auto* presence = dynamic_cast<const IBossPresence*>(_presence.Get());
  return presence != nullptr ? presence->Presence() : 1.0f;
}

platform::Vector3 UntouchableShell::BossSource::Size() const {
  const EnemyView* view = _view.Get();
  const float radius = view != nullptr ? view->Radius() : 0.0f;
  // The larger limit wins, so a body with a small radius still gets a share of its height as
  // width. A measured `_across` can widen the result but not narrow it.
  const float r =
      std::max(BossLook::ShellRadiusOverBody * radius, BossLook::ShellMinWidth * _height);
  const float a = std::max(_across, r);
  return Vector3(2.0f * a, BossLook::ShellOverHeight * _height, 2.0f * a);
}

bool UntouchableShell::BossSource::Pose(Vector3& centre, Quaternion& rotation, Vector3& size) {
  centre = Vector3(0.0f);
  size = Vector3(0.0f);
  rotation = platform::IdentityRotation;
  const EnemyView* view = _view.Get();
  if (!_houndMeasured || view == nullptr) return false;
  const platform::Transform& t = view->Transform();
  centre = t.TransformPoint(_houndBounds.Center);
  // The box was taken in the view's space, so the view's scale is applied here. Half extents of 1,
  // 0.5 and 2 at scale 1 give 2, 1 and 4, hence a sphere 4 * 1.12 = 4.48 across. A sphere needs no
  // rotation, so that stays identity.
  const Vector3 across = 2.0f * _houndBounds.Extents * t.LossyScale();
  size = Vector3(std::max({across.x, across.y, across.z}) * HoundFit);
  return true;
}

// An early return before a result is stored leaves the constructor's height and a width of 0 in
// force.
void UntouchableShell::BossSource::Measure(const platform::Renderer* shell) {
  const EnemyView* view = _view.Get();
  if (view == nullptr || BossLook::HasOwnLook(view->Kind())) return;
  // The hound lies down, rears and turns: its shell follows the rigged body,
  // leaving out the tail that would stretch it.
  if (view->Kind() == sim::EnemyKind::LibraryBoss) {
    const platform::Transform* rig = HoundSkeleton(view->Transform());
    if (rig == nullptr) return;
    bool any = false;
    Vector3 lo{}, hi{};
    // Taken in the view's space so that Pose can carry the box along as the view moves and turns,
    // without measuring again.
    EncloseBody(*rig, rig->Find(HoundTail), view->Transform().WorldToLocal(), any, lo, hi);
    if (!any) return;
    _houndBounds = platform::Bounds::FromMinMax(lo, hi);
    _houndMeasured = true;
    return;
  }
  bool any = false;
  Vector3 lo{}, hi{};
  Enclose(view->Transform(), shell, any, lo, hi);
  if (!any) return;
  // Counted from the view's position, not from the lowest mesh, so parts below the root add
  // nothing.
  _height = std::max(_height, hi.y - view->Transform().Position().y);
  // Half the wider side plus 30 %: a body 4 by 2 gives 1.3 * 4 * 0.5 = 2.6, which Size doubles to
  // 5.2 if its own minimum is smaller.
  _across = 1.3f * std::max(hi.x - lo.x, hi.z - lo.z) * 0.5f;
}

// ----- Player source -----

UntouchableShell::PlayerSource::PlayerSource(PlayerView& view) : _view(&view) {}

platform::Transform* UntouchableShell::PlayerSource::Root() const {
  PlayerView* view = _view.Get();
  return view != nullptr ? &view->Transform() : nullptr;
}

bool UntouchableShell::PlayerSource::Gone() const {
  const PlayerView* view = _view.Get();
  return view == nullptr || !view->Live();
}

bool UntouchableShell::PlayerSource::Shielded(const sim::SimWorld& world, float time) const {
  const PlayerView* view = _view.Get();
  if (view == nullptr || world.Run == nullptr) return false;
  const sim::PlayerState* player = world.FindPlayer(view->PlayerId);
  if (player == nullptr || !player->Alive()) return false;
  const sim::RunPlayer* record = world.Run->For(view->PlayerId);
  if (record == nullptr) return false;
  const int end = sim::ReviveRules::ImmunityEndTick(record, *player);
  // Stops the shell once the simulation's tick reaches the end, even if the drawing time is still
  // behind it.
  if (world.Tick >= end) return false;
  // Two kinds of immunity share the shell. A record with an ImmuneEndTick supplies its own start;
  // otherwise the start is worked back from the end, so an end at tick 500 with a span of 120
  // ticks starts at 380.
  const int start = record->ImmuneEndTick != 0
                        ? sim::ReviveRules::ShieldFromTick(*record)
                        : player->UnyieldingEndTick -
                              sim::Tuning::Ticks(sim::Tuning::UnyieldingInvulnerableSeconds);
  // The window closes ShellFadeSeconds early, so the fade-out begins while the immunity still
  // runs.
  return TickTime(start) <= time && time < TickTime(end) - BossLook::ShellFadeSeconds;
}

float UntouchableShell::PlayerSource::Strength(const sim::SimWorld& world, float time) const {
  const PlayerView* view = _view.Get();
  if (view == nullptr) return 0.0f;
  const float opacity = view->EffectOpacity();
  const sim::RunPlayer* record = world.Run != nullptr ? world.Run->For(view->PlayerId) : nullptr;
  if (record == nullptr || record->ImmuneEndTick == 0) return ReviveLook::ShellStrength * opacity;
  const float rise = TickTime(sim::ReviveRules::RiseEndTick(*record));
  const float brighten = ReviveLook::ShellBrightenSeconds;
  // Brightens over the last ShellBrightenSeconds before the rise ends. With 0.4 s and a rise
  // ending at 10 s, time 9.8 gives (9.8 - 10 + 0.4) / 0.4 = 0.5, halfway between the strengths;
  // from 10 s on it is full.
  return (ReviveLook::ShellRiseStrength +
          (ReviveLook::ShellStrength - ReviveLook::ShellRiseStrength) *
              Smooth((time - rise + brighten) / brighten)) *
         opacity;
}

platform::Vector3 UntouchableShell::PlayerSource::Size() const {
  return Vector3(2.0f * ReviveLook::ShellRadius, ReviveLook::ShellHeight,
                 2.0f * ReviveLook::ShellRadius);
}

float UntouchableShell::PlayerSource::Centre() const { return ReviveLook::ShellCentre; }

platform::Transform* UntouchableShell::PlayerSource::Find(platform::Transform& root,
                                                          const char* name) {
  if (root.GameObject().Name() == name) return &root;
  for (int i = 0; i < root.ChildCount(); ++i)
    if (platform::Transform* found = Find(root.Child(i), name)) return found;
  return nullptr;
}

// Fits an ellipsoid from below the feet to above the head and blends it with the upright default
// by how far the body leans. Once the view exists each path answers true, so missing bones or a
// tiny length give the upright placement.
bool UntouchableShell::PlayerSource::Pose(Vector3& centre, Quaternion& rotation, Vector3& size) {
  PlayerView* view = _view.Get();
  if (view == nullptr) return false;
  const Vector3 up = platform::Axes::Up;
  centre = view->Transform().Position() + up * Centre();
  rotation = platform::IdentityRotation;
  size = Size();
  if (!_looked) {
    _looked = true;
    _footL = Find(view->Transform(), "Foot.L");
    _footR = Find(view->Transform(), "Foot.R");
    _head = Find(view->Transform(), "Head");
  }
  const platform::Transform* footL = _footL.Get();
  const platform::Transform* footR = _footR.Get();
  const platform::Transform* head = _head.Get();
  if (footL == nullptr || footR == nullptr || head == nullptr) return true;
  const Vector3 base = 0.5f * (footL->Position() + footR->Position());
  const Vector3 crown = head->TransformPoint(ReviveLook::ShellCrownInHead);
  const Vector3 along = crown - base;
  // Below a length of 0.01 (0.0001 squared) there is no usable axis, and normalising would divide
  // by almost nothing.
  if (glm::dot(along, along) < 0.0001f) return true;
  const Vector3 axis = glm::normalize(along);
  // The dot product is the cosine of the lean: 1 standing, 0 lying flat. ShellUprightFrom maps to
  // 0 and ShellUprightAt to 1.
  const float upright = Smooth((glm::dot(axis, up) - ReviveLook::ShellUprightFrom) /
                               (ReviveLook::ShellUprightAt - ReviveLook::ShellUprightFrom));
  if (upright >= 1.0f) return true;
  const Vector3 bottom = base - axis * ReviveLook::ShellFootReach;
  const Vector3 top = crown + axis * ReviveLook::ShellCrownMargin;
  const float length = glm::length(top - bottom);
  const Vector3 mid = 0.5f * (bottom + top);
  const Vector3 brim =
      head->Position() + head->Up() * ReviveLook::ShellBrimUp * head->LossyScale().y;
  // The brim's place along the axis, as a fraction of the half length from the middle. The limit
  // of 0.9 keeps 1 - n * n at about 0.19 or more, so the root below stays clear of zero.
  const float n =
      std::clamp(glm::dot(axis, brim - mid) / std::max(length * 0.5f, 0.0001f), -0.9f, 0.9f);
  // At fraction n an ellipsoid has narrowed to sqrt(1 - n * n) of its full width, so dividing by
  // that makes the brim just fit: n = 0.6 gives 1 / 0.8 = 1.25 times the brim radius.
  const float width =
      std::max(ReviveLook::ShellBrimRadius / std::sqrt(1.0f - n * n), ReviveLook::ShellRadius);
  const Quaternion lying = platform::FromToRotation(up, axis);
  const Vector3 lyingSize(2.0f * width, length, 2.0f * width);
  // Centre, rotation and size share one weight, so they reach the upright default together and
  // nothing jumps when the early return takes over at 1.
  centre = mid + (centre - mid) * upright;
  rotation = glm::slerp(lying, platform::IdentityRotation, upright);
  size = lyingSize + (size - lyingSize) * upright;
  return true;
}

}  // namespace presentation

/*
 * Draws one enemy through its whole life on screen: Bind fits a body to an enemy id, DrawFrame
 * reads that enemy's record every frame, and Die hands the body over to a crumble, a swelling or a
 * timed death that ends in Leave. Leave gives the body back to its reserve or destroys it, and
 * ResetForReuse clears what one life left behind. The view reads the simulation through const
 * pointers and keeps only what it needs for drawing. Fields named _shown... hold the last value
 * written, so an unchanged frame writes nothing, and a value of -1 there forces the next write.
 * Look, flash and cracks share each renderer's property block, so writers swap the block out,
 * change their own entries and swap it back.
 */
#include "presentation/enemies/EnemyView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <type_traits>
#include <variant>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilders.h"
#include "presentation/enemies/ElementalBodyVfx.h"
#include "presentation/enemies/EnemySpawnReserve.h"
#include "presentation/enemies/HeldShieldView.h"
#include "presentation/enemies/HitSparks.h"
#include "presentation/enemies/MortarParts.h"
#include "presentation/enemies/PracticeDummyMotion.h"
#include "presentation/kit/AnvilLook.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/EnemyStatusLook.h"
#include "presentation/looks/FloorHeights.h"
#include "sim/combat/EffectMovers.h"
#include "sim/combat/UltimateSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/ControlEffects.h"

namespace presentation {

namespace {

using platform::Vector3;
constexpr float kPi = std::numbers::pi_v<float>;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
// Eases from 0 to 1 with no slope at either end, so motion starts and stops softly. Input outside
// the range is clamped first: 0.25 gives 0.0625 * 2.5 = 0.156, and 3 gives 1.
float Smooth(float x) noexcept {
  x = Clamp01(x);
  return x * x * (3.0f - 2.0f * x);
}

// Start times kept by the view (flash, freeze, ward pop, death, swelling) all come from this one
// clock, so they may be subtracted from a later call's result.
float Now() { return platform::Time::ScaledTime(); }

// Parts are optional in a template, so null is accepted here and callers need no test of their
// own. The setter runs only on a real change.
void Show(platform::Renderer* renderer, bool shown) {
  if (renderer != nullptr && renderer->Enabled() != shown) renderer->SetEnabled(shown);
}

// Trades the renderer's block for an empty one, edits it and trades it back. Entries under other
// names survive and the block is not copied, but between the two swaps the renderer holds an empty
// block, so nothing may read it there.
void Paint(platform::Renderer* renderer, const char* name, Colour colour) {
  if (renderer == nullptr) return;
  platform::PropertyBlock block;
  renderer->SwapPropertyBlock(block);
  block.SetColor(name, colour);
  renderer->SwapPropertyBlock(block);
}

// Room in the renderer's block for the names besides what it holds; the
// values stay as they are.
void KeepRoom(platform::Renderer* renderer, std::span<const platform::PropertyId> names) {
  if (renderer == nullptr) return;
  platform::PropertyBlock roomy = renderer->GetPropertyBlock();
  // Setting a value under each name makes the block grow to hold them; Clear then drops the values
  // while the room is meant to stay. The real values are copied back afterwards from the renderer.
  for (const platform::PropertyId id : names) roomy.SetFloat(id, 0.0f);
  roomy.Clear();
  // The renderer must still own its values at this point, which is why the block above was copied
  // and not swapped out.
  for (const auto& [id, value] : renderer->GetPropertyBlock().Values())
    std::visit(
        [&roomy, key = id](const auto& held) {
          using Held = std::decay_t<decltype(held)>;
          // Anything that is neither a float nor a Vector4 is taken to be a texture, so a further
          // kind of value would need its own branch here.
          if constexpr (std::is_same_v<Held, float>)
            roomy.SetFloat(key, held);
          else if constexpr (std::is_same_v<Held, platform::Vector4>)
            roomy.SetVector(key, held);
          else
            roomy.SetTexture(key, held);
        },
        value);
  renderer->SetPropertyBlock(std::move(roomy));
}

// A null loop, as ResetForReuse leaves it, gives null just like an enemy that cannot be found, so
// callers test a single result for both.
const sim::EnemyState* Find(const game::GameLoop* loop, int id) {
  return loop == nullptr ? nullptr : loop->FindEventEnemy(id);
}

// The emitter's particle systems, itself first.
void Switch(platform::ParticleSystem* system, bool on) {
  if (system == nullptr) return;
  system->SetEmissionEnabled(on);
  // Both calls are guarded by the playing state, so repeating a switch does not restart a system.
  // Switching off ends only the emission; particles already out live to their end.
  if (on && !system->IsPlaying()) system->Play();
  if (!on && system->IsPlaying()) system->Stop(true, platform::ParticleStopBehavior::StopEmitting);
}

// Every renderer under the object, inactive ones included, in tree order.
// Walked in place: a body's life adds renderers (accents, sigils) that no
// list sized when it was made has room for.
template <class Visit>
void EachRenderer(const platform::GameObject& object, const Visit& visit) {
  // Visits the object itself before its children, then each child's tree. The lists are walked
  // live, so the visitor must not add or remove components or children.
  for (const auto& component : object.Components())
    if (auto* renderer = dynamic_cast<platform::Renderer*>(component.get())) visit(*renderer);
  for (int i = 0; i < object.Transform().ChildCount(); ++i)
    EachRenderer(object.Transform().Child(i).GameObject(), visit);
}

// Appends without clearing, so a caller that refills a list has to empty it first.
void CollectRenderers(const platform::GameObject& object, std::vector<platform::Renderer*>& into) {
  EachRenderer(object, [&into](platform::Renderer& renderer) { into.push_back(&renderer); });
}

// Each outline shell whose body part sits on the barrel while the shell
// itself does not, so it must be moved with the barrel by hand.
template <class F>
void EachDetachedBarrelShell(const EnemyView::Parts& parts, const platform::Transform* barrel,
                             F&& visit) {
  // Body and Outline are matched by index: entry i of one is the shell of entry i of the other.
  // The walk ends at the shorter list.
  for (std::size_t i = 0; i < parts.Body.size() && i < parts.Outline.size(); ++i) {
    platform::Renderer* body = parts.Body[i].Get();
    platform::Renderer* shell = parts.Outline[i].Get();
    if (body != nullptr && shell != nullptr && body->Transform().Parent() == barrel &&
        shell->Transform().Parent() != barrel)
      visit(*body, *shell);
  }
}

platform::MeshPtr SigilQuad() {
  // A mesh asset named Quad is preferred whenever there is one; otherwise a single quad is built
  // on first need and shared by every sigil of every body.
  if (platform::Assets::Has(platform::AssetKind::Mesh, "Quad"))
    return platform::Assets::Find<platform::Mesh>("Quad");
  static const platform::MeshPtr quad = platform::MeshBuilders::Quad();
  return quad;
}

}  // namespace

// A record claims its swapped variants as well as its source, so a body already dressed for one
// element can be dressed for another. A body wearing Fire that turns to Frost is matched through
// Fire and gets Frost. A null material is claimed by no record.
bool EnemyView::AffinityMaterial::Claims(const platform::MaterialPtr& material) const noexcept {
  return material != nullptr && (material == Source || material == Normal || material == Fire ||
                                 material == Frost || material == Storm);
}

platform::MaterialPtr EnemyView::AffinityMaterial::For(sim::Element element) const {
  switch (element) {
    case sim::Element::Fire:
      return Fire;
    case sim::Element::Frost:
      return Frost;
    case sim::Element::Storm:
      return Storm;
    default:
      // Without a plain variant of its own, the record puts the source material back.
      return Normal != nullptr ? Normal : Source;
  }
}

void EnemyView::ConfigureAffinityMaterials(std::vector<AffinityMaterial> materials) {
  _parts.AffinityMaterials = std::move(materials);
}

// Each body material a record claims becomes that record's material for the
// shown affinity; the first record that claims a material decides it.
void EnemyView::ApplyAffinityMaterials() {
  if (_parts.AffinityMaterials.empty()) return;
  const auto swappedFor = [this](const platform::MaterialPtr& material) -> platform::MaterialPtr {
    for (const AffinityMaterial& record : _parts.AffinityMaterials)
      if (record.Claims(material)) {
        // Null from this lambda means "leave this slot alone". That covers a material no record
        // claims, one that is already right, and a record with no material for the shown affinity,
        // so a slot is not overwritten with null.
        platform::MaterialPtr swapped = record.For(_affinity);
        return swapped != material ? swapped : nullptr;
      }
    return nullptr;
  };
  for (const auto& ref : _parts.Body) {
    platform::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    // Most bodies already wear their affinity's materials (a body taken
    // again, or no affinity): those are left alone rather than copied.
    const std::vector<platform::MaterialPtr>& worn = renderer->Materials();
    if (std::none_of(worn.begin(), worn.end(), [&](const platform::MaterialPtr& material) {
          return swappedFor(material) != nullptr;
        }))
      continue;
    // One list for every body's swap (main thread only), so a body taken
    // again for an elite of another element copies none.
    static std::vector<platform::MaterialPtr> materials;
    materials.assign(worn.begin(), worn.end());
    for (platform::MaterialPtr& material : materials)
      if (platform::MaterialPtr swapped = swappedFor(material)) material = std::move(swapped);
    renderer->SetMaterials(materials);
    // Emptied so that the shared list keeps no material alive between swaps.
    materials.clear();
  }
}

// Replaces the accent rather than recolouring it, since it is created for one element. It reads
// _kind and _affinity, so both must be set before the call, and without an affinity or an elite
// kind the body ends up with no accent.
void EnemyView::RebuildAccent() {
  if (_accent.Get() != nullptr) {
    _accent->GameObject().SetActive(false);
    platform::Destroy(_accent->GameObject());
  }
  _accent = nullptr;
  if (_affinity == sim::Element::None || !EnemyLook::IsElite(_kind)) return;
  platform::GameObject& child = platform::GameObject::Create("Elemental Affinity", &Transform());
  auto& accent = child.AddComponent<ElementalBodyVfx>();
  accent.Create(Transform(), _parts.Body, _parts.StatusEmitters, _affinity,
                _kind == sim::EnemyKind::Shielder);
  _accent = &accent;
}

// A slot outside 0 to 3 reads as zero. The values are those of the last living frame drawn:
// DrawFrame stops copying them once the body is dead, so they can still be read during the death.
float EnemyView::LastBurnStored(int slot) const noexcept {
  return slot < 0 || slot > 3 ? 0.0f : _burnStored[static_cast<std::size_t>(slot)];
}

// The order matters. The rest pose is learned before ResetMotion puts the model back to it, and
// BindKind sets the kind and affinity that the look, outline, parts and accent all read. When the
// enemy is not found the ids are kept but nothing is placed or painted.
void EnemyView::Bind(const game::GameLoop* loop, int enemyId) {
  _loop = loop;
  _enemyId = enemyId;
  // Refilled in place: a body taken again keeps its list's room.
  _allRenderers.clear();
  CollectRenderers(GameObject(), _allRenderers);
  _drawnVelocity = {};
  _lookVector = {};
  const sim::EnemyState* enemy = Find(loop, enemyId);
  KnowRestPose();
  if (enemy == nullptr) return;
  BindKind(loop, enemyId, *enemy);
  const float scale = EnemyLook::Scale(_kind);
  PlaceBody(*enemy, scale);

  ApplyLook(EnemyLook::Body(StatusVisual::None));
  SetFlash(0.0f, {1.0f, 1.0f, 1.0f, 1.0f});
  // The outline's width depends on the kind, while ApplyOutline compares only the player's choice.
  // Without this reset a body taken again for another kind would keep the old width.
  _shownOutline = -1;
  ApplyOutline();

  PaintParts(scale);
  ResetMotion();
  ShowBoundParts(*enemy);
  RebuildAccent();
  if (_kind == sim::EnemyKind::Anvil) FaceAnvil(loop, *enemy);
}

// Read once in the body's existence, while the model still stands as its template made it. Reading
// it again at a later bind could take a squashed or leaning model for the rest pose, so
// ResetForReuse leaves these fields alone. A template without a Model child leaves _model null,
// and the posing code then skips it.
void EnemyView::KnowRestPose() {
  if (_restKnown) return;
  _model = Transform().Find("Model");
  if (_model.Get() != nullptr) {
    _modelScale = _model->LocalScale();
    _modelRotation = _model->LocalRotation();
    _modelPosition = _model->LocalPosition();
  }
  _restKnown = true;
}

void EnemyView::BindKind(const game::GameLoop* loop, int enemyId, const sim::EnemyState& enemy) {
  _kind = enemy.Kind;
  if (_kind == sim::EnemyKind::Dummy) {
    // The motion component is added once and found again at later binds, so a reused dummy does
    // not collect several.
    auto* motion = GetComponent<PracticeDummyMotion>();
    if (motion == nullptr) motion = &GameObject().AddComponent<PracticeDummyMotion>();
    motion->Bind(_model.Get());
  }
  if (auto* shield = GetComponent<HeldShieldView>()) shield->Bind(loop, enemyId);
  _affinity = enemy.ElementalAffinity;
  ApplyAffinityMaterials();
  // Covers bosses too and chooses the slower break-up in Die. RebuildAccent asks IsElite by
  // itself, so being a boss is not enough to get an accent.
  _elite = EnemyLook::IsElite(_kind) || EnemyLook::IsBoss(_kind);
  _maxHealth = sim::ToSingle(enemy.MaxHealth);
  _radius = sim::ToSingle(enemy.Radius);
}

// Puts the body on the ground at the simulation's own position, with no interpolation, because a
// newly bound body has no earlier place to move from. A kind with a fixed facing ignores the
// enemy's.
void EnemyView::PlaceBody(const sim::EnemyState& enemy, float scale) {
  Transform().SetPosition(game::SimSpace::ToWorld(enemy.Position, 0.0f));
  Transform().SetLocalScale(Vector3(scale));
  if (const auto facing = EnemyLook::FixedFacing(_kind))
    Transform().SetRotation(ViewMotion::Facing(*facing, Transform().Rotation()));
  else
    Transform().SetRotation(ViewMotion::Facing(enemy.Facing, Transform().Rotation()));
}

void EnemyView::PaintParts(float scale) {
  if (auto* ring = _parts.RootRing.Get()) {
    Paint(ring, "_Color", EnemyLook::IceColour);
    ring->Transform().SetLocalScale(
        {EnemyLook::RootRingSize.x * scale, EnemyLook::RootRingSize.y * scale, 1.0f});
  }
  Paint(_parts.Ward.Get(), "_Color", EnemyLook::WardColour);
  if (auto* shield = _parts.Shield.Get()) {
    platform::PropertyBlock block;
    shield->SwapPropertyBlock(block);
    block.SetColor("_Color", _affinity == sim::Element::None ? EnemyLook::ShieldColour
                                                             : ElementPalette::For(_affinity));
    block.SetFloat("_ShieldDetail", 1.0f);
    shield->SwapPropertyBlock(block);
  }
  _stars.clear();
  if (auto* holder = _parts.StunStars.Get()) {
    EachRenderer(holder->GameObject(), [this](platform::Renderer& r) {
      // The holder's child named Ring is only painted, dimmed to 0.3 of the star colour. The
      // others are collected as stars, and their order in the list is the index that
      // UpdateStunStars uses to place them.
      if (r.GameObject().Name() == "Ring") {
        const Colour c = EnemyLook::StunStarColour;
        Paint(&r, "_Color", {c.r * 0.3f, c.g * 0.3f, c.b * 0.3f, 0.3f});
      } else {
        Paint(&r, "_Color", EnemyLook::StunStarColour);
        _stars.emplace_back(&r.Transform());
      }
    });
  }
}

// INT32_MIN stands for "no tick noted" and -1e30 for a landing long past, so no comparison in
// UpdatePose or PlaybackSpeed mistakes the new enemy for one already stunned, landing or striking.
void EnemyView::ResetMotion() {
  _stunStartTick = INT32_MIN;
  _stunnedNow = false;
  _stunCrash = true;
  _markClock = 0.0f;
  for (platform::Transform* sigil : {_parts.MarkSigil.Get(), _parts.BrandSigil.Get()})
    if (sigil != nullptr) sigil->GameObject().SetActive(false);
  _flying = false;
  _swingPending = false;
  _pose = Pose::None;
  _leanDegrees = 0.0f;
  _wasRushing = false;
  _landUntil = -1e30f;
  RestModel();
  _growth = 0.0f;
  _attackWindUp = INT32_MIN;
}

void EnemyView::ShowBoundParts(const sim::EnemyState& enemy) {
  if (auto* ward = _parts.Ward.Get()) {
    _wardScale = EnemyLook::WardScale(_kind);
    ward->Transform().SetLocalScale(_wardScale);
    ward->Transform().SetLocalPosition(EnemyLook::WardCentre(_kind));
  }
  Show(_parts.Ward.Get(), enemy.Ward > sim::SimScalar::Zero);
  Show(_parts.Shield.Get(), enemy.Shielded);
  // Differs from any set of statuses, so the call below switches every emitter and applies the
  // look even though it asks for None.
  _shownStatuses = static_cast<StatusVisual>(-1);
  ShowStatuses(StatusVisual::None);
  // Marks the ice as not yet drawn. ShowIce then accepts an enemy that is already frozen at
  // binding without playing the freeze flash.
  _iceShown = -1;
  Show(_parts.IceShell.Get(), false);
  Show(_parts.Shadow.Get(), false);
  if (auto* stars = _parts.StunStars.Get()) stars->GameObject().SetActive(false);
}

// Runs after PlaceBody because it replaces the rotation set there. The anvil is turned once, by
// where it stands relative to the boss, or to yaw 0 when no boss is found. The loop cannot be null
// here, since the enemy was found through it.
void EnemyView::FaceAnvil(const game::GameLoop* loop, const sim::EnemyState& enemy) {
  ExternalFacing = true;
  const sim::SimWorld& world = loop->World();
  const sim::EnemyState* boss = world.Boss != nullptr ? Find(loop, world.Boss->EnemyId) : nullptr;
  const float yaw = boss != nullptr ? AnvilLook::AnvilYaw(boss->Position, enemy.Position) : 0.0f;
  Transform().SetRotation(platform::Euler(0.0f, yaw, 0.0f));
  ShowAnvilCracks(enemy);
}

void EnemyView::OnAfterFrame() { DrawFrame(); }

// One frame of the view. The steps depend on each other: statuses are shown before the enrage look
// that builds on them, flight height is found before the position, and the position is set before
// the sigils are laid on the floor under it.
void EnemyView::DrawFrame() {
  if (_gone) return;
  const float now = Now();
  const float dt = platform::Time::DeltaTime();
  // Runs before the death branch so that a dying body's last flash still fades. SwellStep may then
  // raise the flash again in the same frame.
  DecayFlash(now);
  if (_dead) {
    StepDeath(now);
    return;
  }
  ApplyOutline();
  const sim::EnemyState* enemy = Find(_loop, _enemyId);
  if (enemy == nullptr) return;
  const sim::SimWorld& world = _loop->World();
  const int tick = world.Tick;
  // Comes before the anvil's early return, so a change of element reaches anvils too.
  FollowAffinity(*enemy, tick);
  // An anvil takes only its cracks from here on: it is not moved, turned, posed or given status
  // effects by this method.
  if (_kind == sim::EnemyKind::Anvil) {
    ShowAnvilCracks(*enemy);
    return;
  }

  for (std::size_t i = 0; i < _burnStored.size(); ++i)
    _burnStored[i] = sim::ToSingle(enemy->BurnStored[i]);
  ShowBurn(EnemyStatusLook::BurnStrength(EnemyStatusLook::BurnPool(*enemy)));

  const EnemyLook::BodyClip clip = EnemyLook::Clip(_kind, enemy->Ai);
  const auto bodyPose = EnemyLook::BodyPose(*enemy, tick, false);
  const EnemyLook::ControlOverlay overlays = EnemyLook::Overlays(*enemy, tick, false);
  const bool frozen = bodyPose == sim::ControlEffect::Freeze;

  CharacterAnimator* animator = _parts.Animator.Get();
  // Besides giving the speed, this call may start the strike on the animator, so it has to be made
  // once a frame whether or not the speed changes.
  const float speed = PlaybackSpeed(*enemy, clip, frozen, animator);
  if (animator != nullptr) animator->SetPlaybackSpeed(speed);

  ShowStatuses(EnemyStatusLook::Active(*enemy, tick));
  const bool ice = EnemyLook::Has(overlays, EnemyLook::ControlOverlay::IceBlock);
  ShowIce(ice, now);
  ShowEnrage(world, *enemy, now, dt);
  ShowWardAndShield(*enemy, now);

  UpdateStunStars(EnemyLook::Has(overlays, EnemyLook::ControlOverlay::StunIcon) || Dazed, dt);

  // Kept from before the move, because SampleVelocity needs the step between last frame's place
  // and this one.
  const Vector3 p0 = Transform().Position();
  const Vector3 drawn =
      game::SimSpace::ToWorld(_loop->Interpolated(_enemyId, enemy->Position), 0.0f);
  const float height = FlightHeight(*enemy, clip, now);
  // Remembered so that Die can take the same height off again if the enemy is killed in the air.
  _flightHeight = height;
  Transform().SetPosition(drawn + platform::Axes::Up * height);
  // A frozen body holds the lean and squash it had when the ice closed, since nothing here writes
  // them until it thaws.
  if (!frozen) UpdatePose(*enemy, tick, clip, bodyPose, dt, now);
  ShowLeapShadow(height);

  // A shielded body shows the interpolated facing exactly, so the drawn shield points where the
  // simulation has it. UpdateFacing returns early for these bodies and does not smooth it.
  if (enemy->Shielded && !ExternalFacing)
    Transform().SetRotation(ViewMotion::Facing(_loop->InterpolatedFacing(_enemyId, enemy->Facing),
                                               Transform().Rotation()));
  SampleVelocity(world, *enemy, p0, drawn, dt);

  UpdateFacing(*enemy, EnemyLook::Controlled(sim::ControlEffects::Denied(*enemy, tick, false)), dt);
  if (animator != nullptr)
    animator->Drive(
        std::sqrt(_drawnVelocity.x * _drawnVelocity.x + _drawnVelocity.y * _drawnVelocity.y), dt);
  UpdateSigils(*enemy, tick, ice, dt);
  if (_accent.Get() != nullptr) _accent->Animate(now);
}

// Needs no enemy record, so a body can finish dying after its enemy has left the simulation. The
// last branch only waits out a death that something else animates.
void EnemyView::StepDeath(float now) {
  if (_swelling)
    SwellStep(now);
  else if (_crumbling)
    Crumble(now);
  else if (ProceduralDeathSeconds > 0.0f && now - _dieTime >= _goneAt)
    Gone();
}

// Handles an element that changes during the enemy's life. Materials, tint and rim, and the accent
// all depend on it, so all three are redone; an unchanged affinity costs one comparison.
void EnemyView::FollowAffinity(const sim::EnemyState& enemy, int tick) {
  if (enemy.ElementalAffinity == _affinity) return;
  _affinity = enemy.ElementalAffinity;
  ApplyAffinityMaterials();
  ApplyLook(EnemyLook::Body(EnemyStatusLook::Active(enemy, tick)));
  RebuildAccent();
}

// Gives 0 for a frozen body, the rush speed during a rush and 1 for other clips. A strike's
// wind-up plays at a waiting speed until its clip should begin, and then at a speed worked out
// from the time that is left.
float EnemyView::PlaybackSpeed(const sim::EnemyState& enemy, EnemyLook::BodyClip clip, bool frozen,
                               CharacterAnimator* animator) {
  float speed = frozen ? 0.0f : clip == EnemyLook::BodyClip::Rush ? EnemyLook::RushPlayback : 1.0f;
  if (clip != EnemyLook::BodyClip::StrikeWindUp || frozen) return speed;
  const float phase = StateClock::Phase(enemy.Ai, _loop->VisualTick());
  // Measured from now and not from the start of the wind-up, so a strike noticed late still fits.
  // A wind-up of 0.8 s seen at phase 0.25 has 0.75 * 0.8 = 0.6 s left.
  const float secondsLeft = (1.0f - phase) * StateClock::Seconds(enemy.Ai);
  // The state's start tick serves as the wind-up's identity: once it is noted, later frames of the
  // same wind-up keep the speed and do not start the swing again.
  if (enemy.Ai.StateStartTick != _attackWindUp && EnemyLook::ClipTime(_kind, clip, phase) >= 0.0f &&
      secondsLeft > 0.0f) {
    _attackWindUp = enemy.Ai.StateStartTick;
    _attackSpeed = EnemyLook::StrikeSpeed(_kind, secondsLeft);
    // Tells Attack that this swing is already playing, so the attack's own call does not start it
    // a second time.
    _swingPending = true;
    if (animator != nullptr) animator->Attack();
  }
  return enemy.Ai.StateStartTick == _attackWindUp ? _attackSpeed : EnemyLook::WindUpAnimatorSpeed;
}

// _iceShown has three values: -1 at binding, 0 without ice and 1 with it. Work is done only when
// it changes, and flash and thaw particles only when the change is not the one from -1.
void EnemyView::ShowIce(bool ice, float now) {
  if (_iceShown != static_cast<int>(ice)) {
    // The state shown at binding is taken as it stands, without a flash or
    // a thaw.
    const bool binding = _iceShown < 0;
    _iceShown = static_cast<int>(ice);
    if (auto* shell = _parts.IceShell.Get()) {
      Show(shell, ice);
      Paint(shell, "_Color", EnemyLook::IceColour);
      shell->Transform().SetLocalScale(EnemyLook::IceBlockScale(_kind));
    }
    if (!binding && ice) {
      _freezeStart = now;
    } else if (!binding) {
      _freezeStart = -1.0f;
      ShellFlash(_parts.IceShell.Get(), 0.0f);
      Thaw();
    }
  }
  // The flash fades in a straight line from 1 to 0 over FreezeFlashSeconds. The start time is
  // cleared only after 0 has been written, so the shell is not left partly lit.
  if (_freezeStart >= 0.0f) {
    const float x = (now - _freezeStart) / EnemyLook::FreezeFlashSeconds;
    ShellFlash(_parts.IceShell.Get(), x >= 1.0f ? 0.0f : 1.0f - x);
    if (x >= 1.0f) _freezeStart = -1.0f;
  }
}

void EnemyView::ShowEnrage(const sim::SimWorld& world, const sim::EnemyState& enemy, float now,
                           float dt) {
  const sim::RoomSpec* room = world.Run != nullptr ? &world.Run->Current : nullptr;
  _enraged = sim::ModifierEffects::Enraged(room, enemy);
  // Grows and shrinks at the same steady rate, so an enrage that ends early shrinks from the size
  // it had reached. UpdatePose turns the value into at most 12% of extra size.
  _growth = std::clamp(_growth + (_enraged ? dt : -dt) / EnemyLook::EnrageGrowSeconds, 0.0f, 1.0f);
  if (_enraged) {
    const bool brittle = Has(_shownStatuses, StatusVisual::Brittle);
    // Applied on every enraged frame because the look changes with time. It builds on the shown
    // statuses, which is why ShowStatuses has to run first.
    ApplyLook(EnemyLook::Enraged(EnemyLook::Body(_shownStatuses), brittle, now));
  }
}

// The ward pops out and away when it breaks; the shield swells on a block.
void EnemyView::ShowWardAndShield(const sim::EnemyState& enemy, float now) {
  if (auto* ward = _parts.Ward.Get()) {
    // While the pop plays, the ward is kept visible although the enemy's Ward value may already be
    // zero; the usual rule takes over again when it ends.
    bool popping = false;
    if (_wardPopStart >= 0.0f) {
      const float x = (now - _wardPopStart) / EnemyLook::WardPopSeconds;
      popping = x < 1.0f;
      if (popping) {
        // Halfway through the pop (x = 0.5) the ward is 1.15 times its size and flashes at 0.5.
        ward->Transform().SetLocalScale(_wardScale * (1.0f + 0.3f * x));
        ShellFlash(ward, 1.0f - x);
      } else {
        _wardPopStart = -1.0f;
        ward->Transform().SetLocalScale(_wardScale);
        ShellFlash(ward, 0.0f);
        Show(ward, false);
      }
    }
    if (!popping) Show(ward, enemy.Ward > sim::SimScalar::Zero);
  }
  if (auto* shield = _parts.Shield.Get()) {
    Show(shield, enemy.Shielded);
    if (_shieldPulseStart >= 0.0f) {
      const float x = (now - _shieldPulseStart) / EnemyLook::ShieldPulseSeconds;
      ShellFlash(shield, x >= 1.0f ? 0.0f : 1.0f - x);
      if (x >= 1.0f) _shieldPulseStart = -1.0f;
    }
  }
}

// Keeps its own copy of the flight's AI state, so the drawn arc runs to its end by MotionTick even
// if the simulation has already moved to the next state. It must run before UpdatePose, which
// reads the landing time set here.
float EnemyView::FlightHeight(const sim::EnemyState& enemy, EnemyLook::BodyClip clip, float now) {
  if (clip == EnemyLook::BodyClip::Flight) {
    _flight = enemy.Ai;
    _flying = true;
  }
  if (!_flying) return 0.0f;
  const float progress = EnemyLook::LeapProgress(_flight, _loop->MotionTick());
  if (!(progress >= 1.0f)) return EnemyLook::LeapHeight(std::min(progress, 1.0f));
  // Touching down is noticed once. The lean held at that moment is saved so that the landing pose
  // can fade it out instead of dropping it.
  _flying = false;
  _landingLean = _leanDegrees;
  _landUntil = now + EnemyLook::LandPoseSeconds;
  return 0.0f;
}

void EnemyView::ShowLeapShadow(float height) {
  auto* shadow = _parts.Shadow.Get();
  if (shadow == nullptr) return;
  Show(shadow, height > 0.0f);
  if (!(height > 0.0f)) return;
  Paint(shadow, "_Color", EnemyLook::LeapShadowColour);
  // The shadow shrinks as the body rises, to half its size when the height equals LeapApex.
  const float share = 1.0f - 0.5f * height / EnemyLook::LeapApex;
  shadow->Transform().SetLocalScale(
      {EnemyLook::LeapShadowSize.x * share, EnemyLook::LeapShadowSize.y * share, 1.0f});
  const Vector3 at = shadow->Transform().LocalPosition();
  // Takes the body's rise back out so the shadow stays 0.04 above the ground. At scale 1 and
  // height 2 the local height is -1.96, which under a body raised by 2 comes to 0.04. The division
  // turns world height into the scaled body's own units.
  shadow->Transform().SetLocalPosition({at.x, (0.04f - height) / EnemyLook::Scale(_kind), at.z});
}

void EnemyView::SampleVelocity(const sim::SimWorld& world, const sim::EnemyState& enemy, Vector3 p0,
                               Vector3 drawn, float dt) {
  platform::Vector2 sample{0.0f};
  // Takes the new height for both ends, so that rising or falling does not count as walking speed.
  const Vector3 from{p0.x, drawn.y, p0.z};
  if (ViewMotion::Speed(from, drawn, dt) > 0.0f && dt > 0.0f)
    sample = {(drawn.x - p0.x) / dt, (drawn.z - p0.z) / dt};
  // A pulled or knocked enemy does not walk: its forced motion comes off.
  if ((sample.x != 0.0f || sample.y != 0.0f) && enemy.Alive()) {
    // Subtracted only when the body really moved; otherwise a pull against a body that stands
    // still would show as walking backwards. A body drawn moving at 3 while being pulled at 2 in
    // the same direction walks at 1.
    const sim::Vec2 forced = sim::MagneticPull::PerSecond(world, enemy) +
                             sim::GlacialDrawPull::PerSecond(world, enemy) +
                             sim::ForcedMove::PerSecond(world, enemy);
    sample.x -= sim::ToSingle(forced.X);
    sample.y -= sim::ToSingle(forced.Y);
  }
  _drawnVelocity = ViewMotion::SmoothVelocity(_drawnVelocity, sample, 0.1f, dt);
}

void EnemyView::UpdateSigils(const sim::EnemyState& enemy, int tick, bool ice, float dt) {
  const bool marked = tick < enemy.MarkEndTick;
  const bool branded = tick < enemy.BrandEndTick;
  // One clock drives the pulse of both sigils and the turn of the brand. It stands still inside
  // ice, so the sigils freeze along with the body.
  if (!ice && (marked || branded)) _markClock += dt;
  ShowSigil(_parts.MarkSigil, "MarkSigil", marked && !_dead, EnemyLook::MarkSigilColour, 0.0f,
            1.0f);
  ShowSigil(_parts.BrandSigil, "BrandSigil", branded && !_dead, EnemyLook::BrandSigilColour,
            _markClock * EnemyLook::BrandSigilTurnDegreesPerSecond, EnemyLook::BrandSigilShare);
}

// Made once, on first show, and toggled after; without the material the
// sigils stay unshown.
void EnemyView::ShowSigil(platform::Ref<platform::Transform>& sigil, const char* name, bool shown,
                          Colour colour, float turn, float share) {
  if (!shown) {
    if (sigil.Get() != nullptr && sigil->GameObject().ActiveSelf())
      sigil->GameObject().SetActive(false);
    return;
  }
  if (sigil.Get() == nullptr) {
    if (!platform::Assets::Has(platform::AssetKind::Material, EnemyLook::MarkedGroundMaterial))
      return;
    platform::GameObject& object = platform::GameObject::Create(name, &Transform());
    auto& renderer = object.AddComponent<platform::MeshRenderer>(
        SigilQuad(), platform::Assets::Find<platform::Material>(EnemyLook::MarkedGroundMaterial));
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    // The mark's colour is left to the shared material; a sigil of another colour gets a block of
    // its own, so the material itself is not changed.
    if (colour != EnemyLook::MarkSigilColour) {
      platform::PropertyBlock block;
      block.SetColor("_Color", colour);
      renderer.SetPropertyBlock(std::move(block));
    }
    // Told apart by address: the flag records which sigil this life made, and ResetForReuse then
    // drops just that reference while a sigil that came with the template stays.
    sigil = &object.Transform();
    (&sigil == &_parts.MarkSigil ? _madeMark : _madeBrand) = true;
  }
  platform::Transform& at = *sigil;
  if (!at.GameObject().ActiveSelf()) at.GameObject().SetActive(true);
  const float pulse = std::sin(2.0f * kPi * EnemyLook::MarkSigilPulseHz * _markClock);
  const Vector3 root = Transform().Position();
  // Placed in world space every frame at the floor's height, so it stays on the ground while the
  // body leaps.
  at.SetPosition({root.x, FloorHeights::At(root) + EnemyLook::MarkGroundRise, root.z});
  // The right-hand rotation lays the quad flat, and the left-hand one then turns it about the
  // vertical. Swapped, the turn would tilt it off the floor.
  at.SetRotation(platform::Euler(0.0f, turn, 0.0f) * platform::Euler(90.0f, 0.0f, 0.0f));
  // The sigil is a child of the scaled body, so the body's scale is divided out: a ground size of
  // 3 under a body of scale 2 needs a local size of 1.5, before share and pulse. The 0.01 floor
  // prevents division by zero.
  const float size = EnemyLook::MarkGroundSize(_radius) * share *
                     (1.0f + EnemyLook::MarkSigilPulse * pulse) /
                     std::max(0.01f, Transform().LossyScale().x);
  at.SetLocalScale(Vector3(size));
}

void EnemyView::ShowAnvilCracks(const sim::EnemyState& enemy) {
  const float max = sim::ToSingle(enemy.MaxHealth);
  // An anvil with no maximum health counts as whole and shows no cracks. With 30 of 120 health the
  // share is 0.25, and the crack net is drawn at 0.75.
  const float share = max <= 0.0f ? 1.0f : Clamp01(sim::ToSingle(enemy.Health) / max);
  for (const auto& ref : _parts.Body) {
    platform::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    platform::PropertyBlock block;
    renderer->SwapPropertyBlock(block);
    block.SetColor("_EmissionColor", {0.0f, 0.0f, 0.0f, 1.0f});
    block.SetFloat("_Heat", 0.0f);
    block.SetFloat("_Cold", 1.0f);
    block.SetFloat("_CrackNet", 1.0f - share);
    // A hit on an anvil shows here, as brighter cracks, because DecayFlash sends its flash to
    // _anvilFlash and leaves the ordinary flash amount at 0.
    block.SetFloat("_CrackNetGlow", AnvilLook::AnvilCrackGlow(Clamp01(_anvilFlash)));
    block.SetColor("_CrackNetColor", AnvilLook::AnvilCrackCore);
    block.SetColor("_CrackNetEdge", AnvilLook::AnvilCrackEdge);
    renderer->SwapPropertyBlock(block);
  }
}

// The barrel is whatever the cast socket hangs from. Null means no socket or no parent, and the
// mortar methods then do nothing.
platform::Transform* EnemyView::Barrel() const noexcept {
  platform::Transform* socket = _parts.CastOrigin.Get();
  return socket == nullptr ? nullptr : socket->Parent();
}

void EnemyView::AimMortar(Vector3 target) {
  platform::Transform* barrel = Barrel();
  if (barrel == nullptr) return;
  // Each pass corrects for the socket moving with the barrel.
  for (int pass = 0; pass < 4; ++pass) {
    // Raising the aim by 16 makes the barrel point steeply upward. For a target 8 away and level
    // with the socket the direction is 8 across and 16 up, about 27 degrees from the vertical.
    const Vector3 aim = target - CastOrigin() + platform::Axes::Up * 16.0f;
    // The correction is multiplied on the left because it is a world-space turn added to the
    // rotation the barrel already has. The barrel's own up axis is the one that ends up along the
    // aim.
    barrel->SetRotation(platform::FromToRotation(barrel->Up(), aim) * barrel->Rotation());
  }
  // Outline shells kept apart from the barrel follow their body parts on it.
  EachDetachedBarrelShell(_parts, barrel, [](platform::Renderer& body, platform::Renderer& shell) {
    shell.Transform().SetPosition(body.Transform().Position());
    shell.Transform().SetRotation(body.Transform().Rotation());
  });
}

void EnemyView::RecoilMortar(int deliveryId) {
  if (_dead) return;
  platform::Transform* barrel = Barrel();
  if (barrel == nullptr) return;
  auto* recoil = GetComponent<MortarRecoil>();
  // A pooled body bound to another Bombardier kicks for that one.
  if (recoil == nullptr || !recoil->ConfiguredFor(_loop, _enemyId)) {
    // An outline shell kept on the barrel moves with it and needs no sync.
    platform::Transform* outline = nullptr;
    EachDetachedBarrelShell(_parts, barrel,
                            [&outline](platform::Renderer&, platform::Renderer& shell) {
                              // A single shell is handed to the recoil. If several sit apart from
                              // the barrel the last one found is used, and null means there is
                              // none to move by hand.
                              outline = &shell.Transform();
                            });
    if (recoil == nullptr) recoil = &GameObject().AddComponent<MortarRecoil>();
    recoil->Configure(_loop, _enemyId, barrel, outline);
  }
  recoil->Fire(deliveryId);
}

void EnemyView::Crackle() {
  if (_dead) return;
  const auto& order = EnemyStatusLook::Order;
  for (std::size_t i = 0; i < order.size() && i < _parts.StatusEmitters.size(); ++i) {
    if (order[i] != StatusVisual::Shocked) continue;
    platform::ParticleSystem* emitter = _parts.StatusEmitters[i].Get();
    if (emitter == nullptr) return;
    // The burst also works on an enemy that is not shocked, so emission is switched on just for
    // it.
    emitter->SetEmissionEnabled(true);
    if (!emitter->IsPlaying()) emitter->Play();
    emitter->Emit(EnemyLook::CrackleParticles);
    // Ends the emission again for an enemy without the status. The particles just emitted are left
    // to finish, and a shocked enemy's emitter keeps running.
    if (!Has(_shownStatuses, StatusVisual::Shocked))
      emitter->Stop(true, platform::ParticleStopBehavior::StopEmitting);
    return;
  }
}

void EnemyView::UpdateStunStars(bool stunned, float dt) {
  _stunnedNow = stunned;
  platform::Transform* holder = _parts.StunStars.Get();
  if (holder == nullptr) return;
  if (holder->GameObject().ActiveSelf() != stunned) holder->GameObject().SetActive(stunned);
  if (!stunned) {
    // Starts from zero for the next stun, so the stars begin in the same arrangement each time.
    _stunClock = 0.0f;
    return;
  }
  _stunClock += dt;
  if (platform::Transform* pivot = holder->Parent())
    pivot->SetRotation(EnemyLook::StunOrbitRotation(_stunClock));
  holder->SetLocalRotation(platform::IdentityRotation);
  const platform::Camera* camera = platform::Cameras::Main();
  for (std::size_t j = 0; j < _stars.size(); ++j) {
    platform::Transform* star = _stars[j].Get();
    if (star == nullptr) continue;
    star->SetLocalPosition(EnemyLook::StunStarPosition(static_cast<int>(j), _stunClock));
    // Each star is turned to the camera after the orbit has rotated its parents, since a rotation
    // set before that would be carried round with them.
    if (camera != nullptr) star->SetRotation(camera->Transform().Rotation());
  }
}

// Works in two halves. The first picks a pose, lean, squash and hop from the kind, the clip and
// any stun; kinds other than Leaper and Charger keep the neutral values. The second moves the
// animator and the model toward them, with the lean limited to a rate so that it does not jump
// when the pose changes.
void EnemyView::UpdatePose(const sim::EnemyState& enemy, int tick, EnemyLook::BodyClip clip,
                           std::optional<sim::ControlEffect> bodyPose, float dt, float now) {
  const bool simulating = _loop->OwnsSimulation();
  const float renderTick =
      simulating ? static_cast<float>(tick) + _loop->Alpha() : _loop->VisualTick();
  Pose target = Pose::None;
  float lean = 0.0f;
  float hop = 0.0f;
  Vector3 squash{1.0f};
  if (_kind == sim::EnemyKind::Leaper) {
    if (clip == EnemyLook::BodyClip::Flight) {
      // In flight the pose runs one tick behind renderTick when this loop owns the simulation:
      // tick 100 with an alpha of 0.5 gives 99.5. Otherwise the loop's motion tick is used.
      const float motionTick = simulating ? renderTick - 1.0f : _loop->MotionTick();
      const float progress = std::max(0.0f, StateClock::Phase(enemy.Ai, motionTick));
      const float seconds =
          EnemyLook::ClipTime(_kind, clip, progress) * sim::ToSingle(sim::Tuning::LeapFlight);
      target = seconds < EnemyLook::LeapJumpSeconds ? Pose::Jump : Pose::Tuck;
      lean = EnemyLook::LeapLean(progress);
    } else if (now < _landUntil) {
      // Runs from 0 at touchdown to 1 when the landing pose ends. The lean saved by FlightHeight
      // fades along it, so at 0.5 half of that lean is left.
      const float phase = 1.0f - (_landUntil - now) / EnemyLook::LandPoseSeconds;
      squash = EnemyLook::LeapLandingSquash(phase);
      target = Pose::Land;
      lean = _landingLean * (1.0f - Smooth(phase));
    } else if (clip == EnemyLook::BodyClip::Crouch) {
      const float c =
          std::max(0.0f, EnemyLook::ClipTime(_kind, clip, StateClock::Phase(enemy.Ai, renderTick)));
      // While c goes from 0 to 1 the body sinks gradually, reaching 1.05 wide and 0.9 tall. Past 1
      // it takes the fixed crouch squash.
      const float side = c > 1.0f ? EnemyLook::CrouchSquashXZ : 1.0f + 0.05f * c;
      squash = {side, c > 1.0f ? EnemyLook::CrouchSquashY : 1.0f - 0.1f * c, side};
      target = Pose::Crouch;
    }
  } else if (_kind == sim::EnemyKind::Charger) {
    const bool rushing = clip == EnemyLook::BodyClip::Rush;
    // A rush that ends without a stun throws the body back to -10 degrees at once. Leaning back
    // recovers at 40 degrees a second, so it is upright again after 0.25 s.
    if (_wasRushing && !rushing && bodyPose != sim::ControlEffect::Stun) _leanDegrees = -10.0f;
    _wasRushing = rushing;
    if (rushing) {
      target = Pose::Rush;
      lean = EnemyLook::RushLeanDegrees;
    } else if (bodyPose == sim::ControlEffect::Stun) {
      // Seconds since the stun was noted. When the stun was not a crash, or no start was noted,
      // 1.3 stands in, which lies past the 0.3 s hop, so the body does not bounce off something it
      // never hit.
      const float d = _stunCrash && _stunStartTick != INT32_MIN
                          ? (renderTick - static_cast<float>(_stunStartTick)) *
                                sim::ToSingle(sim::Tuning::TickSeconds)
                          : 1.3f;
      // One arc over 0.3 s, highest at 0.15 s. Before the noted tick is reached d is negative and
      // there is no hop.
      hop = d >= 0.0f ? std::sin(kPi * std::min(1.0f, std::max(0.0f, d) / 0.3f)) : 0.0f;
      if (d < EnemyLook::CrashRecoilSeconds) {
        // Half a sine wave, so the recoil starts and ends at the rest shape. At its peak the body
        // is 1.1 wide, 0.82 tall and leans back 18 degrees.
        const float s = std::sin(kPi * Clamp01(d / EnemyLook::CrashRecoilSeconds));
        squash = {1.0f + 0.1f * s, 1.0f - 0.18f * s, 1.0f + 0.1f * s};
        lean = -18.0f * s;
        target = Pose::Recoil;
      } else {
        target = Pose::Duck;
      }
    }
  }
  // Cleared once the stun is over, because Stunned ignores calls while a start tick is noted.
  if (bodyPose != sim::ControlEffect::Stun) _stunStartTick = INT32_MIN;

  CharacterAnimator* animator = _parts.Animator.Get();
  if (target != _pose) {
    // A pose is started only when it changes. Duck and Crouch are pinned again on the frames that
    // follow, and for Crouch the pinned time grows with the wind-up, up to 0.5.
    MovePose(target);
  } else if (target != Pose::None && animator != nullptr) {
    if (target == Pose::Duck)
      animator->Pin(CharacterAnimator::PoseDuck, EnemyLook::DuckHold);
    else if (target == Pose::Crouch)
      animator->Pin(CharacterAnimator::PoseDuck,
                    Clamp01(StateClock::Phase(enemy.Ai, renderTick)) * 0.5f);
  }

  const float rate = _leanDegrees < 0.0f ? 40.0f : EnemyLook::LeanDegreesPerSecond;
  const float step = rate * dt;
  // Landing exactly on the goal when it is within one step keeps the lean from swinging back and
  // forth around it.
  if (std::abs(lean - _leanDegrees) <= step)
    _leanDegrees = lean;
  else
    _leanDegrees += lean > _leanDegrees ? step : -step;

  platform::Transform* model = _model.Get();
  if (model == nullptr) return;
  const bool rest = hop <= 0.0f && std::abs(_leanDegrees) < 1e-4f &&
                    std::abs(squash.x - 1.0f) < 1e-10f && std::abs(squash.y - 1.0f) < 1e-10f &&
                    std::abs(squash.z - 1.0f) < 1e-10f;
  if (rest) {
    // The model is put back once when a pose ends, not on every resting frame.
    if (_modelPosed) RestModel();
    if (_growth > 0.0f) model->SetLocalScale(_modelScale * (1.0f + 0.12f * Smooth(_growth)));
    return;
  }
  _modelPosed = true;
  model->SetLocalScale(squash * _modelScale * (1.0f + 0.12f * Smooth(_growth)));
  model->SetLocalRotation(platform::AngleAxis(_leanDegrees, platform::Axes::Right) *
                          _modelRotation);
  // Moves the model back by 0.4 and up by 0.2 at the top of the hop, divided by the kind's scale
  // so that large and small bodies hop the same distance in the world.
  model->SetLocalPosition(_modelPosition +
                          (-0.4f * platform::Axes::Forward + 0.2f * platform::Axes::Up) * hop /
                              EnemyLook::Scale(_kind));
}

// The pose is recorded even when there is no animator, so UpdatePose does not see a change again
// every frame.
void EnemyView::MovePose(Pose pose) {
  _pose = pose;
  CharacterAnimator* animator = _parts.Animator.Get();
  if (animator == nullptr) return;
  switch (pose) {
    case Pose::None:
      animator->Release(0.12f);
      break;
    case Pose::Rush:
      animator->PoseTo(CharacterAnimator::PoseRush, 0.1f, 0.0f);
      break;
    case Pose::Recoil:
      animator->PoseTo(CharacterAnimator::PoseRecoil, 0.03f, 0.0f);
      break;
    case Pose::Duck:
    // Both poses use the duck clip; the time that UpdatePose pins afterwards sets them apart.
    case Pose::Crouch:
      animator->PoseTo(CharacterAnimator::PoseDuck, 0.1f, 0.0f);
      break;
    case Pose::Jump:
      animator->PoseTo(CharacterAnimator::PoseJump, 0.03f, 0.4f);
      break;
    case Pose::Tuck:
      animator->PoseTo(CharacterAnimator::PoseTuck, 0.08f, 0.0f);
      break;
    case Pose::Land:
      animator->PoseTo(CharacterAnimator::PoseLand, 0.03f, 0.0f);
      break;
  }
}

// Turns the body gradually toward a goal. Shielded, controlled, dazed and externally turned bodies
// are left alone, and so is a leaper recovering from its leap, which keeps the direction it landed
// in.
void EnemyView::UpdateFacing(const sim::EnemyState& enemy, bool controlled, float dt) {
  if (enemy.Shielded || controlled || Dazed || ExternalFacing) return;
  if (_kind == sim::EnemyKind::Leaper && enemy.Ai.State.Attack == sim::AiAttack::Leap &&
      enemy.Ai.State.Stage == sim::AiStage::Recovery)
    return;
  sim::Vec2 target;
  const sim::AiStage stage = enemy.Ai.State.Stage;
  const bool aimed = stage == sim::AiStage::WindUp || stage == sim::AiStage::Airborne ||
                     stage == sim::AiStage::Rush || stage == sim::AiStage::Dash;
  if (const auto fixed = EnemyLook::FixedFacing(_kind)) {
    target = *fixed;
  } else if (aimed && enemy.AttackDirection.LengthSquared() > sim::SimScalar::Zero) {
    target = enemy.AttackDirection;
    // The look vector follows the attack's direction, so when the attack ends smoothing continues
    // from where the body faces and not from an older facing.
    _lookVector = {sim::ToSingle(target.X), sim::ToSingle(target.Y)};
  } else {
    const sim::Vec2 f = _loop->InterpolatedFacing(_enemyId, enemy.Facing);
    const platform::Vector2 ff{sim::ToSingle(f.X), sim::ToSingle(f.Y)};
    // An all-zero look vector means nothing has been smoothed yet, so the facing is taken outright
    // instead of being eased in from zero.
    _lookVector =
        _lookVector == platform::Vector2(0.0f)
            ? ff
            : ViewMotion::SmoothVelocity(_lookVector, ff, EnemyLook::LookVelocitySeconds, dt);
    // When the facing reverses, smoothing can pass close to zero, where the vector has no usable
    // direction. Below a length of 0.01 (1e-4 squared) the unsmoothed facing is used.
    target = _lookVector.x * _lookVector.x + _lookVector.y * _lookVector.y >= 1e-4f
                 ? sim::Vec2{sim::FromSingle(_lookVector.x), sim::FromSingle(_lookVector.y)}
                 : f;
  }
  Transform().SetRotation(ViewMotion::Turn(Transform().Rotation(),
                                           ViewMotion::Facing(target, Transform().Rotation()),
                                           _parts.TurnSharpness, dt));
}

// Starts a strike for an attack whose wind-up did not already start one. If PlaybackSpeed began
// the swing, the first call only clears the pending mark.
void EnemyView::Attack() {
  if (_dead) return;
  if (_swingPending) {
    _swingPending = false;
    return;
  }
  const sim::EnemyState* enemy = Find(_loop, _enemyId);
  if (enemy == nullptr || _parts.Animator.Get() == nullptr) return;
  // A made-up wind-up state of the current attack, used to ask whether that attack has a strike
  // clip at all. A body in a held pose is not interrupted for it.
  const sim::AiState windUp{sim::StateId(enemy->Ai.State.Attack, sim::AiStage::WindUp), 0, 0};
  if (EnemyLook::Clip(_kind, windUp) == EnemyLook::BodyClip::StrikeWindUp &&
      !EnemyLook::IsHeldPose(EnemyLook::Clip(_kind, enemy->Ai)))
    _parts.Animator->Attack();
}

void EnemyView::CancelAttack() {
  _swingPending = false;
  if (!_dead && _parts.Animator.Get() != nullptr) _parts.Animator->CancelAttack();
}

// Only the first call of a stun counts, so a repeat does not replay the recoil. UpdatePose clears
// the mark when the stun has ended.
void EnemyView::Stunned(int tick, bool crash) {
  if (_stunStartTick != INT32_MIN) return;
  _stunStartTick = tick;
  _stunCrash = crash;
}

// The pose lasts as long as UpdatePose's own pose stays None, since it then leaves the animator
// alone. A leaper's or charger's change of pose takes over from it.
void EnemyView::HoldPose(std::int32_t state, float normalizedTime) {
  if (!_dead && _parts.Animator.Get() != nullptr) _parts.Animator->Pin(state, normalizedTime);
}

void EnemyView::ReleasePose(float blendSeconds) {
  if (!_dead && _parts.Animator.Get() != nullptr) _parts.Animator->Release(blendSeconds);
}

void EnemyView::PlayAttack() {
  if (!_dead && _parts.Animator.Get() != nullptr) _parts.Animator->Attack();
}

// Measured from the drawn position, so the point rises with a leaping body.
Vector3 EnemyView::Chest() const {
  return Transform().Position() +
         platform::Axes::Up * (EnemyLook::ChestShare * EnemyLook::HeadHeight(_kind));
}

Vector3 EnemyView::CastOrigin() const {
  const platform::Transform* socket = _parts.CastOrigin.Get();
  return socket != nullptr ? socket->Position() : Chest();
}

Vector3 EnemyView::CastDirection() const {
  const platform::Transform* socket = _parts.CastOrigin.Get();
  return socket != nullptr ? socket->Up() : platform::Axes::Up;
}

// Lets the body go at once, without pieces or sparks. _gone is set first so that no further frame
// is drawn on it.
void EnemyView::Discard() {
  _gone = true;
  Leave();
}

// The reserve is reached through a shared pointer to a pointer, which turns null when the reserve
// goes, so a body that outlives it can tell. _out marks the body as counted by the reserve until
// it is returned or forgotten.
void EnemyView::SetHome(std::shared_ptr<EnemySpawnReserve*> reserve, int bucket) noexcept {
  _home = std::move(reserve);
  _homeBucket = bucket;
  _out = _home != nullptr;
}

void EnemyView::Leave() {
  EnemySpawnReserve* home = _home != nullptr ? *_home : nullptr;
  // A swelling body stays named by its split until the split bursts or
  // goes, so it is never handed to another enemy.
  if (home != nullptr && !_swelling && !GameObject().Destroying() && !Destroying()) {
    // Cleared before the return because the reserve may destroy the body when it is full;
    // OnDestroy would otherwise report it a second time. On the path below _out stays set, so
    // there OnDestroy does report it.
    _out = false;
    home->Return(GameObject(), _homeBucket);
    return;
  }
  platform::Destroy(GameObject());
}

// Answers whether a colour has not yet flashed on this body in the given frame. Two hits of one
// colour in a frame give true, then false. Once FlashColours colours are held further ones are not
// remembered, so a repeat of those gives true again.
bool EnemyView::FirstFlashOf(std::uint32_t frame, Colour colour) noexcept {
  if (_flashFrame != frame) {
    _flashFrame = frame;
    _flashedCount = 0;
  }
  const auto shown = _flashed.begin() + _flashedCount;
  if (std::find(_flashed.begin(), shown, colour) != shown) return false;
  if (_flashedCount < FlashColours) _flashed[static_cast<std::size_t>(_flashedCount++)] = colour;
  return true;
}

// Puts every field that belongs to one life back to its starting value. The parts, the rest pose
// and the home bucket belong to the body and are kept. A new field that changes during a life must
// be reset here, or the next enemy to wear the body inherits it.
void EnemyView::ResetForReuse() noexcept {
  if (_madeMark) _parts.MarkSigil = nullptr;
  if (_madeBrand) _parts.BrandSigil = nullptr;
  _madeMark = false;
  _madeBrand = false;
  _loop = nullptr;
  _enemyId = 0;
  _kind = sim::EnemyKind::Runner;
  _elite = false;
  _maxHealth = 0.0f;
  _radius = 0.0f;
  _affinity = sim::Element::None;
  _allRenderers.clear();
  _flashFrame = 0;
  _flashedCount = 0;
  _modelPosed = false;
  _drawnVelocity = {};
  _lookVector = {};
  _flight = {};
  _flying = false;
  _flightHeight = 0.0f;
  _pose = Pose::None;
  _leanDegrees = 0.0f;
  _wasRushing = false;
  _landUntil = -1e30f;
  _landingLean = 0.0f;
  _growth = 0.0f;
  _attackWindUp = INT32_MIN;
  _attackSpeed = 1.0f;
  _swingPending = false;
  _stunClock = 0.0f;
  _stunStartTick = INT32_MIN;
  _stunnedNow = false;
  _stunCrash = true;
  _stars.clear();
  _burnStored = {};
  _wardScale = Vector3(1.0f);
  _wardPopStart = -1.0f;
  _shieldPulseStart = -1.0f;
  _iceShown = -1;
  _freezeStart = -1.0f;
  _enraged = false;
  _shownOutline = -1;
  _shownStatuses = static_cast<StatusVisual>(-1);
  _shownBurn = -1.0f;
  _block.Clear();
  _flashColour = {1.0f, 1.0f, 1.0f, 1.0f};
  // Puts the last flash far in the past, so a body taken again does not begin in the middle of
  // one.
  _flashStart = -1e30f;
  _flashPeak = 1.0f;
  _flashSeconds = 0.08f;
  _shownFlash = -1.0f;
  _shownFlashColour = {1.0f, 1.0f, 1.0f, 1.0f};
  _lastHitTime = -1e30f;
  _hitFlashes = 0;
  _anvilFlash = 0.0f;
  _markClock = 0.0f;
  _dead = false;
  _lastElement = sim::Element::None;
  _lastReaction = sim::ReactedState::None;
  _lastOwner = 0;
  _shards = nullptr;
  _deathSparks = nullptr;
  _deathAlpha = 1.0f;
  _dieTime = 0.0f;
  _breakAt = 0.0f;
  _goneAt = 0.0f;
  _pieces = -1;
  _crumbling = false;
  _broken = false;
  _eliteBreaking = false;
  _eliteBounds = {};
  _released = 0;
  _swelling = false;
  _swellStart = 0.0f;
  _swellSeconds = 0.01f;
  _gone = false;
  _accent = nullptr;
  Dazed = false;
  ExternalFacing = false;
  ProceduralDeathSeconds = 0.0f;
}

// Flashes, looks and statuses.

void EnemyView::Hit() { Hit({1.0f, 1.0f, 1.0f, 1.0f}, 0.08f); }

// The flash restarts on every call, while the flinch animation plays at most once per
// HitAnimationGap, so rapid hits do not hold the body in its first frames. A dead body can still
// flash but does not flinch.
void EnemyView::Hit(Colour flash, float flashSeconds) {
  const float now = Now();
  ++_hitFlashes;
  _flashColour = flash;
  _flashStart = now;
  _flashPeak = 1.0f;
  _flashSeconds = flashSeconds;
  if (!_dead && _parts.Animator.Get() != nullptr && now - _lastHitTime >= _parts.HitAnimationGap) {
    _lastHitTime = now;
    _parts.Animator->Hit();
  }
  // Applied immediately, so the flash does not wait for the next DrawFrame.
  DecayFlash(now);
}

void EnemyView::Hit(const sim::SimEvent& hit) {
  Hit(FeedbackRules::HitFlashColour(hit), 0.08f);
  // The practice dummy tips away from what hit it.
  if (_kind == sim::EnemyKind::Dummy)
    if (auto* motion = GetComponent<PracticeDummyMotion>())
      motion->Hit(PracticeDummyMotion::Incoming(_loop, hit));
}

// Uses the same fields as a hit's flash and so replaces one still running, but peaks at 0.28 and
// plays no flinch.
void EnemyView::StatusFlicker(Colour colour) {
  if (_dead) return;
  _flashColour = colour;
  _flashStart = Now();
  _flashPeak = 0.28f;
  _flashSeconds = 0.12f;
  DecayFlash(_flashStart);
}

// The latest call wins. The element and reaction noted here choose the flavour of the pieces when
// the body breaks, so the killing damage has to be noted before that.
void EnemyView::NoteDamage(sim::Element element, sim::ReactedState reaction, int owner) {
  _lastElement = element;
  _lastReaction = reaction;
  _lastOwner = owner;
}

// Only a ward that is still drawn can pop, so the call must come before the frame in which
// ShowWardAndShield hides an empty one.
void EnemyView::BreakWard() {
  const platform::Renderer* ward = _parts.Ward.Get();
  if (_dead || ward == nullptr || !ward->Enabled()) return;
  _wardPopStart = Now();
}

void EnemyView::PulseShield() {
  const platform::Renderer* shield = _parts.Shield.Get();
  if (!_dead && shield != nullptr && shield->Enabled()) _shieldPulseStart = Now();
}

void EnemyView::ShellFlash(platform::Renderer* shell, float amount) {
  if (shell == nullptr) return;
  // Shells use different shaders, so the material is asked which flash name it knows. A shell with
  // neither is left unchanged.
  const platform::MaterialPtr material = shell->SharedMaterial();
  if (material == nullptr) return;
  // A shell drawn lit reads its flash under the lit shader's own name.
  const char* name = material->HasProperty("_Flash")         ? "_Flash"
                     : material->HasProperty("_FlashAmount") ? "_FlashAmount"
                                                             : nullptr;
  if (name == nullptr) return;
  platform::PropertyBlock block;
  shell->SwapPropertyBlock(block);
  block.SetFloat(name, amount);
  shell->SwapPropertyBlock(block);
}

void EnemyView::Thaw() {
  if (auto* thaw = _parts.Thaw.Get()) thaw->Emit(ThawParticles);
}

// Multiplies the fading amount by the flash's own peak and the player's flash setting. With a peak
// of 0.28 and a setting of 0.5, a full amount of 1 comes out as 0.14.
void EnemyView::DecayFlash(float now) {
  const float amount = FeedbackRules::FlashAmount(now - _flashStart, _flashSeconds) * _flashPeak *
                       game::Preferences::FlashScale();
  if (_kind == sim::EnemyKind::Anvil) {
    _anvilFlash = amount;
    SetFlash(0.0f, _flashColour);
    return;
  }
  SetFlash(amount, _flashColour);
}

void EnemyView::SetFlash(float amount, Colour colour) {
  // Most frames have no flash to change, and this test keeps them from touching any renderer.
  if (amount == _shownFlash && colour == _shownFlashColour) return;
  _shownFlash = amount;
  _shownFlashColour = colour;
  // Named once: a crowd's bodies flash part by part in every frame of a
  // fight, and naming looks the name up in the shared table under its lock.
  static const platform::PropertyId kFlashColor("_FlashColor");
  static const platform::PropertyId kFlashAmount("_FlashAmount");
  for (const auto& ref : _parts.Body) {
    platform::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    platform::PropertyBlock block;
    renderer->SwapPropertyBlock(block);
    block.SetColor(kFlashColor, colour);
    block.SetFloat(kFlashAmount, amount);
    renderer->SwapPropertyBlock(block);
  }
}

// Makes room in every property block and list before the body is used, so that binding, flashing
// and breaking need not grow them in a fight. A name that is newly set on a body during its life
// belongs in these lists too.
void EnemyView::KeepLookRoom() {
  // What a life sets: a body renderer's look, flash and swelling; an
  // outline's colour and width; a ward's, shield's, shell's, ring's or
  // shadow's colour.
  static const platform::PropertyId kLook[] = {
      platform::PropertyId("_TintColor"),  platform::PropertyId("_TintStrength"),
      platform::PropertyId("_RimColor"),   platform::PropertyId("_RimStrength"),
      platform::PropertyId("_Crack"),      platform::PropertyId("_CrackColor"),
      platform::PropertyId("_FlashColor"), platform::PropertyId("_FlashAmount")};
  static const platform::PropertyId kPainted[] = {platform::PropertyId("_Color"),
                                                  platform::PropertyId("_OutlineWidth"),
                                                  platform::PropertyId("_ShieldDetail")};
  // An anvil's body also shows its cracks and the heat it has lost.
  static const platform::PropertyId kCracked[] = {
      platform::PropertyId("_TintColor"),     platform::PropertyId("_TintStrength"),
      platform::PropertyId("_RimColor"),      platform::PropertyId("_RimStrength"),
      platform::PropertyId("_Crack"),         platform::PropertyId("_CrackColor"),
      platform::PropertyId("_FlashColor"),    platform::PropertyId("_FlashAmount"),
      platform::PropertyId("_EmissionColor"), platform::PropertyId("_Heat"),
      platform::PropertyId("_Cold"),          platform::PropertyId("_CrackNet"),
      platform::PropertyId("_CrackNetGlow"),  platform::PropertyId("_CrackNetColor"),
      platform::PropertyId("_CrackNetEdge")};
  for (const auto& ref : _parts.Body) {
    platform::Renderer* body = ref.Get();
    // The material tells which list is needed, so this works without a bound enemy or a known
    // kind.
    const platform::Material* material = body != nullptr ? body->SharedMaterial().get() : nullptr;
    if (material != nullptr && material->HasProperty("_CrackNet"))
      KeepRoom(body, kCracked);
    else
      KeepRoom(body, kLook);
  }
  for (const auto& ref : _parts.Outline) KeepRoom(ref.Get(), kPainted);
  for (const auto* part :
       {&_parts.Ward, &_parts.Shield, &_parts.IceShell, &_parts.RootRing, &_parts.Shadow})
    KeepRoom(part->Get(), kPainted);
  // The stun stars and their ring are painted at each bind.
  std::size_t stars = 0;
  if (const auto* holder = _parts.StunStars.Get())
    EachRenderer(holder->GameObject(), [&stars](platform::Renderer& r) {
      KeepRoom(&r, kPainted);
      // The same name test as in PaintParts, so the room kept matches the number of stars
      // collected there.
      if (r.GameObject().Name() != "Ring") ++stars;
    });
  _stars.reserve(stars);
  // The binding's list of every renderer, sized for this body.
  _allRenderers.clear();
  CollectRenderers(GameObject(), _allRenderers);
  _allRenderers.clear();
}

void EnemyView::PrepareBody() {
  KeepLookRoom();
  // A mortar's kick is made with its body, not at its first shot.
  if (Barrel() != nullptr && GetComponent<MortarRecoil>() == nullptr)
    GameObject().AddComponent<MortarRecoil>();
}

// A status look takes precedence over the affinity. The element's colour fills the tint and rim
// only where the look leaves their strength at zero, and a chilled or burning rim is therefore not
// hidden by it.
void EnemyView::ApplyLook(const EnemyLook::BodyLook& look) {
  const bool affinity = _affinity != sim::Element::None;
  const Colour element = affinity ? ElementPalette::For(_affinity) : Colour{1, 1, 1, 1};
  for (const auto& ref : _parts.Body) {
    platform::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    platform::PropertyBlock block;
    renderer->SwapPropertyBlock(block);
    block.SetColor("_TintColor", affinity && look.TintStrength <= 0.0f ? element : look.Tint);
    block.SetFloat("_TintStrength", look.TintStrength);
    if (affinity && look.RimStrength <= 0.0f) {
      block.SetColor("_RimColor", element);
      block.SetFloat("_RimStrength", _affinity == sim::Element::Frost ? 0.65f : 0.5f);
    } else {
      block.SetColor("_RimColor", look.Rim);
      block.SetFloat("_RimStrength", look.RimStrength);
    }
    block.SetFloat("_Crack", look.Crack);
    renderer->SwapPropertyBlock(block);
  }
}

// Called every living frame to follow the player's setting, but writes only when the choice
// differs from the shown one. Dead bodies do not reach it from DrawFrame, so the outlines Die
// hides stay hidden.
void EnemyView::ApplyOutline() {
  const auto choice = game::Preferences::Current().enemyOutline;
  if (static_cast<int>(choice) == _shownOutline) return;
  _shownOutline = static_cast<int>(choice);
  Colour colour;
  const bool on = EnemyLook::TryOutlineColour(choice, colour);
  const float width = EnemyLook::OutlineWidthOf(_kind);
  for (const auto& ref : _parts.Outline) {
    platform::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    Show(renderer, on && !_broken);
    platform::PropertyBlock block;
    renderer->SwapPropertyBlock(block);
    block.SetColor("_Color", colour);
    block.SetFloat("_OutlineWidth", width);
    renderer->SwapPropertyBlock(block);
  }
}

void EnemyView::ShowStatuses(StatusVisual statuses) {
  if (statuses == _shownStatuses) return;
  const StatusVisual before = _shownStatuses;
  _shownStatuses = statuses;
  const std::size_t count = std::min(_parts.StatusEmitters.size(), EnemyStatusLook::Order.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (static_cast<int>(EnemyStatusLook::Order[i]) == static_cast<int>(StatusVisual::Burning))
      continue;  // burn flames follow the burn's strength
    Switch(_parts.StatusEmitters[i].Get(), Has(statuses, EnemyStatusLook::Order[i]));
  }
  Show(_parts.RootRing.Get(), Has(statuses, StatusVisual::Rooted));
  const StatusVisual looks = StatusVisual::Burning | StatusVisual::Chilled | StatusVisual::Brittle;
  // The body is repainted only when a status that colours it came or went. A chilled enemy that
  // also becomes rooted differs by Rooted alone, which the mask removes, so just the ring changes.
  if (static_cast<int>(before) == -1 || ((before ^ statuses) & looks) != StatusVisual::None)
    ApplyLook(EnemyLook::Body(statuses));
}

// The first emitter holds the flames, which ShowStatuses skips. Their rate and size follow the
// strength: 0.725 gives 12 + 14.5 = 26.5 particles a second. At zero the flames stop emitting and
// the old rate is left in place.
void EnemyView::ShowBurn(float strength) {
  if (strength == _shownBurn) return;
  _shownBurn = strength;
  if (_parts.StatusEmitters.empty()) return;
  platform::ParticleSystem* flames = _parts.StatusEmitters.front().Get();
  if (flames == nullptr) return;
  Switch(flames, strength > 0.0f);
  if (strength <= 0.0f) return;
  flames->SetRateOverTime(platform::MinMaxCurve(EnemyStatusLook::BurnFlameRate(strength)));
  // The size alone: a copy of the main module would copy its colour gradients.
  flames->SetStartSize(platform::MinMaxCurve(0.18f * EnemyStatusLook::BurnFlameHeight(strength),
                                             0.3f * EnemyStatusLook::BurnFlameHeight(strength)));
}

// Death.

void EnemyView::Die(DeathShards* shards, HitSparks* sparks, float alpha) {
  // A second call changes nothing, so the first one fixes the time of death and where the pieces
  // go.
  if (_dead) return;
  _dead = true;
  _shards = shards;
  _deathSparks = sparks;
  _deathAlpha = Clamp01(alpha);
  for (const auto& emitter : _parts.StatusEmitters) Switch(emitter.Get(), false);
  for (const auto& outline : _parts.Outline) Show(outline.Get(), false);
  // The body crumbles from its rest pose, its legs still.
  if (_pose != Pose::None) MovePose(Pose::None);
  RestModel();
  // Frozen or rushing bodies may have another playback speed, so it is set back to normal for the
  // death.
  if (CharacterAnimator* animator = _parts.Animator.Get()) {
    animator->Drive(0.0f);
    animator->SetPlaybackSpeed(1.0f);
  }
  Show(_parts.Ward.Get(), false);
  Show(_parts.Shield.Get(), false);
  Show(_parts.Shadow.Get(), false);
  Show(_parts.RootRing.Get(), false);
  if (auto* stars = _parts.StunStars.Get()) stars->GameObject().SetActive(false);
  for (platform::Transform* sigil : {_parts.MarkSigil.Get(), _parts.BrandSigil.Get()})
    if (sigil != nullptr) sigil->GameObject().SetActive(false);
  if (_accent.Get() != nullptr) _accent->GameObject().SetActive(false);
  // A frozen body loses its ice with the usual thaw particles. _freezeStart is cleared so the
  // flash is not taken up again.
  if (_iceShown == 1) {
    Show(_parts.IceShell.Get(), false);
    _freezeStart = -1.0f;
    Thaw();
  }
  if (auto* shield = GetComponent<HeldShieldView>()) shield->SetEnabled(false);
  // A body that dies in the air comes down where it stands.
  if (_flying || _flightHeight > 0.0f) {
    Vector3 at = Transform().Position();
    at.y -= _flightHeight;
    Transform().SetPosition(at);
    _flying = false;
    _flightHeight = 0.0f;
  }
  _dieTime = Now();
  // A boss view that plays its own death keeps the body until it is done.
  if (ProceduralDeathSeconds > 0.0f) {
    // Counted from _dieTime. Neither a crumble nor a swelling is started here, so StepDeath only
    // waits for this time.
    _goneAt = ProceduralDeathSeconds;
    return;
  }
  _crumbling = true;
  if (_elite) {
    if (_parts.Animator.Get() != nullptr) _parts.Animator->SetDead(true);
    // An elite starts to break 0.539 s after its death and is gone at 1.739 s, which leaves 1.2 s
    // for the break and its pieces.
    _breakAt = 0.539f;
    _goneAt = 1.739f;
  } else {
    _breakAt = KillLook::SquashSeconds;
    _goneAt = KillLook::CorpseSeconds;
  }
}

// The share of an elite's pieces released s seconds into the break. The first two thirds of the
// time release 35% and the last third the other 65%, so the body bursts at the end: a third of the
// way gives 0.175, five sixths gives 0.675.
float EnemyView::EliteShare(float s) noexcept {
  const float u = Clamp01(s / KillLook::EliteBreakSeconds);
  constexpr float kTwoThirds = 2.0f / 3.0f;
  return u < kTwoThirds ? 0.35f * u / kTwoThirds : 0.35f + 0.65f * (u - kTwoThirds) / (1.0f / 3.0f);
}

// Elites break in steps over several frames. Other bodies flatten to 1.1 wide and 0.6 tall and
// then break all at once. The hidden body stays until _goneAt, and a single long frame may both
// break it and let it go.
void EnemyView::Crumble(float now) {
  const float t = now - _dieTime;
  if (!_broken) {
    if (_elite) {
      if (t >= _breakAt) BreakElite(t - _breakAt);
    } else {
      const float b = Clamp01(t / KillLook::SquashSeconds);
      if (platform::Transform* model = _model.Get())
        model->SetLocalScale(_modelScale * (1.0f + 0.12f * Smooth(_growth)) *
                             Vector3(1.0f + 0.1f * b, 1.0f - 0.4f * b, 1.0f + 0.1f * b));
      if (t >= _breakAt) BreakUp();
    }
  }
  if (t >= _goneAt) Gone();
}

// Joins the world bounds of all mesh parts as they stand now, so a squashed body gives a flatter
// box. The second value holds half sizes. Without any mesh a box 0.8 wide and 1.6 tall, standing
// on the body's position, is used.
DeathShards::Box EnemyView::BodyBox() const {
  bool any = false;
  Vector3 lo{0.0f}, hi{0.0f};
  for (const auto& ref : _parts.Body) {
    const auto* renderer = dynamic_cast<const platform::MeshRenderer*>(ref.Get());
    if (renderer == nullptr || renderer->SharedMesh() == nullptr) continue;
    const platform::Bounds world =
        renderer->SharedMesh()->Bounds().Transformed(renderer->Transform().LocalToWorld());
    lo = any ? glm::min(lo, world.Min()) : world.Min();
    hi = any ? glm::max(hi, world.Max()) : world.Max();
    any = true;
  }
  if (!any) {
    const Vector3 at = Transform().Position();
    return {at + Vector3(0.0f, 0.8f, 0.0f), {0.4f, 0.8f, 0.4f}};
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Breaks the body at once but does not let it go: StepDeath still waits until the procedural
// death's time is over.
void EnemyView::FinishProceduralDeath() {
  if (_dead && !_broken) BreakUp();
}

void EnemyView::BreakUp() {
  _broken = true;
  const DeathShards::Box box = BodyBox();
  HideAll();
  const KillFlavour flavour = KillLook::Flavour(_lastElement, _lastReaction);
  // A negative _pieces means no count was set for this body, and the kind's own number is used.
  const int pieces = _pieces >= 0 ? _pieces : KillLook::PiecesFor(_kind);
  if (DeathShards* shards = _shards.Get()) shards->Burst(box, flavour, pieces, _deathAlpha);
  _released = pieces;
  if (flavour == KillFlavour::Sparks)
    if (HitSparks* sparks = _deathSparks.Get()) {
      Colour c = ElementPalette::Storm;
      c.a *= _deathAlpha;
      sparks->Play(box.Centre, c, HitSparks::SparkCount, false, c);
    }
}

void EnemyView::BreakElite(float s) {
  const KillFlavour flavour = KillLook::Flavour(_lastElement, _lastReaction);
  if (!_eliteBreaking) {
    _eliteBreaking = true;
    // Measured once, before the model starts to shrink, so later bursts still come from where the
    // whole body stood.
    _eliteBounds = BodyBox();
    if (flavour == KillFlavour::Sparks)
      if (HitSparks* sparks = _deathSparks.Get()) {
        Colour c = ElementPalette::Storm;
        c.a *= _deathAlpha;
        sparks->Play(_eliteBounds.Centre, c, HitSparks::SparkCount, false, c);
      }
  }
  const float share = EliteShare(s);
  const int pieces = _pieces >= 0 ? _pieces : KillLook::PiecesFor(_kind);
  // A running total and not a count for this frame. With 20 pieces and a share of 0.35 the target
  // is 7; if 4 are out, 3 more burst now. A long frame thus catches up on what it skipped.
  const int target = static_cast<int>(std::nearbyint(share * static_cast<float>(pieces)));
  if (target > _released) {
    if (DeathShards* shards = _shards.Get()) {
      DeathShards::Box box = _eliteBounds;
      box.Extents *= 1.0f - 0.15f * share;
      shards->Burst(box, flavour, target - _released, _deathAlpha);
    }
    _released = target;
  }
  // The model shrinks as its pieces leave but not below 0.05 of its size; hiding it is left to the
  // end of the break.
  if (platform::Transform* model = _model.Get())
    model->SetLocalScale(_modelScale * std::max(0.05f, 1.0f - share));
  if (s >= KillLook::EliteBreakSeconds) {
    _broken = true;
    HideAll();
  }
}

// Replaces the crumble with a swelling that lasts until Burst or until the corpse time is over. It
// advances only on a dead body, since StepDeath calls its step. The lower limit of 0.01 s keeps
// the division in SwellStep valid.
void EnemyView::Swell(float seconds) {
  _swellStart = Now();
  _swelling = true;
  _swellSeconds = std::max(seconds, 0.01f);
  _crumbling = false;
  if (CharacterAnimator* animator = _parts.Animator.Get()) {
    animator->SetDead(false);
    animator->SetPlaybackSpeed(0.0f);
  }
  RestModel();
  _goneAt = _parts.CorpseSeconds;
  _dieTime = _swellStart;
}

void EnemyView::SwellStep(float now) {
  const float age = now - _swellStart;
  const float t = age / _swellSeconds;
  if (platform::Transform* model = _model.Get()) {
    // The size stops growing at t = 1, while wobble and glow below get the unclamped t and may go
    // on changing if the burst comes late.
    model->SetLocalScale(_modelScale * EnemyLook::SwellScale(Clamp01(t)) *
                         (1.0f + 0.12f * Smooth(_growth)));
    model->SetLocalRotation(
        platform::AngleAxis(EnemyLook::SwellWobble(t, age), platform::Axes::Forward) *
        _modelRotation);
  }
  const float glow = EnemyLook::SwellGlow(t, age);
  const float flash = FeedbackRules::FlashAmount(now - _flashStart, _flashSeconds) * _flashPeak;
  for (const auto& ref : _parts.Body) {
    platform::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    platform::PropertyBlock block;
    renderer->SwapPropertyBlock(block);
    block.SetFloat("_Crack", glow / 0.9f);
    block.SetColor("_CrackColor", EnemyLook::SwellCrackColour);
    renderer->SwapPropertyBlock(block);
  }
  // Whichever is brighter is shown: DecayFlash has already written this frame's hit flash, and the
  // glow replaces it only when it is stronger.
  if (0.35f * glow > flash) SetFlash(0.35f * glow, EnemyLook::SwellGlowColour);
  // Lets the body go by itself when no burst arrives within CorpseSeconds.
  if (age >= _parts.CorpseSeconds) Gone();
}

// Ends a swelling. _swelling stays set, so Leave destroys such a body instead of returning it to
// the reserve.
void EnemyView::Burst() {
  HideAll();
  Gone();
}

void EnemyView::RestModel() {
  _modelPosed = false;
  if (platform::Transform* model = _model.Get()) {
    model->SetLocalScale(_modelScale);
    model->SetLocalRotation(_modelRotation);
    model->SetLocalPosition(_modelPosition);
  }
}

// Particle systems are renderers as well but are left on, so that thaw ice and dying flames can
// finish after the body has vanished.
void EnemyView::HideAll() {
  EachRenderer(GameObject(), [](platform::Renderer& renderer) {
    if (dynamic_cast<platform::ParticleSystem*>(&renderer) == nullptr) renderer.SetEnabled(false);
  });
}

// Several paths can reach the end of a body, and the flag lets just the first of them through, so
// it is not returned twice.
void EnemyView::Gone() {
  if (_gone) return;
  _gone = true;
  Leave();
}

// Reports the body to its reserve only if it was still out, which happens when it is destroyed
// without having been returned. A reserve that no longer exists leaves a null pointer and is not
// called.
void EnemyView::OnDestroy() {
  _gone = true;
  if (!_out) return;
  _out = false;
  if (EnemySpawnReserve* home = _home != nullptr ? *_home : nullptr) home->Forget(_homeBucket);
}

// Hands the walk every scene reference held in the parts, so a reference added to the parts has to
// be added here as well. The affinity records hold shared materials, not scene objects, and are
// not walked.
void EnemyView::EachReference(platform::ReferenceWalk& walk) {
  walk(_parts.Animator);
  walk(_parts.Body);
  walk(_parts.Outline);
  walk(_parts.Ward);
  walk(_parts.Shield);
  walk(_parts.IceShell);
  walk(_parts.RootRing);
  walk(_parts.Shadow);
  walk(_parts.StunStars);
  walk(_parts.StatusEmitters);
  walk(_parts.Thaw);
  walk(_parts.CastOrigin);
  walk(_parts.MarkSigil);
  walk(_parts.BrandSigil);
}

}  // namespace presentation

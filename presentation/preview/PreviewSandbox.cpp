/*
 * Runs a small looping spell demonstration at a far-off spot in the live scene and films it into a
 * render texture. Begin claims a slot, builds the world, camera, floor and views, and returns the
 * texture. Step then advances the simulation, turns its events into view calls through a handler
 * table, and syncs whatever the events did not cover. Stage objects are adopted, which records
 * them for clean-up and puts them on one layer that the sandbox camera alone draws. End undoes
 * Begin in order and also runs at the start of Begin and on destruction.
 */
#include "presentation/preview/PreviewSandbox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Stopwatch.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/UltimateFacetLooks.h"
#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EventRows.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/ThemeKit.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/players/PlayerView.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/world/UltimateFlourish.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

using platform::Vector3;

// One flag per slot, shared by every sandbox. Begin claims the first free one, and End or the
// destructor gives it back; a slot left set would cut the number of sandboxes that can run at
// once.
std::array<bool, PreviewSandbox::MaxSandboxes> PreviewSandbox::Used{};
// Running totals over all sandboxes since the last ResetTimings. Dividing a total by its count
// gives the mean cost of one step or one render.
double PreviewSandbox::UpdateMs = 0.0;
double PreviewSandbox::RenderMs = 0.0;
int PreviewSandbox::UpdateCount = 0;
int PreviewSandbox::RenderCount = 0;

namespace {

// The mask has exactly one bit set, which lets IsSandboxCamera know a sandbox camera by comparing
// the whole mask.
constexpr std::uint32_t LayerMask = 1u << PreviewSandbox::Layer;

// Walks the whole tree, because a layer belongs to a single object and children do not take it
// from their parent.
void SetLayerDeep(platform::GameObject& object) {
  object.SetLayer(PreviewSandbox::Layer);
  platform::Transform& t = object.Transform();
  for (int i = 0; i < t.ChildCount(); ++i) SetLayerDeep(t.Child(i).GameObject());
}

void Kill(platform::GameObject& object) { platform::Destroy(object); }

// Scales to milliseconds before dividing by the ticks per second. At a frequency of 10,000,000, a
// span of 25,000 ticks gives 2.5.
double MillisecondsSince(std::int64_t start) {
  return static_cast<double>(platform::Stopwatch::Timestamp() - start) * 1000.0 /
         static_cast<double>(platform::Stopwatch::Frequency());
}

// Colours every renderer under the object. The block is swapped out, changed and swapped back, so
// the colour is added to what the renderer already carried and the shared material stays as it is.
void Tint(platform::GameObject& object, platform::Color colour) {
  for (platform::Renderer* renderer : object.GetComponents<platform::Renderer>()) {
    platform::PropertyBlock block;
    renderer->SwapPropertyBlock(block);
    block.SetColor("_BaseColor", colour);
    renderer->SwapPropertyBlock(block);
  }
  platform::Transform& t = object.Transform();
  for (int i = 0; i < t.ChildCount(); ++i) Tint(t.Child(i).GameObject(), colour);
}

}  // namespace

// Collects the templates from the scene's own world view. Without one the set comes back as
// constructed, and without a room view just the floor theme is left out; Begin decides through
// Complete whether the set will do.
PreviewAssets PreviewAssets::FromScene() {
  PreviewAssets assets;
  const WorldView* view = platform::Objects::FindFirst<WorldView>(true);
  if (view == nullptr) return assets;
  const WorldView::Setup& setup = view->Settings();
  assets.Player = setup.PlayerTemplate;
  assets.Enemies = setup.Enemies;
  assets.Effects = setup.Effects;
  if (const RoomView* room = platform::Objects::FindFirst<RoomView>(true))
    assets.Floor = room->PracticeThemeKit();
  return assets;
}

void PreviewSandbox::ResetTimings() noexcept {
  UpdateMs = RenderMs = 0.0;
  UpdateCount = RenderCount = 0;
}

// Takes ownership and stops the previous audio first. Call it after Begin: Begin runs End, which
// drops the audio it finds.
void PreviewSandbox::SetAudio(std::unique_ptr<PreviewAudio> audio) {
  if (_audio) _audio->Stop();
  _audio = std::move(audio);
}

// Gives null both for an id with no entry and for an entry whose view has since been destroyed, so
// callers need one check for the two cases.
EnemyView* PreviewSandbox::EnemyViewOf(int id) const {
  const auto found = _enemies.find(id);
  return found == _enemies.end() ? nullptr : found->second.Get();
}

// Covers a sandbox destroyed without End. The hooks hold this object's pointer, so they must go
// before it does. After End the hook ids are 0 and the slot is -1, and nothing here runs twice.
PreviewSandbox::~PreviewSandbox() {
  if (_beginHook != 0) platform::Cameras::RemoveRenderHook(_beginHook);
  if (_endHook != 0) platform::Cameras::RemoveRenderHook(_endHook);
  if (_slot >= 0) Used[static_cast<std::size_t>(_slot)] = false;
}

sim::SimWorld* PreviewSandbox::World() const noexcept {
  return _world ? &_world->World() : nullptr;
}

// Falls back to the world's zero point while no stage is running, so code that needs the real
// stage must check for a world first.
Vector3 PreviewSandbox::StageOrigin() const noexcept {
  return _world ? game::SimSpace::ToWorld(_world->Origin(), 0.0f) : Vector3(0.0f);
}

Vector3 PreviewSandbox::CasterPosition() const {
  if (PlayerView* view = _player.Get()) return view->Transform().Position();
  return StageOrigin();
}

// Compares the whole mask, not just the one bit: a camera that draws everything includes the layer
// but is not a sandbox camera.
bool PreviewSandbox::IsSandboxCamera(const platform::Camera& camera) noexcept {
  return camera.CullingMask() == LayerMask;
}

// Tests a square around the origin and ignores height, so tall or falling effects still count. A
// point exactly Reach away is outside.
bool PreviewSandbox::OnStage(Vector3 point) const noexcept {
  const Vector3 origin = StageOrigin();
  return std::fabs(point.x - origin.x) < Reach && std::fabs(point.z - origin.z) < Reach;
}

std::shared_ptr<platform::RenderTexture> PreviewSandbox::Begin(const PreviewStage* stage) {
  return Begin(stage, PreviewAssets::FromScene());
}

// Returns null, with any earlier preview already ended, when the stage is null, the assets are
// incomplete or all slots are taken. The stage is passed on to the preview world, and the caller
// shares ownership of the returned texture.
std::shared_ptr<platform::RenderTexture> PreviewSandbox::Begin(const PreviewStage* stage,
                                                               const PreviewAssets& assets) {
  // Ending first frees this sandbox's own slot, so beginning again can reuse it even when all the
  // others are taken.
  End();
  if (stage == nullptr || !assets.Complete()) return nullptr;
  int slot = -1;
  for (int i = 0; i < MaxSandboxes && slot < 0; ++i)
    if (!Used[static_cast<std::size_t>(i)]) slot = i;
  if (slot < 0) return nullptr;
  Used[static_cast<std::size_t>(slot)] = true;
  _slot = slot;
  _assets = assets;
  Live = true;
  // Until the first frame has been drawn, Step keeps the camera on even if Live is turned off, so
  // a paused preview still has a picture.
  _rendered = false;

  // Each slot has its own place along the first axis: slot 0 stands at (2000, 2000) and slot 1 at
  // (2200, 2000). OnStage relies on this spacing to tell one stage's objects from another's.
  const sim::Vec2 origin(sim::SimScalar(2000 + 200 * slot), sim::SimScalar(2000));
  _world = std::make_unique<PreviewWorld>(*stage, origin, CasterId);
  _effectViews = std::make_unique<EffectViewPool>(KeptEffectViews);
  _effectViews->SpareWithFirstCopy();
  _held.reserve(HeldSystemsRoom);
  // The loop's views by id: its effects, up to one effigy per member, and
  // the stage's dummies.
  _effectSpares.Reserve(KeptEffectViews);
  _effigySpares.Reserve(PreviewWorld::MaxMembers);
  _enemySpares.Reserve(stage->Dummies ? stage->Dummies->size() : 0);
  _target = std::make_shared<platform::RenderTexture>("Preview sandbox " + std::to_string(slot),
                                                      Width, Height);
  BuildCamera();
  BuildFloor();
  platform::GameObject& chains =
      platform::GameObject::Create("Preview sandbox chains " + std::to_string(slot), &Transform());
  _chains = chains.AddComponent<ChainEffectPool>();
  ChainEffectPool::AddStage(*_chains.Get(), StageOrigin(), Reach);
  Adopt(&chains);
  platform::GameObject& facets =
      platform::GameObject::Create("Preview sandbox facets " + std::to_string(slot), &Transform());
  Adopt(&facets);
  _facetLooks = std::make_unique<UltimateFacetLooks>(_assets.Effects, &facets.Transform());

  // Makes one player view, binds it to the loop and dresses it for its class. The object is
  // adopted before the view is found or added. A template that cannot be instantiated gives null,
  // which the view references accept.
  const auto seat = [this](int id, sim::ClassId cls) -> PlayerView* {
    platform::GameObject* object = platform::Assets::Instantiate(_assets.Player);
    if (object == nullptr) return nullptr;
    Adopt(object);
    PlayerView* view = object->GetComponent<PlayerView>();
    if (view == nullptr) view = &object->AddComponent<PlayerView>();
    view->Seated = false;
    view->Bind(&_world->Loop(), id, nullptr);
    view->Dress(static_cast<int>(cls));
    if (const sim::PlayerState* p = _world->World().FindPlayer(id))
      object->Transform().SetPosition(game::SimSpace::ToWorld(p->Position, 0.0f));
    return view;
  };
  _player = seat(_world->PlayerId(), stage->Class);
  const auto& members = _world->World().Run->Players;
  // Run->Players starts with the caster and continues with the allies in the order of AllyIds, so
  // ally 0 is member 1. Changing either order would dress allies in the wrong class.
  for (std::size_t i = 0; i < _world->AllyIds().size(); ++i)
    _allies.emplace_back(seat(_world->AllyIds()[i], members[i + 1]->Class));
  if (const EffectLibrary* fx = _assets.Effects.get()) {
    // Places the shared effect object at the stage and adopts it. An empty name means the library
    // has none, and the matching reference stays null, which its users check for.
    const auto make = [this](const std::string& name) -> platform::GameObject* {
      if (name.empty()) return nullptr;
      platform::GameObject* object = platform::Assets::Instantiate(name);
      if (object != nullptr) {
        object->Transform().SetPosition(StageOrigin());
        Adopt(object);
      }
      return object;
    };
    if (platform::GameObject* object = make(fx->HitSparks))
      _sparks = object->GetComponent<HitSparks>();
    if (platform::GameObject* object = make(fx->DeathShards))
      _deathShards = object->GetComponent<DeathShards>();
    if (platform::GameObject* object = make(fx->GroundMarks))
      _marks = object->GetComponent<GroundMarks>();
    CastBursts& bursts = CastBursts::Build(Transform());
    Adopt(&bursts.GameObject());
    _bursts = bursts;
    if (PlayerView* caster = _player.Get()) caster->Bursts = _bursts;
  }
  // Enemies that are there from the start get their views now, before the first Step.
  for (const auto& enemy : _world->World().Enemies) ShowEnemy(enemy->Id);
  // A recast summons the next effigy while the last one melts.
  if (stage->Cast == sim::AbilityId::IceEffigy || stage->Then == sim::AbilityId::IceEffigy)
    EffigyView::Prepare(_assets.Effects.get(), &Transform(), _keptEffigies, KeptEffigies);

  // Both hooks capture this object, and their ids are kept so that End or the destructor can
  // remove them. An id of 0 stands for no hook.
  _beginHook = platform::Cameras::AddBeginRender([this](platform::Camera& c) { BeginRender(c); });
  _endHook = platform::Cameras::AddEndRender([this](platform::Camera& c) { EndRender(c); });
  return _target;
}

// Needs the world and the render target, so Begin calls it after making both.
void PreviewSandbox::BuildCamera() {
  platform::GameObject& object =
      platform::GameObject::Create("Preview sandbox camera " + std::to_string(_slot), &Transform());
  _cameraObject = object;
  object.SetLayer(Layer);
  platform::Camera& camera = object.AddComponent<platform::Camera>();
  camera.SetCullingMask(LayerMask);
  camera.SetClear(platform::ClearFlags::SolidColor);
  camera.SetBackground(platform::Color{0.07f, 0.07f, 0.09f, 1.0f});
  camera.SetFieldOfView(40.0f);
  camera.SetClipPlanes(0.3f, 60.0f);
  camera.SetTargetTexture(_target);
  camera.SetDepth(-10.0f);
  // Copies the main camera's post-processing and anti-aliasing settings so the preview matches the
  // game's picture. With no main camera the new camera keeps its own.
  if (const platform::Camera* main = platform::Cameras::Main()) {
    camera.SetPostProcessing(main->PostProcessing());
    camera.SetAntiAliasing(main->AntiAliasing());
  }
  const PreviewStage& stage = _world->Stage();
  const Vector3 focus = game::SimSpace::ToWorld(_world->Origin() + stage.Focus, 0.0f);
  // A stage distance of zero or less means the stage did not choose one, and the default applies.
  const float distance = stage.Distance > 0.0f ? stage.Distance : PreviewStage::DefaultDistance;
  object.Transform().SetPosition(CameraRig::DesiredPosition(focus, Pitch, distance));
  object.Transform().SetRotation(CameraRig::DesiredRotation(Pitch));
  _camera = &camera;
}

// The floor is a root of its own and is not adopted. It gets its layer once, here, and End
// destroys it through its own reference.
void PreviewSandbox::BuildFloor() {
  const PreviewStage& stage = _world->Stage();
  const Vector3 focus = game::SimSpace::ToWorld(_world->Origin() + stage.Focus, 0.0f);
  platform::GameObject& floorObject =
      platform::GameObject::Create("Preview sandbox floor " + std::to_string(_slot));
  // Shifts the floor's centre one tile along z from the camera's focus.
  floorObject.Transform().SetPosition(focus + Vector3(0.0f, 0.0f, Tile));
  const bool wide = stage.Distance >= WideFrom;
  const ThemeKit* theme = _assets.Floor.get();
  if (theme != nullptr && !theme->FloorLarge.empty() && theme->FloorLarge.front().IsSet()) {
    LayTiles(floorObject, *theme, wide ? WideColumns : FloorColumns, wide ? WideRows : FloorRows);
  } else {
    platform::GameObject& plane = platform::GameObject::Create("Plane", &floorObject.Transform());
    plane.Transform().SetLocalScale(Vector3(4.0f, 1.0f, 4.0f));
    // One material serves every sandbox for the life of the program. The grey goes into the
    // renderer's property block, so the shared material is not changed.
    static const auto material =
        std::make_shared<platform::Material>("Velmora/Lit", "Preview floor");
    auto& renderer =
        plane.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Plane(), material);
    platform::PropertyBlock block;
    block.SetColor("_BaseColor", platform::Color{0.22f, 0.22f, 0.25f, 1.0f});
    renderer.SetPropertyBlock(std::move(block));
  }
  SetLayerDeep(floorObject);
  _floor = floorObject;
}

// Lays a grid centred on the floor object. The outer tile object carries scale and offset while
// the inner copy carries the yaw, so the scale acts along the grid's axes after the turn. The
// caller must have checked that the first large piece exists and is set.
void PreviewSandbox::LayTiles(platform::GameObject& floor, const ThemeKit& theme, int columns,
                              int rows) {
  const ThemePiece& piece = theme.FloorLarge.front();
  const platform::GameObject& original = *piece.Template.Get();
  const platform::Color colour = theme.FloorTint * FloorShade;
  const platform::Quaternion q = platform::AngleAxis(piece.Yaw, platform::Axes::Up);
  const platform::Transform& t = original.Transform();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      platform::GameObject& tile = platform::GameObject::Create("Tile", &floor.Transform());
      platform::GameObject& instance = platform::Assets::Instantiate(original, &tile.Transform());
      // A template's root is kept inactive; its copies show.
      instance.SetActive(true);
      instance.Transform().SetLocalPosition(q * t.LocalPosition());
      instance.Transform().SetLocalRotation(q * t.LocalRotation());
      tile.Transform().SetLocalScale(piece.Scale);
      // Centres the grid and cancels the piece's own offset. With 5 columns, j runs from -2 to +2
      // tiles; with 4, from -1.5 to +1.5. The height brings the piece's top to the floor's zero: a
      // bottom of -0.2, a size of 0.5 and a scale of 2 give -0.6, and the top at 0.3 times 2 lands
      // on 0.
      tile.Transform().SetLocalPosition(
          {(static_cast<float>(j) - static_cast<float>(columns - 1) / 2.0f) * Tile -
               piece.Scale.x * piece.Centre.x,
           -(piece.Bottom + piece.Size.y) * piece.Scale.y,
           (static_cast<float>(i) - static_cast<float>(rows - 1) / 2.0f) * Tile -
               piece.Scale.z * piece.Centre.z});
      Tint(tile, colour);
    }
  }
}

// Records the object for End to destroy and for KeepLayers to maintain. An object already on the
// list is left alone, layer included, so calling this every frame for the same view adds nothing;
// null is ignored.
void PreviewSandbox::Adopt(platform::GameObject* object) {
  if (object == nullptr) return;
  for (const auto& owned : _owned)
    if (owned.Get() == object) return;
  _owned.emplace_back(object);
  SetLayerDeep(*object);
}

// May be called every frame: an enemy with a live view returns at once, while an entry whose view
// was destroyed is filled again. Enemies at zero health are refused, which keeps a dying enemy
// from getting a second body after OnEnemyDied removed the first.
void PreviewSandbox::ShowEnemy(int id) {
  if (const auto found = _enemies.find(id); found != _enemies.end() && found->second) return;
  const sim::EnemyState* enemy = _world->World().FindEnemy(id);
  if (enemy == nullptr || enemy->Health <= sim::SimScalar::Zero) return;
  const auto entry = _assets.Enemies->ByKind.find(enemy->Kind);
  // A kind without a template still lives and fights in the simulation; it just has no body here.
  if (entry == _assets.Enemies->ByKind.end() || entry->second.empty()) return;
  platform::GameObject* body = platform::Assets::Instantiate(entry->second);
  if (body == nullptr) return;
  body->Transform().SetPosition(game::SimSpace::ToWorld(enemy->Position, 0.0f));
  Adopt(body);
  EnemyView* view = body->GetComponent<EnemyView>();
  if (view == nullptr) view = &body->AddComponent<EnemyView>();
  view->Bind(&_world->Loop(), id);
  _enemySpares.Put(_enemies, id, view);
}

// Chooses how a new effect is drawn. Effigy pulses and two facet effects are handed elsewhere and
// return early, so they have no entry in _effects and EndEffect finds no view for them. The rest
// take a pooled view, listed by effect id.
void PreviewSandbox::ShowEffect(int id) {
  const sim::EffectState* effect = _world->Loop().FindEffect(id);
  if (effect == nullptr) return;
  if (effect->EffigyPulse) {
    // A pulse that belongs to a summon is claimed by the summon marks and not played here; any
    // other pulse plays on the effigies' views.
    if (!_summonMarks.Claim(effect)) EffigyView::PlayPulse(_effigies, &_world->World(), effect);
    return;
  }
  if (EffectLook::IsFireDance(effect)) {
    _facetLooks->FireDance(*effect, _world->World().Tick, 1.0f);
    return;
  }
  if (EffectLook::IsIcebreak(effect)) {
    _facetLooks->IcebreakWave(*effect, _world->World().Tick, 1.0f, nullptr);
    return;
  }
  const std::string& name = _assets.Effects->For(*effect, &_world->World());
  if (name.empty()) return;
  // The pool's reuse count is read before and after Take. If it has changed, the view was used
  // before, and its particle systems must be held until the next step.
  const int reused = _effectViews->Reused();
  EffectView* view = _effectViews->Take(name);
  if (view == nullptr) return;
  platform::GameObject* object = &view->GameObject();
  Adopt(object);
  // Lasting ground draws through the library and the loop's friendly outlines.
  view->BindGround(_assets.Effects.get());
  if (EffectLook::PersistentGround(effect)) {
    HostileGroundUnion::EnableFriendly(&_world->Loop(), &Transform());
    // The friendly ground outlines are objects apart from the view, one for each element, so each
    // that exists must be adopted to appear on the sandbox layer.
    for (const sim::Element element :
         {sim::Element::Fire, sim::Element::Frost, sim::Element::Storm})
      if (HostileGroundUnion* ground = HostileGroundUnion::FindFriendly(&_world->Loop(), element))
        Adopt(&ground->GameObject());
  }
  view->Show(&_world->Loop(), *effect, 1.0f);
  // Holding comes after Show so that it records, and pauses, whatever emission Show left running.
  if (_effectViews->Reused() != reused) HoldSystems(*object);
  _effectSpares.Put(_effects, id, view);
  if (EffectLook::IsGlacialDraw(effect, &_world->World())) _facetLooks->GlacialDraw(*view, 1.0f);
  // The ramp comes from the strike event, which OnLightningRod stored under the player's id. It is
  // erased once a bolt takes it, so each strike sets one bolt; the strike must be handled before
  // this effect is shown.
  if (EffectLook::IsLightningRod(effect, &_world->World()))
    if (const auto stage = _lightningRodStages.find(effect->OwnerId);
        stage != _lightningRodStages.end())
      if (SkyBolt* bolt = object->GetComponentInChildren<SkyBolt>(true)) {
        bolt->SetRamp(stage->second);
        _lightningRodStages.erase(stage);
      }
}

EffigyView* PreviewSandbox::EffigyViewOf(int id) const {
  const auto found = _effigies.find(id);
  return found == _effigies.end() ? nullptr : found->second.Get();
}

// The summon is marked first so that its pulse effect can be claimed in ShowEffect. An effigy
// already on view just plays its summon; otherwise the view is made here with the event's radius,
// before SyncEffigies would make it with a radius of 0.
void PreviewSandbox::OnEffigySummoned(const sim::SimEvent& e) {
  _summonMarks.Summoned(e.Other);
  const float radius = sim::ToSingle(e.ReactionAmount);
  if (EffigyView* view = EffigyViewOf(e.Subject)) {
    view->PlaySummon(radius);
    return;
  }
  for (const auto& effigy : _world->World().Effigies)
    if (effigy != nullptr && effigy->Id == e.Subject) ShowEffigy(effigy, radius);
}

void PreviewSandbox::OnEffigyHit(const sim::SimEvent& e) {
  if (EffigyView* view = EffigyViewOf(e.Subject)) {
    view->Hit(e.Owner != 0);
    AdoptOneShot(*view);
  }
}

// The view is fetched before its entry is erased, since the map holds the only way to find it by
// id. If the world has already dropped the effigy, the view's own state stands in for the ending
// effect.
void PreviewSandbox::OnEffigyEnded(const sim::SimEvent& e) {
  const sim::SimWorld& world = _world->World();
  EffigyView* view = EffigyViewOf(e.Subject);
  _effigySpares.Erase(_effigies, e.Subject);
  if (view == nullptr) return;
  const sim::EffigyState* state = world.FindEffigy(e.Subject);
  if (state == nullptr) state = view->State();
  if (state != nullptr)
    (void)EffectMoments::EffigyEnded(_assets.Effects.get(), &world, e, state, 1.0f, nullptr);
  view->End(EffigyLook::EndingOf(e));
  AdoptOneShot(*view);
}

void PreviewSandbox::ShowEffigy(const std::shared_ptr<const sim::EffigyState>& effigy,
                                float tauntRadius) {
  // If the kept list has not grown after Create, the view came from that list and its particles
  // need holding, as with reused effect views.
  const std::size_t kept = _keptEffigies.size();
  if (EffigyView* view = EffigyView::Create(_assets.Effects.get(), &Transform(), _keptEffigies,
                                            effigy, tauntRadius, 1.0f)) {
    Adopt(&view->GameObject());
    if (_keptEffigies.size() == kept) HoldSystems(view->GameObject());
    _effigySpares.Put(_effigies, effigy->Id, view);
  }
}

// A copy made during the frame's updates first steps its particles in the
// next frame, while a view taken again has systems that step in this one.
// So the systems of a view taken again wait, not emitting, until the next
// step, which starts them over from their seeds as a copy's first step
// finds them.
void PreviewSandbox::HoldSystems(platform::GameObject& root) {
  platform::Transform& t = root.Transform();
  for (const auto& component : root.Components())
    if (auto* system = dynamic_cast<platform::ParticleSystem*>(component.get())) {
      // The emitting state is stored so that WakeSystems restarts just the systems that were
      // running. Children are reached by the recursion below and get entries of their own.
      const bool emitting = system->IsEmitting();
      if (emitting) system->Stop(false, platform::ParticleStopBehavior::StopEmitting);
      _held.push_back({system, emitting});
    }
  for (int i = 0; i < t.ChildCount(); ++i) HoldSystems(t.Child(i).GameObject());
}

// Runs at the top of Step, before new views can add to the list, so a system held in one step is
// released in the next. Systems destroyed in between are skipped.
void PreviewSandbox::WakeSystems() {
  for (const Held& held : _held)
    if (platform::ParticleSystem* system = held.System.Get()) {
      // Only a system with no particles starts over from its seed; one that still has some keeps
      // them.
      if (system->ParticleCount() == 0) system->Reset(system->RandomSeed());
      if (held.Emitting) system->Play(false);
    }
  _held.clear();
}

// A renewed one-shot is no new root, and its renewal put it back on its
// template's layer.
void PreviewSandbox::AdoptOneShot(const EffigyView& view) {
  if (OneShotEffect* shot = view.LastOneShot()) {
    Adopt(&shot->GameObject());
    SetLayerDeep(shot->GameObject());
  }
}

// Brings the effigy views in line with the world after the events: makes missing ones, turns all
// of them, then ends those whose effigy is gone. Newly made views are turned in the same frame.
void PreviewSandbox::SyncEffigies(float seconds) {
  const sim::SimWorld& world = _world->World();
  for (const auto& effigy : world.Effigies) {
    if (effigy == nullptr || EffigyViewOf(effigy->Id) != nullptr) continue;
    ShowEffigy(effigy, 0.0f);
  }
  // Built once and kept, since it captures only this object. It reports where an enemy's body is
  // drawn, or false when the enemy has no view.
  if (!_effigyEnemyPlace)
    _effigyEnemyPlace = [this](int enemyId, Vector3& at) {
      const EnemyView* body = EnemyViewOf(enemyId);
      if (body == nullptr) return false;
      at = body->Transform().Position();
      return true;
    };
  const sim::SimWorld* eventWorld = _world->Loop().EventWorld();
  for (const auto& [id, ref] : _effigies)
    if (EffigyView* view = ref.Get())
      view->Face(eventWorld != nullptr ? eventWorld : &world, _effigyEnemyPlace, seconds,
                 _world->PlayerId());
  // The removal pass runs only when the counts differ, as with two views and one effigy in the
  // world.
  if (_effigies.size() == world.Effigies.size()) return;
  // Ids are collected first and erased afterwards, because erasing from the map inside the loop
  // would break the iteration.
  _effigiesGone.clear();
  for (const auto& [id, ref] : _effigies) {
    EffigyView* view = ref.Get();
    if (view != nullptr && world.FindEffigy(id) != nullptr) continue;
    _effigiesGone.push_back(id);
    if (view != nullptr) view->End(EffigyLook::Ending::Vanish);
  }
  for (const int id : _effigiesGone) _effigySpares.Erase(_effigies, id);
}

// Tells the caster's view only when the storm starts or stops. With an end tick of 300 it is on at
// tick 299 and off at 300. If the view is missing the stored state is left unchanged, so the
// change is passed on once a view exists.
void PreviewSandbox::SyncStorm() {
  const sim::PlayerState* caster = _world->World().FindPlayer(_world->PlayerId());
  const bool on = caster != nullptr && _world->World().Tick < caster->TempestEndTick;
  PlayerView* view = _player.Get();
  if (on == _storm || view == nullptr) return;
  _storm = on;
  view->SetStorm(on);
}

// The order matters: advance the world, play its events, then sync. The events carry details such
// as radii and hit colours that the syncs lack, so the syncs fill in only what no event has shown.
void PreviewSandbox::Step(float seconds) {
  WakeSystems();
  if (!_world) return;
  if (_camera != nullptr) _camera->SetEnabled(Live || !_rendered);
  if (!Live) return;
  const std::int64_t started = platform::Stopwatch::Timestamp();
  // Starts noting new root objects before anything can spawn. Effects made by shared code appear
  // as scene roots, and the pass at the end of the step adopts those on this stage, leaving the
  // game's and other sandboxes' alone.
  platform::Scenes::WatchRoots();

  _world->Advance(seconds);
  _summonMarks.BeginFrame();
  for (const sim::SimEvent& e : _world->Loop().FrameEvents()) Handle(e);
  if (_audio) _audio->Step(_world->Loop(), _world->PlayerId(), seconds);
  SyncEffigies(seconds);
  // Gives a body to living enemies that still have none, whether or not a spawn event announced
  // them.
  for (const auto& enemy : _world->World().Enemies)
    if (enemy->Health > sim::SimScalar::Zero) ShowEnemy(enemy->Id);
  SyncOrbits();
  SyncStorm();

  platform::Scenes::RootsSinceWatch(_roots);
  for (platform::GameObject* root : _roots)
    if (OnStage(root->Transform().Position())) Adopt(root);
  UpdateMs += MillisecondsSince(started);
  ++UpdateCount;
}

// Skips the work only when both the world and the view map are empty, so views left over after the
// last orbit still go through Sync.
void PreviewSandbox::SyncOrbits() {
  const sim::SimWorld& world = _world->World();
  if (world.Orbits.empty() && _orbits.empty()) return;
  if (!_orbitCentre)
    _orbitCentre = [this](int id) -> std::optional<Vector3> {
      const PlayerView* view = _player.Get();
      // Only the caster's orbits get a centre; for another owner the answer is empty.
      if (view == nullptr || id != _world->PlayerId()) return std::nullopt;
      return view->Transform().Position();
    };
  if (!_orbitAlpha) _orbitAlpha = [](int) { return 1.0f; };
  OrbitView::Sync(_orbits, _assets.Effects.get(), nullptr, world, _world->Loop().MotionTick(),
                  _orbitCentre, _orbitAlpha, _orbitScratch);
  for (const auto& [id, ref] : _orbits)
    if (OrbitView* view = ref.Get()) Adopt(&view->GameObject());
}

// The preview's handler of each event type it shows, in the types' order;
// a type without a row passes the preview by.
struct PreviewSandbox::EventRows {
  using Row = event_rows::Row<EventHandler>;
  using T = sim::SimEventType;
  using S = PreviewSandbox;
  static constexpr std::array Rows{
      Row{T::AbilityCast, &S::OnCast},
      Row{T::EffectSpawned, &S::OnEffectSpawned},
      Row{T::EffectEnded, &S::OnEffectEnded},
      Row{T::EnemySpawned, &S::OnEnemySpawned},
      Row{T::EnemyHit, &S::OnEnemyHit},
      Row{T::EnemyDied, &S::OnEnemyDied},
      Row{T::EnemyExploded, &S::OnEnemyExploded},
      Row{T::Reaction, &S::OnReaction},
      Row{T::PlayerDashed, &S::OnDashed},
      Row{T::UltimateCast, &S::OnUltimateCast},
      Row{T::ArcStruck, &S::OnArcStruck},
      Row{T::ShockSpread, &S::OnShockSpread},
      Row{T::EffigySummoned, &S::OnEffigySummoned},
      Row{T::EffigyHit, &S::OnEffigyHit},
      Row{T::EffigyEnded, &S::OnEffigyEnded},
      Row{T::OrbThrown, &S::OnOrbThrown},
      Row{T::HeatShockPulse, &S::OnFacetStrike},
      Row{T::LightningRodStrike, &S::OnLightningRod},
      Row{T::StormlineStrike, &S::OnFacetStrike},
      Row{T::FacetMoment, &S::OnFacetMoment},
  };
  static_assert(event_rows::InOrder(Rows), "the rows follow the event types' order");
  static constexpr auto ByType = event_rows::Spread(Rows);
};

// Looks the handler up by event type in a table spread from the rows. A type without a row gives
// null and is ignored.
void PreviewSandbox::Handle(const sim::SimEvent& e) {
  if (const EventHandler handler = event_rows::Of(EventRows::ByType, e.Type)) (this->*handler)(e);
}

// Gives null for events about anyone but the caster, so casts, ultimates and dashes by allies do
// not play on the caster's body.
PlayerView* PreviewSandbox::CasterOf(const sim::SimEvent& e) const {
  return e.Subject == _world->PlayerId() ? _player.Get() : nullptr;
}

void PreviewSandbox::OnCast(const sim::SimEvent& e) {
  if (PlayerView* caster = CasterOf(e)) {
    caster->Cast(e.Other);
    caster->CastFeedback(static_cast<int>(e.Element),
                         static_cast<int>(EffectLook::CastWeight(e.Ability)), 1.0f, e.Other);
  }
}

void PreviewSandbox::OnUltimateCast(const sim::SimEvent& e) {
  if (PlayerView* caster = CasterOf(e)) UltimateFlourish::Play(*caster, e.Ability, 1.0f);
}

void PreviewSandbox::OnDashed(const sim::SimEvent& e) {
  if (PlayerView* caster = CasterOf(e)) caster->Dash(1.0f);
}

// Stores the stage before the facet look plays, for ShowEffect to give to the bolt. A second
// strike by the same player overwrites a stage not yet taken.
void PreviewSandbox::OnLightningRod(const sim::SimEvent& e) {
  _lightningRodStages[e.Subject] = e.Other;
  OnFacetStrike(e);
}

void PreviewSandbox::OnFacetStrike(const sim::SimEvent& e) { _facetLooks->ForEvent(e, 1.0f); }

void PreviewSandbox::OnFacetMoment(const sim::SimEvent& e) {
  EffectMoments::FacetMoment(_assets.Effects.get(), &_world->World(), e, CasterOf(e), &_enemies,
                             1.0f);
}

void PreviewSandbox::OnEnemySpawned(const sim::SimEvent& e) { ShowEnemy(e.Subject); }

void PreviewSandbox::OnEffectSpawned(const sim::SimEvent& e) { ShowEffect(e.Subject); }

void PreviewSandbox::OnEffectEnded(const sim::SimEvent& e) { EndEffect(e.Subject); }

// Orbit views are synced after the events, so this finds views made in an earlier step; an orb
// without one is skipped.
void PreviewSandbox::OnOrbThrown(const sim::SimEvent& e) {
  if (const auto found = _orbits.find(e.Subject); found != _orbits.end())
    if (OrbitView* view = found->second.Get())
      view->Throw(game::SimSpace::ToWorld(e.Position, 0.0f));
}

// Damage notes and area strikes apply to every hit. Status damage then only flickers and returns,
// so ticking burns do not set off the full hit reaction and sparks.
void PreviewSandbox::OnEnemyHit(const sim::SimEvent& e) {
  EnemyView* view = EnemyViewOf(e.Subject);
  if (view == nullptr) return;
  view->NoteDamage(e.Element, e.Reaction, e.Owner);
  if (const auto found = _effects.find(e.Other); found != _effects.end())
    EffectMoments::AreaStruck(found->second.Get(), view);
  if (FeedbackRules::IsStatusDamage(e)) {
    view->StatusFlicker(FeedbackRules::StatusFlickerColour(e));
    return;
  }
  view->Hit(e);
  // The gate limits sparks per enemy by scaled time. It is asked only when a spark object exists,
  // since the check is evaluated second.
  if (HitSparks* sparks = _sparks.Get();
      sparks != nullptr && _sparkGate.Allow(e.Subject, platform::Time::ScaledTime()))
    sparks->Play(view->Chest(), FeedbackRules::SparkColour(e), HitSparks::SparkCount,
                 e.Reaction != sim::ReactedState::None, ElementPalette::For(e.Reaction));
}

// Takes the view off the map before playing the death, so later hits or a repeated death event for
// this id find nothing. The body stays adopted, and End destroys it if it is still there.
void PreviewSandbox::OnEnemyDied(const sim::SimEvent& e) {
  _sparkGate.Forget(e.Subject);
  const auto found = _enemies.find(e.Subject);
  if (found == _enemies.end()) return;
  EnemyView* view = found->second.Get();
  _enemySpares.Erase(_enemies, found);
  if (view == nullptr) return;
  EffectMoments::Died(_assets.Effects.get(), &_world->World(), view);
  view->Die(_deathShards.Get(), _sparks.Get(), 1.0f);
}

void PreviewSandbox::OnEnemyExploded(const sim::SimEvent& e) {
  // The burst plays one unit above the ground. A positive amount in the event is its radius;
  // otherwise the tuned explosion radius is used.
  PlayReaction(sim::ReactedState::Plasma, game::SimSpace::ToWorld(e.Position, 1.0f),
               e.ReactionAmount > sim::SimScalar::Zero
                   ? sim::ToSingle(e.ReactionAmount)
                   : sim::ToSingle(sim::Tuning::VolatileExplosionRadius));
}

// A radius of 0 leaves the burst at its template's size. Unless the reaction came from an area,
// both effects named by the event are told the meeting point, if they have views.
void PreviewSandbox::OnReaction(const sim::SimEvent& e) {
  PlayReaction(e.Reaction, game::SimSpace::ToWorld(e.Position, 1.0f), 0.0f);
  if (!e.FromArea)
    for (const int id : {e.Subject, e.Other})
      if (const auto found = _effects.find(id); found != _effects.end())
        if (EffectView* view = found->second.Get())
          view->SetReactionPoint(game::SimSpace::ToWorld(e.Position, 1.0f));
}

// Subject is where the arc starts and must have a view; the far end may be missing, and the
// event's position is passed along as well.
void PreviewSandbox::OnArcStruck(const sim::SimEvent& e) {
  if (const EnemyView* from = EnemyViewOf(e.Subject)) {
    std::optional<Vector3> to;
    if (const EnemyView* next = EnemyViewOf(e.Other)) to = next->Chest();
    EffectMoments::ArcStruck(_assets.Effects.get(), from->Chest(), to, e.Position, e.Element, 1.0f);
  }
}

// The ids run the other way from an arc: Other is the source and Subject the enemy that receives
// the shock. Either end may be absent.
void PreviewSandbox::OnShockSpread(const sim::SimEvent& e) {
  const EnemyView* source = EnemyViewOf(e.Other);
  const EnemyView* target = EnemyViewOf(e.Subject);
  EffectMoments::ShockSpread(
      _assets.Effects.get(),
      source != nullptr ? std::optional<Vector3>(source->Chest()) : std::nullopt,
      target != nullptr ? std::optional<Vector3>(target->Chest()) : std::nullopt, true, 1.0f);
}

void PreviewSandbox::EndEffect(int id) {
  // A summon's pulse is paired only while it lasts; kept after, the pairs
  // would pile up over the loop.
  _summonMarks.Forget(id);
  EffectView* view = nullptr;
  if (const auto found = _effects.find(id); found != _effects.end()) {
    view = found->second.Get();
    _effectSpares.Erase(_effects, found);
    if (view != nullptr) view->End();
  }
  // The view has been ended and unlisted, but its pointer is still passed on for the impact. The
  // effect's state may be null here, and the landing look and ground mark are skipped in that
  // case.
  const sim::EffectState* effect = _world->Loop().FindEffect(id);
  EffectMoments::Impact(_assets.Effects.get(), effect, &_world->World(), view, 1.0f, nullptr);
  if (effect == nullptr) return;
  _facetLooks->FirestormLanded(*effect, 1.0f);
  if (const auto mark = EffectMoments::EndMark(*effect, 1.0f, 0.0f))
    if (GroundMarks* marks = _marks.Get())
      marks->Place(mark->Point, mark->Kind, mark->Size, mark->Alpha, mark->Life);
}

void PreviewSandbox::PlayReaction(sim::ReactedState state, Vector3 at, float radius) {
  const std::string& name = _assets.Effects->Reaction(state);
  if (name.empty()) return;
  OneShotEffect* burst = EffectMoments::PlayOneShot(name, at, nullptr);
  if (burst == nullptr) return;
  Adopt(&burst->GameObject());
  if (radius > 0.0f) burst->SizeToSplash(radius);
}

// Counts root objects standing on the stage but not on its layer, which the sandbox camera would
// not draw. Only the root's own layer is checked, not its children's.
int PreviewSandbox::CountStrays() {
  if (!_world) return 0;
  platform::Scenes::RootObjects(_roots);
  int strays = 0;
  for (platform::GameObject* root : _roots)
    if (root->Layer() != Layer && OnStage(root->Transform().Position())) ++strays;
  return strays;
}

// Sets the layer again on everything owned, because views can add children after they were
// adopted. Entries for destroyed objects are dropped here, which keeps the list from growing as
// the preview loops.
void PreviewSandbox::KeepLayers() {
  if (!_world || !Live) return;
  // Runs from the back so that an erase moves only entries already visited: removing entry 2 of 5
  // shifts 3 and 4, both done.
  for (std::size_t i = _owned.size(); i-- > 0;) {
    platform::GameObject* object = _owned[i].Get();
    if (object == nullptr || object->Destroying())
      _owned.erase(_owned.begin() + static_cast<std::ptrdiff_t>(i));
    else
      SetLayerDeep(*object);
  }
}

// Clears the sandbox bit from every other camera as it renders, so cameras created after Begin are
// covered too. The change stays on the camera; nothing here puts the bit back.
void PreviewSandbox::BeginRender(platform::Camera& camera) {
  if (&camera == _camera) _renderStart = static_cast<double>(platform::Stopwatch::Timestamp());
  if (!IsSandboxCamera(camera)) camera.SetCullingMask(camera.CullingMask() & ~LayerMask);
}

void PreviewSandbox::EndRender(platform::Camera& camera) {
  if (&camera != _camera) return;
  _rendered = true;
  ++RenderCount;
  RenderMs += (static_cast<double>(platform::Stopwatch::Timestamp()) - _renderStart) * 1000.0 /
              static_cast<double>(platform::Stopwatch::Frequency());
}

void PreviewSandbox::Restart() {
  if (_world) _world->Restart();
}

// Does nothing harmful when called twice or before Begin, since each step checks for or clears
// what it finds. Hooks go first so no render calls into a half-cleared sandbox.
void PreviewSandbox::End() {
  if (_beginHook != 0) platform::Cameras::RemoveRenderHook(_beginHook);
  if (_endHook != 0) platform::Cameras::RemoveRenderHook(_endHook);
  _beginHook = _endHook = 0;
  if (_audio) _audio->Stop();
  _audio.reset();
  // The facet looks and the chain stage are closed before the owned objects they use are
  // destroyed.
  if (_facetLooks) _facetLooks->Dispose();
  _facetLooks.reset();
  if (const ChainEffectPool* chains = _chains.Get()) ChainEffectPool::RemoveStage(*chains);
  _chains = nullptr;
  // Objects already on their way out are skipped, so none is destroyed twice.
  for (const auto& owned : _owned)
    if (platform::GameObject* object = owned.Get(); object != nullptr && !object->Destroying())
      Kill(*object);
  _owned.clear();
  if (_effectViews) _effectViews->DropSpares();
  _effectViews.reset();
  _keptEffigies.clear();
  _held.clear();
  _enemies.clear();
  _effects.clear();
  _orbits.clear();
  _effigies.clear();
  _summonMarks.Reset();
  _lightningRodStages.clear();
  _storm = false;
  _allies.clear();
  _player = nullptr;
  _sparks = nullptr;
  _deathShards = nullptr;
  _marks = nullptr;
  _bursts = nullptr;
  _sparkGate = SparkGate();
  if (platform::GameObject* floor = _floor.Get(); floor != nullptr && !floor->Destroying())
    Kill(*floor);
  if (platform::GameObject* camera = _cameraObject.Get();
      camera != nullptr && !camera->Destroying())
    Kill(*camera);
  _floor = nullptr;
  _cameraObject = nullptr;
  _camera = nullptr;
  _target.reset();
  // The world goes after the views, which were bound to its loop, and the slot is released last,
  // once this stage is cleared.
  _world.reset();
  if (_slot >= 0) Used[static_cast<std::size_t>(_slot)] = false;
  _slot = -1;
}

void PreviewSandbox::OnFrame() { Step(platform::Time::DeltaTime()); }

// Runs after the frame's updates, so children added by views during the frame get the layer too.
void PreviewSandbox::OnAfterFrame() { KeepLayers(); }

void PreviewSandbox::OnDestroy() { End(); }

}  // namespace presentation

#pragma once
// Turns one preview world into a moving picture on a 512 x 288 texture: its
// own camera on render layer 31 (which every other camera stops drawing),
// its own floor, a player view for each seat and enemy views for the
// dummies, made fresh from the scene's templates, never from the world
// view's pools. Every object it makes, and every new scene root that
// appears within 30 m of its stage while it steps, moves to layer 31 and is
// destroyed when it ends. Four slots at once, process-wide.
#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewPool.h"
#include "presentation/effects/EffigySummonMarks.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/enemies/DeathShards.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HitSparks.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/GroundMarks.h"
#include "presentation/looks/mage/CastBursts.h"
#include "presentation/players/PlayerView.h"
#include "presentation/preview/PreviewAudio.h"
#include "presentation/preview/PreviewStage.h"
#include "presentation/preview/PreviewWorld.h"
#include "sim/core/SimEnums.h"

namespace platform {
class Camera;
class GameObject;
}  // namespace platform
namespace sim {
class SimWorld;
struct SimEvent;
}  // namespace sim

namespace presentation {

struct EffectLibrary;
struct EnemyTemplates;
class UltimateFacetLooks;
struct ThemeKit;

struct PreviewAssets {
  std::string Player;
  std::shared_ptr<const EnemyTemplates> Enemies;
  std::shared_ptr<const EffectLibrary> Effects;
  // The practice floor; optional.
  std::shared_ptr<const ThemeKit> Floor;

  bool Complete() const noexcept {
    return !Player.empty() && Enemies != nullptr && Effects != nullptr;
  }
  // The world view's templates and the room view's practice theme (inactive
  // views included); empty without a world view.
  static PreviewAssets FromScene();
};

class PreviewSandbox final : public platform::Component {
 public:
  static constexpr int Width = 512;
  static constexpr int Height = 288;
  static constexpr int Layer = 31;
  static constexpr const char* LayerName = "Preview";
  static constexpr int CasterId = 1;
  static constexpr int MaxSandboxes = 4;
  static constexpr float Pitch = 55.0f;
  static constexpr float Reach = 30.0f;
  static constexpr float FloorShade = 0.5f;
  static constexpr int FloorColumns = 7;
  static constexpr int FloorRows = 6;
  static constexpr int WideColumns = 9;
  static constexpr int WideRows = 7;
  static constexpr float WideFrom = 12.5f;
  static constexpr float Tile = 4.0f;
  // Effect views kept for the next loops.
  static constexpr int KeptEffectViews = 32;
  static constexpr int KeptEffigies = 2;

  static std::array<bool, MaxSandboxes> Used;
  // Milliseconds in sandbox steps and sandbox camera renders since the last
  // ResetTimings, and how many of each.
  static double UpdateMs;
  static double RenderMs;
  static int UpdateCount;
  static int RenderCount;

  ~PreviewSandbox() override;

  // Ends any running preview, then starts one; null (with nothing claimed or
  // made) for no stage, incomplete assets or no free slot.
  std::shared_ptr<platform::RenderTexture> Begin(const PreviewStage* stage);
  std::shared_ptr<platform::RenderTexture> Begin(const PreviewStage* stage,
                                                 const PreviewAssets& assets);
  // Safe at any time.
  void End();
  void Restart();

  const std::shared_ptr<platform::RenderTexture>& Texture() const noexcept { return _target; }
  platform::Camera* SandboxCamera() const noexcept { return _camera; }
  PreviewWorld* Preview() const noexcept { return _world.get(); }
  sim::SimWorld* World() const noexcept;
  int LoopTick() const noexcept { return _world ? _world->LoopTick() : 0; }
  int Slot() const noexcept { return _slot; }
  platform::Vector3 StageOrigin() const noexcept;
  platform::Vector3 CasterPosition() const;
  bool Live = true;

  static bool IsSandboxCamera(const platform::Camera& camera) noexcept;
  bool OnStage(platform::Vector3 point) const noexcept;
  int CountStrays();
  static void ResetStatics() noexcept { Used.fill(false); }
  static void ResetTimings() noexcept;

  // The sandbox's sound, set by the card previews; ended with the preview.
  PreviewAudio* Audio() const noexcept { return _audio.get(); }
  ChainEffectPool* Chains() const noexcept { return _chains.Get(); }
  void SetAudio(std::unique_ptr<PreviewAudio> audio);
  HitSparks* Sparks() const noexcept { return _sparks.Get(); }
  DeathShards* Shards() const noexcept { return _deathShards.Get(); }
  GroundMarks* Marks() const noexcept { return _marks.Get(); }
  EnemyView* EnemyViewOf(int id) const;
  EffigyView* EffigyViewOf(int id) const;
  bool StormShown() const noexcept { return _storm; }

  // The frame's step with the frame time; OnFrame calls it with the game's.
  void Step(float seconds);
  // Puts every owned object back on layer 31; OnAfterFrame calls it.
  void KeepLayers();

  void OnFrame() override;
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  void BuildCamera();
  void BuildFloor();
  void Adopt(platform::GameObject* object);
  void ShowEnemy(int id);
  void ShowEffect(int id);
  void Handle(const sim::SimEvent& e);
  // The handlers the event rows name, one per type or group of types.
  struct EventRows;
  using EventHandler = void (PreviewSandbox::*)(const sim::SimEvent&);
  PlayerView* CasterOf(const sim::SimEvent& e) const;
  void OnCast(const sim::SimEvent& e);
  void OnUltimateCast(const sim::SimEvent& e);
  void OnDashed(const sim::SimEvent& e);
  void OnLightningRod(const sim::SimEvent& e);
  void OnFacetStrike(const sim::SimEvent& e);
  void OnFacetMoment(const sim::SimEvent& e);
  void OnEnemySpawned(const sim::SimEvent& e);
  void OnEffectSpawned(const sim::SimEvent& e);
  void OnEffectEnded(const sim::SimEvent& e);
  void OnOrbThrown(const sim::SimEvent& e);
  void OnEnemyHit(const sim::SimEvent& e);
  void OnEnemyDied(const sim::SimEvent& e);
  void OnEnemyExploded(const sim::SimEvent& e);
  void OnReaction(const sim::SimEvent& e);
  void OnArcStruck(const sim::SimEvent& e);
  void OnShockSpread(const sim::SimEvent& e);
  void OnEffigySummoned(const sim::SimEvent& e);
  void OnEffigyHit(const sim::SimEvent& e);
  void OnEffigyEnded(const sim::SimEvent& e);
  void EndEffect(int id);
  void SyncOrbits();
  void SyncEffigies(float seconds);
  void SyncStorm();
  void ShowEffigy(const std::shared_ptr<const sim::EffigyState>& effigy, float tauntRadius);
  void AdoptOneShot(const EffigyView& view);
  void HoldSystems(platform::GameObject& root);
  void WakeSystems();
  void PlayReaction(sim::ReactedState state, platform::Vector3 at, float radius);
  void LayTiles(platform::GameObject& floor, const ThemeKit& theme, int columns, int rows);
  void BeginRender(platform::Camera& camera);
  void EndRender(platform::Camera& camera);

  // The nodes that entries of an id map leave, kept for the next entries:
  // a loop's views come and go by id, and a new node each would allocate.
  template <class Map>
  struct Spares {
    std::vector<typename Map::node_type> Nodes;
    void Put(Map& map, int id, typename Map::mapped_type value) {
      if (const auto found = map.find(id); found != map.end()) {
        found->second = std::move(value);
        return;
      }
      if (Nodes.empty()) {
        map.emplace(id, std::move(value));
        return;
      }
      typename Map::node_type node = std::move(Nodes.back());
      Nodes.pop_back();
      node.key() = id;
      node.mapped() = std::move(value);
      map.insert(std::move(node));
    }
    // Room for the nodes of as many entries as the loop shows at once, so
    // putting a node by never grows the list.
    void Reserve(std::size_t entries) { Nodes.reserve(entries); }
    void Erase(Map& map, typename Map::iterator at) {
      Nodes.push_back(map.extract(at));
      Nodes.back().mapped() = {};
    }
    void Erase(Map& map, int id) {
      if (const auto found = map.find(id); found != map.end()) Erase(map, found);
    }
  };

  int _slot = -1;
  std::unique_ptr<PreviewWorld> _world;
  PreviewAssets _assets;
  bool _rendered = false;
  platform::Camera* _camera = nullptr;
  std::shared_ptr<platform::RenderTexture> _target;
  platform::Ref<platform::GameObject> _floor;
  platform::Ref<platform::GameObject> _cameraObject;
  platform::Ref<ChainEffectPool> _chains;
  platform::Ref<PlayerView> _player;
  std::vector<platform::Ref<PlayerView>> _allies;
  platform::Ref<HitSparks> _sparks;
  platform::Ref<DeathShards> _deathShards;
  platform::Ref<GroundMarks> _marks;
  platform::Ref<CastBursts> _bursts;
  SparkGate _sparkGate;
  std::map<int, platform::Ref<EnemyView>> _enemies;
  Spares<std::map<int, platform::Ref<EnemyView>>> _enemySpares;
  std::map<int, platform::Ref<EffectView>> _effects;
  Spares<std::map<int, platform::Ref<EffectView>>> _effectSpares;
  // Made with each preview; what it held goes with the preview's objects.
  std::unique_ptr<EffectViewPool> _effectViews;
  std::vector<platform::Ref<EffigyView>> _keptEffigies;
  // The particle systems of a view taken again during this frame's step,
  // held until the next step (see HoldSystems).
  struct Held {
    platform::Ref<platform::ParticleSystem> System;
    bool Emitting = false;
  };
  // Room, made with the sandbox, for the systems of the views a preview
  // takes again in one frame.
  static constexpr std::size_t HeldSystemsRoom = 128;
  std::vector<Held> _held;
  OrbitView::Views _orbits;
  EffigyView::Views _effigies;
  Spares<EffigyView::Views> _effigySpares;
  EffigySummonMarks _summonMarks;
  EffigyView::EnemyPlace _effigyEnemyPlace;
  std::vector<int> _effigiesGone;
  // A lightning rod's stage, announced by its strike event before the
  // burst's effect view shows, waits here for that owner's sky bolt.
  std::map<int, int> _lightningRodStages;
  bool _storm = false;
  std::vector<int> _orbitScratch;
  OrbitView::CentreOf _orbitCentre;
  OrbitView::AlphaOf _orbitAlpha;
  std::vector<platform::Ref<platform::GameObject>> _owned;
  // Kept so a step allocates nothing.
  std::vector<platform::GameObject*> _roots;
  std::unique_ptr<PreviewAudio> _audio;
  std::unique_ptr<UltimateFacetLooks> _facetLooks;
  double _renderStart = 0.0;
  int _beginHook = 0;
  int _endHook = 0;
};

}  // namespace presentation

#pragma once
// The view of one ground hazard, and the floor mesh kit its views, the
// grates and the ground surfaces share: flat feathered meshes (capsule,
// disc, bevelled patch, grid square, strip) whose vertex alpha fades their
// edge over 0.1 m, the crack window that fits a crack texture to a mesh
// from a 32-bit seed, the frost trail UVs, the shared lava patch caches and
// the one run-time molten material.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/SimEnums.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}  // namespace game
namespace sim {
class SimWorld;
struct HazardState;
}  // namespace sim

namespace presentation {

class BoltLines;
class ElementalGroundSurface;
struct EffectLibrary;

class HazardView final : public platform::Component {
 public:
  enum class Phase : std::int32_t { Idle = 0, Warning = 1, Striking = 2, Fading = 3 };

  static constexpr float BoltSeconds = 0.36f;
  static constexpr float BoltHeight = 12.0f;
  static constexpr float BoltWidth = 0.34f;
  static constexpr int CrackleArcs = 3;
  static constexpr float CrackleJagSeconds = 0.06f;
  static constexpr float CrackleWidth = 0.07f;
  static constexpr float RimLicksPerMetre = 9.0f;
  static constexpr float RimSparksPerMetre = 8.0f;
  static constexpr float RimFireStart = 0.1f;
  static constexpr float LavaSurgeSeconds = 0.35f;
  static constexpr float RimAboveFill = 0.004f;
  static constexpr float LavaHazeScale = 1.3f;
  static constexpr float LavaRiseSeconds = 0.12f;
  static constexpr int MarkQueue = 2993;
  static constexpr int RimQueue = 3010;
  static constexpr Colour LavaPlates{0.17f, 0.105f, 0.07f, 1.0f};

  // The segments of the trails whose live pieces join into runs, and of
  // their leaders' texture sections.
  class GroundTrailRuns {
   public:
    struct Run {
      const sim::HazardState* First = nullptr;
      const sim::HazardState* Last = nullptr;
      // The texture origin its first piece took, which later pieces inherit.
      sim::Vec2 Origin{};
    };
    void Build(const std::vector<std::shared_ptr<sim::HazardState>>& hazards, int tick);
    bool Find(int id, const sim::HazardState*& first, const sim::HazardState*& last) const;
    sim::Vec2 TextureOrigin(int id) const;
    static bool Joins(const sim::HazardState& first, const sim::HazardState& last,
                      const sim::HazardState& next);
    int Tick = -1;
    int Count = -1;
    const std::vector<Run>& Runs() const noexcept { return _runs; }
    // Room for this many trail pieces alive at once.
    void Reserve(std::size_t pieces);

   private:
    struct TailKey {
      std::int64_t Owner;
      std::int64_t X, Y;
      auto operator<=>(const TailKey&) const = default;
    };
    struct Tail {
      TailKey Key;
      int Run;
    };
    // A piece's run and texture origin; sorted by id once built.
    struct Piece {
      int Id;
      int Order;
      int Run;
      sim::Vec2 Origin;
    };
    static TailKey KeyOf(const sim::HazardState& h, sim::Vec2 point);
    static const Piece* FindPiece(const std::vector<Piece>& pieces, int id);
    // Rebuilt every tick in kept buffers: a warm rebuild allocates nothing.
    // The open tails are few (one a run), so a flat list is searched whole.
    std::vector<Run> _runs;
    std::vector<Tail> _tails;
    std::vector<Piece> _pieces, _previousPieces;
  };
  static bool TryGroundTrailRun(const sim::SimWorld& world, int id, const sim::HazardState*& first,
                                const sim::HazardState*& last);
  // The world's cached runs, rebuilt when its tick or hazard count moved.
  static const GroundTrailRuns& RunsOf(const sim::SimWorld& world);
  // The world's cache made, unbuilt, with room for as many pieces as the
  // room shows hazards: a fight's trails then grow none of it.
  static void KeepRuns(const sim::SimWorld& world, std::size_t pieces);

  static bool EliteGroundTrail(sim::HazardKind kind);
  static bool ComposedGroundTrail(sim::HazardKind kind);
  static bool EliteTrail(sim::HazardKind kind);
  static bool EliteStorm(sim::HazardKind kind);
  static bool EliteFire(sim::HazardKind kind);

  int HazardId = 0;
  sim::HazardKind Kind = sim::HazardKind::Lava;
  float Radius = 0.0f;
  bool Warning() const noexcept { return _phase == Phase::Warning; }
  Phase State() const noexcept { return _phase; }

  // Builds what a show of any kind makes once (footprints, lava parts and,
  // when asked, a strike's arcs), so a view pooled at room start shows its
  // first hazard without building; arcs made so wait for the first strike
  // shown to take the places arcs made then would.
  void Prepare(const EffectLibrary& effects, bool arcs = false);
  void Show(const EffectLibrary& effects, const game::GameLoop& loop, int hazardId,
            sim::HazardKind kind, sim::Vec2 at, float radius, int warnedTick, int liveTick,
            float surface, int endTick, sim::Vec2 segmentEnd);
  void Strike();
  void Fade();
  void End();
  void SetStrikeFootprint(sim::Vec2 at, sim::Vec2 segmentEnd);

  // What the view shows, for the world view's checks and the tests.
  platform::MeshRenderer* Mark() const { return _mark.Get(); }
  platform::MeshRenderer* RimRenderer() const { return _rim.Get(); }
  BoltLines* Bolt() const { return _bolt.get(); }
  // Null until the view first shows a strike.
  BoltLines* Crackle(int i) const {
    return static_cast<std::size_t>(i) < _crackle.size()
               ? _crackle[static_cast<std::size_t>(i)].get()
               : nullptr;
  }
  ElementalGroundSurface* Ground() const { return _ground.get(); }
  platform::MeshRenderer* LavaMolten() const { return _molten.Get(); }
  platform::MeshRenderer* LavaCrustPart() const { return _crust.Get(); }
  float TrailLength() const noexcept { return _trailLength; }
  bool TextureReady() const noexcept { return _textureReady; }
  platform::Vector2 TextureOrigin() const noexcept { return _textureOrigin; }
  bool Leader() const noexcept { return _leader; }
  int WarnedTick() const noexcept { return _warnedTick; }
  int LiveTick() const noexcept { return _liveTick; }
  int EndTick() const noexcept { return _endTick; }
  float ShownProgress() const noexcept { return _shownProgress; }
  float ShownFlash() const noexcept { return _shownFlash; }
  float ShownAlpha() const noexcept { return _shownAlpha; }
  int CrackleLays() const noexcept { return _crackleLays; }
  float BoltAlpha() const noexcept { return _boltAlpha; }
  bool BoltAlive() const noexcept { return _boltAlive; }
  platform::Vector3 BoltTop() const noexcept { return _boltTop; }
  platform::Vector3 BoltFoot() const noexcept { return _boltFoot; }
  // The flash setting; the player's unless a check sets one.
  static float FlashScale();
  static void SetFlashScaleForChecks(float scale);
  static void ClearFlashScaleForChecks();

  static constexpr float Feather = 0.05f;
  static constexpr float CrackHubJitter = 0.3f;
  static constexpr float CrackHubClear = 0.5f;
  static constexpr float CrackDiscReach = 0.44f;
  static constexpr float CrackDriftMetres = 0.0875f;
  static constexpr platform::Vector4 LiveFlow{0.55f, 0.2f, 0.55f, 0.9f};

  static platform::MeshPtr CapsuleFloor(const std::string& name, float radius, float length,
                                        float uvMetres);
  // The same capsule written into a kept mesh's channels.
  static void CapsuleFloor(platform::Mesh& mesh, float radius, float length, float uvMetres);
  // A capsule is two rings of this many (two half circles) and a centre,
  // laid as a disc is: the floor every hazard and ground of a room lays.
  static constexpr std::uint32_t CapsuleSegments = 98;
  static constexpr std::size_t CapsuleVertices = 2 * CapsuleSegments + 1;
  static constexpr std::size_t CapsuleIndices = 9 * CapsuleSegments;
  static platform::MeshPtr Disc(const std::string& name, float radius, float uvMetres);
  // A disc is two rings of this many and a centre, a feather band and a fan.
  static constexpr std::uint32_t DiscSegments = 48;
  static constexpr std::size_t DiscVertices = 2 * DiscSegments + 1;
  static constexpr std::size_t DiscIndices = 9 * DiscSegments;
  static platform::MeshPtr BevelPatch(const std::string& name, float half, float bevel,
                                      float uvFrom, float uvTo);
  static platform::MeshPtr Square(const std::string& name, const std::vector<float>& rings,
                                  const std::vector<float>& alpha, float uvFrom, float uvTo);
  static platform::MeshPtr Strip(const std::string& name, float length, float width, float uvMetres,
                                 bool hardEnds);

  // Shared meshes; a user that rewrites UVs works on its own copy.
  static platform::MeshPtr Patch(float half, bool crust);
  static platform::MeshPtr CrustPatch(float half) { return Patch(half, true); }
  static platform::MeshPtr MoltenPatch(float half) { return Patch(half, false); }
  static platform::MeshPtr RoundCached(float radius, bool crust);
  // The round pools of every radius a fight lays fire at (ember rain and
  // slag pours, elite bruisers' patches and chargers' trails), made when
  // the room's hazard views are.
  static void KeepRoundPools();
  static std::span<const float> RoundPoolRadii();
  // The room a part's block is given: as many values as its shaders name.
  static std::size_t BlockRoom(const platform::Renderer& part);
  static platform::MeshPtr RoundCrust(float radius) { return RoundCached(radius, true); }
  static platform::MeshPtr RoundMolten(float radius) { return RoundCached(radius, false); }
  static platform::MeshPtr HazeQuad();
  // An independent copy of a mesh under a new name.
  static platform::MeshPtr CopyOf(const platform::Mesh& source, const std::string& name);
  // A kit mesh (positions, normals, colours, uv0, one submesh) copied into a
  // kept mesh's channels, its name kept, with room for at least as many
  // vertices and indices as asked.
  static void CopyInto(platform::Mesh& kept, const platform::Mesh& source,
                       std::size_t vertexRoom = 0, std::size_t indexRoom = 0);

  // Rewrites the mesh's UVs as a turned, scaled window onto a crack texture
  // and answers the scale in UV units per metre.
  static float CrackWindow(platform::Mesh& mesh, float half, std::uint32_t bits);
  // UVs stretching a texture once over a capsule's box.
  static void FitFrostTrailUv(platform::Mesh& mesh, float radius, float length);
  // The crack seeds of a grate at a world point, and of a lava hazard there.
  static std::uint32_t GrateCrackSeed(platform::Vector3 world);
  static std::uint32_t LavaCrackSeed(platform::Vector3 world, int hazardId);

  // The shared molten material, made from the first crust material given;
  // null for a null crust.
  static platform::MaterialPtr MoltenMaterial(const platform::MaterialPtr& crust);

  HazardView();
  ~HazardView() override;

 protected:
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  float Now() const;
  void Build();
  void BuildArcs();
  platform::Ref<platform::MeshRenderer> Footprint(const char* name, float lift, int queue);
  // Room in the part's block for `values` values, kept through every show.
  void KeepRoom(platform::MeshRenderer* part);
  void Paint(platform::MeshRenderer* part, const char* name, float value);
  void Paint(platform::MeshRenderer* part, const char* name, platform::Vector4 value);
  void LayMark(float size, bool square, bool strike, bool patch);
  void PaintFill(Colour colour, float progress, float flash);
  void PaintRim(float alpha, float flash);
  void MarkFloor();
  void Draw();
  void DrawGeneric();
  void DrawEliteStorm();
  void DrawLavaWarning();
  void DrawCrackle(float progress, float strength);
  void DrawBolt(float age);
  void HideBolt();
  void HideCrackle();
  void RimFire(float heat);
  float CommitFlash() const;
  float Progress() const;
  // Lava, frost and the shared ground.
  void BuildLava();
  void LayLava(int hazardId, float half, platform::Vector3 at, bool round);
  void LiftLava(bool floor, float rise);
  void HideLava();
  void LayFrost(float radius, float length);
  void HideFrost();
  void PrepareSharedGround();
  void DrawSharedGround();
  void ScaleFrostCreep();
  // Trails.
  void PrepareElite();
  bool SyncEliteGroundTrail();
  void HideEliteGroundTrail();
  void SyncEliteTrail();
  void ShapeEliteMark();
  void ReshapeEliteFloor();
  void LiftEliteGround();
  bool IceTailStillLive() const;
  void PrepareEliteTexture();
  float FitEliteSectionUv(bool frost);
  void Place(sim::Vec2 at, sim::Vec2 toward, float length);
  // One buffer every uv fit gathers into before it is written into a mesh.
  static std::vector<platform::Vector2>& UvScratch(std::size_t size);
  const sim::HazardState* FindHazard() const;

  const game::GameLoop* _loop = nullptr;
  const EffectLibrary* _effects = nullptr;
  Phase _phase = Phase::Idle;
  float _phaseStart = 0.0f;
  int _warnedTick = 0;
  int _liveTick = 0;
  int _endTick = 0;
  float _trailLength = 0.0f;
  float _surface = 0.0f;
  float _crackleTimer = 0.0f;
  float _nextJag = 0.0f;
  platform::Vector3 _boltTop{0.0f};
  platform::Vector3 _boltFoot{0.0f};
  bool _built = false;
  platform::PropertyBlock _block;
  platform::Ref<platform::MeshRenderer> _mark;
  platform::Ref<platform::MeshRenderer> _rim;
  std::vector<std::unique_ptr<BoltLines>> _crackle;
  std::unique_ptr<BoltLines> _bolt;
  std::unique_ptr<BoltLines> _boltGlow;
  bool _arcsAhead = false;
  bool _strikeStyle = false;
  bool _patch = false;
  // Lava parts.
  bool _lavaBuilt = false;
  bool _fireSeeded = true;
  platform::Ref<platform::MeshRenderer> _haze, _molten, _crust, _glow;
  platform::Ref<platform::ParticleSystem> _licks, _sparks;
  std::vector<platform::MeshRenderer*> _lavaLayers;
  float _licksOwed = 0.0f;
  float _sparksOwed = 0.0f;
  platform::MeshPtr _crackMesh;
  float _crackHalf = -1.0f;
  bool _crackRound = false;
  float _crackScale = 0.0f;
  bool _crackFitted = false;
  bool _roundPool = false;
  bool _wasLive = false;
  // Frost.
  std::vector<platform::Ref<platform::MeshRenderer>> _frost;
  // The frost layers handed to a new ground, kept for the next one.
  std::vector<platform::MeshRenderer*> _frostAdopted;
  platform::MeshPtr _frostMesh;
  float _frostRadius = -1.0f;
  float _frostLength = -1.0f;
  bool _frostFitted = false;
  // The frost layers were made by a ground, not from the room's decal.
  bool _frostFromGround = false;
  bool _layFrostAsGround = false;
  platform::MeshPtr _sharedFloor;
  std::unique_ptr<ElementalGroundSurface> _ground;
  // Trails.
  platform::MeshPtr _eliteFloor;
  platform::MeshPtr _keptEliteFloor;
  bool _chargePending = false;
  bool _leader = true;
  // The texture section every segment of one trail samples.
  bool _textureReady = false;
  bool _textureAsked = false;
  platform::Vector2 _textureOrigin{0.0f};
  platform::Vector2 _textureDirection{1.0f, 0.0f};
  float _textureLength = 0.0f;
  std::uint32_t _textureSeed = 0;
  // Floor parts honouring the nova's circles.
  int _markedChildren = -1;
  // What the last frame drew.
  float _shownProgress = 0.0f;
  float _shownFlash = 0.0f;
  float _shownAlpha = 0.0f;
  int _crackleLays = 0;
  float _boltAlpha = 0.0f;
  bool _boltAlive = false;
};

}  // namespace presentation

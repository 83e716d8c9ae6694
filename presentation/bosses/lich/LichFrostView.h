#pragma once
// The Lich's frost floor, first its fields: the frost patches the
// simulation keeps are sampled on a 0.125 m grid around the boss seat into
// three signed distance fields (the frost itself, the Shatter blast's
// distance and its share of the blast radius), restamped only where the
// patch list changed, with a full rebuild past 48 changed areas. It tracks
// when the frost went and when the shatter landed. Then what is drawn of
// them: the floor decal of the room theme's frost layers cut to the frost,
// its hostile outline (or marching squares rims without an effect library),
// and the Shatter decal with its sweeping front and rim.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/Particle.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/lich/LichLook.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/LichState.h"

namespace platform {
class Transform;
}
namespace sim {
class SimWorld;
struct BossState;
}  // namespace sim

namespace presentation {

struct EffectLibrary;
class ElementalGroundSurface;

class LichFrostView {
 public:
  using Box = std::array<float, 4>;  // x min, y min, x max, y max
  using Vector2 = platform::Vector2;
  using Vector3 = platform::Vector3;

  // One 2 m block's share of the floor mesh, its rims and its outline.
  struct Piece {
    std::vector<Vector3> Vertices;
    std::vector<Vector2> Uvs;
    std::vector<platform::Color32> Colours;
    std::vector<int> Triangles;
    std::vector<Vector3> RimVertices;
    std::vector<int> RimTriangles;
    std::vector<Vector3> Outline;  // pairs: one segment each
    std::vector<int> OutlineIds;
    std::vector<int> Grid;  // grid point of each vertex
  };
  // A block's ribbons around the Shatter blast.
  struct Rim {
    std::vector<Vector3> Vertices;
    std::vector<int> Triangles;
  };

  static constexpr float Step = 0.125f;
  static constexpr int Block = 16;
  static constexpr float GoneSeconds = 0.4f;
  // The outline points a made piece has room for.
  static constexpr std::size_t OutlineRoom = 20 * Block;
  // The ribbon vertices a made rim has room for (four a segment, six
  // indices to its four).
  static constexpr std::size_t RimRoom = 16 * Block;
  static constexpr float ShatteredGrace = 0.3f;
  static constexpr float ChargeGlow = 0.7f;
  // The over-bright ice a strike flash passes through.
  static constexpr Colour BlastFlash{1.9f, 2.3f, 2.8f, 1.0f};
  static constexpr int MaxDirty = 48;
  static constexpr float Margin = 0.25f;
  static constexpr float Far = 10000.0f;
  static constexpr float BlastFadeSeconds = 0.55f;
  static constexpr float PopSeconds = 0.15f;
  static constexpr float FrostHeight = 0.012f;
  static constexpr float RimHalfWidth = 0.05f;
  static constexpr int KitLookFrames = 30;
  static constexpr float FrostRimLift = 0.006f;
  static constexpr float BlastLift = 0.009f;
  static constexpr float BlastRimLift = 0.012f;
  static constexpr int BlastQueue = 2995;
  static constexpr int BlastRimQueue = 3010;
  static constexpr std::string_view NoDecalWarning =
      "LichFrostView: the room's theme kit has no frost decal, so the Rime Lich's frost floor is "
      "drawn with its outline only.";
  static constexpr std::string_view NoShaderWarning =
      "LichFrostView: no Velmora/ParticleTex shader, so the Shatter's footprint draws its outline "
      "only.";
  static constexpr std::string_view NoRimWarning =
      "LichFrostView: the room's theme kit has no frost rim material, so the Rime Lich's frost and "
      "Shatter draw no outline.";

  // The root "LichFrost" goes under parent; effects may be null (no ground
  // surface: the frost draws marching squares rims instead of its outline).
  explicit LichFrostView(platform::Transform* parent = nullptr,
                         const EffectLibrary* effects = nullptr);
  ~LichFrostView();
  LichFrostView(const LichFrostView&) = delete;
  LichFrostView& operator=(const LichFrostView&) = delete;

  // Once a frame with the event world and the visual tick; now is the
  // engine's frame clock.
  void Draw(const sim::SimWorld& world, float renderTick, float now);
  // The last patches seen, while frost lies or for 0.3 s after it went.
  bool TryShattered(std::vector<sim::FrostPatch>& patches, float now) const;
  void OnShattered(float now) { _blastAt = now; }
  void Clear();
  void Destroy();

  // Coverage of a frost value: opaque 1/16 m inside the edge, clear 1/16 m
  // outside.
  static float Cover(float d) noexcept;
  // The decal tile's uv of a block offset (u, v in -0.5..0.5) under one of
  // four quarter turns.
  static Vector2 FrostUv(float u, float v, int turn) noexcept;
  static int UvTurn(int blockColumn, int blockRow) noexcept;
  static int PointId(int gridIndex) noexcept { return 4 * gridIndex + 3; }
  static int EdgeId(int a, int b, int n) noexcept;
  // The marching squares ribbon of one cell, corners in simulation metres
  // (x0, y0) .. (x1, y1), made root-local by rootAt.
  static void March(float d00, float d10, float d01, float d11, float x0, float y0, float x1,
                    float y1, float half, Vector3 rootAt, std::vector<Vector3>& vertices,
                    std::vector<int>& triangles);
  // The Shatter decal's colour of one vertex.
  static platform::Color BlastColour(float inside, float depth, float progress,
                                     platform::Color colour, float flash, float fade, bool solid,
                                     float reach) noexcept;

  static std::uint32_t Signature(const std::vector<sim::FrostPatch>* patches);
  static bool Same(const sim::FrostPatch& a, const sim::FrostPatch& b);
  // Whether now is was with only its end moved on along its line; the
  // stretch added comes out in extension.
  static bool Grown(const sim::FrostPatch& was, const sim::FrostPatch& now,
                    sim::FrostPatch& extension);

  // ----- Read-outs -----
  int Points() const noexcept { return _n; }
  int Blocks() const noexcept { return _blocks; }
  sim::Vec2 Origin() const noexcept { return _origin; }
  sim::Vec2 Point(int column, int row) const;
  std::span<const float> FrostField() const noexcept { return _frost; }
  std::span<const float> BlastDistance() const noexcept { return _blastD; }
  std::span<const float> BlastShare() const noexcept { return _blastQ; }
  // Blocks marked for remeshing by the last update, in marking order.
  std::span<const int> LastDirtyBlocks() const noexcept { return _lastDirty; }
  bool LastWasFull() const noexcept { return _lastFull; }
  // Signature of the patch list the fields were last processed for.
  std::uint32_t ListSignature() const noexcept { return _sig; }
  int Updates() const noexcept { return _updates; }
  bool HasFrost() const noexcept { return _hasFrost; }
  float BlastAt() const noexcept { return _blastAt; }
  // 1 while frost lies, fading to 0 over GoneSeconds after it went.
  float Strength() const noexcept { return _strength; }
  // 1 + ChargeGlow p² over a Shatter wind-up at progress p.
  float Glow() const noexcept { return _glow; }
  const Piece* PieceAt(int block) const;
  std::span<const Vector3> PackedVertices() const noexcept {
    return {_packedVertices.data(), static_cast<std::size_t>(_packedVertexCount)};
  }
  std::span<const std::uint32_t> PackedTriangles() const noexcept {
    return {_packedTriangles.data(), static_cast<std::size_t>(_packedIndexCount)};
  }
  const platform::MeshPtr& FloorMesh() const noexcept { return _frostMesh; }
  const platform::MeshPtr& FrostRimMesh() const noexcept { return _frostRimMesh; }
  const platform::MeshPtr& BlastMesh() const noexcept { return _blastMesh; }
  const platform::MeshPtr& BlastRimMesh() const noexcept { return _blastRimMesh; }
  platform::MeshRenderer* FrostRimRenderer() const { return _frostRim.Get(); }
  platform::MeshRenderer* BlastRenderer() const { return _blast.Get(); }
  platform::MeshRenderer* BlastRimRenderer() const { return _blastRim.Get(); }
  const platform::MaterialPtr& BlastMaterial() const noexcept { return _blastMaterial; }
  const platform::MaterialPtr& BlastRimMaterial() const noexcept { return _blastRimMaterial; }
  std::vector<platform::MeshRenderer*> Layers() const;
  ElementalGroundSurface* GroundSurface() const noexcept { return _groundSurface.get(); }
  platform::Transform* Root() const { return _root.Get(); }
  bool KitDone() const noexcept { return _kitDone; }
  // Pieces made and waiting for a block to freeze.
  std::size_t WaitingPieces() const noexcept { return _thawedPieces.size(); }
  const Rim* RimAt(int block) const { return _rims[static_cast<std::size_t>(block)].get(); }
  bool BlastShown() const noexcept { return _blastShown; }
  int BlastVertexCount() const noexcept { return _blastVertexCount; }
  // Inside coverage of each Shatter decal vertex, cached at build time.
  std::span<const float> BlastInside() const noexcept {
    return {_blastInside.data(), static_cast<std::size_t>(_blastVertexCount)};
  }

 private:
  void FindKit();
  platform::MeshPtr FrostMesh();
  platform::MeshRenderer& Renderer(const char* name, platform::MaterialPtr material, float lift,
                                   platform::MeshPtr mesh);
  void MeshBlock(int block);
  // A piece with room for its whole block meshed and OutlineRoom points.
  static std::unique_ptr<Piece> MadePiece();
  // A rim with room for RimRoom vertices.
  static std::unique_ptr<Rim> MadeRim();
  // Puts a block's piece, if it has one, among the thawed ones.
  void ThawPiece(std::size_t slot);
  void Contour(Piece& piece, bool onEdge);
  void Combine(int firstChanged);
  void PaintFrost(float strength, float glow);
  void BuildBlast();
  void PaintBlast(float progress, platform::Color colour, float flash, float fade, bool solid);
  void PaintBlastRim(float flash, float fade);
  void HideBlast();
  void DrawBlast(const sim::BossState* boss, float renderTick, float now, float progress);
  platform::Bounds GridBounds() const;
  void Tint(platform::MeshRenderer& renderer, platform::Color colour);
  int BlastVertex(int column, int row);

  void EnsureGrid(sim::Vec2 seat);
  void Update(const std::vector<sim::FrostPatch>& patches);
  void FullRebuild(const std::vector<sim::FrostPatch>& patches);
  Box Reach(const sim::FrostPatch& patch) const;
  void Range(const Box& box, int& c0, int& r0, int& c1, int& r1) const;
  void Stamp(const sim::FrostPatch& patch, int c0, int c1, int r0, int r1, bool mark);
  void MarkBlocks(int c0, int r0, int c1, int r1);
  void MarkBlock(int block);
  static bool Meets(const Box& a, const Box& b) noexcept;

  sim::Vec2 _origin{};
  sim::Vec2 _seat{};
  int _n = 0;
  int _blocks = 0;
  std::vector<float> _frost, _blastD, _blastQ;
  std::vector<sim::SimScalar> _gridX, _gridY, _boxXX, _boxXY;
  std::vector<float> _stampX;
  // Each column's x and each row's y from the seat, for the arena's edge.
  std::vector<float> _seatDX, _seatDY;
  platform::Ref<platform::Transform> _root;
  const EffectLibrary* _effects = nullptr;
  std::unique_ptr<ElementalGroundSurface> _groundSurface;
  Vector3 _rootAt{0.0f, FrostHeight, 0.0f};
  platform::PropertyBlock _block;
  std::vector<platform::Ref<platform::MeshRenderer>> _layers;
  std::vector<platform::Color> _layerColours;
  platform::MeshPtr _frostMesh, _frostRimMesh, _blastMesh, _blastRimMesh;
  platform::Ref<platform::MeshRenderer> _frostRim, _blast, _blastRim;
  platform::MaterialPtr _blastMaterial, _blastRimMaterial;
  bool _kitDone = false;
  int _kitLookFrame = -1000;
  std::vector<int> _index;
  std::vector<float> _localX, _localZ;
  std::vector<float> _blastInside, _blastDepth;
  std::vector<platform::Color> _blastColours;
  std::vector<Vector3> _blastVertices;
  std::vector<std::uint32_t> _blastTriangles;
  int _blastVertexCount = 0;
  int _blastIndexCount = 0;
  std::vector<std::unique_ptr<Rim>> _rims;
  std::vector<bool> _rimValid;
  std::vector<Vector3> _blastRimVertices;
  std::vector<std::uint32_t> _blastRimTriangles;
  std::vector<std::unique_ptr<Piece>> _pieces;
  // Pieces of blocks that have thawed, kept with their room for the next
  // block that freezes: frost that comes and goes grows nothing again. The
  // grid's making fills it with a piece for every block, so frost spreading
  // through the fight makes none.
  std::vector<std::unique_ptr<Piece>> _thawedPieces;
  std::vector<Vector3> _outline;
  std::vector<int> _outlineIds;
  std::vector<bool> _dirtyBlock;
  std::vector<bool> _blastBlock;
  std::vector<int> _dirtyBlocks;
  std::vector<int> _lastDirty;
  bool _lastFull = false;
  int _updates = 0;
  std::uint32_t _sig = 0;
  bool _hasFrost = false;
  bool _blastBuilt = false;
  bool _blastShown = false;
  bool _blastPopped = false;
  float _blastEndAt = -std::numeric_limits<float>::infinity();
  float _goneAt = -std::numeric_limits<float>::infinity();
  float _blastAt = -std::numeric_limits<float>::infinity();
  float _now = 0.0f;
  float _strength = 0.0f;
  float _glow = 1.0f;
  std::vector<sim::FrostPatch> _drawn;
  std::vector<sim::FrostPatch> _patches;
  std::vector<Box> _dirty;
  std::vector<Box> _reach;
  std::vector<Vector3> _vertices;
  std::vector<std::uint32_t> _triangles;
  std::vector<int> _blastCells;
  std::array<int, (Block + 1) * (Block + 1)> _local{};
  std::array<float, Block + 1> _blockX{}, _blockZ{}, _blockU{}, _blockV{};
  std::vector<Vector3> _packedVertices;
  std::vector<Vector2> _packedUvs;
  std::vector<platform::Color> _packedColours;
  std::vector<std::uint32_t> _packedTriangles;
  int _packedVertexCount = 0;
  int _packedIndexCount = 0;
  std::vector<int> _packedVertexAt, _packedIndexAt;
  bool _packedValid = false;
  std::vector<sim::FrostPatch> _grown;
  // Buffers traded with the meshes (Mesh::SwapDynamic), so uploads keep
  // their storage.
  struct Upload {
    std::vector<Vector3> Vertices;
    std::vector<platform::Color> Colours;
    std::vector<Vector2> Uvs;
    std::vector<std::uint32_t> Indices;
  };
  void Send(platform::Mesh& mesh, Upload& upload, const platform::Bounds& bounds);
  Upload _frostUpload, _rimUpload, _blastUpload, _blastRimUpload;
  platform::Bounds _blastBounds{};
};

}  // namespace presentation

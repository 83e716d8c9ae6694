#pragma once
// One reusable layer of elemental ground (lava, frost, storm) drawn from one
// floor mesh by one renderer per material layer of its element, with the
// traced outline of the mesh's visible part. Hostile ground draws on the
// hostile tier with the hostile rim line; friendly ground 10 render queues
// lower. A member of a matching HostileGroundUnion hands its outline loops
// to the union instead of drawing them. Owned by effect, hazard and boss
// views; they draw it every frame, hide it and dispose it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/SimEnums.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace presentation {

struct EffectLibrary;
class HostileGroundUnion;

class ElementalGroundSurface {
 public:
  // An open-addressing map from 64-bit keys to ints that keeps insertion
  // order (Fibonacci hashing, linear probing, load at most one half).
  class LongMap {
   public:
    LongMap();
    int Count() const noexcept { return _count; }
    std::int64_t KeyAt(int i) const { return _keys[static_cast<std::size_t>(i)]; }
    int ValueAt(int i) const { return _values[static_cast<std::size_t>(i)]; }
    void SetValueAt(int i, int value) { _values[static_cast<std::size_t>(i)] = value; }
    void Clear();
    void EnsureCapacity(int n);
    int Find(std::int64_t key, int value, bool& added);
    int GetOrAdd(std::int64_t key, int value);
    void Increment(std::int64_t key);
    bool TryGet(std::int64_t key, int& value) const;

   private:
    std::size_t SlotOf(std::int64_t key) const noexcept;
    std::vector<std::int64_t> _keys;
    std::vector<int> _values;
    std::vector<int> _slots;
    std::size_t _mask = 31;
    int _count = 0;
  };

  static constexpr float FadeSeconds = 0.4f;
  static constexpr float ChillRimWidth = 2.2f;
  static constexpr Colour ChillTint{0.82f, 1.05f, 1.45f, 1.0f};

  ElementalGroundSurface(platform::Transform* parent, sim::Element element,
                         const EffectLibrary& library, platform::MeshPtr mesh);
  // A surface around existing renderers; empty slots get made layers.
  static std::unique_ptr<ElementalGroundSurface> Adopt(
      platform::Transform* parent, sim::Element element, const EffectLibrary& library,
      platform::MeshPtr mesh, const std::vector<platform::MeshRenderer*>& layers);
  ~ElementalGroundSurface();
  // Where a surface lays its layer k, just above the floor and each above the
  // one before; an owner laying kept layers itself lays them here too.
  static platform::Vector3 LayerLift(std::size_t k) noexcept {
    return platform::Vector3(0.0f, 0.042f + 0.003f * static_cast<float>(k), 0.0f);
  }
  // Frees what surfaces gone left for the next ones (buffers, parked roots
  // with their lines and layers, storage): the next surface starts anew.
  static void ReleaseSpares();
  // Parks spares of an element and kind until `count` wait, each with
  // storage, room to trace the floor hazards lay, a root with a line and
  // the layers a surface of that element makes: surfaces shown later in a
  // fight make none of them. Within the spare bound.
  static void MakeAhead(sim::Element element, bool adopted, std::size_t count);
  // Makes the tier copies of every element's layer and line materials, on
  // the hostile and the friendly tier, that a surface's first show takes.
  static void KeepTierMaterials(const EffectLibrary& library);
  // How many of each kind a crowded room keeps alive, each with room for
  // the capsule floor hazards and grounds lay: 60 lava grounds in a
  // four-mage fight, as each pooled hazard view keeps its own.
  static constexpr std::size_t AdoptedAhead = 64;
  static constexpr std::size_t MadeAhead = 16;
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  ElementalGroundSurface(const ElementalGroundSurface&) = delete;
  ElementalGroundSurface& operator=(const ElementalGroundSurface&) = delete;

  // The capsule floor of an element: a crack window for Fire, frost trail
  // UVs otherwise. The caller owns the mesh.
  static platform::MeshPtr Shape(sim::Element element, float radius, float length,
                                 std::uint32_t seed);
  // The same written into a mesh kept from an earlier shape, its storage reused.
  static void Shape(platform::Mesh& mesh, sim::Element element, float radius, float length,
                    std::uint32_t seed);
  static Colour Chilled(Colour colour, float chill);
  // A flat closed line lying on its parent's ground plane.
  static platform::LineRenderer& NewOutline(platform::Transform& parent, const std::string& name,
                                            platform::MaterialPtr material);
  // Lays a line's points into the buffer it already has, where handing it a
  // new list would drop that buffer for a copy.
  static void LayPoints(platform::LineRenderer& line, std::span<const platform::Vector3> points);

  void SetMesh(platform::MeshPtr mesh);
  void Draw(float age, float opacity, float ownerAlpha);
  void Hide();
  void Dispose();

  bool Hostile() const noexcept { return _hostile; }
  void SetHostile(bool hostile);
  HostileGroundUnion* Union() const;
  void SetUnion(HostileGroundUnion* group);

  // Dispose parks the root, its lines and made layers (inactive, off) for
  // the next surface of this element and kind instead of destroying them.
  // An owner that must see its objects go turns it off.
  bool ParkOnDispose = true;
  float Chill = 0.0f;
  float Brightness = 1.0f;
  float UvPerMetre = 0.1f;

  // A number no other surface of this session had, though a new surface
  // may take a gone one's storage and objects: how owners tell a rebuild.
  std::uint64_t Identity() const noexcept { return _identity; }
  sim::Element GroundElement() const noexcept { return _element; }
  const platform::MeshPtr& Mesh() const noexcept { return _mesh; }
  std::vector<platform::MeshRenderer*> Layers() const;
  std::vector<platform::LineRenderer*> Outlines() const;
  // The same without building a list, for callers drawing every frame.
  std::span<const platform::Ref<platform::MeshRenderer>> LayerRefs() const noexcept {
    return _layers;
  }
  std::span<const platform::Ref<platform::LineRenderer>> OutlineRefs() const noexcept {
    return _outlines;
  }
  platform::Transform* Root() const;

  // Outline tracing: the mesh clipped at vertex alpha 0.5, or loose segment
  // pairs welded by id (below idLimit) or by position.
  void RefreshOutline();
  void SetOutline(const std::vector<platform::Vector3>& segments, const std::vector<int>* ids,
                  int idLimit);

  // What the union reads.
  platform::Transform* UnionFrame() const;
  platform::MaterialPtr UnionMaterial() const;
  void ForgetUnion(const HostileGroundUnion* group);
  std::vector<platform::Vector2> UnionPoints;
  std::vector<int> UnionLoopEnds;
  float UnionExtent = 0.0f;
  float UnionFade = 0.0f;
  Colour UnionEdge{0.0f, 0.0f, 0.0f, 0.0f};
  float UnionWidth = 0.1f;
  bool UnionShown = false;

  static std::int64_t WeldKey(platform::Vector3 p);
  static std::uint64_t Hash(const std::vector<platform::Vector3>& points);

 private:
  ElementalGroundSurface(platform::Transform* parent, sim::Element element,
                         const EffectLibrary& library, platform::MeshPtr mesh,
                         const std::vector<platform::MeshRenderer*>* adopted);
  bool InUnion() const;
  void Rejoin();
  void ApplyTier();
  platform::MaterialPtr LineMaterial() const;
  void Park();
  void Clip();
  void Trace();
  void TraceBody();
  void AddEdge(int a, int b);
  int WeldPoint(platform::Vector3 p, float alpha);
  void DisableSpares();
  float OutlineHeight() const;

  sim::Element _element;
  std::uint64_t _identity;
  platform::Ref<platform::Transform> _root;
  const EffectLibrary* _library;
  platform::PropertyBlock _block;
  std::vector<platform::Ref<platform::LineRenderer>> _outlines;
  std::vector<platform::Ref<platform::LineRenderer>> _spareOutlines;
  std::vector<std::uint64_t> _outlineHashes;
  std::vector<std::uint64_t> _spareHashes;
  std::vector<platform::Ref<platform::MeshRenderer>> _layers;
  std::vector<Colour> _colours;
  std::vector<platform::MaterialPtr> _tierless;
  bool _adopted = false;
  platform::MeshPtr _mesh;
  bool _hostile = false;
  // The union, held as its component base so this header needs no more of it.
  platform::Ref<platform::Component> _union;

  // Outline working buffers, kept between traces and handed on (with this
  // surface's own lists, emptied) to the next surface made once this one is
  // gone, so a hazard shown anew reuses them.
  struct OutlineWork;
  // Enough for every hazard of a crowded room coming and going at once,
  // with the spares made ahead for each kind of ground.
  static constexpr std::size_t MaxSpareWork = 128;
  static std::vector<std::unique_ptr<OutlineWork>>& SpareWork();
  static std::vector<void*>& SpareStorage();
  static std::uint64_t& SurfacesMade();
  static std::unique_ptr<OutlineWork> TakeWork(sim::Element element, bool adopted);
  // Parks the root in this surface's work for the next surface; false when
  // it cannot be kept and goes instead.
  bool Keep(platform::Transform& root);
  // Trades this surface's lists with the work's, so they travel with it.
  void SwapLists(OutlineWork& work);
  void GiveWork();
  std::unique_ptr<OutlineWork> _work;
};

}  // namespace presentation

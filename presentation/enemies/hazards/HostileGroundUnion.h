#pragma once
// One merged outline for the elemental ground surfaces of a game loop: the
// hostile union (all enemy ground) and, once enabled, one friendly union
// per element. Members hand their traced loops; after every frame the union
// cuts the loops where they cross, drops what lies inside another member
// and traces what is left into closed lines, rebuilding only when
// membership, visibility or placement changed.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "sim/core/SimEnums.h"

namespace game {
class GameLoop;
}  // namespace game
namespace platform {
class Transform;
}  // namespace platform

namespace presentation {

class HostileGroundUnion final : public platform::Component {
 public:
  static constexpr float MoveTolerance = 0.01f;
  static constexpr float NearMargin = 0.001f;
  static constexpr float WeldRadius = 0.0005f;
  static constexpr float TieMargin = 0.00002f;
  static constexpr int MaxGrid = 256;

  // The loop's hostile union, made on first use.
  static HostileGroundUnion& For(const game::GameLoop& loop);
  static HostileGroundUnion* Find(const game::GameLoop* loop);
  static void EnableFriendly(const game::GameLoop* loop, platform::Transform* host);
  static HostileGroundUnion* FindFriendly(const game::GameLoop* loop, sim::Element element);
  static std::vector<HostileGroundUnion*> FriendlyOf(const game::GameLoop* loop);

  bool Friendly = false;
  sim::Element Element = sim::Element::None;

  void Join(ElementalGroundSurface* surface);
  void Leave(ElementalGroundSurface* surface);
  void MarkDirty() noexcept { _dirty = true; }
  int Members() const noexcept { return static_cast<int>(_members.size()); }
  std::vector<platform::LineRenderer*> Outlines() const;
  // The rebuilds so far; for checks and the benchmark.
  int Rebuilds() const noexcept { return _rebuilds; }

  // Runs after every frame's updates; public for tests and benchmarks.
  void Flush();

  // Room for `members` grounds shown at once, each tracing the whole rim of
  // a capsule floor, and lines off for their loops: a union made with its
  // room rebuilds in a fight without growing. The hub keeps none.
  void KeepRoom(int members);
  // Every hostile ground a room parks ahead may show at once; a friendly
  // union takes as many grounds as one kind parks.
  static constexpr int HostileRoom = static_cast<int>(ElementalGroundSurface::AdoptedAhead +
                                                      2 * ElementalGroundSurface::MadeAhead);
  static constexpr int FriendlyRoom = static_cast<int>(ElementalGroundSurface::MadeAhead);

 protected:
  void OnAfterFrame() override { Flush(); }
  void OnDestroy() override;

 private:
  struct Segment {
    platform::Vector2 A, B, Min, Max;
  };

  static bool Visible(const ElementalGroundSurface& member);
  static bool Moved(const platform::Matrix4& was, const platform::Matrix4& now, float extent);
  void Rebuild(const platform::Matrix4& space);
  void Neighbours();
  void Index();
  void Clip();
  void Trace(const platform::MaterialPtr& material);
  void Candidates(int s);
  bool InsideOthers(int m, platform::Vector2 point) const;
  bool Touches(int j, platform::Vector2 point) const;
  int Weld(platform::Vector2 p);
  void AddEdge(int a, int b, int owner);
  void Own(std::int64_t edge, int from);
  int CellX(float x) const;
  int CellY(float y) const;
  int Band(int member, float y) const;
  platform::LineRenderer& Line(int index, const platform::MaterialPtr& material);

  std::vector<ElementalGroundSurface*> _members;
  std::vector<ElementalGroundSurface*> _shown;
  std::vector<platform::Matrix4> _shownAt;
  std::vector<Segment> _segments;
  std::vector<int> _memberStart;
  std::vector<platform::Vector2> _memberMin, _memberMax;
  std::vector<int> _nearStart, _near;
  std::vector<int> _segmentMember;
  std::vector<int> _cellStart, _cellItems;
  int _gridW = 1, _gridH = 1;
  platform::Vector2 _gridMin{0.0f};
  float _gridScale = 1.0f;
  std::vector<int> _seen;
  int _stamp = 0;
  std::vector<int> _candidates;
  std::vector<int> _bandBase, _bandCount;
  std::vector<float> _bandScale;
  std::vector<int> _bandStart, _bandItems;
  std::vector<float> _splitT;
  std::vector<platform::Vector2> _splitAt;
  ElementalGroundSurface::LongMap _weld;
  std::vector<platform::Vector2> _vertices;
  std::vector<int> _linkA, _linkB;
  ElementalGroundSurface::LongMap _edgeOwner;
  ElementalGroundSurface::LongMap _used;
  std::vector<platform::Vector3> _points;
  std::vector<int> _loopOwnerStart, _loopOwners;
  std::vector<platform::Ref<platform::LineRenderer>> _lines;
  bool _dirty = true;
  float _lift = 0.0f;
  int _rebuilds = 0;
  std::vector<int> _scratch;
};

}  // namespace presentation

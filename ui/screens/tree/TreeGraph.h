#pragma once
// The retained element that draws a whole skill tree: one element per node
// at its layout position, the links painted on one layer beneath them, the
// class icon in the start nodes and each node's state as style classes.
// It also pans, zooms, frames and hit-tests the tree and turns mouse and
// touch input into Hovered, Clicked and BackgroundClicked. Used by the tree
// screen and, read-only, by the run report.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/ui/Element.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/stats/SkillTree.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/ShapeElement.h"
#include "ui/screens/tree/NodeState.h"
#include "ui/screens/tree/TreePlan.h"
#include "ui/screens/tree/TreeRegions.h"

namespace ui {

class TreeGraph : public platform::ui::Element {
 public:
  using Ids = std::span<const std::int32_t>;
  using StateFunction = std::function<NodeState(const sim::SkillNode&)>;

  static constexpr float MaxZoom = 2.5f;
  static constexpr float FrameMaxZoom = 1.6f;
  static constexpr float FitMargin = 24.0f;
  static constexpr float FramePadSpacings = 1.5f;
  static constexpr float ClusterArtSize = 182.0f;
  static constexpr float ContentWidth = 1000.0f;
  static constexpr float ContentHeight = 940.0f;
  static constexpr float FallbackMinZoom = 0.45f;
  static constexpr float HitGrace = 12.0f;
  static constexpr int RegionCount = TreeRegions::Count;

  // The node element: only its outline takes the pointer.
  class OutlinedNode : public platform::ui::Element {
   public:
    explicit OutlinedNode(sim::NodeKind kind);
    bool ContainsPoint(Vector2 local) const noexcept override;

   private:
    sim::NodeKind _kind;
    mutable std::vector<Vector2> _outline;
  };

  // `runIcons` may be null (no node or class icons).
  TreeGraph(std::shared_ptr<const sim::SkillTree> tree, const RunIcons* runIcons);
  ~TreeGraph() override;

  static float SizeOf(sim::NodeKind kind) noexcept;
  static ShapeKind NodeShape(sim::NodeKind kind) noexcept;
  // Switches the seven state classes so that exactly the state's hold.
  static void ApplyState(platform::ui::Element& element, NodeState state);
  // A free-standing node for legends.
  static std::unique_ptr<OutlinedNode> SampleNode(sim::NodeKind kind, TreeRegion region,
                                                  NodeState state, const IconImage* icon);
  // The shared glow texture's asset name (made on first use).
  static const std::string& Glow();

  // Applies node looks; repaints the links only when the learned count, the
  // plan's version, the learned or plan object, or the path changed.
  void Refresh(const StateFunction& stateOf, Ids path, Ids learned, const TreePlan* plan);
  // Planned nodes breathe; real time in seconds.
  void Pulse(float time);
  void ShowStartClass(sim::ClassId cls);

  platform::ui::Element* NodeElement(std::int32_t id) const;
  int NodeCount() const noexcept { return static_cast<int>(_nodes.size()); }
  std::optional<sim::ClassId> StartClass() const noexcept { return _startClass; }
  const sim::SkillTree& Tree() const noexcept { return *_tree; }
  platform::ui::Element& Content() const noexcept { return *_content; }
  platform::Rect ContentRect() const noexcept { return _contentRect; }

  // Navigation. Positions are in the graph element's own pixels.
  float Zoom = 1.0f;
  float MinZoom = FallbackMinZoom;
  Vector2 Offset() const noexcept { return _offset; }
  platform::Rect Bounds() const noexcept { return _bounds; }
  float Spacing() const noexcept { return _spacing; }
  float BottomInset() const noexcept { return _bottomInset; }

  void Apply();
  void ZoomBy(float factor, Vector2 around);
  void Frame(Ids learned, std::int32_t start);
  void Frame(Ids learned, std::int32_t start, float width, float height);
  void FrameOn(platform::Rect box, platform::Rect view);
  static float FitZoom(platform::Rect box, float width, float height, float margin);
  static platform::Rect FrameBox(const sim::SkillTree& tree, Ids learned, std::int32_t start,
                                 float spacing);
  static Vector2 ClampOffset(Vector2 offset, platform::Rect bounds, float zoom, Vector2 view);
  static float ClampAxis(float offset, float start, float length, float view);
  void ApplyTransform();
  void SetBottomInset(float inset);
  std::int32_t NodeAt(Vector2 point, float grace);
  static float DistanceToOutlineSquared(Vector2 point, const std::vector<Vector2>& outline);

  bool BeginTouchNavigation(int pointer, Vector2 at, std::int32_t node);
  void MoveTouchNavigation(int pointer, Vector2 at);
  void EndTouchNavigation(int pointer);
  void CancelTouchNavigation();
  bool TouchSpan(Vector2& centre, float& distance) const;
  void EndPan();
  void CancelNavigation();

  // The mouse handlers, in the graph's own pixels (the element's pointer
  // events come here; tests may call them directly).
  void MousePress(int pointer, int button, Vector2 at);
  void MouseMove(int pointer, Vector2 at);
  void MouseRelease(int pointer);

  std::function<void(std::int32_t)> Hovered;
  std::function<void(std::int32_t)> Clicked;
  std::function<void()> BackgroundClicked;

  // The link layer's paint, in content pixels.
  void DrawLines(platform::ui::Painter& painter);

  // What Refresh did, for tests and the benchmark.
  int Repaints() const noexcept { return _repaints; }
  int LookWrites() const noexcept { return _lookWrites; }
  bool LinksDirty() const noexcept { return _linksDirty; }

 private:
  static std::uint64_t Key(std::int32_t a, std::int32_t b) noexcept;
  static std::unique_ptr<OutlinedNode> BuildNode(sim::NodeKind kind, TreeRegion region,
                                                 const IconImage* icon, bool iconSlot,
                                                 ShapeElement** shape);
  void AddClusterArt();
  // The constructor's steps: the nodes' bounds and the median link length,
  // kept for navigation; each node drawn, telling its hover, in the tree's
  // order; the pointer's presses, drags, wheel and touches.
  void MeasureBounds();
  void AddNodes();
  void ListenForPointer();
  void Place(platform::ui::Element& element, sim::NodeKind kind, Vector2 at);
  Vector2 LayoutOf(const sim::SkillNode& node) const noexcept;
  bool ViewSize(float& w, float& h) const noexcept;
  void CentreWhole(float w, float h, float zoom);
  void Capture(int pointer);
  void Release(int pointer);

  std::shared_ptr<const sim::SkillTree> _tree;
  const RunIcons* _runIcons;
  platform::ui::Element* _content = nullptr;
  platform::ui::Element* _lines = nullptr;
  std::unordered_map<std::int32_t, OutlinedNode*> _nodes;  // look-up only
  std::vector<OutlinedNode*> _nodeOrder;                   // tree order
  std::vector<std::int32_t> _drawnPath;
  std::unordered_set<std::uint64_t> _pathEdges;  // look-up only
  bool _drawn = false;
  std::int64_t _drawnPlan = -1;                     // the plan's revision, -1 without a plan
  std::vector<std::int32_t> _drawnPlanned;          // the plan's nodes the links were drawn with
  std::unordered_map<std::int32_t, int> _lastLook;  // look-up only
  std::vector<platform::ui::Element*> _pulsing;
  const TreePlan* _plan = nullptr;
  std::vector<std::int32_t> _learned;  // what the links were drawn with
  std::optional<sim::ClassId> _startClass;
  std::vector<Vector2> _hitOutline;
  platform::Rect _contentRect{};

  platform::Rect _bounds{};
  float _spacing = 60.0f;
  Vector2 _offset{0.0f};
  float _bottomInset = 0.0f;
  bool _followFrame = false;
  platform::Rect _frameBox{};
  bool _dragging = false;
  Vector2 _dragFrom{0.0f};
  int _panPointer = -1;
  std::int32_t _touchNode = -1;
  Vector2 _panStart{0.0f};
  bool _panMoved = false;
  std::map<int, Vector2> _touchPoints;

  std::string _translateShown;
  std::string _scaleShown;
  int _repaints = 0;
  int _lookWrites = 0;
  bool _linksDirty = true;
};

}  // namespace ui

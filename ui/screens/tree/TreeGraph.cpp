/*
 * Draws a skill tree as positioned node elements over one painted layer of links, and lets the
 * player pan, zoom and pick nodes. A point of the tree's layout appears at _offset + point * Zoom,
 * and painting, hit tests and navigation share that mapping. Refresh takes the node states, path
 * and plan, and repaints the links only when their inputs changed. Pointer events change _offset
 * and Zoom, after which Apply brings both within limits and writes the transform. While
 * _followFrame is set, Apply frames the learned nodes again instead; a pan or zoom by the player
 * clears it.
 */
#include "ui/screens/tree/TreeGraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "game/input/MobileInputMode.h"
#include "platform/assets/Assets.h"
#include "platform/render/Texture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Panel.h"
#include "platform/ui/paint/Painter.h"
#include "sim/core/SimScalarFloat.h"
#include "ui/hud/HudWrite.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"

namespace ui {

using platform::Rect;
using platform::ui::Element;
using platform::ui::Event;
using platform::ui::EventType;
using platform::ui::Painter;
using platform::ui::PickingMode;
using presentation::Colour;
using presentation::UiPalette;

namespace {

// ApplyState indexes this list by hand. Index 4 is the shared "unlearned" class, although the
// value 4 in NodeState is Start.
constexpr std::array<std::string_view, 7> StateClasses{
    "node--learned",   "node--available", "node--reachable", "node--locked",
    "node--unlearned", "node--planned",   "node--excluded",
};

const std::string GlowName = "TreeGraph/Glow";

std::string_view KindClass(sim::NodeKind kind) {
  switch (kind) {
    case sim::NodeKind::Start:
      return "node--start";
    case sim::NodeKind::Small:
      return "node--small";
    case sim::NodeKind::Notable:
      return "node--notable";
    case sim::NodeKind::Ability:
      return "node--ability";
    case sim::NodeKind::Keystone:
      return "node--keystone";
    case sim::NodeKind::Fork:
      return "node--fork";
    case sim::NodeKind::Medium:
      return "node--medium";
  }
  return "node--medium";
}

// Decoration ignores picking, so that it does not take pointer events meant for the node or the
// graph.
Element& Plain(Element& parent, std::string_view cls) {
  Element& e = parent.Make<Element>();
  e.AddClass(cls);
  e.SetPicking(PickingMode::Ignore);
  return e;
}

bool Holds(std::span<const std::int32_t> ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool ValidSize(float w, float h) {
  return w > 0.0f && h > 0.0f && !std::isnan(w) && !std::isnan(h);
}

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

void StrokeLine(Painter& p, Vector2 from, Vector2 to, Colour colour, float width) {
  p.StrokeColor = colour;
  p.LineWidth = width;
  p.BeginPath();
  p.MoveTo(from);
  p.LineTo(to);
  p.Stroke();
}

// Dashes are 6 long with gaps of 4, and the last one is cut at the end point. A line of 25 gets 0
// to 6, 10 to 16 and 20 to 25.
void Dashed(Painter& p, Vector2 from, Vector2 to, Colour colour, float width) {
  const float length = Length(to - from);
  if (length <= 0.0f) return;
  const Vector2 dir = (to - from) / std::max(length, 0.001f);
  for (int k = 0; 10.0f * static_cast<float>(k) < length; ++k) {
    const float a = 10.0f * static_cast<float>(k);
    const float b = std::min(a + 6.0f, length);
    StrokeLine(p, from + dir * a, from + dir * b, colour, width);
  }
}

void Dot(Painter& p, Vector2 at, float radius, Colour colour) {
  p.FillColor = colour;
  p.BeginPath();
  p.Arc(at, radius, 0.0f, 6.2831853f);
  p.ClosePath();
  p.Fill();
}

// Dots start 4 along the line and follow every 7, so a line of 20 has them at 4, 11 and 18. Each
// lies on an outline dot one unit larger in radius, which gives it a dark rim.
void Dotted(Painter& p, Vector2 from, Vector2 to, Colour colour, float radius) {
  const float length = Length(to - from);
  if (length <= 0.0f) return;
  const Vector2 dir = (to - from) / length;
  for (float d = 4.0f; d < length; d += 7.0f) {
    Dot(p, from + dir * d, radius + 1.0f, UiPalette::Outline);
    Dot(p, from + dir * d, radius, colour);
  }
}

// Learned links between two regions: the painter has no gradient stroke, so
// the line is laid in short runs whose colours step from one ink to the other.
struct Gradient {
  bool Made = false;
  Colour From{};
  Colour To{};
};

// The grid is shared by all graphs and filled on first use, so a pair's inks are read once and
// later changes to them would not show. The order of the pair counts: (a, b) and (b, a) have
// separate cells, which keeps From at the line's start.
Gradient& LearnedGradient(TreeRegion a, TreeRegion b) {
  static std::array<Gradient, TreeGraph::RegionCount * TreeGraph::RegionCount> grid{};
  Gradient& g = grid[static_cast<std::size_t>(static_cast<int>(a) * TreeGraph::RegionCount +
                                              static_cast<int>(b))];
  if (!g.Made) {
    g.From = TreeRegions::Ink(a);
    g.To = TreeRegions::Ink(b);
    g.From.a = g.To.a = 1.0f;
    g.Made = true;
  }
  return g;
}

void LearnedLine(Painter& p, Vector2 from, Vector2 to, TreeRegion a, TreeRegion b) {
  if (a == b) {
    StrokeLine(p, from, to, TreeRegions::Ink(a), 3.0f);
    return;
  }
  const Gradient& g = LearnedGradient(a, b);
  constexpr int Runs = 8;
  for (int i = 0; i < Runs; ++i) {
    const float t0 = static_cast<float>(i) / Runs;
    const float t1 = static_cast<float>(i + 1) / Runs;
    // Each run takes the colour at its middle: the first of the eight mixes in 6.25% of the second
    // ink, the last 93.75%.
    const float t = (t0 + t1) * 0.5f;
    const Colour c{g.From.r + (g.To.r - g.From.r) * t, g.From.g + (g.To.g - g.From.g) * t,
                   g.From.b + (g.To.b - g.From.b) * t, 1.0f};
    StrokeLine(p, from + (to - from) * t0, from + (to - from) * t1, c, 3.0f);
  }
}

}  // namespace

// --- construction ---------------------------------------------------------

TreeGraph::OutlinedNode::OutlinedNode(sim::NodeKind kind) : _kind(kind) { _outline.reserve(8); }

// Hits follow the drawn hexagon or octagon, not the element's box, so the empty corners of the box
// let the pointer through. Before layout the size is zero and nothing is hit.
bool TreeGraph::OutlinedNode::ContainsPoint(Vector2 local) const noexcept {
  const Rect r = Layout();
  if (r.Width <= 0.0f || r.Height <= 0.0f) return false;
  ShapeElement::Points(NodeShape(_kind), Rect{0.0f, 0.0f, r.Width, r.Height}, 0.0f, _outline);
  return DistanceToOutlineSquared(local, _outline) <= 0.0f;
}

// Diameters in layout units before zoom. Bounds, placement, link ends and hit tests all read them
// here, so a change moves them together.
float TreeGraph::SizeOf(sim::NodeKind kind) noexcept {
  switch (kind) {
    case sim::NodeKind::Start:
      return 45.0f;
    case sim::NodeKind::Small:
      return 14.0f;
    case sim::NodeKind::Notable:
      return 36.0f;
    case sim::NodeKind::Ability:
      return 30.0f;
    case sim::NodeKind::Keystone:
      return 45.0f;
    default:
      return 30.0f;
  }
}

ShapeKind TreeGraph::NodeShape(sim::NodeKind kind) noexcept {
  return kind == sim::NodeKind::Keystone ? ShapeKind::Octagon : ShapeKind::Hex;
}

// Registers the shared glow texture on first use and returns its name, so the nodes refer to one
// image.
const std::string& TreeGraph::Glow() {
  if (!platform::Assets::Has(platform::AssetKind::Texture, GlowName)) {
    platform::Assets::Register<platform::Texture>(GlowName, [] {
      auto texture = std::make_shared<platform::Texture2D>(GlowName, 64, 64);
      texture->SetWrap(platform::WrapMode::Clamp);
      texture->SetFilter(platform::FilterMode::Bilinear);
      for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) {
          const float di = static_cast<float>(i) + 0.5f - 32.0f;
          const float dj = static_cast<float>(j) + 0.5f - 32.0f;
          const float d = std::sqrt(di * di + dj * dj);
          // The alpha falls in a straight line from about a quarter at the centre to zero at 27.2
          // pixels (0.85 of 32), so the glow ends before the texture's edge. The four middle
          // pixels, 0.71 from the centre, get 62 of 255.
          const float a = std::clamp(1.0f - (d / 32.0f) / 0.85f, 0.0f, 1.0f) * 0.25f * 255.0f;
          const float byte = std::nearbyint(a);  // halves to even
          texture->SetPixel(j, i, {1.0f, 1.0f, 1.0f, byte / 255.0f});
        }
      return std::static_pointer_cast<platform::Texture>(texture);
    });
  }
  return GlowName;
}

// With iconSlot set, the two icon elements are made even without an image, so that ShowStartClass
// can fill them later. A null shape pointer means that the caller does not need the shape element.
std::unique_ptr<TreeGraph::OutlinedNode> TreeGraph::BuildNode(sim::NodeKind kind, TreeRegion region,
                                                              const IconImage* icon, bool iconSlot,
                                                              ShapeElement** shape) {
  auto node = std::make_unique<OutlinedNode>(kind);
  node->AddClass("node");
  node->AddClass(KindClass(kind));
  node->AddClass(TreeRegions::ClassOf(region));
  ShapeElement& s = node->Make<ShapeElement>(NodeShape(kind));
  s.AddClass("shape--fill");
  s.AddClass("node-shape");
  if (shape != nullptr) *shape = &s;
  Plain(*node, "node-glow").SetStyle("background-image", ImageUrl(Glow()));
  const bool hasIcon = icon != nullptr && !icon->empty();
  if (hasIcon || iconSlot) {
    Element& shadow = Plain(*node, "node-icon-shadow");
    Element& image = Plain(*node, "node-icon");
    if (hasIcon) {
      shadow.SetStyle("background-image", ImageUrl(*icon));
      image.SetStyle("background-image", ImageUrl(*icon));
    }
  }
  auto& lock = node->Make<platform::ui::Label>();
  lock.AddClass("node-lock");
  lock.SetPicking(PickingMode::Ignore);
  lock.SetText(kind == sim::NodeKind::Keystone ? "" : "\u00D7");
  return node;
}

// Makes a node outside the graph, with relative position so that it flows in its parent's layout.
// It is not entered in _nodes, so Refresh does not touch it and its state stays as given.
std::unique_ptr<TreeGraph::OutlinedNode> TreeGraph::SampleNode(sim::NodeKind kind,
                                                               TreeRegion region, NodeState state,
                                                               const IconImage* icon) {
  auto node = BuildNode(kind, region, icon, false, nullptr);
  const std::string size = UiPalette::Px(SizeOf(kind));
  node->SetStyle("position", "relative");
  node->SetStyle("width", size);
  node->SetStyle("height", size);
  ApplyState(*node, state);
  return node;
}

// States other than Learned also carry the "unlearned" class, and Start carries nothing else.
void TreeGraph::ApplyState(Element& element, NodeState state) {
  std::array<bool, 7> on{};
  switch (state) {
    case NodeState::Learned:
      on[0] = true;
      break;
    case NodeState::Available:
      on[1] = on[4] = true;
      break;
    case NodeState::Reachable:
      on[2] = on[4] = true;
      break;
    case NodeState::Locked:
      on[3] = on[4] = true;
      break;
    case NodeState::Start:
      on[4] = true;
      break;
    case NodeState::Planned:
      on[5] = on[4] = true;
      break;
    case NodeState::Excluded:
      on[6] = on[4] = true;
      break;
  }
  // The whole list is written, including the classes that are off, so nothing of the previous
  // state remains.
  for (std::size_t i = 0; i < StateClasses.size(); ++i) element.EnableClass(StateClasses[i], on[i]);
}

Vector2 TreeGraph::LayoutOf(const sim::SkillNode& node) const noexcept {
  return {sim::ToSingle(node.Layout.X), sim::ToSingle(node.Layout.Y)};
}

// The layout gives a node's centre, while the style needs its top left corner: a Small node (14)
// at (100, 50) gets left 93 and top 43.
void TreeGraph::Place(Element& element, sim::NodeKind kind, Vector2 at) {
  const float size = SizeOf(kind);
  element.SetStyle("position", "absolute");
  element.SetStyle("width", UiPalette::Px(size));
  element.SetStyle("height", UiPalette::Px(size));
  element.SetStyle("left", Invariant(at.x - size / 2.0f) + "px");
  element.SetStyle("top", Invariant(at.y - size / 2.0f) + "px");
}

TreeGraph::TreeGraph(std::shared_ptr<const sim::SkillTree> tree, const RunIcons* runIcons)
    : _tree(std::move(tree)), _runIcons(runIcons) {
  _hitOutline.reserve(8);
  AddClass("tree-graph");
  SetClipsChildren(true);

  // The content size below comes from _bounds, so the nodes must be measured first.
  MeasureBounds();

  const float cx0 = std::min(_bounds.X, 0.0f), cy0 = std::min(_bounds.Y, 0.0f);
  const float cx1 = std::max(_bounds.XMax(), ContentWidth);
  const float cy1 = std::max(_bounds.YMax(), ContentHeight);
  _contentRect = Rect{cx0, cy0, cx1 - cx0, cy1 - cy0};
  _content = &Plain(*this, "tree-content");
  _content->SetStyle("position", "absolute");
  _content->SetStyle("left", "0px");
  _content->SetStyle("top", "0px");
  // Scaling from the top left corner is what makes offset + point * Zoom hold; with another
  // origin, NodeAt and the painted nodes would disagree.
  _content->SetStyle("transform-origin", "left top");
  _content->SetStyle("width", UiPalette::Px(std::max(_bounds.XMax(), ContentWidth)));
  _content->SetStyle("height", UiPalette::Px(std::max(_bounds.YMax(), ContentHeight)));

  // The order of adding sets the layers: cluster art at the back, then the links, then the nodes.
  AddClusterArt();

  _lines = &Plain(*_content, "tree-lines");
  _lines->SetStyle("position", "absolute");
  for (const char* side : {"left", "top", "right", "bottom"}) _lines->SetStyle(side, "0px");
  _lines->OnPaint([this](Painter& p) { DrawLines(p); });

  AddNodes();
  ListenForPointer();
  ApplyTransform();
}

// Finds the box around the nodes, counting their size and not just their centres, and the typical
// link length that sets the padding in FrameBox. An empty tree gets the default content size and
// keeps the initial spacing.
void TreeGraph::MeasureBounds() {
  const auto nodes = _tree->Nodes();
  if (nodes.empty()) {
    _bounds = Rect{0.0f, 0.0f, ContentWidth, ContentHeight};
  } else {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const sim::SkillNode& node : nodes) {
      const Vector2 p = LayoutOf(node);
      const float h = SizeOf(node.Kind) / 2.0f;
      x0 = std::min(x0, p.x - h), y0 = std::min(y0, p.y - h);
      x1 = std::max(x1, p.x + h), y1 = std::max(y1, p.y + h);
    }
    _bounds = Rect{x0, y0, x1 - x0, y1 - y0};
  }
  std::vector<float> lengths;
  for (const sim::SkillNode& node : nodes)
    for (std::int32_t linked : _tree->Links(node.Id)) {
      const sim::SkillNode* other = _tree->Get(linked);
      // A link listed at both ends is counted once, from the end with the lower id.
      if (linked <= node.Id || other == nullptr) continue;
      lengths.push_back(Length(LayoutOf(*other) - LayoutOf(node)));
    }
  if (!lengths.empty()) {
    std::sort(lengths.begin(), lengths.end());
    // The median is used so that a few long links do not stretch it: lengths 40, 50, 60 and 200
    // give 60. With an even count it is the upper of the middle two.
    _spacing = lengths[lengths.size() / 2];
  }
}

void TreeGraph::AddNodes() {
  const auto nodes = _tree->Nodes();
  _nodeOrder.reserve(nodes.size());
  for (const sim::SkillNode& node : nodes) {
    const IconImage* icon = nullptr;
    if (_runIcons != nullptr &&
        (node.Kind == sim::NodeKind::Notable || node.Kind == sim::NodeKind::Keystone))
      icon = &_runIcons->Large(node);
    auto element = BuildNode(node.Kind, TreeRegions::PaletteOf(node), icon,
                             node.Kind == sim::NodeKind::Start, nullptr);
    Place(*element, node.Kind, LayoutOf(node));
    const std::int32_t id = node.Id;
    element->On(EventType::PointerEnter, [this, id](Event&) {
      if (Hovered) Hovered(id);
    });
    element->On(EventType::PointerLeave, [this](Event&) {
      if (Hovered) Hovered(-1);
    });
    OutlinedNode* raw = element.get();
    _content->Add(std::move(element));
    _nodes.emplace(id, raw);
    // _nodeOrder keeps the order of _tree->Nodes(); Refresh pairs the two by index, so no node may
    // be skipped in this loop.
    _nodeOrder.push_back(raw);
  }
}

void TreeGraph::ListenForPointer() {
  // Event positions are turned into the graph's own coordinates, which the navigation methods and
  // _offset use.
  const auto local = [this](const Event& e) {
    return e.Position - Vector2(Layout().X, Layout().Y);
  };
  On(EventType::PointerDown, [this, local](Event& e) {
    if (!game::MobileInputMode::Enabled()) {
      MousePress(e.PointerId, e.Button, local(e));
      return;
    }
    if (e.Button != 0) return;
    // The pointer is captured only if the touch was accepted, so a third finger is left alone.
    if (BeginTouchNavigation(e.PointerId, local(e), NodeAt(local(e), HitGrace)))
      Capture(e.PointerId);
  });
  On(EventType::PointerMove, [this, local](Event& e) {
    if (game::MobileInputMode::Enabled())
      MoveTouchNavigation(e.PointerId, local(e));
    else
      MouseMove(e.PointerId, local(e));
  });
  On(EventType::PointerUp, [this](Event& e) {
    if (game::MobileInputMode::Enabled())
      EndTouchNavigation(e.PointerId);
    else
      MouseRelease(e.PointerId);
  });
  On(EventType::PointerCancel, [this](Event& e) {
    // Losing one finger drops the whole gesture, because the rest of a broken pinch must not end
    // as a tap.
    if (_touchPoints.contains(e.PointerId)) CancelTouchNavigation();
    if (e.PointerId == _panPointer) EndPan();
  });
  On(EventType::PointerCaptureLost, [this](Event& e) {
    if (_touchPoints.contains(e.PointerId)) CancelTouchNavigation();
    if (e.PointerId == _panPointer) EndPan();
  });
  On(EventType::Wheel, [this, local](Event& e) {
    // A wheel step with positive y shrinks the view to 0.9, others enlarge it by 1.1. The point
    // under the pointer stays in place unless the limits move it.
    ZoomBy(e.Delta.y > 0.0f ? 0.9f : 1.1f, local(e));
    e.StopPropagation();
  });
  // A gesture cannot finish once the graph has left its panel, so its state is dropped here;
  // otherwise the next press would be ignored as a second drag.
  On(EventType::DetachFromPanel, [this](Event&) { CancelNavigation(); });
  // The view size is known only after layout, so the zoom limits and the frame are worked out
  // again on each change.
  OnLayoutChanged([this](Element&, Rect, Rect) { Apply(); });
}

TreeGraph::~TreeGraph() = default;

// Puts an area's picture behind its keystone, centred on it. Areas without a registered texture
// are skipped.
void TreeGraph::AddClusterArt() {
  for (const sim::SkillNode& node : _tree->Nodes()) {
    if (node.Kind != sim::NodeKind::Keystone) continue;
    const std::string name = "TreeClusters/" + std::string(sim::TreeAreas::Name(node.Area));
    if (!platform::Assets::Has(platform::AssetKind::Texture, name)) continue;
    const Vector2 at = LayoutOf(node);
    Element& art = Plain(*_content, "tree-cluster-art");
    art.SetStyle("position", "absolute");
    art.SetStyle("width", UiPalette::Px(ClusterArtSize));
    art.SetStyle("height", UiPalette::Px(ClusterArtSize));
    art.SetStyle("left", Invariant(at.x - ClusterArtSize / 2.0f) + "px");
    art.SetStyle("top", Invariant(at.y - ClusterArtSize / 2.0f) + "px");
    art.SetStyle("background-image", ImageUrl(name));
    art.SetStyle("opacity", "0.58");
  }
}

Element* TreeGraph::NodeElement(std::int32_t id) const {
  const auto it = _nodes.find(id);
  return it == _nodes.end() ? nullptr : it->second;
}

void TreeGraph::ShowStartClass(sim::ClassId cls) {
  _startClass = cls;
  const IconImage* sprite = _runIcons != nullptr ? &_runIcons->ForClass(cls) : nullptr;
  // The value "none" clears the picture of the class shown before when the new one has no sprite.
  const std::string value = sprite != nullptr && !sprite->empty() ? ImageUrl(*sprite) : "none";
  for (const sim::SkillNode& node : _tree->Nodes()) {
    if (node.Kind != sim::NodeKind::Start) continue;
    Element* element = NodeElement(node.Id);
    if (element == nullptr) continue;
    for (const auto& child : element->Children())
      if (child->HasClass("node-icon") || child->HasClass("node-icon-shadow"))
        child->SetStyle("background-image", value);
  }
}

// --- refresh and paint ----------------------------------------------------

std::uint64_t TreeGraph::Key(std::int32_t a, std::int32_t b) noexcept {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b));
  const auto hi = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

// Has two parts with separate checks: the links are rebuilt only if the learned nodes, path or
// plan changed, while node states are asked for on every call and written only where the look
// differs.
void TreeGraph::Refresh(const StateFunction& stateOf, Ids path, Ids learned, const TreePlan* plan) {
  // Keyed by what the links are drawn from (and the plan's revision), never
  // by where it lives: a learned list rebuilt may sit where the last one did.
  const auto same = [](const auto& now, const std::vector<std::int32_t>& drawn) {
    return std::equal(now.begin(), now.end(), drawn.begin(), drawn.end());
  };
  const std::int64_t version = plan != nullptr ? static_cast<std::int64_t>(plan->Version) : -1;
  const bool changed = !_drawn || version != _drawnPlan || !same(learned, _learned) ||
                       !same(path, _drawnPath) ||
                       (plan != nullptr && !same(plan->Nodes(), _drawnPlanned));
  // Stored even if nothing changed, as the caller may pass another object with equal content.
  // DrawLines reads through this pointer later, so the plan must live until the next Refresh
  // replaces it.
  _plan = plan;
  if (changed) {
    _drawn = true;
    _drawnPlan = version;
    if (plan != nullptr)
      _drawnPlanned.assign(plan->Nodes().begin(), plan->Nodes().end());
    else
      _drawnPlanned.clear();
    _learned.assign(learned.begin(), learned.end());
    _drawnPath.assign(path.begin(), path.end());
    _pathEdges.clear();
    if (!_drawnPath.empty()) {
      std::int32_t previous = -1;
      // The path lists nearest nodes first but not the node it grows from. The first learned or
      // planned neighbour serves as that root: path 5, 8 beside learned node 2 gives the edges 2-5
      // and 5-8. Without such a neighbour the edges begin at 5-8.
      for (std::int32_t linked : _tree->Links(_drawnPath.front()))
        if (Holds(learned, linked) || (plan != nullptr && plan->Contains(linked))) {
          previous = linked;
          break;
        }
      for (std::int32_t id : _drawnPath) {
        if (previous >= 0) _pathEdges.insert(Key(previous, id));
        previous = id;
      }
    }
  }

  _pulsing.clear();
  for (std::size_t i = 0; i < _nodeOrder.size(); ++i) {
    const sim::SkillNode& node = _tree->Nodes()[i];
    OutlinedNode* element = _nodeOrder[i];
    const NodeState s = stateOf ? stateOf(node) : NodeState::Locked;
    // This stands before the early continue, so planned nodes whose look did not change keep
    // pulsing.
    if (s == NodeState::Planned) _pulsing.push_back(element);
    const bool onPath = Holds(_drawnPath, node.Id);
    // State and path flag are packed into one number, so one comparison covers both: Planned (5)
    // on the path is 11, off it 10.
    const int look = static_cast<int>(s) * 2 + (onPath ? 1 : 0);
    auto [it, added] = _lastLook.try_emplace(node.Id, look);
    if (!added && it->second == look) continue;
    it->second = look;
    ++_lookWrites;
    ApplyState(*element, s);
    element->EnableClass("node--path", onPath);
    // Leaving Planned always changes the look, so this line is reached and removes the scale that
    // Pulse wrote last. Otherwise the node would stay at that size.
    if (s != NodeState::Planned) element->ClearStyle("scale");
  }

  if (changed) {
    _linksDirty = true;
    ++_repaints;
    _lines->MarkDirtyRepaint();
  }
}

// Moves just the nodes that the last Refresh found planned; the scale text is built once and
// shared among them.
void TreeGraph::Pulse(float time) {
  const float scale = 1.0f + 0.12f * Motion::Pulse(time);
  const std::string value = HudWrite::Scale(scale, scale);
  for (Element* element : _pulsing) element->SetStyle("scale", value);
}

void TreeGraph::DrawLines(Painter& p) {
  _linksDirty = false;
  const auto nodes = _tree->Nodes();
  const auto isPlanned = [&](std::int32_t id) { return _plan != nullptr && _plan->Contains(id); };
  const auto isLearned = [&](std::int32_t id) { return Holds(_learned, id); };
  for (const sim::SkillNode& node : nodes)
    for (std::int32_t linkedId : _tree->Links(node.Id)) {
      // A link listed by both nodes is drawn from the lower id only, which keeps it from being
      // painted twice.
      if (linkedId < node.Id) continue;
      const sim::SkillNode* linked = _tree->Get(linkedId);
      if (linked == nullptr) continue;
      Vector2 from = LayoutOf(node), to = LayoutOf(*linked);
      const float a = SizeOf(node.Kind) / 2.0f, b = SizeOf(linked->Kind) / 2.0f;
      const float len = Length(to - from);
      // Nodes that touch or overlap leave no gap to draw in: two Small nodes need more than 7 + 7
      // between their centres. This also drops zero lengths before the division below.
      if (len <= a + b) continue;
      const bool bothLearned = isLearned(node.Id) && isLearned(linkedId);
      // A planned link needs a planned node at one end and a planned or learned node at the other.
      // Two learned ends do not count, so existing links keep their learned look.
      const bool planned = _plan != nullptr && (isPlanned(node.Id) || isPlanned(linkedId)) &&
                           (isPlanned(node.Id) || isLearned(node.Id)) &&
                           (isPlanned(linkedId) || isLearned(linkedId));
      const bool onPath = _pathEdges.contains(Key(node.Id, linkedId));
      const bool cluster = node.Area == linked->Area && (node.Kind == sim::NodeKind::Keystone ||
                                                         linked->Kind == sim::NodeKind::Keystone);
      const Vector2 dir = (to - from) / len;
      // The ends are drawn in to the nodes' half sizes: with two Small nodes 50 apart the line
      // runs from 7 to 43.
      from += dir * a;
      to -= dir * b;
      if (cluster) {
        // Planned wins over path, and path over learned or not. The plain links further down use
        // the same order.
        const Colour colour = planned        ? UiPalette::Ember
                              : onPath       ? UiPalette::Sandstone
                              : !bothLearned ? UiPalette::StoneHi
                                             : TreeRegions::Ink(TreeRegions::PaletteOf(node));
        Dotted(p, from, to, colour, planned || onPath || bothLearned ? 2.1f : 1.25f);
        continue;
      }
      // A wider dark line goes down first, so that the coloured stroke or dashes on top get an
      // outline.
      StrokeLine(p, from, to, UiPalette::Outline, 4.8f);
      if (planned)
        Dashed(p, from, to, UiPalette::Ember, 2.5f);
      else if (onPath)
        Dashed(p, from, to, UiPalette::Sandstone, 2.0f);
      else if (!bothLearned)
        StrokeLine(p, from, to, UiPalette::Stone, 1.5f);
      else
        LearnedLine(p, from, to, TreeRegions::PaletteOf(node), TreeRegions::PaletteOf(*linked));
    }
}

// --- navigation -----------------------------------------------------------

bool TreeGraph::ViewSize(float& w, float& h) const noexcept {
  const Rect r = Element::ContentRect();
  w = r.Width;
  h = r.Height;
  return ValidSize(w, h);
}

// Solves offset + centre * zoom = view / 2. A tree centred on (500, 500) at zoom 0.5 in a view of
// 800 by 600 gets the offset (150, 50).
void TreeGraph::CentreWhole(float w, float h, float zoom) {
  const Vector2 centre{_bounds.X + _bounds.Width / 2.0f, _bounds.Y + _bounds.Height / 2.0f};
  _offset = Vector2(w, h) / 2.0f - centre * zoom;
}

// Works out the smallest zoom for the present view, then either frames the learned nodes again or
// brings the player's own zoom and offset within limits. Code that changes _offset or Zoom for the
// player must clear _followFrame first, or the change is overwritten here.
void TreeGraph::Apply() {
  float w = 0.0f, h = 0.0f;
  if (!ViewSize(w, h)) {
    ApplyTransform();
    return;
  }
  // The inset is taken off twice because the tree is centred, which leaves the same room above as
  // below. The cap of a third keeps at least a third of the height for the tree.
  const float inset = std::min(_bottomInset, h / 3.0f);
  const float m = std::min(FitZoom(_bounds, w, h - 2.0f * inset, FitMargin), MaxZoom);
  const float old = MinZoom;
  MinZoom = m;
  if (_followFrame) {
    FrameOn(_frameBox, Rect{0.0f, 0.0f, w, h});
    return;
  }
  // A view that was fully zoomed out stays so when the limit moves, for example after a resize.
  // Other zooms are kept unless they fall below the new minimum.
  if (Zoom < m || (m != old && Zoom == old)) {
    Zoom = m;
    CentreWhole(w, h, m);
  }
  _offset = ClampOffset(_offset, _bounds, Zoom, Vector2(w, h));
  ApplyTransform();
}

// The tighter axis decides: a box of 1000 by 500 in a view of 840 by 640 with margin 20 gives the
// smaller of 0.8 and 1.2. The lower bounds of 1 prevent division by zero and negative zooms in
// tiny views.
float TreeGraph::FitZoom(Rect box, float width, float height, float margin) {
  const float m2 = 2.0f * margin;
  return std::min(std::max(width - m2, 1.0f) / std::max(box.Width, 1.0f),
                  std::max(height - m2, 1.0f) / std::max(box.Height, 1.0f));
}

// Keeps at least k of the content inside the view, where k is half of the shorter of the two.
// Content of 1000 from 0 in a view of 400 may have offsets from -800 to 200; content of 200 may
// have -100 to 300.
float TreeGraph::ClampAxis(float offset, float start, float length, float view) {
  const float k = std::min(length, view) / 2.0f;
  if (offset < k - length - start) offset = k - length - start;
  if (offset > view - k - start) offset = view - k - start;
  return offset;
}

Vector2 TreeGraph::ClampOffset(Vector2 offset, Rect bounds, float zoom, Vector2 view) {
  return {ClampAxis(offset.x, bounds.X * zoom, bounds.Width * zoom, view.x),
          ClampAxis(offset.y, bounds.Y * zoom, bounds.Height * zoom, view.y)};
}

void TreeGraph::FrameOn(Rect box, Rect view) {
  // A box without size, as FrameBox returns when it finds no node, gives no zoom to fit. The view
  // then centres on that point at zoom 1, or at MinZoom if that is larger.
  if (box.Width > 0.0f && box.Height > 0.0f) {
    const float z = std::min(FitZoom(box, view.Width, view.Height, 0.0f), FrameMaxZoom);
    Zoom = z < MinZoom ? MinZoom : std::min(z, MaxZoom);
  } else {
    Zoom = std::max(MinZoom, 1.0f);
  }
  // Puts the middle of the box on the middle of the view. It uses the new Zoom, so it must follow
  // the choice above.
  _offset = Vector2(view.X, view.Y) + Vector2(view.Width, view.Height) / 2.0f -
            (Vector2(box.X, box.Y) + Vector2(box.Width, box.Height) / 2.0f) * Zoom;
  ApplyTransform();
}

// Encloses the centres of the start node and the learned nodes, then pads by a multiple of the
// link spacing so that neighbours come into view. Ids that the tree does not know are skipped.
Rect TreeGraph::FrameBox(const sim::SkillTree& tree, Ids learned, std::int32_t start,
                         float spacing) {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const auto add = [&](const sim::SkillNode* node) {
    if (node == nullptr) return;
    const float x = sim::ToSingle(node->Layout.X);
    const float y = sim::ToSingle(node->Layout.Y);
    if (!any) {
      x0 = x1 = x, y0 = y1 = y, any = true;
      return;
    }
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  };
  add(tree.Get(start));
  for (std::int32_t id : learned) add(tree.Get(id));
  if (!any) return Rect{500.0f, 470.0f, 0.0f, 0.0f};
  const float pad = spacing * FramePadSpacings;
  return Rect{x0 - pad, y0 - pad, x1 - x0 + 2.0f * pad, y1 - y0 + 2.0f * pad};
}

void TreeGraph::Frame(Ids learned, std::int32_t start) {
  _frameBox = FrameBox(*_tree, learned, start, _spacing);
  _followFrame = true;
  Apply();
}

// Frames for a size given by the caller, without waiting for layout. Following stays on, so the
// next Apply with a real size frames the same box again.
void TreeGraph::Frame(Ids learned, std::int32_t start, float width, float height) {
  MinZoom = std::min(FitZoom(_bounds, width, height, FitMargin), MaxZoom);
  _frameBox = FrameBox(*_tree, learned, start, _spacing);
  _followFrame = true;
  FrameOn(_frameBox, Rect{0.0f, 0.0f, width, height});
}

void TreeGraph::ZoomBy(float factor, Vector2 around) {
  _followFrame = false;
  const float z = std::clamp(Zoom * factor, MinZoom, MaxZoom);
  // Keeps the content point under "around" fixed, and so needs the old Zoom, which is replaced on
  // the next line. From offset 0 and zoom 1, a factor of 1.1 around (100, 50) gives the offset
  // (-10, -5).
  _offset = around - (around - _offset) / Zoom * z;
  Zoom = z;
  float w = 0.0f, h = 0.0f;
  // Fully zoomed out, the tree is centred whole rather than left where the zoom point would put
  // it.
  if (z <= MinZoom && ViewSize(w, h)) CentreWhole(w, h, z);
  Apply();
}

void TreeGraph::ApplyTransform() {
  HudWrite::Style(*_content, "translate", HudWrite::Translate(_offset.x, _offset.y),
                  _translateShown);
  HudWrite::Style(*_content, "scale", HudWrite::Scale(Zoom, Zoom), _scaleShown);
}

// Insets that differ only by float noise are ignored, which saves a new layout of the view. The
// tiny fixed floor makes 0 against 0 count as equal, since the relative tolerance is zero there.
void TreeGraph::SetBottomInset(float inset) {
  const float larger = std::max(std::fabs(inset), std::fabs(_bottomInset));
  if (std::fabs(inset - _bottomInset) <
      std::max(1e-6f * larger, 8.0f * std::numeric_limits<float>::denorm_min()))
    return;
  _bottomInset = inset;
  Apply();
}

// Returns 0 for a point inside or on the outline, otherwise the squared distance to the nearest
// edge. The outline must be convex and run clockwise on a screen with y downwards. For the square
// (0, 0), (10, 0), (10, 10), (0, 10), the point (13, 5) gives 9.
float TreeGraph::DistanceToOutlineSquared(Vector2 point, const std::vector<Vector2>& outline) {
  if (outline.empty()) return 0.0f;
  bool inside = true;
  float best = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vector2 a = outline[i];
    const Vector2 b = outline[(i + 1) % outline.size()];
    if ((point.y - a.y) * (b.x - a.x) - (point.x - a.x) * (b.y - a.y) < 0.0f) inside = false;
    const Vector2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = 0.0f;
    // The nearest point is held between the edge's two ends. An edge of zero length keeps t at 0
    // and is measured from its first point.
    if (len2 > 0.0f)
      t = std::clamp(((point.x - a.x) * ab.x + (point.y - a.y) * ab.y) / len2, 0.0f, 1.0f);
    const Vector2 d = point - (a + ab * t);
    best = std::min(best, d.x * d.x + d.y * d.y);
  }
  return inside ? 0.0f : best;
}

// Returns the id of the node at a point of the view, or -1. The grace is in view units and does
// not shrink with the zoom, so small nodes stay easy to hit when zoomed out.
std::int32_t TreeGraph::NodeAt(Vector2 point, float grace) {
  grace = std::max(grace, 0.0f);
  std::int32_t best = -1;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const sim::SkillNode& node : _tree->Nodes()) {
    const Vector2 c = _offset + LayoutOf(node) * Zoom;
    const float s = SizeOf(node.Kind) * Zoom;
    // A cheap box test sorts out distant nodes before the outline is built.
    if (std::fabs(point.x - c.x) > grace + s / 2.0f || std::fabs(point.y - c.y) > grace + s / 2.0f)
      continue;
    ShapeElement::Points(NodeShape(node.Kind), Rect{c.x - s / 2.0f, c.y - s / 2.0f, s, s}, 0.0f,
                         _hitOutline);
    if (DistanceToOutlineSquared(point, _hitOutline) > grace * grace) continue;
    const Vector2 d = point - c;
    const float d2 = d.x * d.x + d.y * d.y;
    // Where grace areas overlap, the nearest centre wins, and on a tie the lower id, so the result
    // does not depend on node order.
    if (d2 < bestDistance || (d2 == bestDistance && node.Id < best)) {
      best = node.Id;
      bestDistance = d2;
    }
  }
  return best;
}

void TreeGraph::Capture(int pointer) {
  if (platform::ui::Panel* panel = OwnerPanel()) panel->CapturePointer(pointer, *this);
}

void TreeGraph::Release(int pointer) {
  platform::ui::Panel* panel = OwnerPanel();
  // The capture is released only while this graph holds it, so one that has passed to another
  // element is left alone.
  if (panel != nullptr && panel->Capturing(pointer) == this) panel->ReleasePointer(pointer);
}

// A node is clicked on the press itself. A press on the background starts a pan and becomes a
// click only on release, if the pointer hardly moved.
void TreeGraph::MousePress(int pointer, int button, Vector2 at) {
  if (button != 0 || _dragging) return;
  const std::int32_t id = NodeAt(at, HitGrace);
  if (id >= 0) {
    if (Clicked) Clicked(id);
    return;
  }
  _panMoved = false;
  _dragging = true;
  _panPointer = pointer;
  _dragFrom = _panStart = at;
  Capture(pointer);
}

void TreeGraph::MouseMove(int pointer, Vector2 at) {
  if (!_dragging || pointer != _panPointer) return;
  const Vector2 moved = at - _panStart;
  // The limit is 10 units from the press point, so a move of (6, 8) reaches it. Once set, the flag
  // stays, and dragging back to the start does not make a click.
  _panMoved = _panMoved || moved.x * moved.x + moved.y * moved.y >= 100.0f;
  const Vector2 delta = at - _dragFrom;
  // Must come before Apply, which would otherwise put the frame back and undo the pan.
  if (delta.x * delta.x + delta.y * delta.y >= 1e-10f) _followFrame = false;
  _offset += delta;
  _dragFrom = at;
  Apply();
}

void TreeGraph::MouseRelease(int pointer) {
  if (!_dragging || pointer != _panPointer) return;
  const bool moved = _panMoved;
  // The drag is closed before the callback, so a handler that starts something new finds no pan
  // under way.
  EndPan();
  if (!moved && BackgroundClicked) BackgroundClicked();
}

void TreeGraph::EndPan() {
  const int old = _panPointer;
  _dragging = false;
  // Cleared before Release, so that a capture-lost event raised by it would no longer match this
  // pointer.
  _panPointer = -1;
  _touchNode = -1;
  if (old >= 0) Release(old);
}

// Accepts at most two fingers. The second one makes the gesture a pinch: the touched node is
// forgotten and _panMoved is set, so that lifting the fingers does not count as a tap.
bool TreeGraph::BeginTouchNavigation(int pointer, Vector2 at, std::int32_t node) {
  if (_touchPoints.contains(pointer) || _touchPoints.size() >= 2) return false;
  if (_touchPoints.size() == 1) {
    node = -1;
    _panMoved = true;
  } else {
    _panStart = at;
    _panMoved = false;
  }
  _touchNode = node;
  _touchPoints[pointer] = at;
  return true;
}

bool TreeGraph::TouchSpan(Vector2& centre, float& distance) const {
  if (_touchPoints.size() != 2) return false;
  const Vector2 a = _touchPoints.begin()->second;
  const Vector2 b = std::next(_touchPoints.begin())->second;
  centre = (a + b) / 2.0f;
  distance = Length(b - a);
  return true;
}

void TreeGraph::MoveTouchNavigation(int pointer, Vector2 at) {
  const auto it = _touchPoints.find(pointer);
  if (it == _touchPoints.end()) return;
  if (_touchPoints.size() == 1) {
    const Vector2 moved = at - _panStart;
    _panMoved = _panMoved || moved.x * moved.x + moved.y * moved.y >= 100.0f;
    const Vector2 delta = at - it->second;
    if (delta.x * delta.x + delta.y * delta.y >= 1e-10f) _followFrame = false;
    _offset += delta;
    it->second = at;
  } else {
    Vector2 c0{0.0f}, c1{0.0f};
    float d0 = 0.0f, d1 = 0.0f;
    // The span is measured before and after this finger's new point is stored; the difference
    // between the two is the pinch.
    TouchSpan(c0, d0);
    it->second = at;
    TouchSpan(c1, d1);
    // Fingers going from 100 to 120 apart zoom by 1.2 around their old centre, and the shift below
    // then follows the centre's movement. Spans of 1 or less are skipped, as their ratio would
    // jump.
    if (d0 > 1.0f && d1 > 1.0f) ZoomBy(d1 / d0, c0);
    const Vector2 delta = c1 - c0;
    if (delta.x * delta.x + delta.y * delta.y >= 1e-10f) _followFrame = false;
    _offset += delta;
  }
  Apply();
}

void TreeGraph::EndTouchNavigation(int pointer) {
  // Erasing first means that a pointer already ended or cancelled has no further effect, even if
  // Release below raises another event for it.
  if (!_touchPoints.erase(pointer)) return;
  const std::int32_t tapped = _touchNode;
  const bool moved = _panMoved || !_touchPoints.empty();
  _touchNode = -1;
  // After a pinch the remaining finger may go on panning, but lifting it must not act as a tap.
  if (!_touchPoints.empty()) _panMoved = true;
  Release(pointer);
  if (moved) return;
  if (tapped >= 0) {
    if (Clicked) Clicked(tapped);
  } else if (BackgroundClicked) {
    BackgroundClicked();
  }
}

// The ids are copied and the points cleared before anything is released, so a capture-lost handler
// run by Release finds no touch to cancel again. No click callback is made.
void TreeGraph::CancelTouchNavigation() {
  std::vector<int> pointers;
  for (const auto& [id, at] : _touchPoints) pointers.push_back(id);
  _touchPoints.clear();
  _touchNode = -1;
  _panMoved = true;
  for (int id : pointers) Release(id);
}

void TreeGraph::CancelNavigation() {
  CancelTouchNavigation();
  EndPan();
}

}  // namespace ui

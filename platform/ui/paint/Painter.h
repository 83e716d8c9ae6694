#pragma once
// The vector painter: paths of lines and arcs, filled by the non-zero rule
// or stroked, tessellated by our own code into a mesh writer. With
// anti-aliasing on, every filled or stroked region gets a fringe `Fringe`
// units wide outside it whose alpha falls to zero; the region's own
// triangles cover exactly the shape (arcs within `Tolerance`).
#include <cstdint>
#include <vector>

#include "platform/ui/paint/MeshWriter.h"

namespace platform::ui {

enum class LineCap : std::uint8_t { Butt = 0, Round = 1 };
enum class LineJoin : std::uint8_t { Miter = 0, Round = 1 };
enum class ArcDirection : std::uint8_t { Clockwise = 0, CounterClockwise = 1 };

class Painter {
 public:
  explicit Painter(MeshWriter& out) : _out(&out) {}

  float LineWidth = 1.0f;
  Color StrokeColor = Colors::Black;
  Color FillColor = Colors::White;
  LineCap Cap = LineCap::Butt;
  LineJoin Join = LineJoin::Miter;
  // A miter longer than this many half widths is bevelled.
  float MiterLimit = 10.0f;
  // The greatest distance between an arc and its chords.
  float Tolerance = 0.1f;
  bool AntiAlias = true;
  float Fringe = 1.0f;

  void BeginPath();
  void MoveTo(Vector2 point);
  void LineTo(Vector2 point);
  // Angles in radians from +x; with y down, clockwise turns from +x to +y.
  // Joins the current point to the arc's start with a line.
  void Arc(Vector2 centre, float radius, float startAngle, float endAngle,
           ArcDirection direction = ArcDirection::Clockwise);
  void ClosePath();
  void Fill();
  void Stroke();

  MeshWriter& Output() noexcept { return *_out; }
  // Trades working buffers with another painter (its settings and output
  // stay): whoever paints every frame hands one set from painter to painter
  // instead of each new painter growing its own.
  void SwapScratch(Painter& other) noexcept;

 private:
  struct SubPath {
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
    bool Closed = false;
  };
  struct Edge {
    Vector2 A{0.0f};
    Vector2 B{0.0f};
  };
  void Push(Vector2 point);
  // Edges `innerA` and `innerB` (edge i runs from point i) meet a
  // neighbouring piece and get no fringe; the others are on the outline.
  static constexpr std::size_t None = static_cast<std::size_t>(-1);
  void Convex(const Vector2* points, std::size_t count, Color color, std::size_t innerA = None,
              std::size_t innerB = None);
  void FringeEdge(Vector2 a, Vector2 b, Vector2 outward, Color color);
  void Corner(Vector2 at, Vector2 from, Vector2 to, Color color);
  void Fan(Vector2 centre, float startAngle, float sweep, float radius);
  int Winding(Vector2 point) const noexcept;

  MeshWriter* _out;
  std::vector<Vector2> _points;
  std::vector<SubPath> _paths;
  // Scratch kept between calls.
  std::vector<Edge> _edges;
  std::vector<float> _ys;
  std::vector<std::vector<float>> _cuts;
  struct Crossing {
    float X = 0.0f;
    float XTop = 0.0f;
    float XBottom = 0.0f;
    int Direction = 0;
  };
  std::vector<Crossing> _active;
  std::vector<Vector2> _poly;
};

}  // namespace platform::ui

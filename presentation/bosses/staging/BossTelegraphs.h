#pragma once
// A telegraph painter: draws a list of ground shapes through quads cloned
// from a prototype footprint renderer, pooled under a parent. Shapes drawn
// under a key stay live while the key holds; a new key sends them to a short
// outgoing fade, and an empty list ends them (a pop, or a shatter in the
// cancel colour when cancelled).
#include <span>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace presentation {

class BossTelegraphs {
 public:
  static constexpr float OutgoingSeconds = 0.25f;
  static constexpr float PopSeconds = 0.16f;
  static constexpr float ShatterSeconds = 0.3f;
  static constexpr float PolygonKind = 12.0f;
  // The most path points a polyline carries.
  static constexpr int PolyMax = 32;

  // One ground shape handed to the footprint shader. Offsets in A, B, C,
  // Radii and Wall are relative to Centre, in the quad's own frame.
  struct Shape {
    sim::Vec2 Centre{};
    // Full extent along the quad's local x (the length axis) and y, metres.
    sim::Vec2 Size{};
    float Yaw = 0.0f;
    float Kind = 0.0f;
    float ArcCos = 0.0f;
    float Corner = 0.0f;
    float FillMode = 0.0f;
    // Drawn in this colour, a little higher, when its alpha is above 0.
    platform::Color Accent{0.0f, 0.0f, 0.0f, 0.0f};
    // The shape carries its own Progress, Left and Fade.
    bool Own = false;
    float Progress = 0.0f;
    float Left = 0.0f;
    float Fade = 0.0f;
    platform::Vector4 A{0.0f};
    platform::Vector4 B{0.0f};
    platform::Vector4 C{0.0f};
    platform::Vector4 Radii{0.0f};
    // A clipping circle: offset x, offset y, radius, 0.
    platform::Vector4 Wall{0.0f};
    // The caller's path points; shapes refer to them and never copy them.
    std::span<const platform::Vector4> Poly;
    platform::Vector4 PolyInfo{0.0f};
    // Stacked layers that together cover as one body.
    int Layers = 0;
    float Front = 0.0f;
  };

  static Shape Circle(sim::Vec2 centre, sim::SimScalar radius);
  static Shape Lane(sim::Vec2 from, sim::Vec2 to, sim::SimScalar halfWidth);
  // A lane cut by the arena wall; a lane without length faces +x.
  static Shape LaneClip(sim::Vec2 from, sim::Vec2 to, sim::SimScalar halfWidth,
                        sim::Vec2 wallCentre, sim::SimScalar wallRadius);
  static Shape Sector(sim::Vec2 centre, sim::Vec2 direction, sim::SimScalar reach,
                      float halfArcDegrees);
  // A sector from origin toward aim that reaches past the seat's circle.
  static Shape SectorClip(sim::Vec2 origin, sim::Vec2 aim, float halfArcDegrees,
                          sim::SimScalar halfWidth, sim::Vec2 seat, sim::SimScalar radius);
  static Shape Ring(sim::Vec2 centre, sim::SimScalar radius, sim::SimScalar thickness);
  static Shape RingWalled(sim::Vec2 centre, sim::SimScalar radius, sim::SimScalar thickness,
                          sim::Vec2 wallCentre, sim::SimScalar wallRadius);
  // The path from points[first] on, at most PolyMax points, written into the
  // caller's buffer (PolyMax entries) that the shape then refers to; at holds
  // each point's distance along the path, origin..origin + reach the
  // stretch that fills.
  static Shape Polyline(std::span<const sim::Vec2> points, std::span<const float> at, int first,
                        float halfWidth, float origin, float reach,
                        std::span<platform::Vector4> buffer);
  // Shadows of up to six pillars cast from light across an arena.
  static Shape ArenaShadows(sim::Vec2 centre, sim::SimScalar radius,
                            std::span<const sim::Vec2> pillars, sim::Vec2 light, float length,
                            float halfWidth);
  // The opacity of one of Layers stacked copies that cover as one 0.55 body.
  static float BodyOf(const Shape& shape) noexcept;

  BossTelegraphs(platform::MeshRenderer* prototype, platform::Transform& parent, std::string name);
  ~BossTelegraphs() = default;
  BossTelegraphs(const BossTelegraphs&) = delete;
  BossTelegraphs& operator=(const BossTelegraphs&) = delete;

  void Telegraph(std::span<const Shape> shapes, platform::Color colour, float progress,
                 float secondsLeft, bool cancelled, int key);
  // Draws without changing the key.
  void Telegraph(std::span<const Shape> shapes, platform::Color colour, float progress,
                 float secondsLeft, bool cancelled);
  bool Showing() const;
  void Clear();

  int QuadCount() const noexcept { return static_cast<int>(_quads.size()); }
  // The quads in use this frame (live, outgoing and ending).
  int DrawnQuads() const noexcept { return _drawn; }
  platform::MeshRenderer* Quad(int index) const;

 private:
  struct Fading {
    std::vector<Shape> Shapes;
    platform::Color Colour{1.0f};
    float Progress = 1.0f;
    float Since = 0.0f;
    float Seconds = 0.0f;
    // 0 outgoing, 1 pop, 2 shatter.
    int Kind = 0;
  };

  platform::MeshRenderer* TakeQuad();
  void Paint(const Shape& shape, platform::Color colour, float progress, float flash, float alpha,
             float grow);
  void HideFrom(int used);

  platform::Ref<platform::MeshRenderer> _prototype;
  platform::Ref<platform::GameObject> _root;
  std::vector<platform::Ref<platform::MeshRenderer>> _quads;
  std::vector<Shape> _live;
  platform::Color _liveColour{1.0f};
  float _liveProgress = 0.0f;
  bool _hasKey = false;
  int _key = 0;
  std::vector<Fading> _fading;
  int _drawn = 0;
  platform::PropertyBlock _block;
};

}  // namespace presentation

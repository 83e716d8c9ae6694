#pragma once
// A telegraph painter: draws ground shapes through quads cloned from a
// prototype footprint renderer, pooled under a parent and never destroyed
// while a fight runs. The live warning stays while its key holds; a new key
// sends the old shapes to a short outgoing fade, and an empty list ends them
// (a pop, or a shatter in the cancel colour when cancelled). Painted marks
// and shadows have pools of their own.
#include <cstdint>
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

  // One pooled ground quad: a root named after its pool and three clones of
  // the prototype's object under it, each renderer's block with room for all
  // the values a paint sets, so a quad first painted in a fight allocates
  // nothing there.
  struct Quad {
    platform::Ref<platform::GameObject> Root;
    platform::Ref<platform::MeshRenderer> Fill;
    platform::Ref<platform::MeshRenderer> Rim;
    platform::Ref<platform::MeshRenderer> Front;
    // A new quad under parent, its root inactive; empty renderers when the
    // prototype's object carries none.
    static Quad Make(const platform::MeshRenderer& prototype, platform::Transform& parent,
                     const std::string& name);
  };

  // How the last live telegraph ended.
  enum class Ending : std::int32_t { None = 0, Pop = 1, Shatter = 2 };

  // Fades of a finished, a cancelled and a replaced warning.
  static constexpr float PopSeconds = 0.15f;
  static constexpr float ShatterSeconds = 0.2f;
  static constexpr float OutgoingSeconds = 0.15f;
  // Lifts above the floor, metres.
  static constexpr float ShapeLift = 0.08f;
  static constexpr float AccentLift = 0.083f;
  static constexpr float ShadowLift = 0.04f;
  // Shadows fainter than this are hidden.
  static constexpr float ShadowFloor = 0.002f;

  BossTelegraphs(platform::MeshRenderer* prototype, platform::Transform& parent, std::string name);
  ~BossTelegraphs() = default;
  BossTelegraphs(const BossTelegraphs&) = delete;
  BossTelegraphs& operator=(const BossTelegraphs&) = delete;

  // The live pass under key 0, then the outgoing pass.
  void Telegraph(std::span<const Shape> shapes, platform::Color colour, float progress,
                 float secondsLeft, bool cancelled);
  // The live pass under `key`: a new key lets the old shapes fade out.
  void Telegraph(std::span<const Shape> shapes, platform::Color colour, float progress,
                 float secondsLeft, bool cancelled, int key);
  bool Showing() const noexcept;
  // Quads made ahead (switched off) for this many live shapes (and as many
  // outgoing), painted marks and shadows, with room for the live shapes kept
  // across frames: done as the room is built, so its fight makes none. The
  // presentation stream is left where it was.
  void Reserve(int live, int painted, int shadows);
  // Flash strength of this frame's live telegraph.
  float Flash = 0.0f;

  void BeginPaint() noexcept { _paintedUsed = 0; }
  void Paint(const Shape& shape, platform::Color colour, float flash, float fade, bool hostile);
  void EndPaint();
  void Shadow(int slot, const Shape& shape, float alpha);

  void Clear();
  void Destroy();

  Ending CurrentEnding() const noexcept { return _ending; }
  const std::vector<Quad>& LiveQuads() const noexcept { return _telegraph; }
  const std::vector<Quad>& OutgoingQuads() const noexcept { return _outgoing; }
  const std::vector<Quad>& PaintedQuads() const noexcept { return _painted; }
  const std::vector<Quad>& ShadowQuads() const noexcept { return _shadows; }
  // Live and outgoing quads shown now.
  int DrawnQuads() const;

 private:
  bool HasPrototype() const { return _prototype.Get() != nullptr; }
  void Grow(std::vector<Quad>& pool, std::size_t count, const std::string& name);
  void Place(const Quad& quad, const Shape& shape, float lift) const;
  void SetShape(const Shape& shape, platform::Color colour, float flash);
  void PaintQuad(const Quad& quad, const Shape& shape, platform::Color fill, float progress,
                 float flash, platform::Color rim);
  void Draw(std::vector<Quad>& pool, std::span<const Shape> shapes, platform::Color colour,
            float progress, float flash, float fade, float cancel);
  void LivePass(std::span<const Shape> shapes, platform::Color colour, float progress,
                float secondsLeft, bool cancelled, int key);
  void OutgoingPass();
  static void Hide(std::vector<Quad>& pool, std::size_t from);
  static void Free(std::vector<Quad>& pool);

  platform::Ref<platform::MeshRenderer> _prototype;
  platform::Ref<platform::Transform> _parent;
  std::string _name;
  std::string _paintedName;
  std::string _shadowName;
  platform::PropertyBlock _block;
  std::vector<Quad> _telegraph;
  std::vector<Quad> _painted;
  std::vector<Quad> _shadows;
  std::vector<Shape> _last;
  std::vector<Quad> _outgoing;
  std::vector<Shape> _outShapes;
  platform::Color _outColour{1.0f};
  float _outStart = 0.0f;
  int _key = 0;
  bool _hadLive = false;
  Ending _ending = Ending::None;
  float _endingStart = 0.0f;
  platform::Color _lastColour{1.0f};
  float _lastProgress = 0.0f;
  std::size_t _paintedUsed = 0;
};

}  // namespace presentation

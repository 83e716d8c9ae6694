#pragma once
// A polyline drawn as a ribbon: points in world or local space, a width
// curve times a multiplier, a colour gradient along its length, optionally
// closed, facing the camera or lying flat in the object's xy plane (facing
// its z). The ribbon is rebuilt each frame into a dynamic mesh in world
// space. A gone line's buffers go to the next line made.
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/Gradient.h"
#include "platform/render/Renderer.h"

namespace platform {

enum class LineAlignment : std::int32_t { View = 0, TransformZ = 1 };

// One strip of quads along `points` (world space), shared by lines and
// trails. Each point gets two vertices; colours and widths by the point's
// fraction of the whole length. The mesh is rewritten in place, its storage
// kept.
void BuildStrip(Mesh& mesh, const std::vector<Vector3>& points, const WidthCurve& width,
                float widthMultiplier, const Gradient& gradient, bool loop, Vector3 eye,
                const Vector3* facing);

class LineRenderer : public Renderer {
 public:
  LineRenderer();
  ~LineRenderer() override;

  const std::vector<Vector3>& Positions() const noexcept { return _positions; }
  // Copied into the line's kept storage. A line's points and ribbon get
  // their room for the count given here or by SetPositionCount, so a line
  // drawn at a steady count never grows while it draws.
  void SetPositions(std::span<const Vector3> positions);
  void SetPositions(std::initializer_list<Vector3> positions) {
    SetPositions(std::span<const Vector3>(positions.begin(), positions.size()));
  }
  void SetPosition(int index, Vector3 position);
  int PositionCount() const noexcept { return static_cast<int>(_positions.size()); }
  // Grows with copies of the last point (or the origin), or cuts.
  void SetPositionCount(int count);

  bool UseWorldSpace() const noexcept { return _worldSpace; }
  void SetUseWorldSpace(bool world) noexcept { _worldSpace = world; }
  bool Loop() const noexcept { return _loop; }
  void SetLoop(bool loop) noexcept { _loop = loop; }
  LineAlignment Alignment() const noexcept { return _alignment; }
  void SetAlignment(LineAlignment alignment) noexcept { _alignment = alignment; }

  void SetWidth(float start, float end) { _width.Set(start, end); }
  void SetWidthCurve(WidthCurve curve) { _width = std::move(curve); }
  const WidthCurve& Width() const noexcept { return _width; }
  float WidthMultiplier() const noexcept { return _widthMultiplier; }
  void SetWidthMultiplier(float multiplier) noexcept { _widthMultiplier = multiplier; }
  // In place: a line recoloured every frame keeps its key buffers.
  void SetColors(Color start, Color end) { _gradient.Set(start, end); }
  // A copy reuses the line's key buffers.
  void SetGradient(const Gradient& gradient) { _gradient = gradient; }
  void SetGradient(Gradient&& gradient) { _gradient = std::move(gradient); }
  const Gradient& ColorGradient() const noexcept { return _gradient; }

  const Mesh* FrameMesh(Vector3 eye) override;
  Matrix4 FrameMatrix() const override { return Matrix4(1.0f); }

  // The buffers a line runs on, handed to the next one made when it goes.
  struct Kept;

 private:
  void MakeRoom();

  std::unique_ptr<Kept> _kept;
  std::vector<Vector3>& _positions;
  WidthCurve& _width;
  Gradient& _gradient;
  Mesh& _mesh;
  float _widthMultiplier = 1.0f;
  LineAlignment _alignment = LineAlignment::View;
  bool _worldSpace = true;
  bool _loop = false;
};

}  // namespace platform

#pragma once
// A ribbon behind a moving object: after each frame's updates it records
// the object's position when it has moved at least the minimum distance,
// and drops points older than `time` seconds. Width and colour run from the
// head (0) to the oldest point (1). A gone trail's buffers go to the next
// trail made.
#include <memory>
#include <vector>

#include "platform/render/Gradient.h"
#include "platform/render/Renderer.h"

namespace platform {

class TrailRenderer : public Renderer {
 public:
  TrailRenderer();
  ~TrailRenderer() override;

  float Time() const noexcept { return _time; }
  void SetTime(float seconds) noexcept { _time = seconds; }
  float MinVertexDistance() const noexcept { return _minDistance; }
  void SetMinVertexDistance(float distance) noexcept { _minDistance = distance; }
  bool Emitting() const noexcept { return _emitting; }
  void SetEmitting(bool emitting) noexcept { _emitting = emitting; }
  void SetWidth(float start, float end) { _width.Set(start, end); }
  void SetWidthCurve(WidthCurve curve) { _width = std::move(curve); }
  const WidthCurve& Width() const noexcept { return _width; }
  float WidthMultiplier() const noexcept { return _widthMultiplier; }
  void SetWidthMultiplier(float multiplier) noexcept { _widthMultiplier = multiplier; }
  // In place: a line recoloured every frame keeps its key buffers.
  void SetColors(Color start, Color end) { _gradient.Set(start, end); }
  void SetGradient(Gradient gradient) { _gradient = std::move(gradient); }
  const Gradient& ColorGradient() const noexcept { return _gradient; }
  void Clear() noexcept { _points.clear(); }
  // Recorded points, oldest first.
  int PointCount() const noexcept { return static_cast<int>(_points.size()); }

  const Mesh* FrameMesh(Vector3 eye) override;
  Matrix4 FrameMatrix() const override { return Matrix4(1.0f); }

  struct Point {
    Vector3 Position;
    double Born;
  };
  // The buffers a trail runs on, handed to the next one made when it goes.
  struct Kept;

 protected:
  void OnAfterFrame() override;

 private:
  std::unique_ptr<Kept> _kept;
  std::vector<Point>& _points;
  WidthCurve& _width;
  Gradient& _gradient;
  Mesh& _mesh;
  float _time = 5.0f;
  float _minDistance = 0.1f;
  float _widthMultiplier = 1.0f;
  bool _emitting = true;
};

}  // namespace platform

#pragma once
// One warning line: a dashed arc that flows from its start toward its end
// (the wind-up of a bombard or a leap), or a closed 65-point ring (landing
// circles and arrival pulses). Both draw with the danger line shader and
// rebuild only what changed since the last call.
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"

namespace presentation {

class EnemyTrajectoryView final : public platform::Component {
 public:
  static constexpr int CurveSamples = 64;
  static constexpr float StrokeLength = 0.22f;
  static constexpr float StrokePitch = 1.02f;
  static constexpr float FlowSpeed = 1.2f;
  static constexpr int CirclePointCount = 65;

  // The one arc of enemy deliveries.
  static platform::Vector3 Point(platform::Vector3 from, platform::Vector3 to, float progress,
                                 float apex) noexcept;

  void Arc(platform::Vector3 from, platform::Vector3 to, float apex, platform::Color colour,
           float width, float start = 0.0f, float end = 1.0f);
  void Circle(platform::Vector3 at, float radius, platform::Color colour, float width);
  // The line, its material and `dashes` dashes (hidden) made now, on a view
  // kept in a pool, not when it first draws.
  void Prepare(int dashes);
  // The dashes an arc of this length shows at most.
  static int DashesFor(float length) noexcept;
  // The dashes of an arc that leaves from lift above the ground and lands
  // reach away on it, measured as Arc measures its own.
  static int DashesFor(float reach, float lift, float apex) noexcept;

  float Length() const noexcept { return _lengths[CurveSamples]; }
  float ProgressAt(float distance) const noexcept;
  int DashCount() const noexcept { return static_cast<int>(_dashes.size()); }
  int ShownDashes() const;
  platform::LineRenderer* Dash(int index) const;
  platform::LineRenderer* Line() const noexcept { return _line.Get(); }
  const platform::MaterialPtr& LineMaterial() const noexcept { return _material; }
  // Times the circle's points were laid.
  int CircleBuilds() const noexcept { return _circleBuilds; }
  int MaterialWrites() const noexcept { return _materialWrites; }

 protected:
  void OnDestroy() override;

 private:
  void Ensure(platform::Color colour, float width);
  void MakeLine();
  void AddDash();
  float ProgressForward(float distance, int& segment) const noexcept;
  using Lengths = std::array<float, CurveSamples + 1>;
  static void Measure(platform::Vector3 from, platform::Vector3 to, float apex,
                      Lengths& lengths) noexcept;

  platform::Ref<platform::LineRenderer> _line;
  platform::MaterialPtr _material;
  std::vector<platform::Ref<platform::LineRenderer>> _dashes;
  Lengths _lengths{};
  platform::Vector3 _arcFrom{0.0f}, _arcTo{0.0f};
  float _arcApex = 0.0f;
  bool _hasArc = false;
  platform::Vector3 _circleAt{0.0f};
  float _circleRadius = 0.0f;
  bool _hasCircle = false;
  platform::Color _colour{1.0f};
  float _width = 0.0f;
  bool _hasStyle = false;
  platform::PropertyBlock _dashTint;
  // The width the dashes were last given, and how many were then.
  float _dashWidth = -1.0f;
  int _widenedDashes = 0;
  int _circleBuilds = 0;
  int _materialWrites = 0;
};

}  // namespace presentation

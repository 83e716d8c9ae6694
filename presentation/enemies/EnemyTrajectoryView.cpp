#include "presentation/enemies/EnemyTrajectoryView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/shaders/DangerShaders.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

// Filled and handed over at once; nothing keeps them between calls.
std::array<Vector3, EnemyTrajectoryView::CirclePointCount> CirclePoints;
std::array<Vector3, 5> DashPoints;

platform::LineRenderer& NewLine(platform::GameObject& object,
                                const platform::MaterialPtr& material) {
  auto& line = object.AddComponent<platform::LineRenderer>();
  line.SetMaterial(material);
  line.SetUseWorldSpace(true);
  line.SetCastShadows(false);
  line.SetReceiveShadows(false);
  return line;
}

}  // namespace

Vector3 EnemyTrajectoryView::Point(Vector3 from, Vector3 to, float progress, float apex) noexcept {
  const float c = std::clamp(progress, 0.0f, 1.0f);
  return from + (to - from) * c + platform::Axes::Up * (4.0f * apex * progress * (1.0f - progress));
}

void EnemyTrajectoryView::MakeLine() {
  if (_line) return;
  platform::DangerShaders::Register();
  _material =
      std::make_shared<platform::Material>(platform::DangerShaders::DangerLine, "Enemy trajectory");
  _line = NewLine(GameObject(), _material);
  // The ring's points and the tint's entry made with the line, so neither
  // grows when the view first draws.
  _line->SetPositionCount(CirclePointCount);
  _line->SetPositionCount(0);
  _material->SetColor("_Color", _colour);
  _dashTint.SetColor("_Color", _colour);
}

void EnemyTrajectoryView::AddDash() {
  platform::GameObject& dash = platform::GameObject::Create("Flow dash", &Transform());
  platform::LineRenderer& line = NewLine(dash, _material);
  line.SetPositionCount(5);
  // Its width curve given both its keys now; the arc sets their values.
  line.SetWidth(0.0f, 0.0f);
  // And a block that holds the tint's entry, so the one traded back to the
  // view when the dash first shows holds it too.
  platform::PropertyBlock tint;
  tint.SetColor("_Color", _colour);
  line.SwapPropertyBlock(tint);
  _dashes.emplace_back(line);
}

void EnemyTrajectoryView::Prepare(int dashes) {
  MakeLine();
  _dashes.reserve(static_cast<std::size_t>(std::max(dashes, 0)));
  while (DashCount() < dashes) {
    AddDash();
    _dashes.back()->SetEnabled(false);
  }
}

int EnemyTrajectoryView::DashesFor(float length) noexcept {
  return static_cast<int>(std::ceil(length / StrokePitch));
}

int EnemyTrajectoryView::DashesFor(float reach, float lift, float apex) noexcept {
  Lengths lengths;
  Measure(platform::Axes::Up * lift, Vector3(reach, 0.0f, 0.0f), apex, lengths);
  return DashesFor(lengths[CurveSamples]);
}

void EnemyTrajectoryView::Measure(Vector3 from, Vector3 to, float apex, Lengths& lengths) noexcept {
  lengths[0] = 0.0f;
  for (int k = 0; k < CurveSamples; ++k) {
    const Vector3 a = Point(from, to, static_cast<float>(k) / CurveSamples, apex);
    const Vector3 b = Point(from, to, static_cast<float>(k + 1) / CurveSamples, apex);
    const Vector3 step = b - a;
    lengths[static_cast<std::size_t>(k + 1)] =
        lengths[static_cast<std::size_t>(k)] +
        std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
  }
}

void EnemyTrajectoryView::Ensure(Color colour, float width) {
  MakeLine();
  if (!_hasStyle || colour != _colour) {
    _material->SetColor("_Color", colour);
    _colour = colour;
    ++_materialWrites;
  }
  if (!_hasStyle || width != _width) {
    // The ring is one width all round: its curve stays the line's unit one
    // and the width goes in the multiplier, which a shrinking pulse sets
    // every frame without making a new curve.
    _line->SetWidthMultiplier(width);
    _width = width;
  }
  _hasStyle = true;
}

float EnemyTrajectoryView::ProgressAt(float d) const noexcept {
  int lo = 0;
  int hi = CurveSamples;
  while (hi - lo >= 2) {
    const int mid = (lo + hi) / 2;
    if (_lengths[static_cast<std::size_t>(mid)] < d)
      lo = mid;
    else
      hi = mid;
  }
  const float a = _lengths[static_cast<std::size_t>(lo)];
  const float b = _lengths[static_cast<std::size_t>(hi)];
  const float f = b == a ? 0.0f : std::clamp((d - a) / (b - a), 0.0f, 1.0f);
  return (static_cast<float>(lo) + f) / CurveSamples;
}

float EnemyTrajectoryView::ProgressForward(float d, int& segment) const noexcept {
  while (segment <= CurveSamples - 2 && d > _lengths[static_cast<std::size_t>(segment + 1)])
    ++segment;
  const float a = _lengths[static_cast<std::size_t>(segment)];
  const float b = _lengths[static_cast<std::size_t>(segment + 1)];
  const float f = b == a ? 0.0f : std::clamp((d - a) / (b - a), 0.0f, 1.0f);
  return (static_cast<float>(segment) + f) / CurveSamples;
}

void EnemyTrajectoryView::Arc(Vector3 from, Vector3 to, float apex, Color colour, float width,
                              float start, float end) {
  Ensure(colour, width);
  _line->SetEnabled(false);
  if (!_hasArc || from != _arcFrom || to != _arcTo || apex != _arcApex) {
    _hasArc = true;
    _arcFrom = from;
    _arcTo = to;
    _arcApex = apex;
    Measure(from, to, apex, _lengths);
  }
  const float length = Length();
  const int count = DashesFor(length);
  while (DashCount() < count) AddDash();
  // Every dash takes the width when it changes or a dash is added, rather
  // than each shown dash a new width curve every frame.
  if (width != _dashWidth || DashCount() != _widenedDashes) {
    for (const auto& ref : _dashes)
      if (platform::LineRenderer* dash = ref.Get()) dash->SetWidth(0.65f * width, width);
    _dashWidth = width;
    _widenedDashes = DashCount();
  }
  const float time = platform::Time::ScaledTime() * FlowSpeed;
  const float offset =
      std::clamp(time - std::floor(time / StrokePitch) * StrokePitch, 0.0f, StrokePitch);
  const bool full = end >= 1.0f && start <= 0.0f;
  int segment = 0;
  for (int i = 0; i < DashCount(); ++i) {
    platform::LineRenderer* dash = _dashes[static_cast<std::size_t>(i)].Get();
    if (dash == nullptr) continue;
    const float d0 = offset + static_cast<float>(i) * StrokePitch;
    const float d1 = d0 + StrokeLength;
    const bool shown =
        d1 <= length && i < count && (full || (ProgressAt(d0) >= start && ProgressAt(d1) <= end));
    dash->SetEnabled(shown);
    if (!shown) continue;
    const float x = std::clamp(std::min(d0, length - d1) / 0.75f, 0.0f, 1.0f);
    const float s = 3.0f * x * x - 2.0f * x * x * x;
    // A dash's block holds its tint alone: traded for the last one, whose
    // tint the next dash overwrites, so no block is copied per frame.
    _dashTint.SetColor("_Color", Color(colour.r, colour.g, colour.b, colour.a * s));
    dash->SwapPropertyBlock(_dashTint);
    for (int j = 0; j < 5; ++j)
      DashPoints[static_cast<std::size_t>(j)] = Point(
          from, to, ProgressForward(d0 + (d1 - d0) * static_cast<float>(j) / 4.0f, segment), apex);
    for (int j = 0; j < 5; ++j) dash->SetPosition(j, DashPoints[static_cast<std::size_t>(j)]);
  }
}

void EnemyTrajectoryView::Circle(Vector3 at, float radius, Color colour, float width) {
  Ensure(colour, width);
  _line->SetEnabled(true);
  for (const auto& dash : _dashes)
    if (platform::LineRenderer* line = dash.Get()) line->SetEnabled(false);
  if (_hasCircle && at == _circleAt && radius == _circleRadius) return;
  _hasCircle = true;
  _circleAt = at;
  _circleRadius = radius;
  ++_circleBuilds;
  _line->SetPositionCount(CirclePointCount);
  for (int k = 0; k < CirclePointCount; ++k) {
    const float a = static_cast<float>(k % (CirclePointCount - 1)) * 3.14159265f / 32.0f;
    CirclePoints[static_cast<std::size_t>(k)] =
        at + Vector3(std::cos(a) * radius, 0.0f, std::sin(a) * radius);
  }
  for (int k = 0; k < CirclePointCount; ++k)
    _line->SetPosition(k, CirclePoints[static_cast<std::size_t>(k)]);
}

int EnemyTrajectoryView::ShownDashes() const {
  int shown = 0;
  for (const auto& dash : _dashes)
    if (dash && dash->Enabled()) ++shown;
  return shown;
}

platform::LineRenderer* EnemyTrajectoryView::Dash(int index) const {
  if (index < 0 || index >= DashCount()) return nullptr;
  return _dashes[static_cast<std::size_t>(index)].Get();
}

void EnemyTrajectoryView::OnDestroy() { _material.reset(); }

}  // namespace presentation

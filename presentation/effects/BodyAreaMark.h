#pragma once
// The ground mark of an area carried by a moving body (a flame wall, a
// moving orb, a rolling boulder): a flat capsule fill with an outline in the
// element's colour, glowing hotter as a flame wall's burn escalates. The
// effect view owns one, sizes and draws it each frame and disposes of it.
#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "sim/core/SimEnums.h"

namespace presentation {

struct EffectLibrary;

class BodyAreaMark {
 public:
  static constexpr float FillAlpha = 0.13f;
  static constexpr int CapSegments = 20;
  static constexpr int FillQueue = 2980;
  static constexpr int OutlinePoints = 2 * (CapSegments + 1);
  static constexpr platform::Color HotRim{1.0f, 0.86f, 0.5f, 1.0f};
  static constexpr float HotRimWidth = 1.6f;
  static constexpr float HotFillAlpha = 0.2f;

  // Made hidden under parent.
  BodyAreaMark(platform::Transform& parent, const EffectLibrary* library);
  ~BodyAreaMark();
  BodyAreaMark(const BodyAreaMark&) = delete;
  BodyAreaMark& operator=(const BodyAreaMark&) = delete;

  // length is the full distance between the two cap centres.
  void Size(float radius, float length);
  void Draw(float opacity, float ownerOpacity, float heat);
  void Hide();
  void Dispose();

  sim::Element Element = sim::Element::Fire;

  float Radius() const noexcept { return _radius; }
  float Length() const noexcept { return _length; }
  platform::MeshRenderer* Fill() const noexcept { return _fill.Get(); }
  platform::LineRenderer* Rim() const noexcept { return _rim.Get(); }
  bool Shown() const noexcept;
  const platform::MeshPtr& Mesh() const noexcept { return _mesh; }
  // How many times the capsule was built.
  int Builds() const noexcept { return _builds; }
  // The colour last written to the fill.
  platform::Color FillColour() const noexcept { return _fillColour; }

  // Shared by every mark; null while the line shader is missing.
  static platform::MaterialPtr FillMaterial();
  static platform::Color RimColour(sim::Element element) noexcept;

 private:
  platform::Ref<platform::GameObject> _root;
  platform::Ref<platform::MeshRenderer> _fill;
  platform::Ref<platform::LineRenderer> _rim;
  platform::MeshPtr _mesh;
  std::array<platform::Vector3, OutlinePoints> _loop{};
  std::vector<platform::Vector3> _linePoints;
  platform::PropertyBlock _block;
  platform::Color _fillColour{0.0f};
  float _radius = -1.0f;
  float _length = -1.0f;
  float _rimWidth = 1.0f;
  int _builds = 0;
};

}  // namespace presentation

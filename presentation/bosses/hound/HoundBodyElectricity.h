#pragma once
// Lightning crawling over the Library Hound's body: bolts along the back, the
// flanks, the head, the tail and each leg, and three branches springing from
// the back bolt. Paths are projected onto the body's own meshes once; each
// frame they follow the posed bones and redraw a jittered span fourteen times
// a second, from the time value alone.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Gradient.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

namespace presentation {

class HoundBodyElectricity final : public platform::Component {
 public:
  static constexpr int Points = 17;
  static constexpr int RouteSlots = 14;
  static constexpr platform::Color Arc{1.5f, 1.05f, 2.6f, 1.0f};
  static constexpr const char* FallbackShader = "Velmora/Beam";

  struct Anchor {
    platform::Transform* Bone = nullptr;
    platform::Vector3 Offset{0.0f};
    platform::Vector3 Normal{0.0f, 1.0f, 0.0f};
    platform::Vector3 Position() const;
    platform::Vector3 Outward() const;
  };

  struct Route {
    std::string Name;
    std::vector<Anchor> Anchors;
    std::vector<platform::Vector3> Knots;
    std::vector<platform::Vector3> Normals;
    std::array<platform::Vector3, HoundBodyElectricity::Points> Points{};
    platform::Ref<platform::LineRenderer> Core;
    platform::Ref<platform::LineRenderer> Halo;
    bool Branch = false;
    int Join = 0;
  };

  // Takes the line material until the bolts are built.
  void Configure(const platform::MaterialPtr& material);
  // time in seconds; energy and opacity 0..1.
  void Tick(float time, float energy, float opacity);
  void Stop();

  bool Built() const noexcept { return _pool.Get() != nullptr; }
  int RouteCount() const noexcept { return static_cast<int>(_routes.size()); }
  const Route& RouteAt(int i) const { return _routes[static_cast<std::size_t>(i)]; }
  const platform::MaterialPtr& Material() const noexcept { return _material; }
  platform::Transform* Pool() const noexcept { return _pool.Get(); }

  // A value in -1..1 for a frame and a point, the same every time.
  static float Noise(std::int64_t frame, std::int64_t point) noexcept;
  static platform::Vector3 SampleVector(const std::vector<platform::Vector3>& values,
                                        float t) noexcept;
  static platform::Vector3 Sample(const Route& route, float t) noexcept {
    return SampleVector(route.Knots, t);
  }
  // The point projected onto the outermost surface of the bone's own meshes
  // along `outward`, lifted by `clearance`.
  static Anchor SurfaceAnchor(platform::Transform& bone, platform::Vector3 point,
                              platform::Vector3 outward, float clearance);

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool Build();
  void AddRoute(const std::string& name, bool branch, int join, std::vector<Anchor> anchors);
  void Paint(platform::LineRenderer& line, const Route& route, float width, float alpha);

  platform::MaterialPtr _material;
  platform::MaterialPtr _fallback;
  platform::Ref<platform::Transform> _pool;
  std::vector<Route> _routes;
  int _back = 0;
  platform::Gradient _gradient;
};

}  // namespace presentation

#pragma once
// A room's point lights: pieces with a light anchor announce it with a
// priority while the room is laid, and at the end the best-scored anchors,
// at least 4 m apart, get one of at most four lights.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"

namespace presentation {

struct ThemeKit;

class RoomClusterLighting final : public platform::Component {
 public:
  static constexpr int MaxLights = 4;
  static constexpr std::string_view LightName = "Sanctum Cluster Light";

  struct Source {
    platform::Vector3 Position{};
    int Priority = 1;
    float Score = 0.0f;
  };

  RoomClusterLighting();

  void Begin(const ThemeKit* kit, std::uint32_t seed, platform::Vector3 focus);
  void Add(platform::Vector3 localPosition, int priority);
  void Commit(int budget);
  void Clear();
  void SetLit(bool active);
  bool NearSelected(platform::Vector3 point) const;
  std::span<const platform::Vector3> SelectedPositions() const noexcept { return _selected; }
  std::span<const Source> Sources() const noexcept { return _sources; }
  int Count() const noexcept { return _count; }
  // The seeded jitter of a source position (0 to 250).
  static int Jitter(std::uint32_t seed, platform::Vector3 position) noexcept;

 protected:
  void OnEnable() override { SetLit(true); }
  void OnDisable() override { SetLit(false); }

 private:
  std::vector<Source> _sources;
  std::vector<platform::Ref<platform::Light>> _lights;
  std::vector<platform::Vector3> _selected;
  const ThemeKit* _kit = nullptr;
  std::uint32_t _seed = 0;
  int _count = 0;
  platform::Vector3 _focus{};
};

}  // namespace presentation

#pragma once
// The Warden's hold: up to four domes around the arena with golden floor
// discs and rings and a golden hemisphere each, jagged tethers from the
// Warden to every dome it still needs, the large shell over it while it
// holds (thinning open once every dome is held), the collapse tell before
// the domes burst and the collapse rings with their glowing wall after.
// A plain object owned by the Warden view, stepped once a drawn frame.
#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/WardenState.h"

namespace presentation {

class WardenHoldView {
 public:
  static constexpr int WallSegments = 96;
  static constexpr int TetherPoints = 14;
  static constexpr int Slots = 4;

  WardenHoldView(platform::MeshRenderer* footprint, platform::Transform& parent,
                 platform::MaterialPtr arc);
  ~WardenHoldView();
  WardenHoldView(const WardenHoldView&) = delete;
  WardenHoldView& operator=(const WardenHoldView&) = delete;

  void Step(const sim::WardenState& state, sim::Vec2 centre, float fine, float dt,
            sim::Vec2 wallCentre, float wallRadius);
  // A hit on the shell; nothing before it has risen.
  void Struck();
  float Flash() const;
  void Clear();
  void Destroy();

  // Read-outs.
  int Count() const noexcept { return _count; }
  float Rise() const noexcept { return _rise; }
  float ShellRise() const noexcept { return _shellRise; }
  float Open() const noexcept { return _open; }
  float Held(int i) const noexcept { return _held[static_cast<std::size_t>(i)]; }
  float Tether(int i) const noexcept { return _tether[static_cast<std::size_t>(i)]; }
  platform::MeshRenderer* Dome(int i) const { return _domes[static_cast<std::size_t>(i)].Get(); }
  platform::LineRenderer* TetherLine(int i) const {
    return _tethers[static_cast<std::size_t>(i)].Get();
  }
  platform::MeshRenderer* Shell() const { return _renderer.Get(); }
  platform::MeshRenderer* Wall() const { return _wall.Get(); }
  const platform::MeshPtr& WallMesh() const noexcept { return _wallMesh; }
  const BossTelegraphs& Floor() const noexcept { return _floor; }

 private:
  platform::MeshRenderer* Hemisphere(const char* name, const platform::MaterialPtr& material,
                                     platform::Transform& parent);
  void Tell(const sim::WardenState& state, float fine, float charge, sim::Vec2 wallCentre,
            float wallRadius);
  void Domes(const sim::WardenState& state, float fine, float dt, float charge, bool bursting);
  void DrawDome(int i, sim::Vec2 at, bool visible, float diameter, float fade, float held,
                float flare, float charge);
  void DrawTether(int i, const sim::WardenState& state, sim::Vec2 centre, sim::Vec2 dome, bool held,
                  float fade, float flare, float fine, float dt);
  void DrawShell(sim::Vec2 centre);
  void Collapse(const sim::WardenState& state, float fine, sim::Vec2 wallCentre, float wallRadius);
  void WallAlong(sim::Vec2 origin, float radius, float clock, float fade, platform::Color hot,
                 sim::Vec2 wallCentre, float wallRadius);
  static void Release(platform::GameObject* object);

  BossTelegraphs _floor;
  platform::MeshPtr _shellMesh;
  platform::Ref<platform::Transform> _shell;
  platform::Ref<platform::MeshRenderer> _renderer;
  platform::PropertyBlock _block;
  std::array<sim::Vec2, Slots> _rifts{};
  std::array<platform::Ref<platform::MeshRenderer>, Slots> _domes{};
  std::vector<BossTelegraphs::Shape> _tell;
  std::array<platform::Ref<platform::LineRenderer>, Slots> _tethers{};
  std::array<float, Slots> _tether{};
  std::array<platform::Color, Slots> _tetherTone{};
  std::vector<platform::Vector3> _tetherPoints;
  platform::MeshPtr _wallMesh;
  platform::Ref<platform::MeshRenderer> _wall;
  std::vector<platform::Vector3> _wallPoints;
  std::vector<platform::Color> _wallColours;
  std::vector<platform::Vector2> _wallUvs;
  std::vector<std::uint32_t> _wallQuads;
  std::array<float, Slots> _held{};
  int _count = 0;
  float _rise = 0.0f;
  float _shellRise = 0.0f;
  float _open = 0.0f;
  float _flashAt = -std::numeric_limits<float>::infinity();
  bool _shellUp = false;
  sim::Vec2 _centre{};
};

}  // namespace presentation

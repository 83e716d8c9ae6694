#pragma once
// The Warden's nova on the floor: the safe circles with their domes while it
// winds up, then six pulses of a three-element wave cut open at the circles,
// a burst flash and a scorch, all fading after the window or a cancel. A
// plain object owned by the Warden view, drawn once a frame on the view's
// ground quads and painted through the view.
#include <array>
#include <limits>
#include <span>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "presentation/bosses/warden/WardenShape.h"
#include "sim/core/Vec2.h"

namespace platform {
class Transform;
}

namespace sim {
class SimWorld;
struct WardenState;
}  // namespace sim

namespace presentation {

struct EffectLibrary;
class WardenView;

class WardenNova {
 public:
  static constexpr int Circles = 3;

  // Makes the quads under `shapes` from the view's footprint and finds the
  // domes' mesh in the death blast's template; once.
  void Bind(WardenView& view, const platform::MeshRenderer& footprint, platform::Transform& shapes,
            const EffectLibrary* effects);
  // `winding`: the nova winds up and no cancel was seen.
  void Draw(const sim::SimWorld& world, const sim::WardenState& state, bool winding, int tick,
            float tickAlpha);
  void Hide();
  // The burst at the window's start: the arena it fills and its flash.
  void Burst(const sim::SimWorld& world, const sim::WardenState& state, float now);
  // A wind-up cancelled while shown fades its circles out.
  void Cancelled(float now);

  // Bases, then shades, then the layers (flash, scorch, scorch core, trail,
  // mid, front).
  const WardenQuad& Base(int k) const noexcept { return _base[static_cast<std::size_t>(k)]; }
  const WardenQuad& Shade(int k) const noexcept { return _shade[static_cast<std::size_t>(k)]; }
  std::span<const WardenQuad> Layers() const noexcept { return _layers; }
  platform::Transform* Dome(int k) const noexcept {
    return _dome[static_cast<std::size_t>(k)].Get();
  }
  int Pulse() const noexcept { return _pulse; }
  bool Shown() const noexcept { return _shown; }
  std::span<const sim::Vec2> Marks() const noexcept { return _marks; }
  sim::Vec2 Centre() const noexcept { return _centre; }
  float Reach() const noexcept { return _reach; }
  float Start() const noexcept { return _start; }

 private:
  // Where a drawn frame stands in the nova: winding, in its window (which
  // pulse, how old) or after it, and how far the circles have risen and
  // faded.
  struct Moment {
    float Now = 0.0f;
    bool Winding = false;
    bool Running = false;
    bool After = false;
    int Pulse = 0;
    float PulseAge = 0.0f;
    float WindowSeconds = 0.0f;
    float SinceEnd = -1.0f;
    float Rise = 1.0f;
    float Alpha = 1.0f;
  };

  void TakeArena(const sim::SimWorld& world, const sim::WardenState& state);
  Moment Clock(const sim::SimWorld& world, const sim::WardenState& state, bool winding, int tick,
               float tickAlpha);
  // Rise and fade into `m`; false (all hidden) once nothing is left to draw.
  bool Fade(Moment& m);
  void DrawCircles(const Moment& m);
  void DrawDome(std::size_t i, sim::Vec2 centre, float flare, const Moment& m);
  void DrawWave(const Moment& m);
  void DrawFlashAndScorch(const Moment& m);
  WardenShape Ring(float outer, float thickness) const;
  void Triad(const WardenQuad& quad, float spin);
  void DrawLayer(const WardenQuad& quad, float outer, float thickness, platform::Color colour,
                 bool triad, float spin);

  WardenView* _view = nullptr;
  std::array<WardenQuad, Circles> _base;
  std::array<WardenQuad, Circles> _shade;
  std::array<platform::Ref<platform::Transform>, Circles> _dome;
  std::array<platform::Ref<platform::MeshRenderer>, Circles> _domeRenderer;
  WardenQuad _flash, _scorch, _scorchCore, _trail, _mid, _front;
  std::vector<WardenQuad> _layers;
  platform::MeshPtr _domeMesh;
  platform::MaterialPtr _domeMaterial;
  platform::PropertyBlock _block;
  std::vector<sim::Vec2> _marks;
  sim::Vec2 _centre{};
  float _reach = 0.0f;
  float _start = -std::numeric_limits<float>::infinity();
  float _windStart = 0.0f;
  float _cancelAt = -std::numeric_limits<float>::infinity();
  bool _wasWinding = false;
  bool _shown = false;
  int _pulse = -1;
  bool _inWindow = false;
  float _endAt = -std::numeric_limits<float>::infinity();
};

}  // namespace presentation

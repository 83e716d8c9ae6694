#pragma once
// The Lich's crystals circling its body: their pace and ring (quickened by a
// rime spiral, drawn in tight and high by the winter, flung wide by the
// intro, slowed and slumped by a stagger), their gather onto the ice spears'
// fan, their regrowth after a volley, and their launch around the spiral.
// A plain object owned by the Lich view, placed once a drawn frame.
#include <span>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"

namespace sim {
struct BossState;
struct EnemyState;
}  // namespace sim

namespace presentation {

class LichCrystalOrbit {
 public:
  // How far past the body's radius a launching crystal stands.
  static constexpr float LaunchOut = 0.45f;

  // What a drawn frame tells the orbit: the record and body, the state and
  // how far into it, the fight's tier, the render tick and view clock, and
  // how much of the body shows; IntroSince is below 0 outside the intro.
  struct Frame {
    const sim::BossState& State;
    const sim::EnemyState& Body;
    sim::StateId Id;
    float Phase = 0.0f;
    float Since = 0.0f;
    float Seconds = 0.0f;
    int Tier = 1;
    float Tick = 0.0f;
    float Time = 0.0f;
    float Dt = 0.0f;
    float Shown = 1.0f;
    float IntroSince = -1.0f;
  };

  // Room for one place a crystal.
  void Bind(std::size_t crystals);
  // Places the crystals around `centre`, the body's position.
  void Place(std::span<const platform::Ref<platform::MeshRenderer>> crystals,
             platform::Vector3 centre, const Frame& f);

  float Launch() const noexcept { return _launch; }
  std::span<const platform::Vector3> CrystalAt() const noexcept { return _at; }

 private:
  // The ring this frame: its pace, radius and height, the gather onto the
  // spears' fan, the stagger's slump and the volley's regrowth.
  struct Ring {
    float Speed = 0.0f;
    float Radius = 2.5f;
    float Height = 2.5f;
    float Gather = 0.0f;
    float Stagger = 0.0f;
    float Slump = 0.0f;
    float Regrow = 1.0f;
    bool Hidden = false;
  };

  Ring Pace(const Frame& f) const;
  // The launch's share this frame and the tick its angles are read at.
  float TrackLaunch(const Frame& f);

  std::vector<platform::Vector3> _at;
  float _turn = 0.0f;
  float _launch = 0.0f;
  int _launchStart = 0;
  int _launchSign = 1;
  int _launchTier = 1;
  sim::Vec2 _launchFrom{sim::SimScalar(1), sim::SimScalar(0)};
};

}  // namespace presentation

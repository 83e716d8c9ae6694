#pragma once
// The glacial ring's ice spikes: rows laid round the ring's centre as its
// front passes, each spike rising, standing and sinking again on the
// front's own clock, drawn every frame straight from the frost spear's shard
// mesh without a scene object; a frost flash now and then as a row is laid.
// A plain object owned by the Warden's strikes, which keep the arena wall
// and the one-shots it spawns.
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "sim/core/Vec2.h"

namespace presentation {

struct EffectLibrary;
class WardenStrikes;

class WardenIceSpikes {
 public:
  static constexpr float LeanIn = 0.12f;
  static constexpr float Width = 0.55f;
  static constexpr platform::Vector2 Size{1.0f, 1.7f};

  // One live ice spike.
  struct Spike {
    platform::Vector3 Base{0.0f};
    platform::Quaternion Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float Size = 1.0f;
    float Born = 0.0f;
  };

  WardenIceSpikes(WardenStrikes& owner, const EffectLibrary* fx) : _owner(&owner), _fx(fx) {}

  // Spikes in a row of that radius: one a half metre, at least 8.
  static int RowSpikes(float rho) noexcept;

  // Lays every row the ring's front has reached at `radius`, up to `to`;
  // a ring no longer running lays none and starts over at the next.
  void Ring(bool running, sim::Vec2 centre, float radius, float speed, float thickness, float to);
  // Draws the live spikes and drops those past their life.
  void Draw(float speed, float thickness);
  void Clear();

  const std::vector<Spike>& Spikes() const noexcept { return _spikes; }
  // The radius of the next row to lay; below 0 between rings.
  float NextRow() const noexcept { return _nextRow; }

 private:
  bool Look();
  void LayRow(sim::Vec2 centre, float rho, float laidAge, float speed, float thickness);

  WardenStrikes* _owner;
  const EffectLibrary* _fx;
  platform::MeshPtr _mesh;
  platform::MaterialPtr _ice;
  bool _lookSought = false;
  std::vector<Spike> _spikes;
  float _nextRow = -1.0f;
};

}  // namespace presentation

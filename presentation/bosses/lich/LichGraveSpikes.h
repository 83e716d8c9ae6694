#pragma once
// The Lich's grave spikes: a pool of ice spikes that thrust up from the
// floor and sink again, and a queue of spikes waiting for their time. Every
// move that raises ice hands its spikes here. A plain object owned by the Lich view,
// which binds it to the view's shape holder and the ice of its template.
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "sim/core/Vec2.h"

namespace presentation {

class LichGraveSpikes {
 public:
  static constexpr int MaxLive = 220;
  static constexpr int PerFrame = 40;
  // A rooted spike: the trace's and the erupting frost's, wider and lit.
  static constexpr float StrikeRiseSeconds = 0.09f;
  static constexpr float StrikeWidth = 1.3f;
  static constexpr float StrikeFlash = 0.55f;

  // One live spike, pooled.
  struct Spike {
    platform::Ref<platform::Transform> T;
    platform::Ref<platform::MeshRenderer> Renderer;
    float Born = 0.0f;
    float Height = 0.0f;
    float Life = 0.0f;
    float Rise = 0.02f;
    float Width = 0.0f;
    float Flash = 0.0f;
    bool Rooted = false;
    platform::Quaternion Turn{1.0f, 0.0f, 0.0f, 0.0f};
  };

  // A spike waiting for its time.
  struct Queued {
    sim::Vec2 At{};
    platform::Vector3 Lean{0.0f, 1.0f, 0.0f};
    float Height = 0.0f;
    float Life = 0.0f;
    float Due = 0.0f;
    bool Rooted = false;
  };

  // The holder the spikes hang under, and the crystal mesh and ice material
  // they are drawn with; a missing one leaves the part quiet. Makes the
  // spares for a full pool, hidden, so a fight builds none.
  void Bind(platform::Transform* holder, platform::MeshPtr mesh, platform::MaterialPtr ice);
  void Add(sim::Vec2 at, float height, platform::Vector3 lean, float life, bool shadows,
           bool rooted, float rise, float width, float flash);
  // count spikes leaning out on a ring about at, from a random start, and
  // one taller at its centre; all cast shadows.
  void Ring(sim::Vec2 at, float radius, int count, float height, float life);
  void Queue(const Queued& spike) { _queue.push_back(spike); }
  void DropQueue() { _queue.clear(); }
  // Starts the queued spikes that are due, at most PerFrame, then grows,
  // holds and sinks every live one.
  void Draw();
  // The live spikes hidden and kept for reuse.
  void Clear();
  // Forgets every spike, live and spare; their objects go with the holder.
  void Destroy();

  const platform::MeshPtr& Mesh() const noexcept { return _mesh; }
  const platform::MaterialPtr& Ice() const noexcept { return _ice; }
  const std::vector<Spike>& Live() const noexcept { return _live; }
  const std::vector<Queued>& Waiting() const noexcept { return _queue; }

 private:
  void ReleaseDue();
  // A fresh spike under the holder, as Add's would be.
  Spike Make();

  platform::Ref<platform::Transform> _holder;
  platform::MeshPtr _mesh;
  platform::MaterialPtr _ice;
  platform::PropertyBlock _block;
  std::vector<Spike> _live;
  std::vector<Spike> _spare;
  std::vector<Queued> _queue;
};

}  // namespace presentation

#pragma once
// The Warden's flying shards: the chunks a slam, a rim lash or a nova
// throws and the death's burst, each falling, bouncing once, sliding to a
// stop inside the arena wall and shrinking away; glowing ones lit by the
// view's tint. Every value of a throw is drawn from a generator seeded by
// the caller, so each peer throws the same ones. A plain object owned by
// the Warden view.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"

namespace platform {
class Transform;
}

namespace presentation {

class WardenShards {
 public:
  // One flying chunk of a slam or of the death's burst.
  struct Shard {
    platform::Ref<platform::Transform> T;
    platform::Ref<platform::MeshRenderer> R;
    platform::Vector3 Velocity{0.0f};
    platform::Vector3 Spin{0.0f};
    float Size = 1.0f;
    float Life = 1.0f;
    float Born = 0.0f;
    bool Glow = false;
    bool Landed = false;
  };

  // What a throw spreads: how far out from `floor` the shards start, at
  // which heights, how fast they fly out and up, how big and long-lived
  // they are, every how many one glows, the yaw they leave along and how
  // fast they spin.
  struct Throw {
    platform::Vector3 Floor{0.0f};
    int Count = 0;
    float SpreadMin = 0.0f;
    float SpreadMax = 0.0f;
    float LowY = 0.0f;
    float HighY = 0.0f;
    float OutMin = 0.0f;
    float OutMax = 0.0f;
    float SizeMin = 0.0f;
    float SizeMax = 0.0f;
    float Life = 1.0f;
    std::uint32_t Seed = 0;
    int GlowEvery = 0;
    float UpMin = 0.0f;
    float UpMax = 0.0f;
    float YawCentre = 0.0f;
    float YawSpan = 0.0f;
    float Spin = 0.0f;
  };

  // Finds the shards' mesh and its slate and glowing materials.
  void Bind();
  // Throws `t`'s shards under `holder`.
  void Add(platform::Transform* holder, const Throw& t);
  // Moves every shard on by this frame; glowing ones lit by `tint`.
  void Draw(platform::Color tint);
  // The wall the shards stay inside is the arena's around `centre`.
  void Arena(platform::Vector3 centre) { _arena = centre; }
  // Forgets every shard, handing each object to `release`.
  template <class Release>
  void Clear(Release release) {
    for (const Shard& shard : _list)
      if (platform::Transform* t = shard.T.Get()) release(t);
    _list.clear();
  }

  bool Empty() const noexcept { return _list.empty(); }
  std::span<const Shard> List() const noexcept { return _list; }

 private:
  std::vector<Shard> _list;
  std::optional<platform::Vector3> _arena;
  platform::MeshPtr _mesh;
  platform::MaterialPtr _slate;
  platform::MaterialPtr _glow;
  platform::PropertyBlock _block;
};

}  // namespace presentation

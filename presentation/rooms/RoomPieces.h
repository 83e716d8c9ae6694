#pragma once
// The pool of placed room pieces. A holder is an empty object named like
// its template with one instance of the template inside; the holder carries
// the placement, the instance the template's own pose turned by the pool's
// yaw. Holders are never destroyed here: a rebuild frees them all and takes
// them again, so a room built before costs no new objects.
#include <cstddef>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace presentation {

// Called once on a holder right after it is made, to dress it (flames,
// lights, lava). Pools are told apart by Method, whatever Target is.
struct PieceMade {
  void (*Method)(void* target, platform::GameObject& holder) = nullptr;
  void* Target = nullptr;
  explicit operator bool() const noexcept { return Method != nullptr; }
};

class RoomPieces {
 public:
  struct Pool {
    std::vector<platform::Ref<platform::GameObject>> Items;
    int Used = 0;
  };

  explicit RoomPieces(platform::Transform& root) : _root(&root) {}
  RoomPieces(const RoomPieces&) = delete;
  RoomPieces& operator=(const RoomPieces&) = delete;

  // Throws ArgumentNullException ("template") without a template.
  platform::GameObject& Take(const platform::GameObject* templateRoot, float yaw,
                             PieceMade made = {});
  // Adds ceil(count x share) free copies of its first holder to every pool.
  void Pad(float share);
  void ReleaseAll();
  // The holders in use, pool by pool in creation order.
  template <class F>
  void ForEachActive(F&& visit) const {
    for (const auto& pool : _pools)
      for (int i = 0; i < pool->Used; ++i)
        if (platform::GameObject* holder = pool->Items[static_cast<std::size_t>(i)].Get())
          visit(*holder);
  }
  std::vector<platform::GameObject*> Active() const;
  int InUse() const noexcept;
  int Made() const noexcept { return _made; }
  std::size_t PoolCount() const noexcept { return _pools.size(); }
  // Holders per pool, in creation order.
  std::vector<int> PoolSizes() const;

 private:
  using Key =
      std::tuple<const platform::GameObject*, float, void (*)(void*, platform::GameObject&)>;
  platform::Transform* _root;
  std::vector<Key> _keys;
  std::vector<std::unique_ptr<Pool>> _pools;
  int _made = 0;
};

}  // namespace presentation

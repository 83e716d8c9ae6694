/*
 * Hands out holders from pools, making a new one only when the matching pool has no free one. In
 * each pool the first Used items are taken and the rest are free, so Take advances that count and
 * ReleaseAll sets it back to zero. Pad adds spare inactive copies ahead of need. Callers place the
 * holder they receive, and a holder keeps its contents from one room to the next.
 */
#include "presentation/rooms/RoomPieces.h"

#include <cmath>

#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "sim/core/Errors.h"

namespace presentation {

platform::GameObject& RoomPieces::Take(const platform::GameObject* templateRoot, float yaw,
                                       PieceMade made) {
  if (templateRoot == nullptr) throw sim::ArgumentNullException("template");
  // Yaw is compared exactly, so 0 and 360 degrees get separate pools although the pieces look
  // alike.
  const Key key{templateRoot, yaw, made.Method};
  Pool* pool = nullptr;
  // Few pools per kit: a linear look-up beats a map here.
  for (std::size_t i = 0; i < _keys.size(); ++i)
    if (_keys[i] == key) {
      pool = _pools[i].get();
      break;
    }
  if (pool == nullptr) {
    _keys.push_back(key);
    _pools.push_back(std::make_unique<Pool>());
    pool = _pools.back().get();
  }
  platform::GameObject* holder = nullptr;
  // With 5 items and Used at 3, item 3 is handed out next; with Used at 5 a new holder is
  // appended.
  const bool reuse = pool->Used < static_cast<int>(pool->Items.size());
  if (reuse) holder = pool->Items[static_cast<std::size_t>(pool->Used)].Get();
  if (holder != nullptr) {
    holder->SetActive(true);
  } else {
    holder = &platform::GameObject::Create(templateRoot->Name(), _root);
    platform::GameObject& instance =
        platform::Assets::Instantiate(*templateRoot, &holder->Transform());
    instance.SetName(templateRoot->Name());
    // A template's root is kept inactive; its copies show.
    instance.SetActive(true);
    const platform::Quaternion r = platform::AngleAxis(yaw, platform::Axes::Up);
    const platform::Transform& t = templateRoot->Transform();
    // The template's offset is turned along with its rotation, so an off-centre piece swings round
    // the holder's origin.
    instance.Transform().SetLocalPosition(r * t.LocalPosition());
    instance.Transform().SetLocalRotation(r * t.LocalRotation());
    instance.Transform().SetLocalScale(t.LocalScale());
    if (made) made.Method(made.Target, *holder);
    // A holder destroyed from outside is replaced where it stood.
    if (reuse)
      pool->Items[static_cast<std::size_t>(pool->Used)] = holder;
    else
      pool->Items.push_back(holder);
    ++_made;
  }
  ++pool->Used;
  platform::Transform& pose = holder->Transform();
  // A reused holder still has its place from the last room, so each one leaves here at the root's
  // origin, unturned and unscaled.
  pose.SetLocalPosition({0.0f, 0.0f, 0.0f});
  pose.SetLocalRotation(platform::IdentityRotation);
  pose.SetLocalScale({1.0f, 1.0f, 1.0f});
  return *holder;
}

void RoomPieces::Pad(float share) {
  for (const auto& pool : _pools) {
    platform::GameObject* first = pool->Items.empty() ? nullptr : pool->Items.front().Get();
    if (first == nullptr) continue;
    // Fixed before the loop, which lengthens the same list. Ten items at a share of 0.25 give 3
    // copies; a share of 0 gives none.
    const auto count = static_cast<int>(std::ceil(static_cast<float>(pool->Items.size()) * share));
    for (int i = 0; i < count; ++i) {
      // Copies the whole dressed holder, so the made callback is not run again for these.
      platform::GameObject& copy = platform::Assets::Instantiate(*first, _root);
      copy.SetName(first->Name());
      copy.SetActive(false);
      pool->Items.push_back(&copy);
      ++_made;
    }
  }
}

std::vector<int> RoomPieces::PoolSizes() const {
  std::vector<int> sizes;
  for (const auto& pool : _pools) sizes.push_back(static_cast<int>(pool->Items.size()));
  return sizes;
}

void RoomPieces::ReleaseAll() {
  for (const auto& pool : _pools) {
    for (int i = 0; i < pool->Used; ++i) {
      if (platform::GameObject* holder = pool->Items[static_cast<std::size_t>(i)].Get())
        holder->SetActive(false);
    }
    pool->Used = 0;
  }
}

std::vector<platform::GameObject*> RoomPieces::Active() const {
  std::vector<platform::GameObject*> active;
  ForEachActive([&](platform::GameObject& holder) { active.push_back(&holder); });
  return active;
}

int RoomPieces::InUse() const noexcept {
  int used = 0;
  for (const auto& pool : _pools) used += pool->Used;
  return used;
}

}  // namespace presentation

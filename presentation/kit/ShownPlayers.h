#pragma once
// Where the players' bodies are drawn, for the pieces under the world view
// that start from a body as the player sees it: the hub stations' guide path
// starts at the drawn body, not the simulated one. The world view answers
// through this face and installs the finder as it is made, so with no world
// view there is nothing to find.
namespace platform {
class Transform;
}  // namespace platform

namespace presentation {

class ShownPlayers {
 public:
  using Finder = const ShownPlayers* (*)();

  // The first world view of the loaded scenes, or null.
  static const ShownPlayers* Find();
  static void Install(Finder finder) noexcept;

  // The body drawn for the player, or null while it has none.
  virtual platform::Transform* PlayerTransform(int playerId) const = 0;

 protected:
  ~ShownPlayers() = default;
};

}  // namespace presentation

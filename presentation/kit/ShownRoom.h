#pragma once
// What the views under the rooms read of the room being shown: hazard and
// lich frost lay the theme's frost decal, and the lich hides the grave
// pillars' shadows while its winter falls. The room view lives above them; it
// answers through this face and installs the finder as it is made, so with
// no room view there is no shown room.
#include <vector>

namespace platform {
class GameObject;
}  // namespace platform

namespace presentation {

struct ThemeKit;

class ShownRoom {
 public:
  using Finder = const ShownRoom* (*)();

  // The first live room of the loaded scenes, or null.
  static const ShownRoom* Find();
  static void Install(Finder finder) noexcept;

  // The theme kit the room is drawn with, or null before its first build.
  virtual const ThemeKit* Kit() const noexcept = 0;
  virtual const std::vector<platform::GameObject*>& GravePillarPieces() const noexcept = 0;

 protected:
  ~ShownRoom() = default;
};

}  // namespace presentation

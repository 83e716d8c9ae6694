#pragma once
// Everything the game's scenes show besides the runner, in one place for the
// game and its window test: the camera and world view, the hub's flow, and
// until the room view lights the scenes, one stand-in sun.
namespace platform {
class GameObject;
}

namespace presentation {

void DressGameScene(platform::GameObject& runnerObject);

}  // namespace presentation

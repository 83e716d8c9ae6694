#pragma once
// Everything the game's scenes show besides the runner, in one place for the
// game and its window test: the camera and world view, the rooms with their
// key light, and the hub's flow.
namespace platform {
class GameObject;
}

namespace presentation {

void DressGameScene(platform::GameObject& runnerObject);

}  // namespace presentation

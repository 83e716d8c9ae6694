#pragma once
// What the room presentation adds to each playable scene: the one
// directional "Key Light" the room kits light with, and the room and door
// views over the scene's runner.
namespace game {
class SimRunner;
}

namespace platform {
class GameObject;
}

namespace presentation {

class RoomView;

// The practice arena's rings and props; they show only during practice.
void AddPracticeArena(game::SimRunner* runner);
// Adds the key light, the room and door views and the practice arena to the
// scene of the runner on `runnerObject`; answers the room view.
RoomView& AddRoomPresentation(platform::GameObject& runnerObject);

// The world presentation and then the rooms: the scene dressing of the game.
void AddScenePresentation(platform::GameObject& runnerObject);

}  // namespace presentation

#pragma once
// Scripts keyboard and mouse input frame by frame on the headless backend.
// What is asked for before Frames lands at the start of the next frame, in
// the order asked, so Tap and Click make a press that starts and ends
// inside one frame. Walk holds the movement keys of a direction (W up the
// simulation's y, D along its x), releasing the others.
#include <algorithm>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/input/Key.h"
#include "platform/render/Camera.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/Vec2.h"

namespace game::test {

template <class Backend>
class BasicKeyMouseScript {
 public:
  explicit BasicKeyMouseScript(Backend& backend, double frameSeconds = 1.0 / 60.0)
      : _backend(&backend), _frameSeconds(frameSeconds) {}

  BasicKeyMouseScript& Down(platform::Key key) {
    _backend->KeyDown(key);
    if (std::find(_held.begin(), _held.end(), key) == _held.end()) _held.push_back(key);
    return *this;
  }
  BasicKeyMouseScript& Up(platform::Key key) {
    _backend->KeyUp(key);
    std::erase(_held, key);
    return *this;
  }
  BasicKeyMouseScript& Tap(platform::Key key) { return Down(key).Up(key); }

  // -1, 0 or 1 on each axis.
  BasicKeyMouseScript& Walk(int x, int y) {
    Hold(platform::Key::D, x > 0);
    Hold(platform::Key::A, x < 0);
    Hold(platform::Key::W, y > 0);
    Hold(platform::Key::S, y < 0);
    return *this;
  }

  BasicKeyMouseScript& Point(platform::Vector2 pixel) {
    _backend->MouseMove(pixel);
    return *this;
  }
  // The mouse onto the screen point where the camera sees a ground point.
  BasicKeyMouseScript& PointAtGround(const platform::Camera& camera, sim::Vec2 ground,
                                     float groundY = 0.0f) {
    const platform::Vector3 world(sim::ToSingle(ground.X), groundY, sim::ToSingle(ground.Y));
    const platform::Vector3 screen = camera.WorldToScreenPoint(world);
    return Point({screen.x, screen.y});
  }
  BasicKeyMouseScript& Press(platform::MouseButton button = platform::MouseButton::Left) {
    _backend->MouseDown(button);
    return *this;
  }
  BasicKeyMouseScript& Lift(platform::MouseButton button = platform::MouseButton::Left) {
    _backend->MouseUp(button);
    return *this;
  }
  BasicKeyMouseScript& Click(platform::MouseButton button = platform::MouseButton::Left) {
    return Press(button).Lift(button);
  }

  // Lets every key and button go.
  BasicKeyMouseScript& ReleaseAll() {
    for (platform::Key key : std::vector<platform::Key>(_held)) Up(key);
    for (platform::MouseButton button : {platform::MouseButton::Left, platform::MouseButton::Right})
      Lift(button);
    return *this;
  }

  BasicKeyMouseScript& Frames(int count = 1) {
    _backend->Step(_frameSeconds, count);
    return *this;
  }

 private:
  void Hold(platform::Key key, bool down) {
    const bool held = std::find(_held.begin(), _held.end(), key) != _held.end();
    if (down && !held) Down(key);
    if (!down && held) Up(key);
  }

  Backend* _backend;
  double _frameSeconds;
  std::vector<platform::Key> _held;
};

using KeyMouseScript = BasicKeyMouseScript<platform::Platform>;

}  // namespace game::test

/*
 * Turns a camera's settings into matrices and converts points between the world and its target's
 * pixels, all by way of PixelRect() and computed anew on each call. Cameras finds the live ones,
 * sorts them for drawing and runs hooks around each camera's frame. The hooks sit in one static
 * store shared by the whole program.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Screen.h"

namespace platform {

void Camera::SetFieldOfView(float degrees) {
  // Written as a negated range so that NaN, which fails every comparison, is refused too; the old
  // value stays on a throw.
  if (!(degrees > 0.0f && degrees < 180.0f))
    throw ArgumentError("A field of view lies between 0 and 180 degrees.");
  _fov = degrees;
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
  if (!(nearClip > 0.0f && farClip > nearClip))
    throw ArgumentError("Clip planes need 0 < near < far.");
  _near = nearClip;
  _far = farClip;
}

Rect Camera::PixelRect() const {
  const float w =
      _target ? static_cast<float>(_target->Width()) : static_cast<float>(Screen::Width());
  const float h =
      _target ? static_cast<float>(_target->Height()) : static_cast<float>(Screen::Height());
  return {_viewport.X * w, _viewport.Y * h, _viewport.Width * w, _viewport.Height * h};
}

float Camera::Aspect() const {
  const Rect r = PixelRect();
  // A target or viewport of no height answers 1, which keeps the projection free of a division by
  // zero.
  return r.Height > 0.0f ? r.Width / r.Height : 1.0f;
}

Matrix4 Camera::ViewMatrix() const {
  // Rotation applies first, then translation; the inverse of that placement takes world points
  // into the camera's space.
  const Matrix4 world = glm::translate(Matrix4(1.0f), Transform().Position()) *
                        glm::mat4_cast(Transform().Rotation());
  return glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
  return glm::perspectiveLH_NO(glm::radians(_fov), Aspect(), _near, _far);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector4 view = ViewMatrix() * Vector4(world, 1.0f);
  const Vector4 clip = ProjectionMatrix() * view;
  const Rect r = PixelRect();
  // w is the distance in front, so 0 means a point in the camera's own plane, which has no
  // projection: the rect's corner stands in for it.
  if (clip.w == 0.0f) return {r.X, r.Y, view.z};
  const Vector3 ndc = Vector3(clip) / clip.w;
  // NDC -1..1 maps onto the rect: 0 in a rect 800 wide at X 0 gives 400. z is the view distance,
  // negative behind the camera, where x and y come out mirrored.
  return {r.X + (ndc.x * 0.5f + 0.5f) * r.Width, r.Y + (ndc.y * 0.5f + 0.5f) * r.Height, view.z};
}

Ray Camera::ScreenPointToRay(Vector2 pixel) const {
  const Rect r = PixelRect();
  // The reverse mapping: pixel 600 of 800 gives 0.75 * 2 - 1 = 0.5. The floor of 1 keeps an empty
  // rect from dividing by zero.
  const float x = (pixel.x - r.X) / std::max(r.Width, 1.0f) * 2.0f - 1.0f;
  const float y = (pixel.y - r.Y) / std::max(r.Height, 1.0f) * 2.0f - 1.0f;
  const Matrix4 inverse = glm::inverse(ProjectionMatrix() * ViewMatrix());
  // The pixel is unprojected at both ends of the depth range, -1 near and 1 far. Each needs its
  // own division by w before the two can be subtracted.
  Vector4 nearPoint = inverse * Vector4(x, y, -1.0f, 1.0f);
  Vector4 farPoint = inverse * Vector4(x, y, 1.0f, 1.0f);
  const Vector3 a = Vector3(nearPoint) / nearPoint.w, b = Vector3(farPoint) / farPoint.w;
  return {a, glm::normalize(b - a)};
}

namespace Cameras {

std::vector<Camera*> All() {
  std::vector<Camera*> cameras;
  All(cameras);
  return cameras;
}

void All(std::vector<Camera*>& cameras) {
  cameras.clear();
  for (Camera* camera : Objects::FindAll<Camera>())
    if (camera->Live()) cameras.push_back(camera);
  // A stable insertion sort: a frame's few cameras, and no buffer to allocate.
  for (std::size_t i = 1; i < cameras.size(); ++i)
    for (std::size_t at = i; at > 0 && cameras[at]->Depth() < cameras[at - 1]->Depth(); --at)
      std::swap(cameras[at], cameras[at - 1]);
}

namespace {

struct RenderHooks {
  std::vector<std::pair<int, std::function<void(Camera&)>>> Begin;
  std::vector<std::pair<int, std::function<void(Camera&)>>> End;
  int Last = 0;
};

RenderHooks& Hooks() {
  static RenderHooks hooks;
  return hooks;
}

// A copy, so a hook may add or remove hooks while it runs; one kept for each
// depth of raising within a raise, so a frame's raises allocate nothing.
void Raise(const std::vector<std::pair<int, std::function<void(Camera&)>>>& hooks, Camera& camera) {
  // Indexed by nesting depth: a hook that raises again fills the next entry and leaves the copy
  // being run alone.
  static std::vector<std::vector<std::pair<int, std::function<void(Camera&)>>>> copies;
  static std::size_t depth = 0;
  if (copies.size() <= depth) copies.resize(depth + 1);
  auto& copy = copies[depth];
  copy = hooks;
  // Steps the depth back even when a hook throws, so the next raise starts at the right entry.
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } nested;
  // Looked up by index at each step because a nested raise may resize the outer vector and leave
  // `copy` dangling. A hook removed during the raise still runs this time, and one added waits for
  // the next.
  for (std::size_t i = 0; i < copies[depth - 1].size(); ++i) copies[depth - 1][i].second(camera);
  copies[depth - 1].clear();
}

}  // namespace

int AddBeginRender(std::function<void(Camera&)> hook) {
  // Begin and End hooks draw ids from one counter, so an id names a single hook and removal can
  // search both lists.
  Hooks().Begin.emplace_back(++Hooks().Last, std::move(hook));
  return Hooks().Last;
}

int AddEndRender(std::function<void(Camera&)> hook) {
  Hooks().End.emplace_back(++Hooks().Last, std::move(hook));
  return Hooks().Last;
}

void RemoveRenderHook(int id) {
  std::erase_if(Hooks().Begin, [id](const auto& entry) { return entry.first == id; });
  std::erase_if(Hooks().End, [id](const auto& entry) { return entry.first == id; });
}

void BeginRender(Camera& camera) {
  if (!Hooks().Begin.empty()) Raise(Hooks().Begin, camera);
}

void EndRender(Camera& camera) {
  if (!Hooks().End.empty()) Raise(Hooks().End, camera);
}

Camera* Main() {
  for (Camera* camera : Objects::FindAll<Camera>())
    if (camera->Live() && camera->GameObject().Name() == "Main Camera") return camera;
  return nullptr;
}

}  // namespace Cameras

}  // namespace platform

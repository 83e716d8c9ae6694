#pragma once
// A perspective camera: vertical field of view in degrees, clip planes, the
// layers it sees, its viewport (normalised, origin bottom left), an optional
// target texture in place of the screen, and its own switches for
// post-processing, anti-aliasing and shadows. Screen points are pixels of
// its target from the bottom left; their z is the distance in front.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"

namespace platform {

enum class ClearFlags : std::int32_t { SolidColor = 0, Depth = 1, Nothing = 2 };

struct Ray {
  Vector3 Origin{0.0f};
  Vector3 Direction{0.0f, 0.0f, 1.0f};
  Vector3 At(float distance) const noexcept { return Origin + Direction * distance; }
};

class Camera final : public Component {
 public:
  float FieldOfView() const noexcept { return _fov; }
  // Throws ArgumentError outside (0, 180).
  void SetFieldOfView(float degrees);
  float NearClip() const noexcept { return _near; }
  float FarClip() const noexcept { return _far; }
  // Throws ArgumentError unless 0 < near < far.
  void SetClipPlanes(float nearClip, float farClip);
  std::uint32_t CullingMask() const noexcept { return _mask; }
  void SetCullingMask(std::uint32_t mask) noexcept { _mask = mask; }
  bool Sees(int layer) const noexcept { return ((_mask >> layer) & 1u) != 0; }
  ClearFlags Clear() const noexcept { return _clear; }
  void SetClear(ClearFlags flags) noexcept { _clear = flags; }
  Color Background() const noexcept { return _background; }
  void SetBackground(Color color) noexcept { _background = color; }
  // Cameras draw in order of depth, lower first (ties by creation).
  float Depth() const noexcept { return _depth; }
  void SetDepth(float depth) noexcept { _depth = depth; }
  Rect Viewport() const noexcept { return _viewport; }
  void SetViewport(Rect viewport) noexcept { _viewport = viewport; }
  const std::shared_ptr<RenderTexture>& TargetTexture() const noexcept { return _target; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> target) { _target = std::move(target); }

  bool PostProcessing() const noexcept { return _post; }
  void SetPostProcessing(bool on) noexcept { _post = on; }
  bool AntiAliasing() const noexcept { return _antiAliasing; }
  void SetAntiAliasing(bool on) noexcept { _antiAliasing = on; }
  bool RenderShadows() const noexcept { return _shadows; }
  void SetRenderShadows(bool on) noexcept { _shadows = on; }

  // Pixels of the target (or the screen) that the viewport covers.
  Rect PixelRect() const;
  float Aspect() const;
  // World to view: position and rotation only, scale ignored.
  Matrix4 ViewMatrix() const;
  // Left-handed, depth -1..1 as OpenGL takes it.
  Matrix4 ProjectionMatrix() const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // z of the point is ignored; the ray starts on the near plane.
  Ray ScreenPointToRay(Vector2 pixel) const;

 private:
  float _fov = 60.0f;
  float _near = 0.3f;
  float _far = 1000.0f;
  std::uint32_t _mask = 0xFFFFFFFFu;
  ClearFlags _clear = ClearFlags::SolidColor;
  Color _background{0.19f, 0.30f, 0.47f, 1.0f};
  float _depth = 0.0f;
  Rect _viewport{0.0f, 0.0f, 1.0f, 1.0f};
  std::shared_ptr<RenderTexture> _target;
  bool _post = true;
  bool _antiAliasing = true;
  bool _shadows = true;
};

namespace Cameras {
// Live cameras in drawing order.
std::vector<Camera*> All();
// The same into a list the caller keeps (cleared first).
void All(std::vector<Camera*>& cameras);

// Told when a camera begins and when it has finished drawing a frame, in the
// order added; Remove takes the id Add answered. Backends call Begin before
// they collect a camera's draws and End after.
int AddBeginRender(std::function<void(Camera&)> hook);
int AddEndRender(std::function<void(Camera&)> hook);
void RemoveRenderHook(int id);
void BeginRender(Camera& camera);
void EndRender(Camera& camera);
// The first live camera on an object named "Main Camera", else nullptr.
Camera* Main();
}  // namespace Cameras

}  // namespace platform

#pragma once
// The translucent sphere over a boss or a player while the simulation says it
// cannot be hurt. A shell source tells the shell each frame whether to show,
// how strongly, and where the sphere sits; the shell fades in and out over a
// quarter second and settles inward from 112 % as it appears.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"

namespace game {
class GameLoop;
}

namespace sim {
class SimWorld;
}

namespace platform {
class Transform;
}

namespace presentation {

class EnemyView;
class IBossPresence;
class PlayerView;

// What a shell asks of the body it wraps.
class IShellSource {
 public:
  virtual ~IShellSource() = default;
  virtual platform::Transform* Root() const = 0;
  // time: seconds of drawing time.
  virtual bool Shielded(const sim::SimWorld& world, float time) const = 0;
  virtual bool Gone() const = 0;
  virtual float Presence() const = 0;
  virtual float Strength(const sim::SimWorld& world, float time) const = 0;
  // Diameters in world units.
  virtual platform::Vector3 Size() const = 0;
  // Height of the centre above the root.
  virtual float Centre() const = 0;
  // A full placement overriding Size and Centre when it answers true.
  virtual bool Pose(platform::Vector3& centre, platform::Quaternion& rotation,
                    platform::Vector3& size) = 0;

 protected:
  IShellSource() = default;
  IShellSource(const IShellSource&) = default;
  IShellSource& operator=(const IShellSource&) = default;
};

class UntouchableShell final : public platform::Component {
 public:
  static constexpr int Rings = 24;
  static constexpr int Segments = 36;
  static constexpr float FadeRate = 4.0f;
  // The hound's shell: a sphere this much wider than its body's largest
  // extent, the tail at this path under its rig left out.
  static constexpr float HoundFit = 1.12f;
  static constexpr const char* HoundTail = "Spine/Tail";

  class BossSource;
  class PlayerSource;

  // None without a loop, view or material, or for a kind without a shell.
  static UntouchableShell* Attach(EnemyView* view, const game::GameLoop* loop,
                                  const platform::MaterialPtr& material);
  static UntouchableShell* Attach(PlayerView* view, const game::GameLoop* loop,
                                  const platform::MaterialPtr& material);
  void Init(std::unique_ptr<IShellSource> source, const game::GameLoop* loop,
            const platform::MaterialPtr& material);

  // A unit-diameter sphere "UntouchableShell"; v runs from 0 at the bottom
  // to 1 at the top.
  static platform::MeshPtr Sphere(int rings, int segments);
  // The one sphere every shell shows.
  static const platform::MeshPtr& SharedSphere();

  float Shown() const noexcept { return _shown; }
  platform::MeshRenderer* ShellRenderer() const noexcept { return _renderer.Get(); }
  platform::Transform* Shell() const noexcept { return _shell.Get(); }
  IShellSource* Source() const noexcept { return _source.get(); }
  // One frame of the shell (the engine calls it after every frame's updates).
  void Draw();

 protected:
  void OnAfterFrame() override { Draw(); }

 private:
  void Hide();

  const game::GameLoop* _loop = nullptr;
  std::unique_ptr<IShellSource> _source;
  platform::Ref<platform::Transform> _shell;
  platform::Ref<platform::MeshRenderer> _renderer;
  platform::PropertyBlock _block;
  float _shown = 0.0f;
  bool _seeded = false;
};

}  // namespace presentation

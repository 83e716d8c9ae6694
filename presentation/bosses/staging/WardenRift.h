#pragma once
// The glowing rift on the floor that the Rift Warden rises from and sinks
// into: a well, a rim and two counter-turning swirl arcs, all clones of the
// footprint quad. A view-owned rift is drawn by its owner; the intro rift
// begun when the Warden starts rising draws itself and is handed over to
// the Warden as it comes out. The class also holds the timing of the
// opening and closing rifts.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"

namespace platform {
class Transform;
}

namespace presentation {

class WardenRift final : public platform::Component {
 public:
  static constexpr float WellBody = 0.28f;
  static constexpr float WellLevel = 0.7f;
  static constexpr float WellGlow = 1.6f;
  static constexpr float RimGlow = 0.8f;
  static constexpr float Radius = 3.1f;
  static constexpr float CloseSeconds = 0.45f;
  static constexpr float IntroGiveUpSeconds = 3.0f;
  static constexpr float Lift = 0.006f;
  static constexpr float CloseSwellShare = 0.25f;
  static constexpr float CloseShutShare = 0.9f;
  static constexpr float CloseFlarePeak = 2.5f;

  // A hidden rift named `name` under parent (none: a root).
  static WardenRift& Create(const platform::MeshRenderer& footprint, platform::Transform* parent,
                            const char* name);
  void Draw(sim::Vec2 centre, float open, float time, float flare);

  // The self-driven intro rift; nothing for a swell under 0.5 s or without
  // a footprint.
  static void BeginIntro(const platform::MeshRenderer* footprint, sim::Vec2 at, float swellSeconds);
  // Hands the intro rift to a Warden come out at `at`: true when it lay
  // within 6.2 m, and it then closes after emergeSeconds.
  static bool TakeIntro(sim::Vec2 at, float emergeSeconds);
  static WardenRift* Intro() noexcept { return _intro; }

  static float Opening(sim::AiStage stage, float since, float& flare);
  static float Close(float since, float& flare);
  static float Ease(float t) noexcept;
  static float Breaking(float fromBreak) noexcept;
  // The moment within the close at which the rift is shut.
  static float ShutSeconds();

  bool SelfDriven() const noexcept { return _selfDriven; }
  float CloseAt() const noexcept { return _closeAt; }
  platform::MeshRenderer* Well() const noexcept { return _well.Get(); }
  platform::MeshRenderer* Rim() const noexcept { return _rim.Get(); }
  platform::MeshRenderer* ArcA() const noexcept { return _arcA.Get(); }
  platform::MeshRenderer* ArcB() const noexcept { return _arcB.Get(); }

 protected:
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  static WardenRift* _intro;
  platform::Ref<platform::MeshRenderer> _well;
  platform::Ref<platform::MeshRenderer> _rim;
  platform::Ref<platform::MeshRenderer> _arcA;
  platform::Ref<platform::MeshRenderer> _arcB;
  platform::PropertyBlock _block;
  bool _selfDriven = false;
  sim::Vec2 _centre{};
  float _born = 0.0f;
  float _swellSeconds = 0.0f;
  float _closeAt = 0.0f;
};

// Paints one flat ground disc or arc ring of the footprint shader through
// `block`; the rift and the boss seat share these.
namespace GroundWell {
void Disc(platform::MeshRenderer& part, platform::PropertyBlock& block, float radius,
          platform::Color colour, float which, float body, float level, float flash);
void Arc(platform::MeshRenderer& part, platform::PropertyBlock& block, float radius,
         float thickness, float gapDegrees, float yaw, platform::Color colour, float body);
// A clone of the footprint's object under `parent`, named, active, at the
// footprint's local rotation, with `material`.
platform::MeshRenderer* Part(const platform::MeshRenderer& footprint, platform::Transform& parent,
                             const char* name, const platform::MaterialPtr& material);
}  // namespace GroundWell

}  // namespace presentation

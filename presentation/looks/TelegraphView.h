#pragma once
// An enemy's wind-up warning: a ground quad of the footprint shader laid over
// the attack's hit shape, filling as the wind-up runs, flashing in its last
// tenth of a second, with a red rim drawn over all ground; a strike pops it,
// a cancel shatters it in cyan. A view switches its object off when it is
// done, which frees it for the world view's pool. The same view marks where
// a lobbed delivery lands.
#include <cstddef>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "sim/core/Shapes.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}

namespace sim {
struct EnemyState;
struct EnemyDeliveryState;
}  // namespace sim

namespace presentation {

class TelegraphView final : public platform::Component {
 public:
  enum class Phase : std::int32_t { Idle = 0, Showing = 1, Popping = 2, Shattering = 3 };

  static constexpr float FillOpacity = 0.9f;
  static constexpr float BodyOpacity = 0.55f;
  static constexpr float CommitSeconds = 0.1f;
  static constexpr float PopSeconds = 0.15f;
  static constexpr float CancelSeconds = 0.2f;
  static constexpr float BeadLead = 1.25f;
  static constexpr float LockedRimWidth = 0.1f;
  static constexpr float LockedRimLevel = 2.0f;
  static constexpr float LockPulseSeconds = 0.15f;
  // The footprint rides above the floor so it never fights it.
  static constexpr float Lift = 0.08f;
  // Render queues: the fill with the enemy warnings, the rim over all ground.
  static constexpr int FillQueue = 2995;
  static constexpr int RimQueue = 3010;
  // How many values Place and Draw write to the fill's and the rim's blocks.
  static constexpr std::size_t FillValues = 13;
  static constexpr std::size_t RimValues = 9;

  // Where a hit shape's quad lies: its centre at the lift, its yaw about
  // world up (the quad's x runs along the capsule), its size in metres and
  // the footprint shape code.
  struct Footprint {
    platform::Vector3 Centre{0.0f};
    float Yaw = 0.0f;
    platform::Vector2 Size{0.0f};
    int Shape = 0;
  };
  static Footprint Layout(const sim::Capsule& shape);
  // The yaw in degrees that lays a footprint's x along lineHalf; 0 for a
  // line too short to have a direction. Telegraphs and effect views share it
  // so a warning lies exactly under the effect that follows it.
  static float FootprintYaw(sim::Vec2 lineHalf);
  static Footprint SwingLayout(const sim::EnemyState& enemy, sim::Vec2 direction);
  // 0 with 0.1 s or more left, rising to 1 at the commit and staying there.
  static float CommitFlash(float secondsLeft) noexcept;
  // 1 when the window is empty, else how far renderTick is through it.
  static float Progress(int startTick, int endTick, float renderTick) noexcept;
  static float Progress(int startTick, int endTick, int tick, float alpha) noexcept;
  static float BeadPosition(float progress) noexcept;
  static bool FillsAlong(const sim::Capsule& shape) noexcept;

  // The template's ground quad; set by the template, listed for copies.
  platform::Ref<platform::MeshRenderer> footprint;
  platform::MeshRenderer* FootprintRenderer() const noexcept { return footprint.Get(); }
  void EachReference(platform::ReferenceWalk& walk) override;

  void Show(const game::GameLoop& loop, const sim::EnemyState& enemy);
  bool ShowsWindUp(const sim::EnemyState& enemy) const;
  void ShowLanding(const game::GameLoop& loop, const sim::EnemyDeliveryState& delivery);
  void Strike();
  void Cancel();
  void End();
  bool Showing() const noexcept { return _phase == Phase::Showing; }
  // The property block and the rim renderer exist.
  bool Prepared() const noexcept { return _prepared && _rim.Get() != nullptr; }
  void Prepare();
  // The rim quad, made from the footprint on first need.
  platform::MeshRenderer* Rim();

  Phase State() const noexcept { return _phase; }
  bool Landing() const noexcept { return _landing; }
  int EnemyId() const noexcept { return _enemyId; }
  const Footprint& Shown() const noexcept { return _shown; }
  float ShownProgress() const noexcept { return _progress; }
  float ShownFlash() const noexcept { return _flash; }
  platform::Color ShownColour() const noexcept { return _colour; }

 protected:
  void OnAfterFrame() override;

 private:
  void Place(const sim::EnemyState& enemy, bool drawn);
  void Draw();
  float CurrentProgress() const;
  void Write(platform::MeshRenderer& renderer);

  const game::GameLoop* _loop = nullptr;
  bool _landing = false;
  int _enemyId = 0;
  bool _prepared = false;
  platform::Ref<platform::MeshRenderer> _rim;
  platform::PropertyBlock _block;
  int _startTick = 0;
  int _endTick = 0;
  bool _bead = false;
  bool _charge = false;
  int _lockTick = 0;
  Phase _phase = Phase::Idle;
  float _phaseStart = 0.0f;
  float _heldProgress = 0.0f;
  Footprint _shown;
  float _progress = 0.0f;
  float _flash = 0.0f;
  platform::Color _colour{1.0f};
};

inline constexpr const char* TelegraphTemplateName = "Effects/Telegraph";

// The copy hook of the view (templates that carry one need it).
void RegisterTelegraphViewCopyHook();
// The telegraph template: an inactive root with the view and its "Footprint"
// quad on the footprint shader; registers the shaders and the hook first.
void RegisterTelegraphTemplate();

}  // namespace presentation

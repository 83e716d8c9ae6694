#pragma once
// An enemy's wind-up warning: one ground quad of the footprint shader laid
// over the attack's hit shape, filling as the wind-up runs, flashing in its
// last tenth of a second, then struck (a bright flash), ended (a short fade)
// or cancelled (a fade in the cancel colour). A view switches its object off
// when it is done, which frees it for the world view's pool. The same view
// shows a bombard's landing point from release to arrival.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "sim/core/Shapes.h"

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
  enum class Phase : std::int32_t { Idle, WindUp, Landing, Striking, Ending, Cancelling };

  static constexpr float FlashSeconds = 0.1f;
  static constexpr float StrikeSeconds = 0.14f;
  static constexpr float EndSeconds = 0.18f;
  static constexpr float CancelSeconds = 0.22f;
  // The footprint rides a little above the floor so it never fights it.
  static constexpr float Lift = 0.03f;
  // Render queues: the fill in the ground band, the rim with the hostile lines.
  static constexpr int FillQueue = 2990;
  static constexpr int RimQueue = 3010;

  // Where a hit shape's quad lies: its centre on the ground, its yaw about
  // world up (the quad's x runs along the capsule), its size in metres and
  // the footprint shape (0 capsule).
  struct Footprint {
    platform::Vector3 Centre{0.0f};
    float Yaw = 0.0f;
    platform::Vector2 Size{0.0f};
    int Shape = 0;
  };
  static Footprint Layout(const sim::Capsule& shape);
  // 0 with 0.1 s or more left, rising to 1 at the commit.
  static float CommitFlash(float secondsLeft) noexcept;
  // clamp01((tick - warned) / (live - warned)); 1 when warned is not before live.
  static float Progress(float tick, int warned, int live) noexcept;

  // The template's ground quad; set by the template, relinked on copies.
  platform::Ref<platform::MeshRenderer> footprint;

  void Show(const game::GameLoop& loop, const sim::EnemyState& enemy);
  bool ShowsWindUp(const sim::EnemyState& enemy) const;
  void ShowLanding(const game::GameLoop& loop, const sim::EnemyDeliveryState& delivery);
  void Strike();
  void End();
  void Cancel();
  // The property blocks and the rim renderer exist.
  bool Prepared() const noexcept { return _prepared; }
  void Prepare();

  Phase State() const noexcept { return _phase; }
  int EnemyId() const noexcept { return _enemyId; }
  const Footprint& Shown() const noexcept { return _shown; }
  float ShownProgress() const noexcept { return _progress; }
  float ShownFlash() const noexcept { return _flash; }
  platform::Color ShownColour() const noexcept { return _colour; }
  platform::MeshRenderer* Rim() const noexcept { return _rim.Get(); }

 protected:
  void OnAfterFrame() override;

 private:
  void Place(const Footprint& footprint);
  void Draw(float progress, float flash, float alpha, platform::Color colour);
  void Finish(Phase phase);
  void Release();

  const game::GameLoop* _loop = nullptr;
  Phase _phase = Phase::Idle;
  int _enemyId = 0;
  int _startTick = 0;
  int _endTick = 0;
  float _phaseStart = 0.0f;
  Footprint _shown;
  float _progress = 0.0f;
  float _flash = 0.0f;
  float _alpha = 1.0f;
  platform::Color _colour{1.0f};
  bool _prepared = false;
  platform::Ref<platform::MeshRenderer> _rim;
  platform::PropertyBlock _fillBlock;
  platform::PropertyBlock _rimBlock;
};

inline constexpr const char* TelegraphTemplateName = "Effects/Telegraph";

// The copy hook of the view (templates that carry one need it).
void RegisterTelegraphViewCopyHook();
// The telegraph template: an inactive root with the view and its "Footprint"
// quad on the footprint shader; registers the shaders and the hook first.
void RegisterTelegraphTemplate();

}  // namespace presentation

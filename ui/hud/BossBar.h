#pragma once
// The boss fight at the top of the HUD: the bar (title with an element gem,
// health with a trailing ghost and phase marks, the stagger bar) and the
// name card that slides in when a boss rises and flies into the bar's
// title while the bar reveals itself. Both read the world through
// BossBarModel, one pure reader for the Rift Warden and the element bosses.
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Element.h"
#include "sim/core/SimEnums.h"
#include "sim/core/ids/EnemyKind.h"
#include "ui/hud/HudWrite.h"
#include "ui/kit/SegmentBar.h"

namespace sim {
class SimWorld;
struct WardenState;
struct BossState;
struct EnemyState;
}  // namespace sim

namespace ui {

struct BossBarView {
  std::string Name;
  sim::Element Element = sim::Element::None;
  std::vector<float> Marks;
  float Health = 0.0f;
  float Stagger = 0.0f;
  bool Stun = false;
  float StunLeft = 0.0f;
  sim::EnemyKind Kind = sim::EnemyKind::Runner;
  int Encounter = 0;
  bool InRift = false;
  bool HasBody = false;
  bool Rising = false;
  bool Open = false;
};

struct BossIntro {
  float Reveal = 1.0f;
  float Alpha = 1.0f;
  bool Head = true;
  bool Active = false;

  static constexpr BossIntro None() noexcept { return {}; }
};

namespace BossBarModel {

inline constexpr std::string_view Name = "The Rift Warden";

bool TryRead(const sim::SimWorld* world, BossBarView& view, std::optional<float> renderTick = {});
float Health(const sim::WardenState& warden, const sim::EnemyState* body);
float StaggerFill(const sim::WardenState& warden, const sim::EnemyState* body);
float StunLeft(const sim::WardenState& warden, int tick, std::optional<float> renderTick);
bool StunActive(const sim::WardenState& warden, int tick);
bool StaggerOpen(const sim::BossState& boss, int tick);
// The same lines every frame: read into a view's kept list.
const std::vector<float>& PhaseMarks();
float StaggerShown(const BossBarView& view) noexcept;
float StaggerShown(const sim::WardenState& warden, const sim::EnemyState* body, int tick);
bool PopsZero(sim::EnemyKind kind, float amount) noexcept;

}  // namespace BossBarModel

class BossBar : public platform::ui::Element {
 public:
  BossBar();

  platform::ui::Label& Title() const noexcept { return *_title; }
  platform::ui::Element& Head() const noexcept { return *_head; }
  platform::ui::Element& Gem() const noexcept { return *_gem; }
  platform::ui::Element& Marks() const noexcept { return *_marks; }
  SegmentBar& HealthBar() const noexcept { return *_health; }
  SegmentBar& StaggerBar() const noexcept { return *_stagger; }
  float GhostShare() const noexcept { return _ghost; }

  void Show(const sim::SimWorld* world, bool visible, float deltaTime, BossIntro intro,
            std::optional<float> renderTick = {});
  void BuildMarks(const BossBarView& view);

 private:
  platform::ui::Label* _title;
  platform::ui::Element* _gem;
  platform::ui::Element* _gemPad;
  platform::ui::Element* _head;
  SegmentBar* _health;
  platform::ui::Element* _marks;
  SegmentBar* _stagger;
  int _marksFloor = -1;
  int _marksKind = 0;
  float _ghost = 1.0f;
  HudWrite::Flag _shown = -1;
  HudWrite::Flag _gemShown = -1;
  bool _revealScaled = true;
  BossBarView _view;
  std::string _opacity, _headOpacity, _gemColour;
  // The element whose colour the gem shows, so its colour text is made only
  // when the element changes.
  int _gemElement = -1;
};

class BossNameCard : public platform::ui::Element {
 public:
  static constexpr float SlideSeconds = 0.35f;
  static constexpr float MinHoldSeconds = 0.6f;
  static constexpr float SlidePixels = 80.0f;

  BossNameCard();

  platform::ui::Label& Title() const noexcept { return *_title; }
  platform::ui::Element& Rule() const noexcept { return *_rule; }
  const BossIntro& Intro() const noexcept { return _intro; }

  // `now` is the unscaled clock in seconds.
  void Show(const sim::SimWorld* world, const platform::ui::Element* target, bool visible,
            float now);

  static float SlideOf(float t) noexcept;
  static float FlightEase(float u) noexcept;

 private:
  void Hide();

  platform::ui::Label* _title;
  platform::ui::Element* _rule;
  const sim::SimWorld* _world = nullptr;
  bool _hadWarden = false;
  bool _done = true;
  float _start = -std::numeric_limits<float>::infinity();
  float _bodyAt = std::numeric_limits<float>::infinity();
  BossIntro _intro{};
  HudWrite::Flag _shown = -1;
  BossBarView _view;
  std::string _opacity, _ruleOpacity, _translate, _scale;
};

}  // namespace ui

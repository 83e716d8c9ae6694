#pragma once
// A Stormcaller in the caster arena casts its beam, bolt and orb at three
// dummies through the loop, strafing and sweeping its aim as it goes. With
// looks on, every storm effect gets its catalogue view, each dummy an enemy
// view, the orb arcs to what it strikes and a Tempest reach lies under the
// caster. The caller makes the platform (headless or a window) first and
// steps it after every `Advance`, so the views draw that frame.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Ref.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/effects/storm/StormBeam.h"
#include "presentation/effects/storm/StormBolt.h"
#include "presentation/effects/storm/StormOrb.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/storm/TempestReach.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEvent.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "tests/support/CasterArena.h"

namespace presentation_testing {

class StormCast {
 public:
  static constexpr float Frame = 1.0f / 60.0f;

  explicit StormCast(bool looks)
      : _library((presentation::RegisterEffectAssets(), presentation::EffectCatalogue())),
        Arena(sim_testing::WorldBuilder()
                  .Player(sim_testing::At(0, 0), sim::AbilityId::ArcBeam,
                          sim::AbilityId::ArcLightning)
                  .Enemy(sim::EnemyKind::Dummy, sim_testing::At(5, 0))
                  .Enemy(sim::EnemyKind::Dummy, sim_testing::At(6, 2))
                  .Enemy(sim::EnemyKind::Dummy, sim_testing::At(4, -2))
                  .Build()),
        Loop(Arena.Sim.get()),
        _looks(looks) {
    Arena.Player.Slots[2] = sim::AbilityId::LightningOrb;
    if (!looks) return;
    for (const auto& enemy : Arena.World.Enemies) {
      platform::GameObject& body = platform::GameObject::Create("Dummy");
      auto& view = body.AddComponent<presentation::EnemyView>();
      view.Bind(&Loop, enemy->Id);
      _enemies[enemy->Id] = &view;
    }
    if (platform::GameObject* made = platform::Assets::Instantiate(_library->TempestReach))
      made->GetComponent<presentation::TempestReach>()->Bind(&Loop, Arena.Player.Id, 1.0f);
  }

  // The beam for 40 frames, then the bolt, then the orb, then a rest.
  static sim::Buttons Held(int frame) {
    switch ((frame / 40) % 4) {
      case 0:
        return sim::Buttons::Primary;
      case 1:
        return sim::Buttons::Secondary;
      case 2:
        return sim::Buttons::SlotQ;
      default:
        return sim::Buttons::None;
    }
  }
  // Side to side every second, so the hand moves under the lines.
  static sim::Vec2 Walk(int frame) { return sim::Vec2(0, (frame / 60) % 2 == 0 ? 1 : -1); }
  // Swept across the dummies, so the beam turns while it is held.
  static sim::Vec2 Aim(int frame) {
    const int step = frame % 80;
    return sim_testing::At(5, 0) +
           sim::Vec2(0, sim::SimScalar(step < 40 ? step : 80 - step) / 10 - 2);
  }

  // One frame of the loop, and the views its events show, end and strike.
  void Advance() {
    _command = sim::PlayerCommand(Arena.Player.Id, Walk(_frame), Aim(_frame), Held(_frame),
                                  std::nullopt, {});
    ++_frame;
    const auto commands = [this]() -> std::optional<std::span<const sim::PlayerCommand>> {
      return std::span<const sim::PlayerCommand>(&_command, 1);
    };
    Loop.Advance(Frame, commands);
    if (!_looks) return;
    for (const sim::SimEvent& e : Loop.FrameEvents()) {
      if (e.Type == sim::SimEventType::EffectSpawned)
        Show(e.Subject);
      else if (e.Type == sim::SimEventType::EffectEnded) {
        if (presentation::EffectView* view = Effects[e.Subject].Get()) view->End();
      } else if (e.Type == sim::SimEventType::EnemyHit) {
        Strike(e);
      }
    }
  }

  int Frames() const noexcept { return _frame; }

 private:
  void Show(int id) {
    const sim::EffectState* state = Loop.FindEffect(id);
    if (state == nullptr) return;
    const std::string& name = _library->For(*state, &Arena.World);
    platform::GameObject* made = name.empty() ? nullptr : platform::Assets::Instantiate(name);
    presentation::EffectView* view =
        made != nullptr ? made->GetComponent<presentation::EffectView>() : nullptr;
    if (view == nullptr) return;
    view->Show(&Loop, *state, 1.0f);
    Effects[id] = view;
    Beams += view->GetComponent<presentation::StormBeam>() != nullptr;
    Bolts += view->GetComponent<presentation::StormBolt>() != nullptr;
    Orbs += view->GetComponent<presentation::StormOrb>() != nullptr;
  }

  void Strike(const sim::SimEvent& e) {
    const presentation::EffectView* view = Effects[e.Other].Get();
    const sim::EffectState* state = view != nullptr ? view->State() : nullptr;
    const bool orb = state != nullptr && state->IsOrb() && !state->Dead;
    const std::size_t arcs = platform::Objects::FindAll<presentation::ArcHopView>().size();
    presentation::EffectMoments::AreaStruck(view, _enemies[e.Subject].Get());
    if (!orb) return;
    ++OrbStrikes;
    OrbArcs +=
        static_cast<int>(platform::Objects::FindAll<presentation::ArcHopView>().size() - arcs);
  }

  std::shared_ptr<const presentation::EffectLibrary> _library;

 public:
  sim_testing::CasterArena Arena;
  game::GameLoop Loop;
  // The effect views shown, by effect id.
  std::map<int, platform::Ref<presentation::EffectView>> Effects;
  int Beams = 0;
  int Bolts = 0;
  int Orbs = 0;
  int OrbStrikes = 0;
  int OrbArcs = 0;

 private:
  std::map<int, platform::Ref<presentation::EnemyView>> _enemies;
  sim::PlayerCommand _command;
  int _frame = 0;
  bool _looks = false;
};

}  // namespace presentation_testing

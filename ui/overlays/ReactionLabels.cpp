/*
 * Connects the simulation's reaction events to the floating words on screen. OnFrame passes the
 * frame's events through the player's visibility setting and spawns a label for each one shown;
 * OnAfterFrame then gathers the boxes the words must avoid and moves the live labels. Build and
 * Teardown, driven by enabling and disabling, make and drop the UI layer and the label object that
 * works on it.
 */
#include "ui/overlays/ReactionLabels.h"

#include "game/overlays/FloatingTextRules.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenPanel.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/OrbitState.h"
#include "ui/kit/UiLayers.h"
#include "ui/overlays/EnemyOverlay.h"
#include "ui/overlays/OverlayStyles.h"
#include "ui/overlays/PlayerBars.h"

namespace ui {

ReactionLabels::~ReactionLabels() = default;

void ReactionLabels::OnEnable() {
  if (auto* screen = GameObject().GetComponent<platform::ui::ScreenPanel>()) Build(screen->Root());
}

void ReactionLabels::OnDisable() { Teardown(); }

void ReactionLabels::Build(platform::ui::Element& root) {
  // A second call does nothing, so the layer and its prebuilt labels are made once until Teardown
  // clears `_layer`.
  if (Built()) return;
  OverlayStyles::Use(root);
  auto layer = std::make_unique<platform::ui::Element>("reaction-labels");
  layer->AddClass("reaction-layer");
  layer->SetPicking(platform::ui::PickingMode::Ignore);
  _layer = &UiLayers::Add(root, std::move(layer), UiLayer::ReactionLabels);
  _labels = std::make_unique<ReactionLabelLayer>(*_layer);
}

void ReactionLabels::Teardown() {
  // The labels go with the layer.
  _labels.reset();
  if (_layer != nullptr && _layer->Parent() != nullptr) _layer->RemoveFromParent();
  _layer = nullptr;
}

int ReactionLabels::OrbitOwner(const sim::SimWorld& world, int orbitId) {
  for (const auto& orbit : world.Orbits)
    if (orbit->Id == orbitId) return orbit->OwnerId;
  return 0;
}

void ReactionLabels::ReadEvents(const game::GameLoop& loop, int localId) {
  if (_labels == nullptr) return;
  // Read on every call, so a changed setting applies to the next events; words already floating
  // stay.
  const auto visibility = game::Preferences::Current().reactionLabelVisibility;
  // Both finders capture `loop` by reference and serve only the filtering in this call.
  const game::FloatingTextRules::EffectFinder findEffect = [&loop](int id) {
    return loop.FindEffect(id);
  };
  const game::FloatingTextRules::OrbitOwnerFinder findOrbit = [&loop](int id) {
    return OrbitOwner(loop.World(), id);
  };
  for (const sim::SimEvent& e : loop.FrameEvents()) {
    if (e.Type != sim::SimEventType::Reaction) continue;
    if (game::FloatingTextRules::ShowsReaction(visibility, e, localId, findEffect, findOrbit))
      _labels->Spawn(e);
  }
}

void ReactionLabels::OnFrame() {
  // Without a running loop no words are spawned, but OnAfterFrame does not look at the runner, so
  // live ones still age and fade.
  if (_runner == nullptr || _runner->Loop() == nullptr) return;
  ReadEvents(*_runner->Loop(), _runner->PlayerId());
}

void ReactionLabels::OnAfterFrame() {
  if (_labels == nullptr) return;
  _room.clear();
  if (const auto* enemies = platform::Objects::FindFirst<EnemyOverlay>())
    _room.insert(_room.end(), enemies->WorldMarks().begin(), enemies->WorldMarks().end());
  // The bars as they stood last frame: they are drawn after the words.
  if (const auto* players = platform::Objects::FindFirst<PlayerBars>())
    _room.insert(_room.end(), players->WorldMarks().begin(), players->WorldMarks().end());
  if (_band != nullptr) {
    const platform::Rect banner = _band->BannerBox();
    if (banner.Width > 0.0f && banner.Height > 0.0f) _room.push_back(banner);
  }
  // Must be taken after the last obstacle and before Update, which appends the word boxes. With 5
  // enemy marks, 2 bars and a banner it is 8, and Words() starts at index 8.
  _wordsFrom = _room.size();
  _labels->Update(platform::Time::DeltaTime(), platform::Cameras::Main(), nullptr,
                  _band != nullptr ? _band->TopStatusBottom() : 0.0f, &_room);
}

}  // namespace ui

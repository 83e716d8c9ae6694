#pragma once
// The scene's reaction words: picks the frame's reaction events by the
// player's setting in the update phase and moves the live labels after every
// frame's updates. It writes nothing to the world.
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/ui/Element.h"
#include "ui/overlays/ReactionLabelLayer.h"

namespace game {
class SimRunner;
class GameLoop;
}  // namespace game

namespace sim {
class SimWorld;
}

namespace ui {

// The lower edge of the HUD's top status band the labels keep below, in
// panel units; 0 while nothing is shown there. The HUD view is one.
class TopStatusBand {
 public:
  virtual float TopStatusBottom() const = 0;
  // The box the HUD's fallen and spectate banner paints, in panel units;
  // empty while it is hidden. It hangs below the band, over the fight, so
  // the words step round it as round a bar.
  virtual platform::Rect BannerBox() const = 0;

 protected:
  ~TopStatusBand() = default;
};

class ReactionLabels : public platform::Component {
 public:
  static constexpr int ExecutionOrder = 1160;

  explicit ReactionLabels(game::SimRunner* runner) : _runner(runner) {}
  ~ReactionLabels() override;

  void Build(platform::ui::Element& root);
  void Teardown();
  bool Built() const noexcept { return _layer != nullptr; }
  // Spawns the frame's shown reactions.
  void ReadEvents(const game::GameLoop& loop, int localId);
  void SetBand(const TopStatusBand* band) noexcept { _band = band; }
  ReactionLabelLayer* Labels() noexcept { return _labels.get(); }
  // The boxes of this frame's placed words, in panel units.
  std::span<const platform::Rect> Words() const noexcept {
    return std::span<const platform::Rect>(_room).subspan(_wordsFrom);
  }
  const ReactionLabelLayer* Labels() const noexcept { return _labels.get(); }
  // The owner of the first orbit with that id; 0 without one.
  static int OrbitOwner(const sim::SimWorld& world, int orbitId);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnAfterFrame() override;

 private:
  game::SimRunner* _runner;
  std::unique_ptr<ReactionLabelLayer> _labels;
  platform::ui::Element* _layer = nullptr;
  const TopStatusBand* _band = nullptr;
  // What the words keep clear of (the enemies' panels and numbers, the
  // players' bars), then the words themselves from `_wordsFrom` on.
  std::vector<platform::Rect> _room;
  std::size_t _wordsFrom = 0;
};

}  // namespace ui

#pragma once
// An ultimate's name over its caster: one label a letter, fading in left to
// right, held, and taken away the same way. Labels are made once per letter
// slot and kept; opacities are written only when they change.
#include <memory>
#include <vector>

#include "platform/ui/Element.h"
#include "sim/core/ids/AbilityId.h"
#include "ui/overlays/UltimateNameTiming.h"

namespace ui {

class UltimateName final : public platform::ui::Element {
 public:
  UltimateName();

  const UltimateNameTiming& Model() const noexcept { return _model; }
  void Cast(sim::AbilityId ultimate, float now);
  // True while the name shows.
  bool Step(float now);
  // For the style guide: cast at 0 and stepped to half its showing.
  static std::unique_ptr<UltimateName> Sample(sim::AbilityId ultimate);

  std::size_t LetterCount() const noexcept { return _letters.size(); }
  const platform::ui::Label& Letter(std::size_t i) const { return *_letters[i]; }
  float Shown(std::size_t i) const { return _shown[i]; }

 private:
  std::vector<platform::ui::Label*> _letters;
  std::vector<float> _shown;
  bool _visible = false;
  UltimateNameTiming _model;
};

}  // namespace ui

/*
 * Shows a cast ultimate's name on a row of kept labels and moves their opacity as time passes.
 * Cast hands the ability to the timing model and resets the labels; Step, given times from the
 * same clock, then shows or hides the whole element and writes the letters' alphas. _letters and
 * _shown run in parallel, one entry for each label made so far.
 */
#include "ui/overlays/UltimateName.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/kit/OverlayWrite.h"

namespace ui {

using platform::ui::Label;
using platform::ui::PickingMode;

UltimateName::UltimateName() {
  AddClass("ult-name");
  SetPicking(PickingMode::Ignore);
  SetStyle("display", "none");
}

void UltimateName::Cast(sim::AbilityId ultimate, float now) {
  _model.Cast(ultimate, now);
  const platform::Color colour = _model.Colour();
  const auto letters = _model.Letters();
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (i >= _letters.size()) {
      auto label = std::make_unique<Label>();
      label->SetPicking(PickingMode::Ignore);
      label->AddClass("ult-name-letter");
      label->AddClass("t-display");
      _letters.push_back(label.get());
      // Keeps _shown as long as _letters; this same pass overwrites the value with 0.
      _shown.push_back(-1.0f);
      Add(std::move(label));
    }
    Label& label = *_letters[i];
    label.SetText(letters[i]);
    std::uint32_t unused = 0;
    OverlayWrite::Colour(label, "color", colour, unused);
    // A kept label may have been hidden by a shorter name.
    label.SetStyle("display", "flex");
    label.SetStyle("opacity", "0");
    _shown[i] = 0.0f;
  }
  // A shorter name after a longer one.
  for (std::size_t i = letters.size(); i < _letters.size(); ++i)
    _letters[i]->SetStyle("display", "none");
}

bool UltimateName::Step(float now) {
  const bool visible = _model.Visible(now);
  if (visible != _visible) {
    _visible = visible;
    SetStyle("display", visible ? "flex" : "none");
  }
  if (!visible) return false;
  // Cast made at least this many labels, so both vectors can be indexed up to n.
  const int n = static_cast<int>(_model.Letters().size());
  for (int i = 0; i < n; ++i) {
    const float alpha = _model.LetterAlpha(i, now);
    float& shown = _shown[static_cast<std::size_t>(i)];
    // The tolerance is relative; two zeros compare as 0 <= 0 and skip the write.
    if (std::abs(alpha - shown) <= 1e-6f * std::max(std::abs(alpha), std::abs(shown))) continue;
    float cache = OverlayWrite::Unset;
    shown = alpha;
    OverlayWrite::Opacity(*_letters[static_cast<std::size_t>(i)], alpha, cache);
  }
  return true;
}

std::unique_ptr<UltimateName> UltimateName::Sample(sim::AbilityId ultimate) {
  auto name = std::make_unique<UltimateName>();
  name->Cast(ultimate, 0.0f);
  name->Step(UltimateNameTiming::Duration(static_cast<int>(name->Model().Letters().size())) * 0.5f);
  return name;
}

}  // namespace ui

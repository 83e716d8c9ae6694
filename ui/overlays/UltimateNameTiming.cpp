/*
 * Works out which letters an ultimate's name has and how opaque each one is at a given moment.
 * Cast stores the start time and a span of letters from LettersFor; Visible and LetterAlpha derive
 * their answers from those two and the time passed in, so nothing has to be ticked.
 */
#include "ui/overlays/UltimateNameTiming.h"

#include <algorithm>
#include <map>
#include <vector>

#include "presentation/kit/ElementPalette.h"
#include "sim/core/catalogs/AbilityCatalog.h"

namespace ui {

namespace {

// Models hold spans into these vectors. Map nodes stay put when others are added, but erasing or
// changing an entry would leave those spans dangling.
std::map<sim::AbilityId, std::vector<std::string>>& LetterCache() {
  static std::map<sim::AbilityId, std::vector<std::string>> cache;
  return cache;
}

}  // namespace

void UltimateNameTiming::Cast(sim::AbilityId ultimate, float now) {
  _ability = ultimate;
  _start = now;
  _letters = LettersFor(ultimate);
}

presentation::Colour UltimateNameTiming::Colour() const noexcept {
  const sim::AbilityDef* ability = nullptr;
  if (_ability == sim::AbilityId::None || !sim::AbilityCatalog::TryGet(_ability, ability)) {
    return presentation::UiPalette::Bone;
  }
  return presentation::ElementPalette::TextTone(ability->Element, sim::ReactedState::None);
}

// Letters come in, hold, then leave one step apart. Eight letters: 0.44 + 1.2 + 0.385 + 0.12 =
// 2.145 s.
float UltimateNameTiming::Duration(int letters) noexcept {
  if (letters < 1) {
    return 0.0f;
  }
  const auto n = static_cast<float>(letters);
  return n * StepSeconds + HoldSeconds + (n - 1.0f) * StepSeconds + FadeSeconds;
}

bool UltimateNameTiming::Visible(float now) const noexcept {
  const float t = now - _start;
  return !_letters.empty() && t >= 0.0f && t < Duration(static_cast<int>(_letters.size()));
}

float UltimateNameTiming::LetterAlpha(int index, float now) const noexcept {
  const int n = static_cast<int>(_letters.size());
  if (index < 0 || index >= n) {
    return 0.0f;
  }
  const float t = now - _start;
  const float i = static_cast<float>(index);
  const float fadeIn = std::clamp((t - i * StepSeconds) / FadeSeconds, 0.0f, 1.0f);
  // Of eight letters, the first starts to leave at 1.64 s and the last at 2.025 s, reaching 0 just
  // as Duration ends.
  const float outAt = i * StepSeconds + static_cast<float>(n) * StepSeconds + HoldSeconds;
  const float fadeOut = std::clamp((t - outAt) / FadeSeconds, 0.0f, 1.0f);
  return std::min(fadeIn, 1.0f - fadeOut);
}

std::span<const std::string> UltimateNameTiming::LettersFor(sim::AbilityId ability) {
  if (ability == sim::AbilityId::None) {
    return {};
  }
  auto& cache = LetterCache();
  auto found = cache.find(ability);
  if (found == cache.end()) {
    std::vector<std::string> letters;
    for (const char c : sim::ToString(ability)) {
      const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      letters.emplace_back(1, upper);
    }
    found = cache.emplace(ability, std::move(letters)).first;
  }
  return found->second;
}

}  // namespace ui

/*
 * Finds clashes between key bindings by comparing effective paths, and matches a binding to its
 * row in the table by action name and index. The reference ConflictWith returns can go straight to
 * IsListed and LabelOf, which tell whether the clash has a row and what to call it.
 */
#include "game/input/RebindSlots.h"

#include "platform/input/Action.h"
#include "platform/input/ActionMap.h"

namespace game::RebindSlots {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds only A to Z, so the result doesn't depend on the locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<BindingRef> ConflictWith(const platform::ActionMap& map, std::string_view action,
                                       int index) {
  const platform::Action& own = map.GetAction(action);
  const std::string key = own.BindingAt(index).EffectivePath();
  if (key.empty()) return std::nullopt;
  for (const auto& candidate : map.Actions()) {
    if (candidate->Name() == "Point") continue;
    const auto bindings = candidate->Bindings();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
      // Only the binding itself is skipped, not its whole action: with Move's part 1 set to the
      // key of part 2, the test can return index 2 of the same action.
      if (candidate.get() == &own && static_cast<int>(i) == index) continue;
      if (bindings[i].IsComposite) continue;
      if (SameIgnoringCase(bindings[i].EffectivePath(), key))
        return BindingRef{candidate.get(), static_cast<int>(i)};
    }
  }
  return std::nullopt;
}

bool IsListed(const BindingRef& binding) {
  if (binding.Action == nullptr) return false;
  for (const RebindSlot& slot : All)
    if (slot.Action == binding.Action->Name() && slot.Index == binding.Index) return true;
  return false;
}

std::string LabelOf(const BindingRef& binding) {
  if (binding.Action == nullptr) return {};
  for (const RebindSlot& slot : All)
    if (slot.Action == binding.Action->Name() && slot.Index == binding.Index)
      return std::string(slot.Label);
  // Has no row to take a label from, yet can still turn up as a conflict.
  if (binding.Action->Name() == "Tree") return "Skill tree";
  return binding.Action->Name();
}

}  // namespace game::RebindSlots

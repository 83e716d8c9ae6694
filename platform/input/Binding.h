#pragma once
// One binding of an action: a control path, or a composite (such as a
// "2DVector" made of "up", "down", "left" and "right" parts, each a binding
// of its own that follows it). An override replaces the default path (or the
// interactions or processors) without touching the default.
#include <optional>
#include <string>

namespace platform {

struct Binding {
  // Stable across builds of the same map, so saved overrides find it again.
  std::string Id;
  // A composite's part name ("up"), or the composite's own name.
  std::string Name;
  // A control path, or for a composite its kind ("2DVector").
  std::string Path;
  std::string Interactions;
  std::string Processors;
  std::optional<std::string> OverridePath;
  std::optional<std::string> OverrideInteractions;
  std::optional<std::string> OverrideProcessors;
  bool IsComposite = false;
  bool IsPartOfComposite = false;

  const std::string& EffectivePath() const noexcept { return OverridePath ? *OverridePath : Path; }
  bool HasOverride() const noexcept {
    return OverridePath.has_value() || OverrideInteractions.has_value() ||
           OverrideProcessors.has_value();
  }
};

}  // namespace platform

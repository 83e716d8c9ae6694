/*
 * Keeps the builders by name and turns load requests into built scenes. Load only records a name
 * in Pending; ApplyPending later takes it and hands it to LoadNow, which clears the old scene,
 * assigns a new serial and runs the builder. Object lifetime and the active serial live in
 * Lifecycle, and the rest in one static state.
 */
#include "platform/core/Scenes.h"

#include <exception>
#include <map>
#include <optional>
#include <utility>

#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/StrictNames.h"

namespace platform {

namespace {

struct SceneState {
  // The transparent comparison lets a string_view be looked up without making a string.
  std::map<std::string, Scenes::Builder, std::less<>> Builders;
  std::string Active;
  std::optional<std::string> Pending;
  int NextSerial = 2;
};

SceneState& S() {
  static SceneState state;
  return state;
}

void LoadNow(const std::string& name) {
  Lifecycle::Scope scope;
  Lifecycle::Flush();
  // False spares the objects that outlive loads. The flush after it comes before the new serial
  // and the builder, so the old scene is dealt with first.
  Lifecycle::MarkScene(false);
  Lifecycle::Flush();
  SceneState& s = S();
  Lifecycle::SetActiveScene(s.NextSerial++);
  s.Active = name;
  // Copied: the builder may register scenes itself.
  const Scenes::Builder build = s.Builders.find(name)->second;
  Lifecycle::BeginBuild();
  try {
    if (build) build();
  } catch (const std::exception& error) {
    // A failed build is logged, not undone: the scene stays active with what was made so far, and
    // EndBuild still runs.
    Log::Error("Core", "building scene '" + name + "' threw: " + error.what());
  } catch (...) {
    Log::Error("Core", "building scene '" + name + "' threw something that is not an exception");
  }
  Lifecycle::EndBuild();
}

}  // namespace

namespace SceneWork {

bool HasPending() noexcept { return S().Pending.has_value(); }

void ApplyPending() {
  if (!S().Pending) return;
  const std::string name = std::move(*S().Pending);
  // Cleared before the build, so a load requested by the builder itself stays pending instead of
  // being wiped afterwards.
  S().Pending.reset();
  LoadNow(name);
}

void DropPending() noexcept { S().Pending.reset(); }

}  // namespace SceneWork

namespace Scenes {

void Register(std::string name, Builder build) {
  S().Builders.insert_or_assign(std::move(name), std::move(build));
}

bool Has(std::string_view name) { return S().Builders.find(name) != S().Builders.end(); }

void Load(std::string_view name) {
  if (!Has(name)) {
    // In strict mode this throws, so the log line is reached only in lenient mode.
    StrictNames::Check("scene", name);
    Log::Error("Core", "there is no scene named '" + std::string(name) + "'; nothing was loaded");
    return;
  }
  S().Pending = std::string(name);
  Lifecycle::SettleIfIdle();
}

void Reload() { Load(S().Active); }

const std::string& ActiveName() { return S().Active; }

int ActiveSerial() noexcept { return Lifecycle::ActiveScene(); }

void RootObjects(std::vector<GameObject*>& into) { Lifecycle::RootObjects(into); }

void WatchRoots() { Lifecycle::WatchRoots(); }

void RootsSinceWatch(std::vector<GameObject*>& into) { Lifecycle::RootsSinceWatch(into); }

void Reset() { S() = SceneState{}; }

}  // namespace Scenes

}  // namespace platform

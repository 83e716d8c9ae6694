/*
 * Places the streams at the end of a frame from the scaled clock alone: OnAfterFrame feeds each
 * slot's index to Offset, so no angle is stored and nothing drifts.
 */
#include "presentation/looks/BraidRig.h"

#include <cmath>
#include <numbers>

#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"

namespace presentation {

platform::Vector3 BraidRig::Offset(int index, int count, float seconds, float radius,
                                   float turnsPerSecond) noexcept {
  // A count below 2 divides by 1, which also keeps zero out of the division. With three streams at
  // time 0, index 1 sits a third of a turn round, at 120 degrees.
  const int n = count >= 2 ? count : 1;
  const float theta =
      2.0f * std::numbers::pi_v<float> *
      (static_cast<float>(index) / static_cast<float>(n) + seconds * turnsPerSecond);
  return {radius * std::cos(theta), radius * std::sin(theta), 0.0f};
}

void BraidRig::OnAfterFrame() {
  const float seconds = platform::Time::ScaledTime();
  const int count = static_cast<int>(Streams.size());
  // An empty slot still counts, so the others keep their spacing.
  for (int i = 0; i < count; ++i)
    if (platform::Transform* stream = Streams[static_cast<std::size_t>(i)].Get())
      stream->SetLocalPosition(Offset(i, count, seconds, Radius, TurnsPerSecond));
}

void BraidRig::RegisterCopyHook() {
  platform::CopyHooks::Register<BraidRig>(
      [](const BraidRig& from, platform::GameObject& to, const platform::CopyMap&) -> BraidRig& {
        auto& made = to.AddComponent<BraidRig>();
        made.Radius = from.Radius;
        made.TurnsPerSecond = from.TurnsPerSecond;
        made.Streams = from.Streams;
        return made;
      });
}

void BraidRig::EachReference(platform::ReferenceWalk& walk) { walk(Streams); }

}  // namespace presentation

// A draw's point lights picked through the frame's filed index are those a
// look through every light picks: the nearest eight that reach its bounds,
// ties by creation order, whether handed out alone or added after the picks
// of the draws before (as a list gathers them). Whether more lights reach than a draw takes (a
// merged batch then draws its parts) is counted from the index alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <random>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/backend/headless/Platform.h"
#include "platform/render/Light.h"

namespace {

using namespace platform;

// Every light that reaches, stably sorted by distance, the first eight.
std::vector<const Light*> Expected(const Bounds& bounds,
                                   const std::vector<Lights::PointLightAt>& lights,
                                   std::size_t& reached) {
  struct Reach {
    const Light* light;
    float distance;
  };
  std::vector<Reach> reaching;
  for (const Lights::PointLightAt& light : lights) {
    const Vector3 gap = light.Position - glm::clamp(light.Position, bounds.Min(), bounds.Max());
    const float distance = glm::length(gap);
    if (distance <= light.Range) reaching.push_back({light.Light, distance});
  }
  reached = reaching.size();
  std::stable_sort(reaching.begin(), reaching.end(),
                   [](const Reach& a, const Reach& b) { return a.distance < b.distance; });
  std::vector<const Light*> chosen;
  for (std::size_t i = 0; i < reaching.size() && i < Light::MaxPointLights; ++i)
    chosen.push_back(reaching[i].light);
  return chosen;
}

TEST(PointLightIndexTest, PicksWhatALookThroughEveryLightPicks) {
  Platform host;
  std::mt19937 random(158);
  std::uniform_real_distribution<float> across(-20.0f, 20.0f), up(0.0f, 4.0f), reach(0.0f, 6.0f);
  struct Layout {
    const char* Name;
    std::size_t Lights;
    // Lights stacked in pairs at one spot, so distances tie exactly.
    bool Stacked;
    // One light that reaches the whole room.
    bool Wide;
  };
  const Layout layouts[] = {
      {"a few, looked through one by one", 9, false, false},
      {"a crowd", 120, false, false},
      {"a crowd stacked in pairs", 120, true, false},
      {"a crowd and a room-wide light", 120, false, true},
  };
  std::deque<Light> lamps;
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.Name);
    std::vector<Lights::PointLightAt> lights;
    for (std::size_t i = 0; i < layout.Lights; ++i) {
      Light& lamp = lamps.emplace_back(LightType::Point);
      const bool twin = layout.Stacked && i % 2 == 1;
      const Vector3 at = twin ? lights.back().Position
                              : Vector3(across(random), up(random), across(random) * 0.5f);
      lights.push_back({&lamp, at, twin ? lights.back().Range : reach(random)});
    }
    if (layout.Wide) lights.push_back({&lamps.emplace_back(LightType::Point), {}, 100.0f});
    Lights::PointLightIndex index;
    index.Build(lights);
    std::size_t full = 0, none = 0, crowded = 0;
    std::vector<const Light*> filed, looked, gathered;
    for (int n = 0; n < 400; ++n) {
      // Draws from a point to the size of a room (extents up to 60), some beyond
      // every light.
      const float size = n % 50 == 0 ? 60.0f : reach(random) * 0.5f;
      const Vector3 centre(across(random) * 1.3f, up(random), across(random));
      const Bounds bounds{centre, Vector3(size, size * 0.5f, size)};
      index.PointLightsFor(bounds, filed);
      Lights::PointLightsFor(bounds, lights, looked);
      std::size_t reached = 0;
      const std::vector<const Light*> expected = Expected(bounds, lights, reached);
      ASSERT_EQ(filed, expected) << "draw " << n;
      ASSERT_EQ(looked, expected) << "draw " << n;
      const std::size_t before = gathered.size();
      ASSERT_EQ(index.AppendPointLightsFor(bounds, gathered), expected.size()) << "draw " << n;
      ASSERT_EQ(std::vector<const Light*>(gathered.begin() + static_cast<std::ptrdiff_t>(before),
                                          gathered.end()),
                expected)
          << "draw " << n;
      // At the bar and on either side of it.
      for (const int most :
           {Light::MaxPointLights, static_cast<int>(reached), static_cast<int>(reached) - 1})
        ASSERT_EQ(index.MoreReach(bounds, most), static_cast<int>(reached) > most)
            << "draw " << n << ", more than " << most;
      crowded += reached > Light::MaxPointLights ? 1 : 0;
      full += expected.size() == Light::MaxPointLights ? 1 : 0;
      none += expected.empty() ? 1 : 0;
    }
    // The draws met both crowded and unlit spots.
    if (layout.Lights > 100) {
      EXPECT_GT(full, 0u);
      EXPECT_GT(crowded, 0u);
    }
    EXPECT_GT(none + full, 0u);
  }
}

}  // namespace

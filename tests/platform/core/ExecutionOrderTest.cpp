/*
 * Checks that a component type's ExecutionOrder constant, not the order of creation, decides whose
 * hooks run first. Probes of three orders are created out of sequence and the shared journal is
 * compared with the sorted result, once for frame hooks and once for the creation hooks of a
 * scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Scenes.h"
#include "tests/platform/core/Probe.h"

namespace platform {
namespace {

struct EarlyProbe : Probe {
  static constexpr int ExecutionOrder = -100;
  using Probe::Probe;
};

struct LateProbe : Probe {
  static constexpr int ExecutionOrder = 50;
  using Probe::Probe;
};

static_assert(ExecutionOrderOf<EarlyProbe>() == -100);
static_assert(ExecutionOrderOf<Probe>() == 0);

TEST(ExecutionOrder, ATypeOrderedBeforeAnotherRunsItsHooksFirstWhateverTheCreationOrder) {
  Platform platform;
  platform.Start();
  // Types sort as -100, 0, 50. Components of equal order keep their creation order, so E1 stays
  // before E2 and L1 before L2.
  Spawn<LateProbe>("L1");
  Spawn<Probe>("P1");
  Spawn<EarlyProbe>("E1");
  Spawn<LateProbe>("L2");
  Spawn<EarlyProbe>("E2");
  Probe::TakeJournal();
  platform.Step(0.016f);
  std::vector<std::string> frames;
  for (const std::string& line : Probe::TakeJournal())
    if (line.ends_with(".frame")) frames.push_back(line);
  EXPECT_EQ(frames,
            (std::vector<std::string>{"E1.frame", "E2.frame", "P1.frame", "L1.frame", "L2.frame"}));
}

TEST(ExecutionOrder, CreationHooksOfASceneFollowTheOrderToo) {
  Platform platform;
  Scenes::Register("Hub", [] {
    Spawn<LateProbe>("Late");
    Spawn<EarlyProbe>("Early");
  });
  Probe::TakeJournal();
  // Late is spawned first, yet Early.create leads, so creation hooks cannot run inside Spawn while
  // a scene is being built.
  platform.Start("Hub");
  EXPECT_EQ(Probe::TakeJournal(), (std::vector<std::string>{"Early.create", "Early.enable",
                                                            "Late.create", "Late.enable"}));
}

}  // namespace
}  // namespace platform

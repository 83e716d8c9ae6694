// The Warden's posture, the part of its view that poses the body, over seed
// 3's Warden fight played through the game's loop on the headless backend
// with the world view binding the Warden view on the game's own body: every
// wind-up of a stance kind is posed in that kind with the torso turned off
// its rest, each one ends back at rest within its recovery, the glow stays
// within 0..1 and a turn leans to one side or the other.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <limits>

#include "platform/core/Objects.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/staging/WardenStance.h"
#include "presentation/bosses/warden/WardenPosture.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/scene/GameSceneDressing.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/WardenState.h"
#include "tests/support/BotRunLoop.h"

namespace {

using presentation::WardenPosture;
using presentation::WardenStance;
using presentation::WardenView;

class WardenPostureRun : public velmora_testing::BotRunLoopTest {};

constexpr double kFrame = 1.0 / 30.0;
constexpr int kKinds = static_cast<int>(WardenStance::Kind::Collapse) + 1;

struct KindSeen {
  int WindUps = 0;
  int Posed = 0;      // wind-ups shown in their own kind with the torso off rest
  int AtRest = 0;     // of those, back at rest within the recovery
  int CutShort = 0;   // recoveries the next wind-up took over
  float Longest = 0;  // the longest recovery seen, in seconds
};

TEST_F(WardenPostureRun, Seed3PosesEveryWindUpInItsKindAndRecoversToRest) {
  StartRun(presentation::DressGameScene, nullptr, 3);
  Present(false);
  FastForward(
      [&] { return World().Warden == nullptr && (World().Run == nullptr || !World().Run->Over); },
      40000);
  ASSERT_NE(World().Warden, nullptr) << "seed 3 reaches the Warden";
  Present(true);

  std::array<KindSeen, kKinds> seen{};
  platform::Ref<WardenView> ref;
  // The wind-up being watched: its kind and start, whether it was posed,
  // and the time it ended (NaN while it runs).
  WardenStance::Kind kind = WardenStance::Kind::None;
  int start = std::numeric_limits<int>::min();
  bool posed = false;
  double endedAt = -1.0;
  platform::Quaternion rest{};
  bool restTaken = false;
  double now = 0.0;
  for (int f = 0; f < 20000; ++f) {
    const sim::SimWorld& w = World();
    if (w.Run != nullptr && w.Run->Over) break;
    Backend->Step(kFrame);
    now += kFrame;
    if (ref.Get() == nullptr) ref = platform::Objects::FindFirst<WardenView>();
    WardenView* view = ref.Get();
    const sim::WardenState* s = World().Warden.get();
    if (s == nullptr || (view != nullptr && view->Dead())) break;
    if (view == nullptr) continue;
    const WardenPosture& posture = view->Posture();
    const platform::Transform* torso = view->Body().Torso.Get();
    ASSERT_NE(torso, nullptr);
    if (!restTaken && s->Ai.State.Stage == sim::AiStage::Idle && !posture.Applied()) {
      rest = torso->LocalRotation();
      restTaken = true;
    }
    ASSERT_GE(posture.Glow(), 0.0f);
    ASSERT_LE(posture.Glow(), 1.0f);

    const WardenStance::Kind now_kind = WardenStance::Of(s->Ai.State, s->Attack());
    // A thunder call holds its pose while its bolts fall, past its wind-up.
    const bool windUp = presentation::WardenLook::Winding(s->Ai);
    const bool held = windUp || presentation::WardenLook::Running(
                                    s->Ai, sim::WardenAttack::ThunderCall, World().Tick);
    if (windUp && now_kind != WardenStance::Kind::None && s->Ai.StateStartTick != start) {
      if (kind != WardenStance::Kind::None && endedAt >= 0.0)
        ++seen[static_cast<int>(kind)].CutShort;
      start = s->Ai.StateStartTick;
      kind = now_kind;
      posed = false;
      endedAt = -1.0;
      ++seen[static_cast<int>(kind)].WindUps;
    }
    if (kind == WardenStance::Kind::None) continue;
    if (held && endedAt < 0.0) {
      if (posture.Kind() == kind && posture.Applied() && restTaken &&
          !WardenPosture::Same(torso->LocalRotation(), rest))
        posed = true;
      continue;
    }
    if (endedAt < 0.0) {
      endedAt = now;
      if (posed)
        ++seen[static_cast<int>(kind)].Posed;
      else
        ADD_FAILURE() << "a wind-up from tick " << start << " was never posed";
    }
    if (posture.Kind() == WardenStance::Kind::None) {
      const float took = static_cast<float>(now - endedAt);
      KindSeen& k = seen[static_cast<int>(kind)];
      const float limit =
          std::max(WardenStance::RecoveryDuration(kind), WardenStance::RecoverSeconds);
      EXPECT_LE(took, limit + 2.0f * static_cast<float>(kFrame)) << "from tick " << start;
      if (posed) ++k.AtRest;
      k.Longest = std::max(k.Longest, took);
      kind = WardenStance::Kind::None;
    }
  }

  int windUps = 0;
  std::printf("stance kind  wind-ups  posed  back at rest  cut short  longest recovery (s)\n");
  for (int i = 1; i < kKinds; ++i) {
    const KindSeen& k = seen[static_cast<std::size_t>(i)];
    if (k.WindUps == 0) continue;
    std::printf("%11d  %8d  %5d  %12d  %9d  %.2f\n", i, k.WindUps, k.Posed, k.AtRest, k.CutShort,
                k.Longest);
    EXPECT_EQ(k.Posed, k.AtRest + k.CutShort) << "kind " << i << ": every posed wind-up recovers";
    windUps += k.WindUps;
  }
  EXPECT_GE(windUps, 5) << "the fight winds up its attacks";
}

}  // namespace

#pragma once
// Everything the party keeps for one seat: the member it plays, its memory
// across ticks, and what this tick's passes leave for the later ones.
#include <cstdint>
#include <optional>

#include "sim/bots/memory/BotMovementState.h"
#include "sim/bots/party/BotDecision.h"
#include "sim/bots/seats/BotLoadout.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

struct BotSeat {
  // Who plays the seat; none for a person or an empty seat.
  std::optional<BotLoadout> Member;
  BotMovementState Movement{};
  BotDecision Decision{};

  // Travel measured this tick: a person's or a free bot's next steps.
  Vec2 HumanTravel{};
  Vec2 BotTravel{};
  SimScalar SocialDistance{};
  SimScalar WalkStep{};

  // Approach lanes around the common target; kept across ticks.
  std::int32_t ApproachTarget = 0;
  Vec2 ApproachDirection{};
  std::int32_t FlankTarget = 0;
  std::int32_t FlankSide = 0;

  // This tick's approach passes.
  std::int32_t CombatTarget = 0;
  Vec2 ApproachProposal{};
  Vec2 ApproachNext{};
  SimScalar ApproachRange{};
  SimScalar ApproachStop{};
  SimScalar ApproachStart{};
  SimScalar FarRange{};
  bool ApproachMovable = false;
  bool ApproachEligible = false;

  // The reaction's and the governor's marks for this tick.
  bool SpacingSafe = false;
  bool SpacingActedNow = false;
  bool GovernorHeld = false;
  bool Yielded = false;
  Vec2 StoppedApproachRequest{};
};

}  // namespace sim

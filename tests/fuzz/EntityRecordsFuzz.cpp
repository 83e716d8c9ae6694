// The player, enemy, effect, Warden and boss readers on arbitrary bodies:
// the first byte picks the kind (and, for players and effects, the snapshot
// form), the rest is the body.
#include <cstdint>
#include <vector>

#include "net/wire/BossRecords.h"
#include "net/wire/EntityRecords.h"
#include "net/wire/GameRecords.h"
#include "sim/bosses/BossFights.h"
#include "tests/fuzz/RecordSeeds.h"

namespace {

namespace WS = net::WorldSnapshot;

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  // Seeds does not go through the target function, so it registers the boss fights itself before
  // the boss states are written.
  sim::RegisterBossFights();
  std::vector<Bytes> seeds;
  sim::PlayerState player;
  player.Id = 1;
  player.Slots[0] = sim::AbilityId::Fireball;
  player.UnyieldingEndTick = 40;
  // The number given to Seed is the case in the target's switch that reads the same type back: 0
  // player, 1 enemy, 2 effect, 6 Warden, 7 boss. The two must be changed together, or a seed would
  // reach the wrong reader.
  seeds.push_back(fuzz::Seed(0, player));
  sim::EnemyState enemy;
  enemy.Id = 2;
  enemy.Kind = sim::EnemyKind::Mender;
  enemy.HealTargets = {3, 0, 0};
  seeds.push_back(fuzz::Seed(1, enemy));
  sim::EffectState effect;
  effect.Id = 3;
  effect.Source = sim::AbilityId::IceLance;
  effect.HitEnemies.Add(2);
  effect.LabelledPartners = {1};
  seeds.push_back(fuzz::Seed(2, effect));
  sim::WardenState warden;
  warden.EnemyId = 4;
  warden.Floor = 1;
  warden.Marks = {sim::Vec2(1, 2)};
  warden.RingHit = {1};
  seeds.push_back(fuzz::Seed(6, warden));
  sim::BossState boss;
  boss.Kind = sim::EnemyKind::LibraryBoss;
  boss.EnemyId = 5;
  boss.Floor = 3;
  // The lists are given an entry each so that the seed holds list elements and not only empty
  // lists.
  boss.Lich.Frost.resize(1);
  boss.Lich.History.resize(1);
  boss.Lich.Paths.resize(1);
  boss.Lich.Paths[0].Points = {sim::Vec2(3, 3)};
  boss.Hound.Orbs.resize(1);
  boss.Hound.Orbs[0].HitPlayers = {1};
  boss.Hound.Orbs[0].NextHitTicks = {30};
  seeds.push_back(fuzz::Seed(7, boss));
  // Only the kind changes. The Lich and Hound values stay set, so the two boss seeds come from the
  // same state under different kinds.
  boss.Kind = sim::EnemyKind::CatacombBoss;
  seeds.push_back(fuzz::Seed(7, boss));
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The selector needs one byte, so an empty input stops here. An input of exactly one byte goes
  // on with an empty body.
  if (size < 1 || size > 300000) return 0;
  sim::RegisterBossFights();
  const std::span<const std::uint8_t> body(data + 1, size - 1);
  const int count = static_cast<int>(body.size());
  // Both exception types caught below count as a normal refusal of a malformed body. Anything else
  // escapes and ends the run as a finding.
  try {
    // The remainder lets every first byte reach a reader; 14, for example, gives 6, the Warden.
    switch (data[0] % 8) {
      case 0:
        fuzz::Read<sim::PlayerState>(body);
        break;
      case 1:
        fuzz::Read<sim::EnemyState>(body);
        break;
      case 2:
        fuzz::Read<sim::EffectState>(body);
        break;
      // Cases 3 and 4 call the player and effect readers directly on a cursor, because the choice
      // of form is their last argument and fuzz::Read is given only the body.
      case 3: {
        sim::PlayerState p;
        WS::Cursor at(body, 0, count);
        WS::ReadPlayerInto(at, p, 1000, false);
        break;
      }
      case 4: {
        sim::EffectState f;
        WS::Cursor at(body, 0, count);
        WS::ReadEffectInto(at, f, false);
        break;
      }
      // Both reads share one cursor, so the chain starts where the AI record ended. If ReadAi
      // throws, ReadChain is not reached.
      case 5: {
        WS::Cursor at(body, 0, count);
        WS::ReadAi(at);
        WS::ReadChain(at);
        break;
      }
      case 6:
        fuzz::Read<sim::WardenState>(body);
        break;
      default:
        fuzz::Read<sim::BossState>(body);
        break;
    }
  } catch (const sim::ArgumentException&) {
  } catch (const sim::InvalidOperationException&) {
  }
  return 0;
}

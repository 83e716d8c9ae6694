#pragma once
// Which enemy kinds make up a wave: the weighted draw that spends a wave's
// budget, and the extra enemies of the Horde and Escort modifiers. Every draw
// comes from the generator the caller passes, in a fixed number and order, so
// two planners with equal generators come out identical.
#include <cstdint>
#include <span>
#include <vector>

#include "sim/core/SimRandom.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/WaveDirectorState.h"

namespace sim::WaveRoster {

// Whether the kind may be drawn in this room: pickable in the catalog, and on
// floor 1 only from its unlock room on. A kind the catalog lacks is never open.
bool Unlocked(EnemyKind kind, int room, int floor);

// The draw weight: the catalog weight x 100, or x EliteWeightPercent(floor)
// for an elite kind.
int WeightOn(const EnemyDef& def, int floor);

// Draws kinds by WeightOn among those that fit the budget left until none
// fits; the budget need not be spent in full.
std::vector<EnemyKind> Fill(int room, int floor, int budget, SimRandom& random);
// The same draws written over `kinds`, whose storage is kept.
void FillInto(int room, int floor, int budget, SimRandom& random, std::vector<EnemyKind>& kinds);
// The most kinds a fill of the budget can draw, and the most orders the Horde
// and Escort extras can add to a baseline of that many: room enough, kept
// ahead, for draws made later in a fight.
int MostDrawn(int budget) noexcept;
int MostExtras(int baseline) noexcept;

// A non-elite open kind by plain catalog weight; throws
// InvalidOperationException when none is open.
EnemyKind NormalKind(int room, int floor, SimRandom& random);

// An open elite kind, evenly; Shielder, without a draw, when none is open.
EnemyKind EliteKind(int room, int floor, SimRandom& random);

// Adds max(1, percent of the baseline's sum) extras of one class (elite or
// normal), spread over the waves by largest remainder with at most one
// rounding extra per wave; baseline[j] belongs to wave firstWave + j. No
// percent, no baseline or an empty baseline adds nothing.
void AddModifier(std::vector<WaveOrder>& orders, std::span<const int> baseline, int percent,
                 bool elite, int room, int floor, SimRandom& random, int firstWave);

// The Horde extras, then the Escort extras, both over the same baseline.
void AddModifiers(std::vector<WaveOrder>& orders, std::span<const int> baseline,
                  const RoomSpec& spec, int room, int floor, SimRandom& random, int firstWave);

// The private generator of one room's roster: it depends on the seed, the
// floor and the room alone.
SimRandom RosterRandom(std::int32_t seed, int floor, int room);

}  // namespace sim::WaveRoster

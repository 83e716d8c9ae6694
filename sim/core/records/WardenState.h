/*
 * Holds the Warden's fight as one record: its phase, element, tick marks, targets and lists,
 * beside queries that read them without changing anything. Fields walks the data members in
 * declaration order, so generic code can handle one record or several side by side. Clone puts a
 * copy on the heap. A new data member needs its own line in Fields.
 */
#pragma once
// The Rift Warden fight.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"

namespace sim {

enum class WardenPhase : std::int32_t {
  Rising = 0,
  Attuned = 1,
  Fractured = 2,
  Velmorance = 3,
};

enum class WardenAttack : std::int32_t {
  None = 0,
  EmberRain = 1,
  FlameSweep = 2,
  ShardVolley = 3,
  GlacialRing = 4,
  ThunderCall = 5,
  ArcLines = 6,
  RiftSlam = 7,
  VelmoraNova = 8,
  RimLash = 9,
};

std::string_view NameOf(WardenPhase value) noexcept;
std::string_view NameOf(WardenAttack value) noexcept;
std::string ToString(WardenPhase value);
std::string ToString(WardenAttack value);

struct WardenState {
  // Codes of the rift's stage.
  static constexpr int RiftOut = 0;
  static constexpr int RiftSunk = 1;
  static constexpr int RiftOpening = 2;

  int EnemyId = 0;
  AiState Ai{};
  int Floor = 0;
  Vec2 Rift{};
  WardenPhase Phase = WardenPhase::Rising;
  sim::Element Current{};
  int AttacksStarted = 0;
  bool UltimateDone = false;
  ChainState Chain = ChainState::New();
  int WindUpStartTick = 0;
  int NextAttackTick = 0;
  WardenAttack LastAttack = WardenAttack::None;
  int TargetId = 0;
  int FocusId = 0;
  Vec2 Aim{};
  // A unit vector along negative Y, so the facing has a direction from the start, which a zero
  // vector would lack.
  Vec2 Facing{SimScalar(0), SimScalar(-1)};
  std::vector<Vec2> Marks{};
  SimScalar NovaWindAngle{};
  std::vector<int> RingHit{};
  int RingStartTick = 0;
  Vec2 RingCentre{};
  bool TeleportDue = false;
  Vec2 TeleportTo{};
  SimScalar Stagger{};
  std::vector<Vec2> HoldDomes{};
  std::vector<int> CollapseHit{};
  std::vector<Vec2> CollapseOrigins{};
  // 5, binary 101, means domes 0 and 2 are held and dome 1 is not. Bits go by position, so
  // reordering HoldDomes changes what they mean.
  int DomesHeld = 0;  // bit i: dome i of HoldDomes is held
  bool HoldDone = false;
  int TurnResumeTick = 0;
  int Encounter = 0;
  int SinkEndTick = 0;
  int RiseTick = 0;

  WardenState() = default;
  std::shared_ptr<WardenState> Clone() const {
    // A plain new, because std::make_shared cannot reach the private copy constructor. The vectors
    // are copied with their elements, so changing a list in the copy leaves this one as it was.
    return std::shared_ptr<WardenState>(new WardenState(*this));
  }

  bool InOpening() const { return Phase == WardenPhase::Rising || Phase == WardenPhase::Attuned; }
  // Read from the Warden's machine (defined with it, sim/bosses/WardenStateQueries.cpp).
  WardenAttack Attack() const noexcept;  // None outside attacks
  bool WindingUp() const noexcept;
  bool InHold() const noexcept;  // exactly (RiftHold, Stand)
  bool InRift() const noexcept;
  bool Rising(int tick) const noexcept;
  bool Untouchable(int tick) const;
  bool Staggered(int tick) const noexcept;
  bool HoldsPlayers(int tick) const;
  // The element after the current one: Fire, Frost, Storm, then Fire again.
  sim::Element Next() const {
    // Relies on the elements being numbered 0 to 2: from 1, (1 + 1) % 3 gives 2, and from 2, 3 % 3
    // wraps to 0.
    return static_cast<sim::Element>((static_cast<int>(Current) + 1) % 3);
  }

  // Calls v once per field with its name and that field of each record passed. Two records give
  // v(name, left, right), enough for a comparison; Self may deduce as const, so read-only records
  // work too.
  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("EnemyId", self.EnemyId...);
    v("Ai", self.Ai...);
    v("Floor", self.Floor...);
    v("Rift", self.Rift...);
    v("Phase", self.Phase...);
    v("Current", self.Current...);
    v("AttacksStarted", self.AttacksStarted...);
    v("UltimateDone", self.UltimateDone...);
    v("Chain", self.Chain...);
    v("WindUpStartTick", self.WindUpStartTick...);
    v("NextAttackTick", self.NextAttackTick...);
    v("LastAttack", self.LastAttack...);
    v("TargetId", self.TargetId...);
    v("FocusId", self.FocusId...);
    v("Aim", self.Aim...);
    v("Facing", self.Facing...);
    v("Marks", self.Marks...);
    v("NovaWindAngle", self.NovaWindAngle...);
    v("RingHit", self.RingHit...);
    v("RingStartTick", self.RingStartTick...);
    v("RingCentre", self.RingCentre...);
    v("TeleportDue", self.TeleportDue...);
    v("TeleportTo", self.TeleportTo...);
    v("Stagger", self.Stagger...);
    v("HoldDomes", self.HoldDomes...);
    v("CollapseHit", self.CollapseHit...);
    v("CollapseOrigins", self.CollapseOrigins...);
    v("DomesHeld", self.DomesHeld...);
    v("HoldDone", self.HoldDone...);
    v("TurnResumeTick", self.TurnResumeTick...);
    v("Encounter", self.Encounter...);
    v("SinkEndTick", self.SinkEndTick...);
    v("RiseTick", self.RiseTick...);
  }

 private:
  // Private, so outside code constructs a copy only by calling Clone, where the allocation is
  // plain to see.
  WardenState(const WardenState&) = default;
};
// The size counts padding and the library's vector layout, so a small field that fits in padding
// leaves it unchanged and still has to be listed in Fields.
static_assert(sizeof(WardenState) == 352,
              "a field was added: list it in WardenState::Fields, then update this size");

}  // namespace sim

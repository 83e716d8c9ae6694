#pragma once
// The elemental footprint an enemy or boss attack declares for one tick, so
// that the reaction code can meet it with hazards, frost ground and enemy
// shots without knowing the attack; and the labels that tell presentation
// where a reaction was struck. All plain values: labels never change the
// simulation.
#include <cstdint>
#include <memory>
#include <optional>

#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/LichState.h"

namespace sim {

class SimWorld;
struct Partner;

// How a declaration covers a body.
enum class CoverKind : std::int32_t {
  Capsule = 0,            // plain capsule overlap
  Annulus = 1,            // a ring band
  FlameSweep = 2,         // the Warden's flame sweep with its gap
  Lane = 3,               // a straight lane from an origin
  ArenaMinusShadows = 4,  // the whole boss arena except the pillar shadows
};

struct EnemyAttackDecl {
  // Declarations with one key belong to one attack; a hit never reacts with
  // a declaration of its own key.
  int SourceKey = 0;
  sim::Element Element = sim::Element::None;  // None is skipped by the reaction code
  Capsule Shape{};                            // plain cover and the partner shape
  SimScalar Value{};                          // as a one-off hit
  SimScalar Rate{};                           // per second of a lasting attack; 0 for one-off
  bool Burst = false;
  CoverKind Cover = CoverKind::Capsule;
  Vec2 Origin{};
  Vec2 Facing{};
  SimScalar Radius{};  // ring radius or lane length
  SimScalar HalfWidth{};
  SimScalar Gap{};
  bool Flag = false;  // ArenaMinusShadows: the pillars cast shadows
  Vec2 Light{};       // ArenaMinusShadows: where the shadows are cast from
  bool HasPrior = false;
  SimScalar PriorRadius{};
  bool HasPriorShape = false;
  Capsule PriorShape{};

  // Each leaves every field it does not name zero, false or none.
  static EnemyAttackDecl Circle(int sourceKey, sim::Element element, Vec2 centre, SimScalar radius,
                                SimScalar value, bool burst, SimScalar rate = SimScalar::Zero);
  static EnemyAttackDecl Segment(int sourceKey, sim::Element element, Vec2 from, Vec2 to,
                                 SimScalar radius, SimScalar value, bool burst,
                                 SimScalar rate = SimScalar::Zero);
  static EnemyAttackDecl Ring(int sourceKey, sim::Element element, Vec2 centre, SimScalar radius,
                              SimScalar halfWidth, SimScalar value);
  static EnemyAttackDecl FlameSweep(int sourceKey, sim::Element element, Vec2 origin, Vec2 facing,
                                    SimScalar gap, SimScalar value);
  static EnemyAttackDecl Lane(int sourceKey, sim::Element element, Vec2 origin, Vec2 aim,
                              SimScalar front, SimScalar halfWidth, SimScalar value);
  static EnemyAttackDecl Winter(int sourceKey, sim::Element element, Vec2 seat, Vec2 light,
                                bool pillars, SimScalar wholeValue, SimScalar rate);

  // Copies that remember last tick's ring radius or lane length, or last
  // tick's footprint.
  EnemyAttackDecl WithPrior(SimScalar priorRadius) const;
  EnemyAttackDecl WithPriorShape(const Capsule& prior) const;

  // Whether the declaration covers the body now; contact is set either way.
  bool Covers(const Capsule& body, Vec2& contact) const;
  // The same as it was last tick; false when it does not know.
  bool CoversPrior(const Capsule& body) const;
};

// A reaction struck by an area and something that met it.
struct StrikeLabel {
  int Tick = 0;
  ReactedState Reaction = ReactedState::None;
  Capsule A{};  // the partner that was struck
  // The struck partner's hazard, kept alive for as long as the label is.
  std::shared_ptr<const HazardState> Grate{};
  Capsule B{};  // what struck it
  bool HasThird = false;
  Capsule Third{};
  std::optional<FrostPatch> Frost{};  // the Lich's patch when frost ground was struck

  // One label for a struck partner (none for the empty partner); struck
  // frost ground is labelled on the Lich's patches only, through AddFrost.
  static void Add(SimWorld& world, ReactedState reaction, const Partner& struck, const Capsule& by,
                  bool hasThird, const Capsule& third);
  // Labels the Lich's frost patches that `by` (and, with a third, the third)
  // touches as struck frost ground; at most 8. The number added.
  static int AddFrost(SimWorld& world, ReactedState reaction, const Capsule& by, bool hasThird,
                      const Capsule& third);
  // A Velmora struck on the frost ground with a third; true when one was added.
  static bool AddFrostTrio(SimWorld& world, const Capsule& by, const Capsule& third);
};

// A reaction struck by an enemy attack.
struct BurstLabel {
  int Tick = 0;
  EnemyAttackDecl Attack{};
  std::shared_ptr<const HazardState> Hazard{};  // the hazard met, if any
  Capsule Footprint{};                          // what the attack met
  ReactedState Reaction = ReactedState::None;
  bool HasThird = false;
  Capsule Third{};
  std::optional<FrostPatch> Frost{};
};

}  // namespace sim

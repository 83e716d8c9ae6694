/*
 * Gives events and their enums a readable form, for logs and for test failures. The NameOf
 * overloads map enum values to literals, and the ToString overloads add a number for values
 * without a name. SimEvent::ToString builds a compact line from chosen fields, while PrintTo walks
 * the fields that Visit hands out and renders each through a FieldText overload, with raw bits for
 * scalars. The EnemyStrike constructor stands apart from the text code: it gathers what a strike
 * needs from an enemy's state and a given shape.
 */
#include "sim/core/SimEvent.h"

#include <cstdint>
#include <ostream>
#include <type_traits>

#include "sim/core/EnumFlags.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/Vec2Text.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"

namespace sim {

// Works like the NameOf overloads in SimEnums.cpp: a literal that outlives the caller, and no
// default, so that a compiler's switch warning can point out an event type without a case. The
// strings repeat the enumerators by hand, so renaming one means changing both places.
std::string_view NameOf(SimEventType value) noexcept {
  switch (value) {
    case SimEventType::AbilityCast:
      return "AbilityCast";
    case SimEventType::EffectSpawned:
      return "EffectSpawned";
    case SimEventType::EffectEnded:
      return "EffectEnded";
    case SimEventType::EnemySpawned:
      return "EnemySpawned";
    case SimEventType::EnemyHit:
      return "EnemyHit";
    case SimEventType::EnemyDied:
      return "EnemyDied";
    case SimEventType::EnemyExploded:
      return "EnemyExploded";
    case SimEventType::EnemyAttackMissed:
      return "EnemyAttackMissed";
    case SimEventType::Reaction:
      return "Reaction";
    case SimEventType::StatusApplied:
      return "StatusApplied";
    case SimEventType::PlayerHit:
      return "PlayerHit";
    case SimEventType::PlayerDied:
      return "PlayerDied";
    case SimEventType::PlayerDashed:
      return "PlayerDashed";
    case SimEventType::WardBroken:
      return "WardBroken";
    case SimEventType::TelegraphStarted:
      return "TelegraphStarted";
    case SimEventType::TelegraphCancelled:
      return "TelegraphCancelled";
    case SimEventType::EnemyAttacked:
      return "EnemyAttacked";
    case SimEventType::HostileSpawned:
      return "HostileSpawned";
    case SimEventType::HostileEnded:
      return "HostileEnded";
    case SimEventType::AttackBlocked:
      return "AttackBlocked";
    case SimEventType::SpawnWarning:
      return "SpawnWarning";
    case SimEventType::WaveStarted:
      return "WaveStarted";
    case SimEventType::RoomCleared:
      return "RoomCleared";
    case SimEventType::RoomStarted:
      return "RoomStarted";
    case SimEventType::ExitOpened:
      return "ExitOpened";
    case SimEventType::XpGained:
      return "XpGained";
    case SimEventType::LevelUp:
      return "LevelUp";
    case SimEventType::GoldGained:
      return "GoldGained";
    case SimEventType::OrbDropped:
      return "OrbDropped";
    case SimEventType::OrbPicked:
      return "OrbPicked";
    case SimEventType::OrbExpired:
      return "OrbExpired";
    case SimEventType::NodeLearned:
      return "NodeLearned";
    case SimEventType::AbilityEquipped:
      return "AbilityEquipped";
    case SimEventType::ItemBought:
      return "ItemBought";
    case SimEventType::RestTaken:
      return "RestTaken";
    case SimEventType::ActionRefused:
      return "ActionRefused";
    case SimEventType::UltimateCast:
      return "UltimateCast";
    case SimEventType::RunEnded:
      return "RunEnded";
    case SimEventType::ArcStruck:
      return "ArcStruck";
    case SimEventType::BurnPassed:
      return "BurnPassed";
    case SimEventType::RelicOffered:
      return "RelicOffered";
    case SimEventType::RelicBought:
      return "RelicBought";
    case SimEventType::LastBreath:
      return "LastBreath";
    case SimEventType::PlayerLeft:
      return "PlayerLeft";
    case SimEventType::ShockSpread:
      return "ShockSpread";
    case SimEventType::ShotBlocked:
      return "ShotBlocked";
    case SimEventType::VoteChanged:
      return "VoteChanged";
    case SimEventType::ClassClaimed:
      return "ClassClaimed";
    case SimEventType::DoorsOpened:
      return "DoorsOpened";
    case SimEventType::RoomChosen:
      return "RoomChosen";
    case SimEventType::RewardGranted:
      return "RewardGranted";
    case SimEventType::PlayerRevived:
      return "PlayerRevived";
    case SimEventType::PlayerArrived:
      return "PlayerArrived";
    case SimEventType::HazardWarned:
      return "HazardWarned";
    case SimEventType::HazardStruck:
      return "HazardStruck";
    case SimEventType::HazardEnded:
      return "HazardEnded";
    case SimEventType::PlayerStatusChanged:
      return "PlayerStatusChanged";
    case SimEventType::PlayerShockSpread:
      return "PlayerShockSpread";
    case SimEventType::SplitPending:
      return "SplitPending";
    case SimEventType::SplitBurst:
      return "SplitBurst";
    case SimEventType::NodeUnlearned:
      return "NodeUnlearned";
    case SimEventType::ClassSwapped:
      return "ClassSwapped";
    case SimEventType::CooldownsToggled:
      return "CooldownsToggled";
    case SimEventType::EnemiesCleared:
      return "EnemiesCleared";
    case SimEventType::PracticeLeft:
      return "PracticeLeft";
    case SimEventType::EnemyLeapt:
      return "EnemyLeapt";
    case SimEventType::EnemyStunned:
      return "EnemyStunned";
    case SimEventType::ItemUpgraded:
      return "ItemUpgraded";
    case SimEventType::ItemSold:
      return "ItemSold";
    case SimEventType::OffersRerolled:
      return "OffersRerolled";
    case SimEventType::ItemSet:
      return "ItemSet";
    case SimEventType::CooldownReset:
      return "CooldownReset";
    case SimEventType::HitCancelled:
      return "HitCancelled";
    case SimEventType::PlayerWardHit:
      return "PlayerWardHit";
    case SimEventType::PlayerWardBroken:
      return "PlayerWardBroken";
    case SimEventType::RallyGiven:
      return "RallyGiven";
    case SimEventType::DoorsUnlocked:
      return "DoorsUnlocked";
    case SimEventType::EffigySummoned:
      return "EffigySummoned";
    case SimEventType::EffigyHit:
      return "EffigyHit";
    case SimEventType::EffigyEnded:
      return "EffigyEnded";
    case SimEventType::WardenPhaseChanged:
      return "WardenPhaseChanged";
    case SimEventType::WardenAttuned:
      return "WardenAttuned";
    case SimEventType::WardenStaggered:
      return "WardenStaggered";
    case SimEventType::WardenStepped:
      return "WardenStepped";
    case SimEventType::PlayerExploded:
      return "PlayerExploded";
    case SimEventType::WardenRising:
      return "WardenRising";
    case SimEventType::BossPhaseChanged:
      return "BossPhaseChanged";
    case SimEventType::BossStaggered:
      return "BossStaggered";
    case SimEventType::BossRising:
      return "BossRising";
    case SimEventType::BossSank:
      return "BossSank";
    case SimEventType::BossBlinked:
      return "BossBlinked";
    case SimEventType::BossCharged:
      return "BossCharged";
    case SimEventType::BossDazed:
      return "BossDazed";
    case SimEventType::BossStackToppled:
      return "BossStackToppled";
    case SimEventType::BossStackStood:
      return "BossStackStood";
    case SimEventType::BossWindowTick:
      return "BossWindowTick";
    case SimEventType::BossVented:
      return "BossVented";
    case SimEventType::OrbThrown:
      return "OrbThrown";
    case SimEventType::BossRiftClosing:
      return "BossRiftClosing";
    case SimEventType::BossExhaustBurst:
      return "BossExhaustBurst";
    case SimEventType::WardenWind:
      return "WardenWind";
    case SimEventType::ReviveStarted:
      return "ReviveStarted";
    case SimEventType::ReviveReset:
      return "ReviveReset";
    // This enumerator shares its name with the enum LichMoment, as WardenHoldMoment and
    // HoundZoneMoment do with theirs. Scoped enumerators need their prefix, so
    // SimEventType::LichMoment and the type LichMoment do not clash.
    case SimEventType::LichMoment:
      return "LichMoment";
    case SimEventType::BossPursuitZap:
      return "BossPursuitZap";
    case SimEventType::BossStormWallImpact:
      return "BossStormWallImpact";
    case SimEventType::HoundBookSummoned:
      return "HoundBookSummoned";
    case SimEventType::EnemyDeliveryReleased:
      return "EnemyDeliveryReleased";
    case SimEventType::EnemyDeliveryArrived:
      return "EnemyDeliveryArrived";
    case SimEventType::Pinged:
      return "Pinged";
    case SimEventType::BarrelExploded:
      return "BarrelExploded";
    case SimEventType::FirestormMeteor:
      return "FirestormMeteor";
    case SimEventType::HeatShockPulse:
      return "HeatShockPulse";
    case SimEventType::IcebreakWave:
      return "IcebreakWave";
    case SimEventType::FrostMirrorReflect:
      return "FrostMirrorReflect";
    case SimEventType::LightningRodStrike:
      return "LightningRodStrike";
    case SimEventType::StormlineStrike:
      return "StormlineStrike";
    case SimEventType::UltimateFacetChosen:
      return "UltimateFacetChosen";
    case SimEventType::WardenHoldMoment:
      return "WardenHoldMoment";
    case SimEventType::HoundZoneMoment:
      return "HoundZoneMoment";
    case SimEventType::CardPicked:
      return "CardPicked";
    case SimEventType::FacetMoment:
      return "FacetMoment";
    case SimEventType::UltimateChosen:
      return "UltimateChosen";
    case SimEventType::PassiveProc:
      return "PassiveProc";
  }
  // A number that matches no case leaves the switch and gives an empty view, so a caller that
  // needs text for such a value should use ToString.
  return {};
}

std::string_view NameOf(LichMoment value) noexcept {
  switch (value) {
    case LichMoment::SpiralStarted:
      return "SpiralStarted";
    case LichMoment::TornadoSpawned:
      return "TornadoSpawned";
    case LichMoment::TornadoEnded:
      return "TornadoEnded";
    case LichMoment::TraceStarted:
      return "TraceStarted";
    case LichMoment::WebStruck:
      return "WebStruck";
    case LichMoment::WallsRaised:
      return "WallsRaised";
    case LichMoment::WallsBurst:
      return "WallsBurst";
    case LichMoment::Shattered:
      return "Shattered";
    case LichMoment::StandStarted:
      return "StandStarted";
    case LichMoment::StandFailed:
      return "StandFailed";
    case LichMoment::ChainLaunched:
      return "ChainLaunched";
    case LichMoment::ChainJumped:
      return "ChainJumped";
    case LichMoment::ChainEnded:
      return "ChainEnded";
    case LichMoment::ChainHit:
      return "ChainHit";
  }
  return {};
}

std::string_view NameOf(WardenHoldMoment value) noexcept {
  switch (value) {
    case WardenHoldMoment::DomesRising:
      return "DomesRising";
    case WardenHoldMoment::DomeHeld:
      return "DomeHeld";
    case WardenHoldMoment::DomeEmptied:
      return "DomeEmptied";
    case WardenHoldMoment::ShellOpened:
      return "ShellOpened";
    case WardenHoldMoment::ShellClosed:
      return "ShellClosed";
    case WardenHoldMoment::CollapseTell:
      return "CollapseTell";
    case WardenHoldMoment::RingBurst:
      return "RingBurst";
    // HoundZoneMoment has an Ended too. The text alone does not tell which enum it came from, so
    // print the event type beside it where that matters.
    case WardenHoldMoment::Ended:
      return "Ended";
  }
  return {};
}

std::string_view NameOf(HoundZoneMoment value) noexcept {
  switch (value) {
    case HoundZoneMoment::Opened:
      return "Opened";
    case HoundZoneMoment::TomeHit:
      return "TomeHit";
    case HoundZoneMoment::SquallTell:
      return "SquallTell";
    case HoundZoneMoment::SquallStruck:
      return "SquallStruck";
    case HoundZoneMoment::Ended:
      return "Ended";
    case HoundZoneMoment::TomeDestroyed:
      return "TomeDestroyed";
    case HoundZoneMoment::WaveMarked:
      return "WaveMarked";
    case HoundZoneMoment::TomeBurned:
      return "TomeBurned";
    case HoundZoneMoment::WaveLanded:
      return "WaveLanded";
  }
  return {};
}

// Namespace-level overloads, separate from the member SimEvent::ToString below. Inside that member
// the plain name ToString finds the member first, which is why it writes sim::ToString for these
// and the other overloads.
std::string ToString(SimEventType value) { return NameOrNumber(value); }
std::string ToString(LichMoment value) { return NameOrNumber(value); }
std::string ToString(WardenHoldMoment value) { return NameOrNumber(value); }
std::string ToString(HoundZoneMoment value) { return NameOrNumber(value); }

// Builds one line in a fixed order: the parts down to the owner appear in each line, even when
// they are zero or None, and the last three appear only when they apply. An EnemyHit with Subject
// 7 and Other 0 starts "EnemyHit #7 other=0". Fields not appended here do not show; PrintTo gives
// the field-by-field view.
std::string SimEvent::ToString() const {
  // NameOrNumber returns a string, so the line starts with text even for an event type without a
  // name.
  std::string text = NameOrNumber(Type);
  text += " #" + std::to_string(Subject);
  text += " other=" + std::to_string(Other);
  text += " " + sim::ToString(Position);
  text += " " + sim::ToString(Amount, "0.##");
  // Inside the member function, Element means this event's field and hides the enum type of the
  // same name. The two elements share one slash-separated part, as in "Fire/None", so the position
  // tells which is which.
  text += " " + NameOrNumber(Element) + "/" + NameOrNumber(OtherElement);
  text += " " + NameOrNumber(Reaction);
  text += " " + NameOrNumber(Ability);
  text += " " + NameOrNumber(Status);
  text += " " + NameOrNumber(Group);
  text += " owner=" + std::to_string(Owner);
  // Tests for exactly zero, not for the sign or the rounded text, so an amount a single raw step
  // away from zero still adds the part.
  if (ReactionAmount != SimScalar::Zero)
    text += " reaction=" + sim::ToString(ReactionAmount, "0.##");
  if (Crit) text += " crit";
  if (FromArea) text += " from area";
  return text;
}

namespace {

// A field's text for the test printer: scalars show their raw bits too, since
// two values that print alike may still differ in the last bit.
std::string FieldText(int value) { return std::to_string(value); }
// Without this overload a bool would promote to int and print as 1 or 0. A 64-bit integer, by
// contrast, would be ambiguous between int and bool and fail to compile, so a field of such a type
// needs an overload of its own.
std::string FieldText(bool value) { return value ? "true" : "false"; }
// Writes the readable value, then the raw as sign and magnitude in hex. With 32 fraction bits, one
// is raw 2^32 and shows as 0x100000000, and the smallest step below zero shows as -0x1.
std::string FieldText(SimScalar value) {
  constexpr char digits[] = "0123456789ABCDEF";
  const bool negative = value.Raw < 0;
  // Through unsigned, so the most negative raw has a magnitude too.
  std::uint64_t magnitude = static_cast<std::uint64_t>(value.Raw);
  // Two's complement negation in unsigned arithmetic, which wraps instead of overflowing. Raw -1
  // is all ones, inverts to 0 and becomes 1. Raw -2^63 inverts to 2^63 - 1 and becomes 2^63, a
  // magnitude that no signed 64-bit value could hold.
  if (negative) magnitude = ~magnitude + 1;
  std::string hex;
  // The body runs before the test, so a zero raw gives "0" rather than no digits. The shift is on
  // an unsigned value and brings in zeros, so the loop ends after at most 16 digits; shifting a
  // negative signed value would keep bringing in ones.
  do {
    // Digits come out lowest first, so each goes in at the front. Magnitude 26 gives 26 & 15 = 10,
    // "A", then 26 >> 4 = 1, which makes "1A".
    hex.insert(hex.begin(), digits[magnitude & 0xF]);
    magnitude >>= 4;
  } while (magnitude != 0);
  // The parentheses around the choice of prefix are needed: + binds tighter than ?:, so without
  // them the joined text would become the condition.
  return sim::ToString(value) + " (raw " + (negative ? "-0x" : "0x") + hex + ")";
}
// Renders each coordinate through the scalar overload, so both show their raw bits and two
// positions that differ in the last bit can be told apart.
std::string FieldText(Vec2 value) {
  return "(" + FieldText(value.X) + ", " + FieldText(value.Y) + ")";
}
// The constraint keeps this template to enums, leaving ints, bools, scalars and vectors to the
// overloads above. Scoped enums do not convert to int, so this is the overload that takes them.
template <class E>
requires std::is_enum_v<E> std::string FieldText(E value) { return NameOrNumber(value); }

}  // namespace

// GoogleTest finds a PrintTo with this signature through the namespace of its first argument, so
// it has to stay in sim, outside the unnamed namespace. The stream pointer is dereferenced without
// a test and must not be null.
void PrintTo(const SimEvent& event, std::ostream* out) {
  std::string text = "{";
  // The lambda is generic because the fields differ in type: it is instantiated for each one, and
  // overload resolution picks the FieldText. For built-in types only overloads declared above this
  // point are found, so add new ones before PrintTo.
  event.Visit([&text](std::string_view name, const auto& value) {
    // The text starts as "{", one character long, so the first field gets no separator and each
    // later one does. If Visit hands out no fields the result is "{}".
    if (text.size() > 1) text += ", ";
    text += name;
    text += '=';
    text += FieldText(value);
  });
  *out << text << '}';
}

// Direction takes the enemy's attack direction when it has a length above zero and the enemy's
// facing otherwise, so an attack without an aim still points where the enemy looks. Facing itself
// is taken as it stands, with no length test. BodyRadius comes from the enemy and is separate from
// the radius inside the given capsule. Each initialiser reads only the parameters, so the order in
// which the members are declared does not affect the result.
EnemyStrike::EnemyStrike(const EnemyState& enemy, const Capsule& shape)
    : Kind(enemy.Kind),
      Element(enemy.ElementalAffinity),
      Shape(shape),
      Origin(enemy.AttackOrigin),
      Direction(enemy.AttackDirection.LengthSquared() > SimScalar::Zero ? enemy.AttackDirection
                                                                        : enemy.Facing),
      BodyRadius(enemy.Radius) {}

}  // namespace sim

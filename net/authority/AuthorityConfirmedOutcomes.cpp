/*
 * Keeps two short histories of things that leave no trace in the world, ended effects and room
 * outcomes, and turns room outcomes into bytes and back. After a step the observers read the
 * world's lists, drop entries that ValidAt no longer accepts, and append new ones, evicting an old
 * entry when a limit is reached. Neither observer looks for duplicates, so a second call for the
 * same step would list its events twice. Write and Read must agree byte for byte: tick, radius,
 * flag and event, then an optional strike or effigy record that carries no tag of its own.
 */
#include "net/authority/AuthorityConfirmedOutcomes.h"

#include <algorithm>

#include "net/authority/AuthorityPresentationCodec.h"
#include "net/wire/BytePrimitives.h"
#include "net/wire/MinorRecords.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"

namespace net {

namespace {

constexpr int Summon = static_cast<int>(sim::Body::Summon);

// Lowest byte first, so 258 becomes 02 01 00 00. There is no length check here: Write compares the
// whole buffer with Bytes() before the first call.
void PutInt(std::span<std::uint8_t> buffer, int& offset, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    buffer[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(u >> (8 * i));
  offset += 4;
}

// Relies on the caller for the range: Read demands at least 14 bytes before the tick, and the
// exact strike length before the kind and element.
std::int32_t GetInt(std::span<const std::uint8_t> buffer, int& offset) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(buffer[static_cast<std::size_t>(offset + i)]) << (8 * i);
  offset += 4;
  return static_cast<std::int32_t>(u);
}

[[noreturn]] void Refuse(const char* text) { throw sim::ArgumentException(text); }

bool IsDoorsOpened(const sim::SimEvent& e) { return e.Type == sim::SimEventType::DoorsOpened; }

}  // namespace

bool ConfirmedEffectEnd::IsMeteor(const sim::EffectState* effect) noexcept {
  return effect != nullptr && effect->Source == sim::AbilityId::Meteor &&
         effect->Body == sim::Body::Burst;
}

// Compares enumerator values, so the order of sim::Body matters: a body inserted before Summon
// becomes owned here. Null is not owned.
bool ConfirmedEffectEnd::Owns(const sim::EffectState* effect) noexcept {
  return effect != nullptr && static_cast<int>(effect->Body) < Summon;
}

// A null effect is no meteor and gets the short time.
int ConfirmedEffectEnd::RetainedTicks(const sim::EffectState* effect) noexcept {
  return IsMeteor(effect) ? 216 : 60;
}

// The age must stay below the retained time: an ordinary effect seen at tick 100 is valid up to
// tick 159 and gone at 160, a meteor up to 315. Effects that are not dead or have no end reason
// are refused at any tick.
bool ConfirmedEffectEnd::ValidAt(std::int32_t tick) const noexcept {
  const sim::EffectState* e = State.get();
  if (!Owns(e) || !e->Dead || e->EndReason == sim::EndReason::None || e->StartTick < 0)
    return false;
  if (Tick < e->StartTick || tick < Tick) return false;
  return static_cast<std::int64_t>(tick) - Tick < RetainedTicks(e);
}

// The event is measured by packing it into an empty span. _eventBytes is declared before Outcome
// and so initialised first, while the parameter still holds its event; moving the field below
// Outcome would measure a moved-from value.
ConfirmedRoomOutcome::ConfirmedRoomOutcome(std::int32_t id, sim::RoomOutcome outcome)
    : _eventBytes(AuthorityPresentationCodec::PackSimEvent({}, outcome.Event)),
      Id(id),
      Outcome(std::move(outcome)) {}

// The fixed start is 13 bytes: 4 for the tick, 8 for the radius, 1 for the flag. With a 20-byte
// event and a strike the total is 20 + 13 + 88 = 121.
int ConfirmedRoomOutcome::Bytes() const {
  int bytes = _eventBytes + EventOffset;
  if (Outcome.Strike) bytes += StrikeBytes;
  if (Outcome.RetiredEffigy) bytes += WorldSnapshot::GameRecordBytes(Outcome.RetiredEffigy.get());
  return bytes;
}

void ConfirmedRoomOutcome::Write(std::span<std::uint8_t> buffer) const {
  // The size is settled before anything is written, so a buffer that is too small is left
  // untouched.
  const int bytes = Bytes();
  if (buffer.size() < static_cast<std::size_t>(bytes))
    throw sim::ArgumentOutOfRangeException("buffer", "Room outcome buffer too small");
  int at = 0;
  PutInt(buffer, at, Outcome.Tick);
  PutScalar(buffer, at, Outcome.Radius);
  buffer[static_cast<std::size_t>(at++)] = Outcome.DoorsLocked ? 1 : 0;
  at += AuthorityPresentationCodec::PackSimEvent(buffer.subspan(static_cast<std::size_t>(at)),
                                                 Outcome.Event);
  // These fields must add up to StrikeBytes: two ints (8), four points (64) and two scalars (16)
  // make 88. Read recognises a strike by that length, so a field added here needs the constant and
  // Read changed too.
  if (Outcome.Strike) {
    const sim::EnemyStrike& s = *Outcome.Strike;
    PutInt(buffer, at, static_cast<std::int32_t>(s.Kind));
    PutInt(buffer, at, static_cast<std::int32_t>(s.Element));
    PutPoint(buffer, at, s.Shape.A);
    PutPoint(buffer, at, s.Shape.B);
    PutPoint(buffer, at, s.Origin);
    PutPoint(buffer, at, s.Direction);
    PutScalar(buffer, at, s.Shape.Radius);
    PutScalar(buffer, at, s.BodyRadius);
  }
  if (Outcome.RetiredEffigy)
    WorldSnapshot::WriteGameRecord(Outcome.RetiredEffigy.get(), buffer, at);
}

ConfirmedRoomOutcome ConfirmedRoomOutcome::Read(std::int32_t id,
                                                std::span<const std::uint8_t> bytes, int offset,
                                                int length) {
  // One byte of event is the least accepted. The sum is taken in 64 bits so that a large offset
  // and length cannot wrap past the test.
  if (offset < 0 || length < EventOffset + 1 ||
      static_cast<std::int64_t>(offset) + length > static_cast<std::int64_t>(bytes.size()))
    Refuse("Incomplete room outcome");
  // Offsets from here on count from the start of this outcome, and the span's end stops scalar
  // reads from running into bytes that follow it.
  const auto payload =
      bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  int at = 0;
  sim::RoomOutcome outcome;
  outcome.Tick = GetInt(payload, at);
  outcome.Radius = GetScalar(payload, at);
  const std::uint8_t flags = payload[FlagsOffset];
  int eventBytes = 0;
  outcome.Event = AuthorityPresentationCodec::ReadPackedSimEvent(
      payload.subspan(static_cast<std::size_t>(EventOffset)), eventBytes);
  // Checked only after the event is decoded, because the flag may be set for a DoorsOpened event
  // alone.
  if (flags > 1 || (flags == 1 && !IsDoorsOpened(outcome.Event)))
    Refuse("Invalid room outcome flags");
  outcome.DoorsLocked = flags == 1;
  at = EventOffset + eventBytes;
  // What follows the event is told apart by event type and length. An EnemyAttacked event with
  // exactly 88 bytes left carries a strike; with none left it has no strike; any other remainder
  // is refused below, since only EffigyEnded may have a record.
  if (length == eventBytes + EventOffset + StrikeBytes &&
      outcome.Event.Type == sim::SimEventType::EnemyAttacked) {
    const auto kind = static_cast<sim::EnemyKind>(GetInt(payload, at));
    const auto element = static_cast<sim::Element>(GetInt(payload, at));
    const sim::Vec2 a = GetPoint(payload, at);
    const sim::Vec2 b = GetPoint(payload, at);
    const sim::Vec2 origin = GetPoint(payload, at);
    const sim::Vec2 direction = GetPoint(payload, at);
    const sim::SimScalar radius = GetScalar(payload, at);
    const sim::SimScalar body = GetScalar(payload, at);
    // Kind and element come straight from the wire, so values without a name are refused before
    // they reach the outcome.
    if (sim::NameOf(kind).empty() || sim::NameOf(element).empty() ||
        radius < sim::SimScalar::Zero || body < sim::SimScalar::Zero)
      Refuse("Invalid strike geometry");
    outcome.Strike.emplace(kind, element, sim::Capsule(a, b, radius), origin, direction, body);
  } else if (at < length) {
    if (outcome.Event.Type != sim::SimEventType::EffigyEnded)
      Refuse("Unexpected room outcome context");
    auto effigy = std::make_shared<sim::EffigyState>();
    WorldSnapshot::ReadGameRecordInto(effigy.get(), payload, at, length - at);
    // The record must describe the same effigy that the event names as its subject.
    if (effigy->Id != outcome.Event.Subject) Refuse("Wrong effigy context");
    outcome.RetiredEffigy = std::move(effigy);
  }
  return ConfirmedRoomOutcome(id, std::move(outcome), eventBytes);
}

// Valid for 60 ticks counting its own: an outcome of tick 100 lasts through tick 159.
bool ConfirmedRoomOutcome::ValidAt(std::int32_t tick) const noexcept {
  return Outcome.Tick >= 0 && tick >= Outcome.Tick &&
         static_cast<std::int64_t>(tick) - Outcome.Tick <= RetainedTicks - 1 &&
         Outcome.Radius >= sim::SimScalar::Zero && sim::RoomOutcome::Includes(Outcome.Event.Type);
}

void ConfirmedRoomOutcome::PutScalar(std::span<std::uint8_t> buffer, int& offset,
                                     sim::SimScalar value) {
  // The sign is tested first because the cast would hide it: -8 turned into size_t plus 8 wraps to
  // 0 and would pass.
  if (offset < 0 || static_cast<std::size_t>(offset) + 8 > buffer.size())
    throw sim::ArgumentOutOfRangeException("buffer", "Room outcome buffer too small");
  const auto u = static_cast<std::uint64_t>(value.Raw);
  for (int i = 0; i < 8; ++i)
    buffer[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(u >> (8 * i));
  offset += 8;
}

void ConfirmedRoomOutcome::PutPoint(std::span<std::uint8_t> buffer, int& offset, sim::Vec2 value) {
  PutScalar(buffer, offset, value.X);
  PutScalar(buffer, offset, value.Y);
}

sim::SimScalar ConfirmedRoomOutcome::GetScalar(std::span<const std::uint8_t> buffer, int& offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) + 8 > buffer.size())
    throw sim::ArgumentOutOfRangeException("buffer", "Incomplete room outcome");
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i)
    u |= static_cast<std::uint64_t>(buffer[static_cast<std::size_t>(offset + i)]) << (8 * i);
  offset += 8;
  return sim::SimScalar::FromRaw(static_cast<std::int64_t>(u));
}

sim::Vec2 ConfirmedRoomOutcome::GetPoint(std::span<const std::uint8_t> buffer, int& offset) {
  const sim::SimScalar x = GetScalar(buffer, offset);
  const sim::SimScalar y = GetScalar(buffer, offset);
  return {x, y};
}

AuthorityConfirmedOutcomes::AuthorityConfirmedOutcomes() {
  _effectEnds.reserve(ConfirmedEffectEnd::Capacity + 1);
  _roomOutcomes.reserve(ConfirmedRoomOutcome::Capacity + 1);
}

void AuthorityConfirmedOutcomes::ObserveEffectEnds(const sim::SimWorld& world,
                                                   std::int32_t roomStartTick) {
  const std::int32_t tick = world.Tick;
  // Searches the whole list, since meteors stay longer than other effects and an expired entry can
  // sit behind a live one.
  std::erase_if(_effectEnds, [tick](const ConfirmedEffectEnd& end) { return !end.ValidAt(tick); });
  int meteors = 0;
  for (const ConfirmedEffectEnd& end : _effectEnds)
    meteors += ConfirmedEffectEnd::IsMeteor(end.State.get()) ? 1 : 0;
  int others = static_cast<int>(_effectEnds.size()) - meteors;
  // The world may hold moved-from entries while it cleans up.
  for (const auto& effect : world.EndedEffects()) {
    if (!effect) continue;
    // The entry shares ownership of the state, so it remains readable after the world lets go of
    // the effect.
    ConfirmedEffectEnd end(effect, tick);
    if (!end.ValidAt(tick)) continue;
    // Effects that were already there when the room began and ended because their owner went are
    // not recorded.
    if (effect->EndReason == sim::EndReason::OwnerGone && effect->StartTick <= roomStartTick)
      continue;
    const bool meteor = ConfirmedEffectEnd::IsMeteor(effect.get());
    int& count = meteor ? meteors : others;
    // Meteors and other effects have separate limits, 32 and 64, so a burst of one cannot push out
    // the other. At the limit the oldest of the same group makes way and the count stays as it is.
    if (count >=
        (meteor ? ConfirmedEffectEnd::MeteorCapacity : ConfirmedEffectEnd::OtherCapacity)) {
      const auto oldest = std::find_if(_effectEnds.begin(), _effectEnds.end(), [&](const auto& e) {
        return ConfirmedEffectEnd::IsMeteor(e.State.get()) == meteor;
      });
      _effectEnds.erase(oldest);
    } else {
      ++count;
    }
    _effectEnds.push_back(std::move(end));
  }
}

void AuthorityConfirmedOutcomes::ObserveRoomOutcomes(const sim::SimWorld& world) {
  const std::int32_t tick = world.Tick;
  // All outcomes share one retained time and are appended in step order, so expired ones are at
  // the front. If none is valid the whole list goes.
  const auto firstValid = std::find_if(_roomOutcomes.begin(), _roomOutcomes.end(),
                                       [tick](const auto& o) { return o.ValidAt(tick); });
  _roomOutcomes.erase(_roomOutcomes.begin(), firstValid);
  for (const sim::RoomOutcome& outcome : world.RoomOutcomes) {
    if (static_cast<int>(_roomOutcomes.size()) >= ConfirmedRoomOutcome::Capacity)
      _roomOutcomes.erase(_roomOutcomes.begin());
    // Ids start at 1 and rise by one per outcome; eviction does not reuse them.
    _roomOutcomes.emplace_back(++_lastId, outcome);
  }
}

// Numbering restarts as well, so the next outcome gets id 1 again.
void AuthorityConfirmedOutcomes::ClearOutcomes() {
  _effectEnds.clear();
  _roomOutcomes.clear();
  _lastId = 0;
}

}  // namespace net

/*
 * Flattens the simulation world into one reused frame of quantised integer records. Capture first
 * picks the run of journal events the guest still needs, then appends entities group by group
 * through Add, which enforces the entity budget and hands out cleared slots. Hazard and Marks are
 * shared with CaptureWarnings, which fills a frame with warnings alone. Ids of marks, walls, the
 * bound and openings are made up from negative ranges.
 */
#include "net/authority/prototype/AuthorityHostCapture.h"

#include <algorithm>

#include "sim/combat/PlayerSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace net {
namespace {

using Q = AuthorityEntity;

AuthorityEntity& Add(AuthorityFrame& frame) {
  // The check comes before Count moves, so a throw leaves Count at 512 and the records already
  // added in place.
  if (frame.Count >= AuthorityFrame::MaxEntities)
    throw sim::InvalidOperationException("Authority prototype entity budget exceeded");
  AuthorityEntity& e = frame.Entities[static_cast<std::size_t>(frame.Count++)];
  // The frame is reused, so the slot may hold a record from an earlier capture. Clearing it lets
  // callers set only the fields their kind uses and leaves the rest at zero.
  e = AuthorityEntity{};
  return e;
}

void Place(AuthorityEntity& e, sim::Vec2 at) {
  e.X = Q::Q(at.X);
  e.Y = Q::Q(at.Y);
}

void Target(AuthorityEntity& e, sim::Vec2 at) {
  e.TX = Q::Q(at.X);
  e.TY = Q::Q(at.Y);
}

bool WindingUp(const sim::EnemyState& enemy) {
  return enemy.Alive() && enemy.Ai.State.Stage == sim::AiStage::WindUp;
}

void Marks(const sim::SimWorld& world, AuthorityFrame& frame) {
  const int tick = world.Tick;
  for (const auto& enemy : world.Enemies) {
    if (!WindingUp(*enemy)) continue;
    AuthorityEntity& e = Add(frame);
    // Derived from the enemy's id, so the mark keeps one id for as long as that enemy winds up:
    // enemy 7 gives -2000007. Aux carries the plain enemy id.
    e.Id = AuthorityHostCapture::AttackMarkBase - enemy->Id;
    e.Tag =
        Q::MakeTag(AuthorityKind::AttackMark, static_cast<int>(enemy->Attack)) | Q::TelegraphFlag;
    Place(e, enemy->AttackOrigin);
    e.DX = Q::Q(enemy->AttackDirection.X);
    e.DY = Q::Q(enemy->AttackDirection.Y);
    Target(e, enemy->AttackPoint);
    e.Radius = Q::Q(enemy->Radius);
    e.Start = enemy->Ai.StateStartTick;
    // The window lasts at least one tick, even when the state ends where it starts: start 100 and
    // end 100 give 100 to 101.
    e.End = std::max(enemy->Ai.StateEndTick, e.Start + 1);
    e.Aux = enemy->Id;
  }
  const sim::WardenState* warden = world.Warden.get();
  if (warden != nullptr && warden->LastAttack == sim::WardenAttack::EmberRain &&
      warden->Ai.State.Stage == sim::AiStage::WindUp) {
    for (std::size_t i = 0; i < warden->Marks.size(); ++i) {
      AuthorityEntity& e = Add(frame);
      // Numbered by position in the list, so the first mark is -1000000 and the third -1000002.
      e.Id = AuthorityHostCapture::EmberMarkBase - static_cast<std::int32_t>(i);
      e.Tag = Q::MakeTag(AuthorityKind::BossMark, static_cast<int>(sim::WardenAttack::EmberRain)) |
              Q::TelegraphFlag;
      Place(e, warden->Marks[i]);
      e.Radius = Q::Q(sim::Tuning::EmberRainRadius);
      // The start is held to the current tick, so a mark being shown never begins in the future.
      e.Start = std::min(warden->WindUpStartTick, tick);
      e.End = std::max(warden->Ai.StateEndTick, e.Start + 1);
      e.Aux = warden->EnemyId;
    }
  }
}

void Hazard(AuthorityFrame& frame, const sim::HazardState& hazard, int tick) {
  AuthorityEntity& e = Add(frame);
  const bool telegraph = tick < hazard.LiveTick;
  e.Id = hazard.Id;
  e.Tag = Q::MakeTag(AuthorityKind::Hazard, static_cast<int>(hazard.Kind)) |
          (telegraph ? Q::TelegraphFlag : 0);
  Place(e, hazard.Position);
  Target(e, hazard.SegmentEnd);
  e.Radius = Q::Q(hazard.Radius);
  // While telegraphing, the window is the warning; afterwards it is the live span. With AppearTick
  // 90, LiveTick 120 and EndTick 200, tick 100 gives 90 to 120 and tick 120 gives 120 to 200.
  e.Start = telegraph ? std::min(hazard.AppearTick, tick) : hazard.LiveTick;
  e.End = telegraph ? std::max(hazard.LiveTick, e.Start + 1) : hazard.EndTick;
  e.Aux = hazard.OwnerEnemyId;
}

}  // namespace

namespace AuthorityHostCapture {

void Capture(const sim::SimWorld& world, std::span<const AuthorityEvent> journal,
             std::int32_t latestEvent, const AuthoritySeatCapture& seat, AuthorityFrame& frame,
             std::int32_t playerId, std::int32_t eventAck, bool recovery,
             std::int32_t recoveryToken) {
  frame.Epoch = seat.Epoch;
  frame.Tick = world.Tick;
  frame.Ack = seat.Ack;
  frame.PressAck = seat.PressAck;
  frame.InputMask = seat.InputMask;
  frame.RecoveryToken = recovery ? recoveryToken : 0;
  frame.Reset = recovery;
  // Only the counts are reset; stale records stay in the arrays beyond them, so readers must stop
  // at Count and EventCount.
  frame.Count = 0;
  frame.EventCount = 0;
  const std::int32_t latest = latestEvent;
  const auto size = static_cast<std::int32_t>(journal.size());
  // The ring holds the last size sequences: with size 512 and latest 600 the oldest one left is
  // 89.
  const std::int32_t oldest = latest < size ? 1 : latest - size + 1;
  // Widened to 64 bits so that adding 1 to the largest ack cannot overflow. An ack beyond the
  // latest event is cut back: ack 700 with latest 600 gives 601, which sends nothing.
  std::int32_t from = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(eventAck) + 1, 1, latest + 1));
  // A recovery frame skips the backlog and carries no events.
  if (recovery) from = latest + 1;
  // Events older than the ring are gone, so an ack of 20 with oldest 89 resumes at 89. EventFloor
  // then tells the guest where the run starts.
  if (from < oldest) from = oldest;
  // An empty journal must not enter the loop, where the modulo would divide by zero.
  if (size == 0) from = latest + 1;
  frame.EventFloor = from;
  frame.LatestEvent = latest;
  // Oldest first, so when more than 128 wait, the rest follow once the guest acknowledges these:
  // from 89 with latest 600, this frame carries 89 to 216.
  for (std::int32_t s = from; s <= latest && frame.EventCount < AuthorityFrame::MaxEvents; ++s)
    frame.Events[static_cast<std::size_t>(frame.EventCount++)] =
        journal[static_cast<std::size_t>(s % size)];

  const int tick = world.Tick;
  for (const auto& player : world.Players) {
    AuthorityEntity& e = Add(frame);
    const sim::PlayerState& p = *player;
    // A player without a run record is still captured, with class 0 and zero gold, xp and level.
    const sim::RunPlayer* member = sim::RunState::For(world.Run.get(), p.Id);
    e.Id = p.Id;
    e.Tag =
        Q::MakeTag(AuthorityKind::Player, member != nullptr ? static_cast<int>(member->Class) : 0) |
        (seat.ImmediateDash && p.Id == playerId ? Q::ImmediateDashFlag : 0);
    Place(e, p.Position);
    e.DX = Q::Q(p.Facing.X);
    e.DY = Q::Q(p.Facing.Y);
    e.Radius = Q::Q(sim::Tuning::PlayerRadius);
    e.Health = Q::Q(p.Health);
    e.MaxHealth = Q::Q(p.MaxHealth);
    Target(e, p.AimPoint);
    e.End = p.DashEndTick;
    e.Aux = p.DashCharges;
    e.Speed = Q::Q(sim::Tuning::PlayerSpeed);
    e.Root = p.RootedUntilTick;
    e.DashX = Q::Q(p.DashDirection.X);
    e.DashY = Q::Q(p.DashDirection.Y);
    if (member != nullptr) {
      e.Gold = member->Gold;
      e.Xp = member->Xp;
      e.Level = member->Level;
    }
    e.PushX = Q::Q(p.PushVelocity.X);
    e.PushY = Q::Q(p.PushVelocity.Y);
  }
  // The world must have a room here, as the pointer is used unchecked.
  const sim::RoomShape& room = *world.Room();
  const int walls = static_cast<int>(room.Walls.size());
  for (std::size_t i = 0; i < world.Enemies.size(); ++i) {
    const sim::EnemyState& enemy = *world.Enemies[i];
    AuthorityEntity& e = Add(frame);
    e.Id = enemy.Id;
    e.Tag = Q::MakeTag(AuthorityKind::Enemy, static_cast<int>(enemy.Kind)) |
            (WindingUp(enemy) ? Q::TelegraphFlag : 0) |
            (sim::PlayerSystem::IsWalkingSolid(enemy, false) ? Q::BlocksPlayerFlag : 0);
    Place(e, enemy.Position);
    e.DX = Q::Q(enemy.Facing.X);
    e.DY = Q::Q(enemy.Facing.Y);
    e.Radius = Q::Q(enemy.Radius);
    e.Health = Q::Q(enemy.Health);
    e.MaxHealth = Q::Q(enemy.MaxHealth);
    Target(e, enemy.AttackPoint);
    e.Start = enemy.Ai.StateStartTick;
    e.End = enemy.Ai.StateEndTick;
    e.Aux = enemy.Ai.State.Packed();
    e.Speed = Q::Q(enemy.Speed);
    // Walls take orders 0 to walls - 1 and enemies continue after them in list order, though
    // enemies are appended first. With 12 walls the first enemy gets 12.
    e.GeometryOrder = walls + static_cast<std::int32_t>(i);
  }
  for (const auto& effect : world.Effects) {
    AuthorityEntity& e = Add(frame);
    e.Id = effect->Id;
    e.Tag = Q::MakeTag(AuthorityKind::Effect, static_cast<int>(effect->Source));
    Place(e, effect->Position);
    e.Radius = Q::Q(effect->Radius);
    e.Aux = effect->OwnerId;
  }
  for (const auto& shot : world.Hostiles) {
    AuthorityEntity& e = Add(frame);
    e.Id = shot->Id;
    e.Tag = Q::MakeTag(AuthorityKind::Hostile, 0);
    Place(e, shot->Position);
    e.DX = Q::Q(shot->Direction.X);
    e.DY = Q::Q(shot->Direction.Y);
    e.Radius = Q::Q(shot->Radius);
    e.Speed = Q::Q(shot->Speed);
    e.End = shot->EndTick;
    e.Aux = shot->OwnerId;
  }
  for (const auto& hazard : world.Hazards) Hazard(frame, *hazard, tick);
  Marks(world, frame);
  for (int i = 0; i < walls; ++i) {
    AuthorityEntity& e = Add(frame);
    const sim::Box& box = room.Walls[static_cast<std::size_t>(i)];
    // Wall ids run -1, -2 and so on; the entity budget keeps them far above the ember mark range.
    e.Id = -(i + 1);
    // Kind 1 marks the first OuterCount walls, kind 0 the others.
    e.Tag = Q::MakeTag(AuthorityKind::Wall, i < room.OuterCount ? 1 : 0);
    Place(e, box.Min);
    Target(e, box.Max);
    e.GeometryOrder = i;
  }
  if (room.Bound) {
    AuthorityEntity& e = Add(frame);
    e.Id = AuthorityEntity::RoomBoundId;
    e.Tag = Q::MakeTag(AuthorityKind::RoomBound, 0);
    Place(e, room.Bound->Centre);
    e.Radius = Q::Q(room.Bound->Radius);
  }
  for (std::size_t i = 0; i < room.Openings.size(); ++i) {
    AuthorityEntity& e = Add(frame);
    // Openings count upwards from the id just above RoomBoundId, which is the lowest 32-bit value.
    e.Id = AuthorityEntity::FirstOpeningId + static_cast<std::int32_t>(i);
    e.Tag = Q::MakeTag(AuthorityKind::DoorOpening, 0);
    Place(e, room.Openings[i].Min);
    Target(e, room.Openings[i].Max);
  }
}

void CaptureWarnings(const sim::SimWorld& world, AuthorityFrame& frame) {
  // Besides the entities, only Count and Tick are written; the event and acknowledgement fields
  // keep what the frame held, and the epoch is left to the caller.
  frame.Count = 0;
  frame.Tick = world.Tick;
  for (const auto& hazard : world.Hazards)
    if (world.Tick < hazard->LiveTick) Hazard(frame, *hazard, world.Tick);
  Marks(world, frame);
}

}  // namespace AuthorityHostCapture

}  // namespace net

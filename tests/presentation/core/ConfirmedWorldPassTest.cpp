// The guest's confirmed-world pass, as its world view runs it, over a guest
// following a bot-played host through seed 1's first room into the second
// until the second's first outcome plays:
// after every frame no confirmed room outcome the playback clock reached is
// left unplayed and none ahead of it is played, the played mark falls only
// when a new confirmed room starts, the room's hazards end once it is
// cleared and not before, a new room starts with them live again, and the
// confirmed director's spawn warnings are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>

#include "game/session/GameLoop.h"
#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "presentation/world/ConfirmedWorldPass.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/support/GuestParty.h"

namespace {

using presentation::ConfirmedWorldPass;
using presentation_testing::GuestParty;

class ConfirmedWorldPassRun : public platform::test::TempFolderTest {};

TEST_F(ConfirmedWorldPassRun, AGuestPlaysEachDueOutcomeOnceAndStartsEveryRoomAfresh) {
  GuestParty party;
  ASSERT_TRUE(party.Admit());
  party.StartRun();
  struct Room {
    int Starts = 0;
    int Frames = 0;
    std::set<int> PlayedIds;
    int MostPending = 0;
    int MostWarnings = 0;
    bool HazardsEnded = false;
  };
  // By the run's room number; a room starts again with each new confirmed
  // room generation.
  std::map<int, Room> rooms;
  int shownRoom = -1, played = 0;
  std::int32_t generation = -1;
  for (int f = 0; f < 60 * 240; ++f) {
    const bool loaded = party.Advance();
    party.Backend->Step(GuestParty::Frame, 1);
    if (!loaded) continue;
    game::SimRunner* runner = GuestParty::Runner();
    const presentation::WorldView* view = GuestParty::View();
    if (runner == nullptr || view == nullptr) continue;
    const game::GameLoop& loop = *runner->Loop();
    ASSERT_FALSE(loop.OwnsSimulation());
    const ConfirmedWorldPass& pass = view->Confirmed();
    const sim::SimWorld& shown = loop.World();
    if (shown.Run == nullptr) continue;
    Room& room = rooms[shown.Run->Room];
    if (shown.Run->Room != shownRoom || loop.ConfirmedRoomGeneration != generation) {
      shownRoom = shown.Run->Room;
      generation = loop.ConfirmedRoomGeneration;
      ++room.Starts;
      played = 0;
      room.PlayedIds.clear();
      EXPECT_FALSE(pass.HazardsEnded()) << "a new room's hazards are live, frame " << f;
    }
    ++room.Frames;
    // The mark only moves forward within a room.
    EXPECT_GE(pass.PlayedRoomOutcome(), played) << "frame " << f;
    played = pass.PlayedRoomOutcome();
    // An outcome counts as played once the mark reaches its id: never before
    // the playback clock reaches its tick, never left once it has.
    int pending = 0;
    if (loop.ConfirmedRoomOutcomes != nullptr && !loop.PresentationSuppressed())
      for (const net::ConfirmedRoomOutcome& confirmed : *loop.ConfirmedRoomOutcomes) {
        if (confirmed.Id > played) {
          ++pending;
          EXPECT_GT(confirmed.Outcome.Tick, loop.PresentationTick())
              << "outcome " << confirmed.Id << " due but unplayed, frame " << f;
        } else if (room.PlayedIds.insert(confirmed.Id).second) {
          EXPECT_LE(confirmed.Outcome.Tick, loop.PresentationTick())
              << "outcome " << confirmed.Id << " played ahead of its tick, frame " << f;
        }
      }
    room.MostPending = std::max(room.MostPending, pending);
    room.MostWarnings = std::max(room.MostWarnings, pass.WarnedSpawnCount());
    // Hazards end with the room's clear, never while it is fought.
    if (shown.Run->Phase == sim::RoomPhase::Fighting) {
      EXPECT_FALSE(pass.HazardsEnded()) << "room " << shownRoom << " frame " << f;
    }
    room.HazardsEnded = room.HazardsEnded || pass.HazardsEnded();
    const sim::RunState* host = party.World.World().Run.get();
    if (host == nullptr || host->Over || (shownRoom >= 2 && !rooms[2].PlayedIds.empty())) break;
  }
  std::printf("%-5s %7s %7s %7s %8s %9s %14s\n", "room", "starts", "frames", "played", "pending",
              "warnings", "ended on clear");
  for (const auto& [number, room] : rooms)
    std::printf("%-5d %7d %7d %7d %8d %9d %14s\n", number, room.Starts, room.Frames,
                static_cast<int>(room.PlayedIds.size()), room.MostPending, room.MostWarnings,
                room.HazardsEnded ? "yes" : "no");
  ASSERT_TRUE(rooms.contains(1) && rooms.contains(2)) << "the guest reached room 2";
  EXPECT_FALSE(rooms[1].PlayedIds.empty()) << "room 1's confirmed outcomes played";
  EXPECT_GT(rooms[1].MostWarnings, 0) << "room 1's waves were warned of";
  EXPECT_TRUE(rooms[1].HazardsEnded) << "room 1's hazards ended with its clear";
  EXPECT_FALSE(rooms[2].PlayedIds.empty()) << "room 2's outcomes, numbered from 1 again, played";
}

}  // namespace

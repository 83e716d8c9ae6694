// The room presentation in the game's scenes: the courtyard of the hub, the
// rooms of a solo run, the doors and gates the door view drives, and a
// world that stays what it is headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/ShownPlayers.h"
#include "presentation/kit/ShownRoom.h"
#include "presentation/kit/WorldFace.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/players/PlayerView.h"
#include "presentation/rooms/DoorView.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/scene/RoomScene.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomPoints.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

using game::SimRunner;
using presentation::DoorView;
using presentation::RoomView;

// One frame at 60 per second. Backend->Step takes this length with a frame count, so 600 frames
// are ten seconds of play and 30 are half a second.
constexpr double kFrame = 1.0 / 60.0;

using game_testing::StillInput;

// Fixture that plays the game's own scenes on a headless platform. StartHub brings up the
// courtyard, StartRun goes on from there into a run, and Runner and World reach into whichever
// scene is loaded. What these set up through static calls is not owned by Backend, so TearDown has
// to clear it by hand.
class RoomSceneTest : public platform::test::TempFolderTest {
 protected:
  // The platform goes first, so the scene objects die while the dressing, the launch state and the
  // preferences are still set. Without the three resets, one test's choices would reach the next.
  // The base class comes last, once Preferences has been told to use nothing.
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  // Starts the hub scene, with the room presentation or with the world presentation alone. The
  // dressing, the registration and the start-up hooks are all set before Start names the scene to
  // load, because the scene is put together from them.
  void StartHub(bool withRooms) {
    Backend = std::make_unique<platform::Platform>();
    Backend->SetStrict(true);
    game::GameScenes::SetSceneDressing(withRooms ? presentation::AddScenePresentation
                                                 : presentation::AddWorldPresentation);
    // The courtyard data is shared and const, and the factory makes a new StillInput for each
    // request.
    game::GameScenes::Register(std::make_shared<const game::HubData>(game::HubCourtyard()),
                               [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
  }

  // Reaches the run by way of the hub: the launch choices are made while the hub is up, and only
  // then is the run scene loaded. The class claim, the start, the queued run and the bot choices
  // must therefore all stand before Scenes::Load. Two more frames pass before a test reads the new
  // scene.
  void StartRun() {
    StartHub(true);
    Backend->Step(kFrame);
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::StartRun();
    game::RunLaunch::QueueNew(1);
    game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
    platform::Scenes::Load(SimRunner::RunSceneName);
    Backend->Step(kFrame, 2);
  }

  // Needs a loaded scene that holds a SimRunner, since front() on an empty result is undefined.
  // The lookup is made anew at each call, so it stays right when the hub gives way to the run; a
  // reference kept across that change would not.
  static SimRunner& Runner() { return *platform::Objects::FindAll<SimRunner>(true).front(); }
  static sim::SimWorld& World() { return Runner().Loop()->World(); }

  // Null until StartHub makes it. Pointers and references into the scene must not be used once it
  // is reset.
  std::unique_ptr<platform::Platform> Backend;
};

// Plays the same hub twice for the same number of frames, first without and then with the room
// presentation. Equal hashes at the end show that drawing the rooms leaves the simulated world
// unchanged.
TEST_F(RoomSceneTest, TheCourtyardIsDrawnAndTheHubHashesAsWithoutIt) {
  std::uint64_t hashes[2] = {0, 0};
  for (const bool rooms : {false, true}) {
    StartHub(rooms);
    Backend->Step(kFrame, 600);
    // Hashed straight after the steps and before the drawing checks, so both passes are compared
    // at the same point.
    hashes[rooms ? 1 : 0] = net::WorldHash::Of(World());
    if (rooms) {
      RoomView* view = RoomView::Find();
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->BuiltHub(), Runner().Hub());
      // Pieces drawn on their own, and those drawn in the still batches.
      std::set<std::string> drawn, merged;
      bool batchesDrawn = false;
      // Each record's path is cut down to the name just below "Room Pieces/", a prefix of 12
      // characters: "Room Pieces/Wall/Stone" gives "Wall". A path that ends there has no further
      // slash, and substr then keeps the whole rest.
      for (const platform::DrawRecord& record : Backend->DrawRecords()) {
        if (record.Path.find("Merged Pieces/") != std::string::npos) batchesDrawn = true;
        const std::size_t at = record.Path.find("Room Pieces/");
        if (at == std::string::npos) continue;
        const std::string rest(record.Path.substr(at + 12));
        drawn.insert(rest.substr(0, rest.find('/')));
      }
      EXPECT_TRUE(batchesDrawn);
      // A merged renderer may sit deep inside its piece, so the walk climbs until the parent is
      // "Room Pieces" and takes the name found there. These names then compare directly with those
      // cut from the draw paths.
      for (const auto& ref : view->Batches()->MergedRenderers()) {
        const platform::Transform* t = &ref.Get()->Transform();
        while (t->Parent() != nullptr && t->Parent()->GameObject().Name() != "Room Pieces")
          t = t->Parent();
        merged.insert(t->GameObject().Name());
      }
      EXPECT_TRUE(merged.contains("Wall"));
      // The stations answer the players, so they keep their own draws.
      for (const char* piece :
           {"Pedestal Fire", "Pedestal Frost", "Pedestal Storm", "Rift", "Waystone", "Ledger",
            "Wardrobe", "Companions", "Practice Portal"}) {
        EXPECT_TRUE(drawn.contains(piece)) << piece;
        EXPECT_FALSE(merged.contains(piece)) << piece;
      }
      // The one key light is claimed and lit as the hub's kit asks.
      const auto lights = platform::Objects::FindAll<platform::Light>();
      const auto keys = std::count_if(lights.begin(), lights.end(), [](platform::Light* l) {
        return l->Type() == platform::LightType::Directional;
      });
      EXPECT_EQ(keys, 1);
    }
    // Ends this pass's platform before the next begins. Assigning over a live Backend in StartHub
    // would construct the new platform while the old one still existed.
    Backend.reset();
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

// Checks the raised floor twice: as a height looked up at a point, and as the height at which a
// player's figure really stands.
TEST_F(RoomSceneTest, TheRiftsDaisRaisesTheFloorAndAMageStandsOnItsTop) {
  StartHub(true);
  Backend->Step(kFrame, 2);
  const sim::Vec2 portal = Runner().Hub()->Portal();
  // Simulation positions are flat: X becomes the world's x and Y its z. The offsets dx and dz are
  // added after the conversion, in world units.
  const auto at = [](sim::Vec2 p, float dx, float dz) {
    return platform::Vector3(sim::ToSingle(p.X) + dx, 0.0f, sim::ToSingle(p.Y) + dz);
  };
  EXPECT_FLOAT_EQ(presentation::FloorHeights::At(at(portal, 0.0f, 0.0f)), 0.2f);
  EXPECT_FLOAT_EQ(presentation::FloorHeights::At(at(portal, 0.0f, -2.5f)), 0.2f);  // its rim
  EXPECT_FLOAT_EQ(presentation::FloorHeights::At(at(portal, 0.0f, -2.6f)), 0.0f);
  // A mage set down on the dais, south of the portal where the party gathers.
  sim::PlayerState& me = *Runner().Loop()->World().FindPlayer(Runner().PlayerId());
  // Three halves are formed in the simulation's own scalar type. The spot is 1.5 south of the
  // portal, well within the 2.5 that the checks above found raised.
  me.Position = sim::Vec2(portal.X, portal.Y - sim::SimScalar(3) / sim::SimScalar(2));
  Backend->Step(kFrame, 30);
  const auto* view = platform::Objects::FindFirst<presentation::WorldView>();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Player(), nullptr);
  const platform::Vector3 feet = view->Player()->Transform().Position();
  // Guards the next check: the floor under the feet must be no higher than the dais, so 0.2 is the
  // height to expect.
  ASSERT_LT(presentation::FloorHeights::At(feet), 0.21f);
  EXPECT_NEAR(feet.y, 0.2f, 1e-3f);
}

TEST_F(RoomSceneTest, ASoloRunBuildsItsRoomOnceAndAgainWhenTheRoomStarts) {
  StartRun();
  RoomView* view = RoomView::Find();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(Runner().Layout(), nullptr);
  EXPECT_EQ(view->Layout(), Runner().Layout());
  EXPECT_FALSE(view->Pieces().empty());
  int rebuilt = 0;
  // Counts builds from here on. The one already made during StartRun is not included, so the count
  // starts from a room that stands.
  view->Rebuilt.push_back([&] { ++rebuilt; });
  // The first room starts once the floor's intro is over: one build more.
  const auto startedNow = [&] {
    for (const sim::SimEvent& e : Runner().Loop()->FrameEvents())
      if (e.Type == sim::SimEventType::RoomStarted) return true;
    return false;
  };
  int frames = 0;
  // The events are looked at before each step, so the loop stops on the frame that raised
  // RoomStarted. The cap of 900 frames is 15 seconds; reaching it leaves frames at 900 and fails
  // the assertion below.
  for (; frames < 900 && !startedNow(); ++frames) Backend->Step(kFrame);
  ASSERT_LT(frames, 900);
  EXPECT_EQ(rebuilt, 1);
  Backend->Step(kFrame, 30);
  EXPECT_EQ(rebuilt, 1) << "the same layout object builds once";
  rebuilt = 0;
  // With the view disabled, the direct FrameStep call below is the only step it gets. The frame is
  // emptied and given a single RoomStarted event, so the one build counted can come from nothing
  // else.
  view->SetEnabled(false);
  game::GameLoop& loop = *Runner().Loop();
  loop.ClearFrame(false);
  const std::vector<sim::SimEvent> started{sim::SimEvent{.Type = sim::SimEventType::RoomStarted}};
  loop.AppendPresentation(started, {}, {}, {});
  view->FrameStep();
  EXPECT_EQ(rebuilt, 1) << "a solo peer steps the simulation: RoomStarted draws the room afresh";
}

// The hazard and lich frost and the hub stations sit below the room and world
// views; they read them through the faces the two install as they are made.
TEST_F(RoomSceneTest, TheViewsBelowReadTheShownRoomAndPlayersThroughTheirFaces) {
  StartRun();
  const RoomView* room = RoomView::Find();
  ASSERT_NE(room, nullptr);
  const presentation::ShownRoom* shown = presentation::ShownRoom::Find();
  // The cast matters: a base class may lie at another address within the object, so both sides are
  // compared as pointers to the same base.
  ASSERT_EQ(shown, static_cast<const presentation::ShownRoom*>(room));
  ASSERT_NE(room->Kit(), nullptr);
  EXPECT_EQ(shown->Kit(), room->Kit());
  EXPECT_EQ(&shown->GravePillarPieces(), &room->GravePillarPieces());
  const auto* world = platform::Objects::FindFirst<presentation::WorldView>();
  ASSERT_NE(world, nullptr);
  const presentation::ShownPlayers* players = presentation::ShownPlayers::Find();
  ASSERT_EQ(players, static_cast<const presentation::ShownPlayers*>(world));
  const int me = Runner().PlayerId();
  ASSERT_NE(world->PlayerTransform(me), nullptr);
  EXPECT_EQ(players->PlayerTransform(me), world->PlayerTransform(me));
  // An id that no player has gives null rather than another player's transform.
  EXPECT_EQ(players->PlayerTransform(me + 100), nullptr);
  // The interface's face is the same view, read-only.
  const presentation::WorldFace* face = presentation::WorldFace::Find();
  ASSERT_EQ(face, static_cast<const presentation::WorldFace*>(world));
  EXPECT_EQ(&face->Pings(), &world->Pings());
  EXPECT_EQ(face->Revives(), world->Revives());
}

TEST_F(RoomSceneTest, DoorsShowWhatTheyOfferOnlyOnceTheyOpen) {
  StartRun();
  RoomView& room = *RoomView::Find();
  DoorView& doors = *room.GameObject().GetComponent<DoorView>();
  // A reference to the live run state, so the edits further down are what the door view reads.
  sim::RunState& run = *World().Run;
  ASSERT_EQ(run.Phase, sim::RoomPhase::Fighting);
  // The room's kit lights it: its key light and its atmosphere.
  ASSERT_NE(room.Kit(), nullptr);
  EXPECT_EQ(platform::Lights::KeyLight()->LightColor(), room.Kit()->KeyLightColor);
  EXPECT_FLOAT_EQ(platform::Pipeline::Effective().Exposure,
                  *room.Kit()->AtmosphereProfile->Exposure);
  // Fighting: the exit's portal is off and its braziers banked.
  platform::Transform* portal = room.DoorAnchor(0)->Find("Rift Portal");
  ASSERT_NE(portal, nullptr);
  EXPECT_FALSE(portal->GameObject().ActiveSelf());
  for (int side = 0; side < 2; ++side) {
    platform::GameObject* brazier = room.DoorBrazier(0, side);
    ASSERT_NE(brazier, nullptr);
    // Banked means 0.45 of the full flame scale of 1.4, which is 0.63. The light is held to a
    // quarter of 2.0, which is 0.5.
    EXPECT_NEAR(brazier->Transform().Find("Brazier Flame")->LocalScale().x, 0.45f * 1.4f, 1e-5f);
    EXPECT_NEAR(brazier->Transform()
                    .Find("Flame Light")
                    ->GameObject()
                    .GetComponent<platform::Light>()
                    ->Intensity(),
                0.25f * 2.0f, 1e-5f);
  }
  // Cleared, with a boss behind the door; three people and one bot, the
  // first standing in the door's zone.
  doors.SetEnabled(false);
  run.Phase = sim::RoomPhase::Cleared;
  run.DoorsLocked = false;
  run.Offer = {sim::RoomSpec(sim::RoomReward::Boss)};
  // Emptied first, so that the fourth player is the only bot seat.
  run.BotActors = 0;
  run.SetBotActor(World().Players[3]->Id);
  const sim::DoorSlot& exit = run.Arena->Doors[0];
  // One facing vector out from the door puts the first player in its zone. The other three go to
  // the spawn point and so count as waiting.
  World().Players[0]->Position = exit.Position + exit.Facing;
  for (int i = 1; i < 4; ++i)
    World().Players[static_cast<std::size_t>(i)]->Position = run.Arena->PlayerSpawn;
  ASSERT_TRUE(Runner().ClearBeats().Shown(game::ClearBeat::Doors));
  doors.AfterFrame();
  EXPECT_TRUE(portal->GameObject().ActiveSelf());
  auto* motes = portal->Find("Rift Motes")->GameObject().GetComponent<platform::ParticleSystem>();
  const platform::Color tint = motes->Main().StartColor.ColorMax;
  // Turning both colours into Vector3 drops alpha, so only red, green and blue are compared.
  EXPECT_EQ(platform::Vector3(tint), platform::Vector3(DoorView::BossTint));
  EXPECT_EQ(doors.MarkerState(0, 0), game::VoteMarkerState::Voting);
  EXPECT_EQ(doors.MarkerState(0, 1), game::VoteMarkerState::Waiting);
  EXPECT_EQ(doors.MarkerState(0, 3), game::VoteMarkerState::Hidden) << "a bot seat shows no marker";
  // The three people's markers are centred on the door, 0.6 apart: 0.6, 0 and -0.6. The bot takes
  // no place in the row, or the offsets would be spread for four.
  EXPECT_NEAR(doors.MarkerOffset(0, 0), 0.6f, 1e-5f);
  EXPECT_NEAR(doors.MarkerOffset(0, 1), 0.0f, 1e-5f);
  EXPECT_NEAR(doors.MarkerOffset(0, 2), -0.6f, 1e-5f);
  // Open braziers burn whole; the gate is sunk.
  EXPECT_NEAR(room.DoorBrazier(0, 0)->Transform().Find("Brazier Flame")->LocalScale().x, 1.4f,
              1e-5f);
  EXPECT_FALSE(doors.RingShown(0)) << "no countdown yet";
  run.VotedDoor = 0;
  // The ring needs an end tick as well as a voted door. With 45 ticks as half the countdown, a
  // full ring has 72 segments; the 36 left have 37 edges of two vertices each, 74 in all.
  run.DoorCountdownEndTick = World().Tick + 45;
  doors.AfterFrame();
  EXPECT_TRUE(doors.RingShown(0));
  EXPECT_EQ(doors.RingVertexCount(0), 2 * 37);  // half the countdown: 36 segments
}

}  // namespace

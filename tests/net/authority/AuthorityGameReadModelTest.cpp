// The read model's refusals, each leaving the presented world byte for byte
// as it was, and its bindings: one state object per entity id.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "net/authority/AuthorityGameProjection.h"
#include "net/authority/AuthorityGameReadModel.h"
#include "net/wire/BossRecords.h"
#include "net/wire/EntityRecords.h"
#include "net/wire/FullSnapshot.h"
#include "net/wire/MinorRecords.h"
#include "sim/Simulation.h"
#include "sim/core/ids/ClassId.h"
#include "tests/support/AuthorityGameHarness.h"
#include "tools/common/SeatDriver.h"

namespace {

using net::AuthorityGameFailure;
using net::AuthorityGameFrame;
using net::GameRecordKind;

// One record of a frame, copied out so that a test can edit it. Fields and payload are set
// independently: changing Id here leaves the id inside Bytes as it was, so a case that needs the
// two to agree must change both.
struct Entry {
  std::uint8_t Kind = 0;
  std::int32_t Id = 0;
  std::int32_t Order = 0;
  std::vector<std::uint8_t> Bytes;
};

// Copies the payload bytes, so the list does not depend on the frame afterwards.
std::vector<Entry> Entries(const AuthorityGameFrame& frame) {
  std::vector<Entry> out;
  for (int i = 0; i < frame.RecordCount(); ++i) {
    const auto& r = frame.Record(i);
    const auto p = frame.Payload(i);
    out.push_back({r.Kind, r.Id, r.Order, {p.begin(), p.end()}});
  }
  return out;
}

// Turns an edited list back into a frame. Epoch, revision and tick come from `like` and the
// sequence from the caller. TryAdd is expected to take the edited records too, so a bad record
// must get past the frame and be refused by the read model.
std::unique_ptr<AuthorityGameFrame> Build(const AuthorityGameFrame& like,
                                          const std::vector<Entry>& entries, int sequence) {
  auto frame = std::make_unique<AuthorityGameFrame>();
  frame->Epoch = like.Epoch;
  frame->MetadataRevision = like.MetadataRevision;
  frame->Sequence = sequence;
  frame->Tick = like.Tick;
  AuthorityGameFailure failure{};
  for (const Entry& e : entries)
    EXPECT_TRUE(frame->TryAdd(e.Kind, e.Id, e.Order, e.Bytes, failure));
  return frame;
}

constexpr std::uint8_t K(GameRecordKind kind) { return static_cast<std::uint8_t>(kind); }

// Encodes one record. WriteGameRecord takes a pointer for some types and a reference for others,
// so the requires test picks the call at compile time. The buffer starts at 262144 bytes and is
// cut to the size written.
template <class T>
std::vector<std::uint8_t> Bytes(const T& record) {
  std::vector<std::uint8_t> out(262144);
  int size = 0;
  if constexpr (requires { net::WorldSnapshot::WriteGameRecord(&record, out, 0); })
    size = net::WorldSnapshot::WriteGameRecord(&record, out, 0);
  else
    size = net::WorldSnapshot::WriteGameRecord(record, out, 0);
  out.resize(static_cast<std::size_t>(size));
  return out;
}

// Reads the whole payload as a T. Nothing compares T with the entry's Kind, so the caller must
// pick the type that belongs to the record.
template <class T>
std::unique_ptr<T> Decode(const Entry& e) {
  auto value = std::make_unique<T>();
  net::WorldSnapshot::ReadGameRecordInto(value.get(), e.Bytes, 0, static_cast<int>(e.Bytes.size()));
  return value;
}

std::vector<std::uint8_t> Snapshot(const sim::SimWorld& world) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(net::WorldSnapshot::BytesFor(&world)));
  net::WorldSnapshot::Write(&world, bytes, 0);
  return bytes;
}

// Also gives the Order for an appended record: orders count from 0 within a kind, so with four
// records at 0 to 3 the next one is 4.
int CountOf(const std::vector<Entry>& entries, GameRecordKind kind) {
  int n = 0;
  for (const Entry& e : entries) n += e.Kind == K(kind) ? 1 : 0;
  return n;
}

// The reference points into `entries`, so a caller that goes on to change the list must copy the
// entry first. A missing kind throws, which fails the test there instead of letting it run on
// without its subject.
const Entry& First(const std::vector<Entry>& entries, GameRecordKind kind) {
  for (const Entry& e : entries)
    if (e.Kind == K(kind)) return e;
  throw std::runtime_error("no record of that kind");
}

// Keeps the frame's order: confirmations after everything else.
void Append(std::vector<Entry>& entries, Entry e) {
  // A confirmation goes to the very end. Another kind goes just before the first confirmation, or
  // to the end when there is none; it is not grouped with the records of its own kind.
  auto at = entries.end();
  if (e.Kind < K(GameRecordKind::ConfirmedEffectEnd))
    at = std::find_if(entries.begin(), entries.end(), [](const Entry& x) {
      return x.Kind >= K(GameRecordKind::ConfirmedEffectEnd);
    });
  entries.insert(at, std::move(e));
}

// A four-seat run in a fighting room: players, run members, enemies and
// effects, projected once the first frame has been applied.
class AuthorityGameReadModelTest : public testing::Test {
 protected:
  void SetUp() override {
    sim::Simulation simulation(nullptr, 3);
    const std::vector<sim::ClassId> classes = {sim::ClassId(0), sim::ClassId(1), sim::ClassId(2),
                                               sim::ClassId(0)};
    simulation.StartRun(3, classes);
    headless::SeatDriver driver(4);
    net::AuthorityGameProjection projection;
    AuthorityGameFailure failure{};
    // Runs on until a moment past tick 300 with two enemies and a live effect, since the cases
    // take their Enemy and Effect records from that frame. If 3000 steps pass without one, the
    // asserts below fail and the test body is not run.
    for (int t = 0; t < 3000; ++t) {
      simulation.Step(driver.Commands(simulation.World()));
      const auto& w = simulation.World();
      if (t > 300 && w.Enemies.size() >= 2 && !w.Effects.empty()) break;
    }
    ASSERT_GE(simulation.World().Enemies.size(), 2u);
    ASSERT_FALSE(simulation.World().Effects.empty());
    ASSERT_TRUE(projection.TryCapture(&simulation.World(), 1, 1, 1, &_first, failure));
    // Exactly one step lies between the captures, so _second is the true successor of _first: same
    // epoch and revision, sequence 2 after 1.
    simulation.Step(driver.Commands(simulation.World()));
    ASSERT_TRUE(projection.TryCapture(&simulation.World(), 1, 1, 2, &_second, failure));
    // _second is captured but not applied. It serves as the material that the cases edit and then
    // offer to the model.
    ASSERT_TRUE(_model.TryApply(&_first, failure));
    _base = Entries(_second);
  }

  // The frame of the next tick with the edit applied; expects `accepted`
  // and, on refusal, the presented world and lists unchanged.
  void Expect(bool accepted, const std::function<void(std::vector<Entry>&)>& edit,
              int sequence = 2) {
    // The edit works on a copy, so one test can try several refusals in a row, each starting from
    // the unedited frame.
    std::vector<Entry> entries = _base;
    edit(entries);
    const auto frame = Build(_second, entries, sequence);
    const auto applied = _model.Sequence();
    const std::vector<std::uint8_t> before = Snapshot(_model.World());
    const auto ends = _model.EffectEnds().size();
    const auto outcomes = _model.RoomOutcomes().size();
    AuthorityGameFailure failure{};
    EXPECT_EQ(_model.TryApply(frame.get(), failure), accepted);
    // An accepted frame moves the model on, so the checks for an unchanged state no longer hold. A
    // later call in the same test then needs a higher sequence.
    if (accepted) return;
    EXPECT_EQ(failure, AuthorityGameFailure::InvalidArgument);
    EXPECT_EQ(Snapshot(_model.World()), before);
    EXPECT_EQ(_model.EffectEnds().size(), ends);
    EXPECT_EQ(_model.RoomOutcomes().size(), outcomes);
    EXPECT_EQ(_model.Sequence(), applied);
  }

  // Builds a confirmation from a live effect, so the fields not set here keep real values. The
  // payload is the end tick in four bytes, lowest first, then the effect record: tick 300 gives
  // 44, 1, 0, 0. The same tick is the entry's Order.
  static Entry EffectEnd(const Entry& liveEffect, int id, int tick) {
    auto effect = Decode<sim::EffectState>(liveEffect);
    effect->Id = id;
    // The copy would otherwise carry the live effect's parent link along under its new id.
    effect->ParentEffectId = 0;
    effect->Dead = true;
    effect->EndReason = sim::EndReason::Expired;
    effect->StartTick = tick - 5;
    Entry e{K(GameRecordKind::ConfirmedEffectEnd), id, tick, {}};
    e.Bytes.resize(4);
    for (int b = 0; b < 4; ++b)
      e.Bytes[static_cast<std::size_t>(b)] =
          static_cast<std::uint8_t>(static_cast<std::uint32_t>(tick) >> (8 * b));
    const auto body = Bytes(*effect);
    e.Bytes.insert(e.Bytes.end(), body.begin(), body.end());
    return e;
  }

  // Unlike an effect end, an outcome is ordered by its id and not by its tick. The payload is
  // sized from Bytes() beforehand because Write fills a buffer that already exists.
  static Entry Outcome(int id, int tick) {
    sim::SimEvent event{};
    event.Type = sim::SimEventType::EnemyDied;
    event.Subject = 77;
    const net::ConfirmedRoomOutcome outcome(
        id, sim::RoomOutcome(tick, event, sim::SimScalar::Zero, nullptr, std::nullopt, false));
    Entry e{K(GameRecordKind::ConfirmedRoomOutcome), id, id,
            std::vector<std::uint8_t>(static_cast<std::size_t>(outcome.Bytes()))};
    outcome.Write(e.Bytes);
    return e;
  }

  AuthorityGameFrame _first;
  AuthorityGameFrame _second;
  // The records of _second before any edit.
  std::vector<Entry> _base;
  net::AuthorityGameReadModel _model;
};

TEST_F(AuthorityGameReadModelTest, TheNextFrameIsAcceptedAndKeepsEveryEntitysObject) {
  // These copies share ownership of the objects, so the objects stay alive across the update and
  // an equal address later really means the same object.
  const auto enemy = _model.World().Enemies[0];
  const auto player = _model.World().Players[0];
  const auto created = _model.EntityObjectsCreated();
  Expect(true, [](auto&) {});
  EXPECT_EQ(_model.Sequence(), 2);
  ASSERT_FALSE(_model.World().Enemies.empty());
  const auto& enemies = _model.World().Enemies;
  // Searched by id, since the enemy's place in the list may change from one frame to the next.
  const auto same = std::find_if(enemies.begin(), enemies.end(),
                                 [&](const auto& e) { return e->Id == enemy->Id; });
  ASSERT_NE(same, enemies.end());
  EXPECT_EQ(same->get(), enemy.get());
  EXPECT_EQ(_model.World().Players[0].get(), player.get());
  // The tick between the frames may bring new entities, so up to four new objects are allowed.
  // Rebuilding the existing ones would show up in the pointer checks above.
  EXPECT_LE(_model.EntityObjectsCreated() - created, 4);
}

TEST_F(AuthorityGameReadModelTest, EnvelopeAndContextRefusals) {
  Expect(false, [](auto& e) {
    Entry world = First(e, GameRecordKind::World);
    world.Id = 1;
    Append(e, world);
  });
  Expect(false, [](auto& e) {
    std::erase_if(e, [](const Entry& x) { return x.Kind == K(GameRecordKind::RoomContext); });
  });
  Expect(false, [](auto& e) {
    std::erase_if(e, [](const Entry& x) { return x.Kind == K(GameRecordKind::RunStats); });
  });
  ASSERT_EQ(CountOf(_base, GameRecordKind::RunPlayer), 4);
  // Ids 0 and 5 lie just outside 1 to 4. The record keeps its order of 3, so the id alone is at
  // fault.
  for (const int id : {0, 5})
    Expect(false, [id](auto& e) {
      for (Entry& x : e)
        if (x.Kind == K(GameRecordKind::RunPlayer) && x.Order == 3) x.Id = id;
    });
  // Both the id and the order continue the row, which leaves the number of run members as the
  // thing that is wrong.
  Expect(false, [](auto& e) {
    Entry fifth = First(e, GameRecordKind::RunPlayer);
    fifth.Id = 5;
    fifth.Order = 4;
    Append(e, fifth);
  });
  // A player without its run member, in a run.
  Expect(false, [](auto& e) {
    std::erase_if(
        e, [](const Entry& x) { return x.Kind == K(GameRecordKind::RunPlayer) && x.Order == 3; });
  });
}

TEST_F(AuthorityGameReadModelTest, EntityRefusals) {
  const Entry enemy = First(_base, GameRecordKind::Enemy);
  // An enemy and an effect sharing an id.
  Expect(false, [&](auto& e) {
    auto effect = Decode<sim::EffectState>(First(e, GameRecordKind::Effect));
    effect->Id = enemy.Id;
    // The parent link is cleared so that the shared id is the one thing to refuse.
    effect->ParentEffectId = 0;
    Append(e, {K(GameRecordKind::Effect), enemy.Id, CountOf(e, GameRecordKind::Effect),
               Bytes(*effect)});
  });
  // An effect whose parent is itself.
  Expect(false, [&](auto& e) {
    for (Entry& x : e)
      if (x.Kind == K(GameRecordKind::Effect) && x.Order == 0) {
        auto effect = Decode<sim::EffectState>(x);
        effect->ParentEffectId = effect->Id;
        x.Bytes = Bytes(*effect);
      }
  });
  // A shot targeting an enemy; the same shot targeting no record is fine.
  for (const bool atEnemy : {true, false}) {
    const int hostiles = CountOf(_base, GameRecordKind::Hostile);
    Expect(!atEnemy, [&](auto& e) {
      sim::HostileState shot;
      shot.Id = 900001;
      shot.OwnerId = enemy.Id;
      shot.TargetId = atEnemy ? enemy.Id : 900002;
      Append(e, {K(GameRecordKind::Hostile), shot.Id, hostiles, Bytes(shot)});
    });
  }
}

// The counterpart of the enemy and effect clash above: a split is filed under its parent's id, so
// meeting that enemy's id is legal.
TEST_F(AuthorityGameReadModelTest, AnEnemyAndAPendingSplitMayShareAnId) {
  const Entry enemy = First(_base, GameRecordKind::Enemy);
  Expect(true, [&](auto& e) {
    sim::PendingSplit split;
    split.ParentId = enemy.Id;
    split.Children = 2;
    Append(e, {K(GameRecordKind::PendingSplit), enemy.Id, CountOf(e, GameRecordKind::PendingSplit),
               Bytes(split)});
  });
}

TEST_F(AuthorityGameReadModelTest, NinetySixEffectEndsAndOneHundredTwentyEightOutcomesAtMost) {
  const Entry effect = First(_base, GameRecordKind::Effect);
  const int tick = _second.Tick;
  const auto ends = [&](int count) {
    // `count` is captured by value because the returned lambda outlives the call that made it;
    // `effect` and `tick` are locals of the test and may be references.
    return [&, count](auto& e) {
      for (int i = 0; i < count; ++i) Append(e, EffectEnd(effect, 800000 + i, tick));
    };
  };
  Expect(false, ends(97));
  Expect(true, ends(96));
  EXPECT_EQ(_model.EffectEnds().size(), 96u);

  _base = Entries(_second);
  // Sequence 3, since the accepted frame left the model at 2. With 2 again the refusal could come
  // from the sequence instead of the 129 outcomes.
  Expect(
      false,
      [&](auto& e) {
        for (int i = 1; i <= 129; ++i) Append(e, Outcome(i, tick));
      },
      3);
}

TEST_F(AuthorityGameReadModelTest, OneHundredTwentyEightOutcomesAreAcceptedInRisingIds) {
  const int tick = _second.Tick;
  // Ids 3 and then 2: the count is well within the limit, so it is the falling order that is
  // refused.
  Expect(false, [&](auto& e) {
    Append(e, Outcome(3, tick));
    Append(e, Outcome(2, tick));
  });
  Expect(true, [&](auto& e) {
    for (int i = 1; i <= 128; ++i) Append(e, Outcome(i, tick));
  });
  EXPECT_EQ(_model.RoomOutcomes().size(), 128u);
  EXPECT_EQ(_model.RoomOutcomes().front().Id, 1);
}

TEST(AuthorityGameReadModelOutsideARun, APlayerWithoutARunMemberIsAccepted) {
  sim::Simulation run(nullptr, 3);
  const std::vector<sim::ClassId> classes = {sim::ClassId(0)};
  run.StartRun(3, classes);
  net::AuthorityGameProjection projection;
  AuthorityGameFrame withRun, bare;
  AuthorityGameFailure failure{};
  ASSERT_TRUE(projection.TryCapture(&run.World(), 1, 1, 1, &withRun, failure));
  sim::SimWorld empty(nullptr, 1);
  ASSERT_TRUE(projection.TryCapture(&empty, 1, 1, 1, &bare, failure));
  auto entries = Entries(bare);
  // The entries of `withRun` are a temporary, but Append takes its entry by value, so the player
  // is copied before the temporary goes away.
  Append(entries, First(Entries(withRun), GameRecordKind::Player));
  // Built on the frame of a world without a run. The missing run member is refused inside a run,
  // as the envelope test shows, and accepted here.
  const auto frame = Build(bare, entries, 1);
  net::AuthorityGameReadModel model;
  EXPECT_TRUE(model.TryApply(frame.get(), failure));
  ASSERT_EQ(model.World().Players.size(), 1u);
  EXPECT_EQ(model.World().Run, nullptr);
}

// A Lich fight of seed 1 gives a boss with frozen trace paths.
TEST(AuthorityGameReadModelLich, ATracePathOf22PointsIsRefusedAnd21Accepted) {
  authority_testing::GameHarness harness(1, 4, 1, 0);
  std::unique_ptr<AuthorityGameFrame> lich;
  // Keeps the first published frame whose boss has at least one trace path. It is rebuilt as a
  // copy, so it does not depend on the publisher's frame once the callback returns.
  harness.OnPublished = [&](const AuthorityGameFrame& frame) {
    if (lich) return;
    const int at = frame.Find(K(GameRecordKind::Boss), 0);
    if (at < 0) return;
    const auto p = frame.Payload(at);
    sim::BossState boss;
    net::WorldSnapshot::ReadGameRecordInto(&boss, p, 0, static_cast<int>(p.size()));
    if (boss.Lich.Paths.empty()) return;
    lich = Build(frame, Entries(frame), frame.Sequence);
  };
  for (int t = 0; t < 9000 && !lich; ++t) harness.Step();
  ASSERT_NE(lich, nullptr);
  // 23 points are refused and 22 accepted. Both frames carry the captured sequence, so each count
  // gets a fresh model.
  for (const int points : {23, 22}) {
    auto entries = Entries(*lich);
    for (Entry& e : entries) {
      if (e.Kind != K(GameRecordKind::Boss)) continue;
      auto boss = Decode<sim::BossState>(e);
      // Other paths are cut to 22 points, so path 0 alone decides the result.
      for (auto& other : boss->Lich.Paths)
        if (other.Points.size() > 22) other.Points.resize(22);
      auto& path = boss->Lich.Paths[0].Points;
      // Cuts the path or repeats its last point until the length fits: 20 points tried at 23 end
      // in four equal ones.
      path.resize(static_cast<std::size_t>(points), path.back());
      e.Bytes = Bytes(*boss);
    }
    const auto frame = Build(*lich, entries, lich->Sequence);
    net::AuthorityGameReadModel model;
    AuthorityGameFailure failure{};
    const auto before = Snapshot(model.World());
    EXPECT_EQ(model.TryApply(frame.get(), failure), points == 22) << points;
    if (points == 23) {
      EXPECT_EQ(Snapshot(model.World()), before);
    }
  }
}

}  // namespace

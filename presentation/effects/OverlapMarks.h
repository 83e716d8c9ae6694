#pragma once
// Overlap marks: ground effects in the look of a reaction, drawn over the part
// where elemental areas lie on top of each other and following them as they
// move. The world view owns the dictionaries and scratch and calls the passes
// every frame; everything here only reads the world.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewPool.h"
#include "presentation/effects/OverlapGeometry.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/LichState.h"

namespace game {
class GameLoop;
}
namespace sim {
class SimWorld;
class RoomGrid;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

class OverlapMarks {
 public:
  using MarkKey = std::array<int, 3>;
  using AlphaOf = std::function<float(int)>;

  enum class WorldKind : std::int32_t {
    Hazard = 0,
    Frost = 1,
    PlayerArea = 2,
    Attack = 3,
    Cinder = 4
  };
  using AreaRef = std::pair<WorldKind, int>;

  class Mark {
   public:
    platform::Ref<EffectView> View;
    std::shared_ptr<sim::EffectState> State;
    std::shared_ptr<const sim::EffectState> A;
    std::shared_ptr<const sim::EffectState> B;
    std::shared_ptr<const sim::EffectState> C;
    AreaRef WorldA{};
    AreaRef WorldB{};
    bool HasWorldC = false;
    AreaRef WorldC{};
  };
  using Marks = std::map<MarkKey, Mark>;
  using LiveList = std::vector<std::pair<int, EffectView*>>;

  struct WorldArea {
    WorldKind Kind = WorldKind::Hazard;
    int Key = 0;
    int OwnerId = 0;
    sim::Element Element = sim::Element::None;
    sim::Capsule Shape{};
    platform::Vector4 Box{0.0f};
    sim::EnemyAttackDecl Attack{};
    int FirstRow = 0;
    int LastRow = 0;
    int FirstColumn = 0;
    int LastColumn = 0;
    std::optional<sim::FrostPatch> LichPatch;
    platform::Vector4 Bounds{0.0f};
    bool Bounded = false;
  };

  struct WorldPair {
    MarkKey Key{};
    sim::ReactedState Reaction = sim::ReactedState::None;
    sim::Capsule A{};
    sim::Capsule B{};
    platform::Vector4 BoxA{0.0f};
    float HollowB = 0.0f;
    std::optional<sim::Capsule> Cut;
    sim::Vec2 Min{};
    sim::Vec2 Max{};
    AreaRef AreaA{};
    AreaRef AreaB{};
    std::optional<sim::Capsule> Third;
    bool HasC = false;
    AreaRef AreaC{};
  };

  struct Trait {
    sim::Element Element = sim::Element::None;
    WorldKind Kind = WorldKind::Hazard;
    bool LichPatch = false;
  };

  // What a fight's marks are made from: ready before they are needed, or
  // made when first needed and kept, and taken back as they go, so a mark
  // coming or going copies no template and allocates nothing. The world pass
  // and the player pass each keep their own.
  class KeptRoom {
   public:
    // Each caster's reactions leave a few marks fading at once (strike
    // marks come in bursts), so each reaction's views are made ahead by the
    // casters. Areas heaped on one another mark every pair of them that
    // reacts, though, and a crowd of casters aiming at one spot can need
    // hundreds at once (the stress sandbox's busiest moments: 390, and over
    // ten minutes of it one reaction alone past 512). What such a peak makes
    // is kept, so the next peak copies nothing: up to MostPerReaction of a
    // reaction in the pool, and as many again past it, apart, each renewed
    // when taken so it draws where a copy made then would (a view reused
    // in the pool keeps its place, as the pool's own always have). Only a
    // heap past both copies, and frees again. Fights grow busier room by
    // room, so each fight room's first moments make spares ahead (KeepAhead)
    // up to twice the most of each reaction held so far, with a state and a
    // node for each, in the pool's share and past it: a peak that comes
    // later in the room takes those, and copies only past them.
    static constexpr int Reactions = 4;
    static constexpr int PerCaster = 4;
    static constexpr int MostPerReaction = 512;
    // In the pool and kept past its share.
    static constexpr int MostKeptPerReaction = 2 * MostPerReaction;
    static constexpr int MostMarks = Reactions * MostPerReaction;
    static constexpr int MostAreas = 256;
    static constexpr sim::ReactedState Kinds[Reactions] = {
        sim::ReactedState::Steam, sim::ReactedState::Plasma, sim::ReactedState::Blizzard,
        sim::ReactedState::Velmora};

    KeptRoom();
    // Room for the states and nodes of the most marks, made with a fight.
    void KeepRoom();
    std::shared_ptr<sim::EffectState> TakeState();
    // A mark's node back, emptied, for the next mark.
    void Give(Marks::node_type node);
    void Insert(Marks& marks, const MarkKey& key, Mark mark);
    // Views of the template the room holds, pooled or kept past the share;
    // the spares made ahead and still waiting are counted by Views.SpareCount.
    int Held(const std::string& name) const noexcept {
      return Views.Held(name) + Views.PastShareCount(name);
    }
    // Makes spares, states and nodes towards each reaction's share ahead
    // (twice the most of it held, at least `least`, or `trioLeast` for the
    // triple reaction if more, within what the pool keeps in and past its
    // share; the triple reaction's first), at most `budget` things in all;
    // how many it made. Views made ahead leave the presentation stream
    // where it was.
    int KeepAhead(const EffectLibrary& library, int least, int budget, int trioLeast = 0);

    EffectViewPool Views;
    std::vector<Marks::node_type> Nodes;
    std::vector<std::shared_ptr<sim::EffectState>> States;
    // Nodes made, in marks or kept in Nodes.
    int NodesMade = 0;
    bool Prepared = false;
  };

  class WorldScratch {
   public:
    std::vector<WorldArea> Areas;
    std::vector<Trait> Traits;
    std::vector<platform::Vector4> Bounds;
    std::vector<WorldPair> Pairs;
    std::vector<WorldPair> Triples;
    std::vector<std::pair<int, int>> PairAreas;
    // Flat and reused, so that a frame allocates nothing once warm.
    std::vector<MarkKey> TripleKeys;
    std::vector<MarkKey> Stale;
    // (kind, key) -> index into Areas, sorted; a later area of a key wins.
    std::vector<std::pair<AreaRef, int>> ByKey;
    std::vector<std::pair<int, int>> FrostPerPartner;

    const WorldArea* Find(const AreaRef& ref) const;
    void RebuildByKey();
    int& FrostCount(int partnerKey);
    Marks One;
    std::vector<std::pair<Mark, int>> Bursts;
    int ScannedTick = -1;
    int ScannedSequence = 0;
    std::int64_t ScannedGeneration = 0;
    const game::GameLoop* ScannedLoop = nullptr;
    int StruckTick = -1;
    sim::Vec2 ShelterSeat{};
    sim::Vec2 ShelterLight{};
    std::optional<std::array<sim::Capsule, 6>> Shelters;
    KeptRoom Room;
  };

  static constexpr int FrostRunKeyBase = 16777216;
  static constexpr int LichFrostKeyBase = 33554432;
  static constexpr int HoundTrailKeyBase = 67108864;
  static constexpr int MaxFrostMarksPerPartner = 8;
  static constexpr int MaxTriosPerPair = 8;
  static const platform::Vector4 Unbounded;

  // Region geometry.
  static bool TryGetTripleRegion(const sim::Capsule& a, const sim::Capsule& b,
                                 const sim::Capsule& third, sim::Vec2& min, sim::Vec2& max);
  static bool BandRegion(const sim::EnemyAttackDecl& ring, const sim::Capsule& hazard,
                         sim::Vec2& min, sim::Vec2& max);
  static float RectDistance(const sim::Capsule& rect, sim::Vec2 p, sim::Vec2 q);
  static bool Clip(float p0, float d, float min, float max, float& t0, float& t1);

  // The player pass and the life of every mark.
  static sim::Capsule Drawn(const game::GameLoop* loop, const sim::EffectState& area);
  // With a kept room the player pass takes its views, states and nodes from
  // it and gives them back, as the world pass does.
  static void Update(const game::GameLoop* loop, const EffectLibrary* library,
                     const std::map<int, platform::Ref<EffectView>>& views, Marks& marks,
                     std::vector<MarkKey>& stale, LiveList& live, const AlphaOf& alphaOf,
                     KeptRoom* kept = nullptr);
  static void Refresh(const game::GameLoop* loop, Marks& marks);
  static void Show(const game::GameLoop* loop, const EffectLibrary* library, Marks& marks,
                   const MarkKey& key, sim::ReactedState reaction, sim::Vec2 min, float hollowB,
                   platform::Vector4 boxA, platform::Vector2 rimInset, float opacity, sim::Vec2 max,
                   const sim::Capsule& a, const sim::Capsule& b,
                   const std::optional<sim::Capsule>& third,
                   std::shared_ptr<const sim::EffectState> areaA,
                   std::shared_ptr<const sim::EffectState> areaB,
                   std::shared_ptr<const sim::EffectState> areaC,
                   const std::optional<sim::Capsule>& cut, KeptRoom* kept = nullptr);
  static void Place(Mark& mark, sim::Vec2 min, sim::Vec2 max, const sim::Capsule& a,
                    const sim::Capsule& b, const std::optional<sim::Capsule>& third, float hollowB,
                    platform::Vector4 boxA, const std::optional<sim::Capsule>& cut);
  static void End(Mark& mark);
  static void Discard(Mark& mark);
  static void Clear(Marks& marks, KeptRoom* kept = nullptr);

  // The world pass.
  static void UpdateWorld(const game::GameLoop* loop, const EffectLibrary* library, Marks& marks,
                          WorldScratch& scratch, const AlphaOf& alphaOf);
  static void ResetWorld(Marks& marks, WorldScratch& scratch);
  // A fight's marks and scratch made ready on its first frame; the hub
  // keeps none.
  static void PrepareWorld(const sim::SimWorld& world, const EffectLibrary* library,
                           WorldScratch& scratch);
  static void CollectAreas(const sim::SimWorld& world, float alpha, const game::GameLoop* loop,
                           std::vector<WorldArea>& into);
  static void CollectAttacks(const sim::SimWorld& world, float alpha, std::vector<WorldArea>& into);
  static void AddAttack(std::vector<WorldArea>& into, int key, const sim::EnemyAttackDecl& decl);
  static platform::Vector4 GrateBox(const sim::HazardState& hazard);
  static void FrostRect(const sim::RoomGrid& grid, WorldArea& area);
  static platform::Vector4 LichBox(const sim::FrostPatch& patch);
  static WorldArea Bound(WorldArea area);
  static void WorldPairs(const sim::SimWorld& world, float alpha, const game::GameLoop* loop,
                         WorldScratch& scratch);
  static void WorldTriples(const sim::SimWorld& world, WorldScratch& scratch);
  static bool Pairs(WorldKind x, WorldKind y) noexcept;
  static bool Apart(const platform::Vector4& a, const platform::Vector4& b) noexcept;
  static void Order(WorldArea& a, WorldArea& b);
  static int PartnerKey(const WorldArea& area) noexcept {
    return area.Key + static_cast<int>(area.Kind) * 100000000;
  }
  static bool TouchOrdered(const sim::SimWorld& world, const WorldArea& a, const WorldArea& b);
  static bool Touch(const sim::SimWorld& world, WorldArea a, WorldArea b);
  static bool TouchTest(const sim::SimWorld& world, const WorldArea& a, const WorldArea& b);
  static bool FrostTouches(const sim::SimWorld& world, const WorldArea& a,
                           const sim::Capsule& shape);
  static bool FrostCovered(const sim::SimWorld& world, const WorldArea& a,
                           const sim::EnemyAttackDecl& decl);
  static bool Place(WorldScratch& scratch, const WorldArea& a, const WorldArea& b, WorldPair& into);
  static bool PlaceTriple(const WorldArea& x, const WorldArea& y, const WorldArea& z,
                          WorldPair& into);
  static bool TrioAllowed(const WorldArea& x, const WorldArea& y, const WorldArea& z) noexcept;
  static MarkKey TrioKey(const WorldArea& x, const WorldArea& y, const WorldArea& z) noexcept;
  static std::optional<sim::Capsule> Shadow(WorldScratch& scratch,
                                            const sim::EnemyAttackDecl& winter,
                                            const sim::Capsule& footprint);
  static platform::Vector2 RimInset(WorldKind a, WorldKind b) noexcept;
  static bool Friendly(WorldKind kind) noexcept {
    return kind == WorldKind::PlayerArea || kind == WorldKind::Cinder;
  }
  static float WorldOpacity(const WorldPair& pair, const WorldScratch& scratch,
                            const AlphaOf& alphaOf);

  // Strike marks: half a second over each newly labelled reaction strike.
  static const sim::SimScalar BurstMarkSeconds;
  static void ShowStrikes(const game::GameLoop* loop, const EffectLibrary* library,
                          WorldScratch& scratch);
  static void EndStrikes(const sim::SimWorld& world, WorldScratch& scratch);
  static bool TryStrike(WorldScratch& scratch, const sim::BurstLabel& label, WorldPair& into);
  static bool TryStrike(const sim::StrikeLabel& label, WorldPair& into);
  static void ShowStrike(const game::GameLoop* loop, const EffectLibrary* library,
                         WorldScratch& scratch, const WorldPair& pair, int endTick);
};

}  // namespace presentation

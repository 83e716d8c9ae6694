#pragma once
// The marks drawn where the world's areas overlap: the player pass over the
// effect views runs once per tick, per confirmed state or per change in how
// many views there are, and only refreshes in between; the world pass runs
// every frame. A fight's room keeps the player pass's marks, as the world
// pass keeps its own, and both make what their peaks may need ahead in each
// fight room's first moments.
#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/OverlapMarks.h"

namespace game {
class GameLoop;
}  // namespace game
namespace sim {
class RoomShape;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

class OverlapMarkViews {
 public:
  // `alphaOf` fades the marks of an owner's areas as its player view fades.
  explicit OverlapMarkViews(OverlapMarks::AlphaOf alphaOf) : _alpha(std::move(alphaOf)) {}

  void Update(const game::GameLoop& loop, const EffectLibrary& library,
              const std::map<int, platform::Ref<EffectView>>& views);
  // Every mark gone; the next update runs the player pass.
  void Clear();

  const OverlapMarks::Marks& PlayerMarks() const noexcept { return _marks; }
  const OverlapMarks::Marks& WorldMarks() const noexcept { return _worldMarks; }
  // What each pass keeps for its marks.
  const OverlapMarks::KeptRoom& PlayerRoom() const noexcept { return _room; }
  const OverlapMarks::KeptRoom& WorldRoom() const noexcept { return _scratch.Room; }

 private:
  // Ticks from a fight room's first frame in which views are made ahead,
  // and how many things each pass makes a frame, so the room's start
  // spreads them rather than halting on them.
  // Two seconds: the stress sandbox's room (17 casters) makes about 4,900
  // things ahead, and is measured from its fourth second.
  static constexpr int AheadTicks = 60;
  static constexpr int AheadPerFrame = 64;
  // The least of each reaction each pass makes ahead, per caster; and for
  // a few casters, up to each pass's most, what a few make per caster.
  static constexpr int AheadPerCaster = 16;
  static constexpr int WorldPerCaster = 96;
  static constexpr int WorldMost = 384;
  static constexpr int PlayerPerCaster = 48;
  static constexpr int PlayerMost = 192;
  // The world pass's triple reaction heaps most: every reacting pair of
  // areas may mark trios with each area of the third element near it (up
  // to OverlapMarks::MaxTriosPerPair). Its least per caster is sized to the
  // stress sandbox's peak over ten minutes of play (780 of them over
  // 17 casters; `velmora_bench_frame --long stress` checks it fits).
  static constexpr int TrioAheadPerCaster = 48;

  void KeepAhead(const game::GameLoop& loop, const EffectLibrary& library);

  OverlapMarks::Marks _marks;
  OverlapMarks::Marks _worldMarks;
  OverlapMarks::WorldScratch _scratch;
  OverlapMarks::KeptRoom _room;
  std::vector<OverlapMarks::MarkKey> _stale;
  OverlapMarks::LiveList _live;
  OverlapMarks::AlphaOf _alpha;
  // What the last player pass ran over.
  int _tick = -1;
  int _sequence = -1;
  std::size_t _views = 0;
  // The room views were last made ahead for (held weakly: a new room may
  // take a freed one's address) and the last tick they are made in.
  std::weak_ptr<const sim::RoomShape> _roomSeen;
  int _aheadUntil = -1;
};

}  // namespace presentation

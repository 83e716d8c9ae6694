#include "presentation/world/OverlapMarkViews.h"

#include <algorithm>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimWorld.h"

namespace presentation {

void OverlapMarkViews::Update(const game::GameLoop& loop, const EffectLibrary& library,
                              const std::map<int, platform::Ref<EffectView>>& views) {
  if (!_room.Prepared && loop.World().Hub() == nullptr) {
    _room.Prepared = true;
    _room.KeepRoom();
    // The casters' share of each reaction, as the world pass has in its
    // pool; apart, since this pass's marks have always been fresh copies.
    const int casters = std::max(1, static_cast<int>(loop.World().Players.size()));
    for (const sim::ReactedState reaction : OverlapMarks::KeptRoom::Kinds)
      if (const std::string& name = library.OverlapMark(reaction);
          !name.empty() && platform::Assets::Detail::HasTemplate(name))
        _room.Views.PrepareSpares(name, OverlapMarks::KeptRoom::PerCaster * casters);
  }
  const int tick = loop.World().Tick;
  if (tick != _tick || loop.ConfirmedStateSequence != _sequence || views.size() != _views) {
    _tick = tick;
    _sequence = loop.ConfirmedStateSequence;
    _views = views.size();
    OverlapMarks::Update(&loop, &library, views, _marks, _stale, _live, _alpha, &_room);
  } else {
    OverlapMarks::Refresh(&loop, _marks);
  }
  OverlapMarks::UpdateWorld(&loop, &library, _worldMarks, _scratch, _alpha);
  KeepAhead(loop, library);
}

void OverlapMarkViews::KeepAhead(const game::GameLoop& loop, const EffectLibrary& library) {
  const sim::SimWorld& world = loop.World();
  if (!_room.Prepared || world.Hub() != nullptr || world.Room() == nullptr) return;
  if (_roomSeen.lock() != world.Room()) {
    _roomSeen = world.Room();
    _aheadUntil = world.Tick + AheadTicks;
  }
  if (world.Tick > _aheadUntil) return;
  const int casters = std::max(1, static_cast<int>(world.Players.size()));
  // A party's few casters heap their areas on one another far more each
  // than a crowd of casters can: the run's four reach 330 world marks of
  // one reaction in a room, so a few casters make ahead up to each pass's
  // most as well.
  auto least = [casters](int perCaster, int most) {
    return std::max(AheadPerCaster * casters, std::min(most, perCaster * casters));
  };
  _scratch.Room.KeepAhead(library, least(WorldPerCaster, WorldMost), AheadPerFrame,
                          TrioAheadPerCaster * casters);
  _room.KeepAhead(library, least(PlayerPerCaster, PlayerMost), AheadPerFrame);
}

void OverlapMarkViews::Clear() {
  OverlapMarks::Clear(_marks, &_room);
  OverlapMarks::ResetWorld(_worldMarks, _scratch);
  _tick = -1;
  _views = 0;
}

}  // namespace presentation

#include "presentation/world/OverlapMarkViews.h"

#include "game/session/GameLoop.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimWorld.h"

namespace presentation {

void OverlapMarkViews::Update(const game::GameLoop& loop, const EffectLibrary& library,
                              const std::map<int, platform::Ref<EffectView>>& views) {
  if (!_room.Prepared && loop.World().Hub() == nullptr) {
    _room.Prepared = true;
    _room.KeepRoom();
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
}

void OverlapMarkViews::Clear() {
  OverlapMarks::Clear(_marks, &_room);
  OverlapMarks::ResetWorld(_worldMarks, _scratch);
  _tick = -1;
  _views = 0;
}

}  // namespace presentation

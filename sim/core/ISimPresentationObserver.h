#pragma once
// The one watcher the presentation side may attach to a world. It hears every
// event as it is emitted, in the middle of a tick, and must not change the
// world. A watcher that throws is detached and told through OnFault.
#include <memory>

namespace sim {

class SimWorld;
struct SimEvent;
struct PlayerState;
struct EffigyState;

class ISimPresentationObserver {
 public:
  virtual ~ISimPresentationObserver() = default;

  // retiredPlayer is set only for PlayerLeft, retiredEffigy only for
  // EffigyEnded; both records stay valid for as long as they are held.
  virtual void OnEvent(const SimWorld& world, const SimEvent& event,
                       const std::shared_ptr<const PlayerState>& retiredPlayer,
                       const std::shared_ptr<const EffigyState>& retiredEffigy) = 0;
  virtual void OnFault() = 0;
  // The world is being destroyed: a watcher that outlives it must not reach
  // back into it.
  virtual void OnWorldGone() noexcept {}
};

struct BurstLabel;
struct StrikeLabel;

// A watcher that also hears each burst and strike label as it is added.
class ISimTransientPresentationObserver : public ISimPresentationObserver {
 public:
  virtual void OnBurstLabel(const SimWorld& world, const BurstLabel& label) = 0;
  virtual void OnStrikeLabel(const SimWorld& world, const StrikeLabel& label) = 0;
};

}  // namespace sim

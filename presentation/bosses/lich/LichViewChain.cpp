// The Lich view's chain orb, drawn by its own part with what the view lends
// it; and the stand's two objects cleared together.
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/lich/LichView.h"

namespace presentation {

LichChainOrb::Lent LichView::ChainLent() {
  platform::ParticleSystem* glints = _parts.Glints.Get();
  return LichChainOrb::Lent{.Loop = _loop,
                            .Guide = _guide.get(),
                            .Holder = Shapes(),
                            .Material = glints != nullptr ? glints->SharedMaterial() : nullptr,
                            .Puffs = this};
}

void LichView::Chain(const sim::SimWorld& world, const sim::BossState& s, float alpha, float time) {
  _chain.Draw(ChainLent(), world, s, alpha, time);
}

void LichView::HideOrb() { _chain.Hide(); }

void LichView::LayTrail(platform::Vector3 at) { _chain.LayTrail(ChainLent(), at); }

void LichView::ChainJumped(sim::Vec2 at) { _chain.Jumped(ChainLent(), at); }

void LichView::ChainHit(sim::Vec2 at) { _chain.Hit(ChainLent(), at); }

void LichView::ChainEnded(sim::Vec2 at) { _chain.Ended(ChainLent(), at); }

void LichView::ClearStand() {
  HideDome();
  HideOrb();
}

}  // namespace presentation

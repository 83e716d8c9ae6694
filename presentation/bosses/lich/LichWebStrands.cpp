/*
 * Holds the strands of the Pillar Web from wind-up to flash. Cache copies their ends from the
 * boss's marks, Strike turns them into queued spikes, glints, mist and impacts, and Flash then
 * lights the same strands until its time runs out. The copied ends and the strike time are the
 * shared state, so strike and flash keep to the cached lines even if the marks change. Clear drops
 * both.
 */
#include "presentation/bosses/lich/LichWebStrands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/lich/LichGraveSpikes.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTornado.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/looks/BossTelegraphs.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::SimScalar;
using sim::Vec2;
namespace T = sim::Tuning;

// The state's start tick tells one web from the next: repeated calls in the same state keep the
// strands already held. An empty cache is read again even on the same tick.
void LichWebStrands::Cache(const sim::BossState& s) {
  if (s.Ai.StateStartTick == _startSeen && _lines > 0) return;
  _lines = 0;
  _startSeen = s.Ai.StateStartTick;
  // Marks come in pairs, one strand each; a last odd one is ignored, so five marks make two
  // strands. Strands beyond Most are left out.
  for (std::size_t i = 0; i + 1 < s.Marks.size() && _lines < Most; i += 2) {
    _from[static_cast<std::size_t>(_lines)] = s.Marks[i];
    _to[static_cast<std::size_t>(_lines)] = s.Marks[i + 1];
    ++_lines;
  }
}

void LichWebStrands::Flash(BossTelegraphs* guide, const sim::BossState* boss, float now,
                           float seconds) {
  // Minus infinity stands for no strike running.
  constexpr float NoTime = -std::numeric_limits<float>::infinity();
  if (_struckAt == NoTime) return;
  const float t = (now - _struckAt) / seconds;
  // Tested before the null checks, so the flash expires even while there is nothing to paint with.
  if (t >= 1.0f) {
    _struckAt = NoTime;
    return;
  }
  if (boss == nullptr || _lines == 0 || guide == nullptr) return;
  const platform::Color colour = LichLook::StrikeFlash(t);
  // Falls a little faster than linear: halfway through about 0.41 is left.
  const float fade = std::pow(1.0f - t, 1.3f);
  const sim::SimScalar rw = T::LichWebWidth / 2;
  for (int k = 0; k < _lines; ++k)
    guide->Paint(BossTelegraphs::LaneClip(From(k), To(k), rw, boss->Seat, T::BossArenaRadius),
                 colour, 0.6f * (1.0f - t), fade, true);
}

void LichWebStrands::Clear() noexcept {
  _lines = 0;
  _struckAt = -std::numeric_limits<float>::infinity();
}

// Loop and Effects may be null; Spikes and Puffs are used unchecked, and Vfx as soon as an impact
// is made, so the caller must lend them.
void LichWebStrands::Strike(const Lent& lent) {
  const sim::SimWorld* world = lent.Loop != nullptr ? &lent.Loop->World() : nullptr;
  if (world != nullptr && world->Boss != nullptr && _lines == 0) Cache(*world->Boss);
  if (_lines == 0) return;
  const float now = Now();
  Struck(now);
  const std::string* impact = nullptr;
  if (lent.Effects != nullptr) {
    const std::string& name =
        lent.Effects->ImpactOf(sim::Element::Frost, EffectLibrary::ElementView::Heavy);
    if (!name.empty() && platform::Assets::Detail::HasTemplate(name)) impact = &name;
  }
  const float rw = F(T::LichWebWidth) * 0.5f;
  float total = 0.0f;
  for (int k = 0; k < _lines; ++k) total += F(Vec2::Distance(From(k), To(k)));
  // Spacing grows with the total length so that the Spikes budget covers every strand, not just
  // the first ones.
  const float spacing = std::max(SpikeEvery, total / static_cast<float>(Spikes));
  int queued = 0;
  for (int k = 0; k < _lines; ++k) {
    const Vec2 a = From(k);
    const Vec2 b = To(k);
    const float c = F(Vec2::Distance(a, b));
    if (c < 0.001f) continue;
    const Vec2 e = (b - a) * sim::FromSingle(1.0f / c);
    const Vec2 perp(-e.Y, e.X);
    // Once the budget is spent later strands get no spikes, but the glints and mist below still
    // play.
    if (spacing / 2.0f < c && queued <= Spikes - 1) {
      int made = 0;
      for (float d = spacing / 2.0f;; d += spacing) {
        float off = Dice().Range(0.06f, 0.3f);
        // Alternates sides along the strand.
        if (made % 2 == 1) off = -off;
        const Vector3 side =
            game::SimSpace::ToWorld(off < 0.0f ? perp * SimScalar(-1) : perp, 0.0f);
        const float jitter = Dice().Range(-0.15f, 0.15f);
        LichGraveSpikes::Queued spike;
        spike.At = At(At(a, e, d + spacing * jitter), perp, off);
        spike.Height = Dice().Range(1.5f, 2.1f);
        spike.Life = Dice().Range(0.55f, 0.7f);
        spike.Lean =
            side * (0.15f + 0.35f * std::min(1.0f, std::abs(off) / 0.3f)) + platform::Axes::Up;
        // Timed by distance from the middle: on a strand of 6, d = 3 is due now and d = 1.5 after
        // half of EruptSeconds.
        spike.Due = now + std::abs(d - c / 2.0f) * EruptSeconds / std::max(c / 2.0f, 0.001f);
        spike.Rooted = true;
        lent.Spikes->Queue(spike);
        ++made;
        if (!(d + spacing < c && queued + made < Spikes)) break;
      }
      queued += made;
    }
    for (const float share : {0.25f, 0.5f, 0.75f}) {
      const Vec2 q = At(a, e, c * share);
      lent.Puffs->Glints(game::SimSpace::ToWorld(q, 0.5f), 18, rw, 5.0f);
      // The quarter points get mist, the middle the heavy impact if there is one.
      if (share != 0.5f) {
        lent.Puffs->Mist(game::SimSpace::ToWorld(q, 0.2f), 4, rw, 1.6f);
      } else if (impact != nullptr) {
        if (platform::GameObject* copy = platform::Assets::Instantiate(*impact, nullptr)) {
          copy->Transform().SetPosition(game::SimSpace::ToWorld(q, 0.3f));
          copy->Transform().SetRotation(platform::IdentityRotation);
          lent.Vfx->Own(copy);
          WardenStrikes::ScaleParticles(*copy, 1.1f);
        }
      }
    }
  }
}

}  // namespace presentation

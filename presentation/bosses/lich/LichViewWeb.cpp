// The Pillar Web's strike: the strands cached while the web winds up, up to
// 150 rooted spikes erupting from each strand's middle outward, glints,
// mist and a heavy frost impact, and the strands' half-second flash.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/bosses/staging/WardenStrikes.h"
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

void LichView::CacheWeb(const sim::BossState& s) { _web.Cache(s); }

// Queues the whole eruption in one call; each spike's Due time spreads it out afterwards.
void LichView::WebStrike() {
  const sim::SimWorld* world = _loop != nullptr ? &_loop->World() : nullptr;
  // A strike with nothing cached reads the strands from the boss now; if there are still none,
  // nothing is drawn.
  if (world != nullptr && world->Boss != nullptr && _web.Lines() == 0) CacheWeb(*world->Boss);
  if (_web.Lines() == 0) return;
  const float now = Now();
  _web.Struck(now);
  const std::string* impact = nullptr;
  if (_fx != nullptr) {
    const std::string& name = _fx->ImpactOf(sim::Element::Frost, EffectLibrary::ElementView::Heavy);
    // The impact is optional: with no library, name or template the pointer stays null and the
    // rest of the strike goes on.
    if (!name.empty() && platform::Assets::Detail::HasTemplate(name)) impact = &name;
  }
  const float rw = F(T::LichWebWidth) * 0.5f;
  float total = 0.0f;
  for (int k = 0; k < _web.Lines(); ++k) total += F(Vec2::Distance(_web.From(k), _web.To(k)));
  // Long webs are thinned to fit the budget: strands totalling 120 over 150 spikes stand at least
  // 0.8 apart.
  const float spacing = std::max(WebSpikeEvery, total / static_cast<float>(WebSpikes));
  int queued = 0;
  for (int k = 0; k < _web.Lines(); ++k) {
    const Vec2 a = _web.From(k);
    const Vec2 b = _web.To(k);
    const float c = F(Vec2::Distance(a, b));
    // Must come before the division by c below.
    if (c < 0.001f) continue;
    const Vec2 e = (b - a) * sim::FromSingle(1.0f / c);
    const Vec2 perp(-e.Y, e.X);
    // A strand no longer than half a spacing gets no spikes, yet still its glints and mist.
    if (spacing / 2.0f < c && queued <= WebSpikes - 1) {
      int made = 0;
      // Starts half a spacing in. A strand of 2.2 at spacing 0.8 gets spikes at 0.4, 1.2 and 2.0.
      for (float d = spacing / 2.0f;; d += spacing) {
        float off = Dice().Range(0.06f, 0.3f);
        if (made % 2 == 1) off = -off;
        const Vector3 side =
            game::SimSpace::ToWorld(off < 0.0f ? perp * SimScalar(-1) : perp, 0.0f);
        const float jitter = Dice().Range(-0.15f, 0.15f);
        QueuedSpike spike;
        spike.At = At(At(a, e, d + spacing * jitter), perp, off);
        spike.Height = Dice().Range(1.5f, 2.1f);
        spike.Life = Dice().Range(0.55f, 0.7f);
        // Leans outward, more the further off the line: an offset of 0.06 gives 0.22, one of 0.3
        // gives 0.5.
        spike.Lean =
            side * (0.15f + 0.35f * std::min(1.0f, std::abs(off) / 0.3f)) + platform::Axes::Up;
        // The middle is due at once and the ends WebEruptSeconds later; on a strand of 4, d = 1
        // waits half of that.
        spike.Due = now + std::abs(d - c / 2.0f) * WebEruptSeconds / std::max(c / 2.0f, 0.001f);
        spike.Rooted = true;
        QueueSpike(spike);
        ++made;
        // The budget counts spikes over all strands, so made is added to the queued total.
        if (!(d + spacing < c && queued + made < WebSpikes)) break;
      }
      queued += made;
    }
    for (const float share : {0.25f, 0.5f, 0.75f}) {
      const Vec2 q = At(a, e, c * share);
      Glints(game::SimSpace::ToWorld(q, 0.5f), 18, rw, 5.0f);
      if (share != 0.5f) {
        Mist(game::SimSpace::ToWorld(q, 0.2f), 4, rw, 1.6f);
      } else if (impact != nullptr) {
        if (platform::GameObject* copy = platform::Assets::Instantiate(*impact, nullptr)) {
          copy->Transform().SetPosition(game::SimSpace::ToWorld(q, 0.3f));
          copy->Transform().SetRotation(platform::IdentityRotation);
          // Handed to _attackVfx, since the copy is made without a parent.
          _attackVfx.Own(copy);
          WardenStrikes::ScaleParticles(*copy, 1.1f);
        }
      }
    }
  }
}

// A missing guide or boss goes on as null; the flash then paints nothing but its time still runs
// out.
void LichView::WebFlash() {
  const sim::SimWorld* world = _loop != nullptr ? &_loop->World() : nullptr;
  _web.Flash(_guide.get(), world != nullptr ? world->Boss.get() : nullptr, Now(), WebFlashSeconds);
}

}  // namespace presentation

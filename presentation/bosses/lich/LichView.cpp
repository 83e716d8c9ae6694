/*
 * Supplies two pieces of the Lich's view: a table of tests for the parts its template hands over,
 * and Describe, which turns the attack being wound up into warning shapes on the floor. Shapes
 * come from the boss's state, and the straight lanes are cut to the free length that Reach finds.
 */
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/lich/LichViewShared.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/bosses/lich/LichTrace.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomGen.h"

namespace presentation {

using namespace LichViewShared;

namespace {

using Lookup = ContentLookup<LichView::Parts>;

// Each entry pairs a field's name with a test for it. For most lists the test only asks that they
// aren't empty; it doesn't check the references inside. A new part needs its own entry and a
// larger array size.
constexpr std::array<Lookup, 14> Lookups{{
    {"Model", [](const LichView::Parts& p) { return p.Model.Get() != nullptr; }},
    {"Skin", [](const LichView::Parts& p) { return !p.Skin.empty(); }},
    {"Eyes", [](const LichView::Parts& p) { return !p.Eyes.empty(); }},
    {"Ice", [](const LichView::Parts& p) { return !p.Ice.empty(); }},
    {"Robe", [](const LichView::Parts& p) { return p.Robe.Get() != nullptr; }},
    {"Cape", [](const LichView::Parts& p) { return p.Cape.Get() != nullptr; }},
    {"Crystals", [](const LichView::Parts& p) { return !p.Crystals.empty(); }},
    {"GlowCards",
     [](const LichView::Parts& p) {
       return !p.GlowCards.empty() && p.GlowColours.size() == p.GlowCards.size() &&
              p.GlowKinds.size() == p.GlowCards.size();
     }},
    {"Mist", [](const LichView::Parts& p) { return p.Mist.Get() != nullptr; }},
    {"Motes", [](const LichView::Parts& p) { return p.Motes.Get() != nullptr; }},
    {"HandFrost", [](const LichView::Parts& p) { return p.HandFrost.size() == 2; }},
    {"Burst", [](const LichView::Parts& p) { return p.Burst.Get() != nullptr; }},
    {"Glints", [](const LichView::Parts& p) { return p.Glints.Get() != nullptr; }},
    {"Light", [](const LichView::Parts& p) { return p.Light.Get() != nullptr; }},
}};

using sim::SimScalar;
using sim::Vec2;
namespace T = sim::Tuning;

}  // namespace

ContentLookups<LichView::Parts> LichView::PartLookups() { return Lookups; }

// Appends to into without clearing it, so the caller empties the list between frames. Attacks not
// named in the switch add nothing.
void LichView::Describe(const sim::BossState& s, sim::StateId state, const sim::EnemyState& body,
                        Vec2 centre, int tier, std::vector<Shape>& into) {
  using sim::AiAttack;
  // The arena's diameter, the longest straight line that fits inside it.
  const float limit = F(T::BossArenaRadius * 2);
  switch (state.Attack) {
    case AiAttack::IceSpearVolley: {
      const int n = T::Tier(T::IceSpearCountTier, tier);
      const float radius = F(T::IceSpearRadius);
      for (int i = 0; i < n; ++i) {
        // Spreads the spears evenly from one edge of the fan to the other: five over 60 degrees
        // would stand at -30, -15, 0, 15 and 30. A single spear goes straight ahead, which also
        // avoids dividing by n - 1 = 0.
        const float angle = n == 1 ? 0.0f
                                   : F(-T::IceSpearFanDegrees / 2 +
                                       T::IceSpearFanDegrees * SimScalar(i) / SimScalar(n - 1));
        const Vec2 dir = Rotate(s.Facing, angle);
        // Lanes begin at the body's edge, not at its centre.
        const Vec2 from = centre + dir * body.Radius;
        const float reach = Reach(s, from, dir, limit, radius);
        into.push_back(
            BossTelegraphs::Lane(from, from + dir * sim::FromSingle(reach), T::IceSpearRadius));
      }
      break;
    }
    case AiAttack::RimeSpiral: {
      const sim::LichState& lich = s.Lich;
      // Without a spin direction, or with a start vector too short to normalise, there is no
      // heading to draw. MinSpin is compared with the squared length.
      if (lich.SpinSign == 0 || lich.SpinStart.LengthSquared() < MinSpin) break;
      const Vec2 dir = lich.SpinStart.Normalized();
      const Vec2 from = centre + dir * body.Radius;
      // Reach gets the same half width as the lane, so the lane stops where its full width would
      // meet something, not just its middle line.
      const SimScalar half = T::LichSpiralWidth / 2;
      const float reach = Reach(s, from, dir, limit, F(half));
      into.push_back(BossTelegraphs::Lane(from, from + dir * sim::FromSingle(reach), half));
      break;
    }
    case AiAttack::FrostTornado:
      into.push_back(BossTelegraphs::Circle(centre, sim::LichSpinMoves::TornadoRadius));
      break;
    case AiAttack::RimeTrace:
      _trace.Telegraph(s, into);
      break;
    case AiAttack::PillarWeb:
      // Marks are read in pairs, each pair being one strand's ends. Five marks give two lanes and
      // the odd one is ignored. Writing i + 1 < size also keeps an empty list from wrapping below
      // zero.
      for (std::size_t i = 0; i + 1 < s.Marks.size(); i += 2)
        into.push_back(BossTelegraphs::LaneClip(s.Marks[i], s.Marks[i + 1], T::LichWebWidth / 2,
                                                s.Seat, T::BossArenaRadius));
      break;
    default:
      break;
  }
}

}  // namespace presentation

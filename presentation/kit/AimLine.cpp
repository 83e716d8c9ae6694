/*
 * Once a frame AimLineView looks up the bound player and its channelled effect in the loop's
 * world. The AimLine functions turn these into a reach and two end points in simulation space, and
 * the view stretches a quad between the points and puts a ring at the far one. A reach of zero, or
 * one too short to draw, hides both. The LanceAim functions draw nothing: ChargingOf finds a
 * charging effect, while TryLocal collects the sent aims and has Predicted replay the coming ticks
 * of turning over them. Until Bind supplies a loop, the view stays hidden.
 */
#include "presentation/kit/AimLine.h"

#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/Materials.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/kit/templates/MageMeshes.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

namespace {
// Compared with a squared length. On the scale where 3,006,477,107 is 0.7 this is about 0.0001, so
// an aim within about 0.01 of the caster gives no direction.
constexpr std::int64_t kMinDirectionRaw = 429'496;
// 0.7 m in raw fixed point.
constexpr sim::SimScalar kStartOffset = sim::SimScalar::FromRaw(3'006'477'107);
}  // namespace

namespace AimLine {

// The id must match the player's current channel, so another player's beam or one left from an
// earlier channel gives 0. Callers may pass null for either argument.
float ChannelRange(const sim::PlayerState* player, const sim::EffectState* channel) {
  if (player == nullptr || !player->Alive() || channel == nullptr || channel->Dead ||
      channel->Id != player->ChannelEffectId || channel->Body != sim::Body::Beam)
    return 0.0f;
  return sim::ToSingle(channel->Length);
}

// The reach is the nearer of the aim and the range. With the aim 5 away and a range of 3, the
// strip runs from 0.7 to 3 along the aim, so it is 2.3 long.
bool Ends(sim::Vec2 position, sim::Vec2 aim, sim::SimScalar range, sim::Vec2& from, sim::Vec2& to) {
  const sim::Vec2 d = aim - position;
  const sim::SimScalar length = d.Length();
  const sim::SimScalar r = std::min(length, range);
  // This return also guards the division below: past it, length is at least r and so above 0.7.
  if (r <= kStartOffset) {
    from = to = position;
    return false;
  }
  const sim::Vec2 u(d.X / length, d.Y / length);
  from = position + u * kStartOffset;
  to = position + u * r;
  return true;
}

// The runner's aim is asked for only while the player lives; a missing runner or a refused aim
// falls back to the simulated one.
sim::Vec2 AimToDraw(const game::SimRunner* local, const sim::PlayerState& player) {
  sim::Vec2 aim;
  if (local != nullptr && player.Alive() && local->TryLocalAim(aim)) return aim;
  return player.AimPoint;
}

}  // namespace AimLine

AimLineView& AimLineView::Build(platform::Transform& parent) {
  const auto ground = [](const char* name) {
    return Materials::Transparent("Velmora/Unlit", name);
  };
  platform::GameObject& root = platform::GameObject::Create("Aim Line", &parent);
  // Both lie flat: the strip's length runs along the view's x axis.
  platform::GameObject& strip = platform::GameObject::Create("Footprint", &root.Transform());
  strip.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  auto& footprint = strip.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Quad(),
                                                               ground("Aim Strip"));
  platform::GameObject& end = platform::GameObject::Create("Marker", &root.Transform());
  end.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  // The -90 degrees baked into the mesh undo the object's +90, so the ring keeps the plane it was
  // built in while the object's local x and y scale across it.
  auto& marker = end.AddComponent<platform::MeshRenderer>(
      MageMeshes::Merge("Aim Marker", {{platform::MeshBuilders::Ring(0.38f, 0.5f, 32),
                                        MageMeshes::Place({}, platform::Euler(-90.0f, 0.0f, 0.0f)),
                                        0, platform::Colors::White}}),
      ground("Aim Marker"));
  // Both start switched off, so nothing shows before a Refresh finds a channel.
  for (platform::MeshRenderer* r : {&footprint, &marker}) {
    r->SetCastShadows(false);
    r->SetEnabled(false);
  }
  return root.AddComponent<AimLineView>(&footprint, &marker);
}

// The pointers are kept, not owned: the loop and the runner must outlive the view or be replaced
// by another Bind.
void AimLineView::Bind(const game::GameLoop* loop, int playerId, const game::SimRunner* local) {
  _loop = loop;
  _playerId = playerId;
  _local = local;
}

void AimLineView::Refresh() {
  platform::Renderer* footprint = _footprint.Get();
  if (footprint == nullptr) return;
  sim::Vec2 from;
  sim::Vec2 to;
  bool shown = false;
  const sim::EffectState* channel = nullptr;
  if (_loop != nullptr)
    if (const sim::PlayerState* player = _loop->World().FindPlayer(_playerId)) {
      // The lookup may find nothing; ChannelRange takes the null and answers 0.
      channel = _loop->FindEffect(player->ChannelEffectId);
      const float range = AimLine::ChannelRange(player, channel);
      if (range > 0.0f)
        shown =
            AimLine::Ends(_loop->Interpolated(_playerId, player->Position),
                          AimLine::AimToDraw(_local, *player), sim::FromSingle(range), from, to);
    }
  platform::Renderer* marker = _marker.Get();
  footprint->SetEnabled(shown);
  if (marker != nullptr) marker->SetEnabled(shown);
  if (!shown) return;

  // The channel can't be null here, as shown turns true only after ChannelRange has accepted it.
  const Colour c = ElementPalette::For(channel->Element);
  const platform::Vector3 a = game::SimSpace::ToWorld(from, 0.04f);
  const platform::Vector3 b = game::SimSpace::ToWorld(to, 0.04f);
  const platform::Vector3 d = b - a;
  const float length = std::sqrt(d.x * d.x + d.z * d.z);
  // The view's x axis along the strip.
  const float yaw = std::atan2(-d.z, d.x) * 57.29578f;
  // The root sits midway between the ends, so the strip grows equally both ways. For an offset
  // along +z the yaw is atan2(-1, 0), or -90 degrees, which turns the x axis onto +z.
  Transform().SetPosition((a + b) * 0.5f);
  Transform().SetRotation(platform::AngleAxis(yaw, platform::Axes::Up));
  // The extra width carries the strip half a width past each end: ends 2.3 apart give a scale of
  // 2.42.
  footprint->Transform().SetLocalScale({length + AimLine::Width, AimLine::Width, 1.0f});
  platform::PropertyBlock block;
  // The first swap takes the renderer's block out and the second puts it back, so other properties
  // already set on it survive.
  footprint->SwapPropertyBlock(block);
  block.SetColor("_Color", {c.r, c.g, c.b, AimLine::ChannelAlpha});
  footprint->SwapPropertyBlock(block);
  if (marker != nullptr) {
    // Set after the root has moved, since moving the root would carry this child along. It lies
    // 0.01 above the strip, so the two don't share a height where they overlap.
    marker->Transform().SetPosition(game::SimSpace::ToWorld(to, 0.05f));
    marker->Transform().SetLocalScale({AimLine::MarkerSize, AimLine::MarkerSize, 1.0f});
    platform::PropertyBlock mark;
    marker->SwapPropertyBlock(mark);
    mark.SetColor("_Color", {c.r, c.g, c.b, 0.7f});
    marker->SwapPropertyBlock(mark);
  }
}

namespace LanceAim {

// A beam ability whose effect still has a burst body is what counts as charging. Effects whose
// source isn't in the catalog are skipped.
const sim::EffectState* ChargingOf(const sim::SimWorld& world, int playerId) {
  for (const auto& effect : world.Effects) {
    if (effect == nullptr || effect->OwnerId != playerId || effect->Dead ||
        effect->Body != sim::Body::Burst)
      continue;
    const sim::AbilityDef* ability = nullptr;
    if (sim::AbilityCatalog::TryGet(effect->Source, ability) && ability->Body == sim::Body::Beam)
      return effect.get();
  }
  return nullptr;
}

// Replays the turning tick by tick and blends the last two results. At tick 100 with a delay of 2
// and firing at 103, f is 3, k0 is 2 and n is 3, so alpha moves between the facings after two and
// three ticks. Firing at 102 makes k0 and n both 2, and the direction holds still.
sim::Vec2 Predicted(sim::Vec2 facing, sim::Vec2 casterPosition, const sim::Vec2* sentAims,
                    int sentCount, sim::Vec2 liveAim, float alpha, int tick, int rootedUntilTick,
                    int fireTick, int delayTicks) {
  const int f = std::max(0, fireTick - tick);
  const int delay = std::max(0, delayTicks);
  const int k0 = std::min(delay, f);
  const int n = std::min(delay + 1, f);
  // Covers k0 of 0, which the loop never reaches: the blend then starts from the present facing.
  sim::Vec2 from = facing;
  for (int i = 1; i <= n; ++i) {
    // Entry i - 1 belongs to tick + i; ticks beyond the sent aims use the live one.
    const sim::Vec2 aim = sentAims != nullptr && i <= sentCount ? sentAims[i - 1] : liveAim;
    const sim::Vec2 toward = aim - casterPosition;
    if (toward.LengthSquared().Raw > kMinDirectionRaw) {
      const sim::Vec2 target = toward.Normalized();
      // A free player faces the target at once, a rooted one turns by one TurnToward step a tick.
      // Rooted until 101 at tick 100, the first pass steps and the second snaps.
      facing = tick + i > rootedUntilTick ? target : sim::PlayerSystem::TurnToward(facing, target);
    }
    if (i == k0) from = facing;
  }
  return ViewMotion::Between(from, facing, alpha);
}

bool TryLocal(const game::GameLoop* loop, const game::SimRunner* local,
              const sim::EffectState* lance, int delayTicks,
              const std::function<bool(int, sim::Vec2&)>& trySentAim, sim::Vec2& direction) {
  direction = sim::Vec2::Zero;
  if (loop == nullptr || local == nullptr || lance == nullptr || lance->Dead ||
      lance->OwnerId != local->PlayerId())
    return false;
  const sim::SimWorld& world = loop->World();
  const sim::PlayerState* player = world.FindPlayer(lance->OwnerId);
  if (player == nullptr || !player->Alive()) return false;
  std::array<sim::Vec2, MaxSentAims> sent{};
  const int count = CollectSent(delayTicks, trySentAim, sent);
  direction = Predicted(player->Facing, player->Position, sent.data(), count,
                        AimLine::AimToDraw(local, *player), loop->Alpha(), world.Tick,
                        player->RootedUntilTick, lance->FireTick, delayTicks);
  return true;
}

// Asks for as many ticks as Predicted may walk: a delay of 2 asks for 1, 2 and 3. Stopping at a
// gap keeps each aim's index tied to its tick. An empty function counts as a gap.
int CollectSent(int delayTicks, const std::function<bool(int, sim::Vec2&)>& trySentAim,
                std::array<sim::Vec2, MaxSentAims>& into) {
  int count = 0;
  for (int k = 1; k <= MaxSentAims && k <= delayTicks + 1; ++k) {
    sim::Vec2 aim;
    if (!trySentAim || !trySentAim(k, aim)) break;
    into[static_cast<std::size_t>(count++)] = aim;
  }
  return count;
}

}  // namespace LanceAim

}  // namespace presentation

/*
 * Shows revives in progress: a ring on the floor around each downed player, a light on the body
 * and a mark under the reviver's feet. Sync runs per frame: it drops rings of absent players,
 * feeds the rest from the simulation, then steps rings and marks, which fade and draw themselves.
 * Handle reacts to events between those calls, closing a ring after a revive or draining it after
 * a reset. _rings, _closing and _markPool own their objects, while _marks holds plain pointers
 * into _markPool, so an entry must leave _marks before its mark is destroyed.
 */
#include "presentation/players/revive/ReviveViews.h"

#include <algorithm>
#include <string>

#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/looks/ReviveLook.h"
#include "presentation/players/PlayerView.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

using ReviveLook::CloseSeconds;
using ReviveLook::CloseTo;
using ReviveLook::DrainSeconds;
using ReviveLook::FadeSeconds;

float Smooth(float t) noexcept {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// A dead player counts as down only in a run that is not practice, and only while another member
// of that run is alive to revive them. When the last one dies this turns false for all, and their
// rings fade out.
bool Down(const sim::SimWorld& world, const sim::PlayerState& player) {
  if (world.Run == nullptr || world.Run->Practice != nullptr) return false;
  if (world.Run->For(player.Id) == nullptr || player.Alive()) return false;
  for (const auto& o : world.Players)
    if (const sim::PlayerState& other = *o;
        other.Id != player.Id && other.Alive() && world.Run->For(other.Id) != nullptr)
      return true;
  return false;
}

// One material serves all rings and foot marks; what differs between them goes through each ring's
// property block. The shaders are registered before the material that names one is made.
std::shared_ptr<platform::Material> RingMaterial() {
  static std::shared_ptr<platform::Material> material = [] {
    platform::EffectShaders::Register();
    auto made =
        std::make_shared<platform::Material>(platform::EffectShaders::ReviveRing, "Revive Ring");
    made->SetQueue(ReviveLook::RingQueue);
    return made;
  }();
  return material;
}

// Alpha is mixed too, and t is not clamped here, so callers pass 0 to 1.
Colour Mix(Colour a, Colour b, float t) noexcept {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

// A flat square with sides of 1, centred on its origin and facing up, so the scale set in Draw is
// directly the ring's edge length. All rings share it.
std::shared_ptr<platform::Mesh> ReviveRing::Quad() {
  static const std::shared_ptr<platform::Mesh> quad = [] {
    auto mesh = std::make_shared<platform::Mesh>("ReviveFlatQuad");
    mesh->SetPositions(
        {{-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}});
    mesh->SetUv0({{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});
    mesh->SetNormals(std::vector<platform::Vector3>(4, platform::Vector3{0.0f, 1.0f, 0.0f}));
    mesh->SetIndices(0, {0, 2, 1, 2, 3, 1});
    mesh->RecalculateBounds();
    return mesh;
  }();
  return quad;
}

std::shared_ptr<platform::Material> ReviveRing::Material() { return RingMaterial(); }

// Without a parent no scene object is made. The ring still keeps its fill and fade, and Draw
// returns early. With one, the renderer starts disabled so nothing shows before the first Draw.
ReviveRing::ReviveRing(float radius, platform::Transform* parent, const char* name)
    : _radius(radius) {
  if (parent == nullptr) return;
  auto& object = platform::GameObject::Create(name, parent);
  auto& renderer = object.AddComponent<platform::MeshRenderer>(Quad(), RingMaterial());
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  renderer.SetEnabled(false);
  _object = &object;
  _renderer = &renderer;
}

ReviveRing::~ReviveRing() {
  if (platform::GameObject* object = _object.Get()) platform::Destroy(*object);
}

void ReviveRing::Draw() {
  platform::Renderer* renderer = _renderer.Get();
  if (renderer == nullptr) return;
  const bool on = _alpha > 0.001f;
  if (renderer->Enabled() != on) renderer->SetEnabled(on);
  if (!on) return;
  platform::Vector3 at = _centre;
  at.y += RingHeight;
  platform::Transform& transform = renderer->Transform();
  transform.SetPosition(at);
  transform.SetRotation(platform::IdentityRotation);
  // The quad must hold the whole ring plus a margin on both sides: a radius of 2 with a margin of
  // 0.5 would give an edge of 5. The shader gets the same size, so it can relate the quad to the
  // radius.
  const float size = (_drawnRadius + Margin) * 2.0f;
  transform.SetLocalScale({size, 1.0f, size});
  _block.SetColor("_Color", _idle);
  _block.SetColor("_Crust", _crust);
  _block.SetColor("_FillColor", _fill);
  _block.SetFloat("_Size", size);
  _block.SetFloat("_Radius", _drawnRadius);
  _block.SetFloat("_Width", _width);
  _block.SetFloat("_FillWidth", _sweepWidth);
  _block.SetFloat("_Fill", _sentFill);
  _block.SetFloat("_Glow", _glow);
  _block.SetFloat("_Head", _head);
  _block.SetFloat("_Alpha", _alpha);
  renderer->SetPropertyBlock(_block);
}

// Idle and crust colours become fully transparent and the sweep takes the full ring width, so only
// the fill colour shows. ReviverMark feeds a fill of 1, which makes it a complete circle.
void ReviveRing::ConfigureFootMark() noexcept {
  _idle = {0.0f, 0.0f, 0.0f, 0.0f};
  _crust = {0.0f, 0.0f, 0.0f, 0.0f};
  _width = ReviveLook::FootWidth;
  _sweepWidth = ReviveLook::FootWidth;
  _glow = 1.1f;
  _head = 0.0f;
  _fill = ReviveLook::FootColour;
  Driven = true;
}

void ReviveRing::Tint(float scale) noexcept { _tint = std::clamp(scale, 0.0f, 1.0f); }

// Only stores the values; they take effect at the next Step.
void ReviveRing::Feed(bool shown, platform::Vector3 centre, float fill) noexcept {
  _shown = shown;
  _centre = centre;
  _simFill = std::clamp(fill, 0.0f, 1.0f);
}

// The progress left of a running drain, eased down to 0: a drain from 0.8 stands at 0.4 halfway
// through. The negated test also returns 0 when t is not a number.
float ReviveRing::DrainValue(float now) const noexcept {
  const float t = (now - _drainStart) / DrainSeconds;
  if (!(t < 1.0f)) return 0.0f;
  return _drainFrom * (1.0f - Smooth(t));
}

// Starts from the larger of the given progress and what an earlier drain still shows, so a second
// reset never makes the fill jump down. The old value has to be read before both fields are
// overwritten.
void ReviveRing::Drain(float from, float now) noexcept {
  _drainFrom = std::clamp(std::max(DrainValue(now), from), 0.0f, 1.0f);
  _drainStart = now;
}

// A repeated call does not restart a close that is already running.
void ReviveRing::Close(float now) noexcept {
  if (!Closing()) _closeStart = now;
}

// Returns false only when a close has finished, which tells the owner to drop the ring.
bool ReviveRing::Step(float now, float deltaTime) noexcept {
  float a = 0.0f;
  float radius = _radius;
  if (!Closing()) {
    const float target = _shown ? 1.0f : 0.0f;
    const float step = deltaTime / FadeSeconds;
    _visibility = _visibility < target ? std::min(target, _visibility + step)
                                       : std::max(target, _visibility - step);
    const float drain = DrainValue(now);
    // The larger value wins: with the drain at 0.5 and the simulation at 0.2 the ring shows 0.5
    // and counts as draining, until the drain sinks to the new progress.
    _drawn = std::max(drain, _simFill);
    _draining = drain > _simFill + 0.001f;
    a = Smooth(_visibility);
    _sentFill = _drawn;
  } else {
    const float c = std::max(0.0f, (now - _closeStart) / CloseSeconds);
    if (c >= 1.0f) return false;
    _drawn = 1.0f;
    // Visibility stays frozen while closing, so a ring that was only half faded in closes from
    // that brightness. At c = 0.5 it keeps 0.75 of it, and the radius is halfway to CloseTo.
    a = (1.0f - c * c) * _visibility;
    radius = _radius * (1.0f - (1.0f - CloseTo) * Smooth(c));
    _sentFill = 1.0f;
  }
  _alpha = a * _tint;
  _drawnRadius = radius;
  Draw();
  return true;
}

ReviverMark::ReviverMark(int reviverId, platform::Transform* reviver, bool local,
                         platform::Transform* parent)
    : _reviver(reviver), _local(local), _reviverId(reviverId) {
  if (reviver != nullptr) _feet = reviver->Position();
  platform::Transform* under = nullptr;
  if (parent != nullptr) {
    auto& object = platform::GameObject::Create("ReviverMark " + std::to_string(reviverId), parent);
    _object = &object;
    under = &object.Transform();
  }
  _foot = std::make_unique<ReviveRing>(ReviveLook::FootRadius, under, "ReviveFootMark");
  _foot->ConfigureFootMark();
}

// The foot ring destroys its own object, a child of this one, so it goes before the parent object.
ReviverMark::~ReviverMark() {
  _foot.reset();
  if (platform::GameObject* object = _object.Get()) platform::Destroy(*object);
}

bool ReviverMark::Step(float now, float deltaTime) {
  // If the reviver's transform is gone, the last position is kept and the mark fades out where it
  // stood.
  if (const platform::Transform* reviver = _reviver.Get()) _feet = reviver->Position();
  const float target = _released ? 0.0f : 1.0f;
  const float step =
      deltaTime / (_released ? ReviveLook::MarkFadeOutSeconds : ReviveLook::MarkFadeInSeconds);
  _fade = _fade < target ? std::min(target, _fade + step) : std::max(target, _fade - step);
  if (_released && _fade <= 0.0f) return false;
  _foot->Feed(true, _feet, 1.0f);
  // The tint multiplies the foot ring's own fade, so the mark's fade and the brightness for local
  // or other players both act on top of it.
  _foot->Tint(Smooth(_fade) *
              (_local ? ReviveLook::LocalFootBrightness : ReviveLook::FootBrightness));
  _foot->Step(now, deltaTime);
  return true;
}

// Two downed players can share one reviver's mark. The player's own entry is erased first, so the
// loop finds only other users, and the mark is released when none is left. It stays in _markPool
// until its fade ends.
void ReviveViews::ReleaseMark(int playerId) {
  auto it = _marks.find(playerId);
  if (it == _marks.end()) return;
  ReviverMark* mark = it->second;
  _marks.erase(it);
  for (const auto& [id, held] : _marks)
    if (held == mark) return;
  mark->Release();
}

// _lit remembers whose light was set, so the zero light is sent once and not to players that never
// had one.
void ReviveViews::LightOff(int playerId, const PlayerViews& views) {
  if (_lit.erase(playerId) == 0) return;
  if (PlayerView* view = views ? views(playerId) : nullptr)
    view->SetReviveLight({0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
}

void ReviveViews::Sync(const sim::SimWorld* world, float alpha, float now, float deltaTime,
                       const PlayerViews& views, int localId) {
  // Ids are collected first because erasing from _rings inside the loop over it would invalidate
  // the iterator. A null world drops all rings this way.
  _scratch.clear();
  for (const auto& [id, ring] : _rings)
    if (world == nullptr || world->FindPlayer(id) == nullptr) _scratch.push_back(id);
  for (int id : _scratch) {
    _rings.erase(id);
    ReleaseMark(id);
    _lit.erase(id);
  }
  if (world != nullptr) {
    for (const auto& p : world->Players) {
      const sim::PlayerState& player = *p;
      const bool down = Down(*world, player);
      auto it = _rings.find(player.Id);
      // A player who is no longer down but still has a ring goes on, so the ring can fade out.
      if (!down && it == _rings.end()) continue;
      const platform::Vector3 ground = game::SimSpace::ToWorld(player.Position, 0.0f);
      platform::Vector3 floor = ground;
      floor.y = FloorHeights::At(ground);
      if (it == _rings.end())
        it = _rings
                 .emplace(player.Id, std::make_unique<ReviveRing>(
                                         sim::ToSingle(sim::Tuning::RevivePickupRadius), _parent))
                 .first;
      ReviveRing& ring = *it->second;
      const sim::RunPlayer* member = world->Run != nullptr ? world->Run->For(player.Id) : nullptr;
      float fill = 0.0f;
      int reviver = 0;
      if (down && member != nullptr && member->ReviverId != 0) {
        const int ticks = sim::Tuning::ReviveTicksFor(*world, member);
        // alpha smooths the fill between ticks: with 31 of 60 ticks and alpha 0.5 it is 30.5 / 60,
        // about 0.51. At 0 ticks the sum is below zero and the clamp makes it 0.
        if (ticks > 0)
          fill = std::clamp(
              (static_cast<float>(member->ReviveTicks) - 1.0f + alpha) / static_cast<float>(ticks),
              0.0f, 1.0f);
        if (world->FindPlayer(member->ReviverId) != nullptr) reviver = member->ReviverId;
      }
      ring.Feed(down, floor, fill);
      // The ring and its iterator are invalid after the erase, so the rest of the loop body must
      // be skipped.
      if (!down && ring.Visibility() <= 0.0f) {
        _rings.erase(it);
        ReleaseMark(player.Id);
        LightOff(player.Id, views);
        continue;
      }
      if (PlayerView* view = views ? views(player.Id) : nullptr) {
        // Rings step at the end of Sync, so this is the fill drawn in the previous call.
        const float drawn = std::clamp(ring.Drawn(), 0.0f, 1.0f);
        view->SetReviveLight(
            Mix(ReviveLook::BodyDimColour, ReviveLook::BodyGlowColour, drawn),
            ring.Visibility() *
                (ReviveLook::BodyDim + (ReviveLook::BodyGlow - ReviveLook::BodyDim) * drawn));
        _lit.insert(player.Id);
      }
      auto mark = _marks.find(player.Id);
      // Also true when nobody revives any more, since reviver is then 0.
      if (mark != _marks.end() && mark->second->ReviverId() != reviver) {
        ReleaseMark(player.Id);
        mark = _marks.end();
      }
      PlayerView* reviverView = reviver != 0 && views ? views(reviver) : nullptr;
      if (reviverView != nullptr && mark == _marks.end()) {
        ReviverMark* shared = nullptr;
        // Only marks in use are searched. One that is fading out is no longer in _marks, so a
        // reviver who starts again gets a new one.
        for (const auto& [id, held] : _marks)
          if (held->ReviverId() == reviver) shared = held;
        if (shared == nullptr) {
          _markPool.push_back(std::make_unique<ReviverMark>(reviver, &reviverView->Transform(),
                                                            reviver == localId, _parent));
          shared = _markPool.back().get();
        }
        mark = _marks.emplace(player.Id, shared).first;
      }
      if (mark != _marks.end()) mark->second->Feed(reviver == localId);
    }
  }
  // The result can be ignored: Handle moves a ring to _closing as soon as it closes it, so none in
  // this map is closing.
  for (auto& [id, ring] : _rings) ring->Step(now, deltaTime);
  std::erase_if(_closing, [&](const std::unique_ptr<ReviveRing>& ring) {
    return !ring->Step(now, deltaTime);
  });
  // A mark ends only after its release, and by then no entry in _marks points to it.
  std::erase_if(_markPool, [&](const std::unique_ptr<ReviverMark>& mark) {
    return !mark->Step(now, deltaTime);
  });
}

void ReviveViews::Handle(const sim::SimEvent& e, float now, const PlayerViews& views) {
  if (e.Type == sim::SimEventType::PlayerRevived) {
    auto it = _rings.find(e.Subject);
    if (it != _rings.end()) {
      it->second->Close(now);
      // Moving the ring out of _rings keeps Sync from feeding it while it closes, and leaves the
      // id free for a new ring if the player goes down again.
      _closing.push_back(std::move(it->second));
      _rings.erase(it);
    }
    ReleaseMark(e.Subject);
    LightOff(e.Subject, views);
  } else if (e.Type == sim::SimEventType::ReviveReset) {
    auto it = _rings.find(e.Subject);
    // The ring stays, since the player is still down; only the lost progress runs back from the
    // event's amount.
    if (it != _rings.end()) it->second->Drain(sim::ToSingle(e.Amount), now);
    ReleaseMark(e.Subject);
  }
}

// The outputs are reset first, so they hold defined values even when there is no shown ring and
// the result is false.
bool ReviveViews::Marker(int playerId, float& drawn, bool& lifting, bool& draining) const {
  drawn = 0.0f;
  lifting = false;
  draining = false;
  auto it = _rings.find(playerId);
  if (it == _rings.end() || !it->second->Shown()) return false;
  drawn = it->second->Drawn();
  draining = it->second->Draining();
  lifting = _marks.contains(playerId);
  return true;
}

const ReviverMark* ReviveViews::MarkOf(int playerId) const {
  auto it = _marks.find(playerId);
  return it == _marks.end() ? nullptr : it->second;
}

const ReviveRing* ReviveViews::RingOf(int playerId) const {
  auto it = _rings.find(playerId);
  return it == _rings.end() ? nullptr : it->second.get();
}

void ReviveViews::Clear() {
  _rings.clear();
  // The plain pointers go before the pool that owns the marks.
  _marks.clear();
  _markPool.clear();
  _closing.clear();
  _lit.clear();
}

}  // namespace presentation

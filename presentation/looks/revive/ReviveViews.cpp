/*
 * Mirrors revive progress from the sim as rings on the ground. Sync reads the world, feeds each
 * open ring its place and fill, then steps it; stepping works out fill, opacity and radius and
 * draws them. Handle reacts to events: a finished revive moves its ring from _rings to _closing to
 * play out alone, while a reset starts a drain. Both need times from the same clock, since rings
 * store start times and compare them with now.
 */
#include "presentation/looks/revive/ReviveViews.h"

#include <algorithm>

#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/StandInAssets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/core/UiPalette.h"
#include "presentation/effects/GroundMarks.h"
#include "presentation/looks/ReviveLook.h"
#include "presentation/rooms/FloorHeights.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

using ReviveLook::CloseSeconds;
using ReviveLook::CloseTo;
using ReviveLook::DrainSeconds;
using ReviveLook::FadeSeconds;

// Eases in and out with zero slope at both ends; 0.25 gives 0.0625 * 2.5 = 0.156.
float Smooth(float t) noexcept {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// True for a dead member of a non-practice run while another member still lives, so the last one
// to fall gets no ring.
bool Down(const sim::SimWorld& world, const sim::PlayerState& player) {
  if (world.Run == nullptr || world.Run->Practice != nullptr) return false;
  if (world.Run->For(player.Id) == nullptr || player.Alive()) return false;
  for (const auto& o : world.Players)
    if (const sim::PlayerState& other = *o;
        other.Id != player.Id && other.Alive() && world.Run->For(other.Id) != nullptr)
      return true;
  return false;
}

// The ring's ground: an additive footprint whose rim warms from a dim ember
// to the sweep's colour and whose fill grows out from the body as the revive
// goes.
std::shared_ptr<platform::Material> RingMaterial() {
  // Built on first use and shared by the rings, so values that differ per ring go through each
  // ring's property block, not the material.
  static std::shared_ptr<platform::Material> material = [] {
    platform::EffectShaders::Register();
    return std::make_shared<platform::Material>(platform::EffectShaders::GroundFx, "Revive ring");
  }();
  return material;
}

Colour Mix(Colour a, Colour b, float t) noexcept {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

// Without a parent no object is made; Step still computes its values and Draw returns early.
ReviveRing::ReviveRing(float radius, platform::Transform* parent) : _radius(radius) {
  if (parent == nullptr) return;
  platform::StandInAssets::Register();
  auto& object = platform::GameObject::Create("ReviveRing", parent);
  object.Transform().SetLocalRotation(platform::AngleAxis(90.0f, platform::Axes::Right));
  auto& renderer = object.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Quad"), RingMaterial());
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
  renderer->Transform().SetPosition(at);
  const Colour sweep = ReviveLook::SweepColour;
  Colour idle{UiPalette::Ember.r * 0.45f, UiPalette::Ember.g * 0.4f, UiPalette::Ember.b * 0.35f,
              0.6f};
  Colour colour = Mix(idle, sweep, _drawn);
  colour.a *= _alpha;
  GroundOutline::Paint(*renderer, _block, _drawnRadius, IdleWidth, colour);
  _block.SetFloat("_Fill", 0.35f * _drawn);
  _block.SetFloat("_Progress", _drawn);
  renderer->SetPropertyBlock(_block);
}

void ReviveRing::Feed(bool shown, platform::Vector3 centre, float fill) noexcept {
  _shown = shown;
  _centre = centre;
  _simFill = std::clamp(fill, 0.0f, 1.0f);
}

// Before any drain the start is minus infinity, so t is infinite and the result 0. Halfway through
// a drain from 0.8 it gives 0.4.
float ReviveRing::DrainValue(float now) const noexcept {
  const float t = (now - _drainStart) / DrainSeconds;
  if (!(t < 1.0f)) return 0.0f;
  return _drainFrom * (1.0f - Smooth(t));
}

void ReviveRing::Drain(float from, float now) noexcept {
  // Must read the running drain before the start time is overwritten. A reset from 0.1 while 0.4
  // is still showing restarts at 0.4, so the ring does not jump down.
  _drainFrom = std::clamp(std::max(DrainValue(now), from), 0.0f, 1.0f);
  _drainStart = now;
}

void ReviveRing::Close(float now) noexcept {
  // Later calls keep the first start time, or the closing would begin again.
  if (!Closing()) _closeStart = now;
}

bool ReviveRing::Step(float now, float deltaTime) noexcept {
  float a = 0.0f;
  float radius = _radius;
  if (!Closing()) {
    const float target = _shown ? 1.0f : 0.0f;
    const float step = deltaTime / FadeSeconds;
    _visibility = _visibility < target ? std::min(target, _visibility + step)
                                       : std::max(target, _visibility - step);
    const float drain = DrainValue(now);
    // If lifting resumes mid-drain, the ring follows the drain until the sim's fill overtakes it.
    _drawn = std::max(drain, _simFill);
    _draining = drain > _simFill + 0.001f;
    a = Smooth(_visibility);
  } else {
    const float c = std::max(0.0f, (now - _closeStart) / CloseSeconds);
    if (c >= 1.0f) return false;
    _drawn = 1.0f;
    // _visibility stays frozen while closing, so a ring caught at 0.5 starts from there; midway,
    // alpha is 0.75 of it.
    a = (1.0f - c * c) * _visibility;
    radius = _radius * (1.0f - (1.0f - CloseTo) * Smooth(c));
  }
  _alpha = a;
  _drawnRadius = radius;
  Draw();
  return true;
}

void ReviveViews::Sync(const sim::SimWorld* world, float alpha, float now, float deltaTime) {
  // Ids are gathered first because erasing inside the range loop would invalidate its iterator. A
  // null world drops every open ring, while closing ones still step.
  _scratch.clear();
  for (const auto& [id, ring] : _rings)
    if (world == nullptr || world->FindPlayer(id) == nullptr) _scratch.push_back(id);
  for (int id : _scratch) {
    _rings.erase(id);
    _marks.erase(id);
  }
  if (world != nullptr) {
    for (const auto& p : world->Players) {
      const sim::PlayerState& player = *p;
      const bool down = Down(*world, player);
      auto it = _rings.find(player.Id);
      if (!down && it == _rings.end()) continue;
      const platform::Vector3 ground = game::SimSpace::ToWorld(player.Position, 0.0f);
      platform::Vector3 floor = ground;
      floor.y = FloorHeights::At(ground);
      if (it == _rings.end())
        it = _rings
                 .emplace(player.Id, std::make_unique<ReviveRing>(
                                         sim::ToSingle(sim::Tuning::RevivePickupRadius), _parent))
                 .first;
      const sim::RunPlayer* member = world->Run != nullptr ? world->Run->For(player.Id) : nullptr;
      float fill = 0.0f;
      int reviver = 0;
      if (down && member != nullptr && member->ReviverId != 0) {
        const int ticks = sim::Tuning::ReviveTicksFor(*world, member);
        // Blends from the previous tick's count to the current one: 31 of 60 ticks at alpha 0.5
        // gives 30.5 / 60 = 0.508. The clamp covers a count of 0, where the result can be
        // negative.
        if (ticks > 0)
          fill = std::clamp(
              (static_cast<float>(member->ReviveTicks) - 1.0f + alpha) / static_cast<float>(ticks),
              0.0f, 1.0f);
        if (world->FindPlayer(member->ReviverId) != nullptr) reviver = member->ReviverId;
      }
      it->second->Feed(down, floor, fill);
      // A ring no longer needed lives on until its fade reaches 0. The rest of the pass is then
      // skipped, as the iterator is gone.
      if (!down && it->second->Visibility() <= 0.0f) {
        _rings.erase(it);
        _marks.erase(player.Id);
        continue;
      }
      auto mark = _marks.find(player.Id);
      if (mark != _marks.end() && mark->second != reviver) _marks.erase(mark);
      if (reviver != 0) _marks[player.Id] = reviver;
    }
  }
  for (auto& [id, ring] : _rings) ring->Step(now, deltaTime);
  // The predicate also advances the ring; erase_if calls it once per element, so each steps once
  // per Sync.
  std::erase_if(_closing, [&](const std::unique_ptr<ReviveRing>& ring) {
    return !ring->Step(now, deltaTime);
  });
}

void ReviveViews::Handle(const sim::SimEvent& e, float now) {
  if (e.Type == sim::SimEventType::PlayerRevived) {
    auto it = _rings.find(e.Subject);
    if (it != _rings.end()) {
      it->second->Close(now);
      _closing.push_back(std::move(it->second));
      // The entry now holds a null pointer and must go before Sync uses it; the player can then
      // get a fresh ring while this one closes.
      _rings.erase(it);
    }
    _marks.erase(e.Subject);
  } else if (e.Type == sim::SimEventType::ReviveReset) {
    auto it = _rings.find(e.Subject);
    if (it != _rings.end()) it->second->Drain(sim::ToSingle(e.Amount), now);
    _marks.erase(e.Subject);
  }
}

bool ReviveViews::Marker(int playerId, float& drawn, bool& lifting, bool& draining) const {
  // Outputs are reset first, so a false return leaves them at 0 and false.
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

const ReviveRing* ReviveViews::RingOf(int playerId) const {
  auto it = _rings.find(playerId);
  return it == _rings.end() ? nullptr : it->second.get();
}

void ReviveViews::Clear() {
  _rings.clear();
  _marks.clear();
  _closing.clear();
}

}  // namespace presentation

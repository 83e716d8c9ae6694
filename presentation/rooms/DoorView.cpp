/*
 * Shows the state of a room's doors each frame: gates, portals, braziers, vote markers and the
 * countdown ring. AfterFrame reads the world, decides for each of three slots whether its door is
 * open and in which colour, and hands that to the Show methods. Marker and ring objects are made
 * from the theme kit and made again when the kit changes. Portals and braziers belong to the room;
 * their original look is recorded on first sight so that an empty tint can bring it back.
 */
#include "presentation/rooms/DoorView.h"

#include <cmath>
#include <string>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "presentation/rooms/HubLook.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/RoomViewParts.h"
#include "presentation/rooms/VoteRing.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/tuning/TuningSpells.h"
#include "sim/runs/practice/PracticeArena.h"

namespace presentation {
namespace {

using game::VoteMarkerState;
using platform::Color;

// Two empty tints are equal, an empty one and a colour are not. Colours match when they lie less
// than 1e-5 apart, alpha included.
bool SameTint(const std::optional<Color>& a, const std::optional<Color>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  const Color d = *a - *b;
  return glm::dot(d, d) < 1e-10f;
}

// A start colour that is a gradient has no single alpha, so it counts as opaque.
float AlphaOf(const platform::MinMaxGradient& g) {
  return g.Mode == platform::GradientMode::OneColor || g.Mode == platform::GradientMode::TwoColors
             ? g.ColorMax.a
             : 1.0f;
}

// Records particle systems and, if asked, lights, each list parallel to its colours. It has to run
// before the first tint, or the tint would be stored as the original.
DoorView::Tint Collect(platform::GameObject& root, bool lights) {
  DoorView::Tint tint;
  std::vector<platform::Renderer*> renderers;
  CollectRenderers(root, renderers);
  for (platform::Renderer* renderer : renderers)
    if (auto* system = dynamic_cast<platform::ParticleSystem*>(renderer)) {
      tint.Systems.push_back(system);
      tint.Colours.push_back(system->Main().StartColor.ColorMax);
    }
  if (lights) {
    std::vector<platform::Transform*> stack{&root.Transform()};
    while (!stack.empty()) {
      platform::Transform* t = stack.back();
      stack.pop_back();
      if (auto* light = t->GameObject().GetComponent<platform::Light>()) {
        tint.Lights.push_back(light);
        tint.LightColours.push_back(light->LightColor());
      }
      for (int i = 0; i < t->ChildCount(); ++i) stack.push_back(&t->Child(i));
    }
  }
  return tint;
}

// Depth first, the root itself included; null when the tree has no light.
platform::Light* FirstLight(platform::Transform& root) {
  if (auto* light = root.GameObject().GetComponent<platform::Light>()) return light;
  for (int i = 0; i < root.ChildCount(); ++i)
    if (platform::Light* found = FirstLight(root.Child(i))) return found;
  return nullptr;
}

}  // namespace

// A tint replaces red, green and blue but keeps the particles' present alpha, so faint ones stay
// faint. Lights take the tint whole. Without a tint the recorded colours return.
void DoorView::Tint::Show(const std::optional<Color>& tint) const {
  for (std::size_t i = 0; i < Systems.size(); ++i) {
    // This is a copy, which is why it has to be written back with SetMain.
    platform::MainModule main = Systems[i]->Main();
    if (tint)
      main.StartColor =
          platform::MinMaxGradient(Color(tint->r, tint->g, tint->b, AlphaOf(main.StartColor)));
    else
      main.StartColor = platform::MinMaxGradient(Colours[i]);
    Systems[i]->SetMain(main);
  }
  for (std::size_t i = 0; i < Lights.size(); ++i)
    Lights[i]->SetColor(tint ? *tint : LightColours[i]);
}

DoorView::~DoorView() = default;

// The finale outranks the offered reward. A door outside the offer gets the XP tint, like an
// ordinary one.
Color DoorView::DoorTint(const sim::RunState& run, int door) {
  if (run.Finale()) return NextFloorTint;
  if (door >= 0 && door < static_cast<int>(run.Offer.size())) {
    const sim::RoomReward reward = run.Offer[static_cast<std::size_t>(door)].Reward;
    if (reward == sim::RoomReward::Boss || reward == sim::RoomReward::Finale) return BossTint;
  }
  return XpTint;
}

// Empty in the finale: the braziers keep their own colour there while the portal shows
// NextFloorTint.
std::optional<Color> DoorView::BrazierTint(const sim::RunState& run, int door) {
  if (run.Finale()) return std::nullopt;
  return DoorTint(run, door);
}

// Searches the offer for the door placed in this slot, the reverse of DoorSlotOf. A slot without a
// door answers -1.
int DoorView::DoorAt(const sim::RunState* run, int slot) {
  if (run == nullptr) return -1;
  for (int i = 0; i < static_cast<int>(run->Offer.size()); ++i)
    if (run->DoorSlotOf(i) == slot) return i;
  return -1;
}

bool DoorView::RoomStartedThisFrame() const {
  const game::GameLoop* loop = _runner->Loop();
  if (loop == nullptr) return false;
  for (const sim::SimEvent& e : loop->FrameEvents())
    if (e.Type == sim::SimEventType::RoomStarted) return true;
  return false;
}

// Reports what is drawn, not just what was decided: a seat whose plate is missing or disabled
// reads as hidden.
VoteMarkerState DoorView::MarkerState(int slot, int seat) const {
  if (slot < 0 || slot >= 3 || seat < 0 || seat >= 4 || _doors.empty())
    return VoteMarkerState::Hidden;
  const Door& d = _doors[static_cast<std::size_t>(slot)];
  const auto* plate = d.Plates[static_cast<std::size_t>(seat)];
  if (plate == nullptr || !plate->Enabled()) return VoteMarkerState::Hidden;
  return _shown[static_cast<std::size_t>(slot)][static_cast<std::size_t>(seat)];
}

// A hidden marker is not moved, so this may answer the place it last had.
float DoorView::MarkerOffset(int slot, int seat) const {
  if (slot < 0 || slot >= static_cast<int>(_doors.size()) || seat < 0 || seat >= 4) return 0.0f;
  const platform::Transform* holder =
      _doors[static_cast<std::size_t>(slot)].Holders[static_cast<std::size_t>(seat)];
  return holder != nullptr ? holder->LocalPosition().x : 0.0f;
}

// Both checks are needed. Hiding a slot only deactivates its root and leaves the fill renderer's
// own flag as it was.
bool DoorView::RingShown(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(_doors.size())) return false;
  const Door& d = _doors[static_cast<std::size_t>(slot)];
  platform::GameObject* root = d.Root.Get();
  return root != nullptr && root->ActiveSelf() && d.Fill != nullptr && d.Fill->Enabled();
}

int DoorView::RingVertexCount(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(_doors.size())) return 0;
  const Door& d = _doors[static_cast<std::size_t>(slot)];
  return d.FillMesh != nullptr ? d.FillMesh->VertexCount() : 0;
}

// Must run after the frame's simulation steps, since it reads the events and world they leave
// behind.
void DoorView::AfterFrame() {
  if (_room == nullptr || _runner == nullptr) return;
  // While suppressed, everything keeps the look of the last frame drawn.
  if (_runner->PresentationSuppressed()) return;
  const game::GameLoop* loop = _runner->Loop();
  const sim::SimWorld* world = loop != nullptr ? &loop->World() : nullptr;
  const sim::RunState* run = world != nullptr ? world->Run.get() : nullptr;
  const ThemeKit* kit = _room->Kit();
  // A kit without a marker plate changes nothing, and objects made from an earlier kit stay.
  if (kit != nullptr && kit->MarkerPlate.IsSet() && kit != _madeFrom) {
    Unmake(true);
    Make(*kit);
    _madeFrom = kit;
  }
  // The room on screen must be the one the run is in. Otherwise the run's doors would be drawn on
  // another layout.
  const bool live =
      run != nullptr && _room->Built() && run->Generated && _room->Layout() == run->Layout;
  const float pulse = HubLook::MarkerPulseNow();
  const bool doorsShown = _runner->ClearBeats().Shown(game::ClearBeat::Doors);
  bool practice = false;
  if (live) {
    practice = run->Practice != nullptr;
    // A staged value bypasses the clock, which does not advance meanwhile.
    if (StagedGate) {
      _room->ShowGates(*StagedGate, false);
    } else {
      // While the world is still on the run's start tick, a sealed room's gate rests open; the
      // RoomStarted event then sets it shutting.
      const float open = _gates.Step(
          run->Layout.get(), world->DoorsSealed(), world->Tick == run->StartTick,
          RoomStartedThisFrame(), doorsShown, _runner->ClearBeats().Started(game::ClearBeat::Doors),
          _runner->ObserverCatchingUp(), platform::Time::DeltaTime());
      _room->ShowGates(open, _gates.Shutting());
    }
  } else {
    // Without a matching run there is nothing to seal, so the gates stand open.
    _room->ShowGates(1.0f, false);
  }
  // Slot -1 is none of the three door slots; its braziers always stay banked in their own colour.
  ShowBraziers(-1, false, std::nullopt);
  for (int slot = 0; slot < 3; ++slot) {
    const int door = live ? DoorAt(run, slot) : -1;
    bool open = false;
    std::optional<Color> tint;
    // Practice has no vote: slot 0 alone is open, with its own tint and ring, and its braziers are
    // lit but not tinted.
    if (practice) {
      open = slot == 0;
      if (open) tint = HubLook::PracticeTint;
    } else if (door >= 0 && doorsShown && game::DoorVoteLook::Shown(run, door)) {
      open = true;
      tint = DoorTint(*run, door);
    }
    ShowPortal(_room->DoorAnchor(slot), open, tint);
    ShowBraziers(slot, open, open && !practice ? BrazierTint(*run, door) : std::nullopt);
    if (open && practice)
      ShowPracticeRing(slot, *run, world, pulse);
    else
      ShowDoor(slot, _room->DoorAnchor(slot), open && !practice ? world : nullptr, door, pulse);
  }
}

// Makes the objects for three doors with four seats each. The roots stay inactive until a door is
// shown.
void DoorView::Make(const ThemeKit& kit) {
  // The full circle is the same for every door, so one mesh is shared. Each fill has its own,
  // because its arc changes with that door's countdown.
  _track = std::make_shared<platform::Mesh>("Door Ring Track");
  VoteRing::Arc(*_track, 1.0f);
  _doors.resize(3);
  for (int i = 0; i < 3; ++i) {
    Door& d = _doors[static_cast<std::size_t>(i)];
    auto& root = platform::GameObject::Create("Door Vote " + std::to_string(i), &Transform());
    d.Root = &root;
    for (int j = 0; j < 4; ++j) {
      auto& holder = platform::GameObject::Create("Marker " + std::to_string(j), &root.Transform());
      d.Holders[static_cast<std::size_t>(j)] = &holder.Transform();
      d.Plates[static_cast<std::size_t>(j)] = Plate(kit, holder.Transform(), "Plate");
      if (kit.MarkerRimMesh != nullptr)
        d.Rims[static_cast<std::size_t>(j)] = &VoteRing::Flat(
            holder.Transform(), "Rim", kit.MarkerRimMesh, kit.MarkerGlow, {0.0f, 0.01f, 0.0f});
    }
    // Rim, track and fill lie at 0.01, 0.02 and 0.022, so the flat layers never share a plane and
    // flicker.
    d.Track = &VoteRing::Flat(root.Transform(), "Ring Track", _track, kit.MarkerGlow,
                              {0.0f, 0.02f, 0.0f});
    d.FillMesh = std::make_shared<platform::Mesh>("Door Ring Fill");
    d.FillMesh->MarkDynamic();
    d.Fill = &VoteRing::Flat(root.Transform(), "Ring Fill", d.FillMesh, kit.MarkerGlow,
                             {0.0f, 0.022f, 0.0f});
    // No real fill equals -1, so the first one shown always builds the mesh.
    d.Drawn = -1.0f;
    root.SetActive(false);
  }
}

// A root that is already gone is skipped. With false the objects are left alone and only the
// records are dropped.
void DoorView::Unmake(bool roots) {
  if (roots)
    for (Door& d : _doors)
      if (platform::GameObject* root = d.Root.Get()) platform::Destroy(*root);
  _doors.clear();
  _track = nullptr;
  _shown = {};
}

// Needs a kit whose plate template is set; AfterFrame checks that before Make. The result is null
// if the template holds no mesh renderer.
platform::MeshRenderer* DoorView::Plate(const ThemeKit& kit, platform::Transform& holder,
                                        const char* name) {
  const ThemePiece& piece = kit.MarkerPlate;
  auto& fit = platform::GameObject::Create("Fit", &holder);
  fit.Transform().SetLocalScale(piece.Scale);
  // Centres the piece on the holder and puts its top at MarkerRise. With scale 0.5, height 0.2 and
  // bottom 0.1 the top lies at 0.15, so the piece moves to MarkerRise - 0.15.
  fit.Transform().SetLocalPosition({-piece.Centre.x * piece.Scale.x,
                                    MarkerRise - piece.Scale.y * (piece.Size.y + piece.Bottom),
                                    -piece.Centre.z * piece.Scale.z});
  platform::GameObject& plate =
      platform::Assets::Instantiate(*piece.Template.Get(), &fit.Transform());
  if (name != nullptr) plate.SetName(name);
  plate.SetActive(true);
  auto* renderer = plate.GetComponentInChildren<platform::MeshRenderer>(true);
  if (renderer != nullptr) {
    if (kit.MarkerMaterial != nullptr) renderer->SetMaterial(kit.MarkerMaterial);
    renderer->SetCastShadows(false);
    // Off until ShowDoor finds a visible state for the seat.
    renderer->SetEnabled(false);
  }
  return renderer;
}

// Remembers the last tint per object and answers true only if it changed, sparing a rewrite of
// every particle system each frame. An object not seen before always answers true, even for an
// empty tint.
bool DoorView::Retint(const void* key, const std::optional<Color>& want) {
  auto found = _tinted.find(key);
  if (found != _tinted.end() && SameTint(found->second, want)) return false;
  _tinted[key] = want;
  return true;
}

void DoorView::ShowPortal(platform::Transform* anchor, bool open,
                          const std::optional<Color>& want) {
  if (anchor == nullptr) return;
  platform::Transform* portal = anchor->Find(RoomView::PortalName);
  if (portal == nullptr) return;
  portal->GameObject().SetActive(open);
  auto found = _portals.find(portal);
  if (found == _portals.end())
    found = _portals.emplace(portal, Collect(portal->GameObject(), true)).first;
  if (Retint(portal, want)) found->second.Show(want);
}

// Lit braziers burn at their recorded strength, others at the banked share of it. Flame size and
// light are set on every call, the colour only when it changes.
void DoorView::ShowBraziers(int slot, bool open, const std::optional<Color>& want) {
  const float a = open ? 1.0f : BankedFlame;
  const float b = open ? 1.0f : BankedLight;
  for (int side = 0; side < 2; ++side) {
    platform::GameObject* holder = _room->DoorBrazier(slot, side);
    if (holder == nullptr) continue;
    auto found = _braziers.find(holder);
    if (found == _braziers.end()) {
      Brazier record;
      platform::Transform& t = holder->Transform();
      // The flame is the first direct child with a particle system anywhere beneath it, inactive
      // ones included.
      for (int i = 0; i < t.ChildCount() && record.Flame == nullptr; ++i)
        if (t.Child(i).GameObject().GetComponentInChildren<platform::ParticleSystem>(true) !=
            nullptr)
          record.Flame = &t.Child(i);
      if (record.Flame != nullptr) {
        record.FlameScale = record.Flame->LocalScale();
        // Lights are left out here because the brazier's light is recorded and tinted separately.
        record.Flames = Collect(record.Flame->GameObject(), false);
      }
      record.Light = FirstLight(t);
      if (record.Light != nullptr) {
        record.Intensity = record.Light->Intensity();
        record.LightColour = record.Light->LightColor();
      }
      found = _braziers.emplace(holder, std::move(record)).first;
    }
    Brazier& brazier = found->second;
    // Scaled from the recorded size, not the present one, or the flame would shrink further every
    // frame. The intensity below follows the same rule.
    if (brazier.Flame != nullptr) brazier.Flame->SetLocalScale(brazier.FlameScale * a);
    if (brazier.Light != nullptr) brazier.Light->SetIntensity(brazier.Intensity * b);
    if (Retint(holder, want)) {
      brazier.Flames.Show(want);
      if (brazier.Light != nullptr) brazier.Light->SetColor(want ? *want : brazier.LightColour);
    }
  }
}

// Places the slot's vote objects in front of the door, lines up one marker per visible seat and
// draws the ring. A missing world, anchor, run or arena hides the slot.
void DoorView::ShowDoor(int slot, platform::Transform* anchor, const sim::SimWorld* world, int door,
                        float pulse) {
  if (_doors.empty()) return;
  Door& d = _doors[static_cast<std::size_t>(slot)];
  platform::GameObject* root = d.Root.Get();
  auto& shown = _shown[static_cast<std::size_t>(slot)];
  if (world == nullptr || anchor == nullptr || world->Run == nullptr ||
      world->Run->Arena == nullptr) {
    if (root != nullptr) root->SetActive(false);
    shown.fill(VoteMarkerState::Hidden);
    return;
  }
  const sim::RunState& run = *world->Run;
  if (slot >= static_cast<int>(run.Arena->Doors.size()) || root == nullptr) return;
  root->SetActive(true);
  const sim::DoorSlot& arena = run.Arena->Doors[static_cast<std::size_t>(slot)];
  // The centre lies 0.3 short of the door zone's front, measured along the door's facing.
  const sim::Vec2 centre =
      arena.Position + arena.Facing * (sim::Tuning::DoorZoneFront - sim::FromSingle(0.3f));
  root->Transform().SetLocalPosition(game::SimSpace::ToWorld(centre, 0.0f));
  root->Transform().SetLocalRotation(
      platform::AngleAxis(RoomView::YawToFace(ToV2(arena.Facing)), platform::Axes::Up));
  // The visible seats are counted first, since centring the row needs the total before any marker
  // is placed.
  int visible = 0;
  for (int i = 0; i < 4; ++i) {
    const sim::PlayerState* player = i < static_cast<int>(world->Players.size())
                                         ? world->Players[static_cast<std::size_t>(i)].get()
                                         : nullptr;
    _states[static_cast<std::size_t>(i)] = player != nullptr
                                               ? game::DoorVoteLook::Marker(player, &run, door)
                                               : VoteMarkerState::Hidden;
    shown[static_cast<std::size_t>(i)] = _states[static_cast<std::size_t>(i)];
    if (_states[static_cast<std::size_t>(i)] != VoteMarkerState::Hidden) ++visible;
  }
  // Half the row's length in steps. Three markers sit at +1, 0 and -1 times MarkerSpacing, two at
  // +0.5 and -0.5.
  const float h = static_cast<float>(visible - 1) * 0.5f;
  int k = 0;
  for (int i = 0; i < 4; ++i) {
    const VoteMarkerState state = _states[static_cast<std::size_t>(i)];
    platform::MeshRenderer* plate = d.Plates[static_cast<std::size_t>(i)];
    platform::MeshRenderer* rim = d.Rims[static_cast<std::size_t>(i)];
    const bool on = state != VoteMarkerState::Hidden;
    if (plate != nullptr) plate->SetEnabled(on);
    if (!on) {
      if (rim != nullptr) rim->SetEnabled(false);
      continue;
    }
    d.Holders[static_cast<std::size_t>(i)]->SetLocalPosition(
        {(static_cast<float>(k) - h) * -MarkerSpacing, 0.0f, 0.0f});
    // Counts shown markers, not seats, so a hidden seat leaves no gap in the row.
    ++k;
    const bool voting = state == VoteMarkerState::Voting;
    if (plate != nullptr) {
      // The block is shared with Glow, so it may still hold another renderer's values.
      _block.Clear();
      const Color base = voting ? HubLook::MarkerVoting * pulse : HubLook::MarkerWaiting;
      _block.SetColor("_BaseColor", {base.r, base.g, base.b, 1.0f});
      _block.SetColor("_FlashColor", voting ? HubLook::MarkerShine : HubLook::MarkerGrey);
      _block.SetFloat("_FlashAmount", voting ? pulse * 0.22f : 0.5f);
      plate->SetPropertyBlock(_block);
    }
    if (rim != nullptr) {
      rim->SetEnabled(voting);
      if (voting) Glow(rim, HubLook::MarkerRim * pulse);
    }
  }
  // A staged fill applies only while this door is counting down; otherwise the ring is hidden.
  const float fill = game::DoorVoteLook::Counting(world, door)
                         ? (StagedFill ? *StagedFill : game::DoorVoteLook::Fill(world, door))
                         : 0.0f;
  ShowRing(d, fill, pulse);
}

// Shows the ring alone, without markers. The centre comes from the practice arena, only the
// rotation from the door slot. Without an arena, a layout or made objects nothing changes.
void DoorView::ShowPracticeRing(int slot, const sim::RunState& run, const sim::SimWorld* world,
                                float pulse) {
  if (_doors.empty() || run.Arena == nullptr || slot >= static_cast<int>(run.Arena->Doors.size()))
    return;
  Door& d = _doors[static_cast<std::size_t>(slot)];
  platform::GameObject* root = d.Root.Get();
  if (root == nullptr || run.Layout == nullptr) return;
  const sim::DoorSlot& arena = run.Arena->Doors[static_cast<std::size_t>(slot)];
  const sim::Vec2 centre = sim::PracticeArena::PortalRingCentre(*run.Layout, sim::FromSingle(0.3f));
  root->Transform().SetLocalPosition(game::SimSpace::ToWorld(centre, 0.0f));
  root->Transform().SetLocalRotation(
      platform::AngleAxis(RoomView::YawToFace(ToV2(arena.Facing)), platform::Axes::Up));
  root->SetActive(true);
  for (int i = 0; i < 4; ++i) {
    if (auto* plate = d.Plates[static_cast<std::size_t>(i)]) plate->SetEnabled(false);
    if (auto* rim = d.Rims[static_cast<std::size_t>(i)]) rim->SetEnabled(false);
  }
  // Keeps MarkerState in step with the plates just disabled.
  _shown[static_cast<std::size_t>(slot)].fill(VoteMarkerState::Hidden);
  const float fill = StagedFill ? *StagedFill : game::DoorVoteLook::PracticeFill(world);
  ShowRing(d, fill, pulse);
}

// A fill of zero hides both parts but keeps the mesh and Drawn, so showing the same fill again
// needs no rebuild.
void DoorView::ShowRing(Door& d, float fill, float pulse) {
  const bool on = fill > 0.0f;
  if (d.Track != nullptr) d.Track->SetEnabled(on);
  if (d.Fill != nullptr) d.Fill->SetEnabled(on);
  if (!on) return;
  Glow(d.Track, HubLook::MarkerRim * VoteRing::Track);
  Glow(d.Fill, HubLook::MarkerRim * pulse);
  // Rebuilds the arc only when the fill has really moved. The tolerance is relative, 5e-7 at a
  // fill of 0.5, with a tiny floor so it never becomes zero.
  if (std::abs(fill - d.Drawn) >
      std::max(1e-6f * std::max(std::abs(fill), std::abs(d.Drawn)), 1e-30f)) {
    VoteRing::Arc(*d.FillMesh, fill);
    d.Drawn = fill;
  }
}

// Alpha is always that of MarkerRim, so the pulse or track factor in the colour changes brightness
// and not opacity.
void DoorView::Glow(platform::Renderer* renderer, Color colour) {
  if (renderer == nullptr) return;
  _block.Clear();
  _block.SetColor("_Color", {colour.r, colour.g, colour.b, HubLook::MarkerRim.a});
  renderer->SetPropertyBlock(_block);
}

}  // namespace presentation

// Door bays: the frame, floor and portal of a rift door, the arch of a
// flush door or the recess of a south door, the braziers beside it, and
// the anchor that holds the portal and the gate the door view moves.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/rooms/DoorGate.h"
#include "presentation/rooms/HubLook.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/RoomViewParts.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

using platform::Vector2;
using platform::Vector3;

namespace {

constexpr Vector3 One{1.0f, 1.0f, 1.0f};

// The tolerance scales with the larger value, so near 1 it is about 1e-6. The tiny floor keeps it
// above zero when both inputs are 0; the comparison is strict, so without it 0 would not match 0.
bool Approximately(float a, float b) {
  return std::abs(a - b) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)),
                                    std::numeric_limits<float>::min() * 8.0f);
}

Vector2 BoxCentre(const sim::Box& box) { return (ToV2(box.Min) + ToV2(box.Max)) * 0.5f; }

}  // namespace

// Slot k lives in element k + 1, because element 0 is the entry. With four anchors, slot 2 gives
// element 3 and slot 3 gives null.
platform::Transform* RoomView::DoorAnchor(int slot) const {
  if (slot < 0 || slot + 1 >= static_cast<int>(_doorAnchors.size())) return nullptr;
  platform::GameObject* anchor = _doorAnchors[static_cast<std::size_t>(slot + 1)].Get();
  return anchor != nullptr ? &anchor->Transform() : nullptr;
}

platform::Transform* RoomView::EntryAnchor() const {
  platform::GameObject* anchor = _doorAnchors.empty() ? nullptr : _doorAnchors.front().Get();
  return anchor != nullptr ? &anchor->Transform() : nullptr;
}

// Unlike DoorAnchor, this accepts slot -1, which reads the entry's pair. Side 0 is the left
// brazier and any other value the right; both are null for a bare bay.
platform::GameObject* RoomView::DoorBrazier(int slot, int side) const {
  if (!Built() || slot < -1 || slot + 1 >= static_cast<int>(_bayBraziers.size())) return nullptr;
  const auto& pair = _bayBraziers[static_cast<std::size_t>(slot + 1)];
  return side == 0 ? pair.first : pair.second;
}

float RoomView::BayHalfWidth() const {
  return _kit != nullptr && _kit->RiftBay.IsSet() ? _kit->RiftBay.ScaledSize().x / 2.0f : 3.0f;
}

// Takes an anchor index, not a door slot, so 0 is the entry. A gate that is switched off, or whose
// anchor is, counts as absent and gives null.
platform::Transform* RoomView::Gate(int index) const {
  if (index < 0 || index >= static_cast<int>(_doorAnchors.size())) return nullptr;
  platform::GameObject* anchor = _doorAnchors[static_cast<std::size_t>(index)].Get();
  if (anchor == nullptr) return nullptr;
  platform::Transform* gate = anchor->Transform().Find(GateName);
  return gate != nullptr && gate->GameObject().ActiveInHierarchy() ? gate : nullptr;
}

// Grows the list up to the index and returns an existing anchor untouched, so anchors are reused
// between draws. On an empty list, Anchor(2) makes "Entry", "Door 0" and "Door 1". The gate starts
// hidden and without mesh or material; FitGate supplies those.
platform::GameObject& RoomView::Anchor(int index) {
  while (static_cast<int>(_doorAnchors.size()) <= index) {
    const int count = static_cast<int>(_doorAnchors.size());
    const std::string name = count == 0 ? "Entry" : "Door " + std::to_string(count - 1);
    auto& anchor = platform::GameObject::Create(name, &_doorsRoot->Transform());
    auto& gate = platform::GameObject::Create(std::string(GateName), &anchor.Transform());
    gate.Transform().SetLocalPosition({0.0f, 0.0f, -DoorGate::Inset});
    auto& gateRenderer = gate.AddComponent<platform::MeshRenderer>();
    gateRenderer.SetCastShadows(true);
    gate.SetActive(false);
    if (_kit != nullptr)
      if (platform::GameObject* portal = _kit->RiftPortal.Get()) {
        platform::GameObject& copy = platform::Assets::Instantiate(*portal, &anchor.Transform());
        copy.SetName(std::string(PortalName));
        copy.Transform().SetLocalPosition({0.0f, 0.0f, -_kit->PortalDepth});
        // Bay pieces are turned by the yaw of the reversed facing, while the anchor uses the
        // facing itself. The half turn brings the portal back in line with the frame.
        copy.Transform().SetLocalRotation(platform::AngleAxis(180.0f, platform::Axes::Up));
        copy.SetActive(false);
      }
    _doorAnchors.emplace_back(&anchor);
  }
  return *_doorAnchors[static_cast<std::size_t>(index)].Get();
}

// Bays have to be drawn in index order from 0: the brazier pair is appended, while the anchor is
// looked up by index, and DoorBrazier relies on the two matching.
void RoomView::DrawBay(int index, const sim::DoorSlot& slot) {
  if (slot.Bare) {
    // A bare slot still adds an empty pair and a hidden anchor, otherwise the indices of later
    // bays would shift.
    _bayBraziers.emplace_back(nullptr, nullptr);
    Anchor(index).SetActive(false);
    return;
  }
  const Vector2 position = ToV2(slot.Position);
  const Vector2 facing = ToV2(slot.Facing);
  const float yaw = YawToFace(-facing);
  const bool south = slot.Side == sim::WallSide::South;
  // A flush slot in a kit without an arch piece falls through to the full rift bay below.
  const bool flushArch = slot.Flush && _kit->FlushArch.IsSet();
  if (south) {
    DrawThreshold(slot);
  } else if (flushArch) {
    Put(_kit->FlushArch, position - facing * (_kit->FlushArch.ScaledSize().z / 2.0f), 0.0f, yaw,
        One);
  } else {
    // Moving the centre back by half the scaled depth puts the front face on the slot's position:
    // a bay 2 deep is centred 1 behind it.
    Put(_kit->RiftBay, position - facing * (_kit->RiftBay.ScaledSize().z / 2.0f), 0.0f, yaw, One);
    const ThemePiece& floor = _kit->RiftFloor;
    // The bottom works out as minus the scaled height, which leaves the floor's top at height 0.
    // With Bottom 0.1, Size.y 0.2 and Scale.y 2 it is 0.2 - 0.6 = -0.4, and the piece is 0.4 tall.
    if (floor.IsSet())
      TintFloor(Put(floor, position - facing * (floor.ScaledSize().z / 2.0f),
                    floor.Bottom * floor.Scale.y - floor.Scale.y * (floor.Bottom + floor.Size.y),
                    yaw, One));
  }
  // Reads the focal slot, so that has to be settled before the bays are drawn.
  if (_focalSlot >= 0 && !slot.Flush && !south && _kit->DoorCrown.IsSet())
    Put(_kit->DoorCrown, position - facing * 0.55f, 5.2f, yaw, One);
  platform::GameObject* left =
      Put(_kit->Brazier, BoxCentre(slot.BrazierLeft()), 0.0f, yaw, One, Made(DressBrazier));
  platform::GameObject* right =
      Put(_kit->Brazier, BoxCentre(slot.BrazierRight()), 0.0f, yaw, One, Made(DressBrazier));
  _bayBraziers.emplace_back(left, right);
  // The door view banks and tints their flames and lights.
  for (platform::GameObject* brazier : {left, right})
    if (brazier != nullptr) _apart.push_back(brazier);
  platform::GameObject& anchor = Anchor(index);
  anchor.Transform().SetLocalPosition(game::SimSpace::ToWorld(slot.Position, 0.0f));
  anchor.Transform().SetLocalRotation(platform::AngleAxis(YawToFace(facing), platform::Axes::Up));
  anchor.SetActive(true);
  // Set on every draw, since a reused anchor may have served a bay of the other depth.
  if (platform::Transform* portal = anchor.Transform().Find(PortalName))
    portal->SetLocalPosition(
        {0.0f, 0.0f, -(slot.Flush && flushArch ? _kit->FlushPortalDepth : _kit->PortalDepth)});
  // Must follow Anchor(index), as FitGate indexes the anchor list without a check.
  FitGate(index, slot);
}

void RoomView::DrawThreshold(const sim::DoorSlot& slot) {
  const Vector2 position = ToV2(slot.Position);
  const Vector2 facing = ToV2(slot.Facing);
  // The facing turned a quarter, so (0, 1) gives (1, 0); the tiles and side walls are mirrored
  // along it.
  const Vector2 side(facing.y, -facing.x);
  const float w = sim::ToSingle(sim::Tuning::DoorRecessHalfWidth);
  const float d = sim::ToSingle(sim::Tuning::DoorRecessDepth);
  const ThemePiece& tile = _kit->FloorSmall;
  for (float s : {-1.0f, 1.0f})
    TintFloor(
        Put(tile, position + side * s - facing, tile.Bottom * tile.Scale.y - Surface(), 0.0f, One));
  const ThemePiece& back = _kit->LowWall;
  if (back.IsSet()) {
    const Vector3 b = back.ScaledSize();
    // The fit stretches the wall to 2(w + 1) wide and 1 deep. Its centre lies d + 0.5 back, so its
    // near face closes the recess at depth d.
    Put(back, position - facing * (d + 0.5f), 0.0f, YawToFace(-facing),
        {(w + 1.0f) * 2.0f / b.x, 1.0f, 1.0f / b.z});
  }
  const float t = back.IsSet() ? back.ScaledSize().z : 0.0f;
  // The side walls run from t to d behind the slot: with d = 2 and t = 0.5 they are 1.5 long,
  // centred at 1.25. Stopping below 0.05 also keeps a zero or negative length out of the fit.
  if (d - t < 0.05f || !_kit->LowWallHalf.IsSet()) return;
  const Vector3 h = _kit->LowWallHalf.ScaledSize();
  for (float s : {-1.0f, 1.0f})
    Put(_kit->LowWallHalf, position + side * ((w + 0.5f) * s) - facing * ((d + t) / 2.0f), 0.0f,
        YawToFace(side * s), {(d - t) / h.x, 1.0f, 1.0f / h.z});
}

void RoomView::FitGate(int index, const sim::DoorSlot& slot) {
  platform::Transform* gate =
      _doorAnchors[static_cast<std::size_t>(index)]->Transform().Find(GateName);
  if (gate == nullptr) return;
  auto* renderer = gate->GameObject().GetComponent<platform::MeshRenderer>();
  if (renderer == nullptr) return;
  renderer->SetMesh(slot.Side == sim::WallSide::South ? DoorGate::Low() : DoorGate::Tall());
  // The material is looked up again only when the kit changes or none was found. A kit without a
  // gate material lends the first one on its rift bay.
  if (_gateMaterial == nullptr || _gateKit != _kit) {
    _gateKit = _kit;
    _gateMaterial = _kit->GateMaterial;
    if (_gateMaterial == nullptr && _kit->RiftBay.IsSet()) {
      _tinted.clear();
      CollectRenderers(*_kit->RiftBay.Template.Get(), _tinted);
      if (!_tinted.empty()) _gateMaterial = _tinted.front()->SharedMaterial();
    }
  }
  renderer->SetMaterial(_gateMaterial);
  // Indices from 3 up share the last height; ShowGates clamps the same way.
  _gateHeight[static_cast<std::size_t>(std::min(index, 3))] = DoorGate::HeightFor(slot.Side);
  // No opening matches -1, so the next ShowGates call cannot return early and applies the new mesh
  // and height.
  _gateShown = -1.0f;
}

// The index counts anchors, entry included. A seal box without positive width and height means no
// gate, as does a bare or flush bay.
bool RoomView::Gated(int index) const {
  if (_built == nullptr || index < 0 || index >= static_cast<int>(_built->Seals.size()) ||
      index >= static_cast<int>(_bays.size()))
    return false;
  const sim::DoorSlot& bay = _bays[static_cast<std::size_t>(index)];
  if (bay.Bare || bay.Flush) return false;
  const sim::Box& seal = _built->Seals[static_cast<std::size_t>(index)];
  return seal.Max.X > seal.Min.X && seal.Max.Y > seal.Min.Y;
}

void RoomView::ShowGates(float open, bool shutting) {
  if (!Built()) return;
  // Both values must be unchanged to skip, because the same opening gives a different offset
  // function when shutting.
  if (Approximately(open, _gateShown) && shutting == _gateShutting) return;
  _gateShown = open;
  _gateShutting = shutting;
  for (std::size_t i = 0; i < _doorAnchors.size(); ++i) {
    platform::GameObject* anchor = _doorAnchors[i].Get();
    if (anchor == nullptr) continue;
    platform::Transform* gate = anchor->Transform().Find(GateName);
    if (gate == nullptr) continue;
    // At an opening of 1 or more every gate is hidden, not just moved.
    const bool gated = open < 1.0f && Gated(static_cast<int>(i));
    gate->GameObject().SetActive(gated);
    if (!gated) continue;
    const float h = _gateHeight[std::min<std::size_t>(i, 3)];
    const float y = shutting ? DoorGate::ShutOffset(open, h) : DoorGate::Offset(open, h);
    gate->SetLocalPosition({0.0f, y, -DoorGate::Inset});
  }
}

// Made passes the view as the target, so this static callback can reach the current kit.
void RoomView::DressBrazier(void* target, platform::GameObject& holder) {
  auto& view = *static_cast<RoomView*>(target);
  const ThemeKit& kit = *view._kit;
  const ThemePiece& brazier = kit.Brazier;
  const float sx = brazier.Scale.x;
  const Vector3 c = brazier.Centre;
  // Despite its name, z is the piece's height; z + b is its top in unscaled units.
  const float z = brazier.Size.y, b = brazier.Bottom;
  if (platform::GameObject* flame = kit.BrazierFlame.Get();
      flame != nullptr && !kit.BrazierContainsSource) {
    platform::GameObject& copy = platform::Assets::Instantiate(*flame, &holder.Transform());
    copy.SetName("Brazier Flame");
    copy.SetActive(true);
    // Distances are divided by the brazier's scale so that they keep their size under the scaled
    // holder: at scale 2 the 0.15 drop becomes 0.075 locally. The x scale serves all axes, which
    // presumes a uniform scale.
    copy.Transform().SetLocalPosition({c.x, z + b - BrazierFlameDrop / sx, c.z});
    copy.Transform().SetLocalScale(Vector3(BrazierFlameScale / sx));
    // The scratch list is shared with FitGate, so it is emptied before each use.
    view._tinted.clear();
    CollectRenderers(copy, view._tinted);
    for (platform::Renderer* renderer : view._tinted)
      if (auto* system = dynamic_cast<platform::ParticleSystem*>(renderer)) {
        // The settings are edited in a local and take effect through SetMain.
        platform::MainModule main = system->Main();
        main.StartColor = platform::MinMaxGradient(HubLook::Ember());
        // Cosmetic: unseeded presentation randomness.
        if (system->GameObject().Name() == "Embers")
          main.StartLifetime = platform::MinMaxCurve(platform::Random::Global().Range(0.5f, 0.85f));
        system->SetMain(main);
      }
  }
  if (kit.OverrideBrazierLight)
    AddLight(holder, brazier.LightAnchor, kit.BrazierLightColor, kit.BrazierLightIntensity,
             kit.BrazierLightRange);
  else
    AddLight(holder, {c.x, z + b + BrazierLightRise / sx, c.z - BrazierLightForward / sx},
             HubLook::Ember(), 2.0f, 5.0f);
}

}  // namespace presentation

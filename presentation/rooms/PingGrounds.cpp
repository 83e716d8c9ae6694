/*
 * Draws a ground ring, a stem and a foot mark for live pings, one set of props per player. Show
 * bumps a frame number, draws the listed pings and then switches off props that were not stamped
 * with that number. Props are created on a player's first ping and reused afterwards, with the
 * stem and foot meshes shared and the ring mesh kept per player. All parts use one material and
 * differ through a property block that Paint fills. Should one player have several pings in the
 * list, the last one drawn decides what shows.
 */
#include "presentation/rooms/PingGrounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/pings/PingLook.h"
#include "presentation/rooms/PracticeRings.h"
#include "sim/core/ids/ClassId.h"

namespace presentation {

namespace {

void SetActive(platform::MeshRenderer* renderer, bool active) {
  if (renderer == nullptr) return;
  platform::GameObject& object = renderer->GameObject();
  if (object.ActiveSelf() != active) object.SetActive(active);
}

// A quad 0.2 wide and 1 high with its base at the origin, so the y scale Draw sets is the stem's
// length and the foot end stays put. U runs up the stem and V across it.
platform::MeshPtr StemMesh() {
  auto mesh = std::make_shared<platform::Mesh>("Callout Stem");
  mesh->SetPositions(
      {{0.1f, 0.0f, 0.0f}, {-0.1f, 0.0f, 0.0f}, {0.1f, 1.0f, 0.0f}, {-0.1f, 1.0f, 0.0f}});
  mesh->SetUv0({{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}});
  mesh->SetIndices(0, {0, 2, 1, 1, 2, 3});
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

PingGrounds::PingGrounds(platform::Transform& parent, platform::MaterialPtr material)
    : _material(std::move(material)) {
  _root = &platform::GameObject::Create("Callout grounds", &parent);
}

PingGrounds::~PingGrounds() = default;

// Sixty segments per unit of radius, held between 32 and 160: a ring of 1 gets 60, 0.4 gives 24
// and is raised to 32, 3 gives 180 and is cut to 160.
int PingGrounds::Segments(float ring) noexcept {
  const int n = static_cast<int>(std::nearbyint(ring * 60.0f));
  return std::max(32, std::min(160, n));
}

PingGrounds::Look PingGrounds::LookOf(Colour c, float alpha) noexcept {
  const auto lift = [alpha](float v) { return (v + (1.0f - v) * 0.55f) * 2.2f * alpha; };
  Look look;
  look.Core = {lift(c.r), lift(c.g), lift(c.b), alpha};
  look.Color = {c.r * 1.5f * alpha, c.g * 1.5f * alpha, c.b * 1.5f * alpha, alpha};
  look.Crust = {0.02f * alpha, 0.02f * alpha, 0.03f * alpha, 0.75f * alpha};
  look.Glow = {c.r * 0.7f * alpha, c.g * 0.7f * alpha, c.b * 0.7f * alpha, 0.45f * alpha};
  return look;
}

// Starts at 1 + LandGrowth and eases to 1 at LandSeconds; halfway through, a quarter of the growth
// is left. The clamp holds the ends for ages outside that span.
float PingGrounds::LandScale(float age) noexcept {
  const float t = std::clamp(age / LandSeconds, 0.0f, 1.0f);
  return 1.0f + LandGrowth * (1.0f - t) * (1.0f - t);
}

// The floor of 0.05 keeps the stem from collapsing or pointing downwards when the height is less
// than the gap or the bob dips.
float PingGrounds::StemLength(float height, float age) noexcept {
  return std::max(0.05f, height - StemGap + PingLook::Bob(age));
}

void PingGrounds::Show(const std::vector<LivePing>* live, float now,
                       const platform::Camera* camera) {
  if (_root.Get() == nullptr) return;
  // Must change before the draws, since Draw stamps props with it and the sweep below compares
  // against it.
  ++_frame;
  if (live != nullptr)
    for (const LivePing& ping : *live) Draw(ping, now, camera);
  for (auto& [id, props] : _props) {
    // The ring stands for all three parts here, as Draw switches it on whenever it shows a ping. A
    // null list draws nothing, so the sweep hides everything.
    if (props.Shown == _frame || props.Ring.Get() == nullptr ||
        !props.Ring->GameObject().ActiveSelf())
      continue;
    SetActive(props.Ring.Get(), false);
    SetActive(props.Stem.Get(), false);
    SetActive(props.Foot.Get(), false);
  }
}

void PingGrounds::Draw(const LivePing& ping, float now, const platform::Camera* camera) {
  const float age = now - ping.Born;
  Props& props = PropsFor(ping.PlayerId);
  props.Shown = _frame;
  if (props.Ring.Get() == nullptr || props.Stem.Get() == nullptr || props.Foot.Get() == nullptr)
    return;
  SetActive(props.Ring.Get(), true);
  SetActive(props.Stem.Get(), true);
  // A ping that follows something has no fixed spot to mark, so its foot stays off.
  SetActive(props.Foot.Get(), !ping.Follows());

  // The mesh is rebuilt only when the radius moves by more than 0.005; the landing effect scales
  // the transform instead.
  if (std::abs(props.Radius - ping.Ring) > 0.005f) {
    props.RingMesh = std::make_shared<platform::Mesh>("Callout Ring");
    PracticeRings::Annulus(*props.RingMesh, ping.Ring, RingBand, Segments(ping.Ring));
    props.Ring->SetMesh(props.RingMesh);
    props.Radius = ping.Ring;
  }

  const Look look =
      LookOf(PingLook::PlayerColour(static_cast<sim::ClassId>(ping.Class)), ping.Alpha(now));

  platform::Transform& ring = props.Ring->Transform();
  ring.SetPosition(ping.World + platform::Vector3(0.0f, Raise, 0.0f));
  const float s = LandScale(age);
  ring.SetLocalScale({s, 1.0f, s});
  Paint(*props.Ring, look, RingBand, RingLine);

  platform::Transform& stem = props.Stem->Transform();
  stem.SetPosition(ping.World);
  stem.SetLocalScale({1.0f, StemLength(ping.Height, age), 1.0f});
  // The stem turns about the vertical axis only, so it stays upright. With the camera looking
  // almost straight down the yaw is undefined and the last rotation is kept.
  if (camera != nullptr) {
    const platform::Vector3 forward = camera->Transform().Forward();
    if (forward.x * forward.x + forward.z * forward.z > 1e-6f) {
      const float yaw = std::atan2(forward.x, forward.z) * 180.0f / std::numbers::pi_v<float>;
      stem.SetRotation(platform::AngleAxis(yaw, platform::Axes::Up));
    }
  }
  Paint(*props.Stem, look, StemBand, StemLine);

  if (!ping.Follows()) {
    // Raised slightly so the mark does not flicker against the floor.
    props.Foot->Transform().SetPosition(ping.World + platform::Vector3(0.0f, 0.005f, 0.0f));
    Paint(*props.Foot, look, FootBand, FootLine);
  }
}

void PingGrounds::Paint(platform::MeshRenderer& renderer, const Look& look, float band,
                        float line) {
  // Traded with the renderer so a warm frame allocates nothing.
  renderer.SwapPropertyBlock(_block);
  // The same seven names are written for each part, so whatever values came over with the swapped
  // block are replaced.
  _block.SetColor("_Core", look.Core);
  _block.SetColor("_Color", look.Color);
  _block.SetColor("_Crust", look.Crust);
  _block.SetColor("_Glow", look.Glow);
  _block.SetFloat("_BandWidth", band);
  _block.SetFloat("_LineWidth", line);
  _block.SetFloat("_Flicker", 0.0f);
  renderer.SwapPropertyBlock(_block);
}

PingGrounds::Props& PingGrounds::PropsFor(int playerId) {
  if (const auto found = _props.find(playerId); found != _props.end()) return found->second;
  if (_stemMesh == nullptr) _stemMesh = StemMesh();
  if (_footMesh == nullptr) {
    _footMesh = std::make_shared<platform::Mesh>("Callout Foot");
    PracticeRings::Annulus(*_footMesh, FootRadius, FootBand, 24);
  }
  Props props;
  // The ring starts without a mesh because its radius comes with the ping; Draw supplies it.
  props.Ring = Part("ring", playerId, nullptr);
  props.Stem = Part("stem", playerId, _stemMesh);
  props.Foot = Part("foot", playerId, _footMesh);
  return _props.emplace(playerId, std::move(props)).first->second;
}

platform::MeshRenderer* PingGrounds::Part(const char* suffix, int playerId,
                                          platform::MeshPtr mesh) {
  platform::GameObject& object = platform::GameObject::Create(
      "P" + std::to_string(playerId) + " " + suffix, &_root->Transform());
  auto& renderer = object.AddComponent<platform::MeshRenderer>(std::move(mesh), _material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  // Stays off until Draw switches it on, so an unplaced part is never seen at the root.
  object.SetActive(false);
  return &renderer;
}

// Null both for a player who has never pinged and for one whose props are switched off.
const PingGrounds::Props* PingGrounds::Shown(int playerId) const {
  const auto found = _props.find(playerId);
  if (found == _props.end() || found->second.Ring.Get() == nullptr ||
      !found->second.Ring->GameObject().ActiveSelf())
    return nullptr;
  return &found->second;
}

platform::MeshRenderer* PingGrounds::RingOf(int playerId) const {
  const Props* props = Shown(playerId);
  return props != nullptr ? props->Ring.Get() : nullptr;
}

platform::MeshRenderer* PingGrounds::StemOf(int playerId) const {
  const Props* props = Shown(playerId);
  return props != nullptr ? props->Stem.Get() : nullptr;
}

platform::MeshRenderer* PingGrounds::FootOf(int playerId) const {
  const Props* props = Shown(playerId);
  platform::MeshRenderer* foot = props != nullptr ? props->Foot.Get() : nullptr;
  // Checked separately, because the foot can be off while the ring shows.
  return foot != nullptr && foot->GameObject().ActiveSelf() ? foot : nullptr;
}

// With the root reference empty, a later Show returns at once instead of making new props.
void PingGrounds::Dispose() {
  if (platform::GameObject* root = _root.Get()) platform::Destroy(*root);
  _root = nullptr;
  _props.clear();
  _stemMesh.reset();
  _footMesh.reset();
}

}  // namespace presentation

/*
 * Animates the centrepiece from two inputs, the time and the countdown fill. Configure stores the
 * parts and Initialise captures their rest poses, colours and intensities, to which Animate
 * applies fresh offsets each frame. OnAfterFrame works out the fill from the hub state,
 * SetCountdown stores it and redraws the arc, and Animate then reads it back to smooth the charge
 * and the spin, so that order matters. Sample takes the same path with values given by the caller.
 */
#include "presentation/rooms/SanctuaryHubView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Smoothing.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/rooms/HubLook.h"
#include "presentation/rooms/RoomViewParts.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/tuning/TuningCore.h"

namespace presentation {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

float CountdownSeconds() { return sim::ToSingle(sim::Tuning::VoteCountdownSeconds); }

// Yields nothing when the property is absent or holds something other than a four-part vector;
// callers then fall back to white.
std::optional<platform::Color> ColourOf(const platform::Material& m, std::string_view name) {
  if (const auto v = m.Get(name))
    if (const auto* c = std::get_if<platform::Vector4>(&*v)) return *c;
  return std::nullopt;
}

}  // namespace

void SanctuaryHubView::Configure(const Parts& parts) {
  _crystal = parts.Crystal;
  _cloth = parts.Banners;
  _lanterns.clear();
  for (platform::Light* l : parts.Lanterns) _lanterns.emplace_back(l);
  _inlay = parts.Inlay;
  _waystoneLight = parts.WaystoneLight;
  _motes = parts.Motes;
  _countdown = parts.Countdown;
  _countdownHead = parts.CountdownHead;
  _riftRunes.clear();
  for (platform::Renderer* r : parts.RiftRunes) _riftRunes.emplace_back(r);
  // Without this a second Configure would keep the rest values and meshes of the earlier parts.
  _initialized = false;
  Initialise();
}

// The flag is set only once a crystal is found, so a call made before Configure, such as the one
// from OnCreate, leaves the work for a later call.
void SanctuaryHubView::Initialise() {
  if (_initialized) return;
  platform::Transform* crystal = _crystal.Get();
  if (crystal == nullptr) return;
  _initialized = true;
  _crystalRest = crystal->Position();
  _crystalRestRotation = crystal->LocalRotation();
  _crystalRestScale = crystal->LocalScale();
  std::vector<platform::Renderer*> renderers;
  CollectRenderers(crystal->GameObject(), renderers);
  for (platform::Renderer* r : renderers) {
    const platform::MaterialPtr m = r->SharedMaterial();
    // The first renderer whose material has a glow strength becomes the crystal surface, and the
    // search stops there.
    if (m == nullptr || !m->HasProperty("_GlowStrength")) continue;
    _crystalSurface = r;
    _crystalGlow = m->GetFloat("_GlowStrength");
    _crystalHoney = ColourOf(*m, "_Honey").value_or(platform::Color(1.0f));
    // Starts from the block already on the renderer, so the two values Animate overrides do not
    // discard its other properties.
    _crystalBlock = r->GetPropertyBlock();
    break;
  }
  if (platform::Light* light = crystal->GameObject().GetComponentInChildren<platform::Light>(true);
      light != nullptr && light->Type() == platform::LightType::Point) {
    _crystalLight = light;
    _crystalLightIntensity = light->Intensity();
  }
  _runeColors.clear();
  for (const auto& rune : _riftRunes) {
    platform::Renderer* r = rune.Get();
    const platform::MaterialPtr m = r != nullptr ? r->SharedMaterial() : nullptr;
    // Missing runes and materials still push a colour, because Animate pairs colours with runes by
    // index.
    _runeColors.push_back(m != nullptr ? ColourOf(*m, "_BaseColor").value_or(platform::Color(1.0f))
                                       : platform::Color(1.0f));
  }
  _clothNormals.assign(_cloth.size(), {});
  _clothBounds.assign(_cloth.size(), {});
  for (std::size_t b = 0; b < _cloth.size(); ++b) {
    Cloth& banner = _cloth[b];
    platform::MeshRenderer* filter = banner.Filter.Get();
    // The cloth is deformed only if the mesh has exactly one vertex per rest point. For other
    // banners Animate still moves the trim and emblem.
    if (filter == nullptr || filter->SharedMesh() == nullptr ||
        filter->SharedMesh()->VertexCount() != static_cast<int>(banner.Rest.size()))
      continue;
    // Works on a copy, since writing vertices into the shared mesh would bend everything else that
    // uses it.
    banner.Mesh = std::make_shared<platform::Mesh>(*filter->SharedMesh());
    banner.Mesh->MarkDynamic();
    filter->SetMesh(banner.Mesh);
    banner.Drawn.resize(banner.Rest.size());
    const auto normals = banner.Mesh->Normals();
    _clothNormals[b].assign(normals.begin(), normals.end());
    platform::Bounds bounds = banner.Mesh->Bounds();
    // The sway reaches 0.05 m across and 0.15 m out.
    bounds.Extents += platform::Vector3(0.05f, 0.0f, 0.15f);
    _clothBounds[b] = bounds;
  }
  if (platform::MeshRenderer* countdown = _countdown.Get()) {
    _arc = std::make_shared<platform::Mesh>("Live sanctuary countdown");
    _arc->MarkDynamic();
    countdown->SetMesh(_arc);
    _triangles.clear();
    // Each step along the arc has an outer and an inner vertex, and two triangles join it to the
    // next step. The first quad is 0 1 2 and 1 3 2. With 96 segments the last k is 190, so the
    // highest index is 193, the last of 194 vertices. The list never depends on the fill.
    for (std::uint32_t k = 0; k < 2 * ArcSegments; k += 2)
      _triangles.insert(_triangles.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
  }
  if (platform::Renderer* inlay = _inlay.Get(); inlay != nullptr && inlay->SharedMaterial()) {
    _inlayMaterial = std::make_shared<platform::Material>(*inlay->SharedMaterial());
    inlay->SetMaterial(_inlayMaterial);
  }
  // SetRole returns early for an unchanged role, so the old one is cleared to make the Solo look
  // reach the new parts.
  _role.reset();
  SetRole(game::HubRole::Solo);
  _drawnFill = -1.0f;
  SetCountdown(0.0f);
}

void SanctuaryHubView::SetRole(game::HubRole role) {
  platform::Renderer* inlay = _inlay.Get();
  // Without an inlay the role is not remembered either, and the light and motes stay as they are.
  if (inlay == nullptr || (_role && *_role == role)) return;
  _role = role;
  const bool shown = role != game::HubRole::Solo;
  inlay->SetEnabled(shown);
  if (platform::Light* light = _waystoneLight.Get()) light->SetEnabled(shown);
  const platform::Color gold = HubLook::HostGold();
  const platform::Color deep = ElementPalette::Deepened(gold);
  const bool host = role == game::HubRole::Host;
  // The host tone lies a quarter of the way from the deepened gold to the full gold; other roles
  // get blue.
  const platform::Color tone =
      host ? deep + (gold - deep) * 0.25f : platform::Color(0.18f, 0.55f, 1.0f, 1.0f);
  platform::PropertyBlock block;
  // The blue core is first mixed 30 percent towards white: red 0.18 becomes 0.426, then 0.639
  // after the gain of 1.5.
  const platform::Color core =
      host ? tone * 1.5f : (tone + (platform::Color(1.0f) - tone) * 0.3f) * 1.5f;
  block.SetColor("_Core", {core.r, core.g, core.b, 1.0f});
  const platform::Color colour = host ? deep * 1.3f : tone * 1.3f;
  block.SetColor("_Color", {colour.r, colour.g, colour.b, 1.0f});
  block.SetColor("_Glow", {tone.r, tone.g, tone.b, 0.55f});
  block.SetColor("_Crust", {0.12f, 0.14f, 0.16f, 0.22f});
  inlay->SetPropertyBlock(std::move(block));
  if (platform::Light* light = _waystoneLight.Get()) {
    light->SetColor(tone);
    // Animate pulses an enabled light around the same 2.1, so the two values must change together.
    light->SetIntensity(shown ? 2.1f : 0.0f);
  }
  if (platform::ParticleSystem* motes = _motes.Get()) {
    platform::MainModule main = motes->Main();
    main.StartColor = platform::MinMaxGradient(platform::Color(tone.r, tone.g, tone.b, 0.9f));
    motes->SetMain(main);
    motes->SetRateOverTime(platform::MinMaxCurve(shown ? 24.0f : 0.0f));
    // Clearing after the stop also removes motes already in the air. A system that is already
    // playing is left to run on.
    if (!shown) {
      motes->Stop(true);
      motes->Clear(true);
    } else if (!motes->IsPlaying()) {
      motes->Play(true);
    }
  }
}

void SanctuaryHubView::SetCountdown(float fill) {
  fill = std::clamp(fill, 0.0f, 1.0f);
  // Stored before the early returns below, because Animate needs the fill even when no arc is
  // redrawn.
  _countdownFill = fill;
  if (platform::MeshRenderer* countdown = _countdown.Get();
      countdown != nullptr && countdown->GameObject().ActiveSelf() != (fill > 0.0f))
    countdown->GameObject().SetActive(fill > 0.0f);
  if (fill <= 0.0f) {
    // No clamped fill comes near -1, so the next positive fill always redraws the arc, even if it
    // equals the last one drawn.
    _drawnFill = -1.0f;
    return;
  }
  if (_arc == nullptr || std::abs(fill - _drawnFill) < 1e-6f) return;
  _drawnFill = fill;
  const float span = fill * 2.0f * Pi;
  // The arc lies on the floor heights, over the rift's dais where it crosses it.
  using platform::Vector3;
  const platform::MeshRenderer* countdown = _countdown.Get();
  const Vector3 origin = countdown != nullptr ? countdown->Transform().Position() : Vector3(0.0f);
  const auto onFloor = [&origin](float x, float z) {
    // The height is looked up at the world point, while x and z stay relative to the countdown
    // object.
    return Vector3(x, FloorHeights::At(origin + Vector3(x, 0.0f, z)), z);
  };
  _vertices.clear();
  _uv.clear();
  for (int i = 0; i <= ArcSegments; ++i) {
    // Starts on the positive z axis and turns towards positive x. At a fill of 0.25 the span is a
    // quarter turn, so the last pair lies on the x axis. A smaller fill packs the same 96 segments
    // more tightly.
    const float angle = Pi / 2.0f - span * static_cast<float>(i) / ArcSegments;
    const float c = std::cos(angle), s = std::sin(angle);
    _vertices.push_back(onFloor(c * ArcOuter, s * ArcOuter));
    _vertices.push_back(onFloor(c * ArcInner, s * ArcInner));
    // Measures length along the middle radius from a fixed angle, so a spot on the ring keeps its
    // coordinate as the arc grows.
    _uv.emplace_back(angle * ArcMiddle, 0.0f);
    _uv.emplace_back(angle * ArcMiddle, 1.0f);
  }
  _arc->Clear();
  _arc->SetPositions(_vertices);
  _arc->SetUv0(_uv);
  _arc->SetSubmeshCount(1);
  _arc->SetIndices(0, _triangles);
  _arc->RecalculateBounds();
  // The head sits at the leading end of the arc, raised slightly so that it lies above it.
  if (platform::Transform* head = _countdownHead.Get())
    head->SetLocalPosition(
        onFloor(std::cos(Pi / 2.0f - span) * ArcMiddle, std::sin(Pi / 2.0f - span) * ArcMiddle) +
        Vector3(0.0f, 0.004f, 0.0f));
}

float SanctuaryHubView::CountdownFill() const {
  const game::GameLoop* loop = _runner != nullptr ? _runner->Loop() : nullptr;
  const sim::HubState* hub = loop != nullptr ? loop->World().Hub() : nullptr;
  // Only a running countdown whose voted zone is 0 fills the arc.
  if (hub == nullptr || !hub->Counting() || hub->VotedZone != 0) return 0.0f;
  // Converts seconds to ticks at 30 per second. If the countdown were 10 seconds, that would be
  // 300 ticks, and 75 ticks left would give a fill of 1 - 0.25 = 0.75.
  const float ticks = CountdownSeconds() * 30.0f;
  return 1.0f -
         std::clamp((static_cast<float>(hub->CountdownEndTick) - loop->WarningTick()) / ticks, 0.0f,
                    1.0f);
}

// The role is not read here; it stays as last given to SetRole.
void SanctuaryHubView::OnAfterFrame() {
  Initialise();
  if (!_initialized) return;
  SetCountdown(CountdownFill());
  Animate(platform::Time::ScaledTime(), platform::Time::DeltaTime());
}

void SanctuaryHubView::Sample(float seconds, game::HubRole role, float fill, float deltaSeconds) {
  Initialise();
  SetRole(role);
  SetCountdown(fill);
  Animate(seconds, deltaSeconds);
}

void SanctuaryHubView::Animate(float seconds, float dt) {
  if (!_initialized) return;
  const float target = _countdownFill;
  // Degrees per second, growing with the square of the fill: 45 just above zero, 213.75 at half
  // and 720 at full.
  const float spinTarget = target > 0.0f ? 675.0f * target * target + 45.0f : 0.0f;
  const float c = CountdownSeconds();
  // A step of exactly zero enters neither branch, so charge, speed and angle hold still while time
  // is stopped.
  if (dt > 0.0f) {
    // Follows a running countdown quickly and settles more slowly once it ends.
    _visualCharge = platform::SmoothDamp(_visualCharge, target, _chargeVelocity,
                                         target > 0.0f ? 0.08f : 0.3f, dt);
    _spinSpeed = platform::SmoothDamp(_spinSpeed, spinTarget, _spinAcceleration,
                                      target > 0.0f ? 0.12f : 0.4f, dt);
    _spinAngle = std::fmod(_spinAngle + _spinSpeed * dt, 360.0f);
    // fmod keeps the sign of its input, so a negative angle is brought back into 0 to 360.
    if (_spinAngle < 0.0f) _spinAngle += 360.0f;
  } else if (dt < 0.0f) {
    // A negative step asks for a jump straight to the settled state. The angle is the spin speed
    // summed over the countdown so far: 675 f² + 45, taken over c times f seconds, gives c (45 f +
    // 225 f³), or 270 c degrees at full.
    _visualCharge = target;
    _spinSpeed = spinTarget;
    _chargeVelocity = _spinAcceleration = 0.0f;
    _spinAngle = std::fmod(c * (45.0f * target + 225.0f * target * target * target), 360.0f);
  }
  const float charge = _visualCharge;
  // Charge times c is roughly the seconds elapsed, so this rises from 0 to 1 and falls back once
  // per second of countdown.
  const float beat = 0.5f - 0.5f * std::cos(charge * c * 2.0f * Pi);
  if (platform::Transform* crystal = _crystal.Get()) {
    // Charge lifts the crystal by 0.18 and calms its bobbing from 0.1 at rest to 0.04 at full
    // charge.
    crystal->SetPosition(
        _crystalRest + platform::Vector3(0.0f, 1.0f, 0.0f) *
                           (0.18f * charge + std::sin(1.05f * seconds) *
                                                 (0.1f - 0.06f * std::clamp(charge, 0.0f, 1.0f))));
    crystal->SetLocalRotation(_crystalRestRotation *
                              platform::AngleAxis(_spinAngle, platform::Vector3(0.0f, 1.0f, 0.0f)));
    crystal->SetLocalScale(_crystalRestScale * (1.0f + 0.012f * std::sin(1.1f * seconds) +
                                                charge * (0.04f + 0.008f * beat)));
  }
  if (platform::Renderer* surface = _crystalSurface.Get()) {
    _crystalBlock.SetFloat("_GlowStrength",
                           _crystalGlow + 3.2f * std::pow(charge, 1.4f) + 0.1f * charge * beat);
    _crystalBlock.SetColor("_Honey", _crystalHoney * (1.0f + 1.5f * charge));
    surface->SetPropertyBlock(_crystalBlock);
  }
  if (platform::Light* light = _crystalLight.Get())
    light->SetIntensity(_crystalLightIntensity + charge * (2.0f + 0.1f * beat));
  const float v = std::clamp(std::pow(charge, 1.4f), 0.0f, 1.0f);
  for (std::size_t i = 0; i < _riftRunes.size(); ++i)
    if (platform::Renderer* rune = _riftRunes[i].Get()) {
      const platform::Color base = _runeColors[i];
      // One block serves all the runes, so it is cleared and refilled for each.
      _runeBlock.Clear();
      // Blends from the rune's own colour towards a fixed bright one. With a red of 1 and v at
      // 0.5, red becomes 1 + 5 * 0.5 = 3.5.
      _runeBlock.SetColor("_BaseColor", {base.r + (6.0f - base.r) * v, base.g + (3.2f - base.g) * v,
                                         base.b + (0.8f - base.b) * v, 1.0f});
      rune->SetPropertyBlock(_runeBlock);
    }
  for (std::size_t b = 0; b < _cloth.size(); ++b) {
    Cloth& banner = _cloth[b];
    if (banner.Mesh != nullptr && banner.Drawn.size() == banner.Rest.size()) {
      for (std::size_t i = 0; i < banner.Rest.size(); ++i)
        banner.Drawn[i] = Wind(banner, banner.Rest[i], seconds);
      // Normals stay as captured at rest, and the widened bounds spare a recalculation every
      // frame.
      banner.Mesh->WriteVertices(banner.Drawn, _clothNormals[b], {}, _clothBounds[b]);
    }
    for (std::size_t k = 0; k < banner.Trim.size(); ++k) {
      platform::LineRenderer* trim = banner.Trim[k].Get();
      if (trim == nullptr) continue;
      trim->SetPositionCount(ClothRows);
      for (int l = 0; l < ClothRows; ++l) {
        // The first trim follows column 0 and the second column 12. On row 2 they read rest points
        // 26 and 38. The check below skips rows that a short rest list lacks.
        const std::size_t at = k * (ClothColumns - 1) + static_cast<std::size_t>(ClothColumns * l);
        if (at < banner.Rest.size()) trim->SetPosition(l, Wind(banner, banner.Rest[at], seconds));
      }
    }
    // The emblem goes through the same wind as the cloth, so it stays on the moving surface.
    if (platform::LineRenderer* emblem = banner.Emblem.Get()) {
      emblem->SetPositionCount(static_cast<int>(banner.Glyph.size()));
      for (std::size_t i = 0; i < banner.Glyph.size(); ++i)
        emblem->SetPosition(static_cast<int>(i), Wind(banner, banner.Glyph[i], seconds));
    }
  }
  // The index shifts the phase so that the lanterns do not pulse together; each stays between 3.4
  // and 4.2.
  for (std::size_t i = 0; i < _lanterns.size(); ++i)
    if (platform::Light* lantern = _lanterns[i].Get())
      lantern->SetIntensity(
          4.0f * (0.95f + 0.1f * std::sin(0.65f * seconds + 1.7f * static_cast<float>(i))));
  // Skips a disabled light, whose intensity SetRole has put to zero.
  if (platform::Light* light = _waystoneLight.Get(); light != nullptr && light->Enabled())
    light->SetIntensity(2.1f * (1.0f + 0.14f * std::sin(0.85f * seconds)));
}

platform::Vector3 SanctuaryHubView::Wind(const Cloth& banner, platform::Vector3 p, float seconds) {
  // The weight is 0 from 4.45 above the origin upwards and reaches 1 at 2.7 below that. Squaring
  // it keeps the upper cloth stiff: halfway down w is 0.25, so the sideways sway is at most
  // 0.0125.
  const float w0 = std::clamp((banner.Origin.y + 4.45f - p.y) / 2.7f, 0.0f, 1.0f);
  const float w = w0 * w0;
  return {p.x + w * 0.05f * std::sin(0.8f * seconds + banner.Phase), p.y,
          p.z + w * 0.15f *
                    std::sin(banner.Phase + 2.0f * w + 1.1f * seconds +
                             3.0f * (p.x - banner.Origin.x))};
}

void SanctuaryHubView::OnDestroy() {
  for (Cloth& banner : _cloth) banner.Mesh = nullptr;
  _arc = nullptr;
  _inlayMaterial = nullptr;
}

}  // namespace presentation

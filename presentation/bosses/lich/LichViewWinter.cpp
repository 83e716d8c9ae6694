// Absolute Winter: the gathering warning over the whole arena but the pillar
// shadows, the storm of the burst (tint, blast, mist and snow, never inside
// a shadow), and the pillar shadows themselves: six soft, dark strips on the
// floor behind the grave pillars, laid over the rectangles the simulation
// shelters players in, while the pillars' own engine shadows are switched
// off so no other shadow reads as shelter.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/ShownRoom.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Vector2;
using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
platform::Random& Dice() { return platform::Random::Global(); }

// A vertex colour as the mesh stores it, 8 bits a channel.
float Byte(float v) noexcept { return std::round(Clamp01(v) * 255.0f) / 255.0f; }

// Rounds each channel to the stored step, so an alpha of 0.5 becomes 128/255.
platform::Color ShadowColour(float alpha) {
  const platform::Color c = LichLook::WinterShadow;
  return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(alpha)};
}

// Walks the object and its children, noting each renderer's own setting before switching it off. A
// second walk without a restore between would note false for all of them, and the original
// settings would be lost.
void Casters(platform::GameObject& object,
             std::vector<std::pair<platform::Ref<platform::Renderer>, bool>>& into) {
  for (platform::Renderer* r : object.GetComponents<platform::Renderer>()) {
    into.emplace_back(r, r->CastShadows());
    r->SetCastShadows(false);
  }
  platform::Transform& t = object.Transform();
  for (int i = 0; i < t.ChildCount(); ++i) Casters(t.Child(i).GameObject(), into);
}

}  // namespace

// Drives the whole move from the shown state: the warning while gathering, the storm while
// bursting, and the strips and pillar casters in both. It also has to run outside the move,
// because that is when the strips are switched off and the casters restored.
void LichView::Winter(const sim::BossState& s, const sim::AiState& shown, float tick) {
  const bool winter = shown.State.Attack == AiAttack::AbsoluteWinter;
  const bool gathering = winter && shown.State.Stage == AiStage::Gathering;
  const bool bursting = winter && shown.State.Stage == AiStage::Bursting;
  const bool inWinter = gathering || bursting;
  float progress = 1.0f;
  float secondsLeft = 1.0f;
  if (gathering) {
    const float w = sim::ToSingle(sim::BossLadder::UltimateWindUp(s.Floor));
    const float since = StateClock::Since(shown, tick);
    // A wind-up of zero counts as complete instead of dividing by it. With w = 4 and 1 second
    // gone, progress is 0.25 and 3 seconds are left.
    progress = w > 0.0f ? Clamp01(since / w) : 1.0f;
    secondsLeft = std::max(0.0f, w - since);
  }
  // With the pillars down the span is empty, so the warning has no gaps and no strips are shown.
  const std::span<const Vec2> pillars = s.Pillars ? Pillars(s.Seat) : std::span<const Vec2>();
  const Vec2 light = s.Lich.WinterSeat;
  static const float halfWidth = sim::ToSingle(sim::Tuning::WinterShadowWidth) * 0.5f;
  static const float length = sim::ToSingle(sim::Tuning::WinterShadowLength);
  // The telegraph call below runs in every phase; outside gathering it gets an empty list. Its
  // last argument is set only when the move is over and a cancel was seen.
  _one.clear();
  if (gathering)
    _one.push_back(BossTelegraphs::ArenaShadows(s.Seat, sim::Tuning::BossArenaRadius, pillars,
                                                light, length, halfWidth));
  if (BossTelegraphs* painter = _winter.get()) {
    painter->Telegraph(_one, platform::Color(EnemyLook::TelegraphColour), progress, secondsLeft,
                       !inWinter && _cancelSeen);
    painter->BeginPaint();
    // The storm paints its tint through the same painter, so it runs between BeginPaint and
    // EndPaint. It is given ticks since the burst began, fractions included.
    if (bursting)
      WinterStorm(s, pillars, light, halfWidth, tick - static_cast<float>(shown.StateStartTick));
    painter->EndPaint();
  }
  // The strips reach full strength a third of the way through the wind-up: progress 0.2 gives 0.6.
  // That shows the shelter well before the burst, which keeps them at 1.
  WinterShadows(inWinter ? pillars : std::span<const Vec2>(), light,
                gathering ? Clamp01(3.0f * progress) : 1.0f);
  HidePillarShadows(inWinter);
}

// Everything here follows the time since the burst began: d runs the blast outward, h fades the
// storm at the end of the window, and pulse adds a flicker to the tint and the drifting mist.
void LichView::WinterStorm(const sim::BossState& s, std::span<const Vec2> pillars, Vec2 light,
                           float halfWidth, float elapsedTicks) {
  static const float tickSeconds = sim::ToSingle(sim::Tuning::TickSeconds);
  static const float window = sim::ToSingle(sim::Tuning::UltimateWindowSeconds);
  static const float radius = sim::ToSingle(sim::Tuning::BossArenaRadius);
  static const float length = sim::ToSingle(sim::Tuning::WinterShadowLength);
  // A blended tick may fall just before the state's start, so time is held at zero.
  const float t = std::max(0.0f, tickSeconds * elapsedTicks);
  const float d = Clamp01(t / WinterBlastSeconds);
  // Stays at 1 until the last WinterFadeSeconds of the window, then falls to 0 at its end.
  const float e = Clamp01((window - t) / WinterFadeSeconds);
  const float h = e * e * (3.0f - 2.0f * e);
  // The front starts fast and slows: halfway through the blast it has covered 0.875 of the radius.
  // The floor of 0.3 keeps the first ring from collapsing onto the seat.
  const float reach = std::max(0.3f, radius * (1.0f - (1.0f - d) * (1.0f - d) * (1.0f - d)));
  // The player's flash setting scales the pulse between 35 and 100 percent, so it is softened but
  // not removed.
  const float pulse = LichLook::WinterPulse(elapsedTicks) *
                      (0.35f + 0.65f * Clamp01(game::Preferences::FlashScale()));

  // The tint uses the same shape as the warning, so the floor stays clear in the same places. Its
  // alpha is 0.14 at full storm and up to 0.17 times the pulse more.
  if (BossTelegraphs* painter = _winter.get())
    painter->Paint(BossTelegraphs::ArenaShadows(s.Seat, sim::Tuning::BossArenaRadius, pillars,
                                                light, length, halfWidth),
                   platform::Color(0.38f, 0.67f, 1.0f, 0.14f * h + 0.17f * pulse), 0.0f, 1.0f,
                   true);

  // Capped so that one long frame does not release a great clump of particles.
  const float dt = std::min(platform::Time::DeltaTime(), StormFrameCap);
  const float seatX = sim::ToSingle(s.Seat.X), seatY = sim::ToSingle(s.Seat.Y);
  const Vector3 seat = game::SimSpace::ToWorld(s.Seat, 0.0f);
  platform::ParticleSystem* mist = _parts.Burst.Get();
  if (d < 1.0f && mist != nullptr) {
    for (int k = Owed(_blastMist, 260.0f, dt); k > 0; --k) {
      const float angle = Dice().Range(0.0f, 2.0f * Pi);
      const float dx = std::cos(angle), dy = std::sin(angle);
      // Mist rises a little behind the blast's front, between 75 and 95 percent of its reach.
      const float r = reach * Dice().Range(0.75f, 0.95f);
      const Vec2 at(sim::FromSingle(seatX + dx * r), sim::FromSingle(seatY + dy * r));
      // The simulation's own shelter test decides, so no puff starts where a player is sheltered.
      // A rejected puff is dropped, not placed again, so the shadows thin the count instead of
      // crowding the open floor.
      if (sim::CatacombAttacks::InWinterShadow(s, at)) continue;
      StormMist(at, Vector3(1.6f * dx, 0.5f, 1.6f * dy), 0.8f, Dice().Range(1.4f, 2.2f), 0.42f);
    }
  } else {
    // Clears the blast's counter once it is over, so nothing carries into the next burst.
    _blastMist = 0.0f;
  }
  if (mist != nullptr)
    for (int k = Owed(_stormMist, 55.0f * h, dt); k > 0; --k) {
      const Vec2 at = StormSpot(s, radius);
      if (sim::CatacombAttacks::InWinterShadow(s, at)) continue;
      // Circles the seat with a slight lift; h scales only the rate, so the storm thins out as it
      // fades.
      const Vector3 wind =
          Swirl(seat, game::SimSpace::ToWorld(at, 0.0f), 1.2f) + platform::Axes::Up * 0.15f;
      StormMist(at, wind, 1.2f, Dice().Range(1.6f, 2.4f), 0.24f + 0.06f * pulse);
    }
  if (platform::ParticleSystem* snow = _parts.Glints.Get()) {
    platform::EmitParams p;
    for (int k = Owed(_stormSnow, 120.0f * h, dt); k > 0; --k) {
      const Vec2 at = StormSpot(s, radius);
      if (sim::CatacombAttacks::InWinterShadow(s, at)) continue;
      const Vector3 point = game::SimSpace::ToWorld(at, Dice().Range(0.3f, 2.6f));
      p.Position = point;
      // Snow circles faster than the mist and falls. Swirl ignores height, so the random height of
      // the point does not bend its path.
      p.Velocity = Swirl(seat, point, 4.5f) - platform::Axes::Up * 0.8f;
      p.StartLifetime = Dice().Range(0.5f, 0.8f);
      snow->Emit(p, 1);
    }
  }
}

// One puff at a random low height above the spot. Shelter is not tested here; callers reject
// sheltered spots first.
void LichView::StormMist(Vec2 spot, Vector3 velocity, float life, float size, float alpha) {
  platform::ParticleSystem* mist = _parts.Burst.Get();
  if (mist == nullptr) return;
  platform::EmitParams p;
  p.Position = game::SimSpace::ToWorld(spot, Dice().Range(0.2f, 0.8f));
  p.Velocity = velocity;
  p.StartLifetime = life;
  p.StartSize = size;
  p.StartColor = platform::Color32::From(platform::Color(0.86f, 0.95f, 1.0f, alpha));
  mist->Emit(p, 1);
}

// A random spot on the arena floor around the seat. The square root spreads spots evenly by area,
// where a plain draw would crowd the centre: a draw of 0.25 lands at 0.44 of the radius. The
// factor 0.88 keeps spots off the rim.
Vec2 LichView::StormSpot(const sim::BossState& s, float radius) {
  const float angle = Dice().Range(0.0f, 2.0f * Pi);
  const float r = std::sqrt(Dice().Value()) * radius * 0.88f;
  return {sim::FromSingle(sim::ToSingle(s.Seat.X) + r * std::cos(angle)),
          sim::FromSingle(sim::ToSingle(s.Seat.Y) + r * std::sin(angle))};
}

// A flat wind around the seat, drifting outward by a tenth of its speed. For a point straight
// along X at speed 4.5 it gives 0.45 in X and 4.5 in Z.
Vector3 LichView::Swirl(Vector3 seat, Vector3 point, float speed) {
  const Vector3 flat(point.x - seat.x, 0.0f, point.z - seat.z);
  const float length = std::sqrt(flat.x * flat.x + flat.z * flat.z);
  // At the seat itself there is no outward direction, and dividing by the length would blow up.
  if (length <= 0.01f) return Vector3(0.0f);
  const Vector3 r = flat / length;
  const Vector3 turn(-r.z, 0.0f, r.x);
  return (0.1f * r + turn) * speed;
}

// Shows one strip per pillar, making objects, meshes and material on first use and keeping them
// between casts. No pillars, no strength or no holder switches the renderers off but destroys
// nothing.
void LichView::WinterShadows(std::span<const Vec2> pillars, Vec2 light, float strength) {
  platform::Transform* holder = Shapes();
  if (pillars.empty() || strength <= 0.001f || holder == nullptr) {
    for (const auto& shadow : _shadows)
      if (platform::MeshRenderer* r = shadow.Get()) r->SetEnabled(false);
    return;
  }
  if (_shadowMaterial == nullptr) {
    platform::DangerShaders::Register();
    const platform::ShaderPtr shader =
        platform::Shaders::Find(platform::DangerShaders::ParticleTex);
    // Nothing is kept on failure, so the next call looks for the shader again.
    if (shader == nullptr) return;
    _shadowMaterial = std::make_shared<platform::Material>(shader, WinterShadowMaterialName);
    _shadowMaterial->SetQueue(WinterShadowQueue);
    _shadowMaterial->SetFloat("_SoftFade", 0.0f);
    // Plain alpha blending: this shader does not premultiply, so a source
    // factor of one would tint the floor even at zero strength.
    _shadowMaterial->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
    _shadowMaterial->SetFloat("_DstBlend",
                              static_cast<float>(platform::BlendFactor::OneMinusSrcAlpha));
  }
  const sim::SimWorld* world = _loop != nullptr ? &_loop->World() : nullptr;
  const Vec2 seat = world != nullptr && world->Boss != nullptr ? world->Boss->Seat : Vec2::Zero;
  // Pillar places follow from the seat, so an unchanged light and seat mean the geometry still
  // fits and the meshes are left alone. A strip made in this call is built regardless.
  const bool unchanged = light == _shadowLight && seat == _shadowSeat;
  _shadowLight = light;
  _shadowSeat = seat;
  const int count = std::min(WinterShadowCount, static_cast<int>(pillars.size()));
  for (int i = 0; i < count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    platform::MeshRenderer* renderer = _shadows[k].Get();
    if (renderer == nullptr) {
      platform::GameObject& object = platform::GameObject::Create(WinterShadowName, holder);
      _shadowMeshes[k] = std::make_shared<platform::Mesh>(WinterShadowName);
      renderer = &object.AddComponent<platform::MeshRenderer>(_shadowMeshes[k], _shadowMaterial);
      // The strip is itself a shadow: it must not cast one, nor be darkened by others.
      renderer->SetCastShadows(false);
      renderer->SetReceiveShadows(false);
      _shadows[k] = renderer;
      BuildShadow(*_shadowMeshes[k], object.Transform(), pillars[k], light);
    } else if (!unchanged) {
      BuildShadow(*_shadowMeshes[k], renderer->Transform(), pillars[k], light);
    }
    renderer->SetEnabled(true);
  }
  // The fade lives in the material all strips share, so strength can change each frame without
  // touching a mesh.
  _shadowMaterial->SetColor(ShadowColourId, {1.0f, 1.0f, 1.0f, Clamp01(strength)});
}

// Fills one mesh with the strip and its foot, in coordinates around the pillar. The transform has
// no turn or scale, so directions from the simulation serve directly.
void LichView::BuildShadow(platform::Mesh& mesh, platform::Transform& at, Vec2 pillar, Vec2 light) {
  // Main thread only: the scratch lists trade storage with the meshes.
  static std::vector<Vector3> positions;
  static std::vector<platform::Color> colours;
  static std::vector<Vector2> uv;
  static std::vector<std::uint32_t> indices;
  // After a swap the lists may hold an earlier mesh's data, so they are emptied before filling.
  positions.clear();
  colours.clear();
  uv.clear();
  indices.clear();

  // The simulation's own direction, so the strip lies on its rectangle.
  const Vec2 away = (pillar - light).Normalized();
  const Vector2 d(sim::ToSingle(away.X), sim::ToSingle(away.Y));
  // The strip runs along d; n is d turned a quarter and measures across it.
  const Vector2 n(-d.y, d.x);
  at.SetPosition(game::SimSpace::ToWorld(pillar, ShadowLift));
  at.SetRotation(platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  at.SetLocalScale(Vector3(1.0f));
  const auto local = [](Vector2 p, float lift) { return Vector3(p.x, lift, p.y); };

  const float alpha = LichLook::WinterShadow.a;
  // Vertices go in row by row, four across. The index loops below count on five rows of four, so
  // the station lists and those bounds must change together.
  for (float a : LichLook::ShadowAlongStations)
    for (float c : LichLook::ShadowAcrossStations) {
      positions.push_back(local(d * a + n * c, 0.0f));
      colours.push_back(ShadowColour(alpha * Clamp01(LichLook::ShadowAlpha(a, c))));
    }
  for (std::uint32_t j = 0; j + 1 < 5; ++j)
    for (std::uint32_t k = 1; k < 4; ++k) {
      // p and q are the same column in neighbouring rows. The first cell joins 0, 4, 1 and 1, 4,
      // 5; the grid makes 24 triangles.
      const std::uint32_t p = k - 1 + 4 * j, q = k - 1 + 4 * (j + 1);
      indices.insert(indices.end(), {p, q, p + 1, p + 1, q, q + 1});
    }

  // The foot: the half of an octagon hugging the pillar's square that faces
  // away from the light, so the shadow starts at the stone.
  const float radius = LichLook::ShadowFoot / 0.9238795f;
  std::array<Vector2, 8> octagon{};
  for (int i = 0; i < 8; ++i) {
    const float angle = (22.5f + 45.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
    octagon[static_cast<std::size_t>(i)] = Vector2(std::cos(angle), std::sin(angle)) * radius;
  }
  std::array<Vector2, 16> kept{};
  int m = 0;
  // Cuts the octagon along the line through the pillar across d. Corners with h at or above zero
  // stay, and an edge that crosses the line adds its crossing point.
  for (int i = 1; i <= 8; ++i) {
    const Vector2 from = octagon[static_cast<std::size_t>(i - 1)];
    const Vector2 to = octagon[static_cast<std::size_t>(i % 8)];
    const float h = from.x * d.x + from.y * d.y;
    const float l = to.x * d.x + to.y * d.y;
    if (h >= 0.0f) kept[static_cast<std::size_t>(m++)] = from;
    // With h = 1 and l = -3 the cut lies a quarter of the way along the edge. The signs differ
    // here, so h - l is not zero.
    if ((h >= 0.0f) != (l >= 0.0f))
      kept[static_cast<std::size_t>(m++)] = from + (to - from) * (h / (h - l));
  }
  // Fewer than three points enclose no area. Otherwise the foot is a fan of triangles around the
  // average of its points.
  if (m > 2) {
    Vector2 centre(0.0f);
    for (int i = 0; i < m; ++i) centre += kept[static_cast<std::size_t>(i)];
    centre /= static_cast<float>(m);
    const auto first = static_cast<std::uint32_t>(positions.size());
    // The object already sits at ShadowLift, so only the difference is added to bring the foot to
    // FootLift.
    const float lift = FootLift - ShadowLift;
    positions.push_back(local(centre, lift));
    colours.push_back(ShadowColour(0.9f * alpha));
    for (int i = 0; i < m; ++i) {
      positions.push_back(local(kept[static_cast<std::size_t>(i)], lift));
      colours.push_back(ShadowColour(0.9f * alpha));
    }
    // The modulo closes the fan: with six points the last triangle joins the centre, point 6 and
    // point 1.
    for (std::uint32_t k = 1; k <= static_cast<std::uint32_t>(m); ++k)
      indices.insert(indices.end(),
                     {first, first + k, first + 1 + (k % static_cast<std::uint32_t>(m))});
  }

  // Bounds must be taken before the swap, while the lists still hold this strip.
  Vector3 low = positions.front(), high = positions.front();
  for (const Vector3& p : positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  mesh.SwapDynamic(positions, colours, uv, indices, platform::Bounds::FromMinMax(low, high));
}

// Can be called every frame: it acts only when the wanted state differs from the one in force.
void LichView::HidePillarShadows(bool hide) {
  if (hide == _pillarShadowsHidden) return;
  if (hide) {
    const int frame = platform::Time::FrameCount();
    // While hiding has not yet succeeded the room is looked up only every PillarLookEvery frames.
    // The flag stays false on failure, so later calls try again.
    if (frame - _pillarLookFrame < PillarLookEvery) return;
    _pillarLookFrame = frame;
    const ShownRoom* room = ShownRoom::Find();
    if (room == nullptr || room->GravePillarPieces().empty()) return;
    _pillarCasters.clear();
    for (platform::GameObject* pillar : room->GravePillarPieces())
      if (pillar != nullptr && !pillar->Destroying()) Casters(*pillar, _pillarCasters);
    _pillarShadowsHidden = true;
    return;
  }
  // Puts back each renderer's noted setting, so one that cast no shadow before still casts none.
  // Renderers destroyed since are skipped.
  for (const auto& [renderer, cast] : _pillarCasters)
    if (platform::Renderer* r = renderer.Get()) r->SetCastShadows(cast);
  _pillarCasters.clear();
  _pillarShadowsHidden = false;
  // Sets the last look far back, so the next hide need not wait out the interval.
  _pillarLookFrame = -1000;
}

// Ends the effect but keeps the strips for another cast.
void LichView::EndWinterShadows() {
  WinterShadows({}, Vec2::Zero, 0.0f);
  HidePillarShadows(false);
}

// Full teardown: the casters are restored first, then the strip objects, meshes and material are
// let go. With the references cleared, a later WinterShadows builds everything anew.
void LichView::DestroyWinterShadows() {
  HidePillarShadows(false);
  for (auto& shadow : _shadows) {
    if (platform::MeshRenderer* r = shadow.Get()) platform::Destroy(r->GameObject());
    shadow = nullptr;
  }
  for (auto& mesh : _shadowMeshes) mesh.reset();
  _shadowMaterial.reset();
}

}  // namespace presentation

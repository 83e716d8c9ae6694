/*
 * Draws a dash's ghosts, ground streak and dust from objects that are made once and reused. Play
 * records the start and Update then moves all three effects on from the feet position and the time
 * it is given, so both calls must use the same clock. Ghosts and puffs sit in fixed rings where a
 * new entry overwrites the oldest. The streak and the puffs take turns with one set of build
 * lists, which Upload hands to a mesh and clears. Once Dispose has dropped the root, a later Play
 * builds everything again.
 */
#include "presentation/looks/mage/DashLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {
namespace {

using platform::Vector3;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }

// Distance on the ground plane; height is left out, so a dash over steps or slopes is measured by
// its horizontal travel.
float Flat(Vector3 a, Vector3 b) noexcept {
  const float dx = b.x - a.x, dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Every texel holds f(u, v) in all four channels.
template <class F>
std::shared_ptr<platform::Texture2D> Painted(const char* name, int size, F f) {
  auto texture = std::make_shared<platform::Texture2D>(name, size, size);
  texture->SetWrap(platform::WrapMode::Clamp);
  texture->SetFilter(platform::FilterMode::Bilinear);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size * size * 4));
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      // Samples at texel centres: with size 16 the first column gives u = 0.03125 and the last
      // 0.96875, so the pattern stays symmetric.
      const float u = (static_cast<float>(column) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(row) + 0.5f) / static_cast<float>(size);
      const auto value = static_cast<std::uint8_t>(std::lround(Clamp01(f(u, v)) * 255.0f));
      const auto at = static_cast<std::size_t>((row * size + column) * 4);
      for (int k = 0; k < 4; ++k) bytes[at + static_cast<std::size_t>(k)] = value;
    }
  texture->SetPixels(0, 0, size, size, bytes.data());
  return texture;
}

// Starts switched off; the step methods enable the renderer once there is something to draw.
platform::MeshRenderer& Child(platform::GameObject& root, const char* name,
                              const platform::MeshPtr& mesh, const platform::MaterialPtr& m) {
  platform::GameObject& object = platform::GameObject::Create(name, &root.Transform());
  auto& renderer = object.AddComponent<platform::MeshRenderer>(mesh, m);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  renderer.SetEnabled(false);
  return renderer;
}

}  // namespace

const float DashLook::DashSeconds = sim::ToSingle(sim::Tuning::DashDuration);
std::function<void(int, float, float, float)> DashLook::GhostMeasured;

DashLook::DashLook(std::vector<platform::Ref<platform::Renderer>> body, platform::MaterialPtr shell,
                   platform::MaterialPtr effect)
    : _body(std::move(body)), _shell(std::move(shell)), _fx(std::move(effect)) {
  ReserveBuffers();
  _scratchVerts.reserve(2048);
}

// Room well above the need: the streak takes 16 vertices and 42 indices, ten puffs take 40 and 60.
void DashLook::ReserveBuffers() {
  _vertices.reserve(256);
  _colours.reserve(256);
  _uvs.reserve(256);
  _triangles.reserve(512);
}

DashLook::~DashLook() { Dispose(); }

int DashLook::LiveGhosts() const noexcept {
  int live = 0;
  for (const Ghost& ghost : _ghosts)
    if (ghost.Root.Get() != nullptr && ghost.Root->ActiveSelf()) ++live;
  return live;
}

void DashLook::Build() {
  // Without an effect material the root stays null, and that is what makes Play and Update return
  // early.
  if (_root.Get() != nullptr || _fx == nullptr) return;
  platform::GameObject& root = platform::GameObject::Create("DashLook");
  _root = &root;
  // A parabola across the strip: 1 in the middle, 0.75 at u = 0.25 and 0 at both edges, the same
  // along v.
  _stripTex = Painted("DashStrip", 16, [](float u, float) {
    const float x = 2.0f * u - 1.0f;
    return 1.0f - x * x;
  });
  // A round falloff from 1 at the centre to 0 at the texture's edge, easing at both ends; halfway
  // out it is 0.5. The clamp keeps the corners at 0.
  _puffTex = Painted("DashPuff", 32, [](float u, float v) {
    const float r = Clamp01(2.0f * std::hypot(u - 0.5f, v - 0.5f));
    const float b = 1.0f - r;
    return b * b * (3.0f - 2.0f * b);
  });
  // Each texture goes on its own copy of the effect material, so the one passed in is not changed.
  _flat = std::make_shared<platform::Material>(*_fx);
  _flat->SetTexture("_MainTex", _stripTex);
  _puffMat = std::make_shared<platform::Material>(*_fx);
  _puffMat->SetTexture("_MainTex", _puffTex);
  _shadowMesh = std::make_shared<platform::Mesh>("DashShadow");
  _shadowMesh->MarkDynamic();
  _puffMesh = std::make_shared<platform::Mesh>("DashPuffs");
  _puffMesh->MarkDynamic();
  _shadowRenderer = &Child(root, "Shadow", _shadowMesh, _flat);
  _puffRenderer = &Child(root, "Puffs", _puffMesh, _puffMat);
  // Each upload swaps the build lists with the mesh's: both sets get their
  // room now, so a dash's streak and puffs grow neither.
  for (const platform::MeshPtr& mesh : {_shadowMesh, _puffMesh}) {
    Upload(*mesh);
    ReserveBuffers();
  }
  _scratchMesh = std::make_shared<platform::Mesh>("DashScratch");
  // Without a shell material or body parts the streak and puffs still work; the ghosts stay
  // without a root and Drop skips them.
  if (_shell == nullptr || _body.empty()) return;
  for (Ghost& ghost : _ghosts) {
    platform::GameObject& object = platform::GameObject::Create("DashGhost", &root.Transform());
    ghost.Build(object, _body, _shell, "DashGhostBaked");
    // The fade writes the colour in place from the first dash on.
    for (const auto& ref : ghost.Renderers) {
      ref->SwapPropertyBlock(_block);
      _block.SetColor("_Color", _tint);
      ref->SwapPropertyBlock(_block);
    }
    object.SetActive(false);
  }
}

// Skinned parts are baked in their current pose into the scratch mesh, and their vertices are then
// placed by position and rotation only. Plain meshes go through the full transform, scale
// included. Hidden or inactive parts are skipped, so a ghost has to be active before it is
// measured.
template <class Refs>
bool DashLook::MeasureTop(const Refs& renderers, float& top) {
  bool measured = false;
  top = 0.0f;
  for (const auto& ref : renderers) {
    platform::Renderer* r = ref.Get();
    if (r == nullptr || !r->Enabled() || !r->GameObject().ActiveInHierarchy()) continue;
    const platform::Mesh* mesh = nullptr;
    const platform::Transform& at = r->Transform();
    bool unscaled = false;
    if (auto* skinned = dynamic_cast<platform::SkinnedMeshRenderer*>(r)) {
      skinned->BakeMesh(*_scratchMesh, true);
      mesh = _scratchMesh.get();
      unscaled = true;
    } else if (auto* plain = dynamic_cast<platform::MeshRenderer*>(r)) {
      mesh = plain->SharedMesh().get();
    }
    if (mesh == nullptr) continue;
    _scratchVerts.assign(mesh->Positions().begin(), mesh->Positions().end());
    if (_scratchVerts.empty()) {
      // No vertices to read: the corners of its bounds stand in.
      const platform::Bounds b = mesh->Bounds();
      // The three bits of k choose min or max per axis: k = 5 gives max x, min y, max z.
      for (int k = 0; k < 8; ++k)
        _scratchVerts.emplace_back((k & 1) ? b.Max().x : b.Min().x, (k & 2) ? b.Max().y : b.Min().y,
                                   (k & 4) ? b.Max().z : b.Min().z);
    }
    const platform::Vector3 origin = at.Position();
    const platform::Quaternion turn = at.Rotation();
    for (const Vector3& v : _scratchVerts) {
      const float y = unscaled ? (origin + turn * v).y : at.TransformPoint(v).y;
      // The first vertex sets the top outright, so a body wholly below height 0 is measured
      // correctly instead of being held at the initial 0.
      top = measured ? std::max(top, y) : y;
      measured = true;
    }
  }
  return measured;
}

void DashLook::Burst(int count, float speed, Vector3 at, float now) {
  platform::Random& random = platform::Random::Global();
  for (int i = 0; i < count; ++i) {
    // Writes over the oldest puff, even one still fading, so the pool never grows.
    Puff& puff = _puffs[static_cast<std::size_t>(_nextPuff)];
    _nextPuff = (_nextPuff + 1) % PuffPool;
    const float theta = 2.0f * std::numbers::pi_v<float> * random.Value();
    const float r1 = random.Value(), r2 = random.Value();
    const float c = std::cos(theta), s = std::sin(theta);
    // Varies the speed between 0.6 and 1.4 times the given one: a burst at 0.7 throws puffs at
    // 0.42 to 0.98.
    const float m = (0.6f + 0.8f * r1) * speed;
    puff.Pos = at + Vector3(0.2f * c, 0.1f, 0.2f * s);
    puff.Vel = Vector3(m * c, 0.25f, m * s);
    puff.Size = 0.3f + 0.2f * r2;
    puff.Born = now;
  }
}

void DashLook::Play(Vector3 feet, Colour tint, float now) {
  if (tint.a <= 0.0f) return;
  Build();
  if (_root.Get() == nullptr) return;
  _active = true;
  _start = now;
  _from = feet;
  _tint = tint;
  // Restarts the drop count but leaves ghosts of an earlier dash fading. They read _tint as well,
  // so they take on the new colour.
  _spawned = 0;
  _endPuffs = false;
  _feetX = feet.x;
  _feetY = feet.y;
  _feetZ = feet.z;
  float top = 0.0f;
  MeasureTop(_body, top);
  // The body's height above the feet as the dash begins; Drop lines each ghost's top up with it.
  _standTop = top - feet.y;
  Burst(4, 0.7f, feet, now);
}

void DashLook::Update(float now, Vector3 feet) {
  if (_root.Get() == nullptr) return;
  // Stored before the steps, which all read the feet from these fields.
  _feetX = feet.x;
  _feetY = feet.y;
  _feetZ = feet.z;
  StepGhosts(now);
  StepShadow(now);
  StepPuffs(now);
}

void DashLook::Drop(float now) {
  // Six ghosts hold two full dashes of three, so a second dash does not take over the ghosts of
  // the one just before it.
  Ghost& ghost = _ghosts[static_cast<std::size_t>(_nextGhost)];
  _nextGhost = (_nextGhost + 1) % GhostPool;
  if (ghost.Root.Get() == nullptr) return;
  ghost.Born = now;
  platform::Transform& root = ghost.Root->Transform();
  // The lift below is worked out from a top measured with the root at the origin, so the last
  // drop's lift has to be cleared first.
  root.SetPosition(Vector3(0.0f));
  root.SetRotation(platform::IdentityRotation);
  // Must come before measuring, since MeasureTop ignores inactive objects.
  ghost.Root->SetActive(true);
  _lastSpawnIndex = _spawned;
  ghost.Take();
  float top = 0.0f;
  const bool measured = MeasureTop(ghost.Renderers, top);
  // Moves the copy so its top is as far above the current feet as the body's was at the start.
  // With feet at 0, a starting height of 1.8 and a measured top of 1.5, it goes up by 0.3.
  const float lift = measured ? _feetY + _standTop - top : 0.0f;
  root.SetPosition(Vector3(0.0f, lift, 0.0f));
  if (GhostMeasured)
    GhostMeasured(_lastSpawnIndex, top, top + lift, Flat(_from, Vector3(_feetX, _feetY, _feetZ)));
}

void DashLook::StepGhosts(float now) {
  if (_active && _spawned < GhostCount) {
    const float travelled = Flat(_from, Vector3(_feetX, _feetY, _feetZ));
    // Drops fall due at 0, 1.19 and 2.39 units of travel, so the first comes on the first update.
    // At most one is made per call; after a long frame the others follow on later updates.
    if (travelled >= static_cast<float>(_spawned) * GhostSpacing - 0.01f) {
      Drop(now);
      ++_spawned;
    }
  }
  for (Ghost& ghost : _ghosts) {
    if (ghost.Root.Get() == nullptr || !ghost.Root->ActiveSelf()) continue;
    const float age = now - ghost.Born;
    if (age >= GhostLife) {
      ghost.Root->SetActive(false);
      continue;
    }
    // The fade is squared: at age 0.15 of 0.3, a is 0.5 and the ghost shows a quarter of its
    // starting alpha, 0.2 for an opaque tint.
    const float a = 1.0f - age / GhostLife;
    for (const auto& ref : ghost.Renderers) {
      platform::MeshRenderer* part = ref.Get();
      if (part == nullptr || !part->Enabled()) continue;
      // The first swap takes the part's own block out to be written and the second puts it back,
      // so one shared _block serves all the parts.
      part->SwapPropertyBlock(_block);
      _block.SetColor("_Color", Colour{_tint.r, _tint.g, _tint.b, _tint.a * GhostAlpha * a * a});
      part->SwapPropertyBlock(_block);
    }
  }
}

void DashLook::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // Two triangles sharing the a to c diagonal; the corners must be given in order around the quad.
  for (const std::uint32_t k : {a, b, c, a, c, d}) _triangles.push_back(k);
}

void DashLook::Upload(platform::Mesh& mesh) {
  const platform::Bounds box{Vector3(0.0f), Vector3(500.0f)};
  // The swap returns the mesh's previous lists, so they are cleared for the next build while their
  // capacity is kept. The bounds are a fixed box, not fitted to the vertices.
  mesh.SwapDynamic(_vertices, _colours, _uvs, _triangles, box);
  _vertices.clear();
  _colours.clear();
  _uvs.clear();
  _triangles.clear();
}

void DashLook::StepShadow(float now) {
  platform::MeshRenderer* renderer = _shadowRenderer.Get();
  if (renderer == nullptr) return;
  const Vector3 feet(_feetX, _feetY, _feetZ);
  // Negative while the dash still runs, which holds the fade at 1; after the dash it falls to 0
  // over ShadowFade, reaching 0.5 at 0.3 seconds.
  const float since = now - (_start + DashSeconds);
  const float length = Flat(_from, feet);
  // The length check also keeps the division by length below away from zero.
  if (!_active || since > ShadowFade || length < 0.05f) {
    if (renderer->Enabled()) renderer->SetEnabled(false);
    return;
  }
  const float fade = since <= 0.0f ? 1.0f : 1.0f - since / ShadowFade;
  const float dx = feet.x - _from.x, dz = feet.z - _from.z;
  // The unit vector across the dash on the ground plane, used to widen the streak to both sides.
  const Vector3 side(dz / length, 0.0f, -dx / length);
  _vertices.clear();
  _colours.clear();
  _uvs.clear();
  _triangles.clear();
  for (int i = 0; i < Slices; ++i) {
    const float s = static_cast<float>(i) / static_cast<float>(Slices - 1);
    const Vector3 centre = _from + (feet - _from) * s + Vector3(0.0f, ShadowLift, 0.0f);
    // The streak widens from 0.285 either side at the dash start to 0.95 at the feet, and its
    // alpha rises from 0 there to full here.
    const float w = (0.3f + 0.7f * s) * ShadowHalfWidth;
    const float alpha = fade * std::pow(s, 0.4f) * _tint.a;
    _vertices.push_back(centre - side * w);
    _vertices.push_back(centre + side * w);
    _colours.insert(_colours.end(), 2, platform::Color(0.0f, 0.0f, 0.02f, alpha));
    // u runs across the streak, so the strip texture's soft edges lie along its two sides.
    _uvs.emplace_back(0.0f, 0.5f);
    _uvs.emplace_back(1.0f, 0.5f);
    if (i > 0) {
      // Joins this slice's pair to the previous one: for i = 1, v is 2 and the quad is 0, 1, 3, 2.
      const auto v = static_cast<std::uint32_t>(2 * i);
      Quad(v - 2, v - 1, v + 1, v);
    }
  }
  Upload(*_shadowMesh);
  if (!renderer->Enabled()) renderer->SetEnabled(true);
}

void DashLook::StepPuffs(float now) {
  // The flag lets the closing burst happen once per dash, at wherever the feet are when the dash
  // time has passed.
  if (_active && !_endPuffs && now >= _start + DashSeconds) {
    _endPuffs = true;
    Burst(5, 1.1f, Vector3(_feetX, _feetY, _feetZ), now);
  }
  // With no main camera the puffs lie flat on the ground; otherwise they are turned to face it.
  Vector3 right = platform::Axes::Right, up = platform::Axes::Forward;
  if (platform::Camera* camera = platform::Cameras::Main()) {
    right = camera->Transform().Right();
    up = camera->Transform().Up();
  }
  _vertices.clear();
  _colours.clear();
  _uvs.clear();
  _triangles.clear();
  int drawn = 0;
  for (const Puff& puff : _puffs) {
    const float age = now - puff.Born;
    // Puffs never thrown have Born at minus infinity, so their age is infinite and they fail this
    // test.
    if (!(age >= 0.0f && age < PuffLife)) continue;
    const float t = age / PuffLife;
    // The path of a puff slowing evenly to a stop at the end of its life; over 0.5 seconds it
    // covers 0.25 times its starting velocity.
    const Vector3 centre = puff.Pos + puff.Vel * (age * (1.0f - t / 2.0f));
    const float h = (1.0f + 1.6f * t) * puff.Size * 0.5f;
    const float alpha = 0.55f * (1.0f - t) * (1.0f - t) * _tint.a;
    const auto v = static_cast<std::uint32_t>(_vertices.size());
    _vertices.push_back(centre - right * h - up * h);
    _vertices.push_back(centre + right * h - up * h);
    _vertices.push_back(centre + right * h + up * h);
    _vertices.push_back(centre - right * h + up * h);
    _colours.insert(_colours.end(), 4, platform::Color(0.78f, 0.72f, 0.62f, alpha));
    _uvs.emplace_back(0.0f, 0.0f);
    _uvs.emplace_back(1.0f, 0.0f);
    _uvs.emplace_back(1.0f, 1.0f);
    _uvs.emplace_back(0.0f, 1.0f);
    Quad(v, v + 1, v + 2, v + 3);
    ++drawn;
  }
  if (platform::MeshRenderer* renderer = _puffRenderer.Get()) {
    if (renderer->Enabled() != (drawn > 0)) renderer->SetEnabled(drawn > 0);
    if (drawn > 0) Upload(*_puffMesh);
  }
  // The dash ends only when its closing puffs are gone and the streak has faded, so Active covers
  // both.
  if (_active && _endPuffs && drawn == 0 && now > _start + DashSeconds + ShadowFade)
    _active = false;
}

void DashLook::Dispose() {
  // The ghosts and both meshes' objects go with the root they hang under.
  if (platform::GameObject* root = _root.Get()) platform::Destroy(*root);
  // Empty ghosts let a later Build fill them anew instead of keeping references under the
  // destroyed root.
  for (Ghost& ghost : _ghosts) ghost = Ghost{};
  _root = nullptr;
  _shadowRenderer = nullptr;
  _puffRenderer = nullptr;
  _shadowMesh.reset();
  _puffMesh.reset();
  _scratchMesh.reset();
  _stripTex.reset();
  _puffTex.reset();
  _flat.reset();
  _puffMat.reset();
  _active = false;
}

}  // namespace presentation

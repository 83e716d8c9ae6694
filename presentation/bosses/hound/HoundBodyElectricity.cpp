/*
 * Builds a set of surface-hugging paths on the hound's bones from within Tick, then redraws a core
 * and a halo line along each one. Build finds the bones, SurfaceAnchor drops points onto their
 * meshes, and AddRoute stores each path with its two line renderers under one pool object. Tick
 * turns anchors into world-space knots, picks a jittered span from Noise and hands the points to
 * Paint. The back route has to come first in _routes, because branches read its points and
 * visibility within the same Tick. Stop and OnDisable hide the pool; OnDestroy removes it.
 */
#include "presentation/bosses/hound/HoundBodyElectricity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/kit/Lightning.h"

namespace presentation {

namespace {

using platform::Vector3;

// Returns zero for vectors shorter than about 1e-5 instead of dividing by nearly nothing. Tick
// relies on that zero to notice a degenerate side direction.
inline Vector3 Normalised(Vector3 v) noexcept {
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  if (squared <= 1e-10f) return Vector3{0.0f};
  const float length = std::sqrt(squared);
  return {v.x / length, v.y / length, v.z / length};
}

// Along a polyline of n >= 2 values at share t.
inline Vector3 Along(const Vector3* values, int n, float t) noexcept {
  const float s = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n - 1);
  // Capping at n - 2 keeps values[a + 1] in range at t = 1. With n = 6, t = 0.5 gives s = 2.5, so
  // halfway from value 2 to value 3; t = 1 gives a = 4 and f = 1, the last value exactly.
  const int a = std::min(static_cast<int>(s), n - 2);
  const float f = std::clamp(s - static_cast<float>(a), 0.0f, 1.0f);
  const Vector3 p = values[a];
  const Vector3 q = values[a + 1];
  return {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, p.z + (q.z - p.z) * f};
}

// The nearest hit at distance >= 0 of a ray against a triangle, both faces.
bool RayHit(Vector3 origin, Vector3 dir, Vector3 a, Vector3 b, Vector3 c, float& t) noexcept {
  const Vector3 e1 = b - a;
  const Vector3 e2 = c - a;
  const Vector3 p = glm::cross(dir, e2);
  const float det = glm::dot(e1, p);
  // Only the size of det is tested, not its sign, so back faces count too. A value near zero means
  // the ray runs parallel to the triangle or the triangle has no area.
  if (std::fabs(det) < 1e-6f) return false;
  const float inv = 1.0f / det;
  const Vector3 s = origin - a;
  const float u = glm::dot(s, p) * inv;
  if (u < 0.0f || u > 1.0f) return false;
  const Vector3 q = glm::cross(s, e1);
  const float v = glm::dot(dir, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return false;
  // t is written even when it is negative and the function returns false, so callers must check
  // the result before using it.
  t = glm::dot(e2, q) * inv;
  return t >= 0.0f;
}

// Lowers best to the closest hit on this part's mesh and leaves it alone otherwise, so successive
// calls over several parts keep the overall minimum. origin and dir are in the bone's space, and a
// part without a mesh is skipped.
void Nearest(platform::Transform& bone, const platform::Transform& part, Vector3 origin,
             Vector3 dir, float& best) {
  const auto* renderer = part.GameObject().GetComponent<platform::MeshRenderer>();
  if (renderer == nullptr || renderer->SharedMesh() == nullptr) return;
  const platform::Mesh& mesh = *renderer->SharedMesh();
  // Carries the part's vertices through world space into the bone's space, where the ray lives.
  // Child parts with their own offset, turn or scale are therefore tested where they really sit.
  const platform::Matrix4 m = bone.WorldToLocal() * part.LocalToWorld();
  const auto positions = mesh.Positions();
  for (int sub = 0; sub < mesh.SubmeshCount(); ++sub) {
    const auto indices = mesh.Indices(sub);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      // A triangle that points past the vertex array is dropped rather than read out of bounds.
      if (indices[i] >= positions.size() || indices[i + 1] >= positions.size() ||
          indices[i + 2] >= positions.size())
        continue;
      const Vector3 a = Vector3(m * platform::Vector4(positions[indices[i]], 1.0f));
      const Vector3 b = Vector3(m * platform::Vector4(positions[indices[i + 1]], 1.0f));
      const Vector3 c = Vector3(m * platform::Vector4(positions[indices[i + 2]], 1.0f));
      float t = 0.0f;
      if (RayHit(origin, dir, a, b, c, t) && t < best) best = t;
    }
  }
}

}  // namespace

Vector3 HoundBodyElectricity::Anchor::Position() const {
  return Bone != nullptr ? Bone->TransformPoint(Offset) : Offset;
}

Vector3 HoundBodyElectricity::Anchor::Outward() const {
  return Normalised(Bone != nullptr ? Bone->TransformDirection(Normal) : Normal);
}

// Hashes the two integers with wrapping unsigned arithmetic, so it needs no stored state. The
// folded 16-bit result runs from 0 to 65535, and 65535 / 32767.5 - 1 gives exactly 1 at the top
// end.
float HoundBodyElectricity::Noise(std::int64_t frame, std::int64_t point) noexcept {
  std::uint32_t h = static_cast<std::uint32_t>(frame) * 374761393u +
                    static_cast<std::uint32_t>(point) * 668265263u;
  h ^= h >> 13;
  h *= 1274126177u;
  return static_cast<float>((h >> 16) ^ (h & 0xFFFFu)) / 32767.5f - 1.0f;
}

// Handles the sizes Along cannot: an empty list gives zero and a single value is returned for any
// t.
Vector3 HoundBodyElectricity::SampleVector(const std::vector<Vector3>& values, float t) noexcept {
  const int n = static_cast<int>(values.size());
  if (n == 0) return Vector3{0.0f};
  if (n == 1) return values[0];
  return Along(values.data(), n, t);
}

// Works in the bone's local space, and outward should be unit length, since clearance and the ray
// distance are both measured along it. Only the bone and its direct children are searched, not
// deeper descendants.
HoundBodyElectricity::Anchor HoundBodyElectricity::SurfaceAnchor(platform::Transform& bone,
                                                                 Vector3 point, Vector3 outward,
                                                                 float clearance) {
  // The ray starts 6 units outside and travels back in, so its first hit is the outermost surface.
  // For a point at y = 3.1 with outward up it starts at 9.1; a surface at 3.3 gives best = 5.8,
  // and a clearance of 0.22 puts the anchor at 3.52.
  const Vector3 origin = point + 6.0f * outward;
  const Vector3 dir = -outward;
  float best = std::numeric_limits<float>::infinity();
  Nearest(bone, bone, origin, dir, best);
  for (int i = 0; i < bone.ChildCount(); ++i) Nearest(bone, bone.Child(i), origin, dir, best);
  // With no hit, best is still infinite and the given point itself is lifted by the clearance.
  const Vector3 hit = std::isfinite(best) ? origin + dir * best : point;
  return {&bone, hit + outward * clearance, outward};
}

// Ignored once the pool exists, because the line renderers have already been created with the
// earlier material.
void HoundBodyElectricity::Configure(const platform::MaterialPtr& material) {
  if (Built()) return;
  _material = material;
}

// Needs _pool and _material to be set, which Build does before its first call. Knots and Normals
// are sized to the final anchor count here, and Tick writes into them by index.
void HoundBodyElectricity::AddRoute(const std::string& name, bool branch, int join,
                                    std::vector<Anchor> anchors) {
  Route route;
  route.Name = name;
  route.Branch = branch;
  route.Join = join;
  // Routes that start on the spine are resampled to one anchor per drawn point and projected
  // again, so the line hugs the surface between the coarse anchors. Other routes keep their few
  // anchors, which may lie on several bones; the interpolation here mixes offsets and so is only
  // valid within one bone.
  if (!anchors.empty() && anchors[0].Bone != nullptr &&
      anchors[0].Bone->GameObject().Name() == "Spine" && anchors.size() >= 2) {
    const int n = static_cast<int>(anchors.size());
    std::vector<Anchor> resampled;
    resampled.reserve(Points);
    for (int k = 0; k < Points; ++k) {
      // Spreads 17 samples over the n - 1 segments. With six anchors, k = 8 gives s = 2.5, midway
      // between anchors 2 and 3.
      const float s = static_cast<float>(k) / 16.0f * static_cast<float>(n - 1);
      const int a = std::min(static_cast<int>(std::floor(s)), n - 2);
      const float f = std::clamp(s - static_cast<float>(a), 0.0f, 1.0f);
      const Anchor& from = anchors[static_cast<std::size_t>(a)];
      const Anchor& to = anchors[static_cast<std::size_t>(a + 1)];
      resampled.push_back(SurfaceAnchor(*from.Bone, from.Offset + (to.Offset - from.Offset) * f,
                                        Normalised(from.Normal + (to.Normal - from.Normal) * f),
                                        0.22f));
    }
    anchors = std::move(resampled);
  }
  route.Anchors = std::move(anchors);
  route.Knots.assign(route.Anchors.size(), Vector3{0.0f});
  route.Normals.assign(route.Anchors.size(), Vector3{0.0f});
  platform::Transform& pool = *_pool;
  platform::LineRenderer& core =
      Lightning::Line(pool, "Electric" + name + "Core", _material, Points);
  platform::LineRenderer& halo =
      Lightning::Line(pool, "Electric" + name + "Halo", _material, Points);
  const platform::Material& m = *_material;
  platform::PropertyBlock block;
  const auto set = [&](const char* key, float value) {
    // Only properties the material declares are written, since Configure may supply a material
    // with a different shader.
    if (m.HasProperty(key)) block.SetFloat(key, value);
  };
  if (m.HasProperty("_Color")) block.SetColor("_Color", {1.0f, 1.0f, 1.0f, 1.0f});
  set("_Speed", 0.0f);
  set("_Frequency", 0.0f);
  set("_Intensity", 1.6f);
  set("_Core", 1.2f);
  core.SetPropertyBlock(block);
  set("_Intensity", 1.3f);
  set("_Core", 0.0f);
  set("_Tightness", 3.0f);
  // The block is reused after the core, so the halo also carries the colour, speed and frequency
  // set above; only intensity, core and tightness differ.
  halo.SetPropertyBlock(block);
  route.Core = core;
  route.Halo = halo;
  _routes.push_back(std::move(route));
}

// Returns false if a required bone or the fallback shader is missing. Both checks come before the
// pool is created, so Built() stays false and the next Tick tries again.
bool HoundBodyElectricity::Build() {
  platform::Transform& root = Transform();
  platform::Transform* spine = root.Find("Spine");
  platform::Transform* head = root.Find("Spine/Head");
  platform::Transform* tail = root.Find("Spine/Tail");
  if (spine == nullptr || head == nullptr || tail == nullptr) return false;
  if (_material == nullptr) {
    if (_fallback == nullptr) {
      // The beam schema comes with the effect shaders; once a body.
      platform::EffectShaders::Register();
      platform::ShaderPtr shader = platform::Shaders::Find(FallbackShader);
      if (shader == nullptr) return false;
      _fallback = std::make_shared<platform::Material>(shader, "Hound electricity fallback");
    }
    _material = _fallback;
  }
  platform::GameObject& pool = platform::GameObject::Create("BodyElectricity", &root);
  _pool = pool.Transform();
  _routes.clear();
  // Room for every route: the back, four per side, four legs and the rump branch, 1 + 8 + 4 + 1 =
  // 14.
  _routes.reserve(RouteSlots);
  // Taken while the list is empty, so it is 0 and matches the Back route added next. Adding
  // another route before Back would break both the index and the drawing order the branches need.
  _back = static_cast<int>(_routes.size());
  const Vector3 forward{0.0f, 0.0f, 1.0f};
  const auto at = [&](platform::Transform& bone, float x, float y, float z,
                      Vector3 outward = {0, 1, 0}) {
    const float clearance = &bone == spine ? 0.22f : 0.055f;
    return SurfaceAnchor(bone, {x, y, z}, outward, clearance);
  };
  platform::Transform& s = *spine;
  AddRoute("Back", false, 0,
           {at(s, -0.05f, 3.1f, 0.9f), at(s, 0.05f, 3.0f, 0.4f), at(s, -0.05f, 2.9f, -0.1f),
            at(s, 0.05f, 2.8f, -0.65f), at(s, -0.05f, 2.6f, -1.2f), at(s, 0.05f, 2.5f, -1.8f)});
  platform::Transform* mid = tail->Find("Mid");
  // Missing tail segments are tolerated: the anchors below fall back to the tail bone with offsets
  // of their own.
  platform::Transform* tip = mid != nullptr ? mid->Find("Tip") : nullptr;
  for (const float side : {-1.0f, 1.0f}) {
    const std::string name = side < 0.0f ? "Left" : "Right";
    AddRoute("Head" + name, false, 0,
             {at(*head, 0.18f * side, 0.5f, -0.1f), at(*head, 0.25f * side, 0.4f, 0.25f),
              at(*head, 0.2f * side, 0.3f, 0.65f)});
    AddRoute("Flank" + name, false, 0,
             {at(s, 0.5f * side, 2.7f, 0.95f), at(s, 0.72f * side, 2.6f, 0.55f),
              at(s, 0.6f * side, 2.5f, 0.1f), at(s, 0.4f * side, 2.4f, -0.5f),
              at(s, 0.35f * side, 2.3f, -1.1f), at(s, 0.4f * side, 2.2f, -1.9f)});
    AddRoute("Tail" + name, false, 0,
             {at(*tail, 0.09f * side, 0.3f, -0.08f), at(*tail, 0.1f * side, 0.3f, -0.44f),
              at(mid != nullptr ? *mid : *tail, 0.08f * side, 0.3f, -0.15f),
              tip != nullptr ? at(*tip, 0.045f * side, 0.2f, -0.4f)
                             : at(*tail, 0.045f * side, 0.2f, -1.5f)});
    // The join is an index into the back route's 17 drawn points. The left branch springs from
    // point 3 and the right from point 5, so the two don't leave the back at the same spot.
    AddRoute("ShoulderBranch" + name, true, side < 0.0f ? 3 : 5,
             {at(s, 0.12f * side, 3.0f, 0.7f), at(s, 0.4f * side, 2.9f, 0.5f),
              at(s, 0.68f * side, 2.6f, 0.3f), at(s, 0.8f * side, 2.4f, 0.05f)});
  }
  for (int n = 0; n < 4; ++n) {
    platform::Transform* leg = s.Find("Leg" + std::to_string(n));
    platform::Transform* shin = leg != nullptr ? leg->Find("Shin") : nullptr;
    platform::Transform* paw = shin != nullptr ? shin->Find("Paw") : nullptr;
    // A leg with any link of its chain missing gets no route, so RouteCount() can be below
    // RouteSlots.
    if (paw == nullptr) continue;
    const float m = n % 2 == 1 ? 1.0f : -1.0f;
    AddRoute("Leg" + std::to_string(n), false, 0,
             {at(*leg, 0.08f * m, -0.1f, 0.3f, forward), at(*leg, 0.08f * m, -0.5f, 0.25f, forward),
              at(*shin, 0.06f * m, -0.15f, 0.25f, forward),
              at(*shin, 0.06f * m, -0.5f, 0.3f, forward), at(*paw, 0.1f * m, 0.28f, 0.1f)});
  }
  AddRoute("RumpBranch", true, 12,
           {at(s, -0.4f, 2.4f, -1.45f), at(s, 0.0f, 2.5f, -1.7f), at(s, 0.4f, 2.4f, -1.95f)});
  return true;
}

void HoundBodyElectricity::Paint(platform::LineRenderer& line, const Route& route, float width,
                                 float alpha) {
  // Switched on or off once by the caller: a toggle each frame costs a
  // lifecycle pass.
  line.SetWidthMultiplier(width);
  // Both ends get the same colour and alpha, so fading is uniform along the line.
  _gradient.Set({Arc.r, Arc.g, Arc.b, alpha}, {Arc.r, Arc.g, Arc.b, alpha});
  line.SetGradient(_gradient);
  if (line.PositionCount() != Points) line.SetPositionCount(Points);
  for (int k = 0; k < Points; ++k) line.SetPosition(k, route.Points[static_cast<std::size_t>(k)]);
}

void HoundBodyElectricity::Tick(float time, float energy, float opacity) {
  if (!Enabled() || !GameObject().ActiveInHierarchy()) return;
  if (!Built() && !Build()) return;
  platform::Transform* pool = _pool.Get();
  if (pool == nullptr) return;
  // Wakes the pool again after OnDisable or Stop has hidden it and the component has been
  // re-enabled.
  if (!pool->GameObject().ActiveSelf()) pool->GameObject().SetActive(true);
  energy = std::clamp(energy, 0.0f, 1.0f);
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  const Vector3 right = Transform().Right();
  bool backShown = false;
  for (std::size_t r = 0; r < _routes.size(); ++r) {
    Route& route = _routes[r];
    const auto i = static_cast<std::int64_t>(r);
    const bool back = static_cast<int>(r) == _back;
    // Anchors on one bone share its placement, read once.
    const platform::Transform* bone = nullptr;
    platform::Matrix4 place(1.0f);
    platform::Quaternion turn = platform::IdentityRotation;
    for (std::size_t a = 0; a < route.Anchors.size(); ++a) {
      const Anchor& anchor = route.Anchors[a];
      // An anchor without a bone uses its offset and normal as they are, and leaves the cached
      // bone placement valid for the next anchor.
      if (anchor.Bone == nullptr) {
        route.Knots[a] = anchor.Position();
        route.Normals[a] = anchor.Outward();
        continue;
      }
      if (anchor.Bone != bone) {
        bone = anchor.Bone;
        place = bone->LocalToWorld();
        turn = bone->Rotation();
      }
      route.Knots[a] = Vector3(place * platform::Vector4(anchor.Offset, 1.0f));
      route.Normals[a] = Normalised(turn * anchor.Normal);
    }
    // d is the redraw step and c the progress through it, from 0 up to 1. The 0.137 per route
    // staggers the changes: at time 0.5, route 2 has b = 7.274, so step 7 at 0.274.
    const float b = 14.0f * time + 0.137f * static_cast<float>(r);
    const float floored = std::floor(b);
    const auto d = static_cast<std::int64_t>(floored);
    const float c = b - floored;
    float start = 0.0f;
    float length = 1.0f;
    if (route.Branch) {
      const Route& spine = _routes[static_cast<std::size_t>(_back)];
      // Pins the branch's first knot to the back bolt's jittered point from this same Tick,
      // replacing the anchor's own position. A branch also keeps the full span from 0 to 1, so it
      // starts on that point.
      route.Knots[0] =
          spine.Points[static_cast<std::size_t>(std::clamp(route.Join, 0, Points - 1))];
    } else {
      // The span covers 0.78 to 0.96 of the path, and start stays within what is left, so start +
      // length never passes the end.
      length = 0.78f + 0.18f * (0.5f + 0.5f * Noise(d, 31 * i));
      start = (0.5f + 0.5f * Noise(d, 17 * i)) * (1.0f - length);
    }
    const Vector3* knots = route.Knots.data();
    const Vector3* normals = route.Normals.data();
    const int count = static_cast<int>(route.Knots.size());
    for (int k = 0; k < Points; ++k) {
      const float o = start + length * static_cast<float>(k) / 16.0f;
      const Vector3 p = Along(knots, count, o);
      // Sampling 0.01 to either side, held within the path, gives a direction even at the two
      // ends.
      const Vector3 tangent = Along(knots, count, std::min(o + 0.01f, 1.0f)) -
                              Along(knots, count, std::max(o - 0.01f, 0.0f));
      const Vector3 n = Normalised(Along(normals, count, o));
      Vector3 side = Normalised(glm::cross(tangent, n));
      // When the path runs along its normal, or the tangent vanishes, the cross product is zero
      // and the body's right axis stands in.
      if (glm::dot(side, side) < 0.001f) side = right;
      Vector3 point = p;
      // End points stay unjittered, which keeps a branch rooted on its join. The others are pushed
      // outward by 0 to 0.035, never inward, and sideways by up to 0.14 either way. The noise
      // depends on the step and not on c, so the shape holds while the bones move.
      if (k > 0 && k < Points - 1) {
        point += n * (0.035f * (0.5f + 0.5f * Noise(d + 71, 23 * i + k)));
        point += side * (0.14f * Noise(d, 19 * i + k));
      }
      route.Points[static_cast<std::size_t>(k)] = point;
    }
    const float life = std::clamp(1.0f - 0.85f * c, 0.0f, 1.0f);
    // Every bolt goes dark for the end of its step, the back after 0.86 and the rest after 0.76.
    // Energy lowers the noise threshold from 0.05 at 0 to -0.6 at 1, so more bolts show in each
    // step.
    bool visible = back ? c < 0.86f : c < 0.76f && Noise(d, 43 * i) > 0.05f - 0.65f * energy;
    if (route.Branch) visible = visible && backShown;
    const float width =
        (0.06f + 0.012f * energy + 0.01f * life) * (back ? 1.6f : (route.Branch ? 1.25f : 1.0f));
    const float alpha =
        (0.55f + 0.4f * life + 0.1f * energy) * (route.Branch ? 0.75f : 1.0f) * opacity;
    platform::LineRenderer* core = route.Core.Get();
    platform::LineRenderer* halo = route.Halo.Get();
    // If the back loses a line renderer, this skips the backShown update below, so its branches
    // stay hidden as well.
    if (core == nullptr || halo == nullptr) continue;
    Paint(*core, route, width, alpha);
    Paint(*halo, route, 3.0f * width, 0.5f * alpha);
    if (core->Enabled() != visible) core->SetEnabled(visible);
    if (halo->Enabled() != visible) halo->SetEnabled(visible);
    if (back) backShown = visible;
  }
}

// Hides the bolts but keeps the routes. Disabling the component makes Tick return early, so
// nothing wakes the pool until the component is enabled again.
void HoundBodyElectricity::Stop() {
  if (platform::Transform* pool = _pool.Get()) pool->GameObject().SetActive(false);
  SetEnabled(false);
}

void HoundBodyElectricity::OnDisable() {
  // A pool already being destroyed, for example along with the body, must not be toggled.
  if (platform::Transform* pool = _pool.Get())
    if (!pool->GameObject().Destroying()) pool->GameObject().SetActive(false);
}

void HoundBodyElectricity::OnDestroy() {
  if (platform::Transform* pool = _pool.Get())
    if (!pool->GameObject().Destroying()) platform::Destroy(pool->GameObject());
  _pool = nullptr;
  _routes.clear();
  _fallback.reset();
}

}  // namespace presentation

/*
 * Draws a boulder that rolls along a straight path worked out once from the effect's state, then
 * breaks into pieces cut from its own mesh. DrawFrame drives it: a new state id runs Begin, then
 * each frame PlaceRig puts the parts on the path and Roll turns the rock by the distance moved,
 * until StartBreak hides it and Break alone poses the shards. Path times are in simulation ticks,
 * while shard ages are in seconds of scaled time. The path, throw and shard pose are static
 * functions of their arguments, so a frame can be drawn for any clock value. Cut pieces are shared
 * through one cache keyed by mesh.
 */
#include "presentation/effects/RollingRock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/MeteorFall.h"
#include "sim/combat/Collision.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

using platform::Vector3;

namespace {

float TickSeconds() { return sim::ToSingle(sim::Tuning::TickSeconds); }

// Gives zero for a vector too short to have a direction, where a plain division could yield NaN.
// ShardAt relies on this: a zero axis there means no spin.
Vector3 UnitOrZero(Vector3 v) {
  const float length = glm::length(v);
  return length <= 1e-5f ? Vector3(0.0f) : v / length;
}

float Lerp(float a, float b, float r) { return a + (b - a) * std::clamp(r, 0.0f, 1.0f); }

// Never cleared: every boulder of a mesh shares its pieces. Each entry holds
// its source mesh, so no later mesh can take a cut one's address.
struct CutMesh {
  platform::MeshPtr Source;
  std::vector<RollingRock::Chunk> Chunks;
};
// ChunksOf hands out spans into these entries. A std::map keeps its nodes in place when others are
// added, so those spans stay valid while the cache grows; a container that moves its elements
// would break them.
std::map<const platform::Mesh*, CutMesh>& ChunkCache() {
  static std::map<const platform::Mesh*, CutMesh> cache;
  return cache;
}

using EdgeKey = std::array<std::int64_t, 6>;

// Rounds a position to a grid of 1/10000, so corners stored as separate vertices at one place
// compare equal: 0.12344 and 0.12341 both become 1234.
std::array<std::int64_t, 3> Quantized(Vector3 v) {
  // lrint rounds halves to even in the default rounding mode.
  return {std::lrint(static_cast<double>(v.x) * 10000.0),
          std::lrint(static_cast<double>(v.y) * 10000.0),
          std::lrint(static_cast<double>(v.z) * 10000.0)};
}

// Orders the two ends, so an edge gets the same key whichever way a triangle runs along it. Cut
// needs that to see two neighbouring triangles as sharing an edge.
EdgeKey KeyOf(Vector3 a, Vector3 b) {
  auto p = Quantized(a), q = Quantized(b);
  if (q < p) std::swap(p, q);
  return {p[0], p[1], p[2], q[0], q[1], q[2]};
}

}  // namespace

// Clamping holds the rock at Start before its first tick and at the stopping point after its last.
// The upper bound must not be negative, which PathOf and Reported ensure.
Vector3 RollingRock::Path::At(float clock) const {
  return Start + Step * std::clamp(clock - static_cast<float>(StartTick), 0.0f, Ticks);
}

Vector3 RollingRock::Path::Velocity() const { return Step / TickSeconds(); }

float RollingRock::Diameter(float radius) {
  const float meteor = sim::ToSingle(sim::AbilityCatalog::Get(sim::AbilityId::Meteor).Radius);
  const float nominal = sim::ToSingle(sim::Tuning::RollingBoulderRadius);
  return radius * 0.8f * meteor / nominal;
}

// Travel is measured with the collision radius, but the drawn rock may be wider. The difference is
// how far short of the hit its centre must stop for its surface to meet the wall: a rock radius of
// 1.0 against a collision radius of 0.3 gives 0.7. A smaller rock gets no correction.
float RollingRock::WallPullBack(float rockRadius) {
  return std::max(0.0f, rockRadius - sim::ToSingle(sim::Tuning::OrbCollisionRadius));
}

// Walks the straight flight one tick at a time and returns the ticks until the first wall or
// bound, or the whole lifetime if nothing is hit. An entry 0.4 of the way through the sixth step
// (k = 5) returns 5.4. Without a room there is nothing to hit, so the lifetime stands.
float RollingRock::TravelTicks(const sim::RoomShape* room, const sim::EffectState& zone,
                               bool& wall) {
  wall = false;
  const int n = std::max(0, zone.EndTick - zone.StartTick);
  if (room == nullptr) return static_cast<float>(n);
  sim::Vec2 p = zone.PreviousPosition;
  const sim::Vec2 step = zone.Velocity * sim::Tuning::TickSeconds;
  const sim::SimScalar radius = sim::Tuning::OrbCollisionRadius;
  for (int k = 0; k + 1 <= n; ++k) {
    sim::SimScalar tw{}, tb{};
    bool flipX = false, flipY = false;
    sim::Vec2 inward{};
    const bool hitWall =
        sim::Collision::FirstWallEntry(*room, p, step, tw, flipX, flipY, radius, true);
    const bool hitBound = sim::Collision::FirstBoundEntry(*room, p, step, radius, tb, inward);
    if (hitBound) {
      wall = true;
      // Both tests cover the same step, so the earlier entry wins; on a tie the bound's time is
      // used.
      const sim::SimScalar t = hitWall && tw < tb ? tw : tb;
      return static_cast<float>(k) + sim::ToSingle(t);
    }
    if (hitWall) {
      wall = true;
      return static_cast<float>(k) + sim::ToSingle(tw);
    }
    p += step;
  }
  return static_cast<float>(n);
}

RollingRock::Path RollingRock::PathOf(const sim::EffectState& zone, const sim::RoomShape* room,
                                      float floorY) {
  bool wall = false;
  float ticks = TravelTicks(room, zone, wall);
  const Vector3 step = game::SimSpace::ToWorld(zone.Velocity * sim::Tuning::TickSeconds, 0.0f);
  const float squared = glm::dot(step, step);
  // Turns the pull back from a distance into ticks by dividing by the length of one step: 0.6 at
  // 0.2 a tick takes 3 ticks off, so 12.5 becomes 9.5. The test on the squared length keeps a
  // motionless zone from dividing by zero.
  if (wall && squared > 1e-10f)
    ticks = std::max(0.0f, ticks - WallPullBack(Diameter(sim::ToSingle(zone.Radius)) / 2.0f) /
                                       std::sqrt(squared));
  Path path;
  path.Start = game::SimSpace::ToWorld(zone.PreviousPosition, floorY);
  path.Step = step;
  path.StartTick = zone.StartTick;
  path.Ticks = ticks;
  path.Wall = wall;
  return path;
}

// Shortens the predicted path once the simulation has told where the effect ended; it never
// lengthens it.
void RollingRock::Reported(Path& path, const sim::EffectState& state, float clock, float diameter) {
  const float squared = glm::dot(path.Step, path.Step);
  if (squared < 1e-10f) return;
  const Vector3 at = game::SimSpace::ToWorld(state.Position, path.Start.y);
  // Projecting the reported position onto the step and dividing by its squared length gives the
  // ticks travelled, whatever sideways error the position has.
  float c = glm::dot(at - path.Start, path.Step) / squared;
  const bool wall = state.EndReason == sim::EndReason::Wall;
  if (wall) c -= WallPullBack(diameter / 2.0f) / std::sqrt(squared);
  if (c < path.Ticks - 0.001f) {
    const float drawn = std::clamp(clock - static_cast<float>(path.StartTick), 0.0f, path.Ticks);
    path.Wall = wall;
    // The path may not end before what is already drawn, or the rock would jump back. With 20
    // ticks predicted, an end reported at 12 and 14 already drawn, it stops at 14.
    path.Ticks = std::max(c, drawn);
  }
}

// Offset from the landing point, with seconds negative during the fall and zero at touchdown.
// Afterwards the offset is just the roll along way.
Vector3 RollingRock::Fall(Vector3 way, float speed, float fallSeconds, float height,
                          float seconds) {
  if (fallSeconds <= 1e-5f) return Vector3(0.0f);
  if (seconds > 0.0f) return way * (speed * seconds);
  const float a = std::clamp(seconds / fallSeconds + 1.0f, 0.0f, 1.0f);
  // Runs from 1 at the start of the fall to 0 at landing, with 0.625 at the halfway point. Its
  // slope at landing is -1.5, which cancels the division by 1.5 below, so the sideways speed at
  // touchdown equals the rolling speed and the rock does not jerk.
  const float b = 1.0f - (a + a * a) / 2.0f;
  return (platform::Axes::Up * height - way * (speed * fallSeconds / 1.5f)) * b;
}

// Builds one closed piece from a patch of the rock's surface by joining the patch's border to a
// point inside the rock. An empty patch returns a chunk with a null mesh, which MakeShardViews
// skips.
RollingRock::Chunk RollingRock::Cut(std::span<const Face> triangles,
                                    std::span<const Vector3> vertices,
                                    std::span<const Vector3> normals, bool flat, float depth,
                                    int index) {
  Chunk chunk;
  chunk.Flat = flat;
  if (triangles.empty()) return chunk;
  Vector3 centre(0.0f);
  for (const Face& f : triangles) centre += vertices[f.A] + vertices[f.B] + vertices[f.C];
  centre /= 3.0f * static_cast<float>(triangles.size());

  // Counts how many triangles of this patch use each edge. A count of 1 marks the border, where
  // the patch was torn from its neighbours and needs a side wall.
  std::map<EdgeKey, int> edges;
  for (const Face& f : triangles) {
    ++edges[KeyOf(vertices[f.A], vertices[f.B])];
    ++edges[KeyOf(vertices[f.B], vertices[f.C])];
    ++edges[KeyOf(vertices[f.C], vertices[f.A])];
  }
  float hand = 1.0f;
  {
    const Face& f = triangles.front();
    const Vector3 n = glm::cross(vertices[f.B] - vertices[f.A], vertices[f.C] - vertices[f.A]);
    // If the first triangle's winding gives a normal against the mesh's own, all computed normals
    // are flipped. One triangle decides for the whole piece, so the source mesh must be wound
    // consistently.
    if (f.A < normals.size() && glm::dot(n, normals[f.A]) < 0.0f) hand = -1.0f;
  }
  // The apex lies between the mesh's origin and the patch: a small depth gives a long wedge
  // reaching nearly to the origin, a large one a thin slab.
  const Vector3 apex = centre * depth;

  std::vector<Vector3> positions, faceNormals;
  std::vector<std::uint32_t> outer, cracks;
  // Each triangle gets three vertices of its own, so its normal is not blended with its
  // neighbours' and the broken faces look flat.
  const auto face = [&](std::vector<std::uint32_t>& list, Vector3 p, Vector3 q, Vector3 r) {
    const Vector3 normal = UnitOrZero(hand * glm::cross(q - p, r - p));
    for (const Vector3& v : {p, q, r}) {
      list.push_back(static_cast<std::uint32_t>(positions.size()));
      positions.push_back(v);
      faceNormals.push_back(normal);
    }
  };
  for (const Face& f : triangles) {
    const Vector3 a = vertices[f.A], b = vertices[f.B], c = vertices[f.C];
    face(f.Submesh == 1 ? cracks : outer, a, b, c);
    // Border walls take the edge backwards, q before p, so that they face outwards like the
    // surface triangle they adjoin. They go to the outer submesh, even beside a crack triangle.
    for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
      if (edges[KeyOf(p, q)] == 1) face(outer, q, p, apex);
  }

  Vector3 low = positions.front(), high = positions.front();
  for (const Vector3& v : positions) {
    low = glm::min(low, v);
    high = glm::max(high, v);
  }
  const Vector3 boxCentre = (low + high) * 0.5f;
  const Vector3 half = (high - low) * 0.5f;
  // The piece is centred on its bounding box so that it spins about its middle. Centre keeps the
  // removed offset, in the source mesh's space, for StartBreak to put it back in place.
  for (Vector3& v : positions) v -= boxCentre;

  auto mesh = std::make_shared<platform::Mesh>("RockChunk" + std::to_string(index));
  mesh->SetPositions(std::move(positions));
  mesh->SetNormals(std::move(faceNormals));
  mesh->SetIndices(0, std::move(outer));
  mesh->SetIndices(1, std::move(cracks));
  mesh->RecalculateBounds();
  chunk.Mesh = std::move(mesh);
  chunk.Centre = boxCentre;
  // The mean of the box's three full sides: 0.6 by 0.3 by 0.3 gives 0.4.
  chunk.Size = (2.0f * half.x + 2.0f * half.y + 2.0f * half.z) / 3.0f;
  chunk.Cracks = static_cast<int>(chunk.Mesh->Indices(1).size() / 3);
  return chunk;
}

// Splits the mesh into ShardCount patches on first use and answers from the cache after that. A
// null or empty mesh gives an empty span and is not cached.
std::span<const RollingRock::Chunk> RollingRock::ChunksOf(const platform::MeshPtr& mesh) {
  if (mesh == nullptr || mesh->VertexCount() == 0 || mesh->SubmeshCount() == 0) return {};
  auto& cache = ChunkCache();
  if (auto found = cache.find(mesh.get()); found != cache.end()) return found->second.Chunks;

  // A fixed seed cuts a given mesh the same way on every run. Adding, removing or reordering draws
  // below changes the shape of the pieces.
  platform::Random random(4271);
  std::array<Vector3, ShardCount> dirs{};
  std::array<float, ShardCount> bias{};
  for (int i = 0; i < ShardCount; ++i) {
    // The draws go into named values because C++ leaves the order in which arguments are evaluated
    // open; drawn inside the Vector3 call, they could land on different axes.
    const float r1 = random.Value(), r2 = random.Value(), r3 = random.Value(), r4 = random.Value(),
                r5 = random.Value();
    // Spaces the directions at even heights over a sphere, before some jitter. With 10 pieces, the
    // first would sit at y = 0.9 and the last at -0.9.
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / ShardCount;
    const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float theta = 2.39996f * static_cast<float>(i) + 0.6f * r1;
    dirs[i] =
        UnitOrZero(Vector3(ring * std::cos(theta) + 0.25f * (r2 - 0.5f), y + 0.25f * (r3 - 0.5f),
                           ring * std::sin(theta) + 0.25f * (r4 - 0.5f)));
    bias[i] = Lerp(-0.2f, 0.2f, r5);
  }

  const auto vertices = mesh->Positions();
  const auto normals = mesh->Normals();
  std::array<std::vector<Face>, ShardCount> pieces;
  for (int s = 0; s < std::min(mesh->SubmeshCount(), 2); ++s) {
    const auto indices = mesh->Indices(s);
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
      const Face f{s, indices[t], indices[t + 1], indices[t + 2]};
      const Vector3 cdir = UnitOrZero(vertices[f.A] + vertices[f.B] + vertices[f.C]);
      int best = 0;
      // A triangle joins the piece whose direction, seen from the mesh's origin, fits it best. The
      // bias lets some pieces claim more surface than others, and a tie stays with the lower
      // index.
      float score = glm::dot(cdir, dirs[0]) + bias[0];
      for (int k = 1; k < ShardCount; ++k) {
        const float candidate = glm::dot(cdir, dirs[k]) + bias[k];
        if (candidate > score) {
          score = candidate;
          best = k;
        }
      }
      pieces[best].push_back(f);
    }
  }
  std::vector<Chunk> chunks;
  chunks.reserve(ShardCount);
  for (int k = 0; k < ShardCount; ++k) {
    const float r = random.Value();
    const bool flat = k % 3 == 1;
    const float depth = flat ? Lerp(0.55f, 0.70f, r) : Lerp(0.05f, 0.30f, r);
    // An empty patch still adds a chunk, so index k means the same piece in the chunks, offsets,
    // shards and shard views.
    chunks.push_back(Cut(pieces[k], vertices, normals, flat, depth, k));
  }
  return cache.emplace(mesh.get(), CutMesh{mesh, std::move(chunks)}).first->second.Chunks;
}

// Keeps a piece from starting beyond the rock's front, and so inside the wall it struck. With
// diameter 2 and size 0.5 the limit is 0.75, so a piece 0.9 ahead moves back by 0.15.
Vector3 RollingRock::ClampBehindFront(Vector3 offset, Vector3 forward, float diameter, float size) {
  const float a = glm::dot(offset, forward);
  const float limit = diameter / 2.0f - size / 2.0f;
  return a > limit ? offset - forward * (a - limit) : offset;
}

void RollingRock::Shards(int seed, std::span<const Vector3> offsets, std::span<const float> sizes,
                         platform::Quaternion rotation, float diameter, Vector3 carry, bool wall,
                         std::vector<Shard>& into) {
  // The same seed and inputs give the same throws. Widening before the multiplication keeps a
  // large id from overflowing int.
  platform::Random random(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed) * 7919 + 17));
  const float h = std::hypot(carry.x, carry.z);
  // Without sideways speed any direction will do, since h then scales the horizontal throw down to
  // almost nothing and the pieces mainly hop up.
  const Vector3 fwd = h > 1e-4f ? Vector3(carry.x, 0.0f, carry.z) / h : platform::Axes::Right;
  const Vector3 side = glm::cross(platform::Axes::Up, fwd);
  const float r = std::max(diameter / 2.0f, 1e-4f);
  into.clear();
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const bool odd = i % 2 == 1;
    const float lat = std::clamp(glm::dot(side, offsets[i]) / r, -1.0f, 1.0f);
    const float k = odd ? Lerp(0.85f, 1.1f, random.Value()) : Lerp(0.5f, 0.8f, random.Value());
    Vector3 v(0.0f);
    if (wall) {
      // At a wall, pieces leave along it on the side they were on. Those within 0.15 of the middle
      // have no clear side, so they alternate by index to split both ways.
      const float sign = std::abs(lat) > 0.15f ? (lat < 0.0f ? -1.0f : 1.0f) : (odd ? -1.0f : 1.0f);
      const float lateral = k * h * sign * Lerp(0.55f, 1.0f, random.Value());
      const float back = h * Lerp(0.15f, 0.4f, random.Value());
      v = side * lateral - fwd * back;
    } else {
      // In the open, pieces fan out around the rolling direction by their side position: lat 0.5
      // with a random turn of 4 degrees gives 21.5, before the limit of BreakCone.
      const float angle =
          std::clamp(35.0f * lat + Lerp(-12.0f, 12.0f, random.Value()), -BreakCone, BreakCone);
      v = (platform::AngleAxis(angle, platform::Axes::Up) * fwd) * (h * k);
    }
    v += platform::Axes::Up * (diameter * Lerp(0.2f, 0.8f, random.Value()));
    const float a = random.Value(), b = random.Value(), c = random.Value();
    const Vector3 axis = UnitOrZero(Vector3(a - 0.5f, b - 0.5f, c - 0.5f));
    float spin = Lerp(200.0f, 540.0f, random.Value());
    if (random.Value() < 0.5f) spin = -spin;
    into.push_back(Shard{offsets[i], v, axis, rotation, i < sizes.size() ? sizes[i] : 0.0f, spin});
  }
}

// Computes the pose from the age alone rather than step by step, so uneven frames or a break that
// starts late do not change the flight.
RollingRock::ShardPose RollingRock::ShardAt(const Shard& shard, Vector3 centre, float floorY,
                                            float t) {
  t = std::max(t, 0.0f);
  const float f =
      std::clamp((t / BreakSeconds - BreakFadeFrom) / (1.0f - BreakFadeFrom), 0.0f, 1.0f);
  ShardPose pose;
  // Smooth fade from full size to nothing, which starts at the BreakFadeFrom share of
  // BreakSeconds. A quarter of the way through the fade the scale is about 0.84.
  pose.Scale = 1.0f - f * f * (3.0f - 2.0f * f);
  // Time slowed by drag: it levels off at 1 / ShardDrag, which bounds both the sideways travel and
  // the total spin. Height uses plain t, so gravity is not damped.
  const float g = (1.0f - std::exp(-ShardDrag * t)) / ShardDrag;
  pose.Rotation = glm::dot(shard.Axis, shard.Axis) > 0.0f
                      ? platform::AngleAxis(g * shard.Spin, shard.Axis) * shard.Start
                      : shard.Start;
  pose.Position.x = centre.x + shard.Offset.x + g * shard.Velocity.x;
  pose.Position.z = centre.z + shard.Offset.z + g * shard.Velocity.z;
  // The floor limit shrinks along with the piece, so a resting piece sinks as it fades instead of
  // hovering.
  pose.Position.y =
      std::max(centre.y + shard.Offset.y + t * shard.Velocity.y - ShardGravity / 2.0f * t * t,
               floorY + 0.35f * shard.Size * pose.Scale);
  return pose;
}

platform::GameObject* RollingRock::ShardView(int i) const noexcept {
  return i >= 0 && i < ShardCount ? _shardViews[static_cast<std::size_t>(i)].Get() : nullptr;
}

// A reused view starts afresh.
void RollingRock::OnEnable() { _stateId = -1; }

float RollingRock::FloorY() const { return Transform().Position().y; }

// Runs every frame, so it returns early while the radius is unchanged within a relative tolerance.
// The rock is lifted by half its diameter to rest on the floor.
void RollingRock::Size(const sim::EffectState& state) {
  const float radius = sim::ToSingle(state.Radius);
  if (std::abs(radius - _sizedFor) <= 1e-6f * std::max(std::abs(radius), std::abs(_sizedFor)))
    return;
  _sizedFor = radius;
  _diameter = Diameter(radius);
  if (platform::Transform* rock = Rock.Get()) {
    rock->SetLocalScale(Vector3(_diameter / RockSize));
    Vector3 local = rock->LocalPosition();
    local.y = _diameter / 2.0f;
    rock->SetLocalPosition(local);
  }
  platform::Transform* shadow = _shadow.Get();
  if (shadow == nullptr) return;
  const float across = ShadowShare * _diameter;
  shadow->SetLocalScale(Vector3(across, across, shadow->LocalScale().z));
  if (auto* renderer = shadow->GameObject().GetComponent<platform::Renderer>()) {
    // Strict drawing refuses a value the shadow's shader does not read.
    if (const platform::MaterialPtr material = renderer->SharedMaterial();
        material != nullptr && material->HasProperty("_Size")) {
      _block.SetVector("_Size", platform::Vector4(across, across, 0.0f, 0.0f));
      renderer->SetPropertyBlock(_block);
    }
  }
}

// Remembers where the template put each child. It must run before PlaceRig first moves them and
// before MakeShardViews adds the shards as children, or PlaceRig would drag those along as well.
void RollingRock::Capture() {
  _captured = true;
  _parts.clear();
  _partsLocal.clear();
  for (int i = 0; i < Transform().ChildCount(); ++i) {
    platform::Transform& child = Transform().Child(i);
    _parts.emplace_back(&child);
    _partsLocal.push_back(child.LocalPosition());
  }
}

// Makes the hidden shard objects once per view and keeps them for later effects. With no stone
// renderer, _chunks stays empty and the break shows only its puffs.
void RollingRock::MakeShardViews() {
  _shardViewsMade = true;
  _shardViews = {};
  platform::Transform* rock = Rock.Get();
  auto* stone = rock != nullptr
                    ? rock->GameObject().GetComponentInChildren<platform::MeshRenderer>(true)
                    : nullptr;
  if (stone == nullptr) return;
  _stone = &stone->Transform();
  _chunks = ChunksOf(stone->SharedMesh());
  for (std::size_t j = 0; j < _chunks.size() && j < _shardViews.size(); ++j) {
    if (_chunks[j].Mesh == nullptr) continue;
    platform::GameObject& shard = platform::GameObject::Create("Shard", &Transform());
    auto& renderer = shard.AddComponent<platform::MeshRenderer>();
    renderer.SetMesh(_chunks[j].Mesh);
    renderer.SetMaterials(stone->Materials());
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    shard.SetActive(false);
    _shardViews[j] = &shard;
  }
}

// Sets the view up for a new effect. DrawFrame has already checked Rock and _view, which are used
// here without a test.
void RollingRock::Begin(const sim::EffectState& state) {
  platform::Transform& rock = *Rock.Get();
  _stateId = state.Id;
  _breaking = false;
  rock.GameObject().SetActive(true);
  // Break shrinks the shadow while the radius may stay the same, so Size would skip it. An
  // impossible radius forces the scales to be set again.
  _sizedFor = -1.0f;
  Size(state);
  if (!_captured) Capture();
  if (!_shardViewsMade) MakeShardViews();
  for (const auto& view : _shardViews)
    if (platform::GameObject* shard = view.Get()) shard->SetActive(false);
  const game::GameLoop* loop = _view->Loop();
  _path = PathOf(state, loop != nullptr ? loop->World().Room().get() : nullptr, FloorY());
  _clock = loop != nullptr ? loop->FriendlyTick() : static_cast<float>(state.StartTick);
  // Roll measures from this point, so the distance covered before the first drawn frame is not
  // turned a second time.
  _lastRock = _path.At(_clock) + platform::Axes::Up * (_diameter / 2.0f);
  MeteorFall::Landing landing;
  if (loop != nullptr &&
      MeteorFall::TryTakeLanding(loop, Transform().Position(), landing, state.ParentEffectId)) {
    // Takes over the fallen stone's rotation and centre, so the first Roll carries on from where
    // the fall left it.
    rock.SetRotation(landing.Stone);
    _lastRock = landing.Centre;
  } else if (state.ParentEffectId != 0) {
    // Shown after its start: turned as far as it has already rolled.
    Vector3 rolled = _path.At(_clock) - _path.Start;
    rolled.y = 0.0f;
    const float distance = glm::length(rolled);
    if (distance > 1e-5f)
      rock.SetRotation(platform::AngleAxis(distance / (_diameter / 2.0f) * 180.0f / 3.14159265f,
                                           glm::cross(platform::Axes::Up, rolled / distance)) *
                       rock.Rotation());
  }
}

// Moves the children and leaves the view's own transform alone, since FloorY reads its height.
// Adding p - b keeps each part's template offset from the path point, even if the view itself is
// moved.
void RollingRock::PlaceRig() {
  const Vector3 p = _path.At(_clock);
  const Vector3 b = Transform().Position();
  const platform::Transform* rock = Rock.Get();
  for (std::size_t i = 0; i < _parts.size(); ++i) {
    platform::Transform* part = _parts[i].Get();
    if (part == nullptr) continue;
    Vector3 local = _partsLocal[i];
    if (part == rock) local.y = _diameter / 2.0f;
    const Vector3 w = Transform().TransformPoint(local);
    part->SetPosition(Vector3(p.x - b.x + w.x, w.y, p.z - b.z + w.z));
  }
}

void RollingRock::Roll() {
  platform::Transform& rock = *Rock.Get();
  const Vector3 now = rock.Position();
  Vector3 moved = now - _lastRock;
  moved.y = 0.0f;
  _lastRock = now;
  const float distance = glm::length(moved);
  if (distance <= 1e-5f) return;
  const float degrees = distance / (_diameter / 2.0f) * 180.0f / 3.14159265f;
  // Multiplying on the left turns the rock about a world axis, square to its motion, whatever way
  // it already faces.
  rock.SetRotation(platform::AngleAxis(degrees, glm::cross(platform::Axes::Up, moved / distance)) *
                   rock.Rotation());
}

void RollingRock::OnAfterFrame() { DrawFrame(); }

void RollingRock::DrawFrame() {
  if (!_lookedUp) {
    _lookedUp = true;
    _view = GameObject().GetComponent<EffectView>();
    _shadow = Transform().Find("Shadow");
  }
  if (Rock.Get() == nullptr || _view == nullptr || _view->State() == nullptr) return;
  const sim::EffectState& state = *_view->State();
  Size(state);
  if (state.Id != _stateId) Begin(state);
  const game::GameLoop* loop = _view->Loop();
  // Taking the larger value keeps the rock from rolling backwards if the loop's tick dips.
  if (loop != nullptr) _clock = std::max(_clock, loop->FriendlyTick());
  if (_breaking) {
    Break();
    return;
  }
  const bool ended = _view->Ended();
  const bool stopped =
      state.EndReason == sim::EndReason::Expired || state.EndReason == sim::EndReason::Wall;
  // An end for any reason other than running out or hitting a wall breaks the rock where it is,
  // with no forward throw.
  const bool still = ended && !stopped;
  if ((ended || state.Dead) && stopped) Reported(_path, state, _clock, _diameter);
  PlaceRig();
  Roll();
  // A guest hears of a fallen boulder's end late: it holds the rock until then.
  if (state.ParentEffectId != 0 && loop != nullptr && !loop->OwnsSimulation() && !ended) return;
  if (still)
    StartBreak(state, 0.0f, true);
  else if (_clock >= _path.StopTick())
    StartBreak(state, (_clock - _path.StopTick()) * TickSeconds(), false);
}

void RollingRock::StartBreak(const sim::EffectState& state, float since, bool still) {
  platform::Transform& rock = *Rock.Get();
  _breaking = true;
  // Dates the break back to the moment the path ended, so shards noticed late begin partway
  // through their flight. A clock 1.5 ticks past the stop gives them an age of 1.5 ticks.
  _brokeAt = platform::Time::ScaledTime() - std::max(since, 0.0f);
  _partsAt.resize(_parts.size());
  for (std::size_t i = 0; i < _parts.size(); ++i) {
    const platform::Transform* part = _parts[i].Get();
    _partsAt[i] = part != nullptr ? part->Position() : Vector3(0.0f);
  }
  _brokeCentre = rock.Position();
  Vector3 fwd = _path.Velocity();
  fwd.y = 0.0f;
  const float squared = glm::dot(fwd, fwd);
  fwd = squared <= 1e-8f ? Vector3(0.0f) : UnitOrZero(fwd);

  const platform::Transform* stone = _stone.Get();
  const float stoneScale = stone != nullptr ? stone->LossyScale().x : 1.0f;
  const bool wall = !still && _path.Wall;
  _offsets.clear();
  _sizes.clear();
  for (const Chunk& chunk : _chunks) {
    // Chunk centres are in the stone's mesh space, so its transform places each piece where it sat
    // in the turned and scaled rock.
    const Vector3 at = stone != nullptr ? stone->TransformPoint(chunk.Centre) : _brokeCentre;
    Vector3 offset = at - _brokeCentre;
    const float size = stoneScale * chunk.Size;
    if (wall) offset = ClampBehindFront(offset, fwd, _diameter, size);
    _offsets.push_back(offset);
    _sizes.push_back(size);
  }
  Shards(state.Id, _offsets, _sizes, (stone != nullptr ? stone : &rock)->Rotation(), _diameter,
         still ? Vector3(0.0f) : _path.Velocity(), wall, _shards);

  rock.GameObject().SetActive(false);
  // Kept before the first Break, which scales from this value each frame rather than from the
  // already shrunken one.
  if (const platform::Transform* shadow = _shadow.Get()) _shadowScale = shadow->LocalScale();
  const float alpha = _view->OwnerAlpha();
  const platform::Color dust(BreakDust.r * alpha, BreakDust.g * alpha, BreakDust.b * alpha,
                             BreakDust.a * alpha);
  const float floorY = FloorY();
  Puff("Dust", Vector3(_brokeCentre.x, floorY + 0.3f, _brokeCentre.z), 10, 0.9f, 1.1f * _diameter,
       &dust);
  Puff("Dust", Vector3(_brokeCentre.x, floorY + 0.5f, _brokeCentre.z), 8, 1.1f, 1.6f * _diameter,
       &dust);
  Puff("Embers", _brokeCentre, 18, 0.5f, 0.0f, nullptr);
  // Poses the shards in the same frame that hides the rock, leaving no empty frame between them.
  Break();
}

// Emits a burst from the named child, or nothing if it or its particle system is absent. A size of
// 0 or a null colour leaves the system's own setting, as the embers do.
void RollingRock::Puff(const char* name, Vector3 at, int count, float lifetime, float size,
                       const platform::Color* colour) {
  platform::Transform* child = Transform().Find(name);
  auto* system =
      child != nullptr ? child->GameObject().GetComponent<platform::ParticleSystem>() : nullptr;
  if (system == nullptr) return;
  if (!system->IsPlaying()) system->Play(false);
  platform::EmitParams emit;
  emit.Position = system->Main().Space == platform::SimulationSpace::World
                      ? at
                      : child->InverseTransformPoint(at);
  emit.ApplyShapeToPosition = true;
  emit.StartLifetime = lifetime;
  if (size > 0.0f) emit.StartSize = size;
  if (colour != nullptr) emit.StartColor = platform::Color32::From(*colour);
  system->Emit(emit, count);
}

void RollingRock::Break() {
  const float age = platform::Time::ScaledTime() - _brokeAt;
  // Pins the remaining parts to the world positions recorded at the break, so they stay put even
  // if the view moves.
  for (std::size_t i = 0; i < _parts.size() && i < _partsAt.size(); ++i)
    if (platform::Transform* part = _parts[i].Get()) part->SetPosition(_partsAt[i]);
  const platform::Transform* stone = _stone.Get();
  const float stoneScale = stone != nullptr ? stone->LossyScale().x : 1.0f;
  const float own = std::max(Transform().LossyScale().x, 1e-4f);
  const float floorY = FloorY();
  for (std::size_t i = 0; i < _shardViews.size() && i < _shards.size(); ++i) {
    platform::GameObject* shard = _shardViews[i].Get();
    if (shard == nullptr) continue;
    const ShardPose pose = ShardAt(_shards[i], _brokeCentre, floorY, age);
    const bool shown = pose.Scale > 0.001f;
    if (shard->ActiveSelf() != shown) shard->SetActive(shown);
    if (!shown) continue;
    shard->Transform().SetPosition(pose.Position);
    shard->Transform().SetRotation(pose.Rotation);
    // Shards are children of the view, so its scale is divided out: a stone scale of 3 under a
    // view scale of 2 needs 1.5. The lower limit on own prevents a division by zero.
    shard->Transform().SetLocalScale(Vector3(stoneScale * pose.Scale / own));
  }
  if (platform::Transform* shadow = _shadow.Get()) {
    // The shadow closes within 0.375 seconds; at 0.15 it has 60 percent of its width left.
    const float c = std::clamp(age / 0.375f, 0.0f, 1.0f);
    shadow->SetLocalScale(
        Vector3((1.0f - c) * _shadowScale.x, (1.0f - c) * _shadowScale.y, _shadowScale.z));
  }
}

void RollingRock::EachReference(platform::ReferenceWalk& walk) { walk(Rock); }

void RollingRock::RegisterCopyHook() {
  platform::CopyHooks::Register<RollingRock>([](const RollingRock& from, platform::GameObject& to,
                                                const platform::CopyMap&) -> RollingRock& {
    auto& made = to.AddComponent<RollingRock>();
    // Rock is the only field carried over, so the copy's path, captured parts and shard views
    // start from their defaults and are built for itself.
    made.Rock = from.Rock;
    return made;
  });
}

}  // namespace presentation

/*
 * Builds a bookcase out of boxes and plays its fall and return. Create adds the component and
 * calls Build, which prepares the materials and bakes box batches into meshes: a whole standing
 * case, a heap, and a separate mesh for each loose timber or book. Show then picks which group is
 * active and works out each loose piece's place directly from the time or the warning progress, so
 * no motion is accumulated between frames. ContactDirection sets the way the rack falls and
 * belongs before the Show call that first reports it down. Positions are local to the rack, with y
 * = 0 as the floor.
 */
#include "presentation/bosses/hound/LibraryRackModel.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/EffectLibrary.h"

namespace presentation {

namespace {

using platform::Euler;
using platform::Quaternion;
using platform::Vector3;

constexpr float Pi = 3.14159265358979f;

// Takes degrees, as Euler does, so the layout code can feed the same angle to both a position and
// a turn.
float Sin(float degrees) { return std::sin(degrees * Pi / 180.0f); }
float Cos(float degrees) { return std::cos(degrees * Pi / 180.0f); }
// Eases 0..1 with zero slope at both ends, so pieces start and stop gently: 0.25 gives 0.15625 and
// 0.5 stays 0.5. The input must already be clamped.
float Smooth(float e) { return e * e * (3.0f - 2.0f * e); }
// Centre heights of the shelf boards: 0.27, 0.93 and 1.59. Boards 0.09 thick leave 0.57 between
// them, just enough for the tallest book at 0.55.
float ShelfY(int k) { return 0.27f + 0.66f * static_cast<float>(k); }
// Odd books are 0.17 wide and even ones 0.15, both below the 0.2 spacing Build uses along a shelf.
float BookWidth(int j) { return 0.15f + (j % 2 == 1 ? 0.02f : 0.0f); }

}  // namespace

// Normals, Across and Up share one face order. For every face Across cross Up equals the outward
// normal, which gives the triangles in Box a consistent winding; an entry changed in one table
// alone would flip or skew that face.
const std::array<Vector3, 6> LibraryRackModel::Batch::Normals{Vector3{1, 0, 0}, Vector3{-1, 0, 0},
                                                              Vector3{0, 1, 0}, Vector3{0, -1, 0},
                                                              Vector3{0, 0, 1}, Vector3{0, 0, -1}};
const std::array<Vector3, 6> LibraryRackModel::Batch::Across{Vector3{0, 0, -1}, Vector3{0, 0, 1},
                                                             Vector3{1, 0, 0},  Vector3{1, 0, 0},
                                                             Vector3{1, 0, 0},  Vector3{-1, 0, 0}};
const std::array<Vector3, 6> LibraryRackModel::Batch::Up{Vector3{0, 1, 0},  Vector3{0, 1, 0},
                                                         Vector3{0, 0, -1}, Vector3{0, 0, 1},
                                                         Vector3{0, 1, 0},  Vector3{0, 1, 0}};

// Floor corners in order round the rectangle, so that each one and its successor, wrapping at the
// end, share an edge. Show relies on this order to draw the outline.
const std::array<Vector3, 4> LibraryRackModel::Corners{
    Vector3{-0.73f, 0.04f, -0.36f}, Vector3{0.73f, 0.04f, -0.36f}, Vector3{0.73f, 0.04f, 0.36f},
    Vector3{-0.73f, 0.04f, 0.36f}};

// Indexed by the material number passed to Box: 0 and 1 are dark timber, 2 the brass trim, 3 the
// paper and 4 to 8 the book covers. The build code uses these numbers directly, so reordering the
// colours repaints the parts.
const std::array<platform::Color, LibraryRackModel::MaterialCount> LibraryRackModel::Colours{
    platform::Color{0.25f, 0.145f, 0.11f, 1.0f}, platform::Color{0.095f, 0.075f, 0.105f, 1.0f},
    platform::Color{0.66f, 0.47f, 0.23f, 1.0f},  platform::Color{0.8f, 0.72f, 0.53f, 1.0f},
    platform::Color{0.34f, 0.15f, 0.36f, 1.0f},  platform::Color{0.19f, 0.34f, 0.36f, 1.0f},
    platform::Color{0.51f, 0.22f, 0.15f, 1.0f},  platform::Color{0.23f, 0.25f, 0.44f, 1.0f},
    platform::Color{0.34f, 0.39f, 0.22f, 1.0f}};

// Appends 24 vertices and 36 indices. Faces do not share vertices, because each needs its own flat
// normal and its own 0..1 texture square. The material number is used as an array index without a
// check and must lie in 0..8.
void LibraryRackModel::Batch::Box(int material, Vector3 centre, Vector3 size, Quaternion rotation) {
  const Vector3 half = 0.5f * size;
  for (int f = 0; f < 6; ++f) {
    const auto s = static_cast<std::uint32_t>(_vertices.size());
    for (int j = 0; j < 4; ++j) {
      // For j = 0..3 the pair (h, g) runs (-1,-1), (1,-1), (1,1), (-1,1), a walk round the face
      // that lets the two triangles s, s+1, s+2 and s, s+2, s+3 cover it with the same winding.
      const float g = j < 2 ? -1.0f : 1.0f;
      const float h = j == 1 || j == 2 ? 1.0f : -1.0f;
      // Normal plus the signed Across and Up gives a corner of the cube from -1 to 1. It is scaled
      // by the half size before the rotation, so the box turns about its own centre.
      _vertices.push_back(centre + rotation * (half * (Normals[f] + h * Across[f] + g * Up[f])));
      _normals.push_back(rotation * Normals[f]);
      _uv.push_back({(h + 1.0f) * 0.5f, (g + 1.0f) * 0.5f});
    }
    auto& list = _indices[material];
    list.insert(list.end(), {s, s + 1, s + 2, s, s + 2, s + 3});
  }
}

// Keeps a submesh for every material, even an empty one, so that submesh m lines up with entry m
// of the rack's material list. The bounds must be recalculated here because Show uses them to hold
// pieces above the floor.
platform::MeshPtr LibraryRackModel::Batch::Finish(const std::string& name) const {
  auto mesh = std::make_shared<platform::Mesh>(name);
  mesh->SetPositions(_vertices);
  mesh->SetNormals(_normals);
  mesh->SetUv0(_uv);
  mesh->SetSubmeshCount(MaterialCount);
  for (int m = 0; m < MaterialCount; ++m) mesh->SetIndices(m, _indices[m]);
  mesh->RecalculateBounds();
  return mesh;
}

// Masking with 3 keeps the step in 0..3 even when c - j is negative: c = 0, j = 5 gives -5 & 3 =
// 3, so a height of 0.55. A plain % would give a negative step there.
float LibraryRackModel::BookHeight(int c, int j) noexcept {
  return 0.43f + 0.04f * static_cast<float>((c - j) & 3);
}

// The foot is the middle of the book's underside. Offsets and boxes take the same rotation about
// it, so a leaning book tilts as one body and its foot stays on the shelf.
void LibraryRackModel::AddBook(Batch& batch, int colour, Vector3 foot, float w, float h, float d,
                               float lean) {
  const Quaternion r = Euler(0.0f, 0.0f, lean);
  const auto part = [&](int material, Vector3 offset, Vector3 size) {
    batch.Box(material, foot + r * offset, size, r);
  };
  part(colour, {0.0f, h / 2, d / 2}, {w, h, 0.045f});
  // The page block is smaller than the covers in width, height and depth, which leaves the boards
  // standing proud of the paper.
  part(3, {0.0f, h / 2, -0.015f}, {0.83f * w, h - 0.045f, d - 0.035f});
  part(colour, {-w / 2, h / 2, 0.0f}, {0.018f, h, d});
  part(colour, {w / 2, h / 2, 0.0f}, {0.018f, h, d});
  // The spine's front face is at d / 2 + 0.0225. The bands and the label reach a little beyond it,
  // so their fronts do not coincide with it and flicker.
  part(2, {0.0f, 0.25f * h, d / 2 + 0.025f}, {0.95f * w, 0.018f, 0.008f});
  part(2, {0.0f, 0.79f * h, d / 2 + 0.025f}, {0.95f * w, 0.018f, 0.008f});
  part(3, {0.0f, 0.56f * h, d / 2 + 0.026f}, {0.55f * w, 0.085f, 0.009f});
}

// The effects may be null, in which case Build falls back to one of its own materials for the
// outline. The closing Show call leaves the rack standing with the heap, loose pieces and outline
// off.
LibraryRackModel& LibraryRackModel::Create(platform::Transform* parent,
                                           const EffectLibrary* effects,
                                           const platform::MaterialPtr& surface) {
  platform::GameObject& object = platform::GameObject::Create("Archive bookcase", parent);
  auto& rack = object.AddComponent<LibraryRackModel>();
  rack.Build(surface, effects != nullptr ? effects->ArcMaterial() : nullptr);
  rack.Show(true, -1.0f, 0.0f);
  return rack;
}

// Hands the renderer the whole material list in submesh order, so Build has to fill _materials
// before the first batch is finished.
platform::Transform& LibraryRackModel::Finish(const Batch& batch, const std::string& name,
                                              platform::Transform& parent) {
  platform::GameObject& object = platform::GameObject::Create(name, &parent);
  platform::MeshPtr mesh = batch.Finish(name);
  _meshes.push_back(mesh);
  auto& renderer = object.AddComponent<platform::MeshRenderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetMaterials(_materials);
  renderer.SetCastShadows(true);
  renderer.SetReceiveShadows(true);
  return object.Transform();
}

void LibraryRackModel::Build(const platform::MaterialPtr& surface,
                             const platform::MaterialPtr& arc) {
  // A second call does nothing, which keeps the materials, child objects and loose pieces from
  // being added twice.
  if (_built) return;
  _built = true;
  for (int i = 0; i < MaterialCount; ++i) {
    // Copying the surface lets the rack recolour its materials without changing the one it was
    // given. Without a surface a plain toon material takes its place, and the HasProperty checks
    // cover shaders that lack some of these settings.
    platform::MaterialPtr m = surface != nullptr
                                  ? std::make_shared<platform::Material>(*surface)
                                  : std::make_shared<platform::Material>("Velmora/Toon");
    m->SetName("Archive rack " + std::to_string(i));
    const platform::Color c = Colours[i];
    if (m->HasProperty("_BaseColor")) m->SetColor("_BaseColor", c);
    if (m->HasProperty("_Color")) m->SetColor("_Color", c);
    if (m->HasProperty("_EmissionColor")) m->SetColor("_EmissionColor", {0.0f, 0.0f, 0.0f, 1.0f});
    if (m->HasProperty("_RimStrength")) m->SetFloat("_RimStrength", i == 2 ? 0.2f : 0.035f);
    _materials.push_back(std::move(m));
  }
  platform::Transform& self = Transform();

  Batch standing;
  // The panels, posts, feet, planks and shelves here are repeated by the timber calls further
  // down. A size or position changed in one place must change in the other, or the case will jump
  // when it gives way to loose pieces.
  standing.Box(1, {0.0f, 1.23f, -0.26f}, {1.27f, 2.06f, 0.09f});
  for (const float s : {-1.0f, 1.0f}) {
    standing.Box(0, {0.65f * s, 1.2f, 0.0f}, {0.14f, 2.3f, 0.64f});
    standing.Box(2, {0.65f * s, 0.21f, 0.328f}, {0.16f, 0.22f, 0.025f});
    standing.Box(2, {0.65f * s, 2.17f, 0.328f}, {0.16f, 0.2f, 0.025f});
    standing.Box(0, {0.63f * s, 0.075f, 0.0f}, {0.22f, 0.15f, 0.7f});
    standing.Box(2, {0.65f * s, 1.2f, 0.34f}, {0.025f, 1.72f, 0.025f});
  }
  standing.Box(0, {0.0f, 0.16f, 0.0f}, {1.48f, 0.15f, 0.74f});
  standing.Box(0, {0.0f, 2.31f, 0.0f}, {1.48f, 0.14f, 0.74f});
  standing.Box(2, {0.0f, 2.395f, 0.07f}, {1.3f, 0.035f, 0.59f});
  for (int k = 0; k < 3; ++k) {
    const float y = ShelfY(k);
    standing.Box(0, {0.0f, y, 0.02f}, {1.27f, 0.09f, 0.64f});
    standing.Box(2, {0.0f, y + 0.015f, 0.352f}, {1.27f, 0.025f, 0.018f});
    const int c = 2 * k;
    for (int j = 0; j < 6; ++j) {
      // The last book of each shelf and the first of the middle shelf lean a little, which breaks
      // up the regular row.
      const float lean = j == 5 ? -7.0f : (j == 0 && k == 1 ? 5.0f : 0.0f);
      // The cover number wraps within 4..8: on the middle shelf c is 2, so book 4 gets (2 + 4) % 5
      // + 4 = 5. The foot is at y + 0.045, the top face of the board.
      AddBook(standing, (c + j) % 5 + 4, {0.2f * static_cast<float>(j) - 0.5f, y + 0.045f, 0.035f},
              BookWidth(j), BookHeight(c, j), 0.47f, lean);
    }
  }
  standing.Box(2, {0.0f, 2.29f, 0.385f}, {0.39f, 0.13f, 0.035f});
  standing.Box(3, {0.0f, 2.29f, 0.407f}, {0.29f, 0.075f, 0.012f});
  for (const float x : {-0.075f, 0.0f, 0.075f})
    standing.Box(1, {x, 2.29f, 0.415f}, {0.04f, 0.014f, 0.008f});
  standing.Box(2, {0.0f, 2.445f, 0.0f}, {0.15f, 0.15f, 0.12f}, Euler(0.0f, 0.0f, 45.0f));
  _standing = &Finish(standing, "Standing archive", self);

  Batch heap;
  heap.Box(1, {0.0f, 0.09f, 0.0f}, {1.1f, 0.13f, 0.55f}, Euler(0.0f, -8.0f, 0.0f));
  // Steps of 47 degrees spread the eight beams round the heap, and the same angle turns each beam.
  // The remainder i % 3 varies height, length and tilt together.
  for (int i = 0; i < 8; ++i) {
    const int e = i % 3;
    const float fi = static_cast<float>(i);
    heap.Box(
        e == 0 ? 1 : 0,
        {0.35f * Sin(47.0f * fi), 0.12f + 0.045f * static_cast<float>(e), 0.3f * Cos(47.0f * fi)},
        {0.09f, 0.075f, 0.52f + 0.12f * static_cast<float>(e)},
        Euler(i % 2 == 1 ? 8.0f : 0.0f, 47.0f * fi, 5.0f * static_cast<float>(e)));
  }
  for (int i = 0; i < 10; ++i) {
    const float fi = static_cast<float>(i);
    // The radius cycles through 0.15, 0.27, 0.39 and 0.51 while the angle advances by 137.5
    // degrees, so neighbouring volumes in the list land far apart.
    const float rho = 0.15f + 0.12f * static_cast<float>(i & 3);
    const Vector3 centre{rho * Sin(137.5f * fi), 0.12f + 0.055f * static_cast<float>(i % 3),
                         rho * Cos(137.5f * fi)};
    const Quaternion turn = Euler(0.0f, 137.5f * fi, i % 2 == 1 ? 8.0f : 0.0f);
    heap.Box(i % 5 + 4, centre, {0.24f, 0.065f, 0.35f}, turn);
    // The paper slab is centred 0.037 above a cover 0.065 thick, so about 0.01 of it shows above
    // the cover.
    heap.Box(3, centre + Vector3{0.0f, 0.037f, 0.0f}, {0.19f, 0.012f, 0.29f}, turn);
  }
  heap.Box(2, {0.4f, 0.2f, 0.19f}, {0.25f, 0.035f, 0.14f}, Euler(0.0f, 30.0f, 14.0f));
  _rubble = &Finish(heap, "Broken timbers and volumes", self);

  _falling = &platform::GameObject::Create("Falling archive", &self).Transform();
  // The group starts inactive; Show turns it on when the loose pieces take over.
  _falling->GameObject().SetActive(false);
  // Counts timbers and books together. It sets the names as well as the scatter, delay and
  // duration, so adding or reordering pieces changes where the later ones land.
  int n = 0;
  const auto timber = [&](Vector3 at, Vector3 size) {
    Batch b;
    // The box is centred on the mesh origin and the transform carries the position, so the piece
    // later turns about its own middle.
    b.Box(0, Vector3{0.0f}, size);
    platform::Transform& t = Finish(b, "Falling timber " + std::to_string(n), *_falling);
    t.SetLocalPosition(at);
    const float m3 = static_cast<float>(n % 3);
    FallingPart part;
    part.Part = &t;
    part.From = at;
    const float r = 0.18f + 0.2f * m3;
    const float fn = static_cast<float>(n);
    // Timbers land close in, at radii of 0.18, 0.38 or 0.58. Show later shifts this point along
    // the direction of the fall.
    part.To = {r * Sin(137.5f * fn), 0.08f + 0.035f * m3, r * Cos(137.5f * fn)};
    part.Turn = Euler(n % 2 == 1 ? -86.0f : 88.0f, 47.0f * fn, 0.0f);
    // Delays run from 0.025 to 0.079 seconds. The longest delay plus the longest book flight of
    // 0.76 stays below TopplingSeconds, so all pieces are down by then.
    part.Delay = 0.025f + 0.018f * static_cast<float>(n % 4);
    part.Duration = 0.48f + 0.07f * m3;
    part.Hop = 0.08f;
    _fallingParts.push_back(part);
    ++n;
  };
  const auto book = [&](Vector3 at, int colour, float w, float h) {
    Batch b;
    // Lowering the foot by half the height puts the mesh origin at the book's middle, which is why
    // the caller adds h / 2 to the shelf height. Loose books start upright, without the lean of
    // the standing ones.
    AddBook(b, colour, {0.0f, -h / 2, 0.0f}, w, h, 0.47f, 0.0f);
    platform::Transform& t = Finish(b, "Scattering volume " + std::to_string(n), *_falling);
    t.SetLocalPosition(at);
    const float m3 = static_cast<float>(n % 3);
    FallingPart part;
    part.Part = &t;
    part.From = at;
    // Books scatter wider than timbers, from 0.45 to 1.13, and hop higher.
    const float r = 0.45f + 0.17f * static_cast<float>(n % 5);
    const float fn = static_cast<float>(n);
    part.To = {r * Sin(137.5f * fn), 0.08f + 0.035f * m3, r * Cos(137.5f * fn)};
    part.Turn = Euler(90.0f, 47.0f * fn, 8.0f * m3 - 8.0f);
    part.Delay = 0.025f + 0.018f * static_cast<float>(n % 4);
    part.Duration = 0.6f + 0.08f * m3;
    part.Hop = 0.3f + 0.12f * m3;
    _fallingParts.push_back(part);
    ++n;
  };
  // One back panel, two posts, two feet, two planks and three shelves make ten timbers, and six
  // books on each of three shelves bring the total to PieceCount.
  timber({0.0f, 1.23f, -0.26f}, {1.27f, 2.06f, 0.09f});
  for (const float s : {-1.0f, 1.0f}) {
    timber({0.65f * s, 1.2f, 0.0f}, {0.14f, 2.3f, 0.64f});
    timber({0.63f * s, 0.075f, 0.0f}, {0.22f, 0.15f, 0.7f});
  }
  timber({0.0f, 0.16f, 0.0f}, {1.48f, 0.15f, 0.74f});
  timber({0.0f, 2.31f, 0.0f}, {1.48f, 0.14f, 0.74f});
  for (int k = 0; k < 3; ++k) {
    const float y = ShelfY(k);
    timber({0.0f, y, 0.02f}, {1.27f, 0.09f, 0.64f});
    const int c = 2 * k;
    for (int j = 0; j < 6; ++j) {
      const float h = BookHeight(c, j);
      book({0.2f * static_cast<float>(j) - 0.5f, y + 0.045f + h / 2, 0.035f}, (c + j) % 5 + 4,
           BookWidth(j), h);
    }
  }

  platform::GameObject& warning = platform::GameObject::Create("Return warning", &self);
  _warning = &warning.AddComponent<platform::LineRenderer>();
  // Local space lets the outline follow the rack's placement, since the points are built from the
  // local Corners.
  _warning->SetUseWorldSpace(false);
  _warning->SetCastShadows(false);
  _warning->SetMaterial(arc != nullptr ? arc : _materials[2]);
  _warning->SetPositionCount(WarningPoints);
  _warning->SetEnabled(false);
  _warningPoints.assign(WarningPoints, Vector3{0.0f});
}

// Stores a horizontal unit vector in the rack's own axes, so the rack must already have its
// rotation. An almost vertical or zero direction has no usable heading and falls back to local +z.
void LibraryRackModel::ContactDirection(Vector3 worldDirection) {
  Vector3 local = Transform().InverseTransformDirection(worldDirection);
  local.y = 0.0f;
  const float squared = glm::dot(local, local);
  _impactDirection = squared > 0.001f ? local / std::sqrt(squared) : Vector3{0.0f, 0.0f, 1.0f};
}

void LibraryRackModel::Show(bool standing, float warningProgress, float time) {
  if (!_built) return;
  // The moment of the fall is taken from the change between two calls, so the caller's time must
  // use the same clock throughout. Repeated calls with a fallen rack leave it alone.
  if (_shown && _wasStanding && !standing) _breakAt = time;
  const float since = time - _breakAt;
  const bool toppling = !standing && since >= 0.0f && since < TopplingSeconds;
  const Vector3 dir = _impactDirection;
  const bool warned = warningProgress >= 0.0f;

  // The whole case stays visible for the first 0.035 seconds and tips by up to about 2.45 degrees,
  // then the loose pieces replace it at the same moment.
  const bool standingShown = standing || (toppling && since < StandingHold);
  if (_standing->GameObject().ActiveSelf() != standingShown)
    _standing->GameObject().SetActive(standingShown);
  _standing->SetLocalRotation(toppling ? Euler(70.0f * since * dir.z, 0.0f, -70.0f * since * dir.x)
                                       : platform::IdentityRotation);
  // A _breakAt below -1 means that no fall has been recorded. Then the heap stands for the fallen
  // rack, until a warning needs the loose pieces to fly back.
  const bool heap = !standing && !warned && _breakAt < -1.0f;
  if (_rubble->GameObject().ActiveSelf() != heap) _rubble->GameObject().SetActive(heap);
  const bool loose = !standing && (warned || (_breakAt >= -1.0f && since >= StandingHold));
  if (_falling->GameObject().ActiveSelf() != loose) _falling->GameObject().SetActive(loose);
  const bool outline = !standing && warned;
  if (_warning->Enabled() != outline) _warning->SetEnabled(outline);

  if (!standing) {
    for (const FallingPart& part : _fallingParts) {
      // Higher pieces are thrown farther: the top plank from 2.31 moves about 0.6 along the fall,
      // the base plank from 0.16 only about 0.04.
      const Vector3 landing = part.To + dir * (0.26f * part.From.y);
      Vector3 at;
      Quaternion turn;
      if (!warned) {
        // Clamping keeps a piece at its start before its delay and at its landing place
        // afterwards, so this also draws a rack that has long been down.
        const float e = std::clamp((since - part.Delay) / part.Duration, 0.0f, 1.0f);
        const float f = Smooth(e);
        at = part.From + (landing - part.From) * f +
             Vector3{0.0f, part.Hop * std::sin(Pi * e), 0.0f};
        turn = glm::slerp(platform::IdentityRotation, part.Turn, f);
      } else {
        // On the way back the delay is doubled and read as a share of the progress. A delay of
        // 0.025 gives a = 0.05, so progress 0.525 is halfway; dividing by 1 - a makes all pieces
        // arrive together at 1.
        const float a = 2.0f * part.Delay;
        const float i = std::clamp((warningProgress - a) / (1.0f - a), 0.0f, 1.0f);
        const float j = Smooth(i);
        // With a between 0.05 and 0.158 the factor a - 0.1 takes both signs, so some pieces swing
        // left and others right of the fall line. The sine brings this and the lift back to zero
        // at both ends.
        const Vector3 side = glm::cross(Vector3{0.0f, 1.0f, 0.0f}, dir) * (a - 0.1f);
        at = landing + (part.From - landing) * j +
             (Vector3{0.0f, 0.13f, 0.0f} + side) * std::sin(Pi * i);
        turn = glm::slerp(part.Turn, platform::IdentityRotation, j);
      }
      // Keeps the piece's lowest corner off the floor whatever its turn.
      if (const auto* r = part.Part->GameObject().GetComponent<platform::MeshRenderer>()) {
        // All eight corners are tested because the turn decides which is lowest, and Center
        // matters because a book's spine trim makes its bounds lopsided. If the lowest corner lies
        // 0.215 below the origin, the piece is kept at 0.25 or higher.
        const platform::Bounds& b = r->SharedMesh()->Bounds();
        float lowest = 1e9f;
        for (int corner = 0; corner < 8; ++corner) {
          const Vector3 e = b.Extents;
          const Vector3 c = b.Center + Vector3{corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y,
                                               corner & 4 ? e.z : -e.z};
          lowest = std::min(lowest, (turn * c).y);
        }
        at.y = std::max(at.y, LowestLift - lowest);
      }
      part.Part->SetLocalPosition(at);
      part.Part->SetLocalRotation(turn);
    }
  }

  if (outline) {
    const float p = std::clamp(warningProgress, 0.0f, 1.0f);
    _warning->SetWidthMultiplier(0.035f + 0.025f * p);
    platform::Color colour = WarningColour;
    // The alpha pulses between 0.4 and 0.9 with time, replacing the one in WarningColour.
    colour.a = 0.65f + 0.25f * std::sin(15.0f * time);
    const platform::MaterialPtr m = _warning->SharedMaterial();
    // Colour and intensity go into the property block and not into the material, which may be the
    // rack's own brass. The swap is done again after the edits so that the renderer holds the
    // changed block.
    _warning->SwapPropertyBlock(_warningBlock);
    for (const char* name : {"_BaseColor", "_Color", "_TintColor"})
      if (m->HasProperty(name)) _warningBlock.SetColor(name, colour);
    if (m->HasProperty("_Intensity")) _warningBlock.SetFloat("_Intensity", 1.3f + p);
    _warning->SwapPropertyBlock(_warningBlock);
    int k = 0;
    for (int i = 0; i < 4; ++i) {
      const Vector3 c = Corners[i];
      const Vector3 next = Corners[(i + 1) % 4];
      // A single line has to draw posts and floor edges, so it climbs from the corner to the
      // post's top, retraces to the foot and runs on to the next corner. The post grows from 0.12
      // to 2.34 as the progress goes from 0 to 1.
      _warningPoints[k++] = c;
      _warningPoints[k++] = {c.x, 0.12f + 2.22f * p, c.z};
      _warningPoints[k++] = c;
      _warningPoints[k++] = next;
      _warningPoints[k++] = 0.5f * (c + next);
      _warningPoints[k++] = next;
    }
    // Four corners of six points fill 0..23; this last point closes the outline and brings the
    // count to WarningPoints.
    _warningPoints[k] = Corners[0];
    for (int i = 0; i < WarningPoints; ++i) _warning->SetPosition(i, _warningPoints[i]);
  }
  // Updated last, because the test for a new fall needs the state of the previous call.
  _wasStanding = standing;
  _shown = true;
}

// Drops the rack's own references; a renderer that still holds a material or mesh keeps it alive
// through its shared pointer.
void LibraryRackModel::Release() {
  _materials.clear();
  _meshes.clear();
}

}  // namespace presentation

/*
 * Two tables drive the figure: one places the bones, the other lays a capsule along each limb or
 * torso part. BuildSkinnedFigure creates the transforms in table order, then BuildBody joins the
 * capsules into one skinned mesh whose weights name bones by their place in that same table, so
 * the two orders must agree. FigureController makes the clips and the state machine, naming bones
 * by the same strings. From then on Walker raises "Speed" frame by frame, and that value takes the
 * base layer from idle to walking while the second layer waves.
 */
#include "tests/platform/render/scene/SkinnedFigure.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/NameHash.h"
#include "platform/core/Time.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace velmora::testing {

using namespace platform;

namespace {

// A parent must stand before its children in the table, because the builder looks it up among the
// bones already placed and `at` throws if it is not there.
struct BoneDef {
  const char* Name;
  const char* Parent;  // nullptr: under the figure's root
  Vector3 At;          // in the figure's space
};

// Arms hang at the sides and legs stand straight, so every limb runs
// along y in the bind pose.
const BoneDef Bones[] = {
    {"Hips", nullptr, {0.0f, 0.95f, 0.0f}},  {"Spine", "Hips", {0.0f, 1.15f, 0.0f}},
    {"Chest", "Spine", {0.0f, 1.45f, 0.0f}}, {"Head", "Chest", {0.0f, 1.75f, 0.0f}},
    {"ArmL", "Chest", {-0.3f, 1.62f, 0.0f}}, {"ForearmL", "ArmL", {-0.3f, 1.33f, 0.0f}},
    {"ArmR", "Chest", {0.3f, 1.62f, 0.0f}},  {"ForearmR", "ArmR", {0.3f, 1.33f, 0.0f}},
    {"LegL", "Hips", {-0.12f, 0.92f, 0.0f}}, {"ShinL", "LegL", {-0.12f, 0.5f, 0.0f}},
    {"LegR", "Hips", {0.12f, 0.92f, 0.0f}},  {"ShinR", "LegR", {0.12f, 0.5f, 0.0f}},
};

// Direction matters: From is the end at the joint, where weight is shared, and the sign of To
// minus From in y decides whether the capsule is flipped.
struct SegmentDef {
  const char* Bone;
  const char* Blend;  // the bone its near end shares weight with, or nullptr
  Vector3 From;
  Vector3 To;
  float Radius;
};

// Each From except the hips' equals its own bone's position, so the blended end lies right on the
// pivot it bends around.
const SegmentDef Segments[] = {
    {"Hips", nullptr, {0.0f, 0.86f, 0.0f}, {0.0f, 1.15f, 0.0f}, 0.17f},
    {"Spine", "Hips", {0.0f, 1.15f, 0.0f}, {0.0f, 1.45f, 0.0f}, 0.15f},
    {"Chest", "Spine", {0.0f, 1.45f, 0.0f}, {0.0f, 1.68f, 0.0f}, 0.19f},
    {"Head", "Chest", {0.0f, 1.75f, 0.0f}, {0.0f, 2.0f, 0.0f}, 0.14f},
    {"ArmL", "Chest", {-0.3f, 1.62f, 0.0f}, {-0.3f, 1.33f, 0.0f}, 0.06f},
    {"ForearmL", "ArmL", {-0.3f, 1.33f, 0.0f}, {-0.3f, 1.05f, 0.0f}, 0.055f},
    {"ArmR", "Chest", {0.3f, 1.62f, 0.0f}, {0.3f, 1.33f, 0.0f}, 0.06f},
    {"ForearmR", "ArmR", {0.3f, 1.33f, 0.0f}, {0.3f, 1.05f, 0.0f}, 0.055f},
    {"LegL", "Hips", {-0.12f, 0.92f, 0.0f}, {-0.12f, 0.5f, 0.0f}, 0.08f},
    {"ShinL", "LegL", {-0.12f, 0.5f, 0.0f}, {-0.12f, 0.06f, 0.0f}, 0.07f},
    {"LegR", "Hips", {0.12f, 0.92f, 0.0f}, {0.12f, 0.5f, 0.0f}, 0.08f},
    {"ShinR", "LegR", {0.12f, 0.5f, 0.0f}, {0.12f, 0.06f, 0.0f}, 0.07f},
};

// Gives the bone's row in the table, 3 for "Head", or -1 for an unknown name. Callers index with
// the result directly, so names in both tables must exist in Bones.
int IndexOf(const char* bone) {
  for (std::size_t i = 0; i < std::size(Bones); ++i)
    if (std::string(Bones[i].Name) == bone) return static_cast<int>(i);
  return -1;
}

// One capsule per segment; a vertex near the segment's joint shares its
// weight with the bone above, so the joint bends smoothly.
void BuildBody(SkinnedMeshRenderer& skin, const std::vector<Transform*>& bones) {
  std::vector<Vector3> positions, normals;
  std::vector<std::uint32_t> indices;
  std::vector<BoneWeight> weights;
  for (const SegmentDef& segment : Segments) {
    const float length = glm::distance(segment.From, segment.To);
    // The extra radius, 0.29 + 0.06 = 0.35 for an upper arm, carries the capsule past its joints
    // so that neighbours overlap.
    const auto capsule = MeshBuilders::Capsule(segment.Radius, length + segment.Radius, 10, 3);
    const Vector3 axis = glm::normalize(segment.To - segment.From);
    // The capsule is only moved here, never rotated, which is why segments have to run along y.
    const Vector3 middle = (segment.From + segment.To) * 0.5f;
    // Limbs point down (y flipped), the torso up; capsules are symmetric,
    // so only the position needs the flip.
    const float flip = axis.y < 0.0f ? -1.0f : 1.0f;
    // Vertices already gathered from earlier capsules; this capsule's indices count from zero and
    // are raised by it.
    const auto base = static_cast<std::uint32_t>(positions.size());
    const int own = IndexOf(segment.Bone);
    const int above = segment.Blend != nullptr ? IndexOf(segment.Blend) : -1;
    for (int v = 0; v < capsule->VertexCount(); ++v) {
      const Vector3 local = capsule->Positions()[static_cast<std::size_t>(v)];
      const Vector3 p = middle + Vector3(local.x, local.y * flip, local.z);
      positions.push_back(p);
      const Vector3 n = capsule->Normals()[static_cast<std::size_t>(v)];
      normals.push_back(Vector3(n.x, n.y * flip, n.z));
      // Runs from 0 at the joint to 1 at the far end. The clamp is for the caps, which reach
      // beyond both.
      const float along = std::clamp(glm::dot(p - segment.From, axis) / length, 0.0f, 1.0f);
      // The bone above gets half at the joint, fading to nothing at 30% of the length: at 0.15
      // along, it gets 0.25 and the segment's own bone 0.75.
      const float shared = above >= 0 ? 0.5f * std::clamp(1.0f - along / 0.3f, 0.0f, 1.0f) : 0.0f;
      // Without a bone above, the -1 becomes bone 0 at weight zero, which keeps the index valid
      // and changes nothing.
      weights.push_back({.Bones = {own, std::max(above, 0), 0, 0},
                         .Weights = {1.0f - shared, shared, 0.0f, 0.0f}});
    }
    for (std::uint32_t index : capsule->Indices(0)) indices.push_back(base + index);
    // Flipping y mirrors the capsule, which turns its triangles inside out.
    if (flip < 0.0f)
      for (std::size_t i = indices.size() - capsule->Indices(0).size(); i + 2 < indices.size();
           i += 3)
        std::swap(indices[i + 1], indices[i + 2]);
  }
  auto mesh = std::make_shared<Mesh>("Figure");
  mesh->SetPositions(std::move(positions));
  mesh->SetNormals(std::move(normals));
  mesh->SetIndices(0, std::move(indices));
  // The mesh is filled first because the weight count is checked against its vertices.
  skin.SetSharedMesh(mesh, std::move(weights));
  skin.SetBones(bones);
}

RotationCurve Swing(Vector3 axis, std::vector<std::pair<float, float>> degrees) {
  std::vector<Keyframe<Quaternion>> keys;
  for (auto [time, angle] : degrees) keys.push_back({time, AngleAxis(angle, axis)});
  return RotationCurve(std::move(keys));
}

// Every clip ends on the values it starts with, so it can repeat without a jump.
ControllerPtr FigureController(const Transform& rig) {
  auto idle = std::make_shared<AnimationClip>("Idle", true);
  idle->SetRotation("Chest", Swing(Axes::Right, {{0.0f, 0.0f}, {1.0f, 4.0f}, {2.0f, 0.0f}}));
  auto walk = std::make_shared<AnimationClip>("Walk", true);
  const std::vector<std::pair<float, float>> stride = {
      {0.0f, 28.0f}, {0.25f, 0.0f}, {0.5f, -28.0f}, {0.75f, 0.0f}, {1.0f, 28.0f}};
  // The same swing with its sign turned: when the left leg is at 28 degrees, the right leg and
  // left arm are at -28.
  auto mirrored = stride;
  for (auto& [time, angle] : mirrored) angle = -angle;
  walk->SetRotation("LegL", Swing(Axes::Right, stride));
  walk->SetRotation("LegR", Swing(Axes::Right, mirrored));
  walk->SetRotation("ShinL", Swing(Axes::Right, {{0.0f, -35.0f}, {0.5f, 0.0f}, {1.0f, -35.0f}}));
  walk->SetRotation("ShinR", Swing(Axes::Right, {{0.0f, 0.0f}, {0.5f, -35.0f}, {1.0f, 0.0f}}));
  walk->SetRotation("ArmL", Swing(Axes::Right, mirrored));
  // Keys are local to the figure's root, the hips' parent, so they must repeat the table's height
  // of 0.95; the body dips 0.04 twice a loop.
  walk->SetPosition("Hips", VectorCurve({{0.0f, {0.0f, 0.95f, 0.0f}},
                                         {0.25f, {0.0f, 0.91f, 0.0f}},
                                         {0.5f, {0.0f, 0.95f, 0.0f}},
                                         {0.75f, {0.0f, 0.91f, 0.0f}},
                                         {1.0f, {0.0f, 0.95f, 0.0f}}}));
  // Only the right arm is keyed here, and neither idle nor walk touches it, so the two layers
  // never compete for a bone.
  auto wave = std::make_shared<AnimationClip>("Wave", true);
  wave->SetRotation("ArmR", Swing(Axes::Forward, {{0.0f, 140.0f}, {0.4f, 160.0f}, {0.8f, 140.0f}}));
  wave->SetRotation("ForearmR",
                    Swing(Axes::Forward, {{0.0f, -10.0f}, {0.4f, 35.0f}, {0.8f, -10.0f}}));
  // States and transitions belong to the layer added last, so the order of calls matters. At
  // exactly 0.5 neither condition holds and the current state stays.
  return AnimatorControllerBuilder("Figure")
      .AddFloat("Speed")
      .AddLayer("Base")
      .AddState("Idle", idle)
      .AddState("Locomotion", walk)
      .AddTransition({.From = "Idle",
                      .To = "Locomotion",
                      .Conditions = {{"Speed", ConditionMode::Greater, 0.5f}},
                      .Duration = 0.2f})
      .AddTransition({.From = "Locomotion",
                      .To = "Idle",
                      .Conditions = {{"Speed", ConditionMode::Less, 0.5f}},
                      .Duration = 0.2f})
      .AddLayer("Wave")
      .AddState("Wave", wave)
      .Build(rig);
}

// Eases the figure into its walk, as a view drives its animator.
class Walker final : public Component {
 protected:
  // Looked up each frame, so a figure without an animator is simply left alone. Once the eased
  // value passes 0.5, the walk begins.
  void OnFrame() override {
    if (auto* animator = GetComponent<Animator>())
      animator->SetFloat(SpeedHash, 1.0f, 0.3f, Time::DeltaTime());
  }

 private:
  // Must be the name the controller declares with AddFloat.
  const std::int32_t SpeedHash = StringToHash("Speed");
};

}  // namespace

GameObject& BuildSkinnedFigure(Vector3 feet) {
  GameObject& figure = GameObject::Create("Figure");
  figure.Transform().SetLocalPosition(feet);
  // The half turn also swaps sides: the left arm, at x -0.3 in the rig, stands at +0.3 from `feet`
  // in the scene.
  figure.Transform().SetLocalRotation(AngleAxis(180.0f, Axes::Up));
  std::map<std::string, Transform*> placed;
  std::vector<Transform*> bones;
  for (const BoneDef& def : Bones) {
    Transform* parent = def.Parent != nullptr ? placed.at(def.Parent) : &figure.Transform();
    const Vector3 parentAt = def.Parent != nullptr ? Bones[IndexOf(def.Parent)].At : Vector3(0.0f);
    Transform& bone = GameObject::Create(def.Name, parent).Transform();
    // Table positions are in the figure's space, so the parent's is taken off: the left forearm
    // ends up 0.29 below its upper arm. Plain subtraction is enough because no bone is rotated
    // yet.
    bone.SetLocalPosition(def.At - parentAt);
    placed[def.Name] = &bone;
    // Pushed in table order, which makes IndexOf valid as an index into this list.
    bones.push_back(&bone);
  }
  auto material = std::make_shared<Material>("Velmora/Lit", "Figure");
  material->SetColor("_Color", {0.35f, 0.55f, 0.85f, 1.0f});
  auto& skin = GameObject::Create("Body", &figure.Transform()).AddComponent<SkinnedMeshRenderer>();
  skin.SetMaterial(material);
  // Runs while the bones still stand in their rest places and before an animator can move them, so
  // the mesh is bound to that pose.
  BuildBody(skin, bones);
  figure.AddComponent<Animator>().SetController(FigureController(figure.Transform()));
  figure.AddComponent<Walker>();
  return figure;
}

}  // namespace velmora::testing

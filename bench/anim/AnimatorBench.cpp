// One frame of eight animated figures of 2,000 vertices and 30 bones each:
// the animator's step (two layers, a blend under way on the base) and CPU
// skinning of the posed mesh, apart and together.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/NameHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

using namespace platform;

constexpr int Figures = 8;
constexpr int BoneCount = 30;
constexpr int VertexCount = 2000;

// Ties clips to figures: Controller names its tracks with this and MakeFigure names its objects
// with it, so both must keep using the same function.
std::string BoneName(int i) { return "Bone" + std::to_string(i); }

// Five keys over one second, each at minus, zero or plus the given angle; the bone number shifts
// the pattern. Bone 0 at 20 degrees gets -20, 0, 20, -20, 0.
RotationCurve Sway(int bone, float degrees) {
  std::vector<Keyframe<Quaternion>> keys;
  for (int k = 0; k <= 4; ++k)
    keys.push_back({k * 0.25f, AngleAxis(degrees * ((k + bone) % 3 - 1), Axes::Right)});
  return RotationCurve(std::move(keys));
}

// Called from MakeFigure once the bones exist below the rig. No transition is declared here; Frame
// changes states itself by cross-fading.
ControllerPtr Controller(const Transform& rig) {
  auto walk = std::make_shared<AnimationClip>("Walk", true);
  auto run = std::make_shared<AnimationClip>("Run", true);
  auto wave = std::make_shared<AnimationClip>("Wave", true);
  for (int b = 0; b < BoneCount; ++b) {
    walk->SetRotation(BoneName(b), Sway(b, 20.0f));
    // The shift by one bone makes run and walk differ at every key (bone 0 starts at 0 degrees
    // here, at -20 in the walk), so a blend always mixes two distinct poses.
    run->SetRotation(BoneName(b), Sway(b + 1, 35.0f));
    // Bones 0, 3, ... 27: the second layer drives ten of the thirty.
    if (b % 3 == 0) wave->SetRotation(BoneName(b), Sway(b, 50.0f));
  }
  walk->SetPosition(BoneName(0),
                    VectorCurve({{0.0f, {0, 1, 0}}, {0.5f, {0, 0.9f, 0}}, {1.0f, {0, 1, 0}}}));
  // AddState takes no layer, so the order of the calls decides which layer a state lands in.
  return AnimatorControllerBuilder("Bench")
      .AddFloat("Speed")
      .AddLayer("Base")
      .AddState("Walk", walk)
      .AddState("Run", run)
      .AddLayer("Wave", 0.5f)
      .AddState("Wave", wave)
      .Build(rig);
}

struct Figure {
  platform::Animator* Animator = nullptr;
  platform::SkinnedMeshRenderer* Skin = nullptr;
};

// The shared pointer may lead to an empty controller: the first figure then builds one, and Frame
// hands that one to the rest.
Figure MakeFigure(int index, const ControllerPtr* shared) {
  GameObject& root = GameObject::Create("Figure" + std::to_string(index));
  std::vector<Transform*> bones;
  for (int b = 0; b < BoneCount; ++b) {
    // A binary tree laid out like a heap: bones 1 and 2 hang from 0, bones 3 and 4 from 1, bone 29
    // from 14. A parent's index is always lower, so it is already in the list.
    Transform* parent = b == 0 ? &root.Transform() : bones[static_cast<std::size_t>((b - 1) / 2)];
    Transform& bone = GameObject::Create(BoneName(b), parent).Transform();
    bone.SetLocalPosition({b % 2 == 0 ? 0.1f : -0.1f, 0.2f, 0.0f});
    bones.push_back(&bone);
  }
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<BoneWeight> weights;
  for (int v = 0; v < VertexCount; ++v) {
    const int b = v % BoneCount;
    positions.push_back(bones[static_cast<std::size_t>(b)]->Position() +
                        Vector3(0.01f * (v % 7), 0.01f * (v % 5), 0.01f * (v % 3)));
    normals.push_back(Axes::Up);
    // The offsets 0, 1, 7 and 13 give four different bones, and the weights sum to 1. Vertex 29
    // follows bones 29, 0, 6 and 12.
    weights.push_back({.Bones = {b, (b + 1) % BoneCount, (b + 7) % BoneCount, (b + 13) % BoneCount},
                       .Weights = {0.4f, 0.3f, 0.2f, 0.1f}});
  }
  std::vector<std::uint32_t> indices;
  for (std::uint32_t i = 0; i + 2 < VertexCount; ++i) indices.push_back(i);
  // Cuts a partial last triangle. With 2,000 vertices the loop leaves 1,998 indices, exactly 666
  // triangles, so nothing is cut.
  indices.resize(indices.size() / 3 * 3);
  auto mesh = std::make_shared<Mesh>("Body");
  mesh->SetPositions(std::move(positions));
  mesh->SetNormals(std::move(normals));
  mesh->SetIndices(0, std::move(indices));
  Figure figure;
  figure.Skin = &GameObject::Create("Body", &root.Transform()).AddComponent<SkinnedMeshRenderer>();
  figure.Skin->SetSharedMesh(mesh, std::move(weights));
  // The order must stay that of creation, since the vertex weights refer to bones by their place
  // in this list.
  figure.Skin->SetBones(bones);
  figure.Animator = &root.AddComponent<platform::Animator>();
  figure.Animator->SetController(*shared ? *shared : Controller(root.Transform()));
  return figure;
}

// Bit flags: Frame tests each one separately, so both kinds of work can be asked for together.
enum Work { Animate = 1, Skin = 2 };

void Frame(benchmark::State& state, int work) {
  // Declared first so that it is destroyed after the figures and the controller below.
  Platform host;
  std::vector<Figure> figures;
  ControllerPtr controller;
  for (int f = 0; f < Figures; ++f) {
    figures.push_back(MakeFigure(f, &controller));
    if (!controller) controller = figures.back().Animator->Controller();
  }
  const std::int32_t runState = StringToHash("Run");
  const std::int32_t walkState = StringToHash("Walk");
  // Picks the cross-fade target: run at frame 0, walk at 30, run again at 60. At 1/60 s a step, a
  // 0.25 s fade spans about 15 of those 30 frames.
  int frame = 0;
  for (auto _ : state) {
    // Keep a blend going on the base layer, as a walking figure often has.
    if (frame % 30 == 0)
      for (Figure& figure : figures)
        figure.Animator->CrossFadeInFixedTime((frame / 30) % 2 == 0 ? runState : walkState, 0.25f);
    // Each figure is animated before it is skinned, so the mesh is made from this frame's pose.
    for (Figure& figure : figures) {
      if (work & Animate) figure.Animator->Update(1.0f / 60.0f);
      if (work & Skin) benchmark::DoNotOptimize(figure.Skin->FrameMesh({}));
    }
    // Comes after the skinning, so a rotation set here shows in the next frame's mesh. One bone
    // per figure turns each time: frame 31 sets bone 1 to 31 degrees.
    if (!(work & Animate))
      // Skinning alone still needs the bones to move, or it is skipped.
      for (Figure& figure : figures)
        figure.Skin->Bone(frame % BoneCount)->SetLocalRotation(AngleAxis(frame * 1.0f, Axes::Up));
    ++frame;
  }
  // The figures are written out in the text; change them along with the constants at the top.
  state.SetLabel("8 figures x 2000 vertices x 30 bones, per frame");
}

void AnimateAndSkin(benchmark::State& state) { Frame(state, Animate | Skin); }
void AnimateOnly(benchmark::State& state) { Frame(state, Animate); }
void SkinOnly(benchmark::State& state) { Frame(state, Skin); }

BENCHMARK(AnimateAndSkin)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnimateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(SkinOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

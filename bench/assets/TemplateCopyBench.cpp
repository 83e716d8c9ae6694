// Copying an enemy-sized template (40 objects, 60 components): what the
// enemy spawn reserve and the view pools pay per copy.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/StandInRigs.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"

namespace {

using namespace platform;

// Stands for a view component: a few settings and a reference into its tree.
class PartView final : public Component {
 public:
  float Speed = 1.0f;
  Color Tint = Colors::White;
  // Refers to an object of the same tree, so a copy cannot simply take it over: the hook must
  // translate it to the matching object of the new tree.
  Ref<platform::Transform> Part;
};

// Counts the given object itself and then everything below it.
int CountObjects(const Transform& at) {
  int count = 1;
  for (int i = 0; i < at.ChildCount(); ++i) count += CountObjects(at.Child(i));
  return count;
}

int CountComponents(const Transform& at) {
  int count = static_cast<int>(at.GameObject().Components().size());
  for (int i = 0; i < at.ChildCount(); ++i) count += CountComponents(at.Child(i));
  return count;
}

// Registers the copy hook for PartView and the builder of the template. Both benchmarks call it
// after their reset, before asking for the template.
void RegisterEnemy() {
  CopyHooks::Register<PartView>(
      [](const PartView& from, GameObject& to, const CopyMap& map) -> PartView& {
        auto& copy = to.AddComponent<PartView>();
        copy.Speed = from.Speed;
        copy.Tint = from.Tint;
        copy.Part = map.Map(from.Part);
        return copy;
      });
  auto material = std::make_shared<Material>("Velmora/Lit", "EnemyBody");
  auto outline = std::make_shared<Material>("Velmora/Unlit", "EnemyOutline");
  MeshPtr capsule = MeshBuilders::Capsule(), sphere = MeshBuilders::Sphere();
  // Captures by value, because the builder may run after this function has returned; the materials
  // and meshes are made once, outside it.
  Assets::RegisterTemplate("Enemies/Bench", [=](GameObject& root) {
    root.AddComponent<PartView>();
    GameObject& model = GameObject::Create("Model", &root.Transform());
    model.AddComponent<PartView>().Part = &model.Transform();
    // 22 bones; a body part with its outline on 12 of them.
    Transform& hips = StandInRigs::BipedEnemy()->Build(&model.Transform());
    // Lists the bones breadth first, starting at the hips. The vector grows while it is walked, so
    // the loop goes by index; an iterator would be invalidated by push_back.
    std::vector<Transform*> bones{&hips};
    for (std::size_t i = 0; i < bones.size(); ++i)
      for (int c = 0; c < bones[i]->ChildCount(); ++c) bones.push_back(&bones[i]->Child(c));
    // A separate pass, since the body parts added here become children of the bones. Adding them
    // during the walk above would list them as bones too.
    for (std::size_t i = 0; i < bones.size(); ++i) {
      bones[i]->GameObject().AddComponent<PartView>().Part = bones[i];
      // Even indexes plus index 1: with 22 bones that is eleven and one, the twelve body parts.
      if (i % 2 == 0 || i < 2) {
        GameObject& part = GameObject::Create("Body", bones[i]);
        auto& body = part.AddComponent<MeshRenderer>(i == 4 ? sphere : capsule, material);
        // Gives each body its own colour values while the material stays shared.
        PropertyBlock block;
        block.SetColor("_Color", Color(0.8f, 0.3f, 0.2f, 1.0f));
        body.SetPropertyBlock(block);
        // A second renderer on the same object, with the outline material.
        part.AddComponent<MeshRenderer>(capsule, outline);
      }
    }
    GameObject& stars = GameObject::Create("Stun Stars", &root.Transform());
    // Switched off before its child is made, so the template also holds an inactive branch.
    stars.SetActive(false);
    GameObject::Create("Ring", &stars.Transform()).AddComponent<LineRenderer>();
    GameObject::Create("Status Glow", &root.Transform()).AddComponent<Light>();
    GameObject& gate = GameObject::Create("Door Gate", &root.Transform());
    gate.AddComponent<PartView>();
    for (const char* status : {"Burn", "Freeze", "Shock", "Poison"}) {
      GameObject& emitter = GameObject::Create(status, &root.Transform());
      emitter.AddComponent<PartView>().Part = &emitter.Transform();
      emitter.AddComponent<LineRenderer>();
      emitter.AddComponent<PartView>();
    }
    // The root ends with three PartViews, of which only the last has its Part set, so the copy
    // hook meets empty references as well as filled ones.
    root.AddComponent<PartView>();
    root.AddComponent<PartView>().Part = &model.Transform();
  });
}

// While the application plays, as the spawn reserve and the view pools do:
// destruction waits for the end of the frame.
void BM_InstantiateEnemyTemplate(benchmark::State& state) {
  Platform platform;
  platform.Start();
  // The asset registry is static and used by both benchmarks, so each resets it before registering
  // and again when done.
  Assets::Reset();
  RegisterEnemy();
  // Fetched before the loop, which keeps any work of the first request out of the timing and lets
  // the counters describe the shape being copied.
  GameObject* shape = Assets::Template("Enemies/Bench");
  state.counters["objects"] = CountObjects(shape->Transform());
  state.counters["components"] = CountComponents(shape->Transform());
  GameObject& room = GameObject::Create("Room");
  std::vector<GameObject*> copies;
  // Matches the batch size below, so that push_back never reallocates inside the timed loop.
  copies.reserve(256);
  for (auto _ : state) {
    copies.push_back(Assets::Instantiate("Enemies/Bench", &room.Transform()));
    // Clears a full batch with the clock paused. The step is needed because destruction waits for
    // the end of the frame; without it the old copies would pile up.
    if (copies.size() == 256) {
      state.PauseTiming();
      for (GameObject* copy : copies) Destroy(*copy);
      copies.clear();
      platform.Step(1.0 / 60.0);
      state.ResumeTiming();
    }
  }
  // Removes the last, unfilled batch: after 1,000 iterations, 232 copies.
  for (GameObject* copy : copies) Destroy(*copy);
  Assets::Reset();
}
BENCHMARK(BM_InstantiateEnemyTemplate);

// Outside play, where each destruction happens at once.
void BM_InstantiateAndDestroyEnemyTemplate(benchmark::State& state) {
  Platform platform;
  Assets::Reset();
  RegisterEnemy();
  GameObject& room = GameObject::Create("Room");
  // Here the time covers both the copy and its destruction, unlike the benchmark above.
  for (auto _ : state) Destroy(*Assets::Instantiate("Enemies/Bench", &room.Transform()));
  Assets::Reset();
}
BENCHMARK(BM_InstantiateAndDestroyEnemyTemplate);

}  // namespace

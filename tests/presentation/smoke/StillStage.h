#pragma once
// What the still-life smokes share: a camera looking down at the origin from
// the front, a sun, and a square stone floor.
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"

namespace still_smoke {

struct StageSet {
  platform::Vector3 Camera;
  float Pitch = 0.0f;
  float FieldOfView = 50.0f;
  platform::Color Stone;
  // Wide scenes want the floor to reach past the frame's edges.
  float FloorSize = 14.0f;
  float FloorHeight = 0.0f;
  platform::Color Background = {0.08f, 0.08f, 0.1f, 1.0f};
  float SunPitch = 50.0f;
};

inline void Stage(const StageSet& set) {
  using platform::GameObject;
  auto& cameraObject = GameObject::Create("Main Camera");
  cameraObject.Transform().SetPosition(set.Camera);
  cameraObject.Transform().SetRotation(platform::Euler(set.Pitch, 0.0f, 0.0f));
  auto& view = cameraObject.AddComponent<platform::Camera>();
  view.SetFieldOfView(set.FieldOfView);
  view.SetBackground(set.Background);
  auto& sun = GameObject::Create("Sun");
  sun.Transform().SetRotation(platform::Euler(set.SunPitch, -30.0f, 0.0f));
  sun.AddComponent<platform::Light>().SetType(platform::LightType::Directional);
  auto& floor = GameObject::Create("Floor");
  floor.Transform().SetPosition({0.0f, set.FloorHeight, 0.0f});
  floor.Transform().SetRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  floor.Transform().SetLocalScale({set.FloorSize, set.FloorSize, 1.0f});
  auto material = std::make_shared<platform::Material>("Velmora/Lit", "Floor");
  material->SetColor("_Color", set.Stone);
  floor.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Quad(), material);
}

}  // namespace still_smoke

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

inline void Stage(platform::Vector3 camera, float pitch, float fieldOfView, platform::Color stone) {
  using platform::GameObject;
  auto& cameraObject = GameObject::Create("Main Camera");
  cameraObject.Transform().SetPosition(camera);
  cameraObject.Transform().SetRotation(platform::Euler(pitch, 0.0f, 0.0f));
  auto& view = cameraObject.AddComponent<platform::Camera>();
  view.SetFieldOfView(fieldOfView);
  view.SetBackground({0.08f, 0.08f, 0.1f, 1.0f});
  auto& sun = GameObject::Create("Sun");
  sun.Transform().SetRotation(platform::Euler(50.0f, -30.0f, 0.0f));
  sun.AddComponent<platform::Light>().SetType(platform::LightType::Directional);
  auto& floor = GameObject::Create("Floor");
  floor.Transform().SetRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  floor.Transform().SetLocalScale({14.0f, 14.0f, 1.0f});
  auto material = std::make_shared<platform::Material>("Velmora/Lit", "Floor");
  material->SetColor("_Color", stone);
  floor.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Quad(), material);
}

}  // namespace still_smoke

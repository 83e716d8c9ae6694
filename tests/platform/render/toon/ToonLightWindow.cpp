// A toon-shaded ball drawn by the real renderer in a window, once with only
// the ambient fill, once under a white key light shining from the camera,
// and once lit only by a red point light between the camera and the ball:
// the key light brightens the ball's face and the point light reddens it,
// so both reach toon draws. Writes each frame as toon-dark.png,
// toon-key.png and toon-point.png. Needs a display server (run it under
// xvfb-run).
//   velmora_toon_light_window --out FOLDER
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/backend/sdl_gl/GlRenderer.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

constexpr int Width = 320;
constexpr int Height = 240;

// The frame's centre pixel, where the ball faces the camera.
std::array<int, 3> Centre(platform::Window& window, const std::string& path) {
  window.CaptureNextFrame();
  window.Frame();
  const auto& rgba = window.CapturedPixels();
  Check(platform::Capture::WritePng(path, Width, Height, rgba), path + " is written");
  const std::size_t at = (static_cast<std::size_t>(Height / 2) * Width + Width / 2) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

std::string Rgb(const std::array<int, 3>& c) {
  return std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  try {
    platform::Window window({.Title = "Velmora toon light",
                             .Width = Width,
                             .Height = Height,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    window.Start();
    Check(platform::GlRenderer::HasProgram("Velmora/Toon"), "the toon shader has its own program");
    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.SetBackground(platform::Colors::Black);
    const platform::Vector3 forward = camera.Transform().Forward();
    const platform::Vector3 ball = camera.Transform().Position() + forward * 4.0f;
    auto material = std::make_shared<platform::Material>("Velmora/Toon", "Toon ball");
    material->SetColor("_BaseColor", platform::Colors::White);
    auto& body = platform::GameObject::Create("Ball");
    body.Transform().SetPosition(ball);
    body.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Sphere(1.0f, 32, 24),
                                              material);

    const auto dark = Centre(window, out + "/toon-dark.png");

    auto& keyObject = platform::GameObject::Create("Key Light");
    keyObject.Transform().SetRotation(camera.Transform().Rotation());
    keyObject.AddComponent<platform::Light>(platform::LightType::Directional);
    const auto keyLit = Centre(window, out + "/toon-key.png");
    platform::Destroy(keyObject);
    window.Frame();

    auto& pointObject = platform::GameObject::Create("Red Light");
    pointObject.Transform().SetPosition(ball - forward * 1.6f);
    auto& point = pointObject.AddComponent<platform::Light>(platform::LightType::Point);
    point.SetColor(platform::Color{1.0f, 0.0f, 0.0f, 1.0f});
    point.SetIntensity(1.0f);
    point.SetRange(4.0f);
    const auto pointLit = Centre(window, out + "/toon-point.png");

    std::printf("ball centre: dark (%s), key light (%s), red point light (%s)\n", Rgb(dark).c_str(),
                Rgb(keyLit).c_str(), Rgb(pointLit).c_str());
    // In the dark only the ambient fill shows the ball.
    Check(keyLit[0] > dark[0] + 40 && keyLit[1] > dark[1] + 40 && keyLit[2] > dark[2] + 40,
          "the white key light brightens the ball's face");
    Check(pointLit[0] > dark[0] + 40 && std::abs(pointLit[1] - dark[1]) < 30 &&
              std::abs(pointLit[2] - dark[2]) < 30,
          "the red point light reddens the ball's face and nothing else");
  } catch (const std::exception& e) {
    std::printf("FAIL %s\n", e.what());
    return 1;
  }
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}

#pragma once
// The forward renderer over OpenGL 3.3 core. Per camera: the key light's
// shadow map, the scene into an HDR target at render scale (MSAA resolved),
// bloom, tonemap with colour adjustment and vignette, then FXAA, into the
// camera's target texture or the window. Needs a current GL context.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class GlRenderer {
 public:
  // Shader sources are read from `shaderDirectory`; throws Error when one
  // does not compile or link.
  explicit GlRenderer(std::string shaderDirectory);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Whether materials of that shader name draw with a program of their own
  // rather than falling back to the unlit one.
  static bool HasProgram(std::string_view shader);

  // Every live camera, in order, into a window of that size in pixels.
  void Render(int windowWidth, int windowHeight);

 private:
  struct State;
  std::unique_ptr<State> _state;
};

}  // namespace platform

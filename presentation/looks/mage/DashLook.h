#pragma once
// What a dash leaves behind a mage: up to three translucent copies of the
// body dropped along the dash, a soft dark streak on the ground from the
// dash start to the mage, and dust puffs at its start and end. Owned by one
// player view, made when a seated view is bound (else on its first dash);
// six ghosts, ten puffs, two dynamic meshes and the build lists are made
// once and reused.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "presentation/kit/BodyCopy.h"
#include "presentation/kit/UiPalette.h"

namespace presentation {

class DashLook {
 public:
  static const float DashSeconds;
  static constexpr int GhostCount = 3;
  static constexpr int GhostPool = 6;
  static constexpr float GhostSpacing = 1.2f;
  static constexpr float GhostLife = 0.3f;
  static constexpr float GhostAlpha = 0.8f;
  static constexpr float ShadowFade = 0.6f;
  static constexpr float ShadowHalfWidth = 0.95f;
  static constexpr float ShadowLift = 0.03f;
  static constexpr int Slices = 8;
  static constexpr int PuffPool = 10;
  static constexpr float PuffLife = 0.5f;

  struct Ghost : BodyCopy {
    float Born = -std::numeric_limits<float>::infinity();
  };
  struct Puff {
    platform::Vector3 Pos{0.0f};
    platform::Vector3 Vel{0.0f};
    float Born = -std::numeric_limits<float>::infinity();
    float Size = 0.0f;
  };

  DashLook(std::vector<platform::Ref<platform::Renderer>> body, platform::MaterialPtr shell,
           platform::MaterialPtr effect);
  ~DashLook();
  DashLook(const DashLook&) = delete;
  DashLook& operator=(const DashLook&) = delete;

  // Makes the ghosts, meshes and their objects now, switched off, so a
  // fight's first dash makes nothing. Idempotent; Play does it otherwise.
  void Prepare() { Build(); }
  // Nothing for a tint alpha of 0 or less, or without an effect material.
  void Play(platform::Vector3 feet, Colour tint, float now);
  void Update(float now, platform::Vector3 feet);
  void Dispose();

  // Raised after each ghost is placed: drop index, measured top, placed top,
  // distance travelled.
  static std::function<void(int, float, float, float)> GhostMeasured;

  bool Active() const noexcept { return _active; }
  bool Built() const noexcept { return _root.Get() != nullptr; }
  platform::GameObject* Root() const noexcept { return _root.Get(); }
  const std::array<Ghost, GhostPool>& Ghosts() const noexcept { return _ghosts; }
  const std::array<Puff, PuffPool>& Puffs() const noexcept { return _puffs; }
  int Spawned() const noexcept { return _spawned; }
  int NextGhost() const noexcept { return _nextGhost; }
  int NextPuff() const noexcept { return _nextPuff; }
  platform::MeshRenderer* ShadowRenderer() const noexcept { return _shadowRenderer.Get(); }
  platform::MeshRenderer* PuffRenderer() const noexcept { return _puffRenderer.Get(); }
  const platform::Mesh* ShadowMesh() const noexcept { return _shadowMesh.get(); }
  const platform::Mesh* PuffMesh() const noexcept { return _puffMesh.get(); }
  // Ghosts whose objects are shown now.
  int LiveGhosts() const noexcept;

 private:
  void Build();
  void Burst(int count, float speed, platform::Vector3 at, float now);
  void Drop(float now);
  void StepGhosts(float now);
  void StepShadow(float now);
  void StepPuffs(float now);
  // The highest world height of the shown renderers' meshes; false when
  // none was measured.
  template <class Refs>
  bool MeasureTop(const Refs& renderers, float& top);
  void Upload(platform::Mesh& mesh);
  void ReserveBuffers();
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

  std::vector<platform::Ref<platform::Renderer>> _body;
  platform::MaterialPtr _shell;
  std::array<Ghost, GhostPool> _ghosts{};
  platform::PropertyBlock _block;
  int _nextGhost = 0;
  int _spawned = 0;
  platform::Ref<platform::GameObject> _root;
  platform::MaterialPtr _fx;
  platform::MaterialPtr _flat;
  platform::MaterialPtr _puffMat;
  std::shared_ptr<platform::Texture2D> _stripTex;
  std::shared_ptr<platform::Texture2D> _puffTex;
  platform::MeshPtr _shadowMesh;
  platform::MeshPtr _puffMesh;
  platform::Ref<platform::MeshRenderer> _shadowRenderer;
  platform::Ref<platform::MeshRenderer> _puffRenderer;
  std::array<Puff, PuffPool> _puffs{};
  int _nextPuff = 0;
  std::vector<platform::Vector3> _vertices;
  std::vector<platform::Color> _colours;
  std::vector<platform::Vector2> _uvs;
  std::vector<std::uint32_t> _triangles;
  bool _active = false;
  float _start = 0.0f;
  platform::Vector3 _from{0.0f};
  Colour _tint{1.0f, 1.0f, 1.0f, 1.0f};
  bool _endPuffs = false;
  float _feetX = 0.0f, _feetY = 0.0f, _feetZ = 0.0f;
  float _standTop = 0.0f;
  std::vector<platform::Vector3> _scratchVerts;
  platform::MeshPtr _scratchMesh;
  int _lastSpawnIndex = -1;
};

}  // namespace presentation

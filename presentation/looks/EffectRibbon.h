#pragma once
// A rows x columns grid of world-space vertices with a colour each, drawn
// as one dynamic mesh: its user sets every vertex each frame and draws it.
// Held ribbons belong to their user; played ones come from the chain effect
// pool, step every frame and go back to it when their step says so.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"

namespace platform {
class Transform;
}

namespace presentation {

class ChainEffectPool;

class EffectRibbon final : public platform::Component {
 public:
  static constexpr int PlayedQueue = 3000;
  using Step = std::function<bool(float age)>;

  static EffectRibbon& Create(platform::Transform* parent, const std::string& name, int rows,
                              int columns);

  EffectRibbon(int rows, int columns);

  void Set(int row, int column, platform::Vector3 position, platform::Color colour);
  void Draw();
  void SetVisible(bool visible);
  void Play(ChainEffectPool* pool, Step step);
  void SetRenderQueue(int queue);
  void SetAdditive(bool additive);

  int Rows() const noexcept { return _rows; }
  int Columns() const noexcept { return _columns; }
  bool Visible() const;
  bool Playing() const noexcept { return static_cast<bool>(_step); }
  const platform::MeshPtr& GridMesh() const noexcept { return _mesh; }
  const platform::MaterialPtr& RibbonMaterial() const noexcept { return _material; }
  platform::MeshRenderer* Renderer() const noexcept { return _renderer.Get(); }
  // The stored positions (world before a draw, local after).
  const std::vector<platform::Vector3>& Stored() const noexcept { return _vertices; }

 protected:
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  void Build();

  int _rows;
  int _columns;
  std::shared_ptr<platform::Mesh> _mesh;
  platform::MaterialPtr _material;
  platform::Ref<platform::MeshRenderer> _renderer;
  std::vector<platform::Vector3> _vertices;
  std::vector<platform::Color> _colours;
  std::vector<std::uint32_t> _indices;
  // Upload buffers traded with the mesh.
  std::vector<platform::Vector3> _upPositions;
  std::vector<platform::Color> _upColours;
  std::vector<platform::Vector2> _upUv;
  std::vector<std::uint32_t> _upIndices;
  platform::Ref<platform::Component> _pool;
  Step _step;
  float _born = 0.0f;
};

}  // namespace presentation

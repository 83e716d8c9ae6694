#pragma once
// A rows x columns grid of world-space vertices with a colour each, drawn
// as one dynamic mesh: its user sets every vertex each frame and draws it.
// Held ribbons belong to their user; played ones come from the chain effect
// pool, step every frame and go back to it when their step says so.
#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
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
  // What a played ribbon does each frame, given its age: false sends it back
  // to its pool. Held in the ribbon itself, so that a played ribbon's step
  // (an effect's whole look, captured by value) costs no allocation.
  class Step {
   public:
    static constexpr std::size_t Room = 192;

    Step() noexcept = default;
    Step(std::nullptr_t) noexcept {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Step> && std::is_invocable_r_v<bool, F&, float>)
        Step(F&& step) {
      using Held = std::decay_t<F>;
      static_assert(sizeof(Held) <= Room && alignof(Held) <= alignof(std::max_align_t),
                    "a ribbon's step must fit the room the ribbon holds for it");
      ::new (static_cast<void*>(_room)) Held(std::forward<F>(step));
      _call = [](void* held, float age) -> bool { return (*static_cast<Held*>(held))(age); };
      _move = [](void* to, void* from) noexcept {
        ::new (to) Held(std::move(*static_cast<Held*>(from)));
        static_cast<Held*>(from)->~Held();
      };
      _destroy = [](void* held) noexcept { static_cast<Held*>(held)->~Held(); };
    }
    Step(Step&& other) noexcept { Take(other); }
    Step& operator=(Step&& other) noexcept {
      if (this != &other) {
        Reset();
        Take(other);
      }
      return *this;
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    ~Step() { Reset(); }

    explicit operator bool() const noexcept { return _call != nullptr; }
    // As std::function's, callable through a const step; the look it holds may change.
    bool operator()(float age) const { return _call(static_cast<void*>(_room), age); }

   private:
    void Take(Step& other) noexcept {
      if (other._call == nullptr) return;
      other._move(static_cast<void*>(_room), static_cast<void*>(other._room));
      _call = std::exchange(other._call, nullptr);
      _move = std::exchange(other._move, nullptr);
      _destroy = std::exchange(other._destroy, nullptr);
    }
    void Reset() noexcept {
      if (_destroy != nullptr) _destroy(static_cast<void*>(_room));
      _call = nullptr;
      _move = nullptr;
      _destroy = nullptr;
    }

    alignas(std::max_align_t) mutable unsigned char _room[Room];
    bool (*_call)(void*, float) = nullptr;
    void (*_move)(void*, void*) noexcept = nullptr;
    void (*_destroy)(void*) noexcept = nullptr;
  };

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

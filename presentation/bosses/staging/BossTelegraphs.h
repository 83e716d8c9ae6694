#pragma once
// A telegraph painter: draws a list of ground shapes through quads cloned
// from a prototype footprint renderer, pooled under a parent. Shapes drawn
// under a key stay live while the key holds; a new key sends them to a short
// outgoing fade, and an empty list ends them (a pop, or a shatter in the
// cancel colour when cancelled).
#include <span>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "sim/core/Vec2.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace presentation {

class BossTelegraphs {
 public:
  static constexpr float OutgoingSeconds = 0.25f;
  static constexpr float PopSeconds = 0.16f;
  static constexpr float ShatterSeconds = 0.3f;
  static constexpr float PolygonKind = 12.0f;

  // One ground shape handed to the footprint shader.
  struct Shape {
    sim::Vec2 Centre{};
    sim::Vec2 Size{};
    float Kind = 0.0f;
    std::vector<platform::Vector4> Poly;
    platform::Vector4 PolyInfo{0.0f};
  };

  BossTelegraphs(platform::MeshRenderer* prototype, platform::Transform& parent, std::string name);
  ~BossTelegraphs() = default;
  BossTelegraphs(const BossTelegraphs&) = delete;
  BossTelegraphs& operator=(const BossTelegraphs&) = delete;

  void Telegraph(std::span<const Shape> shapes, platform::Color colour, float progress,
                 float secondsLeft, bool cancelled, int key);
  // Draws without changing the key.
  void Telegraph(std::span<const Shape> shapes, platform::Color colour, float progress,
                 float secondsLeft, bool cancelled);
  bool Showing() const;
  void Clear();

  int QuadCount() const noexcept { return static_cast<int>(_quads.size()); }
  // The quads in use this frame (live, outgoing and ending).
  int DrawnQuads() const noexcept { return _drawn; }
  platform::MeshRenderer* Quad(int index) const;

 private:
  struct Fading {
    std::vector<Shape> Shapes;
    platform::Color Colour{1.0f};
    float Progress = 1.0f;
    float Since = 0.0f;
    float Seconds = 0.0f;
    // 0 outgoing, 1 pop, 2 shatter.
    int Kind = 0;
  };

  platform::MeshRenderer* TakeQuad();
  void Paint(const Shape& shape, platform::Color colour, float progress, float flash, float alpha,
             float grow);
  void HideFrom(int used);

  platform::Ref<platform::MeshRenderer> _prototype;
  platform::Ref<platform::GameObject> _root;
  std::vector<platform::Ref<platform::MeshRenderer>> _quads;
  std::vector<Shape> _live;
  platform::Color _liveColour{1.0f};
  float _liveProgress = 0.0f;
  bool _hasKey = false;
  int _key = 0;
  std::vector<Fading> _fading;
  int _drawn = 0;
  platform::PropertyBlock _block;
};

}  // namespace presentation

#pragma once
// The practice room's distance rings: molten-lava bands on the floor around
// the dummies' ring centre, every 3 m out to 15 m, each with its distance
// engraved in metres. The ground pings share the annulus builder.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace game {
class SimRunner;
}

namespace platform {
class GlyphAtlas;
}

namespace sim {
class RoomLayout;
class RunState;
}  // namespace sim

namespace presentation {

class PracticeRings final : public platform::Component {
 public:
  static constexpr float BandWidth = 0.9f;
  static constexpr float LineWidth = 0.16f;
  static constexpr float Lift = 0.01f;
  static constexpr int Segments = 200;
  static constexpr float TextHeight = 0.7f;
  static constexpr float TextGap = 0.3f;
  static constexpr float NumberStrength = 0.8f;
  static constexpr platform::Color Core{1.3f, 0.8f, 0.3f, 1.0f};
  static constexpr platform::Color Molten{0.85f, 0.18f, 0.04f, 1.0f};
  static constexpr platform::Color Crust{0.06f, 0.02f, 0.01f, 0.75f};
  static constexpr platform::Color Glow{0.47f, 0.09f, 0.02f, 0.45f};

  struct Setup {
    game::SimRunner* Runner = nullptr;
    platform::MaterialPtr Material;
    platform::MaterialPtr Engrave;
    std::shared_ptr<platform::GlyphAtlas> Font;
  };

  PracticeRings() = default;
  explicit PracticeRings(Setup setup) : _setup(std::move(setup)) {}
  ~PracticeRings() override;

  static int Count() noexcept;
  static float Radius(int ring) noexcept;
  static std::string Label(int ring);
  static platform::Vector3 LabelOffset(int ring) noexcept;
  // A practice run with a layout.
  static bool Showing(const sim::RunState* run) noexcept;

  float Strength() const noexcept { return _strength; }
  void SetStrength(float strength);
  bool Half() const noexcept { return _half; }
  void SetHalf(bool half);

  // A flat band of that width around the mean radius on the floor plane:
  // 2 x segments + 2 vertices; a half ring takes half the segments over the
  // -z half. The second texture coordinate runs across the band (0 outside,
  // 1 inside), the first along it in metres.
  static void Annulus(platform::Mesh& mesh, float radius, float width, int segments,
                      bool half = false);
  static platform::MeshPtr Annulus(float radius, float width, int segments, bool half);
  // The text flat on the ground, reading along +x with its top toward +z,
  // centred; null without an atlas or with a character the font lacks.
  static platform::MeshPtr EngravedText(platform::GlyphAtlas& font, std::string_view text,
                                        float capHeight);

  // The frame's placement and visibility; runs after the frame's updates.
  void Step();
  std::vector<platform::MeshRenderer*> Rings() const;
  std::vector<platform::MeshRenderer*> Numbers() const;

 protected:
  void OnAfterFrame() override { Step(); }
  void OnDestroy() override;

 private:
  void Make();
  void Paint();
  platform::MeshRenderer& Flat(const std::string& name, platform::MeshPtr mesh,
                               const platform::MaterialPtr& material, platform::Vector3 at);

  Setup _setup;
  bool _half = true;
  float _strength = 1.0f;
  bool _shown = false;
  std::vector<platform::Ref<platform::MeshRenderer>> _rings;
  std::vector<platform::Ref<platform::MeshRenderer>> _numbers;
  std::vector<platform::MeshPtr> _meshes;
  std::vector<platform::MeshPtr> _textMeshes;
  const sim::RoomLayout* _placedFor = nullptr;
};

}  // namespace presentation

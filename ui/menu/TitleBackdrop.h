#pragma once
// The animated picture behind the title card: the painted artwork scaled to
// cover the backdrop, with swaying banners, the crystal and its two tilted
// orbit rings, rising motes, the foreground stone in front of the rings and
// six breathing lights, all placed in art units of a 1672 x 940 frame. It is
// a pure function of the time and the departure it is given; the departure
// (0 while the title stands, up to 1 during its fade-out) zooms the artwork
// in about the crystal. Every piece ignores the pointer.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "platform/ui/Element.h"

namespace platform::ui {
class Painter;
}

namespace ui {

class TitleBackdrop final : public platform::ui::Element {
 public:
  static constexpr float ArtWidth = 1672.0f;
  static constexpr float ArtHeight = 940.0f;
  static constexpr float OriginX = 0.738f;
  static constexpr float OriginY = 0.39f;
  static constexpr float DepartureZoom = 0.085f;
  static constexpr float TickSeconds = 1.0f / 30.0f;
  static constexpr int LightCount = 6;

  // A vertex of a textured mesh: position in the piece's box, picture
  // coordinate (v up) and tint.
  struct MeshVertex {
    platform::Vector2 Position{0.0f};
    platform::Vector2 Uv{0.0f};
    platform::Color Tint;
  };
  struct Mesh {
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint32_t> Indices;
  };

  class CrystalMotes final : public platform::ui::Element {
   public:
    CrystalMotes();
    void Tick(float time);
    float Time() const noexcept { return _time; }
    void Paint(platform::ui::Painter& painter) const;

   private:
    float _time = 0.0f;
  };

  class SoftLight final : public platform::ui::Element {
   public:
    static constexpr int RimVertices = 24;
    SoftLight();
  };

  class CrystalOrbit final : public platform::ui::Element {
   public:
    static constexpr int Segments = 48;
    explicit CrystalOrbit(bool front);
    void Tick(float time);
    bool Front() const noexcept { return _front; }
    float Time() const noexcept { return _time; }
    // The ring's point at an angle, for a box `k` art units to the pixel.
    static platform::Vector2 Point(int ring, float angle, float time, float k) noexcept;
    // Whether segment j of a ring lies on the front half.
    static bool FrontSegment(int j) noexcept;
    void Paint(platform::ui::Painter& painter) const;

   private:
    bool _front;
    float _time = 0.0f;
  };

  class BannerCloth final : public platform::ui::Element {
   public:
    static constexpr int Rows = 25;
    static constexpr int Columns = 9;
    explicit BannerCloth(float phase);
    void Tick(float time);
    float Phase() const noexcept { return _phase; }
    float Time() const noexcept { return _time; }
    // The cloth grid for a banner of width x height at a time.
    static Mesh Build(float width, float height, float phase, float time);
    // The same into a kept mesh, so a repaint allocates nothing once warm.
    static void Build(float width, float height, float phase, float time, Mesh& out);

   private:
    float _phase;
    float _time = 0.0f;
    Mesh _mesh;
  };

  class StoneFace final : public platform::ui::Element {
   public:
    static constexpr std::size_t PointCount = 23;
    static constexpr std::size_t TriangleCount = 21;
    explicit StoneFace(platform::ui::Element& art);
    // The polygon placed in a piece of width x height, sampling the
    // artwork's picture.
    static Mesh Build(float width, float height);
    platform::ui::Element& Art() const noexcept { return *_art; }

   private:
    platform::ui::Element* _art;
  };

  TitleBackdrop();

  // Fits the artwork to the backdrop's size: it always covers it, centred,
  // and what overflows is cut by the screen.
  void FitArtwork();
  static platform::Rect CoverRect(float width, float height) noexcept;
  void ResetMotion();
  void Tick(float time, float departure);

  platform::ui::Element& Art() const noexcept { return *_art; }
  platform::ui::Element& Magic() const noexcept { return *_magic; }
  platform::ui::Element& Crystal() const noexcept { return *_crystal; }
  CrystalOrbit& BackOrbit() const noexcept { return *_backOrbit; }
  CrystalOrbit& FrontOrbit() const noexcept { return *_frontOrbit; }
  CrystalMotes& Motes() const noexcept { return *_motes; }
  BannerCloth& Banner(int index) const { return *_banners.at(static_cast<std::size_t>(index)); }
  StoneFace& Stone() const noexcept { return *_stone; }
  SoftLight& Light(int index) const { return *_lights.at(static_cast<std::size_t>(index)); }

  // What the last applied tick wrote.
  float ArtScale() const noexcept { return _artScale; }
  platform::Vector2 MagicOffset() const noexcept { return _magicOffset; }
  float CrystalOpacity() const noexcept { return _crystalOpacity; }
  float LightOpacity(int index) const { return _lightOpacity.at(static_cast<std::size_t>(index)); }
  float LightScale(int index) const { return _lightScale.at(static_cast<std::size_t>(index)); }
  float NextTick() const noexcept { return _nextTick; }
  // The artwork's rectangle as FitArtwork placed it, in pixels of the backdrop.
  platform::Rect ArtRect() const noexcept { return _artRect; }

  // Light i's opacity and scale at a time (light 0 stands still).
  static void Breathe(int index, float time, float& opacity, float& scale) noexcept;

 private:
  platform::ui::Element* _art = nullptr;
  std::array<BannerCloth*, 2> _banners{};
  platform::ui::Element* _magic = nullptr;
  CrystalOrbit* _backOrbit = nullptr;
  CrystalOrbit* _frontOrbit = nullptr;
  platform::ui::Element* _crystal = nullptr;
  CrystalMotes* _motes = nullptr;
  StoneFace* _stone = nullptr;
  std::array<SoftLight*, LightCount> _lights{};
  float _nextTick = 0.0f;
  float _artScale = 1.0f;
  platform::Vector2 _magicOffset{0.0f};
  float _crystalOpacity = 1.0f;
  std::array<float, LightCount> _lightOpacity{};
  std::array<float, LightCount> _lightScale{};
  platform::Rect _artRect;
};

}  // namespace ui

#pragma once
// One drawable lightning bolt: a jagged core line, an optional halo behind
// it and a fixed number of forks. The owner decides when to re-jag, fade and
// hide; the bolt only lays, follows, colours and clips. Its buffers are
// made once, so re-jagging and recolouring allocate nothing.
#include <span>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"
#include "platform/render/Properties.h"

namespace platform {
class LineRenderer;
class Transform;
}  // namespace platform

namespace presentation {

class BoltLines {
 public:
  static constexpr int RadialKeys = 8;

  BoltLines(platform::Transform& parent, platform::MaterialPtr core, platform::MaterialPtr halo,
            int points, int forks, int forkPoints);

  // Gives the lines, made ahead, the places in the creation order that
  // lines made now would take, in the order they were made.
  void Renew();
  void SetForkStyle(float width, float alpha) noexcept;
  platform::Vector3 From() const noexcept { return _points.front(); }
  platform::Vector3 To() const noexcept { return _points.back(); }
  const std::vector<platform::Vector3>& Points() const noexcept { return _points; }
  const std::vector<platform::Vector3>& ForkPoints(int fork) const { return _forkPoints[fork]; }
  // The forks in use: a bolt made with room for more forks than its form
  // shows lays, draws and shows only the first ones.
  int ForkCount() const noexcept { return static_cast<int>(_used); }
  int ForkRoom() const noexcept { return static_cast<int>(_forks.size()); }
  void UseForks(int forks);
  bool Forked() const noexcept { return _forked; }
  bool HasHalo() const noexcept { return _halo != nullptr; }
  platform::LineRenderer* Core() const noexcept { return _core; }
  platform::LineRenderer* HaloLine() const noexcept { return _halo; }
  platform::LineRenderer* ForkLine(int fork) const { return _forks[fork]; }

  void Jag(bool fan, platform::Vector3 from, platform::Vector3 to, float amplitude,
           float forkLength, float bend, platform::Vector3 forkInward);
  void Jag(platform::Vector3 from, platform::Vector3 to, float amplitude, float forkLength,
           float bend) {
    Jag(false, from, to, amplitude, forkLength, bend, platform::Vector3(0.0f));
  }
  void Follow(platform::Vector3 from, platform::Vector3 to, platform::Vector3 forkInward);
  void FaceForksInward(platform::Vector3 inward);
  void Show(float width, platform::Color colour, bool forks);
  void Show(float width, const platform::Gradient& core, const platform::Gradient* halo,
            platform::Color forkColour, bool forks);
  void Show(bool forks, float width, platform::Color colour, platform::Color afterColour,
            float splitFraction);
  void ShowForks(float width, platform::Color colour, bool forks);
  void SetOpacity(float alpha);
  void Taper(bool atStart);
  void SetHeat(float intensity, float core);
  void ClearHeat();
  void Hide();
  void Clip(platform::Vector3 centre, float radius, float fadeRadius);
  void ResetForReuse();
  // Writes the first `count` points to the line, without allocating.
  static void Draw(platform::LineRenderer& line, const std::vector<platform::Vector3>& points,
                   int count);

 private:
  void MakeRoom();
  void DrawCore(const std::vector<platform::Vector3>& points, int count);
  void Radial(platform::LineRenderer& line, const std::vector<platform::Vector3>& points, int count,
              platform::Vector3 centre, float fadeRadius, platform::Color colour, bool taper);

  platform::LineRenderer* _core = nullptr;
  platform::LineRenderer* _halo = nullptr;
  std::span<platform::LineRenderer* const> Used() const noexcept { return {_forks.data(), _used}; }

  std::vector<platform::LineRenderer*> _forks;
  std::size_t _used = 0;
  std::vector<platform::Vector3> _points;
  std::vector<platform::Vector3> _offsets;
  bool _offsetsValid = false;
  std::vector<std::vector<platform::Vector3>> _forkPoints;
  std::vector<int> _forkAnchors;
  platform::Vector3 _from{0.0f};
  platform::Vector3 _to{0.0f};
  int _count = 0;
  int _forkCount = 0;
  bool _forked = false;
  platform::Gradient _gradient;
  std::vector<platform::GradientColorKey> _colourKeys;
  std::vector<platform::GradientAlphaKey> _alphaKeys;
  std::vector<platform::GradientAlphaKey> _radialKeys;
  float _forkWidth = 0.55f;
  float _forkAlpha = 0.8f;
  float _opacity = -1.0f;
  platform::Color _shown{1.0f};
  platform::Color _shownHalo{1.0f};
  platform::Color _shownFork{1.0f};
  platform::PropertyBlock _heat;
  platform::PropertyBlock _paint;
  bool _heated = false;
  float _heatIntensity = 0.0f;
  float _heatCore = 0.0f;
  platform::Gradient _forkGradient;
  std::vector<platform::Vector3> _clip;
  std::vector<float> _lengths;
};

}  // namespace presentation

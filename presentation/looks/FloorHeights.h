#pragma once
// The raised floor areas of the current scene (boxes and rings on the
// floor plane, each with a top height), so that what sits on the ground
// sits on a dais rather than in it. Presentation only: the simulation stays
// flat. The last enabled instance answers. EnvironmentMotion floats, turns
// or pumps a placed prop; EnvironmentAccent flashes a renderer twice a
// period. Both put their object back as authored when disabled.
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace presentation {

class FloorHeights final : public platform::Component {
 public:
  // How fast a body eases to a changed floor height.
  static constexpr float EaseSeconds = 0.05f;

  struct Box {
    platform::Vector2 Min{0.0f};  // world x and z
    platform::Vector2 Max{0.0f};
    float Top = 0.0f;
  };
  struct Disc {
    platform::Vector2 Centre{0.0f};
    float Radius = 0.0f;
    float InnerRadius = 0.0f;
    float Top = 0.0f;
  };

  // The current instance's height under a world point; 0 without one.
  static float At(platform::Vector3 world);
  static std::span<const Box> ActiveBoxes();
  static const FloorHeights* Current() noexcept;

  float HeightAt(platform::Vector3 world) const;
  // The highest top over the point (0 at the least); edges count as inside.
  static float Top(std::span<const Box> boxes, float x, float z);
  void Configure(std::span<const Box> boxes);
  void ConfigureDiscs(std::span<const Disc> discs);
  std::span<const Box> Boxes() const noexcept { return _boxes; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::vector<Box> _boxes;
  std::vector<Disc> _discs;
};

class EnvironmentMotion final : public platform::Component {
 public:
  enum class Motion : int { Float = 0, Turn = 1, Piston = 2 };

  Motion Kind = Motion::Float;
  float Amplitude = 0.12f;
  float Speed = 0.45f;  // radians of phase a second
  float Phase = 0.0f;

  void Remember();
  void Sample(float seconds);

 protected:
  void OnFrame() override;
  void OnDisable() override;

 private:
  platform::Vector3 _position{0.0f};
  platform::Quaternion _rotation = platform::IdentityRotation;
  bool _initialized = false;
};

class EnvironmentAccent final : public platform::Component {
 public:
  platform::Ref<platform::Component> Target;
  void EachReference(platform::ReferenceWalk& walk) override;
  float Period = 5.6f;

  void Sample(float seconds);

 protected:
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  bool _remembered = false;
  bool _authoredEnabled = true;
};

}  // namespace presentation

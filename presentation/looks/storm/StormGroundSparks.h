#pragma once
// Short arcs thrown across a storm area on the floor, at a rate set by the
// area's size. The area is a spine of world points (one for a circle,
// several for a trail) widened by a radius. The effect view of a storm
// ground plays it every frame while the effect lives.
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"

namespace presentation {

class StormGroundSparks final : public platform::Component {
 public:
  static constexpr float ArcsPerSquareMetre = 0.13f;
  static constexpr float MinArcsPerSecond = 1.5f;
  static constexpr float MaxArcsPerSecond = 9.0f;
  static constexpr float CoreWhite = 0.22f;
  static constexpr float CoreBoost = 1.08f;
  static constexpr float SparkShare = 0.45f;
  static constexpr float EdgeShare = 0.79f;
  static constexpr float MaxOwed = 2.0f;
  // Over the storm ground's glow, under the other floor looks.
  static constexpr int RenderQueue = 2982;

  using Spine = std::span<const platform::Vector3>;

  static platform::Vector3 Flat(platform::Vector3 v) noexcept { return {v.x, 0.0f, v.z}; }
  // Summed segment lengths in the floor plane.
  static float SpineLength(Spine spine) noexcept;
  static float Area(Spine spine, float radius) noexcept;
  static float ArcsPerSecond(float area) noexcept;
  // Adds a frame's arcs to `due` (at most two carried) and answers how many
  // to fire now.
  static int Owe(float& due, float rate, float seconds) noexcept;
  // Within the edge share of the radius, in the floor plane.
  static bool Inside(Spine spine, float radius, platform::Vector3 point) noexcept;
  // A start point from three uniform draws, spread evenly over the area.
  static platform::Vector3 Sample(Spine spine, float radius, float u, float v, float w) noexcept;
  // The end of an arc from start along direction: turned back when it
  // leaves the area, then pulled halfway in up to three times; none when it
  // still leaves.
  static std::optional<platform::Vector3> ArcEnd(Spine spine, float radius, platform::Vector3 start,
                                                 platform::Vector3 direction,
                                                 float length) noexcept;
  // The storm glow moved toward white and brightened, at the alpha.
  static platform::Color CoreColour(float alpha) noexcept;

  // Authored on the template.
  platform::Ref<platform::ParticleSystem> Crackle;
  platform::Ref<platform::ParticleSystem> Sparks;
  void EachReference(platform::ReferenceWalk& walk) override;
  platform::MaterialPtr Core;
  platform::MaterialPtr Halo;

  // Throws the arcs a frame of `seconds` owes over the area.
  void Play(Spine spine, float radius, float seconds, float alpha);
  void Rest() noexcept { _due = 0.0f; }
  // Moves the arc and particle materials to a render queue.
  void SetRenderQueue(int queue);
  int Fired() const noexcept { return _fired; }
  float Due() const noexcept { return _due; }

  static void RegisterCopyHook();

 private:
  void Fire(float radius, float alpha);

  float _due = 0.0f;
  std::vector<platform::Vector3> _spine;
  int _fired = 0;
};

}  // namespace presentation

#pragma once
// A storm bolt projectile drawn as a jagged line trailing behind it toward
// where it came from, at most a reach long, re-rolled several times a
// second, its forks shaped by the owner's bolt rule, split in colour where
// it reacted, with a short fade and one last re-roll after it ends. It sits
// beside the projectile's effect view.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/ReuseReset.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/looks/EffectLook.h"

namespace presentation {

class StormBolt final : public platform::Component, public ReuseReset {
 public:
  // After the effect views have moved their objects.
  static constexpr int ExecutionOrder = 30;
  static constexpr float HandHeight = 1.15f;

  struct ArcProfile {
    float Width = 0.0f;
    float Reach = 0.0f;
    float Amplitude = 0.0f;
    float ForkLength = 0.0f;
    float JagSeconds = 0.0f;
    float AfterSeconds = 0.0f;
    int Forks = 0;

    constexpr ArcProfile(float width, float reach, float amplitude, int forks, float forkLength,
                         float jagSeconds, float afterSeconds) noexcept
        : Width(width),
          Reach(reach),
          Amplitude(amplitude),
          ForkLength(forkLength),
          JagSeconds(jagSeconds),
          AfterSeconds(afterSeconds),
          Forks(forks) {}
    friend bool operator==(const ArcProfile&, const ArcProfile&) = default;
  };

  // The compact profile of the basic bolt.
  static const ArcProfile Bolt;
  static constexpr int MostForks = 4;
  static ArcProfile ProfileFor(EffectLook::ElementView rule) noexcept;
  // Where the bolt's tail lies: straight back along its facing when it
  // homes, else toward its origin but never farther than the reach.
  static platform::Vector3 Tail(platform::Vector3 head, platform::Vector3 origin, float reach,
                                bool homing, platform::Vector3 forward) noexcept;
  // The jag amplitude of a bolt of this length: shorter than 3 is calmer.
  static float Amplitude(float length, float amplitude) noexcept;
  // The fork length a bolt of this length shows.
  static float ForkLength(float length, float forkLength, int forks, bool fan) noexcept;

  // Authored on the template.
  platform::Ref<EffectView> View;
  platform::MaterialPtr Core;
  platform::MaterialPtr Halo;

  const BoltLines* Line() const noexcept { return _bolt.get(); }
  const ArcProfile& Profile() const noexcept { return _profile; }
  bool Fanned() const noexcept { return _fan; }

  // Its lines made before its first showing (a view made ahead), with room
  // for the most forks any profile shows.
  void Prepare();
  // Back to what a fresh copy is, its lines kept and hidden, for a pooled
  // view's next effect.
  void ResetForReuse() override;

  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  void Start(const EffectView& view, const sim::EffectState& state);
  void Ends(const sim::EffectState& state, platform::Vector3& tail, platform::Vector3& head) const;
  void Lay(const sim::EffectState& state);
  void Paint(const EffectView& view, const sim::EffectState& state, float width, float strength,
             float fade);

  std::unique_ptr<BoltLines> _bolt;
  // What a bolt holds before its first showing.
  static const ArcProfile Unstarted;
  ArcProfile _profile = Unstarted;
  bool _started = false;
  platform::Vector3 _origin{0.0f};
  float _sinceJag = 0.0f;
  float _strength = 1.0f;
  float _deadFor = -1.0f;
  bool _fan = false;
  bool _focused = false;
};

inline const StormBolt::ArcProfile StormBolt::Bolt{0.26f, 1.0f, 0.5f, 2, 0.3f, 0.04f, 0.12f};
inline const StormBolt::ArcProfile StormBolt::Unstarted{0.2f, 7.0f, 0.4f, 2, 1.4f, 0.04f, 0.16f};

}  // namespace presentation

#pragma once
// The storm beam drawn as lightning: a jagged spine from the hand to the
// tip with thinner strands that join as the beam surges, or a fan of forked
// filaments when the scattering facet spreads it. These are the counting and
// heat rules the drawing follows. It sits beside the beam's effect view,
// which places its object at the middle of the beam facing along it.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Gradient.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "presentation/effects/BeamSpans.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/ReuseReset.h"
#include "presentation/kit/BoltLines.h"
#include "sim/core/SimScalar.h"
#include "sim/core/records/EffectState.h"

namespace presentation {

class StormBeam final : public platform::Component, public ReuseReset {
 public:
  // After the effect views have placed their objects.
  static constexpr int ExecutionOrder = 30;
  static constexpr int BaseStrands = 3;
  static constexpr int Strands = 5;
  static constexpr int MaxScatterStrands = 12;
  static constexpr float SurgeWidth = 1.3f;
  static constexpr float SurgeJag = 0.8f;
  static constexpr float SurgeBright = 0.9f;
  static constexpr float BraidIntensity = 0.9f;
  static constexpr float ContactEverySeconds = 0.09f;
  static constexpr float HandOffSeconds = 0.05f;
  static constexpr float MinSpanLength = 0.01f;
  static constexpr float ScatterHaloAlpha = 0.24f;
  static constexpr int ContactCrackleCount = 2;
  static constexpr int ContactSparksCount = 3;

  // Heat shader values of one line: intensity and core.
  struct Heat {
    float Intensity = 1.0f;
    float Core = 0.0f;
    friend bool operator==(const Heat&, const Heat&) = default;
  };

  // The length spans are measured over; a beam of length 0 still has one.
  static float SpanLength(float length) noexcept;
  // Whether plain strand i shows at this surge: strands 0 to 2 always, 3
  // from a third, 4 from two thirds.
  static bool ShowsStrand(int strand, float surge) noexcept;
  static int PlainStrands(float surge) noexcept;
  // 1 to 3 by the scattering facet's tier values the spread reaches.
  static int ScatterTier(sim::SimScalar spread);
  // 6 to 12 filaments of a scattering beam.
  static int ScatterFilaments(sim::SimScalar spread, float surge);
  // The heat a line takes, from the core material's own intensity and core;
  // none clears it. A braided beam keeps one fixed heat whatever its surge.
  static std::optional<Heat> HeatFor(bool braided, float surge, Heat material) noexcept;
  // "_Intensity" (1 when missing) and "_Core" (0 when missing) of a material.
  static Heat MaterialHeat(const platform::Material* core);
  // Colours along the reaction spans. The triple reaction keeps its own
  // tone; the blizzard is drawn in the lightning's own blue.
  static platform::Color Tone(const BeamSpan& span) noexcept;
  static platform::Color PairTone(sim::ReactedState state) noexcept;
  static void CoreColours(const BeamSpan& span, platform::Color& start, platform::Color& end);
  static void HaloColours(const BeamSpan& span, platform::Color& start, platform::Color& end);
  static void ScatterHaloColours(const BeamSpan& span, platform::Color& start,
                                 platform::Color& end);
  // Neighbouring strands braid a triple span's two elements: even strands
  // take the first colour, odd ones the second; strength scales the alpha.
  static void StrandColours(int strand, float strength, const BeamSpan& span,
                            platform::Color& start, platform::Color& end);
  // The light's colour: plain moved toward the dominant tone by coverage.
  static platform::Color LightColour(platform::Color tone, float coverage) noexcept;
  // The fade-out after the effect ends.
  static float AfterSeconds(bool handOff, float afterSeconds) noexcept {
    return handOff ? HandOffSeconds : afterSeconds;
  }

  // Authored on the template.
  platform::Ref<EffectView> View;
  platform::MaterialPtr Core;
  platform::MaterialPtr Halo;
  platform::Ref<platform::ParticleSystem> Hand;
  platform::Ref<platform::ParticleSystem> Tip;
  platform::Ref<platform::ParticleSystem> ContactCrackle;
  platform::Ref<platform::ParticleSystem> ContactSparks;
  platform::Ref<platform::ParticleSystem> HandSparks;
  platform::Ref<platform::ParticleSystem> TipSparks;
  platform::Ref<platform::ParticleSystem> AlongSparks;
  platform::Ref<platform::ParticleSystem> AlongCrackle;
  platform::Ref<platform::Light> Light;
  float CoreWidth = 0.13f;
  float StrandWidth = 0.17f;
  float StrandJag = 0.32f;
  float FadeSeconds = 0.18f;

  // 0 while the effect lives; then the fade it ends with.
  float AfterSeconds() const noexcept;
  const BoltLines* Spine() const noexcept { return _spine.get(); }
  const BoltLines* Strand(int slot, bool filament) const noexcept;
  int LiveStrands() const noexcept { return _run.LiveStrands; }
  // The last contact test's points along the beam (world) and fractions.
  const std::vector<platform::Vector3>& Contacts() const noexcept { return _contacts; }
  const std::vector<float>& ContactFractions() const noexcept { return _contactFractions; }

  // A beam that faded switched itself off; the next effect starts it afresh.
  void ResetForReuse() override;
  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  // Where the beam lies this frame, from its hand to its tip.
  struct Pose {
    float Length = 0.0f;
    float Measured = 0.0f;
    platform::Vector3 Forward{0.0f}, Right{0.0f}, Hand{0.0f}, Tip{0.0f};
  };
  // What the reactions along the beam make of it this frame.
  struct Reaction {
    bool Braided = false;
    bool HasDominant = false;
    BeamSpan Dominant;
    platform::Color Tone;
    float Coverage = 0.0f;
  };
  void MakeLines();
  void SetLineOpacity(float alpha);
  Pose PoseFor(const sim::EffectState& state) const;
  static Reaction ReactionOf(const std::vector<BeamSpan>& spans, float measured);
  void HideUnusedSet(bool scatters);
  bool FadeOnceEnded(const EffectView& view, const sim::EffectState& state,
                     const game::GameLoop* loop, float delta, bool scatters, platform::Color tone);
  void LaySpine(const std::vector<BeamSpan>& spans, const Pose& pose, bool braided, bool scatters,
                float surge, float delta);
  void TintRigs(const std::vector<BeamSpan>& spans, const Pose& pose, const Reaction& reaction,
                float alpha);
  void CrackleAtContacts(const game::GameLoop* loop, const sim::EffectState& state,
                         const std::vector<BeamSpan>& spans, const Pose& pose, float alpha,
                         float delta);
  void Fade(float delta, bool scatters, platform::Color tone);
  void LayStrands(const sim::EffectState& state, const std::vector<BeamSpan>& spans, float delta,
                  float surge, bool braided, bool scatters, platform::Vector3 hand,
                  platform::Vector3 forward, platform::Vector3 right, float length);
  BoltLines& Filament(int slot);
  void Paint(BoltLines& line, bool braided, float surge);
  void TestContacts(const game::GameLoop& loop, const sim::EffectState& state,
                    const std::vector<BeamSpan>& spans, platform::Vector3 hand,
                    platform::Vector3 tip, float alpha);
  static void PaintStrand(const BeamSpan& span, platform::Color& start, platform::Color& end);
  static void Tint(platform::ParticleSystem* rig, platform::Color colour, float alpha);

  std::unique_ptr<BoltLines> _spine;
  std::array<std::unique_ptr<BoltLines>, Strands> _strands;
  std::array<std::unique_ptr<BoltLines>, MaxScatterStrands> _scatterStrands;
  // Everything the beam learns while it shows an effect; Fresh() makes it
  // as a new beam starts.
  struct Run {
    std::array<float, MaxScatterStrands> StrandClock{};
    std::array<float, MaxScatterStrands> StrandStrength{};
    int LiveStrands = BaseStrands;
    float SpineClock = 0.0f;
    float ContactClock = 0.0f;
    int PaintStrand = 0;
    float DeadFor = -1.0f;
    bool HandOff = false;
  };
  static Run Fresh() noexcept;
  Run _run;
  std::vector<platform::Vector3> _contacts;
  std::vector<float> _contactFractions;
  platform::Gradient _coreGradient;
  platform::Gradient _haloGradient;
  platform::Gradient _strandGradient;
  Heat _coreHeat;
  bool _coreHeatRead = false;
  int _scatterTier = 1;
  platform::Gradient _scatterHaloGradient;
};

}  // namespace presentation

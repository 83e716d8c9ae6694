#pragma once
// A small label that rises over a point in the world, pops in and fades:
// a cooldown cut, a duration gain, or the short text of a passive rule.
// Cooldown and passive readouts are objects of their own, destroyed at the
// end of their life; duration readouts come from and go back to the chain
// effect pool of their point.
#include <array>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Properties.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextMeshRenderer.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/RuleId.h"

namespace presentation {

class ChainEffectPool;

class CooldownReadout final : public platform::Component {
 public:
  static constexpr platform::Color Colour{0.62f, 0.86f, 1.0f, 1.0f};
  static constexpr platform::Color Shadow{0.03f, 0.04f, 0.12f, 0.9f};
  static constexpr float Height = 0.9f;
  static constexpr float Rise = 0.5f;
  static constexpr float TowardCamera = 2.2f;
  static constexpr float Seconds = 1.3f;
  static constexpr float PopSeconds = 0.12f;
  static constexpr float FadeSeconds = 0.45f;
  static constexpr float CharacterSize = 0.065f;
  static constexpr int FontSize = 64;

  // "-1.3s cooldown"; empty for 0 or less, which shows nothing.
  static std::string Text(float seconds);
  // "+0.3s duration"; empty for 0 or less.
  static std::string DurationText(float seconds);
  // "Cooldowns −15%", "+0.25 dash charge"; empty for any other rule.
  static std::string PassiveText(sim::RuleId rule, float share);
  // The text a passive proc shows; empty when it shows nothing.
  static std::string PassiveProcText(sim::RuleId rule, float amount);

  // Height eased up over the readout's life.
  static float RiseAt(float age) noexcept;
  // Pops past full size and settles.
  static float ScaleAt(float age) noexcept;
  static float AlphaAt(float age, float ownerAlpha) noexcept;
  static bool Gone(float age) noexcept { return age >= Seconds; }

  // A cooldown cut over a point; none for 0 or less.
  static CooldownReadout* Play(platform::Vector3 at, float seconds, float alpha);
  static CooldownReadout* Play(platform::Vector3 at, const std::string& text, float alpha,
                               float towardCamera);
  // A duration gain over a point, from the point's pool; none for 0 or less.
  static CooldownReadout* PlayDuration(platform::Vector3 at, float seconds, float alpha);
  // A passive rule's proc at its position; none when it shows nothing.
  static CooldownReadout* PlayPassive(const sim::SimEvent& e, float alpha);
  // Builds the glyphs readouts use ahead of the first one.
  static void Prepare();
  // A new inactive, empty duration readout under the pool's object.
  static CooldownReadout& CreateDuration(ChainEffectPool& pool);

  float Age() const noexcept { return _age; }
  const platform::TextMeshRenderer* Label() const noexcept { return _text.Get(); }
  // Text colour and alpha as last drawn.
  platform::Color Drawn() const noexcept { return _drawn; }
  bool HasClock() const noexcept { return _clock[0].Get() != nullptr; }

 protected:
  void OnAfterFrame() override;

 private:
  static bool PrepareMaterials();
  platform::TextMeshRenderer* MakeLabel(const char* name, const std::string& text,
                                        const platform::MaterialPtr& material, platform::Vector3 at,
                                        platform::Vector2 pivot);
  void Rewrite(const std::string& text);
  void Build(const std::string& text);
  void MakeClock(platform::Vector3 centre, float radius);
  platform::LineRenderer& Line(const char* name, float width, int points);
  void Position(platform::Vector3 at, float alpha, float towardCamera);
  void Draw();

  // The pool a duration readout goes back to; as a component handle, since
  // the pool may go with its scene first.
  platform::Ref<platform::Component> _durationPool;
  platform::Ref<platform::TextMeshRenderer> _text;
  platform::Ref<platform::TextMeshRenderer> _shadow;
  std::array<platform::Ref<platform::LineRenderer>, 3> _clock;
  platform::Vector3 _from{0.0f};
  float _age = 0.0f;
  float _alpha = 1.0f;
  platform::Color _colour = Colour;
  platform::Color _drawn{0.0f};
  platform::PropertyBlock _block;
};

}  // namespace presentation

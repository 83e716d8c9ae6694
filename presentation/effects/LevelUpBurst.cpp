/*
 * Plays a level-up burst and ends it by itself. Play stores strength, alpha and colour, enables
 * the component and emits the particles once; Step then advances the age and redraws the rings and
 * the light from it. Every part may be absent and is then skipped. When the age reaches
 * LevelUpLook::Seconds, Step disables the component until the next Play.
 */
#include "presentation/effects/LevelUpBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "presentation/effects/LevelUpLook.h"
#include "presentation/looks/GroundMarks.h"

namespace presentation {

namespace {

Colour Times(Colour c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Writes the enabled flag only when it changes, since Step asks every frame.
void Switch(platform::Renderer* renderer, bool on) {
  if (renderer != nullptr && renderer->Enabled() != on) renderer->SetEnabled(on);
}

}  // namespace

bool LevelUpBurst::Playing() const noexcept { return _age < LevelUpLook::Seconds; }

void LevelUpBurst::Emit(platform::ParticleSystem* system, int count) {
  if (system == nullptr || count < 1) return;
  system->SetStartColor(Colour{_colour.r, _colour.g, _colour.b, _alpha});
  system->Emit(count);
}

void LevelUpBurst::Play(int levels, float alpha, const Colour* tint) {
  _age = 0.0f;
  _intensity = LevelUpLook::Intensity(std::min(levels, LevelUpLook::MaxLevels));
  _alpha = std::clamp(alpha, 0.0f, 1.0f);
  _colour = tint != nullptr ? *tint : UiPalette::Ember;
  // A tint's own alpha is dropped; only the alpha argument dims the burst.
  _colour.a = 1.0f;
  GameObject().SetActive(true);
  SetEnabled(true);
  // Particle counts grow with the strength: 70 sparks at intensity 1.3 become 91.
  const auto round = [this](int count) {
    return static_cast<int>(std::nearbyint(_intensity * static_cast<float>(count)));
  };
  Emit(_parts.Sparks.Get(), round(_parts.SparkCount));
  Emit(_parts.Column.Get(), round(_parts.ColumnCount));
  Emit(_parts.Motes.Get(), round(_parts.MoteCount));
  Emit(_parts.Bloom.Get(), 1);
  Emit(_parts.Flare.Get(), 1);
  Emit(_parts.Pillar.Get(), 1);
  // Draws age 0 at once, so the rings and light do not wait for the next frame.
  Step(0.0f);
}

void LevelUpBurst::Step(float delta) {
  _age += delta;
  const float a = std::clamp(_age / LevelUpLook::RingSeconds, 0.0f, 1.0f);
  const bool shown = a < 1.0f && _age < LevelUpLook::Seconds;
  Switch(_parts.Ring.Get(), shown);
  Switch(_parts.RingCore.Get(), shown);
  if (shown) {
    _radius = LevelUpLook::RingRadius(_age, _intensity);
    const float fade = LevelUpLook::RingFade(_age);
    if (platform::Renderer* ring = _parts.Ring.Get()) {
      Colour c = Times(_colour, RimGain);
      // Rim alpha rises from 0.75 at intensity 1 to 1 at 1.6, the strength of three levels.
      c.a = std::min(1.0f, 0.75f + (_intensity - 1.0f) * 0.25f / 0.6f) * fade * _alpha;
      GroundOutline::Paint(*ring, _block, _radius, LevelUpLook::RingWidth, c);
    }
    if (platform::Renderer* core = _parts.RingCore.Get()) {
      Colour c = Times(_colour, _intensity);
      c.a = fade * _alpha;
      GroundOutline::Paint(*core, _block, _radius, LevelUpLook::RingCoreWidth, c);
    }
  }
  if (platform::Light* light = _parts.Light.Get()) {
    // The light is out by 0.55 s, before the rings; squared, it is down to a quarter at 0.275 s.
    const float g = std::clamp(1.0f - _age / 0.55f, 0.0f, 1.0f);
    const bool on = _age < LevelUpLook::Seconds && g > 0.0f;
    light->SetEnabled(on);
    light->SetColor(_colour);
    light->SetIntensity(on ? g * g * _alpha * _intensity * _parts.LightIntensity : 0.0f);
  }
  if (_age >= LevelUpLook::Seconds) SetEnabled(false);
}

void LevelUpBurst::OnAfterFrame() { Step(platform::Time::DeltaTime()); }

void LevelUpBurst::EachReference(platform::ReferenceWalk& walk) {
  walk(_parts.Ring);
  walk(_parts.RingCore);
  walk(_parts.Sparks);
  walk(_parts.Column);
  walk(_parts.Motes);
  walk(_parts.Bloom);
  walk(_parts.Flare);
  walk(_parts.Pillar);
  walk(_parts.Light);
}

}  // namespace presentation

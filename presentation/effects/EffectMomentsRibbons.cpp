// The ribbon moments: the Sharp Edge ice pillar, the Eye of the Storm ground
// charge and the frost wake of an imbued bolt. Each step rewrites every
// vertex of its ribbon and draws it; nothing is allocated per frame.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Noise.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/looks/ChainEffectPool.h"
#include "sim/core/records/EffectState.h"

namespace presentation::EffectMoments {

using platform::Color;
using platform::Vector3;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
// Eases from 0 to 1 with a flat start and end: 0.25 gives about 0.16. Outside that range the curve
// turns back, so callers clamp the input first.
float Smooth(float x) noexcept { return x * x * (3.0f - 2.0f * x); }
Color Blend(Color from, Color to, float t) noexcept { return from + (to - from) * t; }
Color Faded(Color colour, float alpha) noexcept {
  colour.a = alpha;
  return colour;
}

constexpr Color PillarIce{0.2f, 0.61f, 1.0f, 1.0f};
constexpr Color PillarWhite{0.81f, 0.97f, 1.0f, 1.0f};
constexpr Color EyeViolet{0.29f, 0.08f, 0.93f, 1.0f};
constexpr Color EyeWhite{1.22f, 0.83f, 1.5f, 1.0f};
constexpr Color WakeIce{0.08f, 0.66f, 1.35f, 1.0f};
constexpr Color WakeCore{0.85f, 1.12f, 1.25f, 1.0f};

// Only the bolt views that are live and still show the captured effect.
bool Follows(const EffectView* bolt, int id) {
  if (bolt == nullptr || !bolt->GameObject().ActiveInHierarchy()) return false;
  const sim::EffectState* state = bolt->State();
  // The id is compared because a view can be given another effect while the wake still runs, and
  // the wake would then jump to the new one.
  return state != nullptr && state->Id == id && !state->Dead;
}

}  // namespace

// Returns the function that redraws the pillar for a given age; its false ends the pillar. After a
// wait of 0.12 seconds the pillar rises within 0.085 seconds, holds, then fades from 0.28 to 1
// second after the wait. across is captured once, so the pillar does not turn with the camera.
EffectRibbon::Step SharpEdgeStep(EffectRibbon& ribbon, Vector3 ground, float opacity,
                                 Vector3 across) {
  EffectRibbon* drawn = &ribbon;
  return [drawn, ground, opacity, across](float age) {
    if (age < 0.12f) return true;
    const float a = age - 0.12f;
    if (a >= 1.0f) return false;
    const float rise = Smooth(Clamp01(a / 0.085f));
    const float out = Smooth(Clamp01((a - 0.28f) / 0.72f));
    const float visibility = opacity * (1.0f - out);
    for (int i = 0; i < 16; ++i) {
      const float b = static_cast<float>(i) / 15.0f;
      const float e = Clamp01(std::pow(b, 0.68f));
      // b runs from 0 at the foot to 1 at the top. Fully risen, the top row stands 5.61 above the
      // ground, while the foot stays at 0.16.
      const float height = 0.16f + 5.45f * b * rise;
      const float lean = 0.065f * b * b;
      const Vector3 centre = ground + platform::Axes::Up * height + across * lean;
      const float tip = 1.0f - Smooth(Clamp01((b - 0.76f) / 0.24f));
      for (int j = 0; j < 13; ++j) {
        const float r = 2.0f * static_cast<float>(j) / 12.0f - 1.0f;
        const float k = Smooth(Clamp01(1.0f - std::fabs(r)));
        const float n = Clamp01(platform::Noise::Perlin(3.6f * r + 7.0f, 5.0f * b - 16.0f * a));
        // The half width narrows from 0.83 at the foot to 0.015 at the top. k is 1 on the centre
        // line and 0 at both sides, so the edges vanish, and the noise lowers the opacity to no
        // less than 0.66 of its value.
        drawn->Set(i, j, centre + across * (r * (0.83f - 0.815f * e)),
                   Faded(Blend(PillarIce, PillarWhite, std::min(k * k, 1.0f)),
                         tip * visibility * k * (0.66f + 0.34f * n)));
      }
    }
    drawn->Draw();
    return true;
  };
}

// Draws the charge as a disc of 12 rings by 33 spokes. It grows from 0.6 of the radius to the full
// one in 0.16 seconds, while FlashStrength sets its opacity over time.
EffectRibbon::Step StormEyeStep(EffectRibbon& ribbon, Vector3 ground, float radius, float opacity,
                                float seconds) {
  EffectRibbon* drawn = &ribbon;
  return [drawn, ground, radius, opacity, seconds](float age) {
    if (age >= seconds) return false;
    const float base = opacity * SkyBolt::FlashStrength(age, seconds, 0.1f);
    const float grow = 0.6f + 0.4f * Smooth(Clamp01(age / 0.16f));
    for (int j = 0; j < 33; ++j) {
      // Spoke 32 lands on the same angle as spoke 0 and closes the disc. The swirl below
      // multiplies theta by a whole number, so its value agrees there too and leaves no seam.
      const float theta = static_cast<float>(j) * 2.0f * Pi / 32.0f;
      const float c = std::cos(theta), s = std::sin(theta);
      for (int i = 0; i < 12; ++i) {
        const float e = static_cast<float>(i) / 11.0f;
        const float r = e * grow * radius;
        const float swirl =
            std::pow(0.5f + 0.5f * std::cos(9.0f * age + 7.0f * theta + 26.0f * e * e), 5.0f);
        const float l = 1.0f - e;
        const float m = Clamp01(l * l * l);
        drawn->Set(i, j, Vector3(ground.x + c * r, ground.y, ground.z + s * r),
                   Faded(Blend(EyeViolet, EyeWhite, m),
                         base * l * (0.35f * m + 0.55f + 0.26f * e * swirl)));
      }
    }
    drawn->Draw();
    return true;
  };
}

// Keeps the bolt as a Ref with its id rather than as a bare reference, because the view may vanish
// or change its effect between frames. The first frame in which Follows fails ends the wake.
EffectRibbon::Step FrostImbueStep(EffectRibbon& ribbon, const EffectView& bolt) {
  EffectRibbon* drawn = &ribbon;
  const platform::Ref<const EffectView> view(&bolt);
  const int id = bolt.State() != nullptr ? bolt.State()->Id : 0;
  return [drawn, view, id](float age) {
    const EffectView* shown = view.Get();
    if (!Follows(shown, id)) return false;
    const platform::Transform& at = shown->Transform();
    const Vector3 p = at.Position();
    const Vector3 fw = at.Forward();
    const Vector3 up = platform::Axes::Up;
    const Vector3 across = glm::cross(up, fw);
    const float t = Clamp01(age / 0.07f);
    for (int i = 0; i < 9; ++i) {
      const float b = static_cast<float>(i) * 0.125f;
      const float w = std::sin(std::pow(b, 0.65f) * Pi) * (0.48f - 0.22f * b);
      // The wake starts 0.22 ahead of the bolt and stretches backwards: within 0.07 seconds its
      // tail goes from 0.33 to 1.63 behind.
      const Vector3 centre = p + up * 0.12f + fw * (0.22f - (0.55f + 1.3f * t) * b);
      const float fade = (1.0f - b) * Smooth(Clamp01(b / 0.19f)) * shown->OwnerAlpha();
      for (int j = 0; j < 7; ++j) {
        const float m = 2.0f * static_cast<float>(j) / 6.0f - 1.0f;
        const float k = 1.0f - std::fabs(m);
        drawn->Set(i, j, centre + across * (w * m),
                   Faded(Blend(WakeIce, WakeCore, std::min(k * k, 1.0f)), fade * k));
      }
    }
    drawn->Draw();
    return true;
  };
}

// The grid size given to TakeRibbon has to match the loops of the step, here 16 rows by 13
// columns, since the step sets each vertex by index. Without a camera the pillar spreads along the
// world's right axis.
EffectRibbon* SharpEdge(Vector3 ground, float opacity) {
  const platform::Camera* camera = platform::Cameras::Main();
  const Vector3 across = camera != nullptr ? camera->Transform().Right() : platform::Axes::Right;
  ChainEffectPool& pool = ChainEffectPool::At(ground);
  EffectRibbon& ribbon = pool.TakeRibbon("Sharp Edge ice pillar", 16, 13);
  ribbon.Transform().SetPosition(ground);
  ribbon.Play(&pool, SharpEdgeStep(ribbon, ground, opacity, across));
  return &ribbon;
}

// A zero radius or opacity takes no ribbon from the pool, so the result can be null.
EffectRibbon* StormEye(Vector3 ground, float radius, float opacity, float seconds) {
  if (radius <= 0.0f || opacity <= 0.0f) return nullptr;
  ChainEffectPool& pool = ChainEffectPool::At(ground);
  EffectRibbon& ribbon = pool.TakeRibbon("Eye of the Storm ground charge", 12, 33);
  ribbon.Transform().SetPosition(ground);
  ribbon.Play(&pool, StormEyeStep(ribbon, ground, radius, opacity, seconds));
  return &ribbon;
}

EffectRibbon* FrostImbueTrail(const EffectView* bolt) {
  if (bolt == nullptr || bolt->State() == nullptr) return nullptr;
  const Vector3 at = bolt->Transform().Position();
  ChainEffectPool& pool = ChainEffectPool::At(at);
  EffectRibbon& ribbon = pool.TakeRibbon("Imbue Frost bolt wake", 9, 7);
  ribbon.Transform().SetPosition(at);
  ribbon.Play(&pool, FrostImbueStep(ribbon, *bolt));
  return &ribbon;
}

}  // namespace presentation::EffectMoments

/*
 * Emits a small ring of dust when a dash starts and another once its duration has passed. Play
 * stores the tint and the end time and puffs at once; Update, called with the same clock, puffs
 * again at the feet's position at that moment. Without a material no particle system is made and
 * both do nothing visible.
 */
#include "presentation/looks/DashLook.h"

#include <cmath>
#include <numbers>

#include "platform/core/Random.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

const float DashLook::DashSeconds = sim::ToSingle(sim::Tuning::DashDuration);

DashLook::DashLook(platform::MaterialPtr dash) {
  if (dash == nullptr) return;
  platform::GameObject& root = platform::GameObject::Create("DashLook");
  _root = &root;
  auto& puffs = root.AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings settings = puffs.Settings();
  settings.Main.PlayOnAwake = false;
  settings.Main.Loop = false;
  settings.Main.Space = platform::SimulationSpace::World;
  settings.Main.StartLifetime = platform::MinMaxCurve{PuffLife};
  settings.Main.StartSize = platform::MinMaxCurve{0.35f, 0.6f};
  settings.Main.MaxParticles = 32;
  // Nothing is emitted over time; particles come only from the Emit calls in Puff.
  settings.Emission.Enabled = false;
  settings.SizeOverLifetime.Enabled = true;
  settings.SizeOverLifetime.Size =
      platform::MinMaxCurve(1.6f, platform::KeyCurve::Linear(0.4f, 1.0f));
  settings.ColorOverLifetime.Enabled = true;
  settings.ColorOverLifetime.Color = platform::MinMaxGradient(
      platform::Gradient(platform::Colors::White, platform::Color(1.0f, 1.0f, 1.0f, 0.0f)));
  puffs.SetSettings(settings);
  puffs.SetMaterial(std::move(dash));
  _puffs = &puffs;
}

DashLook::~DashLook() { Dispose(); }

void DashLook::Puff(platform::Vector3 at) {
  platform::ParticleSystem* puffs = _puffs.Get();
  if (puffs == nullptr) return;
  platform::Random& random = platform::Random::Global();
  for (int i = 0; i < PuffCount; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * random.Value();
    const float speed = random.Range(0.6f, 1.4f);
    platform::EmitParams p;
    p.Position = at + platform::Vector3(0.0f, 0.12f, 0.0f);
    p.Velocity =
        platform::Vector3(std::cos(a) * speed, random.Range(0.2f, 0.6f), std::sin(a) * speed);
    p.StartColor = platform::Color32::From(_tint);
    puffs->Emit(p, 1);
  }
}

void DashLook::Play(platform::Vector3 feet, Colour tint, float alpha, float now) {
  if (alpha <= 0.0f) return;
  _tint = tint;
  // A tint alpha of 1 with alpha 0.5 gives 0.3. The end puff reuses this stored tint.
  _tint.a *= alpha * 0.6f;
  _endAt = now + DashSeconds;
  Puff(feet);
}

void DashLook::Update(float now, platform::Vector3 feet) {
  if (now < _endAt) return;
  // Infinity means no end puff is pending, so each Play leads to at most one.
  _endAt = std::numeric_limits<float>::infinity();
  Puff(feet);
}

// Clearing the handles makes a second call do nothing, so the destructor can follow an explicit
// Dispose.
void DashLook::Dispose() {
  if (platform::GameObject* root = _root.Get()) platform::Destroy(*root);
  _root = nullptr;
  _puffs = nullptr;
}

}  // namespace presentation

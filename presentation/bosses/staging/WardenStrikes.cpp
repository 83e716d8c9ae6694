#include "presentation/bosses/staging/WardenStrikes.h"

#include <algorithm>
#include <cmath>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/staging/WardenEffect.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/effects/EffectLibrary.h"
#include "presentation/effects/EffectLook.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

namespace {

using sim::Vec2;
using sim::WardenAttack;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

template <class T>
void EachInTree(platform::Transform& root, const auto& action) {
  for (T* c : root.GameObject().GetComponents<T>()) action(*c);
  for (int i = 0; i < root.ChildCount(); ++i) EachInTree<T>(root.Child(i), action);
}

void DisableScripts(platform::Transform& root) {
  for (const auto& c : root.GameObject().Components()) {
    if (c == nullptr) continue;
    const bool drawn = dynamic_cast<platform::Renderer*>(c.get()) != nullptr;
    if (!drawn && c->Enabled()) c->SetEnabled(false);
  }
  for (int i = 0; i < root.ChildCount(); ++i) DisableScripts(root.Child(i));
}

}  // namespace

WardenStrikes::WardenStrikes(const EffectLibrary* fx)
    : _fx(fx), _wallRadius(sim::ToSingle(sim::Tuning::BossArenaRadius)) {}

WardenStrikes::~WardenStrikes() { Clear(); }

float WardenStrikes::FallFor(int index) noexcept {
  return FallSeconds + 0.09f * static_cast<float>(index % 3) -
         0.04f * static_cast<float>(index % 2);
}

platform::GameObject* WardenStrikes::Inert(const platform::GameObject& original,
                                           platform::Vector3 at, platform::Quaternion rotation) {
  platform::GameObject& copy = platform::Assets::Instantiate(original, nullptr);
  copy.Transform().SetPosition(at);
  copy.Transform().SetRotation(rotation);
  // Scripts and lights stay off; the caller drives the meshes and particles.
  DisableScripts(copy.Transform());
  copy.SetActive(true);
  return &copy;
}

Vec2 WardenStrikes::Rotate(Vec2 direction, float degrees) {
  const float r = degrees * 0.017453292f;
  const float c = std::cos(r);
  const float s = std::sin(r);
  const float x = sim::ToSingle(direction.X);
  const float y = sim::ToSingle(direction.Y);
  return Vec2(sim::FromSingle(c * x - s * y), sim::FromSingle(s * x + c * y));
}

bool WardenStrikes::InsideWall(Vec2 point) const {
  return sim::ToSingle((point - _wallCentre).Length()) <= _wallRadius;
}

void WardenStrikes::Wall(Vec2 centre, float radius) {
  _wallCentre = centre;
  _wallRadius = radius;
}

void WardenStrikes::Winding(const sim::WardenState& s, const sim::EnemyState& body, int tick,
                            float alpha, Vec2 wallCentre, float wallRadius) {
  Wall(wallCentre, wallRadius);
  // A wind-up is its attack and end tick: the same attack again is a new one.
  if (s.Attack() != _attack || s.Ai.StateEndTick != _windEnd) {
    Cancelled();
    _attack = s.Attack();
    _windEnd = s.Ai.StateEndTick;
  }
  _marks.assign(s.Marks.begin(), s.Marks.end());
  _at = body.Position;
  _radius = sim::ToSingle(body.Radius);
  _encounter = s.Encounter;
  if (_attack != WardenAttack::EmberRain) return;
  const float secondsLeft = WardenLook::SecondsLeft(s.Ai, static_cast<float>(tick) + alpha);
  while (_meteors.size() < _marks.size())
    MakeMeteor(_marks[_meteors.size()], static_cast<int>(_meteors.size()));
  for (const auto& meteor : _meteors) FallMeteor(*meteor, secondsLeft);
}

void WardenStrikes::MakeMeteor(Vec2 mark, int index) {
  auto meteor = std::make_unique<Meteor>();
  meteor->Fall = FallFor(index);
  Meteor& m = *meteor;
  _meteors.push_back(std::move(meteor));
  if (_fx == nullptr) return;
  const std::string& name = _fx->ElementalView(sim::Element::Fire, EffectLook::ElementView::Meteor);
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return;
  const platform::GameObject* original = platform::Assets::Template(name);
  if (original == nullptr) return;
  platform::GameObject* root =
      Inert(*original, game::SimSpace::ToWorld(mark, 0.04f), platform::Quaternion(1, 0, 0, 0));
  _visuals.Own(root);
  root->SetName("WardenMeteor");
  m.Root = root;
  platform::Transform& t = root->Transform();
  m.Rock = t.Find("Rock");
  m.Stone = t.Find("Rock/Stone");
  if (platform::Transform* shadow = t.Find("Shadow"))
    m.Shadow = shadow->GameObject().GetComponent<platform::MeshRenderer>();
  if (platform::Transform* blast = t.Find("Blast"))
    m.Blast = blast->GameObject().GetComponent<platform::ParticleSystem>();
  m.Light = root->GetComponent<platform::Light>();
  if (platform::Transform* footprint = t.Find("Footprint"))
    footprint->GameObject().SetActive(false);
  ShowRock(m, false);
}

void WardenStrikes::ShowRock(Meteor& meteor, bool shown) {
  platform::Transform* rock = meteor.Rock.Get();
  if (rock == nullptr) return;
  EachInTree<platform::MeshRenderer>(*rock,
                                     [&](platform::MeshRenderer& r) { r.SetEnabled(shown); });
  EachInTree<platform::ParticleSystem>(*rock, [&](platform::ParticleSystem& p) {
    p.Stop(false);
    p.Clear(false);
    if (shown) p.Play(false);
  });
  if (platform::MeshRenderer* shadow = meteor.Shadow.Get()) shadow->SetEnabled(shown);
}

void WardenStrikes::FallMeteor(Meteor& meteor, float secondsLeft) {
  platform::GameObject* root = meteor.Root.Get();
  if (root == nullptr) return;
  float t = 1.0f - secondsLeft / meteor.Fall;
  if (t < 0.0f) return;
  t = std::min(t, 1.0f);
  const float b = 1.0f - (t + t * t) * 0.5f;
  if (platform::Transform* rock = meteor.Rock.Get())
    rock->SetPosition(root->Transform().Position() + FallFrom * b +
                      platform::Vector3(0.0f, RockLift, 0.0f));
  if (!meteor.Shown) {
    meteor.Shown = true;
    ShowRock(meteor, true);
  }
  if (platform::Transform* stone = meteor.Stone.Get()) {
    stone->SetLocalScale(platform::Vector3(1.152f));
    const float dt = platform::Time::DeltaTime();
    stone->SetLocalRotation(stone->LocalRotation() *
                            platform::Euler(300.0f * dt, 180.0f * dt, 0.0f));
  }
  if (platform::MeshRenderer* shadow = meteor.Shadow.Get()) {
    const float s = 1.872f * (0.3f + 0.8f * t);
    shadow->Transform().SetLocalScale(platform::Vector3(s, s, 1.0f));
    shadow->SwapPropertyBlock(meteor.Block);
    meteor.Block.SetColor("_Color",
                          platform::Color(0.03f, 0.01f, 0.01f, 0.85f * (0.25f + 0.75f * t)));
    meteor.Block.SetVector("_Size", platform::Vector4(s, s, 0.0f, 0.0f));
    shadow->SwapPropertyBlock(meteor.Block);
  }
}

void WardenStrikes::LandMeteor(Meteor& meteor) {
  platform::GameObject* root = meteor.Root.Get();
  if (root == nullptr) return;
  if (platform::Transform* rock = meteor.Rock.Get()) {
    EachInTree<platform::MeshRenderer>(*rock,
                                       [](platform::MeshRenderer& r) { r.SetEnabled(false); });
    EachInTree<platform::ParticleSystem>(*rock, [](platform::ParticleSystem& p) { p.Stop(false); });
  }
  if (platform::MeshRenderer* shadow = meteor.Shadow.Get()) shadow->SetEnabled(false);
  if (platform::ParticleSystem* blast = meteor.Blast.Get()) blast->Play(true);
  platform::Ref<platform::Light> light = meteor.Light.Get();
  if (platform::Light* l = light.Get()) {
    l->SetEnabled(true);
    l->SetRange(7.0f);
  }
  WardenEffect::Run(*root, [light](float age) {
    if (platform::Light* l = light.Get()) l->SetIntensity(4.5f * Clamp01(1.0f - age / 0.55f));
    return age < 6.4f;
  });
}

void WardenStrikes::ReleaseMeteor(platform::GameObject* root) {
  if (root == nullptr) return;
  root->SetActive(false);
  platform::Destroy(*root);
}

void WardenStrikes::Resolved(Vec2 facing, Vec2 aim) {
  auto shake = [this](Vec2 at, FeedbackRules::ShakeTier tier) {
    if (Shake) Shake(at, tier);
  };
  switch (_attack) {
    case WardenAttack::EmberRain:
      if (!_marks.empty()) shake(_marks.front(), FeedbackRules::ShakeTier::Small);
      for (const auto& meteor : _meteors) LandMeteor(*meteor);
      _meteors.clear();
      break;
    case WardenAttack::FlameSweep:
      shake(_at, FeedbackRules::ShakeTier::Medium);
      break;
    case WardenAttack::ShardVolley:
      shake(_at, FeedbackRules::ShakeTier::Small);
      break;
    case WardenAttack::ArcLines: {
      shake(_at, FeedbackRules::ShakeTier::Medium);
      const int n = sim::WardenRules::ArcLineCount(_encounter);
      _lanes.clear();
      const sim::SimScalar radius = sim::FromSingle(_radius);
      const sim::SimScalar wall = sim::FromSingle(_wallRadius);
      for (int i = 0; i < n; ++i) {
        const Vec2 d = Rotate(aim, 360.0f / static_cast<float>(n) * static_cast<float>(i));
        const Vec2 from = _at + d * radius;
        const Vec2 far = _at + d * sim::Tuning::ArcLineLength;
        const float exit = WardenLook::RayExit(from, d, _wallCentre, wall);
        Vec2 to = far;
        if (!std::isnan(exit)) {
          const float along =
              std::max(0.0f, std::min(exit, sim::ToSingle(Vec2::Dot(d, far - from))));
          to = from + d * sim::FromSingle(along);
        }
        _lanes.push_back({from, to});
      }
      break;
    }
    default:
      break;
  }
  (void)facing;
  _attack = WardenAttack::None;
  _windEnd = 0;
}

void WardenStrikes::Cancelled() {
  for (const auto& meteor : _meteors) ReleaseMeteor(meteor->Root.Get());
  _meteors.clear();
  _attack = WardenAttack::None;
  _windEnd = 0;
}

void WardenStrikes::Thunder(const sim::WardenState& s, int tick) {
  if (s.Attack() == WardenAttack::ThunderCall) {
    if (_thunderStart != s.WindUpStartTick) {
      if (s.Ai.State.Stage != sim::AiStage::WindUp &&
          !WardenLook::Running(s.Ai, WardenAttack::ThunderCall, tick))
        return;
      _thunderStart = s.WindUpStartTick;
      _thunderFired = 0;
    }
    const int bolts = sim::WardenRules::ThunderBolts(s.Encounter);
    _thunderEnd = sim::WardenAttacks::ThunderLandTick(s, bolts - 1) + 1;
    _thunderMarks.clear();
    _thunderLand.clear();
    for (int k = 0; k < static_cast<int>(s.Marks.size()) && k < bolts; ++k) {
      _thunderMarks.push_back(s.Marks[static_cast<std::size_t>(k)]);
      _thunderLand.push_back(sim::WardenAttacks::ThunderLandTick(s, k));
    }
    FireThunder(tick, false);
    return;
  }
  if (_thunderStart >= 0 && tick >= _thunderEnd) FireThunder(tick, true);
  _thunderStart = -1;
  _thunderMarks.clear();
  _thunderLand.clear();
}

void WardenStrikes::FireThunder(int tick, bool ended) {
  for (std::size_t k = 0; k < _thunderMarks.size(); ++k) {
    const int bit = 1 << (static_cast<int>(k) % 32);
    if ((_thunderFired & bit) != 0) continue;
    const int land = _thunderLand[k];
    if (ended ? !(land < tick) : tick < land) continue;
    _thunderFired |= bit;
    if (Shake) Shake(_thunderMarks[k], FeedbackRules::ShakeTier::Small);
  }
}

void WardenStrikes::Clear() {
  Cancelled();
  _visuals.Clear();
  _thunderMarks.clear();
  _thunderLand.clear();
  _thunderStart = -1;
}

}  // namespace presentation

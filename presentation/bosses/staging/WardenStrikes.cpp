/*
 * Turns the Warden's simulation state into short-lived visuals, reading that state without
 * changing it. Winding runs through a wind-up, remembers attack, marks, body and wall, and lowers
 * the meteors; Resolved then spends that memory on the strike, while Cancelled throws it away.
 * Thunder keeps separate tracking, because its bolts land on ticks of their own. Nova, lash, slam,
 * bolts and lanes start from one call and then run through WardenEffect::Run callbacks, which
 * receive their age in seconds and return false when done. Spawned roots go to _visuals so that
 * Clear can end them together, and a missing template or material just leaves its visual out.
 */
#include "presentation/bosses/staging/WardenStrikes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/staging/WardenStrikesShared.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/kit/Lightning.h"
#include "presentation/kit/ParticleSizes.h"
#include "presentation/kit/RandomPoints.h"
#include "presentation/kit/WardenEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/HazardLook.h"
#include "presentation/looks/TelegraphView.h"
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

using WardenStrikesShared::Clamp01;

// Visits the root's own components of type T first, then goes down through the children, depth
// first.
template <class T>
void EachInTree(platform::Transform& root, const auto& action) {
  for (T* c : root.GameObject().GetComponents<T>()) action(*c);
  for (int i = 0; i < root.ChildCount(); ++i) EachInTree<T>(root.Child(i), action);
}

// Switches off every enabled component that is not a renderer, through the whole tree. Lights
// count as non-renderers, so a copied light stays dark until someone enables it, as LandMeteor
// does.
void DisableScripts(platform::Transform& root) {
  for (const auto& c : root.GameObject().Components()) {
    if (c == nullptr) continue;
    const bool drawn = dynamic_cast<platform::Renderer*>(c.get()) != nullptr;
    if (!drawn && c->Enabled()) c->SetEnabled(false);
  }
  for (int i = 0; i < root.ChildCount(); ++i) DisableScripts(root.Child(i));
}

}  // namespace

// Until Wall or Winding supplies real values, the wall is a circle of the standard arena radius
// around the default centre. The ice part is given this object itself, which is one reason the
// class must stay where it was built.
WardenStrikes::WardenStrikes(const EffectLibrary* fx)
    : _fx(fx), _wallRadius(sim::ToSingle(sim::Tuning::BossArenaRadius)), _ice(*this, fx) {}

// The nova, lash and slam callbacks capture `this`, and their roots belong to _visuals. Clearing
// here empties that list while the members those callbacks use still exist.
WardenStrikes::~WardenStrikes() { Clear(); }

// The two remainders have periods 3 and 2, so the pattern repeats after six marks. Index 5 gives
// 0.62 + 0.09 * 2 - 0.04 * 1 = 0.76 s. Since meteors land together, a longer fall means an earlier
// start, which staggers their appearance.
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
  // Activation comes last, so if the copy arrived inactive its scripts are already off when it
  // wakes.
  copy.SetActive(true);
  return &copy;
}

// Turns from the x axis towards the y axis: (1, 0) by 90 degrees becomes (0, 1). The trigonometry
// is done in floats and converted back, so the result suits visuals and lengths are kept only to
// float precision.
Vec2 WardenStrikes::Rotate(Vec2 direction, float degrees) {
  const float r = degrees * 0.017453292f;
  const float c = std::cos(r);
  const float s = std::sin(r);
  const float x = sim::ToSingle(direction.X);
  const float y = sim::ToSingle(direction.Y);
  return Vec2(sim::FromSingle(c * x - s * y), sim::FromSingle(s * x + c * y));
}

// A point exactly on the wall counts as inside.
bool WardenStrikes::InsideWall(Vec2 point) const {
  return sim::ToSingle((point - _wallCentre).Length()) <= _wallRadius;
}

void WardenStrikes::Wall(Vec2 centre, float radius) {
  _wallCentre = centre;
  _wallRadius = radius;
}

// Call this on every frame of a wind-up: it both detects a new one and moves the meteors. What it
// stores about body, marks and encounter is what Resolved later works from, so the strike uses the
// values of the last wind-up frame.
void WardenStrikes::Winding(const sim::WardenState& s, const sim::EnemyState& body, int tick,
                            float alpha, Vec2 wallCentre, float wallRadius) {
  Wall(wallCentre, wallRadius);
  // A wind-up is its attack and end tick: the same attack again is a new one.
  if (s.Attack() != _attack || s.Ai.StateEndTick != _windEnd) {
    // Cancelled resets _attack and _windEnd, so it has to run before the new values are stored. It
    // also drops meteors left from a wind-up that never resolved.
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
  // Meteors are only added for marks that have none yet; index n of one list matches index n of
  // the other. The loop ends only because MakeMeteor appends an entry even when it can't build the
  // visual.
  while (_meteors.size() < _marks.size())
    MakeMeteor(_marks[_meteors.size()], static_cast<int>(_meteors.size()));
  for (const auto& meteor : _meteors) FallMeteor(*meteor, secondsLeft);
}

// Appends the entry before any check can return. A meteor without a template therefore keeps empty
// references, which the fall, landing and release steps each test for.
void WardenStrikes::MakeMeteor(Vec2 mark, int index) {
  auto meteor = std::make_unique<Meteor>();
  meteor->Fall = FallFor(index);
  // The reference stays valid after the move, because the meteor lives on the heap and only its
  // owning pointer changes hands.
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
  m.Rock = t.Find(MeteorRock);
  m.Stone = t.Find(MeteorStone);
  if (platform::Transform* shadow = t.Find(MeteorShadow))
    m.Shadow = shadow->GameObject().GetComponent<platform::MeshRenderer>();
  if (platform::Transform* blast = t.Find(MeteorBlast)) {
    m.Blast = blast->GameObject().GetComponent<platform::ParticleSystem>();
    // The Warden's rain falls in sixes: each blast smaller than a cast
    // meteor's, its crater smaller still.
    ScaleParticles(blast->GameObject(), BlastScale);
    for (const char* part : CraterParts)
      if (platform::Transform* crater = blast->Find(part))
        ScaleParticles(crater->GameObject(), CraterPartScale);
  }
  // Inert has disabled this light; it stays off through the fall and is lit on landing.
  m.Light = root->GetComponent<platform::Light>();
  if (platform::Transform* footprint = t.Find(MeteorFootprint))
    footprint->GameObject().SetActive(false);
  // Hidden until FallMeteor reaches this meteor's own start, since the wind-up can be longer than
  // the fall.
  ShowRock(m, false);
}

// Particle systems are stopped and emptied in both cases, so showing the rock restarts them from
// nothing and hiding it leaves no particles behind.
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

// Places the rock from the time left, not from accumulated frames, so a slow frame can't make it
// land late. Only the stone's spin depends on the frame time.
void WardenStrikes::FallMeteor(Meteor& meteor, float secondsLeft) {
  platform::GameObject* root = meteor.Root.Get();
  if (root == nullptr) return;
  float t = 1.0f - secondsLeft / meteor.Fall;
  // Still too early for this meteor: with a fall of 0.62 s, nothing shows while more than 0.62 s
  // remain.
  if (t < 0.0f) return;
  t = std::min(t, 1.0f);
  // The share of the drop still to go, falling faster towards the end. Halfway in time, t = 0.5
  // gives 1 - (0.5 + 0.25) * 0.5 = 0.625, so the rock is still 6.25 of its 10 units up, plus
  // RockLift. At t = 1 it is 0 and only the lift remains.
  const float b = 1.0f - (t + t * t) * 0.5f;
  if (platform::Transform* rock = meteor.Rock.Get())
    rock->SetPosition(root->Transform().Position() + FallFrom * b +
                      platform::Vector3(0.0f, RockLift, 0.0f));
  // Shown once, and only after the rock has been moved to its start, so its particles don't begin
  // at the template's resting place.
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
    // The shadow grows and darkens as the rock nears: the size goes from about 0.56 to 2.06 and
    // the opacity from about 0.21 to 0.85 as t goes from 0 to 1.
    const float s = 1.872f * (0.3f + 0.8f * t);
    shadow->Transform().SetLocalScale(platform::Vector3(s, s, 1.0f));
    // The first swap takes the block for editing and the second hands it back with the new values,
    // so the two calls must stay paired around the edits.
    shadow->SwapPropertyBlock(meteor.Block);
    meteor.Block.SetColor("_Color",
                          platform::Color(0.03f, 0.01f, 0.01f, 0.85f * (0.25f + 0.75f * t)));
    meteor.Block.SetVector("_Size", platform::Vector4(s, s, 0.0f, 0.0f));
    shadow->SwapPropertyBlock(meteor.Block);
  }
}

// Hides the rock and its shadow and starts the blast on the same root. The caller drops the Meteor
// entry straight afterwards, so what follows may not hold a pointer or reference to it.
void WardenStrikes::LandMeteor(Meteor& meteor) {
  platform::GameObject* root = meteor.Root.Get();
  if (root == nullptr) return;
  if (platform::Transform* rock = meteor.Rock.Get()) {
    EachInTree<platform::MeshRenderer>(*rock,
                                       [](platform::MeshRenderer& r) { r.SetEnabled(false); });
    // Stopped without the Clear that ShowRock adds, so particles already in the air can finish.
    EachInTree<platform::ParticleSystem>(*rock, [](platform::ParticleSystem& p) { p.Stop(false); });
  }
  if (platform::MeshRenderer* shadow = meteor.Shadow.Get()) shadow->SetEnabled(false);
  if (platform::ParticleSystem* blast = meteor.Blast.Get()) blast->Play(true);
  // A reference of its own for the callback, because the Meteor is gone by the time it runs and
  // the light may be destroyed before it ends.
  platform::Ref<platform::Light> light = meteor.Light.Get();
  if (platform::Light* l = light.Get()) {
    l->SetEnabled(true);
    l->SetRange(7.0f);
  }
  // The light fades linearly from 4.5 and is out after 0.55 s; at 0.11 s it stands at 3.6. The
  // effect keeps running until 6.4 s, well beyond the light.
  WardenEffect::Run(*root, [light](float age) {
    if (platform::Light* l = light.Get()) l->SetIntensity(4.5f * Clamp01(1.0f - age / 0.55f));
    return age < 6.4f;
  });
}

void WardenStrikes::ReleaseMeteor(platform::GameObject* root) {
  if (root == nullptr) return;
  // Switched off first so it disappears at once, even if the destruction itself takes effect
  // later.
  root->SetActive(false);
  platform::Destroy(*root);
}

// Plays the strike of the wind-up last seen by Winding, then forgets it. A second call without a
// new wind-up finds None and does nothing.
void WardenStrikes::Resolved(Vec2 facing, Vec2 aim) {
  // Calling an empty std::function throws, so the shake is skipped when nobody has set it.
  auto shake = [this](Vec2 at, FeedbackRules::ShakeTier tier) {
    if (Shake) Shake(at, tier);
  };
  switch (_attack) {
    case WardenAttack::EmberRain:
      // One shake for the whole rain, placed at the first mark, however many meteors land.
      if (!_marks.empty()) shake(_marks.front(), FeedbackRules::ShakeTier::Small);
      for (const auto& meteor : _meteors) LandMeteor(*meteor);
      // Landed meteors leave the list so that a later Cancelled can't destroy them in mid-blast;
      // their roots are still owned by _visuals.
      _meteors.clear();
      break;
    case WardenAttack::FlameSweep:
      shake(_at, FeedbackRules::ShakeTier::Medium);
      FlameSweep(_at, facing);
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
        // Lanes are spread evenly around the body, starting at the aim. With four lanes they point
        // at 0, 90, 180 and 270 degrees from it.
        const Vec2 d = Rotate(aim, 360.0f / static_cast<float>(n) * static_cast<float>(i));
        const Vec2 from = _at + d * radius;
        // The full length is measured from the body's centre although the lane starts at its rim,
        // so an uncut lane is ArcLineLength minus the body radius long.
        const Vec2 far = _at + d * sim::Tuning::ArcLineLength;
        const float exit = WardenLook::RayExit(from, d, _wallCentre, wall);
        Vec2 to = far;
        // NaN means the ray has no exit from the wall, and the lane keeps its full length.
        // Otherwise the shorter of exit and full length wins: an exit at 6 with 10 available ends
        // the lane 6 from the rim. A negative result becomes 0, so a lane never runs backwards.
        if (!std::isnan(exit)) {
          const float along =
              std::max(0.0f, std::min(exit, sim::ToSingle(Vec2::Dot(d, far - from))));
          to = from + d * sim::FromSingle(along);
        }
        _lanes.push_back({from, to});
        LanceLane(_fx, from, to, sim::ToSingle(sim::Tuning::ArcLineWidth), LanceWidth, &_visuals);
      }
      break;
    }
    default:
      break;
  }
  (void)facing;
  // With the memory reset, the next Winding call for a real attack counts as a new wind-up, even
  // if it is the same attack.
  _attack = WardenAttack::None;
  _windEnd = 0;
}

// Only meteors still falling are released here, since Resolved has taken the landed ones off the
// list. Effects of earlier strikes go on playing.
void WardenStrikes::Cancelled() {
  for (const auto& meteor : _meteors) ReleaseMeteor(meteor->Root.Get());
  _meteors.clear();
  _attack = WardenAttack::None;
  _windEnd = 0;
}

// Call this every frame, also when another attack is active: that is how the end of a call is
// noticed and its last bolts are caught up. A call is identified by the tick its wind-up started.
void WardenStrikes::Thunder(const sim::WardenState& s, int tick) {
  if (s.Attack() == WardenAttack::ThunderCall) {
    if (_thunderStart != s.WindUpStartTick) {
      // A state can still name the thunder call after it is over. Such a call isn't picked up, or
      // its old bolts would all fire at once.
      if (s.Ai.State.Stage != sim::AiStage::WindUp &&
          !WardenLook::Running(s.Ai, WardenAttack::ThunderCall, tick))
        return;
      _thunderStart = s.WindUpStartTick;
      _thunderFired = 0;
    }
    const int bolts = sim::WardenRules::ThunderBolts(s.Encounter);
    // One past the last landing. With landings at 100, 110 and 120 this is 121, the first tick at
    // which the whole call counts as completed.
    _thunderEnd = sim::WardenAttacks::ThunderLandTick(s, bolts - 1) + 1;
    // Marks and landing ticks are copied afresh on each call, because they are still needed once
    // the state has moved on to another attack.
    _thunderMarks.clear();
    _thunderLand.clear();
    for (int k = 0; k < static_cast<int>(s.Marks.size()) && k < bolts; ++k) {
      _thunderMarks.push_back(s.Marks[static_cast<std::size_t>(k)]);
      _thunderLand.push_back(sim::WardenAttacks::ThunderLandTick(s, k));
    }
    FireThunder(tick, false);
    return;
  }
  // Fires bolts that fell between two frames. With landings up to 120, a frame at 119 followed by
  // another attack at 121 still shows the last bolt. If the attack changes at 115 the call was cut
  // short, and the remaining bolts are dropped.
  if (_thunderStart >= 0 && tick >= _thunderEnd) FireThunder(tick, true);
  _thunderStart = -1;
  _thunderMarks.clear();
  _thunderLand.clear();
}

// Strikes each mark whose tick has come and records it as a bit, so repeated calls don't strike it
// twice: strike 2 sets the value 4. While the call runs, a bolt fires on its landing tick; after
// the end, only landings strictly before the current tick count.
void WardenStrikes::FireThunder(int tick, bool ended) {
  for (std::size_t k = 0; k < _thunderMarks.size(); ++k) {
    const int bit = 1 << (static_cast<int>(k) % 32);
    if ((_thunderFired & bit) != 0) continue;
    const int land = _thunderLand[k];
    if (ended ? !(land < tick) : tick < land) continue;
    _thunderFired |= bit;
    if (Shake) Shake(_thunderMarks[k], FeedbackRules::ShakeTier::Small);
    SkyBolt(game::SimSpace::ToWorld(_thunderMarks[k], 0.04f));
  }
}

// Cancelled goes first, so that the meteor list holds nothing when _visuals lets go of the roots.
// The counters of flashes, bolts and embers are kept, and _thunderFired is reset only when the
// next call begins.
void WardenStrikes::Clear() {
  Cancelled();
  _visuals.Clear();
  HideFlares();
  _ice.Clear();
  _thunderMarks.clear();
  _thunderLand.clear();
  _thunderStart = -1;
}

}  // namespace presentation

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

using WardenStrikesShared::Dice;
using WardenStrikesShared::NowS;
using WardenStrikesShared::Unit;

// Recolours every particle system in the tree. The main settings are edited in a local copy, so
// without SetMain the new colour would have no effect. Only particles born afterwards take the
// start colour.
void Tint(platform::Transform& t, Color tint) {
  if (auto* system = t.GameObject().GetComponent<platform::ParticleSystem>()) {
    platform::MainModule main = system->Main();
    main.StartColor = platform::MinMaxGradient{tint};
    system->SetMain(main);
  }
  for (int i = 0; i < t.ChildCount(); ++i) Tint(t.Child(i), tint);
}

// Both stops the systems and removes their particles, so LanceLane can silence the whole template
// and then play just the parts it wants.
void StopAll(platform::Transform& t) {
  if (auto* system = t.GameObject().GetComponent<platform::ParticleSystem>()) {
    system->Stop();
    system->Clear();
  }
  for (int i = 0; i < t.ChildCount(); ++i) StopAll(t.Child(i));
}

}  // namespace

void WardenStrikes::ScaleParticles(platform::GameObject& root, float scale) {
  ParticleSizes::ScaleSystems(root.Transform(), scale);
}

// Returns null when the name is empty, the template is missing or the copy fails, and then counts
// nothing. Otherwise the copy belongs to _visuals: callers may adjust it but must not destroy it.
// A null tint keeps the template's colours.
platform::GameObject* WardenStrikes::Flash(const std::string& name, Vector3 at, float scale,
                                           const Color* tint) {
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return nullptr;
  platform::GameObject* copy = platform::Assets::Instantiate(name, nullptr);
  if (copy == nullptr) return nullptr;
  copy->Transform().SetPosition(at);
  ScaleParticles(*copy, scale);
  if (tint != nullptr) Tint(copy->Transform(), *tint);
  _visuals.Own(copy);
  ++_flashes;
  return copy;
}

// Meant to be called every frame, with a negative progress when nothing is charging. It gives off
// at most one puff per call, and the wait before the next shrinks as the charge builds.
void WardenStrikes::FrostCharge(Vec2 at, float bodyRadius, float progress) {
  if (progress < 0.0f || _fx == nullptr) return;
  const std::string& name = _fx->ImpactOf(sim::Element::Frost, EffectLook::ElementView::Projectile);
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return;
  const float now = NowS();
  if (now < _puffAt) return;
  const float p = std::min(progress, 1.0f);
  // The wait goes from 0.16 s at the start to 0.05 s at full charge. Halfway it is 0.16 - 0.11 *
  // 0.5 = 0.105 s, and the random factor spreads that over roughly 0.07 to 0.14 s, so the puffs
  // don't tick evenly.
  _puffAt =
      now + Dice().Range(0.7f, 1.3f) * (ChargePuffStart - (ChargePuffStart - ChargePuffEnd) * p);
  const Vec2 d = Unit(Dice().Range(0.0f, 360.0f));
  const Vec2 point = at + d * sim::FromSingle(bodyRadius * Dice().Range(0.8f, 1.15f));
  Flash(name, game::SimSpace::ToWorld(point, 0.3f), 0.5f + 0.4f * p, nullptr);
}

void WardenStrikes::RingBurst(Vec2 at, float bodyRadius, float scale) {
  if (_fx == nullptr) return;
  const std::string& name = _fx->ImpactOf(sim::Element::Frost, EffectLook::ElementView::Projectile);
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return;
  // Ten flashes at scale 1, which puts them 36 degrees apart. The jitter of up to 6 degrees either
  // way leaves gaps of 24 to 48 degrees, so the ring stays closed and in order. A count of 0 skips
  // the loop, and with it the division.
  const int count = static_cast<int>(std::nearbyint(10.0f * scale));
  for (int i = 0; i < count; ++i) {
    const Vec2 d = Unit(static_cast<float>(i) * 360.0f / static_cast<float>(count) +
                        Dice().Range(-6.0f, 6.0f));
    Flash(name, game::SimSpace::ToWorld(at + d * sim::FromSingle(bodyRadius + 0.6f), 0.4f),
          1.5f * scale, nullptr);
  }
}

// Opacity starts at zero in both fades, so embers glow up instead of popping in: a nova ember
// living 1.1 s is fully visible after 12 % of that, about 0.13 s. `hot` is used for the lash only.
platform::Gradient WardenStrikes::EmberFade(bool nova, Color hot) {
  platform::Gradient fade;
  // The nova's embers keep the colour they are emitted with and only fade;
  // the lash's cool from near white through the lash's own heat to a dull red.
  if (nova)
    fade.SetKeys({{Vector3(1.0f), 0.0f}, {Vector3(1.0f), 1.0f}},
                 {{0.0f, 0.0f}, {1.0f, 0.12f}, {0.8f, 0.6f}, {0.0f, 1.0f}});
  else
    fade.SetKeys({{Vector3(1.0f, 0.95f, 0.8f), 0.0f},
                  {Vector3(hot.r, hot.g, hot.b), 0.35f},
                  {Vector3(0.55f, 0.12f, 0.06f), 1.0f}},
                 {{0.0f, 0.0f}, {1.0f, 0.08f}, {0.75f, 0.55f}, {0.0f, 1.0f}});
  return fade;
}

// Builds an empty system that never emits by itself; particles come only from Ember. It simulates
// in world space, so embers already released don't follow the parent. The result is owned by
// _visuals, and callers keep it in a Ref beyond the current call.
platform::ParticleSystem* WardenStrikes::Embers(const char* name, bool nova,
                                                platform::MaterialPtr glow,
                                                platform::Transform* parent, Color hot) {
  platform::GameObject& root = platform::GameObject::Create(name);
  _visuals.Own(&root);
  if (parent != nullptr) root.Transform().SetParent(parent, true);
  auto& system = root.AddComponent<platform::ParticleSystem>();
  // Stopped and emptied before the settings are replaced, in case the new component has already
  // begun to play.
  system.Stop();
  system.Clear();
  platform::ParticleSettings settings = system.Settings();
  settings.Main.Loop = false;
  settings.Main.PlayOnAwake = false;
  // Room for the largest burst: a nova emits up to about 90 + 0.6 * 220 = 222 embers and a lash
  // 300.
  settings.Main.MaxParticles = 600;
  settings.Main.Space = platform::SimulationSpace::World;
  settings.Main.StartLifetime = platform::MinMaxCurve{nova ? EmberLife : 1.25f};
  settings.Main.GravityModifier = 0.0f;
  settings.Emission.Enabled = false;
  settings.Shape.Enabled = false;
  settings.SizeOverLifetime.Enabled = true;
  settings.SizeOverLifetime.Size =
      platform::MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, nova ? 0.15f : 0.1f));
  settings.ColorOverLifetime.Enabled = true;
  settings.ColorOverLifetime.Color = platform::MinMaxGradient(EmberFade(nova, hot));
  settings.Renderer.Mode = platform::ParticleRenderMode::Stretched;
  settings.Renderer.LengthScale = nova ? 7.0f : 2.5f;
  settings.Renderer.VelocityScale = nova ? 0.2f : 0.15f;
  system.SetSettings(settings);
  system.SetMaterial(std::move(glow));
  system.SetCastShadows(false);
  system.SetReceiveShadows(false);
  system.Play();
  // The count belongs to the newest system. LashEmbers compares its target with it, so it must be
  // zero before that callback first runs.
  _embers = 0;
  _lastEmbers = &system;
  return &system;
}

void WardenStrikes::Ember(platform::ParticleSystem& system, Vector3 at, Vector3 velocity,
                          Color colour, float size, float life) {
  platform::EmitParams params;
  params.Position = at;
  params.Velocity = velocity;
  params.StartColor = platform::Color32::From(colour);
  params.StartSize = size;
  params.StartLifetime = life;
  system.Emit(params, 1);
  ++_embers;
}

// Two parts share one system: a column of 90 embers at the body at once, then a ring that follows
// the wave outwards from `centre`. The impact flash does not need the glow material, so it is
// played before the check that ends the call without one.
void WardenStrikes::NovaBurst(Vec2 at, Vec2 centre, float reach, std::span<const Vec2> marks,
                              platform::MaterialPtr glow, platform::Transform* parent) {
  if (_fx != nullptr && !_fx->Impact.empty())
    Flash(_fx->Impact, game::SimSpace::ToWorld(at, 1.2f), 3.4f, &WardenLook::NovaWhiteGold);
  if (glow == nullptr) return;
  platform::ParticleSystem* system =
      Embers("WardenNovaEmbers", true, std::move(glow), parent, platform::Colors::White);
  const Vector3 base = game::SimSpace::ToWorld(at, 0.1f);
  for (int i = 0; i < 90; ++i) {
    const platform::Vector2 u = Dice().InsideUnitCircle();
    Ember(*system, base + Vector3(1.4f * u.x, 0.0f, 1.4f * u.y),
          Vector3(Dice().Range(-0.4f, 0.4f), Dice().Range(3.5f, 6.5f), Dice().Range(-0.4f, 0.4f)),
          Color(WardenLook::NovaFlashColour.r, WardenLook::NovaFlashColour.g,
                WardenLook::NovaFlashColour.b, 1.0f),
          Dice().Range(0.4f, 0.7f), Dice().Range(0.8f, 1.1f) * EmberLife);
  }
  // Copied because the callback reads the marks over later frames, when the caller's span may no
  // longer be valid.
  _novaMarks.assign(marks.begin(), marks.end());
  // Progress kept between frames. It is shared so that copies of the callback go on from the same
  // values.
  auto index = std::make_shared<int>(0);
  auto carry = std::make_shared<float>(0.0f);
  auto last = std::make_shared<float>(0.0f);
  platform::Ref<platform::ParticleSystem> ref = system;
  const float safe = sim::ToSingle(sim::Tuning::NovaSafeRadius) + 0.5f;
  WardenEffect::Run(system->GameObject(),
                    [this, ref, index, carry, last, centre, reach, safe](float age) {
                      platform::ParticleSystem* s = ref.Get();
                      if (s == nullptr) return false;
                      if (age < 0.6f) {
                        const float radius = WardenLook::NovaWaveRadius(age, reach);
                        *carry += (age - *last) * 220.0f;
                        *last = age;
                        // Emits 220 embers a second at any frame rate by carrying the remainder
                        // over. A frame of 1/60 s adds about 3.67: three embers now, 0.67 saved
                        // for the next frame.
                        while (*carry >= 1.0f) {
                          const float angle = Dice().Value() * 6.2831853f;
                          const Vec2 p = centre + Vec2(sim::FromSingle(std::cos(angle) * radius),
                                                       sim::FromSingle(std::sin(angle) * radius));
                          bool spared = false;
                          // Embers are left out around each mark, half a unit wider than the safe
                          // radius, so the safe spots stay visibly clear. A spared ember still
                          // uses up its share of the carry, which keeps the rest of the ring from
                          // getting denser.
                          for (const Vec2 mark : _novaMarks)
                            if (sim::ToSingle((p - mark).Length()) < safe) spared = true;
                          if (!spared) {
                            static constexpr sim::Element cycle[3] = {
                                sim::Element::Fire, sim::Element::Frost, sim::Element::Storm};
                            // The index moves on only for embers really emitted, so the three
                            // element colours keep alternating evenly whatever is spared.
                            const Color c = WardenLook::Core(cycle[*index % 3]);
                            *index += 1;
                            Ember(*s, game::SimSpace::ToWorld(p, 0.1f),
                                  Vector3(Dice().Range(-0.5f, 0.5f), Dice().Range(2.3f, 3.6f),
                                          Dice().Range(-0.5f, 0.5f)),
                                  Color(c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, 0.85f),
                                  Dice().Range(0.28f, 0.42f), Dice().Range(0.8f, 1.1f) * EmberLife);
                          }
                          *carry -= 1.0f;
                        }
                      }
                      // Late enough for the last embers: they start before 0.6 s and live at most
                      // 1.1 * 1.1 = 1.21 s, so they are gone by 1.81 s.
                      if (age < 1.865f) return true;
                      platform::Destroy(s->GameObject());
                      return false;
                    });
}

// Embers start near the wall and close in on the inner edge of the lash within 0.42 s. The
// callback reads the wall anew for each ember, so a wall that changes meanwhile is followed.
void WardenStrikes::LashEmbers(Vec2 centre, platform::MaterialPtr glow, Color hot,
                               platform::Transform* parent) {
  if (_fx != nullptr && !_fx->Impact.empty())
    Flash(_fx->Impact, game::SimSpace::ToWorld(centre, 0.6f), 3.2f, &WardenLook::NovaWhiteGold);
  if (glow == nullptr) return;
  platform::ParticleSystem* system =
      Embers("WardenLashEmbers", false, std::move(glow), parent, hot);
  platform::Ref<platform::ParticleSystem> ref = system;
  const float inner = sim::ToSingle(sim::Tuning::RimLashInner);
  WardenEffect::Run(system->GameObject(), [this, ref, centre, inner](float age) {
    platform::ParticleSystem* s = ref.Get();
    if (s == nullptr) return false;
    const float t = age / 0.42f;
    // The total that should exist by now, not a rate, so a slow frame catches up by itself. At
    // 0.105 s, t is 0.25 and the target 76; from 0.42 s on it stays at 300.
    const int target = std::min(static_cast<int>(std::floor(300.0f * t)) + 1, 300);
    if (_embers < target) {
      const float k = Clamp01(t);
      // Smoothstep, so the band starts and stops gently: t = 0.25 has covered only about 0.16 of
      // the way.
      const float sm = k * k * (3.0f - 2.0f * k);
      while (_embers < target) {
        const float a = Dice().Value() * 6.2831853f;
        const Vec2 d(sim::FromSingle(std::cos(a)), sim::FromSingle(std::sin(a)));
        float wall = WardenLook::RayExit(centre, d, _wallCentre, sim::FromSingle(_wallRadius));
        // Without an exit point, the standard arena radius takes the wall's place, since a NaN
        // would spread into the ember's position.
        if (std::isnan(wall)) wall = sim::ToSingle(sim::Tuning::BossArenaRadius);
        // The band's middle slides from 1 inside the wall to 0.7 outside the inner edge, with a
        // scatter of 0.7 either way.
        float r = Dice().Range(-0.7f, 0.7f) + (wall - 1.0f) + ((inner + 0.7f) - (wall - 1.0f)) * sm;
        // Keeps embers between the inner edge and the wall. The max guards narrow spots where the
        // wall comes too close: std::clamp requires its upper bound not to be below its lower one.
        r = std::clamp(r, inner + 0.5f, std::max(inner + 0.5f, wall - 0.4f));
        Ember(*s, game::SimSpace::ToWorld(centre + d * sim::FromSingle(r), 0.1f),
              Vector3(Dice().Range(-0.35f, 0.35f), Dice().Range(0.9f, 2.2f),
                      Dice().Range(-0.35f, 0.35f)),
              Color(1.0f, 0.85f, 0.6f, 1.0f), Dice().Range(0.55f, 1.1f),
              Dice().Range(0.6f, 1.0f) * 1.25f);
      }
    }
    // The sweep's 0.42 s plus the longest ember life of 1.25 s.
    return age < 1.67f;
  });
}

// Lays dust column by column across the slam's arc, 9 columns of 6 rings, 54 puffs in all. The
// root is an empty object that only carries the timer; each puff is a Flash of its own and
// outlasts it.
void WardenStrikes::SlamSweep(Vec2 at, Vec2 facing, int encounter) {
  if (_fx == nullptr || _fx->SlamDust.empty() ||
      !platform::Assets::Detail::HasTemplate(_fx->SlamDust))
    return;
  platform::GameObject& root = platform::GameObject::Create("WardenSlamSweep");
  _visuals.Own(&root);
  const sim::SimScalar coverage = sim::WardenRules::SlamDegrees(encounter);
  const float half = sim::ToSingle(coverage * sim::SimScalar::FromRaw(1LL << 31));
  auto fired = std::make_shared<int>(0);
  WardenEffect::Run(root, [this, fired, coverage, half, at, facing](float age) {
    // The first column falls at age 0 and the rest follow over 0.2 s: at 0.1 s, floor(4.5) + 1 = 5
    // should be down. Columns missed by a slow frame are laid together in the next one.
    const int target =
        std::min(static_cast<int>(std::floor(age / SweepSeconds * SweepColumns)) + 1, SweepColumns);
    while (*fired < target) {
      // Nine columns have eight gaps, hence the division by 8: an arc of 120 degrees gives steps
      // of 15, from one edge through the facing direction to the other.
      const float angle =
          sim::ToSingle(coverage * sim::SimScalar(*fired) / sim::SimScalar(8)) - half;
      const Vec2 d = Rotate(facing, angle);
      for (const float r : SweepRings) {
        const std::string& dust = _fx->SlamDust;
        if (platform::GameObject* copy = Flash(
                dust, game::SimSpace::ToWorld(at + d * sim::FromSingle(r), 0.04f), 1.0f, nullptr))
          ScaleParticles(*copy, 0.7f);
      }
      *fired += 1;
    }
    return *fired < SweepColumns;
  });
}

}  // namespace presentation

namespace presentation {

// Without the arc material nothing is spawned or counted, not even the impact flash. The callback
// shares ownership of both line sets, which keeps them alive for as long as it runs.
void WardenStrikes::SkyBolt(platform::Vector3 foot) {
  if (_fx == nullptr || _fx->ArcMaterial() == nullptr) return;
  platform::GameObject& root = platform::GameObject::Create("WardenThunder");
  _visuals.Own(&root);
  root.Transform().SetPosition(foot);
  ++_bolts;
  auto bolt =
      std::make_shared<BoltLines>(root.Transform(), _fx->ArcMaterial(), _fx->ArcHalo(), 17, 3, 9);
  auto glow = std::make_shared<BoltLines>(root.Transform(), _fx->ArcMaterial(), nullptr, 17, 0, 5);
  const platform::Vector3 bottom = foot + platform::Axes::Up * 0.05f;
  const platform::Vector2 r = platform::Random::Global().InsideUnitCircle();
  // The upper end is shifted by up to 1.8 at random, so bolts lean differently, while the foot
  // stays on the mark.
  const platform::Vector3 top = bottom + platform::Vector3(1.8f * r.x, BoltHeight, 1.8f * r.y);
  auto nextJag = std::make_shared<float>(0.0f);
  WardenEffect::Run(root, [bolt, glow, nextJag, top, bottom](float age) {
    const float a = age / BoltSeconds;
    if (a >= 1.0f) return false;
    // Starts at 0, so the lines get their shape on the first frame before they are shown, and a
    // new one about every 0.08 s after that.
    if (age >= *nextJag) {
      bolt->Jag(top, bottom, 1.0f, 3.6f, 0.0f);
      glow->Jag(top, bottom, 1.3f, 0.0f, 0.0f);
      *nextJag += 0.08f;
    }
    // Full colour for the first 35 % of the life, about 0.15 s, then the fade runs to the end; at
    // 67.5 % it is half done. The dip to 0.3 between 0.05 and 0.09 s makes the bolt flicker once.
    platform::Color c = Lightning::Fading(HazardLook::Crackle, Clamp01((a - 0.35f) / 0.65f));
    c.a *= age >= 0.05f && age < 0.09f ? 0.3f : 1.0f;
    bolt->Show(BoltWidth * (1.1f - 0.5f * Clamp01(a)), c, true);
    glow->Show(0.52f, platform::Color(c.r, c.g, c.b, c.a * 0.55f), false);
    return true;
  });
  if (!_fx->Impact.empty())
    Flash(_fx->Impact, foot + platform::Axes::Up * 0.3f, 1.7f, &HazardLook::Crackle);
}

// Static, so it can be used without a WardenStrikes: the owner may be null, and the root ends
// itself either way. The floor crack, both bolts and the impact are attached to that root and go
// with it.
platform::GameObject* WardenStrikes::LanceLane(const EffectLibrary* effects, Vec2 from, Vec2 to,
                                               float footprintWidth, float boltWidth,
                                               BossAttackVfx* owner) {
  if (effects == nullptr || effects->ArcMaterial() == nullptr) return nullptr;
  const platform::Vector3 a = game::SimSpace::ToWorld(from, LanceHeight);
  const platform::Vector3 b = game::SimSpace::ToWorld(to, LanceHeight);
  const platform::Vector3 mid = 0.5f * (a + b);
  platform::GameObject& root = platform::GameObject::Create("StormLanceDischarge");
  if (owner != nullptr) owner->Own(&root);
  root.Transform().SetPosition(mid);
  const std::string& lance =
      effects->ElementalView(sim::Element::Storm, EffectLook::ElementView::Lance);
  if (!lance.empty() && platform::Assets::Detail::HasTemplate(lance)) {
    if (const platform::GameObject* original = platform::Assets::Template(lance)) {
      const platform::Quaternion yaw =
          platform::AngleAxis(TelegraphView::FootprintYaw(to - from), platform::Axes::Up);
      platform::GameObject* copy = Inert(*original, platform::Vector3(mid.x, 0.04f, mid.z), yaw);
      copy->Transform().SetParent(&root.Transform(), true);
      // The template would otherwise play its complete cast; only the crack parts are started
      // again below.
      StopAll(copy->Transform());
      const float length = glm::length(b - a);
      for (const char* part : LaneCrackParts) {
        platform::Transform* t = copy->Transform().Find(part);
        auto* system =
            t != nullptr ? t->GameObject().GetComponent<platform::ParticleSystem>() : nullptr;
        if (system == nullptr) continue;
        // No per-axis start size here: the scorch is as wide as the lane
        // footprint and its object stretches it along the lane.
        platform::MainModule main = system->Main();
        main.StartSize = platform::MinMaxCurve{footprintWidth};
        system->SetMain(main);
        // The particles are square at the footprint's width, so the stretch is length over width:
        // a lane 12 long and 1.5 wide gets 8. The lower limit of 0.01 prevents a division by zero.
        t->SetLocalScale(platform::Vector3(length / std::max(footprintWidth, 0.01f), 1.0f, 1.0f));
        system->Play();
      }
      for (const char* part : LaneHiddenParts)
        if (platform::Transform* t = copy->Transform().Find(part)) t->GameObject().SetActive(false);
    }
  }
  auto spear = std::make_shared<BoltLines>(root.Transform(), effects->ArcMaterial(),
                                           effects->ArcHalo(), 17, 3, 9);
  auto second =
      std::make_shared<BoltLines>(root.Transform(), effects->ArcMaterial(), nullptr, 17, 0, 5);
  auto nextJag = std::make_shared<float>(0.0f);
  platform::Ref<platform::GameObject> self = &root;
  // The bolts last 0.42 s, but the root stays until 1.3 s so that the crack and impact can finish
  // on it.
  WardenEffect::Run(root, [spear, second, nextJag, a, b, boltWidth, self](float age) {
    const float t = age / LanceSeconds;
    if (age >= *nextJag) {
      if (t < 1.0f) {
        spear->Jag(a, b, 0.45f, 2.2f, 0.0f);
        second->Jag(a, b, 0.7f, 0.0f, 0.0f);
      }
      *nextJag += 0.07f;
    }
    if (t >= 1.0f) {
      spear->Hide();
      second->Hide();
    } else {
      platform::Color c = Lightning::Fading(Lightning::Glow, Clamp01((t - 0.3f) / 0.7f));
      c.a *= age >= 0.05f && age < 0.08f ? 0.35f : 1.0f;
      spear->Show(boltWidth * (1.15f - 0.6f * Clamp01(t)), c, true);
      second->Show(boltWidth * 0.5f, platform::Color(c.r, c.g, c.b, c.a * 0.6f), false);
    }
    if (age < 1.3f) return true;
    // Looked up through the Ref, because the owner may have cleared the root already.
    if (platform::GameObject* r = self.Get()) platform::Destroy(*r);
    return false;
  });
  if (!effects->Impact.empty() && platform::Assets::Detail::HasTemplate(effects->Impact)) {
    if (platform::GameObject* impact = platform::Assets::Instantiate(effects->Impact, nullptr)) {
      // Lowers the impact from the bolt's height of 1.05 to about 0.3 above the floor.
      impact->Transform().SetPosition(mid - platform::Axes::Up * 0.75f);
      impact->Transform().SetParent(&root.Transform(), true);
      Tint(impact->Transform(), HazardLook::Crackle);
      ScaleParticles(*impact, 1.2f);
    }
  }
  return &root;
}

}  // namespace presentation

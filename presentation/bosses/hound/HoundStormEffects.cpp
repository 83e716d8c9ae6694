/*
 * Spawns and drives storm visuals: one-shot bolts, cracks, slashes and impacts, plus two
 * long-lived ones, Motion and StepBeam, which the caller feeds with fresh positions. Most
 * one-shots are a host object with a closure that WardenEffect::Run ticks by age until it returns
 * false. Their objects sit under the parent and in the transient list, where Clear destroys them
 * and Prune drops the references that have gone empty. The long-lived objects are only hidden and
 * then reused. Sparks and char marks go to pools handed in by the caller or, failing that, to
 * copies made here.
 */
#include "presentation/bosses/hound/HoundStormEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/kit/Lightning.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/WardenEffect.h"
#include "presentation/looks/BossTelegraphs.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/GroundMarks.h"
#include "presentation/looks/HazardLook.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/looks/mage/CastBursts.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector3;
using View = EffectLook::ElementView;

constexpr Vector3 Up{0.0f, 1.0f, 0.0f};
// Minus infinity makes any finite time count as due, so the first live StepBeam call lays a fresh
// jag.
constexpr float Never = -std::numeric_limits<float>::infinity();

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

Color Alpha(Color c, float scale) { return {c.r, c.g, c.b, c.a * scale}; }

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// Vectors of 1e-5 or shorter give zero, not NaN. Offsets built from the result, such as the side
// vector in WallImpact, then collapse to nothing.
Vector3 Normalised(Vector3 v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : Vector3(0.0f);
}

// The world direction of a simulation direction, on the floor.
Vector3 WorldDirection(sim::Vec2 d) { return {sim::ToSingle(d.X), 0.0f, sim::ToSingle(d.Y)}; }

// Null for an empty or unregistered name, checked before the lookup. Callers take null as the
// signal to skip the effect or try a fallback.
const GameObject* TemplateOf(const std::string& name) {
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return nullptr;
  return platform::Assets::Template(name);
}

// Visits the object itself first and then its descendants, depth first, so f also reaches systems
// nested below the root.
template <class F>
void ForSystems(platform::Transform& t, F&& f) {
  if (auto* system = t.GameObject().GetComponent<platform::ParticleSystem>()) f(*system);
  for (int i = 0; i < t.ChildCount(); ++i) ForSystems(t.Child(i), f);
}

void StopAndClear(platform::Transform& t) {
  ForSystems(t, [](platform::ParticleSystem& s) {
    s.Stop();
    s.Clear();
  });
}

// Leaves active only the direct children that are named.
void KeepChildren(platform::Transform& t, std::span<const char* const> names) {
  for (int i = 0; i < t.ChildCount(); ++i) {
    const std::string& name = t.Child(i).Name();
    const bool keep =
        std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
    // Only switches children off: a named child that was already inactive stays inactive.
    if (!keep) t.Child(i).GameObject().SetActive(false);
  }
}

// Accepts null so that the result of a Find can be passed straight in.
platform::ParticleSystem* SystemOf(platform::Transform* t) {
  return t != nullptr ? t->GameObject().GetComponent<platform::ParticleSystem>() : nullptr;
}

// Reads the renderer off the template itself, without making an instance. Null when the template
// or its view is missing.
platform::MeshRenderer* FootprintOf(const EffectLibrary& fx) {
  const GameObject* root = TemplateOf(fx.Telegraph);
  const TelegraphView* view = root != nullptr ? root->GetComponent<TelegraphView>() : nullptr;
  return view != nullptr ? view->FootprintRenderer() : nullptr;
}

}  // namespace

// A pool passed in wins over a library copy. With no library or no parent nothing is created, even
// if pools were passed, and the methods that rely on those members return early.
HoundStormEffects::HoundStormEffects(platform::Transform* parent, const EffectLibrary* fx,
                                     CastBursts* sharedCasts, GroundMarks* sharedMarks)
    : _parent(parent), _fx(fx), _nextStepJag(Never) {
  if (_fx == nullptr || parent == nullptr) return;
  if (sharedCasts != nullptr) {
    _casts = sharedCasts;
  } else if (TemplateOf(_fx->CastBursts) != nullptr) {
    if (GameObject* copy = platform::Assets::Instantiate(_fx->CastBursts, parent)) {
      copy->SetName("Hound shared cast sparks");
      _casts = copy->GetComponent<CastBursts>();
      // Set only when the copy really carries the component. Clear empties only owned pools, so
      // one shared with other effects keeps its particles.
      _ownsCasts = _casts.Get() != nullptr;
    }
  }
  if (sharedMarks != nullptr) {
    _marks = sharedMarks;
  } else if (TemplateOf(_fx->GroundMarks) != nullptr) {
    if (GameObject* copy = platform::Assets::Instantiate(_fx->GroundMarks, parent)) {
      copy->SetName("Hound shared char marks");
      _marks = copy->GetComponent<GroundMarks>();
      _ownsMarks = _marks.Get() != nullptr;
    }
  }
  // Without an arc material the motion bolt stays null and Motion returns at once.
  if (_fx->ArcMaterial() != nullptr) {
    GameObject& host = GameObject::Create("Hound motion sparks", parent);
    _motionHost = &host;
    _motion =
        std::make_unique<BoltLines>(host.Transform(), _fx->ArcMaterial(), _fx->ArcHalo(), 17, 1, 5);
    _motion->Hide();
  }
}

HoundStormEffects::~HoundStormEffects() = default;

// Every host made here is listed as transient, so Clear can remove it even while its effect is
// still running.
GameObject& HoundStormEffects::Host(const char* name) {
  GameObject& host = GameObject::Create(name);
  host.Transform().SetParent(_parent.Get(), false);
  _transient.emplace_back(&host);
  return host;
}

// Switching the object off first means it is already inactive when its destruction is requested.
void HoundStormEffects::Release(GameObject& object) {
  object.SetActive(false);
  platform::Destroy(object);
}

void HoundStormEffects::Charge(Vector3 at, float strength) {
  CastBursts* casts = _casts.Get();
  if (casts == nullptr) return;
  casts->Play(at, Lightning::Glow, strength > 0.7f ? CastWeight::Medium : CastWeight::Light,
              0.4f + 0.4f * strength);
}

// Returns an inactive orb, or null without a library or template. It is not put in the transient
// list, so Clear will not destroy it and the caller must keep hold of it.
GameObject* HoundStormEffects::ChargeOrb() const {
  if (_fx == nullptr) return nullptr;
  const GameObject* original = TemplateOf(_fx->ElementalView(sim::Element::Storm, View::Lance));
  if (original == nullptr) return nullptr;
  GameObject* orb = WardenStrikes::Inert(*original, Vector3{0.0f}, platform::IdentityRotation);
  orb->SetName("Mane charge - shared Thunderlance gather");
  orb->Transform().SetParent(_parent.Get(), false);
  const std::array<const char*, 1> hand{ChargePart};
  KeepChildren(orb->Transform(), hand);
  orb->Transform().SetLocalScale(Vector3{0.7f});
  orb->SetActive(false);
  return orb;
}

// Combines a sky bolt, a thunder burst with a painted footprint, and a char mark. Each part is
// skipped on its own when its template, material or pool is missing.
void HoundStormEffects::Landing(sim::Vec2 at, float radius) {
  if (_fx == nullptr) return;
  SkyBolt(game::SimSpace::ToWorld(at, 0.04f));
  if (const GameObject* original =
          TemplateOf(_fx->ElementalView(sim::Element::Storm, View::Thunderclap))) {
    GameObject* thunder = WardenStrikes::Inert(*original, game::SimSpace::ToWorld(at, 0.04f),
                                               platform::IdentityRotation);
    thunder->SetName("Hound shared Distant Thunder impact");
    thunder->Transform().SetParent(_parent.Get(), true);
    StopAndClear(thunder->Transform());
    const std::array<const char*, 1> discharge{ThunderPart};
    KeepChildren(thunder->Transform(), discharge);
    // Scales the particles by the hit radius over the tuned thunder radius, so a landing twice
    // that radius gets a factor of 2. Done before Play, so that the first particles already have
    // the right size.
    WardenStrikes::ScaleParticles(*thunder,
                                  radius / sim::ToSingle(sim::Tuning::DistantThunderRadius));
    if (platform::ParticleSystem* system = SystemOf(thunder->Transform().Find(ThunderPart)))
      system->Play();
    _transient.emplace_back(thunder);
    // The paint closure shares ownership of the painter, which must outlive this call because the
    // footprint is repainted on each tick.
    auto painter = std::make_shared<BossTelegraphs>(FootprintOf(*_fx), thunder->Transform(),
                                                    "Storm impact radius");
    const BossTelegraphs::Shape circle = BossTelegraphs::Circle(at, sim::FromSingle(radius));
    // Opacity falls linearly from 0.72 to 0 over FootprintSeconds, reaching 0.36 halfway, and the
    // clamp holds it at 0 afterwards.
    auto paint = [painter, circle](float age) {
      painter->BeginPaint();
      painter->Paint(circle, Lightning::Glow, 0.2f, 0.72f * Clamp01(1.0f - age / FootprintSeconds),
                     true);
      painter->EndPaint();
    };
    // Painted once right away, so the footprint does not wait for the effect's first tick.
    paint(0.0f);
    WardenEffect::Run(*thunder, [paint](float age) {
      paint(age);
      return age < LandingSeconds;
    });
  }
  if (GroundMarks* marks = _marks.Get())
    marks->Place(game::SimSpace::ToWorld(at, 0.0f), GroundMarkKind::Char, radius * 1.1f, 0.7f,
                 2.0f);
}

// Draws a slightly leaning bolt from SkyBoltReach above down to the foot, with a second, halo-less
// line as its glow, then sets off an impact at the foot.
void HoundStormEffects::SkyBolt(Vector3 foot) {
  if (_fx == nullptr || _fx->ArcMaterial() == nullptr) return;
  GameObject& host = Host("Hound Stormfront sky strike");
  auto bolt =
      std::make_shared<BoltLines>(host.Transform(), _fx->ArcMaterial(), _fx->ArcHalo(), 17, 3, 9);
  auto glow = std::make_shared<BoltLines>(host.Transform(), _fx->ArcMaterial(), nullptr, 17, 0, 5);
  const Vector3 bottom = foot + Up * 0.05f;
  const Vector3 top = bottom + Vector3(0.8f, SkyBoltReach, -0.5f);
  // Held through a pointer because the closure's own captures are const; this is the age at which
  // the next jag is due.
  auto next = std::make_shared<float>(0.0f);
  WardenEffect::Run(host, [bolt, glow, next, top, bottom](float age) {
    const float a = age / SkyBoltSeconds;
    if (a >= 1.0f) return false;
    if (age >= *next) {
      bolt->Jag(top, bottom, 1.0f, 3.6f, 0.0f);
      glow->Jag(top, bottom, 1.3f, 0.0f, 0.0f);
      *next += 0.08f;
    }
    // Fading starts only after 35% of the life: at a = 0.675 the fade is 0.5. The flicker below
    // dims the bolt to 30% for a moment, from 0.05 to 0.09 s.
    const Color c = Lightning::Fading(HazardLook::Crackle, Clamp01((a - 0.35f) / 0.65f));
    const float flicker = age >= 0.05f && age < 0.09f ? 0.3f : 1.0f;
    bolt->Show((1.1f - 0.5f * Clamp01(a)) * 0.65f, Alpha(c, flicker), true);
    glow->Show(0.42f, Alpha(c, flicker * 0.55f), false);
    return true;
  });
  Impact(foot + Up * 0.3f, 1.15f);
}

// Tries the Thunderclap impact, then the Burst impact, then the library's plain one, and does
// nothing if none has a template. Only the plain one is tinted, since it is not chosen by element.
void HoundStormEffects::Impact(Vector3 at, float scale) {
  if (_fx == nullptr) return;
  const std::string* name = &_fx->ImpactOf(sim::Element::Storm, View::Thunderclap);
  if (TemplateOf(*name) == nullptr) name = &_fx->ImpactOf(sim::Element::Storm, View::Burst);
  const bool plain = TemplateOf(*name) == nullptr;
  if (plain) name = &_fx->Impact;
  if (TemplateOf(*name) == nullptr) return;
  GameObject* impact = platform::Assets::Instantiate(*name, _parent.Get());
  if (impact == nullptr) return;
  impact->Transform().SetPosition(at);
  impact->Transform().SetRotation(platform::IdentityRotation);
  if (plain)
    if (auto* shot = impact->GetComponent<OneShotEffect>()) shot->Tint(HazardLook::Crackle);
  WardenStrikes::ScaleParticles(*impact, scale);
  _transient.emplace_back(impact);
}

// Besides the burst, dust and char mark, throws three forks up from the point of contact. A zero
// heading leaves no side direction, so all three then rise straight above that point.
void HoundStormEffects::WallImpact(sim::Vec2 at, sim::Vec2 heading) {
  const Vector3 p = game::SimSpace::ToWorld(at, 0.8f);
  Impact(p, 2.3f);
  if (_fx != nullptr) {
    if (TemplateOf(_fx->SlamDust) != nullptr) {
      if (GameObject* dust = platform::Assets::Instantiate(_fx->SlamDust, _parent.Get())) {
        dust->Transform().SetPosition(game::SimSpace::ToWorld(at, 0.1f));
        dust->Transform().SetRotation(platform::IdentityRotation);
        WardenStrikes::ScaleParticles(*dust, 1.7f);
        _transient.emplace_back(dust);
      }
    }
  }
  if (GroundMarks* marks = _marks.Get())
    marks->Place(game::SimSpace::ToWorld(at, 0.0f), GroundMarkKind::Char, 2.1f, 1.4f, 2.0f);
  const Vector3 h = Normalised(WorldDirection(heading));
  const Vector3 side = glm::cross(Up, h);
  for (int i = -1; i <= 1; ++i) {
    // The middle fork climbs 2.3 and the outer two 1.7, the latter ending 1.1 to either side.
    const float c = 1.7f + 0.6f * static_cast<float>(1 - std::abs(i));
    ShortArc(p - 0.2f * h, p + side * (1.1f * static_cast<float>(i)) + Up * c, 0.22f,
             WallForkSeconds);
  }
  Charge(p, 1.0f);
}

// One short-lived arc between two fixed points, fading evenly over its whole life.
void HoundStormEffects::ShortArc(Vector3 a, Vector3 b, float width, float seconds) {
  if (_fx == nullptr || _fx->ArcMaterial() == nullptr) return;
  GameObject& host = Host("Hound Storm impact forks");
  auto bolt =
      std::make_shared<BoltLines>(host.Transform(), _fx->ArcMaterial(), _fx->ArcHalo(), 9, 1, 5);
  auto next = std::make_shared<float>(0.0f);
  WardenEffect::Run(host, [bolt, next, a, b, width, seconds](float age) {
    if (age >= seconds) return false;
    // The next jag is timed from the current age, so a long frame is not followed by a run of
    // catch-up jags.
    if (age >= *next) {
      bolt->Jag(a, b, 0.2f, 0.5f, 0.0f);
      *next = age + ArcJagSeconds;
    }
    bolt->Show(width, Lightning::Fading(Lightning::Glow, age / seconds), true);
    return true;
  });
}

// Ends closer than about 3 cm are skipped, as they give no usable direction for the bolt or the
// crack.
void HoundStormEffects::Lance(sim::Vec2 from, sim::Vec2 to, float halfWidth, bool crack) {
  if (_fx == nullptr || _fx->ArcMaterial() == nullptr) return;
  const Vector3 a = game::SimSpace::ToWorld(from, 1.05f);
  const Vector3 b = game::SimSpace::ToWorld(to, 1.05f);
  if (glm::dot(b - a, b - a) < 0.001f) return;
  GameObject& host = Host("Hound shared Thunderlance discharge");
  if (crack) Crack(host, from, to, 2.0f * halfWidth, CrackSeconds);
  auto spear =
      std::make_shared<BoltLines>(host.Transform(), _fx->ArcMaterial(), _fx->ArcHalo(), 17, 2, 9);
  auto second =
      std::make_shared<BoltLines>(host.Transform(), _fx->ArcMaterial(), nullptr, 17, 0, 5);
  auto next = std::make_shared<float>(0.0f);
  // The crack is a child of the same host, so the effect has to keep running for CrackSeconds even
  // though the bolts are timed by LanceSeconds.
  const float lasts = crack ? CrackSeconds : LanceSeconds;
  WardenEffect::Run(host, [spear, second, next, a, b, lasts](float age) {
    const float f = age / LanceSeconds;
    if (f < 1.0f) {
      if (age >= *next) {
        spear->Jag(a, b, 0.45f, 1.7f, 0.0f);
        second->Jag(a, b, 0.7f, 0.0f, 0.0f);
        *next += 0.07f;
      }
      const Color c = Lightning::Fading(Lightning::Glow, Clamp01((f - 0.3f) / 0.7f));
      const float flicker = age >= 0.05f && age < 0.08f ? 0.35f : 1.0f;
      spear->Show((1.15f - 0.6f * Clamp01(f)) * 0.45f, Alpha(c, flicker), true);
      second->Show(0.2f, Alpha(c, flicker * 0.6f), false);
    } else {
      // The bolts are finished here, but the host may still be carrying the crack.
      spear->Hide();
      second->Hide();
    }
    return age < lasts;
  });
}

// Lays the lane crack at the segment's midpoint, turned along it. The copy is parented to the host
// so that it goes away with the host.
void HoundStormEffects::Crack(GameObject& host, sim::Vec2 from, sim::Vec2 to, float width,
                              float seconds) {
  if (_fx == nullptr) return;
  const GameObject* original = TemplateOf(_fx->ElementalView(sim::Element::Storm, View::Lance));
  if (original == nullptr) return;
  const Vector3 mid =
      game::SimSpace::ToWorld(sim::Vec2{(from.X + to.X) / 2, (from.Y + to.Y) / 2}, 0.04f);
  const platform::Quaternion yaw = platform::AngleAxis(TelegraphView::FootprintYaw(to - from), Up);
  GameObject* copy = WardenStrikes::Inert(*original, mid, yaw);
  copy->Transform().SetParent(&host.Transform(), true);
  StopAndClear(copy->Transform());
  KeepChildren(copy->Transform(), WardenStrikes::LaneCrackParts);
  const float length = sim::ToSingle((to - from).Length());
  // A listed part that the template lacks, or that has no particle system, is passed over.
  for (const char* part : WardenStrikes::LaneCrackParts) {
    platform::Transform* t = copy->Transform().Find(part);
    platform::ParticleSystem* system = SystemOf(t);
    if (system == nullptr) continue;
    // The particle main module has one start size: it is the crack's width
    // and the object's x scale stretches it to the segment's length.
    platform::MainModule main = system->Main();
    main.StartSize = platform::MinMaxCurve{width};
    main.StartLifetime = platform::MinMaxCurve{seconds};
    system->SetMain(main);
    // A 6 m segment at width 1.5 gets an x scale of 4, and 1.5 times 4 is 6 again. The floor of
    // 0.01 keeps a zero width from dividing by zero.
    t->SetLocalScale(Vector3(length / std::max(width, 0.01f), 1.0f, 1.0f));
    system->Play();
  }
}

// Four arcs joined end to end chase a leading angle around the origin, at 86% of the outer radius.
void HoundStormEffects::Tail(sim::Vec2 origin, sim::Vec2 aim, float outer) {
  if (_fx == nullptr || _fx->ArcMaterial() == nullptr) return;
  GameObject& host = Host("Hound tail lightning follow-through");
  // The vector sits behind a shared pointer because a closure holding the unique pointers directly
  // could not be copied.
  auto arcs = std::make_shared<std::vector<std::unique_ptr<BoltLines>>>();
  for (int i = 0; i < 4; ++i)
    arcs->push_back(
        std::make_unique<BoltLines>(host.Transform(), _fx->ArcMaterial(), _fx->ArcHalo(), 5, 1, 5));
  const float facing = std::atan2(sim::ToSingle(aim.Y), sim::ToSingle(aim.X));
  const float ox = sim::ToSingle(origin.X);
  const float oy = sim::ToSingle(origin.Y);
  WardenEffect::Run(host, [arcs, facing, ox, oy, outer](float age) {
    if (age >= TailSeconds) return false;
    // The lead sweeps from -120 to 120 degrees about the aim in 0.2 s; the fade runs from 0.17 to
    // 0.32 s.
    const float lead = -120.0f + 240.0f * Clamp01(age / 0.2f);
    const float t = Clamp01((age - 0.17f) / 0.15f);
    const auto end = [&](float degrees) {
      const float angle = facing + glm::radians(degrees);
      const float r = 0.86f * outer;
      return game::SimSpace::ToWorld(sim::Vec2{sim::FromSingle(ox + std::cos(angle) * r),
                                               sim::FromSingle(oy + std::sin(angle) * r)},
                                     0.85f);
    };
    // Each arc spans the 17 degrees behind the previous one, thinner and fainter. At 0.1 s the
    // lead is 0, so they cover 0 to -17, -17 to -34 and so on down to -68. Angles are held at
    // -120, so the trail unrolls from the starting point.
    for (int i = 0; i < 4; ++i) {
      const float fi = static_cast<float>(i);
      BoltLines& arc = *(*arcs)[static_cast<std::size_t>(i)];
      arc.Jag(end(std::max(lead - 17.0f * fi, -120.0f)),
              end(std::max(lead - 17.0f * (fi + 1.0f), -120.0f)), 0.16f, 0.6f, 0.0f);
      arc.Show(0.38f - 0.065f * fi, Alpha(Lightning::Fading(Lightning::Glow, t), 1.0f - 0.18f * fi),
               true);
    }
    return true;
  });
}

// Places the streak for a lunge or the heavy slash otherwise, sized from the reach.
void HoundStormEffects::Physical(sim::Vec2 at, sim::Vec2 aim, float reach, bool lunge) {
  if (_fx == nullptr) return;
  const std::string& name = lunge ? _fx->AttackStreak : _fx->AttackSlashHeavy;
  if (TemplateOf(name) == nullptr) return;
  GameObject* streak = platform::Assets::Instantiate(name, _parent.Get());
  if (streak == nullptr) return;
  streak->Transform().SetPosition(game::SimSpace::ToWorld(at, 0.04f));
  platform::Quaternion rotation = platform::IdentityRotation;
  // A near-zero aim keeps the identity rotation, because normalising it would give NaN.
  if (aim.LengthSquared() > sim::SimScalar::FromRaw(42949))
    rotation = glm::quatLookAtLH(glm::normalize(WorldDirection(aim)), Up);
  streak->Transform().SetRotation(rotation);
  // A lunge is scaled separately in width and length to match its hit lane; a slash grows evenly
  // with its reach.
  if (lunge) {
    streak->Transform().SetLocalScale({2.0f * sim::ToSingle(sim::HoundRules::LungeHalfWidth) /
                                           sim::ToSingle(sim::Tuning::LungeWidth),
                                       1.0f, reach / sim::ToSingle(sim::Tuning::LungeLength)});
  } else {
    streak->Transform().SetLocalScale(Vector3(reach / sim::ToSingle(sim::Tuning::LungeLength)));
  }
  _transient.emplace_back(streak);
}

// Meant to be called repeatedly, also after movement ends: each moving call pushes the fade
// deadline forward, and later calls fade the line out where it last lay.
void HoundStormEffects::Motion(Vector3 from, Vector3 to, bool moving, bool harmless) {
  if (_motionHost.Get() == nullptr || _motion == nullptr) return;
  const float now = platform::Time::ScaledTime();
  const Vector3 d = to - from;
  if (moving && glm::dot(d, d) > 0.001f) {
    _motionHarmless = harmless;
    _motionUntil = now + MotionFadeSeconds;
    const float h = harmless ? 0.35f : 0.8f;
    const Vector3 a{from.x, h, from.z};
    const Vector3 b{to.x, h, to.z};
    if (now >= _nextMotionJag) {
      _motion->Jag(a, b, harmless ? 0.06f : 0.16f, harmless ? 0.0f : 0.45f, 0.0f);
      _nextMotionJag = now + MotionJagSeconds;
    } else {
      _motion->Follow(a, b, Vector3(0.0f));
    }
    // Harmful movement also drops four sparks at 0, 25, 50 and 75% of the path, alternating 0.7 to
    // either side and between heights 0.25 and 0.6. The timer keeps this from happening on each
    // call.
    if (!harmless && _nextDriveSpark <= now) {
      _nextDriveSpark = now + DriveSparkSeconds;
      const Vector3 flat = Flat(d);
      const Vector3 side = glm::cross(Up, Normalised(flat));
      for (int i = 0; i < 4; ++i) {
        const bool even = i % 2 == 0;
        Vector3 p = from + flat * (0.25f * static_cast<float>(i)) + side * (even ? 0.7f : -0.7f);
        p.y = even ? 0.25f : 0.6f;
        Charge(p, 0.9f);
      }
    }
  }
  // This is 1 while moving and falls to 0 once MotionFadeSeconds have passed. At 0.5 a harmful
  // trail has width 0.125, half of its full 0.25.
  float f = (_motionUntil - now) / MotionFadeSeconds;
  if (f <= 0.0f) {
    _motion->Hide();
    return;
  }
  f = std::min(f, 1.0f);
  const Color colour = Lightning::Fading(Lightning::Glow, 1.0f - f);
  _motion->Show(f * (_motionHarmless ? 0.055f : 0.25f),
                Alpha(colour, f * (_motionHarmless ? 0.22f : 0.65f)), !_motionHarmless);
}

// Gathering shows only the growing mouth orb; live adds the beam. Orb and beam are built on first
// need and kept for later calls, and a call with neither flag set hides both.
void HoundStormEffects::StepBeam(Vector3 mouth, Vector3 tip, sim::Vec2 seat, sim::Vec2 origin,
                                 float time, bool gathering, bool live, float charge) {
  if (_fx == nullptr || _fx->ArcMaterial() == nullptr) return;
  const bool active = gathering || live;
  if (active && _stepMouth.Get() == nullptr) {
    if (GameObject* orb = ChargeOrb()) {
      orb->SetName("Hound Storm Step mouth charge");
      _stepMouth = orb;
      _stepParticles.clear();
      ForSystems(orb->Transform(), [this](platform::ParticleSystem& s) {
        platform::MainModule main = s.Main();
        // Looping keeps the gather effect going for as long as the charge or beam lasts. The
        // systems are remembered so that later toggles need not search the hierarchy.
        main.Loop = true;
        s.SetMain(main);
        _stepParticles.emplace_back(&s);
      });
    }
  }
  if (GameObject* glow = _stepMouth.Get()) {
    // Read before SetActive, or the change that starts and stops the particles below could not be
    // detected.
    const bool wasActive = glow->ActiveSelf();
    glow->SetActive(active);
    glow->Transform().SetPosition(mouth);
    // While gathering, the scale runs from 0.2 to 0.65, so a half charge gives 0.425; a live beam
    // holds it at 0.4.
    glow->Transform().SetLocalScale(Vector3(live ? 0.4f : 0.2f + 0.45f * Clamp01(charge)));
    // Only on a change: stopping walks the systems' children, which allocates.
    if (active != wasActive)
      for (const auto& ref : _stepParticles) {
        platform::ParticleSystem* s = ref.Get();
        if (s == nullptr) continue;
        if (active) {
          s->Play();
        } else {
          s->Stop();
          s->Clear();
        }
      }
  }
  // Resetting the jag time makes the next beam start with a new shape instead of following the old
  // one.
  if (!live) {
    if (GameObject* host = _stepHost.Get()) host->SetActive(false);
    _nextStepJag = Never;
    return;
  }
  if (_stepHost.Get() == nullptr) {
    GameObject& host = GameObject::Create("Hound Storm Step sweeping beam", _parent.Get());
    _stepHost = &host;
    _stepBeam =
        std::make_unique<BoltLines>(host.Transform(), _fx->ArcMaterial(), _fx->ArcHalo(), 33, 3, 9);
    _stepThread =
        std::make_unique<BoltLines>(host.Transform(), _fx->ArcMaterial(), nullptr, 33, 0, 5);
    // Collects every line that ClampStep must limit. Emptied first, because the host may have been
    // destroyed and rebuilt, which leaves stale references.
    _stepLines.clear();
    for (platform::LineRenderer* line : {_stepBeam->Core(), _stepBeam->HaloLine()})
      if (line != nullptr) _stepLines.emplace_back(line);
    for (int i = 0; i < _stepBeam->ForkCount(); ++i)
      _stepLines.emplace_back(_stepBeam->ForkLine(i));
    _stepLines.emplace_back(_stepThread->Core());
  }
  _stepHost->SetActive(true);
  // The second test catches a clock that has jumped back: without it the beam would keep its old
  // shape until time caught up with the stored moment.
  if (time >= _nextStepJag || time < _nextStepJag - 0.1f) {
    _stepBeam->Jag(mouth, tip, 0.5f, 1.1f, 0.0f);
    _stepThread->Jag(mouth, tip, 0.8f, 0.0f, 0.0f);
    _nextStepJag = time + StepJagSeconds;
  } else {
    _stepBeam->Follow(mouth, tip, Vector3(0.0f));
    _stepThread->Follow(mouth, tip, Vector3(0.0f));
  }
  _stepBeam->Show(0.4f + 0.035f * std::sin(71.0f * time), Alpha(Lightning::Glow, 0.95f), true);
  _stepThread->Show(0.16f, Alpha(Lightning::Glow, 0.95f), false);
  // Has to follow Jag or Follow, because it corrects the points they have just laid out.
  ClampStep(seat, origin, tip);
}

// Keeps the jagged lines within a lane from origin to tip and inside the arena circle around the
// seat. If the tip lies above the origin there is no lane direction, so the points are left alone.
void HoundStormEffects::ClampStep(sim::Vec2 seat, sim::Vec2 origin, Vector3 tip) {
  const Vector3 o = game::SimSpace::ToWorld(origin, 0.0f);
  const Vector3 toTip = Flat(tip - o);
  const float length = glm::length(toTip);
  if (length < 0.001f) return;
  const Vector3 dir = toTip / length;
  const Vector3 side{-dir.z, 0.0f, dir.x};
  const float radius = sim::ToSingle(sim::Tuning::BossArenaRadius) - 0.22f;
  const Vector3 c = game::SimSpace::ToWorld(seat, 0.0f);
  for (const auto& ref : _stepLines) {
    platform::LineRenderer* line = ref.Get();
    if (line == nullptr) continue;
    const int count = line->PositionCount();
    // Main lines keep their first and last points, so the beam stays attached to mouth and tip;
    // forks are limited at every point. This relies on the object name, so renaming fork lines
    // would leave their ends unclamped.
    const bool fork = line->GameObject().Name() == "Fork";
    const int first = fork ? 0 : 1;
    const int last = fork ? count : count - 1;
    for (int i = first; i < last; ++i) {
      const Vector3 point = line->Positions()[static_cast<std::size_t>(i)];
      const Vector3 r = point - o;
      // Splits the point into distance along the lane and offset across it. A point 1.6 to the
      // side comes back to 1.15, and one behind the origin moves to 0.
      const float along = std::clamp(glm::dot(r, dir), 0.0f, length);
      const float across = std::clamp(glm::dot(r, side), -1.15f, 1.15f);
      Vector3 q = o + dir * along + side * across;
      const Vector3 fromSeat = Flat(q - c);
      const float out = glm::length(fromSeat);
      // Applied after the lane limits, so the arena edge has the last word on the floor position.
      // With a radius of 10, a point 12 out is scaled by 10/12 towards the seat.
      if (out > radius) q = c + fromSeat * (radius / out);
      // The height comes from the original point, since the lane projection discards it.
      q.y = std::clamp(point.y, 0.3f, 2.8f);
      line->SetPosition(i, q);
    }
  }
}

// Returns to an idle state in which the effects can be started again: beam, orb and motion line
// are hidden for reuse, while the one-shots are destroyed.
void HoundStormEffects::Clear() {
  if (GameObject* host = _stepHost.Get()) host->SetActive(false);
  if (GameObject* glow = _stepMouth.Get()) {
    glow->SetActive(false);
    StopAndClear(glow->Transform());
  }
  _nextStepJag = Never;
  if (_motionHost.Get() != nullptr && _motion != nullptr) _motion->Hide();
  // A deadline of 0 lies in the past, so the next Motion call without movement hides the line
  // rather than resuming an old fade.
  _motionUntil = 0.0f;
  for (const auto& ref : _transient)
    if (GameObject* object = ref.Get()) Release(*object);
  _transient.clear();
  if (_ownsCasts)
    if (CastBursts* casts = _casts.Get()) StopAndClear(casts->Transform());
  if (_ownsMarks)
    if (GroundMarks* marks = _marks.Get()) StopAndClear(marks->Transform());
}

void HoundStormEffects::Prune() {
  // Runs from the back, so that erasing an entry does not shift those still to be checked.
  for (std::size_t i = _transient.size(); i-- > 0;)
    if (_transient[i].Get() == nullptr)
      _transient.erase(_transient.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace presentation

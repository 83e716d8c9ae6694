// The player view's status looks, cast feedback and press prediction.
#include <algorithm>
#include <cmath>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/MageLook.h"
#include "presentation/kit/PhantomAfterimage.h"
#include "presentation/looks/EnemyStatusLook.h"
#include "presentation/looks/HazardLook.h"
#include "presentation/looks/mage/CastBursts.h"
#include "presentation/looks/mage/CosmeticWear.h"
#include "presentation/looks/mage/DashLook.h"
#include "presentation/looks/mage/StaffGlow.h"
#include "presentation/players/PlayerView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

// Turns statuses, casts and the local player's presses into looks on the character. Status events
// and confirmed state both end in ShowStatusFlag, whose flags drive the rim and the shock arcs.
// Casts light the staff or burst at the point StaffHead finds, and kick the model back. A press
// may play its pose early; it is then noted in _poses, and the later Cast or DashPose consumes the
// note instead of playing the pose twice. Ward bubble and rally trails fade with EffectOpacity,
// which is compared with the last value drawn.
constexpr std::int64_t kMinMoveRaw = 429'496;

// The crackle of a shocked mage.
constexpr int kShockArcs = 4;
constexpr float kShockJagSeconds = 0.07f;
constexpr float kShockArcWidth = 0.1f;
constexpr float kShockRadius = 0.9f;
constexpr float kShockTop = 2.5f;
constexpr float kShockFlickerSeconds = 0.4f;
constexpr float kShockFlickerStrength = 0.45f;

bool NearlyEqual(float a, float b) {
  return std::abs(a - b) <= 1e-6f * std::max({1.0f, std::abs(a), std::abs(b)});
}

// The position here is also the index into _mismatchTick, so the two must stay the same length.
// Burn is absent because ShowBurn drives it by strength, not by an on and off flag.
constexpr std::array<sim::StatusKind, 5> kReconciled{
    sim::StatusKind::Shocked, sim::StatusKind::Chill, sim::StatusKind::Blind,
    sim::StatusKind::Brittle, sim::StatusKind::Volatile};

// Zero stands for a status that is not running, which is also the answer for kinds that are not
// reconciled.
int EndTickOf(const sim::PlayerState& state, sim::StatusKind kind) {
  switch (kind) {
    case sim::StatusKind::Shocked:
      return state.ShockedEndTick;
    case sim::StatusKind::Chill:
      return state.ChillEndTick;
    case sim::StatusKind::Blind:
      return state.BlindEndTick;
    case sim::StatusKind::Brittle:
      return state.BrittleEndTick;
    case sim::StatusKind::Volatile:
      return state.VolatileEndTick;
    default:
      return 0;
  }
}

}  // namespace

// Status looks.

bool PlayerView::StatusShown(sim::StatusKind kind) const noexcept {
  // Must answer for each kind in kReconciled; a kind that fell through to false would look like a
  // lasting mismatch whenever it was confirmed on.
  switch (kind) {
    case sim::StatusKind::Shocked:
      return _shocked;
    case sim::StatusKind::Chill:
      return _chilled;
    case sim::StatusKind::Blind:
      return _blind;
    case sim::StatusKind::Brittle:
      return _brittle;
    case sim::StatusKind::Volatile:
      return _volatile;
    default:
      return false;
  }
}

void PlayerView::ShowStatus(int status, bool on, platform::MaterialPtr arc) {
  ShowStatusFlag(static_cast<sim::StatusKind>(status), on, arc);
}

// The one place where the five flags change. Chill, volatile, blind and brittle repaint the rim
// when they flip; shock returns early since it only owns arcs. Other kinds are ignored.
void PlayerView::ShowStatusFlag(sim::StatusKind kind, bool on, const platform::MaterialPtr& arc) {
  bool* flag = nullptr;
  switch (kind) {
    case sim::StatusKind::Chill:
      flag = &_chilled;
      break;
    case sim::StatusKind::Volatile:
      flag = &_volatile;
      break;
    case sim::StatusKind::Blind:
      flag = &_blind;
      break;
    case sim::StatusKind::Brittle:
      flag = &_brittle;
      break;
    case sim::StatusKind::Shocked:
      // The flag matters for reconciliation even with no arcs to show.
      _shocked = on;
      if (!on) {
        HideShock();
      } else if (_shockArcs.empty() && arc != nullptr) {
        // Arcs are made once and reused, as switching off only hides them. Without a material the
        // list stays empty, and a later call that brings one can still make them.
        for (int i = 0; i < kShockArcs; ++i)
          _shockArcs.push_back(std::make_unique<BoltLines>(Transform(), arc, nullptr, 9, 1, 5));
      }
      return;
    default:
      return;
  }
  if (*flag == on) return;
  *flag = on;
  PaintRim();
}

// Takes a non-zero end tick as a running status, and only ever switches looks on; it does not
// clear a flag that is already set.
void PlayerView::SeedStatuses(const sim::PlayerState& state, platform::MaterialPtr arc) {
  for (const sim::StatusKind kind : kReconciled)
    if (EndTickOf(state, kind) != 0) ShowStatusFlag(kind, true, arc);
}

// Corrects looks that disagree with confirmed state, but not before playback reaches the tick
// where the disagreement was first seen. With chill confirmed at tick 100 and playback at 94, the
// view waits; if an event shows chill meanwhile, the mismatch is dropped, otherwise the look is
// switched on once playback reaches 100.
void PlayerView::ReconcileConfirmedStatuses(const sim::PlayerState& state, int confirmedTick,
                                            int playbackTick, bool newBaseline,
                                            platform::MaterialPtr arc) {
  // Ticks noted under the previous baseline no longer say anything about this one, so waiting
  // corrections start over.
  if (newBaseline) _mismatchTick.fill(std::nullopt);
  for (std::size_t i = 0; i < kReconciled.size(); ++i) {
    const sim::StatusKind kind = kReconciled[i];
    // The end tick itself is already outside: a status ending at 130 is on at 129 and off at 130.
    const bool confirmed = confirmedTick < EndTickOf(state, kind);
    std::optional<int>& mismatch = _mismatchTick[i];
    if (StatusShown(kind) == confirmed) {
      mismatch.reset();
      continue;
    }
    // Keeps the first tick of the mismatch. Were it moved up with each newer confirmed tick,
    // playback trailing behind might never catch it.
    if (!mismatch.has_value()) mismatch = confirmedTick;
    if (playbackTick >= *mismatch) {
      ShowStatusFlag(kind, confirmed, arc);
      mismatch.reset();
    }
  }
}

void PlayerView::HideShock() {
  for (const auto& arc : _shockArcs) arc->Hide();
}

// Arcs get a new shape in steps but a new brightness on every call, which makes the crackle. Death
// hides them without clearing _shocked, so they return if the player lives again while the flag is
// still set.
void PlayerView::DrawShock(bool alive, float deltaTime) {
  if (_shockArcs.empty()) return;
  if (!_shocked || !alive) {
    HideShock();
    return;
  }
  platform::Random& random = platform::Random::Global();
  const float t = _sinceShockJag + deltaTime;
  // The timer restarts from zero and drops the remainder. At 60 frames a second the arcs jag on
  // every fifth frame, as four frames give only 0.067 seconds.
  _sinceShockJag = t >= kShockJagSeconds ? 0.0f : t;
  if (t >= kShockJagSeconds) {
    constexpr float kPi = 3.14159265f;
    const platform::Vector3 position = Transform().Position();
    const platform::Vector3 up(0.0f, 1.0f, 0.0f);
    // The last arc crosses above the head and the others wrap the body.
    const std::size_t last = _shockArcs.size() - 1;
    for (std::size_t i = 0; i < _shockArcs.size(); ++i) {
      platform::Vector3 from;
      platform::Vector3 to;
      if (i == last) {
        // Over the head.
        const float a = random.Range(0.0f, 2.0f * kPi);
        // Half the span of the head arc: 0.6 times 0.9 is 0.54, so it runs 1.08 units across,
        // centred over the player.
        const platform::Vector3 d =
            platform::Vector3(std::cos(a), 0.0f, std::sin(a)) * (0.6f * kShockRadius);
        const platform::Vector3 top = position + up * kShockTop;
        from = top - d;
        to = top + d;
      } else {
        // Round the body, on the side the camera sees.
        const float a = random.Range(1.05f * kPi, 1.6f * kPi);
        const float s = random.Range(0.5f, 0.9f);
        const float h1 = random.Range(0.05f, 0.6f);
        const float h2 = random.Range(0.05f, 0.6f);
        from =
            position + platform::Vector3(std::cos(a), 0.0f, std::sin(a)) * kShockRadius + up * h1;
        to = position + platform::Vector3(std::cos(a + s), 0.0f, std::sin(a + s)) * kShockRadius +
             up * h2;
      }
      _shockArcs[i]->Jag(false, from, to, 0.2f, 0.4f, 0.0f, platform::Vector3(0.0f));
    }
  }
  for (const auto& arc : _shockArcs) {
    Colour colour = HazardLook::ShockCrackle;
    colour.a = random.Range(0.6f, 1.0f);
    arc->Show(kShockArcWidth, colour, true);
  }
  // Counts only while the arcs are drawn. Each flicker lasts 0.24 of every 0.4 seconds and goes
  // through Flash, so it takes over from a flash already running.
  _sinceShockFlicker += deltaTime;
  if (_sinceShockFlicker >= kShockFlickerSeconds) {
    _sinceShockFlicker = 0.0f;
    Flash(HazardLook::ShockCrackle, 0.24f, kShockFlickerStrength);
  }
}

// Works in two parts: the rim and the emission change only when burning starts or stops, while
// flame size and rate follow the strength as it moves.
void PlayerView::ShowBurn(float strength) {
  const bool on = strength > 0.0f;
  platform::ParticleSystem* burning = _parts.Burning.Get();
  if (on != _burnOn) {
    _burnOn = on;
    PaintRim();
    if (burning != nullptr) {
      // The effect's hierarchy is walked once, on the first change with an effect present, and the
      // systems found are reused from then on.
      if (!_burnGathered) {
        _burnGathered = true;
        std::vector<platform::Transform*> stack{&burning->Transform()};
        while (!stack.empty()) {
          platform::Transform* at = stack.back();
          stack.pop_back();
          for (auto* system : at->GameObject().GetComponents<platform::ParticleSystem>())
            _burnSystems.emplace_back(system);
          for (int i = 0; i < at->ChildCount(); ++i) stack.push_back(&at->Child(i));
        }
      }
      for (const auto& ref : _burnSystems)
        if (platform::ParticleSystem* system = ref.Get()) {
          system->SetEmissionEnabled(on);
          if (on && !system->IsPlaying()) system->Play(false);
        }
    }
  }
  // Measured against the last strength applied, not the last one passed in, so slow drift still
  // adds up: from 0.50, a step to 0.51 is skipped and 0.53 is applied. The starting -1 lets the
  // first burn through.
  if (burning != nullptr && strength > 0.0f && std::abs(strength - _shownBurn) >= 0.02f) {
    _shownBurn = strength;
    const float h = EnemyStatusLook::BurnFlameHeight(strength) * BurnFlameScale;
    platform::MainModule main = burning->Main();
    // Flames vary between 60 and 100 percent of the height. Size and rate are set on the root
    // system only.
    main.StartSize = platform::MinMaxCurve(0.6f * h, h);
    burning->SetMain(main);
    burning->SetRateOverTime(
        platform::MinMaxCurve(EnemyStatusLook::BurnFlameRate(strength) * BurnFlameRateScale));
  }
}

// A breaking ward outranks the warded flag, so the pop plays out even though the ward is already
// gone. The bubble then returns to whatever the flag says. Needs calling each frame, since WardHit
// and WardBroke only stamp the time.
void PlayerView::ShowWard(bool warded) {
  platform::Renderer* bubble = _parts.WardBubble.Get();
  if (bubble == nullptr) return;
  const float now = Now();
  if (_wardPopStart >= 0.0f) {
    // Halfway through the pop, at 0.11 seconds, the bubble is 1.15 times its normal size and its
    // flash has dropped to 0.5.
    const float p = (now - _wardPopStart) / WardPopSeconds;
    if (p < 1.0f) {
      if (!bubble->Enabled()) bubble->SetEnabled(true);
      _bubbleShown = true;
      bubble->Transform().SetLocalScale(platform::Vector3(WardBubbleScale * (1.0f + 0.3f * p)));
      PaintBubble(1.0f - p);
      return;
    }
    // Size and flash are put back before the bubble is hidden or kept, so the next ward does not
    // open swollen or lit.
    _wardPopStart = -1.0f;
    bubble->Transform().SetLocalScale(platform::Vector3(WardBubbleScale));
    PaintBubble(0.0f);
  }
  // The renderer is checked as well as the flag, so a bubble that was switched elsewhere is
  // brought back in line.
  if (_bubbleShown != warded || bubble->Enabled() != warded) {
    _bubbleShown = warded;
    bubble->SetEnabled(warded);
  }
  // A hit lights the bubble to 0.7 and fades in a straight line: 0.35 after 0.075 seconds. Before
  // the first hit the stamp is minus infinity, which clamps to no flash.
  if (warded)
    PaintBubble(0.7f * std::clamp(1.0f - (now - _wardHitAt) / WardHitFlashSeconds, 0.0f, 1.0f));
}

// Skips the write unless the flash or the effects opacity has changed, so a new opacity setting
// reaches a standing bubble at its next paint. Opacity scales the bubble's own alpha: 0.55 at half
// opacity gives 0.275.
void PlayerView::PaintBubble(float flash) {
  platform::Renderer* bubble = _parts.WardBubble.Get();
  if (bubble == nullptr) return;
  const float f = game::Preferences::FlashScale() * flash;
  const float a = EffectOpacity();
  if (NearlyEqual(f, _shownBubbleFlash) && a == _shownBubbleAlpha) return;
  _shownBubbleFlash = f;
  _shownBubbleAlpha = a;
  platform::PropertyBlock block;
  bubble->SwapPropertyBlock(block);
  Colour colour = WardBubbleColour;
  colour.a *= a;
  block.SetColor("_Color", colour);
  // The lit shader's own flash.
  block.SetFloat("_FlashAmount", f);
  bubble->SwapPropertyBlock(block);
}

void PlayerView::WardHit() { _wardHitAt = Now(); }
// Starts the pop that ShowWard draws; a second break during a pop starts it again from the
// beginning.
void PlayerView::WardBroke() { _wardPopStart = Now(); }

// Refades the trails when the effects opacity changes, whether or not they are emitting, and
// touches emission only when the rally starts or ends.
void PlayerView::ShowRally(bool on) {
  const float a = EffectOpacity();
  if (a != _rallyAlpha) {
    // The authored gradients are captured before the first fade is written, and each fade is
    // worked out from them. An alpha of 0.8 becomes 0.4 at half opacity and returns to 0.8 at
    // full; fading the faded gradient would lose it. Missing trails get a blank entry so that the
    // indexes still match.
    if (_rallyAuthored.size() != _parts.RallyTrails.size()) {
      _rallyAuthored.clear();
      for (const auto& ref : _parts.RallyTrails)
        _rallyAuthored.push_back(ref.Get() != nullptr ? ref->ColorGradient()
                                                      : platform::Gradient());
    }
    for (std::size_t i = 0; i < _parts.RallyTrails.size(); ++i) {
      platform::TrailRenderer* trail = _parts.RallyTrails[i].Get();
      if (trail == nullptr) continue;
      const platform::Gradient& authored = _rallyAuthored[i];
      std::vector<platform::GradientAlphaKey> alphas = authored.AlphaKeys();
      for (auto& key : alphas) key.Alpha *= a;
      platform::Gradient faded;
      faded.SetKeys(authored.ColorKeys(), std::move(alphas));
      trail->SetGradient(std::move(faded));
    }
    _rallyAlpha = a;
  }
  if (on == _rallying) return;
  _rallying = on;
  for (const auto& ref : _parts.RallyTrails)
    if (platform::TrailRenderer* trail = ref.Get()) trail->SetEmitting(on);
}

void PlayerView::ShowCharge(bool primed) {
  platform::Transform* staff = _parts.Staff.Get();
  if (_parts.Charge.empty() || staff == nullptr) return;
  const platform::Vector3 tip = staff->TransformPoint(_parts.StaffTip);
  // A hidden staff counts as not primed, so no sparks hang in the air where it was.
  primed = primed && staff->GameObject().ActiveInHierarchy();
  for (const auto& ref : _parts.Charge) {
    platform::ParticleSystem* system = ref.Get();
    if (system == nullptr) continue;
    // Moved on every call, primed or not, so the sparks start at the tip as soon as emission comes
    // on.
    system->Transform().SetPosition(tip);
    if (primed != _charged) {
      system->SetEmissionEnabled(primed);
      if (primed && !system->IsPlaying()) system->Play(false);
    }
  }
  // Set after the loop, because each system in it must compare with the same earlier state.
  _charged = primed;
}

// Cast feedback.

StaffGlow* PlayerView::Glow() const {
  // A worn staff's glow comes before the template's own, which also serves when the worn staff has
  // none.
  if (const CosmeticWear* wear = _parts.Wear.Get())
    if (StaffGlow* glow = wear->CastGlow()) return glow;
  return _parts.OwnGlow.Get();
}

// A view that was never given an opacity source draws its effects at full strength.
float PlayerView::EffectOpacity() const { return _effectsAlpha ? _effectsAlpha() : 1.0f; }

// Tries the worn staff's cast head, then the class prop's tip, then the template staff, and at
// last a fixed height above the player, so there is always a point to cast from. Prop and staff
// count only while active in the hierarchy.
platform::Vector3 PlayerView::StaffHead() const {
  platform::Vector3 head;
  if (const CosmeticWear* wear = _parts.Wear.Get())
    if (wear->CastHead(head)) return head;
  if (const platform::GameObject* prop = _tipProp.Get();
      prop != nullptr && prop->ActiveInHierarchy())
    return prop->Transform().TransformPoint(_tipLocal);
  if (const platform::Transform* staff = _parts.Staff.Get();
      staff != nullptr && staff->GameObject().ActiveInHierarchy())
    return staff->TransformPoint(_parts.StaffTip);
  return Transform().Position() + platform::Axes::Up * StaffHeadFallback;
}

platform::Vector3 PlayerView::ArcPoint() const {
  return Transform().Position() + platform::Axes::Up * ArcHeight;
}

// Reads the channel from the world as it stands now, so it is true only once the simulation has
// begun the channel in that slot.
bool PlayerView::StartsChannel(int slot) const {
  if (_loop == nullptr) return false;
  const sim::PlayerState* p = _loop->World().FindPlayer(PlayerId);
  return p != nullptr && p->ChannelEffectId != 0 && p->ChannelSlot == slot;
}

// A successful Consume means the press already played this pose, and playing it again would
// restart the gesture.
void PlayerView::Cast(int slot) {
  if (_loop != nullptr && _poses.Consume(slot, _loop->World().Tick)) return;
  if (CharacterAnimator* animator = _parts.Animator.Get())
    animator->CastSlot(slot, StartsChannel(slot));
}

// The given alpha scales the palette's own alpha and is clamped first, so it can dim a glow but
// not brighten it.
void PlayerView::PlayGlow(int element, CastWeight weight, float alpha, bool holdable,
                          bool ultimate) {
  StaffGlow* glow = Glow();
  if (glow == nullptr) return;
  Colour colour = ElementPalette::For(static_cast<sim::Element>(element));
  colour.a *= std::clamp(alpha, 0.0f, 1.0f);
  glow->Play(colour, weight, MageLook::SpellSeconds, static_cast<sim::Element>(element), holdable,
             ultimate);
}

void PlayerView::CastFeedback(int element, int weight, float alpha, int slot) {
  const auto w = static_cast<CastWeight>(weight);
  const bool glows = slot != 0 && Glow() != nullptr;
  // Slot 0 always bursts. Other slots light the staff, and burst as well when SpellsBurstToo is
  // set; with no glow to light they fall back on the burst, so no cast goes unanswered.
  if (glows && !MageLook::SpellsBurstToo) {
    PlayGlow(element, w, alpha, StartsChannel(slot), false);
  } else {
    if (CastBursts* bursts = Bursts.Get())
      bursts->Play(StaffHead(), ElementPalette::For(static_cast<sim::Element>(element)), w, alpha);
    if (glows) PlayGlow(element, w, alpha, StartsChannel(slot), false);
  }
  const float now = Now();
  _recoilWeight = w;
  // Backdates the start by the recoil still showing, so a quick second cast carries on from there
  // instead of snapping to rest. With half the recoil left, the start lies half of RecoilInSeconds
  // in the past.
  _recoilStart =
      now - FeedbackRules::RecoilInSeconds * FeedbackRules::RecoilAmount(now - _recoilStart);
}

// Uses the spell gesture of slot 1 directly, without asking _poses, and adds neither burst nor
// recoil.
void PlayerView::Ultimate(int element, CastWeight weight, float alpha) {
  if (CharacterAnimator* animator = _parts.Animator.Get()) animator->CastSlot(1, false);
  // An ultimate's glow is never held.
  if (Glow() != nullptr) PlayGlow(element, weight, alpha, false, true);
}

// Steps both the template's glow and the worn one, so a glow begun on one still runs its course
// after the other takes over in Glow.
void PlayerView::StepGlow(bool alive, bool channelling, float deltaTime) {
  const platform::Vector3 head = StaffHead();
  StaffGlow* own = _parts.OwnGlow.Get();
  StaffGlow* worn = _parts.Wear.Get() != nullptr ? _parts.Wear->CastGlow() : nullptr;
  // If both are the same object the second entry becomes null; otherwise it would be stepped twice
  // and run at double speed.
  for (StaffGlow* glow : {own, worn == own ? nullptr : worn}) {
    if (glow == nullptr) continue;
    if (!alive) glow->Stop();
    glow->Hold(channelling);
    glow->Step(deltaTime, head);
  }
}

// Each call sets the model from its rest pose plus the current recoil, so nothing builds up over
// frames.
void PlayerView::ApplyRecoil() {
  platform::Transform* model = _parts.Model.Get();
  if (model == nullptr) return;
  // The rest pose is read on the first call, before any recoil is written; read later, it could
  // take a kicked pose for rest.
  if (!_modelFound) {
    _modelFound = true;
    _modelPos = model->LocalPosition();
    _modelRot = model->LocalRotation();
  }
  const float amount = FeedbackRules::RecoilAmount(Now() - _recoilStart);
  const platform::Vector3 offset = model->LocalPosition() - _modelPos;
  // Stops writing only once the model is really back, so the frame after a recoil still restores
  // it. The absolute value matters because a quaternion and its negative are the same rotation.
  if (amount <= 0.0f && glm::dot(offset, offset) < 1e-10f &&
      std::abs(glm::dot(model->LocalRotation(), _modelRot)) > 0.999999f)
    return;
  model->SetLocalPosition(_modelPos + platform::Vector3(0.0f, 0.0f, -1.0f) * amount *
                                          FeedbackRules::RecoilPushMetres(_recoilWeight));
  model->SetLocalRotation(
      platform::AngleAxis(-FeedbackRules::RecoilPitchDegrees(_recoilWeight) * amount,
                          platform::Axes::Right) *
      _modelRot);
}

// The afterimage is built on first use from the body and shell parts, then shared with DashDodge,
// so parts set after that do not reach it.
void PlayerView::Dodge(float alpha) {
  if (_afterimage == nullptr)
    _afterimage = std::make_unique<PhantomAfterimage>(_parts.Body, _parts.ShellMaterial);
  Colour tint = PhantomAfterimage::Tint;
  tint.a *= alpha;
  _afterimage->Play(Transform().Position(), Transform().Forward(), Now(), &tint);
}

void PlayerView::DashDodge(float alpha) {
  if (_afterimage == nullptr)
    _afterimage = std::make_unique<PhantomAfterimage>(_parts.Body, _parts.ShellMaterial);
  // Takes the class rim's colour but replaces its alpha: 0.9 at full strength, 0.45 at half.
  Colour tint = _classRim.value_or(PhantomAfterimage::Tint);
  tint.a = 0.9f * alpha;
  _afterimage->Play(Transform().Position(), Transform().Forward(), Now(), &tint);
}

// The look is made once, but Prepare runs at each request.
DashLook& PlayerView::PrepareDashLook() {
  if (_dashLook == nullptr)
    _dashLook = std::make_unique<DashLook>(_parts.Body, _parts.ShellMaterial, _parts.DashMaterial);
  _dashLook->Prepare();
  return *_dashLook;
}

void PlayerView::Dash(float alpha) {
  // Has to come first: until then _dashLook may be null, and Play below uses it directly.
  PrepareDashLook();
  const float now = Now();
  _dashFaceUntil = now + DashFaceSeconds;
  Colour tint = _classRim.value_or(PhantomAfterimage::Tint);
  tint.a = alpha;
  _dashLook->Play(Transform().Position(), tint, now);
  DashPose();
}

// Shares the notes in _poses with the cast slots under its own key, so a dash already posed on the
// press is not posed again.
void PlayerView::DashPose() {
  if (_loop != nullptr && _poses.Consume(PredictedPoses::DashKey, _loop->World().Tick)) return;
  if (CharacterAnimator* animator = _parts.Animator.Get()) animator->Dash();
}

void PlayerView::SetStorm(bool on) {
  platform::GameObject* storm = _parts.Storm.Get();
  if (storm == nullptr || _stormShown == on) return;
  _stormShown = on;
  storm->SetActive(on);
}

// Press prediction.

void PlayerView::PlayPressedPoses(const sim::PlayerState& player) {
  // Only the local player's presses are known early, and without an input delay there is no wait
  // to cover.
  if (_local == nullptr || InputDelaySeconds() <= 0.0f) return;
  const int pressed = static_cast<int>(_local->LocalPresses());
  // The command filed now runs at the tick after the input delay.
  const int delayTicks =
      static_cast<int>(std::lround(InputDelaySeconds() / sim::ToSingle(sim::Tuning::TickSeconds)));
  // If the delay comes to 3 ticks and the world is at tick 500, the notes are filed with 503 plus
  // the margin. The margin leaves room for the real cast to arrive a little late and still find
  // its note.
  if (pressed != 0)
    PosePresses(player, pressed, _loop->World().Tick + delayTicks + PredictedPoses::MarginTicks);
}

// Notes each pressed slot that is ready but plays a single cast gesture for them all. Presses that
// are not ready leave no note, so a later real cast plays its pose as usual.
void PlayerView::PosePresses(const sim::PlayerState& player, int pressed, int untilTick) {
  if (_loop == nullptr) return;
  const sim::SimWorld& world = _loop->World();
  bool predicted = false;
  bool spell = false;
  // Bits 0 to 3 are the cast slots: a value of 5 asks about slots 0 and 2.
  for (int slot = 0; slot < 4; ++slot) {
    if ((pressed & (1 << slot)) == 0 || !PressFeedback::CastPoseReady(world, &player, slot))
      continue;
    _poses.Note(slot, untilTick);
    predicted = true;
    spell = spell || slot != 0;
  }
  CharacterAnimator* animator = _parts.Animator.Get();
  // Any spell among the presses picks the gesture of slot 1, otherwise slot 0 plays. The channel
  // flag is false because the simulation has not started the cast yet.
  if (predicted && animator != nullptr) animator->CastSlot(spell ? 1 : 0, false);
  // Handled after the casts, so when both are pressed the dash is the last pose asked for.
  if ((pressed & static_cast<int>(sim::Buttons::Dash)) != 0 &&
      PressFeedback::DashPoseReady(world, &player)) {
    _poses.Note(PredictedPoses::DashKey, untilTick);
    if (animator != nullptr) animator->Dash();
  }
}

// Lets the local player's legs answer the stick before the simulation does. Other players, and
// views with no loop, keep the speed they are drawn at.
float PlayerView::LocalRunSpeed(const sim::PlayerState& player, float drawnSpeed) {
  if (_local == nullptr || _loop == nullptr) return drawnSpeed;
  const sim::SimWorld& world = _loop->World();
  const sim::Vec2 move = _local->LocalMove();
  // Compares squared lengths in raw fixed point, so a very slight push counts as standing still.
  const bool moving = move.LengthSquared().Raw > kMinMoveRaw;
  const float now = Now();
  // The time is stamped only when moving turns to still or back; changing direction does not
  // restart it.
  if (moving != _inputMoving) {
    _inputMoving = moving;
    _inputChangedAt = now;
  }
  float inputSpeed = 0.0f;
  // A dead, rooted or held player gets an input speed of 0, so the legs do not run on the spot.
  // Otherwise the push is capped at 1: half a push gives half of PlayerSpeed, and a diagonal of
  // length 1.41 gives no more than full speed.
  if (player.Alive() && world.Tick >= player.RootedUntilTick && moving &&
      !PressFeedback::Held(world, &player))
    inputSpeed =
        sim::ToSingle(sim::Tuning::PlayerSpeed) * std::min(sim::ToSingle(move.Length()), 1.0f);
  // Passes on how long ago the input changed and how long its effect takes to show, which is the
  // input delay plus one tick.
  return PressFeedback::RunSpeed(inputSpeed, drawnSpeed, now - _inputChangedAt,
                                 InputDelaySeconds() + sim::ToSingle(sim::Tuning::TickSeconds));
}

}  // namespace presentation

/*
 * Shows short floating texts that rise, pop and fade over a fixed life: cooldown cuts, passive
 * procs and added durations. Cooldown and passive texts are built afresh with a small clock beside
 * them and destroy themselves at the end, while duration texts come from a ChainEffectPool, carry
 * no clock and go back to it. Either way Position starts the life, the labels get their text, and
 * Draw sets the first frame before OnAfterFrame takes over. The font atlas and materials are
 * shared by all readouts through Kit, and without an atlas the labels are simply absent.
 */
#include "presentation/looks/CooldownReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/looks/ChainEffectPool.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

// Made on first use and kept for the process.
struct Shared {
  std::shared_ptr<platform::GlyphAtlas> Atlas;
  // Records the attempt, not its success, so a font that failed to load is not tried again for
  // every readout.
  bool AtlasTried = false;
  platform::MaterialPtr Text;
  platform::MaterialPtr TextShadow;
  platform::MaterialPtr Line;
};

// Never destroyed: the font it holds must not outlive the font library,
// whose teardown at exit comes in no fixed order.
Shared& Kit() {
  static Shared* kit = new Shared();
  return *kit;
}

constexpr Color DurationColour{1.0f, 0.78f, 0.43f, 1.0f};
constexpr float DurationTowardCamera = 0.25f;
constexpr float PassiveTowardCamera = 0.65f;
constexpr platform::Vector2 MiddleLeft{0.0f, 0.5f};
constexpr platform::Vector2 Middle{0.5f, 0.5f};

// Has to cover the characters of every wording built below. A new wording with another character
// needs it added here, or Prepare will not lay it out ahead of time.
constexpr const char* Glyphs = "-0123456789.s cooldown %+Cooldowns \u2212dash charge duration";

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

// Rounds away from zero to `decimals` places, as the readouts always have.
long long Scaled(float value, int decimals) {
  // Works in double and returns the value as a whole number of its last decimal: 0.125 at two
  // places becomes 12.5 and then 13, and -0.125 becomes -13.
  double scale = 1.0;
  for (int i = 0; i < decimals; ++i) scale *= 10.0;
  return std::llround(static_cast<double>(value) * scale);
}

// "0.0": exactly one decimal.
std::string OneDecimal(float value) {
  const long long tenths = Scaled(value, 1);
  const long long whole = std::llabs(tenths) / 10;
  char text[32];
  // The sign is written apart because the whole part alone would lose it: -0.5 gives -5 tenths,
  // whose whole part is 0. A value such as -0.04 rounds to 0 tenths and gets no minus.
  std::snprintf(text, sizeof text, "%s%lld.%lld", tenths < 0 ? "-" : "", whole,
                std::llabs(tenths) % 10);
  return text;
}

// "0.##": at most two decimals, no trailing zeros.
std::string UpToTwoDecimals(float value) {
  const long long hundredths = Scaled(value, 2);
  const long long magnitude = std::llabs(hundredths);
  std::string text = hundredths < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  long long rest = magnitude % 100;
  if (rest != 0) {
    int digits = 2;
    // A trailing zero is dropped and the width shrinks with it: 0.5 leaves 50, which becomes 5 in
    // one digit, ".5". For 0.05 the rest is 5 in two digits, so the padding keeps it ".05".
    if (rest % 10 == 0) {
      rest /= 10;
      digits = 1;
    }
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%0*lld", digits, rest);
    text += fraction;
  }
  return text;
}

}  // namespace

std::string CooldownReadout::Text(float seconds) {
  // Written as a negated comparison so that NaN is refused along with zero and negatives.
  if (!(seconds > 0.0f)) return {};
  return "-" + OneDecimal(seconds) + "s cooldown";
}

std::string CooldownReadout::DurationText(float seconds) {
  if (!(seconds > 0.0f)) return {};
  // These three values get the same wording the general path would give, without the formatting.
  if (seconds == 0.2f) return "+0.2s duration";
  if (seconds == 0.3f) return "+0.3s duration";
  if (seconds == 0.4f) return "+0.4s duration";
  return "+" + OneDecimal(seconds) + "s duration";
}

std::string CooldownReadout::PassiveText(sim::RuleId rule, float share) {
  // The share reads differently by rule: 0.08 is shown as 8 percent for Quickening, while 0.25 is
  // shown as 0.25 of a charge for CloseCall. Any other rule yields an empty text, which
  // PlayPassive takes as nothing to show.
  switch (rule) {
    case sim::RuleId::Quickening:
      return "Cooldowns \u2212" + std::to_string(Scaled(share, 2)) + "%";
    case sim::RuleId::CloseCall:
      return "+" + UpToTwoDecimals(share) + " dash charge";
    default:
      return {};
  }
}

std::string CooldownReadout::PassiveProcText(sim::RuleId rule, float amount) {
  if (!(amount > 0.0f)) return {};
  return PassiveText(rule, amount);
}

float CooldownReadout::RiseAt(float age) noexcept {
  // Squaring the time left makes the rise fast at first and slow at the end: halfway through, 0.5
  // squared is 0.25, so three quarters of the height is already covered. Past the full life it
  // would sink again.
  const float left = 1.0f - age / Seconds;
  return Rise * (1.0f - left * left);
}

float CooldownReadout::ScaleAt(float age) noexcept {
  // Grows from 0.6 to 1.08 during the pop, passing 0.84 halfway, then settles to 1.0 over the next
  // 0.1. Both branches give 1.08 at the boundary, so there is no jump.
  if (age < PopSeconds) return 0.6f + 0.48f * Clamp01(age / PopSeconds);
  return 1.08f - 0.08f * Clamp01((age - PopSeconds) / 0.1f);
}

float CooldownReadout::AlphaAt(float age, float ownerAlpha) noexcept {
  // The second factor stays at 1 until FadeSeconds remain, then falls evenly to 0.
  return Clamp01(ownerAlpha) * Clamp01((Seconds - age) / FadeSeconds);
}

bool CooldownReadout::PrepareMaterials() {
  Shared& kit = Kit();
  if (!kit.AtlasTried) {
    // Set before the load, so a throw still counts as the one attempt.
    kit.AtlasTried = true;
    try {
      kit.Atlas = platform::GlyphAtlas::LoadDefault(FontSize);
    } catch (const std::exception&) {
      kit.Atlas = nullptr;
    }
  }
  if (kit.Text == nullptr && kit.Atlas != nullptr) {
    kit.Text = std::make_shared<platform::Material>("Velmora/Text", "Cooldown readout");
    kit.Text->SetQueue(3990);
    kit.TextShadow =
        std::make_shared<platform::Material>("Velmora/Text", "Cooldown readout shadow");
    // One step below the text's queue, so that the shadow sorts beneath the letters.
    kit.TextShadow->SetQueue(3989);
  }
  // Does not depend on the atlas, so the clock can be drawn even when no text can.
  if (kit.Line == nullptr) {
    kit.Line = std::make_shared<platform::Material>("Velmora/Line", "Cooldown readout clock");
    kit.Line->SetQueue(3990);
  }
  return kit.Atlas != nullptr;
}

void CooldownReadout::Prepare() {
  Shared& kit = Kit();
  // Any earlier PrepareMaterials call sets the same flag, so this warm-up only has effect when it
  // runs before the first readout.
  if (kit.AtlasTried) return;
  if (!PrepareMaterials()) return;
  // Laying the label out renders every glyph readouts use into the atlas.
  platform::GameObject& object = platform::GameObject::Create("Cooldown font preparation");
  auto& readout = object.AddComponent<CooldownReadout>();
  readout.SetEnabled(false);
  if (platform::TextMeshRenderer* label =
          readout.MakeLabel("Font", Glyphs, kit.Text, Vector3(0.0f), MiddleLeft)) {
    label->SetEnabled(false);
    label->Layout();
  }
  // The object was needed only for the layout; the atlas stays in Kit.
  platform::Destroy(object);
}

CooldownReadout* CooldownReadout::Play(Vector3 at, float seconds, float alpha) {
  if (!(seconds > 0.0f)) return nullptr;
  return Play(at, Text(seconds), alpha, TowardCamera);
}

CooldownReadout* CooldownReadout::Play(Vector3 at, const std::string& text, float alpha,
                                       float towardCamera) {
  platform::GameObject& object = platform::GameObject::Create("Cooldown readout");
  auto& readout = object.AddComponent<CooldownReadout>();
  // Position, colour and labels must all be set before Draw, which reads the first two and paints
  // the third. The readout destroys its own object when its life ends, so the returned pointer
  // must not be kept beyond that.
  readout.Position(at, alpha, towardCamera);
  readout._colour = Colour;
  readout.Build(text);
  readout.Draw();
  return &readout;
}

CooldownReadout* CooldownReadout::PlayPassive(const sim::SimEvent& e, float alpha) {
  const std::string text =
      PassiveProcText(static_cast<sim::RuleId>(e.Other), sim::ToSingle(e.Amount));
  if (text.empty()) return nullptr;
  return Play(game::SimSpace::ToWorld(e.Position, 0.0f), text, alpha, PassiveTowardCamera);
}

CooldownReadout* CooldownReadout::PlayDuration(Vector3 at, float seconds, float alpha) {
  if (!(seconds > 0.0f)) return nullptr;
  // The start point picks the pool, so a readout inside a preview's stage comes from that stage's
  // pool.
  CooldownReadout& readout = ChainEffectPool::At(at).TakeDuration();
  readout.Position(at, alpha, DurationTowardCamera);
  readout._colour = DurationColour;
  readout.Rewrite(DurationText(seconds));
  readout.Draw();
  // Activated last, so a reused readout never shows the place, text or fade of its previous use.
  readout.GameObject().SetActive(true);
  return &readout;
}

CooldownReadout& CooldownReadout::CreateDuration(ChainEffectPool& pool) {
  PrepareMaterials();
  platform::GameObject& object =
      platform::GameObject::Create("Duration readout", &pool.Transform());
  // Must come before the labels are made, since MakeLabel copies this object's layer to them.
  object.SetLayer(pool.GameObject().Layer());
  object.SetActive(false);
  auto& readout = object.AddComponent<CooldownReadout>();
  // Marks the readout as pooled: OnAfterFrame returns it while this resolves and destroys it
  // otherwise.
  readout._durationPool = platform::Ref<platform::Component>(&pool);
  const Shared& kit = Kit();
  readout._shadow =
      readout.MakeLabel("Shadow", "", kit.TextShadow, Vector3(0.035f, -0.035f, 0.01f), Middle);
  readout._text = readout.MakeLabel("Text", "", kit.Text, Vector3(0.0f), Middle);
  return readout;
}

void CooldownReadout::Rewrite(const std::string& text) {
  // A pooled readout keeps its text; a new mesh only for a new text.
  constexpr std::string_view Open = "<b>";
  constexpr std::string_view Close = "</b>";
  for (platform::TextMeshRenderer* label : {_shadow.Get(), _text.Get()}) {
    if (label == nullptr) continue;
    const std::string_view shown = label->Text();
    // Compares in place instead of building the tagged string first. The length test makes the
    // three pieces cover the shown text exactly: the 14 characters of "+0.2s duration" need 21
    // with the tags.
    if (shown.size() == Open.size() + text.size() + Close.size() && shown.starts_with(Open) &&
        shown.ends_with(Close) && shown.substr(Open.size(), text.size()) == text)
      continue;
    label->SetText(std::string(Open) + text + std::string(Close));
  }
}

platform::TextMeshRenderer* CooldownReadout::MakeLabel(const char* name, const std::string& text,
                                                       const platform::MaterialPtr& material,
                                                       Vector3 at, platform::Vector2 pivot) {
  const Shared& kit = Kit();
  // Callers store the null and skip it later, so a missing font costs the text but not the
  // readout.
  if (kit.Atlas == nullptr) return nullptr;
  platform::GameObject& object = platform::GameObject::Create(name, &Transform());
  object.SetLayer(GameObject().Layer());
  object.Transform().SetLocalPosition(at);
  auto& label = object.AddComponent<platform::TextMeshRenderer>(kit.Atlas);
  platform::TextSettings settings;
  settings.Size = static_cast<float>(FontSize);
  label.SetSettings(settings);
  // The face's size is one line; a character is a tenth of it.
  label.SetPixelScale(CharacterSize / 10.0f);
  label.SetPivot(pivot);
  label.SetText("<b>" + text + "</b>");
  label.SetMaterial(material);
  label.SetCastShadows(false);
  label.SetReceiveShadows(false);
  return &label;
}

void CooldownReadout::Build(const std::string& text) {
  PrepareMaterials();
  const Shared& kit = Kit();
  // Offset from the text by 0.035 right and down, as in CreateDuration, and by 0.01 in depth.
  _shadow = MakeLabel("Shadow", text, kit.TextShadow, Vector3(0.355f, -0.035f, 0.01f), MiddleLeft);
  _text = MakeLabel("Text", text, kit.Text, Vector3(0.32f, 0.0f, 0.0f), MiddleLeft);
  // Half the text's width, used to centre clock and text together; 0.8 stands in when there is no
  // label to measure. At 0.8 the text moves from 0.32 to -0.48 and ends at 1.12, while the clock's
  // centre lands at -1.12. Both labels move by the same amount, so the shadow keeps its offset.
  float half = 0.8f;
  if (platform::TextMeshRenderer* label = _text.Get())
    half = 0.5f * label->Layout().Size.x * label->PixelScale();
  for (platform::TextMeshRenderer* label : {_shadow.Get(), _text.Get()})
    if (label != nullptr)
      label->Transform().SetLocalPosition(label->Transform().LocalPosition() -
                                          Vector3(half, 0.0f, 0.0f));
  MakeClock(Vector3(-half - 0.32f, 0.0f, 0.0f), 0.24f);
}

platform::LineRenderer& CooldownReadout::Line(const char* name, float width, int points) {
  platform::GameObject& object = platform::GameObject::Create(name, &Transform());
  object.SetLayer(GameObject().Layer());
  auto& line = object.AddComponent<platform::LineRenderer>();
  // Points are relative to the readout, so the clock follows its rise, turn and scale without
  // being rewritten.
  line.SetUseWorldSpace(false);
  line.SetAlignment(platform::LineAlignment::TransformZ);
  line.SetPositionCount(points);
  line.SetWidth(width, width);
  line.SetMaterial(Kit().Line);
  line.SetCastShadows(false);
  line.SetReceiveShadows(false);
  return line;
}

void CooldownReadout::MakeClock(Vector3 centre, float r) {
  if (Kit().Line == nullptr) return;
  constexpr float Degrees = std::numbers::pi_v<float> / 180.0f;
  platform::LineRenderer& ring = Line("Ring", 0.065f, 21);
  for (int k = 0; k < 21; ++k) {
    // Runs from 70 to 360 degrees in 20 steps of 14.5, leaving a gap between 0 and 70. The
    // arrowhead sits at the 70 degree end, so the ring reads as a turning arrow. The 21 points
    // must match the count passed to Line.
    const float angle = (70.0f + 290.0f * static_cast<float>(k) / 20.0f) * Degrees;
    ring.SetPosition(k, centre + Vector3(r * std::cos(angle), r * std::sin(angle), 0.0f));
  }
  const Vector3 top =
      centre + Vector3(r * std::cos(70.0f * Degrees), r * std::sin(70.0f * Degrees), 0.0f);
  platform::LineRenderer& arrow = Line("Arrow", 0.065f, 3);
  arrow.SetPosition(0, Vector3(top.x - 0.16f, top.y + 0.03f, top.z));
  arrow.SetPosition(1, top);
  arrow.SetPosition(2, Vector3(top.x, top.y - 0.16f, top.z));
  platform::LineRenderer& hands = Line("Hands", 0.06f, 3);
  // One bent line serves as both hands: up, back to the centre, then a shorter stretch to the
  // right.
  hands.SetPosition(0, Vector3(centre.x, centre.y + 0.62f * r, centre.z));
  hands.SetPosition(1, centre);
  hands.SetPosition(2, Vector3(centre.x + 0.48f * r, centre.y, centre.z));
  _clock = {&ring, &arrow, &hands};
}

void CooldownReadout::Position(Vector3 at, float alpha, float towardCamera) {
  Vector3 back(0.0f, 0.0f, -1.0f);
  if (const platform::Camera* camera = platform::Cameras::Main()) {
    const Vector3 forward = camera->Transform().Forward();
    const Vector3 flat(-forward.x, 0.0f, -forward.z);
    // A camera looking almost straight down leaves no horizontal direction to normalize, so the
    // default of negative z stays.
    if (glm::dot(flat, flat) > 1e-6f) back = glm::normalize(flat);
  }
  _from = at + platform::Axes::Up * Height + back * towardCamera;
  _alpha = Clamp01(alpha);
  // Starting the age again is what lets a pooled readout live a second time.
  _age = 0.0f;
}

void CooldownReadout::Draw() {
  const float t = _age;
  const float left = 1.0f - t / Seconds;
  // Measured from the fixed start point and not from the current position, so frame length does
  // not alter the path.
  Transform().SetPosition(_from + platform::Axes::Up * (Rise * (1.0f - left * left)));
  // Takes the camera's own rotation so the text lies flat to the view; with no camera it tilts 55
  // degrees about the right axis.
  if (const platform::Camera* camera = platform::Cameras::Main())
    Transform().SetRotation(camera->Transform().Rotation());
  else
    Transform().SetRotation(platform::AngleAxis(55.0f, platform::Axes::Right));
  Transform().SetLocalScale(Vector3(ScaleAt(t)));
  const float a = _alpha * Clamp01((Seconds - t) / FadeSeconds);
  _drawn = Color(_colour.r, _colour.g, _colour.b, a * _colour.a);
  const Color shadow(Shadow.r, Shadow.g, Shadow.b, a * 0.9f);
  auto paint = [this](platform::Renderer* renderer, Color colour) {
    if (renderer == nullptr) return;
    // The renderer's block is swapped out, given the colour and swapped back, so its other
    // properties survive and _block ends up with what it held before.
    renderer->SwapPropertyBlock(_block);
    _block.SetColor("_Color", colour);
    renderer->SwapPropertyBlock(_block);
  };
  paint(_text.Get(), _drawn);
  paint(_shadow.Get(), shadow);
  // The lines take their colour directly and share one material, so the fade of one readout does
  // not reach another.
  for (const auto& ref : _clock)
    if (platform::LineRenderer* line = ref.Get()) line->SetColors(_drawn, _drawn);
}

void CooldownReadout::OnAfterFrame() {
  _age += platform::Time::DeltaTime();
  if (Gone(_age)) {
    // The cast relies on CreateDuration having stored a ChainEffectPool here. If that pool has
    // gone, the reference gives null and the readout is destroyed like an unpooled one.
    if (auto* pool = static_cast<ChainEffectPool*>(_durationPool.Get()))
      pool->Return(*this);
    else
      platform::Destroy(GameObject());
    // Nothing may be drawn after this point, as the object is now either idle in the pool or
    // marked for destruction.
    return;
  }
  Draw();
}

}  // namespace presentation

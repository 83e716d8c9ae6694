// The player view's dress, rim, tint and flashes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/profile/PlayerLook.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/PlayerLooks.h"
#include "platform/core/GameObject.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/PlayerClasses.h"
#include "presentation/looks/HazardLook.h"
#include "presentation/looks/ReviveLook.h"
#include "presentation/looks/mage/ClassLook.h"
#include "presentation/looks/mage/CosmeticWear.h"
#include "presentation/players/PlayerView.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

namespace {

// Puts a player character into its class dress and keeps the body's shader values in step with
// statuses and hits. Dress picks props, auras and body material, then stores the class rim that
// PaintRim falls back on when no status claims the rim. Flash and SetTint write a separate pair of
// shader values, so a hit can flash over a status rim. Rim and flash are both written by swapping
// a renderer's property block out, editing it and swapping it back, which keeps the values the
// other one wrote.
constexpr std::array<game::CosmeticSlot, 3> kSlots{
    game::CosmeticSlot::Cape, game::CosmeticSlot::Hat, game::CosmeticSlot::Staff};

// Guards the casts to ClassId; the starting _dressedClass of -1 fails here, so an undressed view
// counts as unknown.
bool Known(int classId) { return classId >= 0 && classId < game::ClassCount; }

// Squared distance over all four channels, so a change in alpha alone also counts as a new colour.
float Distance2(Colour a, Colour b) {
  const Colour d = a - b;
  return glm::dot(d, d);
}

// The tolerance is absolute up to magnitude 1 and relative above it: 0 and 0.0000005 match, and
// near 100 the margin grows to 0.0001.
bool NearlyEqual(float a, float b) {
  return std::abs(a - b) <= 1e-6f * std::max({1.0f, std::abs(a), std::abs(b)});
}

}  // namespace

// Tells worn pieces from the body by name prefix. Null is not a piece, so Dress fills an empty
// material slot with the class material.
bool PlayerView::IsPieceMaterial(const platform::Material* material) noexcept {
  return material != nullptr && material->Name().starts_with("Cosmetic");
}

// Covers the looks that PaintRim draws. Shock is left out because it shows as arcs and flickers
// and never touches the rim.
bool PlayerView::AnyStatusLook() const noexcept {
  return _chilled || _burnOn || _blind || _brittle || _volatile;
}

// The id is stored before it is checked, so an unknown class is remembered but changes nothing on
// the body. Dressing again is allowed at any time: props, auras, materials and rim are all worked
// out afresh from the class.
void PlayerView::Dress(int classId) {
  _dressedClass = classId;
  if (!Known(classId)) return;
  const auto cls = static_cast<sim::ClassId>(classId);
  // Unseated preview characters stay out of the shared class table, and further down they wear the
  // default look, so they cannot disturb a real player with the same id.
  if (Seated) PlayerClasses::Set(PlayerId, cls, this);
  const ClassLook::Look look = ClassLook::For(cls);

  // Cleared first so that a class without a matching prop does not keep the last class's tip;
  // StaffHead then moves on to its next source.
  _tipProp = nullptr;
  for (const auto& ref : _parts.Props) {
    platform::GameObject* prop = ref.Get();
    if (prop == nullptr) continue;
    const bool show =
        prop->Name() == look.Prop || (!look.OffHand.empty() && prop->Name() == look.OffHand);
    if (prop->ActiveSelf() != show) prop->SetActive(show);
    if (prop->Name() == look.Prop) FindTip(*prop);
  }
  for (const auto& ref : _parts.Auras)
    if (platform::GameObject* aura = ref.Get())
      if (aura->ActiveSelf() != (aura->Name() == look.Aura))
        aura->SetActive(aura->Name() == look.Aura);

  // The first material with the class's name wins. If none has it, the body keeps its materials
  // but still gets the rim and the cosmetics.
  const std::string materialName = ClassLook::MaterialName(cls);
  platform::MaterialPtr classMaterial;
  for (const auto& material : _parts.ClassMaterials)
    if (material != nullptr && material->Name() == materialName) {
      classMaterial = material;
      break;
    }
  for (const auto& ref : _parts.Body) {
    platform::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    if (classMaterial != nullptr) {
      std::vector<platform::MaterialPtr> materials = renderer->Materials();
      for (auto& slot : materials)
        if (!IsPieceMaterial(slot.get())) slot = classMaterial;
      renderer->SetMaterials(std::move(materials));
    }
    platform::PropertyBlock block;
    renderer->SwapPropertyBlock(block);
    block.SetColor("_RimColor", look.Rim);
    renderer->SwapPropertyBlock(block);
  }
  _classRim = look.Rim;
  // The loop above has just written the class rim colour over any status rim, so a running status
  // must be painted again.
  if (AnyStatusLook()) PaintRim();

  if (CosmeticWear* wear = _parts.Wear.Get()) {
    const game::PlayerLook worn =
        Seated ? game::PlayerLooks::For(PlayerId) : game::PlayerLook::Default();
    wear->Wear(cls, &worn, IsLocal());
  }
}

// Walks the prop's children depth first, in child order, and takes the first one with a mesh. The
// prop's own mesh is not looked at. If no child has one, _tipProp keeps the null that Dress gave
// it.
void PlayerView::FindTip(platform::GameObject& prop) {
  std::vector<platform::Transform*> stack;
  for (int i = prop.Transform().ChildCount() - 1; i >= 0; --i)
    stack.push_back(&prop.Transform().Child(i));
  while (!stack.empty()) {
    platform::Transform* at = stack.back();
    stack.pop_back();
    auto* renderer = at->GameObject().GetComponent<platform::MeshRenderer>();
    if (renderer != nullptr && renderer->SharedMesh() != nullptr) {
      const platform::Bounds& bounds = renderer->SharedMesh()->Bounds();
      // The tip sits a little under the top of the mesh bounds: with a centre at height 1.0 and an
      // extent of 0.5 it lands at 1.44.
      const platform::Vector3 tip(bounds.Center.x, bounds.Center.y + 0.88f * bounds.Extents.y,
                                  bounds.Center.z);
      // Kept in the prop's own space, so StaffHead can follow the prop as it moves and turns.
      _tipLocal = prop.Transform().InverseTransformPoint(at->TransformPoint(tip));
      _tipProp = &prop;
      return;
    }
    for (int i = at->ChildCount() - 1; i >= 0; --i) stack.push_back(&at->Child(i));
  }
}

// One rim shows at a time, in the order burn, volatile, brittle, chill, then class. Strength and
// power are written along with the colour, because a status that ends would otherwise leave its
// own values behind. The volatile pulse is read from the clock at the call, so it only moves while
// this is called repeatedly.
void PlayerView::PaintRim() {
  const float now = Now();
  for (const auto& ref : _parts.Body) {
    platform::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    // Edited in the renderer's own storage, traded through the kept block.
    platform::PropertyBlock& block = _rimBlock;
    renderer->SwapPropertyBlock(block);
    const auto rim = [&](Colour colour, float strength, float power) {
      block.SetColor("_RimColor", colour);
      block.SetFloat("_RimStrength", strength);
      block.SetFloat("_RimPower", power);
    };
    if (_burnOn) {
      rim(EnemyLook::BurnRim, BurnRimStrength, BurnRimPower);
    } else if (_volatile) {
      // At 2.5 Hz a pulse lasts 0.4 seconds; the strength swings from 0.9 to 2.6 and passes 1.75
      // at the midpoint.
      const float p = std::clamp(
          0.5f + 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * VolatilePulseHz * now), 0.0f,
          1.0f);
      rim(ElementPalette::Plasma, VolatileRimLow + (VolatileRimHigh - VolatileRimLow) * p, 2.0f);
    } else if (_brittle) {
      rim(EnemyLook::BrittleRim, BrittleRimStrength, 2.0f);
    } else if (_chilled) {
      rim(HazardLook::FrostRim, FrostRimStrength, FrostRimPower);
    } else if (const platform::MaterialPtr shared = renderer->SharedMaterial()) {
      const auto colour = shared->Get("_RimColor");
      rim(_classRim.value_or(colour && std::holds_alternative<platform::Vector4>(*colour)
                                 ? std::get<platform::Vector4>(*colour)
                                 : platform::Colors::White),
          shared->HasProperty("_RimStrength") ? shared->GetFloat("_RimStrength") : 0.0f,
          shared->HasProperty("_RimPower") ? shared->GetFloat("_RimPower") : 2.0f);
    }
    // Brittle wins over blind for the tint. With neither, the strength of 0 hides whatever colour
    // is set.
    block.SetColor("_TintColor", _brittle ? EnemyLook::BrittleTint : BlindTint);
    block.SetFloat("_TintStrength", _brittle ? BrittleTintStrength
                                    : _blind ? BlindTintStrength
                                             : 0.0f);
    block.SetFloat("_Crack", _brittle ? 1.0f : 0.0f);
    renderer->SwapPropertyBlock(block);
  }
}

// Compares each slot's chosen item with the worn one and dresses again only on a difference, so it
// is cheap to call often.
void PlayerView::KeepWearing() {
  CosmeticWear* wear = _parts.Wear.Get();
  if (wear == nullptr || !Known(_dressedClass) || !Seated) return;
  const auto cls = static_cast<sim::ClassId>(_dressedClass);
  bool same = true;
  for (const game::CosmeticSlot slot : kSlots)
    if (game::PlayerLooks::ItemFor(PlayerId, cls, slot) != wear->Worn(slot)) same = false;
  if (same) return;
  const game::PlayerLook look = game::PlayerLooks::For(PlayerId);
  wear->Wear(cls, &look, IsLocal());
}

void PlayerView::StepWear(const sim::PlayerState& player) {
  CosmeticWear* wear = _parts.Wear.Get();
  if (wear == nullptr || _loop == nullptr) return;
  wear->Ultimate(player.Alive() && sim::UltimateRules::Active(_loop->World(), player));
}

// The newest flash replaces a running one, even a stronger one. Strength is clamped before the
// player's flash preference scales it: a status flicker of 0.28 at a preference of 0.5 shows as
// 0.14.
void PlayerView::Flash(platform::Vector4 colour, float seconds, float strength) {
  _flashColour = colour;
  _flashSeconds = seconds;
  _flashStart = Now();
  _flashScale = std::clamp(strength, 0.0f, 1.0f);
  // No real amount comes near -1, so SetTint cannot skip this write as unchanged.
  _shownFlash = -1.0f;
  SetTint(colour, _flashScale * game::Preferences::FlashScale());
}

void PlayerView::Hit() {
  if (CharacterAnimator* animator = _parts.Animator.Get()) animator->Hit();
  Flash(FeedbackRules::PlayerFlashColour, FeedbackRules::PlayerFlashSeconds, 1.0f);
}

void PlayerView::StatusFlicker(platform::Vector4 colour) {
  Flash(colour, StatusFlickerSeconds, StatusFlickerStrength);
}

// Skips the renderers when neither amount nor colour has moved since the last write, so
// _shownFlash and _shownTint must mirror what the blocks hold.
void PlayerView::SetTint(Colour colour, float amount) {
  if (NearlyEqual(amount, _shownFlash) && Distance2(colour, _shownTint) < 1e-10f) return;
  _shownFlash = amount;
  _shownTint = colour;
  for (const auto& ref : _parts.Body) {
    platform::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    platform::PropertyBlock block;
    renderer->SwapPropertyBlock(block);
    block.SetColor("_FlashColor", colour);
    block.SetFloat("_FlashAmount", amount);
    renderer->SwapPropertyBlock(block);
  }
}

void PlayerView::SetReviveLight(Colour colour, float amount) {
  _reviveColour = colour;
  _reviveAmount = std::clamp(amount, 0.0f, 1.0f);
}

// Only files two moments in simulation seconds, unlike Flash, which starts at once on the view's
// own clock.
void PlayerView::Rise(float strength) {
  _standAt = SimNow() + ReviveLook::StandDelay;
  _riseFlashAt = SimNow() + ReviveLook::RisePeak;
  _riseFlashStrength = strength;
}

}  // namespace presentation

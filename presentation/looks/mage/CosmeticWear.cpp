/*
 * Chooses among cosmetic pieces that already exist by switching their objects on and off; nothing
 * is created here. Wear settles one piece per slot and keeps raw pointers into _s.Pieces for the
 * staff and the hat, which CastGlow, CastHead and Ultimate then read. Rescale derives the particle
 * rates from the wearer, the effects preference and the ultimate state, so it runs after a change
 * to any of them, including preference changes heard while the component is enabled.
 */
#include "presentation/looks/mage/CosmeticWear.h"

#include <algorithm>

#include "game/profile/Cosmetics.h"
#include "game/profile/Preferences.h"
#include "platform/core/References.h"
#include "presentation/kit/MageProps.h"
#include "presentation/looks/mage/StaffGlow.h"

namespace presentation {

namespace {

constexpr std::array<game::CosmeticSlot, 3> kSlots{
    game::CosmeticSlot::Cape, game::CosmeticSlot::Hat, game::CosmeticSlot::Staff};

void SetRates(const std::vector<platform::Ref<platform::ParticleSystem>>& systems,
              const std::vector<float>& rates, float scale) {
  // Lists of unequal length are paired up to the shorter one; systems beyond it keep the rate they
  // had.
  const std::size_t n = std::min(systems.size(), rates.size());
  for (std::size_t i = 0; i < n; ++i)
    if (platform::ParticleSystem* system = systems[i].Get())
      system->SetRateOverTime(platform::MinMaxCurve(rates[i] * scale));
}

}  // namespace

void CosmeticWear::OnEnable() {
  // A token of 0 means not subscribed, so enabling twice adds a single callback.
  if (_changedToken == 0) _changedToken = game::Preferences::AddChanged([this] { Rescale(); });
}

void CosmeticWear::OnDisable() {
  // The callback captures this, so it must be taken off before the component can go away.
  if (_changedToken != 0) game::Preferences::RemoveChanged(_changedToken);
  _changedToken = 0;
}

void CosmeticWear::Wear(sim::ClassId classId, const game::PlayerLook* look, bool local) {
  const game::PlayerLook& l = look != nullptr ? *look : game::PlayerLook::Default();
  Wear(classId, l.Item(classId, game::CosmeticSlot::Cape), l.Item(classId, game::CosmeticSlot::Hat),
       l.Item(classId, game::CosmeticSlot::Staff), local);
}

void CosmeticWear::Wear(sim::ClassId classId, std::string_view cape, std::string_view hat,
                        std::string_view staff, bool local) {
  _local = local;
  // Filled in cape, hat, staff order but read by the slot's numeric value, so the two orders have
  // to agree.
  _asked = {std::string(cape), std::string(hat), std::string(staff)};
  for (const game::CosmeticSlot slot : kSlots) {
    const auto s = static_cast<std::size_t>(slot);
    const game::CosmeticDef* item = game::CosmeticCatalog::Get(_asked[s]);
    // An id that is unknown, belongs to another slot or does not fit the class leaves the slot
    // bare, which brings back its default. Worn still returns the id as asked.
    const bool fits =
        item != nullptr && item->Slot == slot && game::CosmeticCatalog::Fits(item, classId);
    const std::string wanted = fits ? _asked[s] : std::string();
    const Piece* worn = nullptr;
    for (const Piece& piece : _s.Pieces) {
      if (piece.Slot != slot || piece.Root.Get() == nullptr) continue;
      const bool show = !wanted.empty() && piece.Id == wanted;
      if (piece.Root->ActiveSelf() != show) piece.Root->SetActive(show);
      if (show) worn = &piece;
    }
    if (platform::GameObject* fallback = _s.Defaults[s].Get())
      if (fallback->ActiveSelf() != (worn == nullptr)) fallback->SetActive(worn == nullptr);
    MageProps* props = _s.Props.Get();
    if (slot == game::CosmeticSlot::Staff) {
      _staff = worn;
      if (props != nullptr) {
        platform::MeshPtr mesh;
        if (worn != nullptr)
          if (auto* renderer = worn->Root->GetComponent<platform::MeshRenderer>())
            mesh = renderer->SharedMesh();
        props->UseStaff(mesh);
      }
    } else if (slot == game::CosmeticSlot::Hat && worn != _hat) {
      // The old hat must get its calm glow back while _hat still points at it. This also ends the
      // ultimate state, so the new hat starts calm.
      Ultimate(false);
      _hat = worn;
      if (props != nullptr) {
        if (worn != nullptr)
          props->UseHat(worn->Root->GetComponent<platform::MeshRenderer>(), worn->Loose,
                        worn->LooseCentre, worn->LooseSpot);
        else
          props->UseHat(nullptr, nullptr, {}, {});
      }
    }
  }
  Rescale();
}

const std::string& CosmeticWear::Worn(game::CosmeticSlot slot) const {
  // Gives an out-of-range slot something that outlives the call, since a reference is returned.
  static const std::string none;
  const auto s = static_cast<std::size_t>(slot);
  return s < _asked.size() ? _asked[s] : none;
}

void CosmeticWear::Ultimate(bool on) {
  if (on == _ultimate) return;
  // Recorded even with no hat worn, so UltimateOn answers correctly for a bare head.
  _ultimate = on;
  if (_hat == nullptr) return;
  Rescale();
  auto* renderer = _hat->Root->GetComponent<platform::MeshRenderer>();
  if (renderer == nullptr || _hat->UltimateGlow == nullptr || renderer->Materials().size() <= 1)
    return;
  // Works on a copy of the list, changes the glow slot alone and sets the whole list back. The
  // calm material is remembered first so that switching off can restore it.
  std::vector<platform::MaterialPtr> materials = renderer->Materials();
  if (on) {
    _calmGlow = materials[GlowSlot];
    materials[GlowSlot] = _hat->UltimateGlow;
  } else if (_calmGlow != nullptr) {
    materials[GlowSlot] = _calmGlow;
  }
  renderer->SetMaterials(std::move(materials));
}

StaffGlow* CosmeticWear::CastGlow() const {
  return _staff != nullptr ? _staff->Cast.Get() : nullptr;
}

bool CosmeticWear::CastHead(platform::Vector3& position) const {
  position = platform::Vector3(0.0f);
  if (_staff == nullptr || _staff->Head.Get() == nullptr) return false;
  position = _staff->Head->Position();
  return true;
}

void CosmeticWear::Rescale() {
  const float strength = _local ? 1.0f : game::Preferences::OthersEffectsAlpha();
  for (const Piece& piece : _s.Pieces) {
    SetRates(piece.Ambient, piece.Rates, strength);
    // Ultimate particles run on the worn hat alone; the other pieces get a rate of 0.
    SetRates(piece.Ultimate, piece.UltimateRates, _ultimate && &piece == _hat ? strength : 0.0f);
  }
}

void CosmeticWear::EachReference(platform::ReferenceWalk& walk) {
  for (Piece& piece : _s.Pieces) {
    walk(piece.Root);
    walk(piece.Ambient);
    walk(piece.Cast);
    walk(piece.Head);
    walk(piece.Ultimate);
  }
  walk(_s.Defaults);
  walk(_s.Props);
}

}  // namespace presentation

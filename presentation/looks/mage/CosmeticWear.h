#pragma once
// The worn cosmetics on a mage: shows the cape, hat and staff pieces a
// player's look asks for and the template's defaults for the slots left
// bare, hands the worn staff and hat to the mage props, scales the pieces'
// particles by the effects preference, and lights the hat's glow while the
// player's ultimate runs.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/PlayerLook.h"
#include "game/profile/ProfileData.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/MageProps.h"
#include "presentation/looks/mage/StaffGlow.h"
#include "sim/core/ids/ClassId.h"

namespace presentation {

class CosmeticWear final : public platform::Component {
 public:
  // The hat renderer's material slot that holds its glow.
  static constexpr int GlowSlot = 1;

  struct Piece {
    std::string Id;
    game::CosmeticSlot Slot = game::CosmeticSlot::Cape;
    platform::Ref<platform::GameObject> Root;
    std::vector<platform::Ref<platform::ParticleSystem>> Ambient;
    std::vector<float> Rates;
    platform::Ref<StaffGlow> Cast;
    platform::Ref<platform::Transform> Head;
    std::vector<platform::Ref<platform::ParticleSystem>> Ultimate;
    std::vector<float> UltimateRates;
    platform::MaterialPtr UltimateGlow;
    platform::MeshPtr Loose;
    platform::Vector3 LooseCentre{0.0f};
    platform::Vector3 LooseSpot{0.0f};
  };

  struct Setup {
    std::vector<Piece> Pieces;
    // One per slot, shown while no piece of that slot is worn.
    std::array<platform::Ref<platform::GameObject>, 3> Defaults{};
    platform::Ref<MageProps> Props;
  };

  CosmeticWear() = default;
  explicit CosmeticWear(Setup setup) : _s(std::move(setup)) {}
  const Setup& Authoring() const noexcept { return _s; }
  void SetAuthoring(Setup setup) { _s = std::move(setup); }
  void EachReference(platform::ReferenceWalk& walk) override;

  // No look: the default look.
  void Wear(sim::ClassId classId, const game::PlayerLook* look, bool local);
  void Wear(sim::ClassId classId, std::string_view cape, std::string_view hat,
            std::string_view staff, bool local);
  // The id last asked for the slot.
  const std::string& Worn(game::CosmeticSlot slot) const;
  void Ultimate(bool on);
  bool UltimateOn() const noexcept { return _ultimate; }
  StaffGlow* CastGlow() const;
  bool CastHead(platform::Vector3& position) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Rescale();

  Setup _s;
  std::array<std::string, 3> _asked{};
  bool _local = true;
  const Piece* _staff = nullptr;
  const Piece* _hat = nullptr;
  bool _ultimate = false;
  platform::MaterialPtr _calmGlow;
  std::size_t _changedToken = 0;
};

}  // namespace presentation

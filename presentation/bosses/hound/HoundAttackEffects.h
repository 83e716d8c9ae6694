#pragma once
// The Library Hound's attack presentation, made and owned by its view: the
// key of the warning now told, the ground shapes each attack puts on the floor
// with their own clocks, the attack latched while it is told or runs, the open
// books the boss summons (and those that burn away), the storm orbs with the
// faint discs painted under them, the howl's charge orbs and the charged
// ground the charges leave. Its objects hang under "Hound attack effects".
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "presentation/bosses/hound/HoundOpenBook.h"
#include "presentation/bosses/hound/HoundOrbVisual.h"
#include "presentation/bosses/hound/HoundStormEffects.h"
#include "presentation/bosses/hound/HoundWakeCrackle.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"

namespace game {
class GameLoop;
}  // namespace game

namespace sim {
struct BossState;
struct EnemyState;
struct HoundOrb;
class RoomShape;
}  // namespace sim

namespace presentation {

struct EffectLibrary;
class HostileGroundUnion;

class HoundAttackEffects {
 public:
  using Shape = BossTelegraphs::Shape;

  // The charged ground of one trail segment.
  struct WakeGround {
    std::unique_ptr<ElementalGroundSurface> Surface;
    platform::MeshPtr Mesh;
    sim::Vec2 From{};
    sim::Vec2 To{};
  };

  static constexpr int BookViews = 5;
  static constexpr int ChargeOrbViews = 6;
  static constexpr float BurnSeconds = 0.55f;
  // One pass of charge sparks this often.
  static constexpr float ChargeSeconds = 0.17f;
  // The floor under the storm step's beam while it sweeps.
  static constexpr platform::Color StepLaneColour{0.48f, 0.19f, 0.95f, 0.72f};
  static constexpr float StepLaneFlash = 0.06f;
  static constexpr platform::Color Leather{0.12f, 0.3f, 0.45f, 1.0f};
  static constexpr platform::Color Parchment{0.98f, 0.91f, 0.69f, 1.0f};
  static constexpr platform::Color Brass{0.86f, 0.63f, 0.25f, 1.0f};
  static constexpr platform::Color Ink{0.15f, 0.19f, 0.27f, 1.0f};

  // The book materials are copies of surface (the body's archive seal), or of
  // the toon surface without one. The orb filaments take the library's arc
  // material, or beam without a library.
  HoundAttackEffects(platform::Transform* parent, const platform::MaterialPtr& surface,
                     const platform::MaterialPtr& beam, const EffectLibrary* fx);
  ~HoundAttackEffects();
  HoundAttackEffects(const HoundAttackEffects&) = delete;
  HoundAttackEffects& operator=(const HoundAttackEffects&) = delete;

  // The shape on its own clock from start to hit (ticks).
  static Shape Clock(Shape shape, float tick, float start, float hit);
  // Clock, with an accent of the warning colour 60 % toward white.
  static Shape StepCue(Shape shape, float tick, float start, float hit);
  // The band of the tail lash's 240-degree sector from 2 m out to outer.
  static Shape TailShape(sim::Vec2 at, sim::Vec2 aim, sim::SimScalar outer);
  // The storm-step beam's end, stopped at the first wall when a room is given.
  static sim::Vec2 StepEnd(const sim::BossState& state, sim::SimScalar progress,
                           const sim::RoomShape* room);
  // Every wind-up, and every leg of the frenzy, has a key of its own.
  static int KeyOf(const sim::BossState& state, float tick);
  // The live shapes of this frame, appended in their order.
  static void LiveShapes(const sim::BossState& state, const sim::EnemyState& body, float tick,
                         const sim::RoomShape* room, std::vector<Shape>& out);
  // The storm step's wind-up: its sector, its beam's lane and the arrow of
  // its turn.
  static void StormStepShapes(const sim::BossState& state, float tick, const sim::RoomShape* room,
                              std::vector<Shape>& out);
  // The frenzy's next dash, wall to wall.
  static void FrenzyDashShape(const sim::BossState& state, float tick, std::vector<Shape>& out);
  // The drawn position of a storm orb: the loop's interpolation on an
  // authority guest, else between its last two ticks.
  static sim::Vec2 OrbAt(const sim::HoundOrb& orb, int index, float tick,
                         const game::GameLoop* loop);

  // Sets WarningKey, latches the attack, appends the live shapes, places and
  // poses the books, shows the storm and charge orbs and paints the orb discs
  // on ground. progress is the
  // stage's; engineNow the engine's game time, which alone times burned books;
  // rendered the drawn body, where the newest wake segment ends in a charge;
  // mouth the posed jaw the storm step's beam leaves from (without one, a
  // point ahead of the body at head height).
  void Show(const sim::BossState& state, const sim::EnemyState& body, std::vector<Shape>& shapes,
            BossTelegraphs* ground, float tick, float progress, const sim::RoomShape* room,
            const game::GameLoop* loop, float engineNow,
            const platform::Vector3* rendered = nullptr, const platform::Vector3* mouth = nullptr);
  // The bolt that follows the body, from its last drawn position to this
  // one; damaging is given only in the frenzy. Once a frame before Show.
  void Motion(platform::Vector3 from, platform::Vector3 to, sim::AiStage stage,
              sim::BossAttack attack, std::optional<bool> damaging);
  // A burned tome's book rises from where it stood and shrinks away; a
  // cancelled telegraph hides the charge orbs and clears the storm; the
  // strikes draw their lightning. state, when given, is the boss's now.
  void OnEvent(const sim::SimEvent& e, float engineNow, const sim::BossState* state);
  void OnEvent(const sim::SimEvent& e, float engineNow) { OnEvent(e, engineNow, nullptr); }
  void EnsureBooks(int count);
  void Hide();
  void Destroy();

  // The charged ground: once a frame between the painter's BeginPaint and
  // EndPaint; hidden in stage Dead and during the frenzy.
  void DrawWakeGround(const sim::BossState& state, float tick, const platform::Vector3* rendered,
                      bool hidden);
  void ClearWakeGround();
  // A stadium of radius around from-to on the simulation plane, cut to the
  // regular 128-gon round the arena circle; empty when nothing is left.
  static platform::MeshPtr WakeGroundMesh(sim::Vec2 from, sim::Vec2 to, sim::SimScalar radius,
                                          sim::Vec2 seat, sim::SimScalar arenaRadius);
  // The same written into a kept mesh, trading buffers with it.
  static void WakeGroundMesh(platform::Mesh& mesh, sim::Vec2 from, sim::Vec2 to,
                             sim::SimScalar radius, sim::Vec2 seat, sim::SimScalar arenaRadius);
  static void ReleaseWakeMesh(platform::MeshPtr& mesh);
  HostileGroundUnion* GroundUnion() const noexcept;
  void SetGroundUnion(HostileGroundUnion* group);
  const std::vector<WakeGround>& WakeGrounds() const noexcept { return _wakeGround; }
  const HoundWakeCrackle* Crackle() const noexcept { return _crackle.get(); }

  platform::Transform* Root() const noexcept { return _root.Get(); }
  const std::vector<HoundOpenBook>& Books() const noexcept { return _books; }
  const std::vector<sim::Vec2>& Burned() const noexcept { return _burned; }
  const platform::MaterialPtr& Owned(int i) const { return _owned[i]; }
  const std::vector<HoundOrbVisual>& Orbs() const noexcept { return _orbs; }
  const std::vector<HoundOrbVisual>& ChargeOrbs() const noexcept { return _chargeOrbs; }
  const platform::MaterialPtr& OrbMaterial() const noexcept { return _orbMaterial; }
  HoundStormEffects& Storm() const noexcept { return *_storm; }

  int WarningKey = 0;
  sim::BossAttack LatchedAttack() const noexcept { return _attack; }
  const std::vector<sim::Vec2>& Locked() const noexcept { return _locked; }

 private:
  // The rows naming the handler of each event type the effects draw.
  struct EventRows;
  void OnStrike(const sim::SimEvent& e, float engineNow, const sim::BossState* state);
  void OnCancelled(const sim::SimEvent& e, float engineNow, const sim::BossState* state);
  void OnCharged(const sim::SimEvent& e, float engineNow, const sim::BossState* state);
  void OnZoneMoment(const sim::SimEvent& e, float engineNow, const sim::BossState* state);
  void OnWindowTick(const sim::SimEvent& e, float engineNow, const sim::BossState* state);
  void OnWallImpact(const sim::SimEvent& e, float engineNow, const sim::BossState* state);
  void PlaceBooks(const sim::BossState& state, float tick, float now, float progress,
                  float engineNow, bool chargeDue);
  void ShowStep(const sim::BossState& state, const sim::EnemyState& body, float tick, float now,
                float progress, const sim::RoomShape* room, BossTelegraphs* ground,
                const platform::Vector3* mouth);
  void BodyCharge(const sim::BossState& state, const sim::EnemyState& body, float progress,
                  bool chargeDue);
  sim::Vec2 WallHeading(const sim::SimEvent& e, const sim::BossState* state) const;
  void ShowOrbs(const sim::BossState& state, float tick, float now, const game::GameLoop* loop);

  sim::BossAttack _attack = sim::BossAttack::None;
  sim::Vec2 _origin{};
  sim::Vec2 _aim{};
  float _reach = 0.0f;
  int _key = 0;
  float _nextCharge = 0.0f;
  std::vector<sim::Vec2> _locked;
  platform::Ref<platform::Transform> _root;
  std::array<platform::MaterialPtr, 4> _owned{};
  std::vector<HoundOpenBook> _books;
  std::vector<sim::Vec2> _burned;
  std::vector<float> _burnedAt;
  std::unique_ptr<HoundStormEffects> _storm;
  platform::MaterialPtr _orbMaterial;
  std::vector<HoundOrbVisual> _orbs;
  std::vector<HoundOrbVisual> _chargeOrbs;
  const EffectLibrary* _groundEffects = nullptr;
  std::vector<WakeGround> _wakeGround;
  int _groundWakeKey = 0;
  int _groundWakeEndTick = 0;
  float _groundWakeLastTick = 0.0f;
  // The body id of the boss the wake was drawn for; 0 for none.
  int _groundWakeState = 0;
  // Held as its component base so this header needs no more of the union.
  platform::Ref<platform::Component> _groundUnion;
  std::unique_ptr<HoundWakeCrackle> _crackle;
};

}  // namespace presentation

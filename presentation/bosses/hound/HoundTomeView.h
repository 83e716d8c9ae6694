/*
 * Declares a view fed from three sides: Step brings the boss state and clocks, Moment brings
 * simulation events, and Struck reports a hit. Effects are remembered as a start time plus the
 * world points they span, so their age comes from subtracting a stamp from the current time. Line
 * pools, cracks and shards are members kept between calls, and small point arrays serve as shared
 * scratch space for whichever line is being laid out. The static helpers take all their input as
 * arguments and can be called without a view.
 */
#pragma once
// The Library Hound's tome shield: a dome that rises over the Hound while it
// holds its pages, arcs thrown from struck tomes onto it, sky bolts from
// burned tomes, pulse rings from absorbed hits, fractures growing in the dome
// above struck tomes, sparks over the charged books, and a burst into falling
// shards with a shock ring when the window ends with every tome gone. All of
// it hangs under "Hound tomes" and its own ground painter.
#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Gradient.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/core/SimEvent.h"
#include "sim/core/Vec2.h"

namespace sim {
struct BossState;
}  // namespace sim

namespace presentation {

class HoundTomeView {
 public:
  static constexpr platform::Color ShieldTone{0.62f, 0.3f, 1.5f, 0.5f};
  // Channels go above 1 on purpose of the palette: clamped to 0..1 this tone would become (1,
  // 0.62, 1), pink instead of violet, so the values must reach the material unclamped.
  static constexpr platform::Color CoreTone{1.1f, 0.62f, 2.4f, 1.0f};
  static constexpr platform::Color HaloTone{0.5f, 0.18f, 1.3f, 0.32f};
  static constexpr platform::Color TomePulse{1.3f, 0.8f, 2.6f, 0.9f};
  static constexpr platform::Color ShockTone{1.2f, 0.6f, 2.8f, 1.0f};

  static constexpr int Tomes = 4;
  // Sizes the three parallel arrays _arcFrom, _arcTo and _arcAt, where one index describes one
  // arc.
  static constexpr int ArcPool = 8;
  static constexpr int Bolts = 4;
  static constexpr int ArcPoints = 14;
  static constexpr float ShieldRadius = 3.4f;
  static constexpr float RiseSeconds = 0.3f;
  static constexpr float FlashSeconds = 0.18f;
  static constexpr float FlashGain = 3.0f;
  static constexpr float PulseSeconds = 0.25f;
  static constexpr float ShieldBase = 0.16f;
  static constexpr float ShieldFresnel = 2.4f;
  static constexpr float ShieldSpec = 0.9f;
  static constexpr float ShieldCap = 0.25f;
  static constexpr float ShieldThinning = 0.17f;
  static constexpr float ArcSeconds = 0.3f;
  static constexpr float ArcLeap = 0.4f;
  static constexpr float BookHeight = 2.0f;
  static constexpr float BookBob = 0.12f;
  static constexpr float LandElevation = 0.5f;
  static constexpr float HaloWidth = 4.0f;
  static constexpr float BoltSeconds = 0.5f;
  static constexpr float BoltClimb = 0.12f;
  static constexpr float SkyBoltWidth = 2.6f;
  static constexpr float ShatterSeconds = 0.7f;
  static constexpr float ShardSpeed = 4.5f;
  static constexpr float ShardFall = 9.0f;
  static constexpr float ShardSpin = 540.0f;
  static constexpr float ShockSeconds = 0.5f;
  static constexpr float ShockReach = 7.0f;
  static constexpr float ShockWidth = 0.6f;
  static constexpr int ShardCount = 90;
  static constexpr unsigned ShardSeed = 4241;
  static constexpr const char* DomeMaterial = "WardenNovaDome";
  static constexpr float CrackStep = 0.45f;
  static constexpr float CrackBroken = 2.2f;
  static constexpr float CrackGrowRate = 6.0f;
  static constexpr float CrackLift = 1.012f;
  static constexpr float CrackCore = 0.05f;
  static constexpr int SparkFrames = 2;
  static constexpr float SparkCore = 0.05f;
  static constexpr float SparkHalo = 1.8f;
  // Equals the largest count Sparks() can return, so the two have to change together.
  static constexpr int SparksPerBook = 6;
  // Sizes both Branch::Path and the scratch array _crackPoints, so a full branch fits the scratch
  // array whatever the value.
  static constexpr int BranchPoints = 9;
  static constexpr int SparkPoints = 5;
  static constexpr int BranchesPerCrack = 10;

  // One stroke made of two lines. It stores no shape or width; ShowGlow receives those with each
  // call.
  struct Glow {
    platform::Ref<platform::LineRenderer> Core;
    platform::Ref<platform::LineRenderer> Halo;
  };

  // One planned fracture line: points on the unit dome around the crack's
  // origin (x sideways, y up, radians).
  struct Branch {
    std::array<platform::Vector2, BranchPoints> Path{};
    // Entries of Path in use, from 0 to BranchPoints. The rest stay at zero, which is the crack's
    // origin, so drawing all nine of a shorter branch would pull the line back there.
    int Count = 0;
    bool Split = false;
    float From = 0.0f;
    float Width = 1.0f;
    Glow Line;
  };

  // A reusable slot, tied to a tome by its position rather than by an index. Growth is held as two
  // values, the one aimed for and the one on show, so that it can be spread over several frames.
  struct Crack {
    bool Live = false;
    sim::Vec2 Tome{};
    float Azimuth = 0.0f;
    float Target = 0.0f;
    float Shown = 0.0f;
    std::vector<Branch> Branches;
  };

  // One triangle, given by its centre and three corners. Ninety shards with corners of their own
  // make 270 vertices. The axis defaults to a unit vector because a zero axis has no direction to
  // turn about.
  struct Shard {
    platform::Vector3 Centre{0.0f};
    platform::Vector3 A{0.0f}, B{0.0f}, C{0.0f};
    platform::Vector3 Axis{1.0f, 0.0f, 0.0f};
    float Speed = 0.0f;
    float Spin = 0.0f;
  };

  HoundTomeView(platform::MeshRenderer* prototype, platform::Transform* parent,
                const platform::MaterialPtr& arc);
  ~HoundTomeView();
  // A copy would refer to the same scene objects as its source, so copying is barred. Declaring
  // these also keeps the compiler from adding a move, so a view stays where it was built.
  HoundTomeView(const HoundTomeView&) = delete;
  HoundTomeView& operator=(const HoundTomeView&) = delete;

  // `now` is the engine's scaled game time; the short forms read it.
  void Step(const sim::BossState* state, sim::Vec2 centre, float tick, float dt);
  // Tick is simulation time and now is engine time. Stamps can be compared only with the clock
  // they were taken from, so a caller passing now here should pass the same clock to Moment and
  // Struck.
  void Step(const sim::BossState* state, sim::Vec2 centre, float tick, float dt, float now);
  void Moment(const sim::SimEvent& e);
  void Moment(const sim::SimEvent& e, float now);
  void Struck();
  void Struck(float now);
  void Destroy();

  static bool ShieldUp(const sim::BossState* state) noexcept;
  static bool TomesCharged(const sim::BossState* state) noexcept;
  static float BookLift(float time, int index) noexcept;
  // The bound is exclusive: an arc 0.29 s old shows, one exactly 0.3 s old does not. An infinite
  // age is also false.
  static bool ArcShows(float secondsSinceHit) noexcept { return secondsSinceHit < ArcSeconds; }
  static float ShieldOpacity(int destroyed) noexcept;
  static float ShardAlpha(float since) noexcept;
  static float Noise(float seed) noexcept;
  static float AzimuthTo(sim::Vec2 from, sim::Vec2 to) noexcept;
  platform::Vector3 OnShield(float azimuth, float elevation, float lift) const noexcept;
  static std::vector<Shard> ShardSet();
  // The seeded fracture plan of tome `index`; glows only with a material.
  std::vector<Branch> Plan(int index, const platform::MaterialPtr& material);
  // The crack of a tome position, claiming a free one; none for a fifth tome.
  Crack* CrackFor(sim::Vec2 tome);
  // The second flag matters only during a squall: 6 for the next book, 4 for the others, and 3 for
  // any book outside a squall.
  static int Sparks(bool squall, bool next) noexcept { return squall ? (next ? 6 : 4) : 3; }
  // A point on the outline of the open pages, which follows their V.
  static platform::Vector3 Rim(float along) noexcept;
  static platform::Vector3 SparkPoint(int p, float n) noexcept;

  platform::Transform* Root() const noexcept { return _root.Get(); }
  // Lent, not handed over: _floor keeps ownership, so the pointer must not be deleted or kept
  // beyond the view.
  const BossTelegraphs* Floor() const noexcept { return _floor.get(); }
  platform::MeshRenderer* Shell() const noexcept { return _shell.Get(); }
  platform::MeshRenderer* Shards() const noexcept { return _shards.Get(); }
  const std::vector<Shard>& ShardsPlanned() const noexcept { return _shardSet; }
  float Rise() const noexcept { return _rise; }
  float FlashAt() const noexcept { return _flashAt; }
  float ShatteredAt() const noexcept { return _shatteredAt; }
  // The index is not checked here or in the accessors below that take one. The glows sit in
  // vectors that may be empty, so ask HasGlows first.
  const Glow& Arc(int k) const { return _arcs[k]; }
  const Glow& Bolt(int k) const { return _bolts[k]; }
  float ArcAt(int k) const { return _arcAt[k]; }
  platform::Vector3 ArcFrom(int k) const { return _arcFrom[k]; }
  platform::Vector3 ArcTo(int k) const { return _arcTo[k]; }
  float BoltAt(int k) const { return _boltAt[k]; }
  // Looks at the arcs alone and takes them as the sign for the whole set of glows.
  bool HasGlows() const noexcept { return !_arcs.empty(); }
  const Crack& CrackAt(int i) const { return _cracks[i]; }
  const Glow& SparkGlow(int k) const { return _sparks[k]; }

 private:
  Glow MakeGlow(const std::string& name, const platform::MaterialPtr& material, int points);
  // The pointer carries no length, so count must not exceed the array behind it: 14 for _points, 9
  // for _crackPoints, 5 for _sparkPoints.
  void ShowGlow(const Glow& glow, const platform::Vector3* points, int count, float width,
                float alpha, float haloFactor);
  static void HideGlow(const Glow& glow);
  void Hit(sim::Vec2 at, float now);
  void Split(sim::Vec2 at, float now);
  void Raise();
  void DrawCrack(Crack& crack, bool up, float eased, float dt, float tick);
  void Spark(const sim::BossState* state, float tick);
  void SkyBolt(platform::Vector3 at, float now);
  void DrawArc(int k, float age, float tick);
  void DrawBolt(int k, platform::Vector3 from, platform::Vector3 to, float life, float tick);
  void DrawDome(float eased, int broken, float tick, float now);
  void DrawShards(float u);
  void Paint(const sim::BossState* state, float now);

  std::unique_ptr<BossTelegraphs> _floor;
  platform::Ref<platform::Transform> _root;
  platform::MeshPtr _shellMesh;
  platform::MeshPtr _shardMesh;
  platform::Ref<platform::MeshRenderer> _shell;
  platform::Ref<platform::MeshRenderer> _shards;
  std::vector<Shard> _shardSet;
  std::vector<platform::Vector3> _shardCorners;
  std::vector<platform::Vector3> _shardNormals;
  platform::PropertyBlock _block;
  platform::Gradient _gradient;
  std::vector<Glow> _arcs;
  std::array<platform::Vector3, ArcPool> _arcFrom{};
  std::array<platform::Vector3, ArcPool> _arcTo{};
  std::array<float, ArcPool> _arcAt{};
  std::vector<Glow> _bolts;
  std::array<platform::Vector3, Bolts> _boltFrom{};
  std::array<platform::Vector3, Bolts> _boltTo{};
  std::array<float, Bolts> _boltAt{};
  std::array<platform::Vector3, ArcPoints> _points{};
  std::vector<Glow> _sparks;
  std::array<platform::Vector3, SparkPoints> _sparkPoints{};
  // A fixed array, so the pointer CrackFor returns stays valid as long as the view lives.
  std::array<Crack, Tomes> _cracks{};
  std::array<platform::Vector3, BranchPoints> _crackPoints{};
  sim::Vec2 _centre{};
  platform::Vector3 _centreWorld{0.0f};
  int _nextArc = 0;
  int _nextBolt = 0;
  bool _wasUp = false;
  float _rise = 0.0f;
  // Minus infinity makes the age infinite before the first hit, longer than any effect lasts. A
  // zero here would look like a hit at time 0 and flash through the first 0.18 s of the clock.
  float _flashAt = -std::numeric_limits<float>::infinity();
  float _shatteredAt = -std::numeric_limits<float>::infinity();
};

}  // namespace presentation

#pragma once
// The Lich's frost floor, first its fields: the frost patches the
// simulation keeps are sampled on a 0.125 m grid around the boss seat into
// three signed distance fields (the frost itself, the Shatter blast's
// distance and its share of the blast radius), restamped only where the
// patch list changed, with a full rebuild past 48 changed areas. It tracks
// when the frost went and when the shatter landed. The floor decal, its
// outline and the Shatter decal built from the fields are still to come:
// nothing is drawn yet.
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "presentation/bosses/lich/LichLook.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/LichState.h"

namespace sim {
class SimWorld;
}

namespace presentation {

class LichFrostView {
 public:
  using Box = std::array<float, 4>;  // x min, y min, x max, y max

  static constexpr float Step = 0.125f;
  static constexpr int Block = 16;
  static constexpr float GoneSeconds = 0.4f;
  static constexpr float ShatteredGrace = 0.3f;
  static constexpr float ChargeGlow = 0.7f;
  // The over-bright ice a strike flash passes through.
  static constexpr Colour BlastFlash{1.9f, 2.3f, 2.8f, 1.0f};
  static constexpr int MaxDirty = 48;
  static constexpr float Margin = 0.25f;
  static constexpr float Far = 10000.0f;

  // Once a frame with the event world and the visual tick; now is the
  // engine's frame clock.
  void Draw(const sim::SimWorld& world, float renderTick, float now);
  // The last patches seen, while frost lies or for 0.3 s after it went.
  bool TryShattered(std::vector<sim::FrostPatch>& patches, float now) const;
  void OnShattered(float now) { _blastAt = now; }
  void Clear();

  static std::uint32_t Signature(const std::vector<sim::FrostPatch>* patches);
  static bool Same(const sim::FrostPatch& a, const sim::FrostPatch& b);
  // Whether now is was with only its end moved on along its line; the
  // stretch added comes out in extension.
  static bool Grown(const sim::FrostPatch& was, const sim::FrostPatch& now,
                    sim::FrostPatch& extension);

  // ----- Read-outs -----
  int Points() const noexcept { return _n; }
  int Blocks() const noexcept { return _blocks; }
  sim::Vec2 Origin() const noexcept { return _origin; }
  sim::Vec2 Point(int column, int row) const;
  std::span<const float> FrostField() const noexcept { return _frost; }
  std::span<const float> BlastDistance() const noexcept { return _blastD; }
  std::span<const float> BlastShare() const noexcept { return _blastQ; }
  // Blocks marked for remeshing by the last update, in marking order.
  std::span<const int> LastDirtyBlocks() const noexcept { return _lastDirty; }
  bool LastWasFull() const noexcept { return _lastFull; }
  int Updates() const noexcept { return _updates; }
  bool HasFrost() const noexcept { return _hasFrost; }
  float BlastAt() const noexcept { return _blastAt; }
  // 1 while frost lies, fading to 0 over GoneSeconds after it went.
  float Strength() const noexcept { return _strength; }
  // 1 + ChargeGlow p² over a Shatter wind-up at progress p.
  float Glow() const noexcept { return _glow; }

 private:
  void EnsureGrid(sim::Vec2 seat);
  void Update(const std::vector<sim::FrostPatch>& patches);
  void FullRebuild(const std::vector<sim::FrostPatch>& patches);
  Box Reach(const sim::FrostPatch& patch) const;
  void Range(const Box& box, int& c0, int& r0, int& c1, int& r1) const;
  void Stamp(const sim::FrostPatch& patch, int c0, int c1, int r0, int r1, bool mark);
  void MarkBlocks(int c0, int r0, int c1, int r1);
  void MarkBlock(int block);
  static bool Meets(const Box& a, const Box& b) noexcept;

  sim::Vec2 _origin{};
  sim::Vec2 _seat{};
  int _n = 0;
  int _blocks = 0;
  std::vector<float> _frost, _blastD, _blastQ;
  std::vector<sim::SimScalar> _gridX, _gridY, _boxXX, _boxXY;
  std::vector<float> _stampX;
  std::vector<bool> _dirtyBlock;
  std::vector<bool> _hasPiece;
  std::vector<bool> _rimValid;
  std::vector<int> _dirtyBlocks;
  std::vector<int> _lastDirty;
  bool _lastFull = false;
  int _updates = 0;
  std::uint32_t _sig = 0;
  bool _hasFrost = false;
  float _goneAt = -std::numeric_limits<float>::infinity();
  float _blastAt = -std::numeric_limits<float>::infinity();
  float _strength = 0.0f;
  float _glow = 1.0f;
  std::vector<sim::FrostPatch> _drawn;
  std::vector<sim::FrostPatch> _patches;
  std::vector<Box> _dirty;
  std::vector<Box> _reach;
  std::vector<sim::FrostPatch> _grown;
};

}  // namespace presentation

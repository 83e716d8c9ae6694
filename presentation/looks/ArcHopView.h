#pragma once
// One short-lived electric arc between two world points: a jagged bolt that
// re-jags every few hundredths of a second, narrows and fades, then goes
// back to the chain effect pool it came from. An arc may ride an expanding
// ground pulse (a front), drawn only inside its reach; the world view keeps
// one thin arc alive as a shock link by refreshing it every frame.
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/kit/PulseTimeline.h"

namespace presentation {

class ChainEffectPool;

class ArcHopView final : public platform::Component {
 public:
  static constexpr float Seconds = 0.24f;
  static constexpr int Points = 9;
  static constexpr float JagMetres = 0.45f;
  static constexpr float JagEverySeconds = 0.04f;
  static constexpr float Width = 0.3f;
  static constexpr float ThinWidth = 0.15f;
  static constexpr float ThinSeconds = 0.15f;
  static constexpr float ThinJag = 0.27f;
  static constexpr float FloorWidth = 0.14f;
  static constexpr float FloorSeconds = 0.2f;
  static constexpr float FloorJag = 0.495f;
  static constexpr float StrikeWidth = 0.26f;
  static constexpr float StrikeSeconds = 0.3f;
  static constexpr float StrikeJag = 0.5625f;
  static constexpr float StrikeHeavyWidth = 2.4f;
  static constexpr float StrikeHeavySeconds = 0.07f;
  static constexpr float FlickerLow = 0.35f;

  // An expanding ground pulse an arc may ride.
  struct Front {
    platform::Vector3 Centre{0.0f};
    float Radius = 0.0f;
    ParticleSizes::PulseTimeline Pulse;
    float Seconds() const noexcept { return Pulse.Gone; }
    float Fading(float age) const noexcept { return Pulse.Fading(age); }
    float Reach(float age) const noexcept { return Radius * Pulse.Reach(age); }
  };

  using LinkKey = std::pair<int, int>;
  // The live shock links by source and target, in key order. Kept as one
  // sorted list whose room stays when links end, so links coming and going
  // each frame make no map nodes.
  class ShockLinks {
   public:
    using Entry = std::pair<LinkKey, platform::Ref<ArcHopView>>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    ShockLinks() = default;
    ShockLinks(const ShockLinks&) = delete;
    ShockLinks& operator=(const ShockLinks&) = delete;
    // The arcs still tracked here forget the list, so one outliving it (a
    // view torn down before its arcs) never reaches back into it.
    ~ShockLinks() { Release(); }

    iterator begin() noexcept { return _entries.begin(); }
    iterator end() noexcept { return _entries.end(); }
    const_iterator begin() const noexcept { return _entries.begin(); }
    const_iterator end() const noexcept { return _entries.end(); }
    std::size_t size() const noexcept { return _entries.size(); }
    bool empty() const noexcept { return _entries.empty(); }
    void clear() noexcept {
      Release();
      _entries.clear();
    }
    iterator find(const LinkKey& key);
    const_iterator find(const LinkKey& key) const;
    platform::Ref<ArcHopView>& operator[](const LinkKey& key);
    iterator erase(const_iterator at) { return _entries.erase(at); }
    void reserve(std::size_t count) { _entries.reserve(count); }

   private:
    void Release() noexcept;

    std::vector<Entry> _entries;
  };

  using Material = platform::MaterialPtr;
  using Point = platform::Vector3;
  using Colour = platform::Color;

  // Each answers the arc, or none without a core material.
  static ArcHopView* Play(const Material& core, const Material& halo, Point from, Point to,
                          Colour colour);
  static ArcHopView* Thin(const Material& core, const Material& halo, Point from, Point to,
                          Colour colour);
  static ArcHopView* Thin(const Material& core, const Material& halo, const Front& front,
                          Point from, Point to, Colour colour);
  static ArcHopView* Floor(const Material& core, const Material& halo, Point from, Point to,
                           Colour colour);
  static ArcHopView* Strike(const Material& core, const Material& halo, Point from, Point to,
                            Colour colour, float bend, float width);
  static ArcHopView* Strike(const Material& core, const Material& halo, const Front& front,
                            Point from, Point to, Colour colour, float bend, float width);

  // The pool's set-up of a new arc object.
  void Create(ChainEffectPool* pool, Material core, Material halo, int forks);
  float Age() const noexcept { return _age; }
  float Life() const noexcept { return _seconds; }
  float JagAmplitude() const noexcept { return _jag; }
  float ForkLength() const noexcept { return _forkLength; }
  Colour ArcColour() const noexcept { return _colour; }
  BoltLines* Bolt() const noexcept { return _bolt.get(); }
  // The width drawn at the last fade.
  float ShownWidth() const noexcept { return _shownWidth; }

  void TrackShockLink(ShockLinks& links, LinkKey key);
  void RefreshShockLink(Point from, Point to, float alpha);
  void EndShockLink();
  void UntrackShockLink();

  static float ScaleJag(float jag, float length) noexcept;
  static float WidthAt(float width, float age, float seconds, float heavySeconds,
                       float heavyWidth) noexcept;

 protected:
  void OnAfterFrame() override;
  void OnDisable() override;

 private:
  static ArcHopView* Start(const Material& core, const Material& halo, int forks,
                           const Front* front, Point from, Point to, Colour colour, float width,
                           float seconds, float jag, float bend, float heavySeconds,
                           float heavyWidth);
  void Rejag();
  void FadeAt(float t);
  void GoHome();

  std::unique_ptr<BoltLines> _bolt;
  // The pool as a component handle: it may go with its scene first.
  platform::Ref<platform::Component> _poolRef;
  Material _core;
  Material _halo;
  int _forks = 0;
  Point _from{0.0f};
  Point _to{0.0f};
  Colour _colour{1.0f};
  float _width = Width;
  float _seconds = Seconds;
  float _jag = JagMetres;
  float _forkLength = 0.0f;
  float _bend = 0.0f;
  float _age = 0.0f;
  float _sinceJag = 0.0f;
  float _heavySeconds = 0.0f;
  float _heavyWidth = 1.0f;
  bool _riding = false;
  Front _front;
  float _flicker = 1.0f;
  float _shownWidth = 0.0f;
  ShockLinks* _shockLinks = nullptr;
  LinkKey _shockLink{0, 0};
};

}  // namespace presentation

#pragma once
// The Forge Colossus's walk: the distance its floor point moves each frame
// becomes a stride phase and the feet that land, lift or fall silent. The
// same phase, walk share and holds drive the rig's legs, so the feet are
// seen to land when the footsteps sound. The three notifications are shared
// by every Forge view; whoever listens hears all of them.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/core/MathTypes.h"
#include "sim/core/EnumFlags.h"

namespace presentation {

class ForgeFootfalls {
 public:
  enum class Feet : std::uint8_t {
    None = 0,
    LandRight = 1,
    LandLeft = 2,
    LiftRight = 4,
    LiftLeft = 8,
    FadeRight = 16,
    FadeLeft = 32,
  };

  static constexpr float StrideSeconds = 0.95f;
  static constexpr float MinWalk = 0.6f;
  static constexpr float LegFadeSeconds = 0.05f;
  static constexpr float MinLateSwingSeconds = 0.15f;
  static constexpr float FinishBaseSeconds = 0.1f;
  static constexpr float FinishSwingSeconds = 0.4f;
  static constexpr float FinishRushSeconds = 0.1f;
  static constexpr float FinishThumpDb = -3.0f;
  static constexpr float FinishMinShare = 0.01f;

  // Listeners of one notification; Add returns a token for Remove.
  template <class... Args>
  class Channel {
   public:
    using Listener = std::function<void(Args...)>;
    int Add(Listener listener) {
      _listeners.push_back({++_next, std::move(listener)});
      return _next;
    }
    void Remove(int token) {
      std::erase_if(_listeners, [token](const Entry& e) { return e.Token == token; });
    }
    bool Empty() const noexcept { return _listeners.empty(); }
    void Fire(Args... args) const {
      for (const Entry& e : _listeners)
        if (e.Call) e.Call(args...);
    }

   private:
    struct Entry {
      int Token = 0;
      Listener Call;
    };
    std::vector<Entry> _listeners;
    int _next = 0;
  };

  // A foot touched down at a point, at a gain in dB (0 walking, -3 for the
  // last step after stopping).
  static Channel<platform::Vector3, float> Landed;
  // The right (true) or left foot left the ground at a point.
  static Channel<bool, platform::Vector3> Lifted;
  // That leg's swing sound ends.
  static Channel<bool> Settled;

  class Gait {
   public:
    static constexpr float SlowingSeconds = 0.1f;

    float Phase = 0.0f;
    float Walk = 0.0f;
    float HoldRight = 0.0f;
    float HoldLeft = 0.0f;
    Feet Sounding = Feet::None;
    bool Finishing = false;

    Feet Frame(float moved, float dt, bool held, bool quiet, float& landDb);
    Feet Finish(float dt, bool rush);
    static bool Lands(float from, float advance, bool right) noexcept;
    Feet Die();

   private:
    float _rate = 0.0f;
    float _heardAgo = std::numeric_limits<float>::max();
    bool _wasHeard = false;
  };

  static void Raise(Feet feet, platform::Vector3 rightFoot, platform::Vector3 leftFoot,
                    float landDb);
  static bool Moves(Feet feet) noexcept;
  static Feet Step(float from, float advance, float walk, bool quiet, float fade) noexcept;
  static Feet Swing(Feet feet, float phase, float fade, bool heard, Feet& sounding) noexcept;
  static float FadeShare(float speed) noexcept;
  static float ToContact(float phase) noexcept;
  static float FinishSeconds(float share) noexcept;
};

SIM_FLAGS(ForgeFootfalls::Feet)

}  // namespace presentation

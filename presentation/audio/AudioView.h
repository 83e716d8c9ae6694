#pragma once
// The one component that makes the game audible. Each frame it takes the
// events of the ticks stepped in it once, maps them to cue calls, thins
// them to one per key and delay, schedules them against their age, and
// starts them on the main voice pool with the mix the listener's position
// gives; then it drives the effect loops. One live instance outlives scene
// loads: a later scene's audio view hands it its references and goes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "game/overlays/UiSounds.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "presentation/audio/CueMap.h"
#include "presentation/audio/ICueVoices.h"
#include "presentation/audio/LoopTracker.h"
#include "presentation/audio/MusicPlayer.h"
#include "presentation/audio/PayAudio.h"
#include "presentation/audio/PulseTracker.h"
#include "presentation/audio/SoundBank.h"
#include "presentation/audio/SoundRules.h"
#include "presentation/kit/ClearRollup.h"
#include "presentation/kit/CueCall.h"
#include "presentation/kit/CueCatalog.h"
#include "presentation/world/WorldView.h"

namespace presentation {

class VoicePool;

class AudioView final : public platform::Component, public ICueVoices {
 public:
  // After the runner has stepped the frame's ticks and the views have read them.
  static constexpr int ExecutionOrder = 30;
  static constexpr int MainVoices = 32;
  static constexpr int PreviewVoices = 6;
  static constexpr float InterruptFadeSeconds = 0.2f;

  enum class Arrival : std::int32_t { Kept = 0, Merged = 1 };

  struct Setup {
    game::SimRunner* Runner = nullptr;
    WorldView* World = nullptr;
    platform::Camera* Camera = nullptr;
    std::shared_ptr<const SoundBank> Bank;
    std::shared_ptr<const AudioMixer> Mixer;
  };

  explicit AudioView(Setup setup);
  ~AudioView() override;

  static AudioView* Instance() noexcept;
  static void ForgetInstance() noexcept;

  VoicePool* Pool() override { return _pool; }
  VoicePool* PreviewPool() const noexcept { return _previewPool; }
  const SoundBank* Bank() const noexcept { return _setup.Bank.get(); }
  const AudioMixer* Mixer() const noexcept { return _setup.Mixer.get(); }
  // The length of the key's first clip; false when the bank has none to play.
  bool TryClipSeconds(std::string_view key, float& seconds) const;
  platform::AudioGroup MusicGroup() const noexcept { return _music; }
  // Replaces the time source (tests); unscaled real time when empty.
  std::function<double()> Clock;
  double Now() const;

  Arrival Arrive(AudioView& view);
  void Rebind(game::SimRunner* runner, WorldView* world, platform::Camera* camera, int scene);

  Voice Play(std::string_view key, std::optional<platform::Vector3> at, int ownerId,
             float pitchScale, float gainDb) override;
  void Place(Voice voice, std::string_view key, platform::Vector3 at, int ownerId,
             float gainDb) override;
  platform::Vector3 ListenerPoint() override;
  Voice Start(VoicePool& pool, bool duck, const CueSpec& spec, const SoundBank::Entry& entry,
              const Mix& mix, float pitchScale, float gainDb);
  Mix MixAt(CueMix mix, std::optional<platform::Vector3> at, int ownerId);
  // On the preview pool, with a mix the caller computed; never ducks.
  Voice PlayMixed(std::string_view key, const Mix& mix, float pitchScale, float gainDb);
  void SetMix(Voice voice, std::string_view key, const Mix& mix, float gainDb);

  // The steps of a frame.
  void StepFrame();
  void PlayEvents(game::GameLoop& loop, const sim::SimWorld& world);
  void PlayFrame();
  void Dispatch(const CueCall& call);
  void Fire(const CueCall& call, float late);
  void RunScheduled(double now);
  void ClearScheduled();
  void DropScheduled(int source);
  void InterruptSource(const sim::SimEvent& e);
  void EveryFrame(game::GameLoop& loop, const sim::SimWorld& world, double now);

  float DistanceTo(const CueCall& call, platform::Vector3 listener) const;
  float Spread(float amount);
  platform::AudioGroup GroupFor(CueGroup group) const noexcept;
  void ApplyVolumes();

  // The music's two inputs: its state seeded from the world, and the
  // pressure measured every frame.
  void SeedMusic(const sim::SimWorld& world);
  void TickMusic(const sim::SimWorld& world, double now);
  static sim::RoomTheme ThemeOf(const sim::SimWorld& world) noexcept;
  // The beats of a room clear: the pay roll-up's start, the doors, the service.
  void PlayClearBeats(const sim::SimWorld& world, double now, bool quiet);

  // Sounds of state and of other parts of the program; `quiet` is the
  // runner's observer catch-up.
  static constexpr float DroneFadeSeconds = 1.0f;
  static constexpr double LevelUpGapSeconds = 0.1;
  void TickDrone(const sim::SimWorld& world, bool quiet);
  void TickCountdown(const sim::SimWorld& world, bool quiet);
  void OnLevelUpPlayed(int playerId, int levels);
  void PlayUi(game::UiCue cue);
  void OnFootfall(platform::Vector3 point, float db);
  void OnLegLifted(bool right, platform::Vector3 point);
  void OnLegSettled(bool right);
  // The sets of clips a scene or room can play. Each set is made once, on
  // the frame the world first holds what plays it (a run, enemies, a boss:
  // all there from the tick their room is built), before that frame's cues,
  // so no cue of a fight waits for its clip; the music's stems are not in
  // any set and load on their first play.
  enum RoomSounds : std::uint32_t {
    EverySceneSounds = 1u << 0,  // spells, players, the run's beats, stings, clicks
    FightSounds = 1u << 1,       // enemies, hazards, deaths, a boss's shared beats
    WardenSounds = 1u << 2,      // the Warden's layers, also the Lich's and the Hound's cues
    ForgeSounds = 1u << 3,       // the Forge Colossus's layers, drone and slag
  };
  static std::uint32_t SoundsOf(std::string_view key) noexcept;
  static std::uint32_t SoundsFor(const sim::SimWorld* world) noexcept;
  // Makes the clips of the sets the world needs that are not made yet.
  void PrepareRoomSounds(const sim::SimWorld* world);
  std::uint32_t PreparedSounds() const noexcept { return _preparedSounds; }
  // One spell clip's data asked for per idle frame.
  void PrepareSpellAudio();
  static bool IsSpellAudio(std::string_view key) noexcept;
  Voice Drone() const noexcept { return _drone; }
  std::string_view DroneKey() const noexcept { return _droneKey; }
  Voice Leg(bool right) const noexcept { return right ? _legRight : _legLeft; }

  LoopTracker& Loops() noexcept { return *_loops; }
  MusicPlayer* Music() const noexcept { return _musicPlayer; }
  PayAudio* Pay() const noexcept { return _pay.get(); }
  PulseTracker& Pulses() noexcept { return _pulses; }
  CueMap& Map() noexcept { return _cues; }
  // What the frame driver holds between frames (tests and diagnostics).
  std::size_t PendingCount() const noexcept { return _pending.size(); }
  std::size_t HeldCount() const noexcept { return _holds.size(); }
  std::span<const CueCall> FrameCalls() const noexcept { return _frame; }
  // The local player's room-clear roll found in the frame's events, held
  // until the pay beat shows.
  const RollupStart& PayRoll() const noexcept { return _payRoll; }
  bool PayHeld() const noexcept { return _payHeld; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnAfterFrame() override;
  void OnDestroy() override;
  void OnFocus(bool focused) override;

 private:
  struct Held {
    double StopAt;
    Voice Handle;
    int Source;
  };

  platform::AudioGroup Group(std::string_view name) const;
  bool RunOver() const;
  void StopForQuiet();
  // The level-up notification of the bound world view, moved on a rebind.
  void BindLevelUps();
  void SubscribeFeet();
  void UnsubscribeFeet();

  // The scene's runner and views, or null once their scene has gone.
  game::SimRunner* Runner() const noexcept { return _runner.Get(); }
  WorldView* World() const noexcept { return _world.Get(); }
  platform::Camera* Camera() const noexcept { return _camera.Get(); }

  Setup _setup;
  platform::Ref<game::SimRunner> _runner;
  platform::Ref<WorldView> _world;
  platform::Ref<platform::Camera> _camera;
  VoicePool* _pool = nullptr;
  VoicePool* _previewPool = nullptr;
  std::unique_ptr<LoopTracker> _loops;
  MusicPlayer* _musicPlayer = nullptr;
  std::unique_ptr<PayAudio> _pay;
  platform::GameObject* _listener = nullptr;
  platform::AudioGroup _sfx, _stings, _ui, _music;
  platform::Random _jitter;
  VariantPicker _variants;
  CueMap _cues;
  std::vector<CueCall> _frame;
  std::vector<CueCall> _calls;
  PulseTracker _pulses;
  std::vector<std::pair<double, CueCall>> _pending;
  std::vector<Held> _holds;
  game::PresentationFrameGate _eventFrames;

  const sim::SimWorld* _lastWorld = nullptr;
  const game::GameLoop* _lastLoop = nullptr;
  std::int64_t _lastTick = -1;
  std::int64_t _lastPresentationGeneration = -1;
  bool _reseed = false;
  bool _terminal = false;
  bool _focused = true;
  bool _bootFading = false;
  bool _suppressed = false;
  // An end-aligned call plays at its own pitch, so its clip ends on its mark.
  bool _steadyPitch = false;
  bool _volumesApplied = false;
  bool _live = false;
  int _boundScene = 0;
  int _uiSounds = 0;
  std::size_t _preferences = 0;
  bool _subscribed = false;
  RollupStart _payRoll;
  bool _payHeld = false;

  Voice _drone;
  std::string_view _droneKey;
  bool _feetQuiet = true;
  Voice _legRight, _legLeft;
  int _countdownShown = -1;
  double _lastLevelUp = -1.0;
  std::uint32_t _preparedSounds = 0;
  const SoundBank* _preparedBank = nullptr;
  std::size_t _warmEntry = 0;
  std::size_t _warmClip = 0;
  platform::Ref<WorldView> _levelUpView;
  int _levelUpToken = 0;
  int _landedToken = 0, _liftedToken = 0, _settledToken = 0;
};

// Adds the scene's audio view beside the runner, with the stand-in bank and
// mixer; it merges into the live one when there is one.
AudioView& AddAudioPresentation(game::SimRunner* runner, WorldView* world,
                                platform::Camera* camera);

}  // namespace presentation

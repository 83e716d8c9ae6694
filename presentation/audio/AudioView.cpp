/*
 * Turns a game loop's events and state into sounds. StepFrame gathers cue calls in `_frame`,
 * PlayFrame thins them by key, and Dispatch fires each now or leaves it in `_pending` for
 * RunScheduled. Fired calls go through Play, which mixes a clip and takes a voice from `_pool`;
 * previews use a pool of their own. One live view sits in `s_instance`, and a later one hands it
 * its runner, world and camera and is destroyed. A new world, an ended run or suppressed
 * presentation clears scheduled work before anything else is played.
 */
#include "presentation/audio/AudioView.h"

#include <algorithm>
#include <cmath>

#include "game/cues/PresentationCueTiming.h"
#include "game/diagnostics/FrameSpikeProbe.h"
#include "game/overlays/UiSounds.h"
#include "game/profile/Preferences.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/audio/VoicePool.h"
#include "presentation/kit/DisplayOptions.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/runs/waves/WaveDirector.h"

namespace presentation {

namespace {

AudioView* s_instance = nullptr;

// Distance over the ground plane; height is left out, so a sound above or below the listener
// counts as near.
float Ground(platform::Vector3 a, platform::Vector3 b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

AudioView::AudioView(Setup setup)
    : _setup(std::move(setup)),
      _runner(_setup.Runner),
      _world(_setup.World),
      _camera(_setup.Camera),
      _jitter(platform::Random::Global().NextUInt()) {
  _frame.reserve(256);
  _calls.reserve(32);
  _pending.reserve(64);
  _holds.reserve(32);
}

// Only the registered view clears the pointer, because a merged duplicate is destroyed while the
// live one goes on.
AudioView::~AudioView() {
  if (s_instance == this) s_instance = nullptr;
}

AudioView* AudioView::Instance() noexcept { return s_instance; }
void AudioView::ForgetInstance() noexcept { s_instance = nullptr; }

double AudioView::Now() const { return Clock ? Clock() : platform::Time::UnscaledTimeAsDouble(); }

// The first view, or the same one again, is kept and tied to the active scene. Any other view
// passes its bindings to the live one and is told it was merged, which makes OnCreate destroy it.
AudioView::Arrival AudioView::Arrive(AudioView& view) {
  const int scene = platform::Lifecycle::ActiveScene();
  if (s_instance == nullptr || s_instance == &view) {
    s_instance = &view;
    view._boundScene = scene;
    return Arrival::Kept;
  }
  s_instance->Rebind(view.Runner(), view.World(), view.Camera(), scene);
  return Arrival::Merged;
}

// Points the live view at a new scene's objects. Clearing the last world and loop makes the next
// StepFrame that reaches its world check treat it as fresh, and storing the scene keeps OnFrame
// from ending the view.
void AudioView::Rebind(game::SimRunner* runner, WorldView* world, platform::Camera* camera,
                       int scene) {
  _runner = runner;
  _world = world;
  _camera = camera;
  _boundScene = scene;
  _lastWorld = nullptr;
  _lastLoop = nullptr;
  _cues.Reset();
  if (_loops) _loops->Reset();
  BindLevelUps();
}

void AudioView::OnCreate() {
  if (Arrive(*this) == Arrival::Merged) {
    platform::Destroy(GameObject());
    return;
  }
  // Set only on the view that was kept. OnEnable refuses without it, so a merged duplicate does
  // not subscribe while it waits to be destroyed.
  _live = true;
  // The object must survive a scene load for the next scene's view to find it and merge into it.
  GameObject().OutliveLoads();
  auto& voices = platform::GameObject::Create("Voices", &Transform());
  _pool = &voices.AddComponent<VoicePool>();
  _pool->Build(MainVoices);
  auto& preview = platform::GameObject::Create("Preview voices", &Transform());
  _previewPool = &preview.AddComponent<VoicePool>();
  _previewPool->Build(PreviewVoices);
  _loops = std::make_unique<LoopTracker>(*this);
  _pay = std::make_unique<PayAudio>(*this);
  _listener = &platform::GameObject::Create("Listener", &Transform());
  _sfx = Group("Sfx");
  _stings = Group("Stings");
  // Stings fall back to the Sfx group. The warnings below therefore ask for the group by name
  // again, since `_stings` no longer tells whether it was found.
  if (!_stings) _stings = _sfx;
  _ui = Group("UI");
  _music = Group("Music");
  if (!_setup.Bank)
    platform::Log::Warning("Audio", "AudioView has no sound bank; the game will be silent.", this);
  if (!_setup.Mixer) {
    platform::Log::Warning(
        "Audio",
        "AudioView has no mixer; sounds play ungrouped and the volume settings do nothing.", this);
  } else {
    if (!Group("Sfx"))
      platform::Log::Warning("Audio", "mixer group 'Sfx' not found; those sounds bypass the mixer.",
                             this);
    if (!Group("Stings"))
      platform::Log::Warning(
          "Audio", "mixer group 'Stings' not found; stings play on Sfx and do not duck.", this);
    if (!Group("UI"))
      platform::Log::Warning("Audio", "mixer group 'UI' not found; those sounds bypass the mixer.",
                             this);
    if (!Group("Music"))
      platform::Log::Warning("Audio",
                             "mixer group 'Music' not found; the music bypasses the mixer.", this);
  }
  auto& music = platform::GameObject::Create("Music", &Transform());
  _musicPlayer = &music.AddComponent<MusicPlayer>();
  // Holds a Ref rather than `this`, so the player's clock falls back to platform time if the view
  // has gone.
  _musicPlayer->Clock = [view = platform::Ref<AudioView>(this)] {
    return view ? view->Now() : platform::Time::UnscaledTimeAsDouble();
  };
  _musicPlayer->Build(_setup.Bank.get(), _music);
}

void AudioView::OnEnable() {
  if (!_live || _subscribed) return;
  _preferences = game::Preferences::AddChanged([this] { ApplyVolumes(); });
  _uiSounds = game::UiSounds::AddPlayed([this](game::UiCue cue) { PlayUi(cue); });
  _subscribed = true;
  BindLevelUps();
  SubscribeFeet();
}

void AudioView::OnDisable() {
  if (!_subscribed) return;
  game::Preferences::RemoveChanged(_preferences);
  game::UiSounds::RemovePlayed(_uiSounds);
  // Cleared before BindLevelUps, which reads the flag and drops its subscription only when it is
  // false.
  _subscribed = false;
  BindLevelUps();
  UnsubscribeFeet();
}

void AudioView::OnDestroy() {
  if (_subscribed) OnDisable();
  // A merged duplicate stops here, leaving the live view's pointer alone.
  if (s_instance != this) return;
  if (_loops) _loops->StopAll();
  s_instance = nullptr;
}

void AudioView::OnFocus(bool focused) {
  _focused = focused;
  ApplyVolumes();
}

// The last factor follows the boot fade: an opacity of 0.25 passes 0.75, and no fade passes 1.
void AudioView::ApplyVolumes() {
  AudioVolumes::Apply(_setup.Mixer.get(), &game::Preferences::Current(), _focused,
                      1.0f - BootFadeLevel::Opacity());
}

// Only an exact name counts among the mixer's matches. Without a mixer or such a group the handle
// is empty, and OnCreate tests for that.
platform::AudioGroup AudioView::Group(std::string_view name) const {
  if (!_setup.Mixer) return {};
  for (const AudioMixer::Group* group : _setup.Mixer->FindMatchingGroups(name))
    if (group->Name == name) return group->Handle;
  return {};
}

platform::AudioGroup AudioView::GroupFor(CueGroup group) const noexcept {
  switch (group) {
    case CueGroup::Sting:
      return _stings;
    case CueGroup::Ui:
      return _ui;
    case CueGroup::Music:
      return _music;
    default:
      return _sfx;
  }
}

// A random offset within plus or minus `amount`. The negated test also turns away NaN, and a zero
// amount draws nothing from the generator.
float AudioView::Spread(float amount) {
  if (!(amount > 0.0f)) return 0.0f;
  return _jitter.Range(-amount, amount);
}

bool AudioView::RunOver() const {
  const game::GameLoop* loop = Runner() != nullptr ? Runner()->Loop() : nullptr;
  if (loop == nullptr) return false;
  const sim::RunState* run = loop->World().Run.get();
  return run != nullptr && run->Over;
}

// The ear is the local player when it has a transform, then the camera, then this object, so there
// is a point to measure from even before a player appears.
platform::Vector3 AudioView::ListenerPoint() {
  if (World() != nullptr && Runner() != nullptr)
    if (platform::Transform* player = World()->PlayerTransform(Runner()->PlayerId()))
      return player->Position();
  if (Camera() != nullptr) return Camera()->Transform().Position();
  return Transform().Position();
}

// Finds the pan position and distance that SoundRules turns into a mix. A centred cue, a missing
// position or a missing camera gives the middle of the view at distance 0.
Mix AudioView::MixAt(CueMix mix, std::optional<platform::Vector3> at, int ownerId) {
  if (mix == CueMix::Centred || !at || Camera() == nullptr)
    return SoundRules::For(CueMix::Centred, ownerId, 0, 0.5f, 0.0f);
  const platform::Vector3 screen = Camera()->WorldToScreenPoint(*at);
  const platform::Rect rect = Camera()->PixelRect();
  // Screen x as a fraction of the camera's width: with X 0 and Width 1920, a point at 480 gives
  // 0.25. A zero width or a result that is not finite falls back to the middle.
  float viewportX = rect.Width > 0.0f ? (screen.x - rect.X) / rect.Width : 0.5f;
  if (!std::isfinite(viewportX)) viewportX = 0.5f;
  const float distance = Ground(*at, ListenerPoint());
  const int local = Runner() != nullptr ? Runner()->PlayerId() : 0;
  return SoundRules::For(mix, ownerId, local, viewportX, distance);
}

// Shared last step of Play and PlayMixed. Gains are summed in decibels and made linear once, while
// pitch is multiplied: a spread of 0.05 with a scale of 0.5 plays at 0.525.
Voice AudioView::Start(VoicePool& pool, bool duck, const CueSpec& spec,
                       const SoundBank::Entry& entry, const Mix& mix, float pitchScale,
                       float gainDb) {
  const float level = Spread(entry.VolumeJitterDb);
  const float spread = Spread(entry.PitchJitter);
  // The spread is drawn even when it is then dropped, so a steady call moves the generator on just
  // as an ordinary one does.
  const float pitch = _steadyPitch ? 0.0f : spread;
  const int variant = _variants.Pick(entry.Key, static_cast<int>(entry.Clips.size()));
  if (duck && spec.Group == CueGroup::Sting && _musicPlayer != nullptr) _musicPlayer->Duck();
  return pool.Play(spec, entry.Clips[static_cast<std::size_t>(variant)], GroupFor(spec.Group),
                   SoundRules::ToLinear(mix.GainDb + entry.VolumeDb + gainDb + level),
                   (1.0f + pitch) * pitchScale, mix.Pan);
}

// Plays a key through the main pool. An unbuilt pool, an unknown key, a key the bank lacks or a
// finished run gives Voice::None, so callers test Valid before keeping the handle.
Voice AudioView::Play(std::string_view key, std::optional<platform::Vector3> at, int ownerId,
                      float pitchScale, float gainDb) {
  if (_pool == nullptr) return Voice::None();
  const CueSpec* spec = CueCatalog::Find(key);
  if (spec == nullptr) return Voice::None();
  // Once the run is over only the death cue, the losing sting and interface sounds pass. Loops,
  // beats and late events need no check of their own.
  if (RunOver() && key != Cues::PlayerDeath && key != Cues::StingRunLose &&
      spec->Group != CueGroup::Ui)
    return Voice::None();
  const SoundBank::Entry* entry = nullptr;
  if (!_setup.Bank || !_setup.Bank->TryGet(key, entry)) return Voice::None();
  return Start(*_pool, true, *spec, *entry, MixAt(spec->Mix, at, ownerId), pitchScale, gainDb);
}

// Moves a sounding voice to a new position by mixing it again. The random volume offset from Start
// is not added, so repeated calls do not make the level flutter.
void AudioView::Place(Voice voice, std::string_view key, platform::Vector3 at, int ownerId,
                      float gainDb) {
  if (_pool == nullptr) return;
  const CueSpec* spec = CueCatalog::Find(key);
  const SoundBank::Entry* entry = nullptr;
  if (spec == nullptr || !_setup.Bank || !_setup.Bank->TryGet(key, entry)) return;
  const Mix mix = MixAt(spec->Mix, at, ownerId);
  _pool->Set(voice, SoundRules::ToLinear(mix.GainDb + entry->VolumeDb + gainDb), mix.Pan);
}

// Plays on the preview pool with the caller's own mix. It skips the run-over test and does not
// duck the music, and stopping the main pool leaves it sounding.
Voice AudioView::PlayMixed(std::string_view key, const Mix& mix, float pitchScale, float gainDb) {
  if (_previewPool == nullptr) return Voice::None();
  const CueSpec* spec = CueCatalog::Find(key);
  const SoundBank::Entry* entry = nullptr;
  if (spec == nullptr || !_setup.Bank || !_setup.Bank->TryGet(key, entry)) return Voice::None();
  return Start(*_previewPool, false, *spec, *entry, mix, pitchScale, gainDb);
}

void AudioView::SetMix(Voice voice, std::string_view key, const Mix& mix, float gainDb) {
  if (_previewPool == nullptr) return;
  const SoundBank::Entry* entry = nullptr;
  if (CueCatalog::Find(key) == nullptr || !_setup.Bank || !_setup.Bank->TryGet(key, entry)) return;
  _previewPool->Set(voice, SoundRules::ToLinear(mix.GainDb + entry->VolumeDb + gainDb), mix.Pan);
}

// Calls without a position count as distance 0, as near as a call can be when PlayFrame compares
// them.
float AudioView::DistanceTo(const CueCall& call, platform::Vector3 listener) const {
  if (!call.Positional) return 0.0f;
  return Ground(game::SimSpace::ToWorld(call.Position, 0.0f), listener);
}

// Scheduled calls are dropped along with the sounding voices; left in `_pending`, they would fire
// once frames run normally again.
void AudioView::StopForQuiet() {
  if (_loops) _loops->StopAll();
  ClearScheduled();
  if (_pool != nullptr) _pool->StopAll();
}

void AudioView::OnFrame() {
  if (s_instance != this) return;
  // A scene loaded without an audio view of its own ends the live one.
  if (platform::Lifecycle::ActiveScene() != _boundScene) {
    platform::Destroy(GameObject());
    return;
  }
  StepFrame();
}

void AudioView::OnAfterFrame() {
  if (s_instance == this && _listener != nullptr)
    _listener->Transform().SetPosition(ListenerPoint());
}

void AudioView::StepFrame() {
  if (s_instance != this) return;
  const auto timing = game::FrameSpikeProbe::Measure(game::FrameKind::Audio);
  const bool fading = BootFadeLevel::Opacity() > 0.0f;
  // `_bootFading` holds the previous frame's answer, so volumes are applied once more on the frame
  // after the fade ends. Without that they would stay at the last faded level.
  if (fading || _bootFading || !_volumesApplied) {
    _bootFading = fading;
    _volumesApplied = true;
    ApplyVolumes();
  }
  game::SimRunner* runner = Runner();
  game::GameLoop* loop = runner != nullptr ? runner->Loop() : nullptr;
  // Comes before the early return, so the every-scene sounds are made even while there is no loop.
  PrepareRoomSounds(loop != nullptr ? &loop->World() : nullptr);
  if (loop == nullptr || _pool == nullptr) return;
  if (runner->PresentationSuppressed()) {
    // The music's state may be out of date when presentation returns, so it is seeded again then.
    _reseed = true;
    StopForQuiet();
    _pay->Stop();
    _payHeld = false;
    return;
  }
  const sim::SimWorld& world = loop->World();
  // The same world object can be presented anew, so the generation is compared as well as the two
  // pointers. Fresh drops scheduled calls, loops and the held pay roll, which belong to what was
  // shown before.
  const bool fresh = &world != _lastWorld || loop != _lastLoop ||
                     loop->PresentationGeneration() != _lastPresentationGeneration;
  const bool eventsNew = _eventFrames.TryTake(loop);
  _lastWorld = &world;
  _lastLoop = loop;
  _lastTick = world.Tick;
  _lastPresentationGeneration = loop->PresentationGeneration();
  const double now = Now();
  if (fresh) {
    _terminal = false;
    _pulses.Clear();
    _payHeld = false;
    _pay->Stop();
    _cues.Reset();
    ClearScheduled();
    _loops->Reset();
  }
  const bool catchingUp = runner->ObserverCatchingUp();
  if (world.Run != nullptr && world.Run->Over) {
    // The stop runs once, on the first frame that sees the run over. Repeating it would cut off
    // the death and losing sounds started below.
    if (!_terminal) {
      _terminal = true;
      StopForQuiet();
      _payHeld = false;
      _pay->Stop();
      _frame.clear();
      _calls.clear();
      if (_musicPlayer != nullptr) _musicPlayer->Director.RunEnded();
    }
    // After the end only deaths and the run's end are turned into cues, at age 0 so they start
    // from the beginning. The return below keeps loops, music ticks and the drone from running on.
    if (eventsNew && !catchingUp) {
      _frame.clear();
      const CueMap::FindEffect find = [loop](int id) { return loop->FindEffect(id); };
      for (const sim::SimEvent& e : loop->FrameEvents()) {
        if (e.Type != sim::SimEventType::PlayerDied && e.Type != sim::SimEventType::RunEnded)
          continue;
        _calls.clear();
        _cues.For(e, &world, find, runner->PlayerId(), _calls);
        for (const CueCall& call : _calls) _frame.push_back(call.AtAge(0.0f));
      }
      PlayFrame();
    }
    return;
  }
  if (catchingUp) {
    _reseed = true;
    _calls.clear();
    // Counts keep pace without a sound, so no burst follows the catch-up.
    _pulses.Step(world.Effects, world.Tick, true, _calls, 0, &world);
  } else {
    // Seeded before the events are read, so a room start or clear in this same frame acts on a
    // director already set for the room.
    if (fresh || _reseed) SeedMusic(world);
    _reseed = false;
    if (eventsNew) PlayEvents(*loop, world);
    // Frames with no events to sound are used to load spell clips, one at most.
    if (!eventsNew || loop->FrameEvents().empty()) PrepareSpellAudio();
  }
  EveryFrame(*loop, world, now);
}

void AudioView::PlayEvents(game::GameLoop& loop, const sim::SimWorld& world) {
  // Also for a caller that drives the frame's steps itself (RunSound).
  PrepareRoomSounds(&world);
  const std::span<const sim::SimEvent> events = loop.FrameEvents();
  _cues.BeginFrame(events, &world);
  _frame.clear();
  const int local = Runner() != nullptr ? Runner()->PlayerId() : 0;
  const game::GameLoop* lookup = &loop;
  const CueMap::FindEffect find = [lookup](int id) { return lookup->FindEffect(id); };
  for (int i = 0; i < static_cast<int>(events.size()); ++i) {
    const sim::SimEvent& e = events[static_cast<std::size_t>(i)];
    if (e.Type == sim::SimEventType::EffectSpawned) {
      if (const sim::EffectState* effect = world.FindEffect(e.Subject)) _loops->Spawned(*effect);
    } else if (e.Type == sim::SimEventType::EffectEnded) {
      _loops->Ended(e.Subject);
    } else if (e.Type == sim::SimEventType::PlayerRevived) {
      _loops->Revived(e.Subject);
    }
    // Runs before this event's own cues are added: a death removes what its source queued earlier
    // in the frame, yet its own death cue stays.
    InterruptSource(e);
    if (_musicPlayer != nullptr && (world.Run == nullptr || world.Run->Practice == nullptr)) {
      MusicDirector& director = _musicPlayer->Director;
      if (e.Type == sim::SimEventType::RoomCleared)
        director.RoomCleared();
      else if (e.Type == sim::SimEventType::RunEnded)
        director.RunEnded();
      else if (e.Type == sim::SimEventType::RoomStarted)
        director.RoomStarted(ThemeOf(world));
    }
    _calls.clear();
    _cues.For(e, &world, find, local, _calls);
    // A guest's event taken from an authority batch is as old as its own
    // tick behind what is shown, so a late cue starts part-way or not at all.
    const float age = loop.PresentationEventAge(i);
    for (const CueCall& call : _calls) _frame.push_back(call.AtAge(age));
  }
  _pulses.Step(world.Effects, world.Tick, false, _frame,
               PulseTracker::GuestLag(loop.OwnsSimulation(), world.Tick, loop.FriendlyTick()),
               &world);
  // Done before PlayFrame, so it reaches only calls and voices left from earlier frames, not those
  // this frame is about to schedule.
  for (const int id : _pulses.Cancelled()) DropScheduled(id);
  PlayFrame();
  const sim::RunPlayer* member = world.Run != nullptr ? world.Run->For(local) : nullptr;
  RollupStart roll;
  // The roll is only stored here; PlayClearBeats begins it when the beat clock says the pay is
  // shown.
  if (ClearRollup::Start(events, local, member, roll)) {
    _payRoll = roll;
    _payHeld = true;
  }
}

// Silences what a source had coming when it dies, sinks or has its telegraph cancelled. A stagger
// or daze counts only with an amount above zero, and subject 0 interrupts nothing. Both this
// frame's calls and the scheduled ones are removed.
void AudioView::InterruptSource(const sim::SimEvent& e) {
  using T = sim::SimEventType;
  const bool interrupts =
      e.Type == T::EnemyDied || e.Type == T::TelegraphCancelled || e.Type == T::BossSank ||
      ((e.Type == T::BossStaggered || e.Type == T::BossDazed) && e.Amount > sim::SimScalar::Zero);
  if (!interrupts || e.Subject == 0) return;
  std::erase_if(_frame, [&e](const CueCall& call) { return call.Source == e.Subject; });
  DropScheduled(e.Subject);
}

void AudioView::DropScheduled(int source) {
  std::erase_if(_pending, [source](const auto& entry) { return entry.second.Source == source; });
  // Walked from the back so that erasing does not disturb the entries still to visit: with five
  // holds, removing index 2 leaves 1 and 0 where they were.
  for (std::size_t i = _holds.size(); i-- > 0;) {
    if (_holds[i].Source != source) continue;
    if (_pool != nullptr) _pool->FadeOut(_holds[i].Handle, InterruptFadeSeconds);
    _holds.erase(_holds.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Reduces the frame to one call per key before playing. The ear is read once, so the calls are
// compared from the same point.
void AudioView::PlayFrame() {
  if (_frame.empty()) return;
  const platform::Vector3 ear = ListenerPoint();
  const platform::Vector3* earAt = &ear;
  const int local = Runner() != nullptr ? Runner()->PlayerId() : 0;
  SoundRules::OnePerKey(
      _frame, [this, earAt](const CueCall& call) { return DistanceTo(call, *earAt); }, local);
  for (const CueCall& call : _frame) Dispatch(call);
}

// Measures the entry's first clip. `seconds` is zero on failure, so Dispatch can pass it on either
// way.
bool AudioView::TryClipSeconds(std::string_view key, float& seconds) const {
  seconds = 0.0f;
  const SoundBank::Entry* entry = nullptr;
  if (!_setup.Bank || !_setup.Bank->TryGet(key, entry) || entry->Clips.empty()) return false;
  seconds = static_cast<float>(entry->Clips.front()->Seconds());
  return true;
}

void AudioView::Dispatch(const CueCall& call) {
  float clipSeconds = 0.0f;
  const bool playable = TryClipSeconds(call.Key, clipSeconds);
  CueCall timed;
  float wait = 0.0f;
  // The clip's length matters only to a call that must end on its mark, so others pass 0. A
  // refusal means there is nothing to play.
  if (!game::PresentationCueTiming::TryTime(call, playable, call.AlignEnd ? clipSeconds : 0.0f,
                                            timed, wait))
    return;
  // Fire reads this flag to hold the pitch steady and to seek, so it is carried over to the timed
  // copy.
  timed.AlignEnd = call.AlignEnd;
  if (wait == 0.0f)
    Fire(timed, 0.0f);
  else
    _pending.emplace_back(Now() + wait, timed);
}

// `late` is how many seconds past its due time the call is fired. For an end-aligned call it is
// scaled by pitch into clip time: 0.1 seconds late at pitch 1.5 starts 0.15 seconds into the clip.
void AudioView::Fire(const CueCall& call, float late) {
  // A held call whose whole hold has already passed is not started: a hold of 0.5 fired 0.5 late
  // has nothing left to sound.
  if (call.Hold > 0.0f && call.Hold - late <= 0.0f) return;
  std::optional<platform::Vector3> at;
  if (call.Positional) at = game::SimSpace::ToWorld(call.Position, 0.0f);
  // Random pitch would change how long the clip lasts and move its end off the mark. The flag
  // covers just this Play and is reset straight after, so other sounds keep their spread.
  _steadyPitch = call.AlignEnd;
  const Voice voice = Play(call.Key, at, call.Owner, call.Pitch, call.GainDb);
  _steadyPitch = false;
  // Started a little late, it starts as far in, so it still ends on its mark.
  if (call.AlignEnd && late > 0.0f && voice.Valid() && _pool != nullptr)
    _pool->Seek(voice, static_cast<double>(late * call.Pitch));
  // The stop is counted from the due time, not from now: a hold of 0.5 started 0.1 late ends 0.4
  // seconds from now.
  if (call.Hold > 0.0f && voice.Valid())
    _holds.push_back(Held{Now() + call.Hold - late, voice, call.Source});
}

void AudioView::RunScheduled(double now) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _pending.size(); ++i) {
    if (_pending[i].first <= now) {
      const auto [due, call] = _pending[i];
      Fire(call, static_cast<float>(now - due));
    } else {
      _pending[kept++] = _pending[i];
    }
  }
  _pending.resize(kept);
  kept = 0;
  for (std::size_t i = 0; i < _holds.size(); ++i) {
    if (_holds[i].StopAt <= now) {
      if (_pool != nullptr) _pool->FadeOut(_holds[i].Handle, InterruptFadeSeconds);
    } else {
      _holds[kept++] = _holds[i];
    }
  }
  _holds.resize(kept);
}

// Held voices are stopped outright, not faded as in DropScheduled. The pool is checked because
// there may be none yet, but both lists are emptied regardless.
void AudioView::ClearScheduled() {
  _pending.clear();
  if (_pool != nullptr)
    for (const Held& held : _holds) _pool->Stop(held.Handle);
  _holds.clear();
}

// Steps what runs with or without new events. While catching up, scheduled calls are discarded and
// the music is not ticked, but the drone, countdown and beats still run with quiet set, so their
// state keeps pace.
void AudioView::EveryFrame(game::GameLoop& loop, const sim::SimWorld& world, double now) {
  const bool catchingUp = Runner() != nullptr && Runner()->ObserverCatchingUp();
  _loops->Update(loop, catchingUp);
  if (catchingUp)
    ClearScheduled();
  else
    RunScheduled(now);
  if (!catchingUp) TickMusic(world, now);
  TickDrone(world, catchingUp);
  TickCountdown(world, catchingUp);
  PlayClearBeats(world, now, catchingUp);
  _pay->Update(now);
}

void AudioView::PlayClearBeats(const sim::SimWorld& world, double now, bool quiet) {
  if (Runner() == nullptr) return;
  const game::ClearBeatClock& beats = Runner()->ClearBeats();
  // The hold is released even when quiet, so a payout shown during a catch-up is skipped rather
  // than played late.
  if (_payHeld && beats.PayShownFor(&world)) {
    _payHeld = false;
    if (!quiet) _pay->Begin(_payRoll, now);
  }
  if (quiet) return;
  if (beats.Started(game::ClearBeat::Doors)) Play(Cues::RunDoorsOpen, std::nullopt, 0, 1.0f, 0.0f);
  if (beats.Started(game::ClearBeat::Service) && world.Run != nullptr)
    Play(world.Run->Type() == sim::RoomType::Shop ? "run.merchant_open" : "run.campfire_lit",
         std::nullopt, 0, 1.0f, 0.0f);
}

sim::RoomTheme AudioView::ThemeOf(const sim::SimWorld& world) noexcept {
  if (world.Run == nullptr || world.Run->Layout == nullptr) return sim::RoomTheme::Sanctum;
  return world.Run->Layout->Theme;
}

// Sets the director outright instead of by events. Hub mode and practice runs both take the hub's
// music, other runs go by theme, phase and whether they are over, and with no run outside the hub
// the director is left as it is.
void AudioView::SeedMusic(const sim::SimWorld& world) {
  if (_musicPlayer == nullptr) return;
  MusicDirector& director = _musicPlayer->Director;
  if (Runner() != nullptr && Runner()->Mode() == game::SceneMode::Hub) {
    director.SeedHub();
    return;
  }
  const sim::RunState* run = world.Run.get();
  if (run == nullptr) return;
  if (run->Practice != nullptr) {
    director.SeedHub();
    return;
  }
  director.SeedRun(ThemeOf(world), run->Phase, run->Over);
}

void AudioView::TickMusic(const sim::SimWorld& world, double now) {
  if (_musicPlayer == nullptr) return;
  MusicDirector& director = _musicPlayer->Director;
  // Set before the run is checked, so a boss is reported even in a world without a run.
  director.SetBoss(world.Warden != nullptr || world.Boss != nullptr);
  const sim::RunState* run = world.Run.get();
  if (run == nullptr) return;
  bool pressured = false;
  // Pressure is worked out only while the room is being fought; in other phases the director is
  // told false.
  if (run->Phase == sim::RoomPhase::Fighting) {
    int living = 0;
    // Sums the prices of living enemies, not their number, so the total is in the same measure as
    // the wave's budget.
    for (const auto& enemy : world.Enemies)
      if (enemy != nullptr && enemy->Alive()) living += enemy->Price;
    int budget = 0;
    if (const sim::WaveDirector* waves = world.Director()) {
      // A wave index outside the list leaves the budget at 0 instead of reading past the end.
      const int wave = waves->Wave();
      if (wave >= 0 && wave < waves->WaveCount())
        budget = waves->WaveBudgets()[static_cast<std::size_t>(wave)];
    }
    // The worst health share among living players: 40 of 100 and 90 of 120 give 0.4. With no
    // living player it stays 1, and the test on MaxHealth avoids dividing by zero.
    double lowest = 1.0;
    for (const auto& player : world.Players)
      if (player != nullptr && player->Alive() && player->MaxHealth > sim::SimScalar::Zero)
        lowest = std::min(lowest, sim::ToDouble(player->Health) / sim::ToDouble(player->MaxHealth));
    pressured = MusicDirector::Pressured(living, budget, lowest);
  }
  director.Tick(now, pressured);
}

// When a live view exists already, OnCreate merges this one into it: the runner, world and camera
// are handed over, while the live view keeps its own bank and mixer.
AudioView& AddAudioPresentation(game::SimRunner* runner, WorldView* world,
                                platform::Camera* camera) {
  auto& object = platform::GameObject::Create("Audio View");
  return object.AddComponent<AudioView>(AudioView::Setup{
      .Runner = runner,
      .World = world,
      .Camera = camera,
      .Bank = StandInSounds::Bank(),
      .Mixer = StandInSounds::Mixer(),
  });
}

}  // namespace presentation

/*
 * Turns a preview world's events into sound on the audio host's preview pool. Each Step gathers
 * the frame's cues from events and pulses, thins them, and passes them to Dispatch, which fires
 * them at once or queues them against the preview's own clock. RunScheduled later fires queued
 * cues and fades held voices whose time is up. Play records each voice it starts, so that Stop can
 * silence them all. Step must follow the world's advance, since it reads that frame's events.
 */
#include "presentation/preview/PreviewAudio.h"

#include <algorithm>
#include <cmath>

#include "game/cues/PresentationCueTiming.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/render/Camera.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/SoundBank.h"
#include "presentation/audio/VoicePool.h"
#include "presentation/kit/CueCatalog.h"
#include "presentation/preview/PreviewSandbox.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"

namespace presentation {

// Shared by all previews and empty unless someone sets it, so Play tests it before calling.
std::function<void(std::string_view)> PreviewAudio::Played;

namespace {

float Ground(platform::Vector3 a, platform::Vector3 b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

PreviewAudio::PreviewAudio(AudioView& host, PreviewSandbox& sandbox, Heard heard)
    : _host(host), _sandbox(sandbox), _heard(heard), _loops(*this) {
  _frame.reserve(64);
  _calls.reserve(16);
  _pending.reserve(32);
  _holds.reserve(16);
  // Play prunes once the list exceeds PruneAbove, before adding, so it normally tops out at 65
  // entries and this room avoids regrowth.
  _mine.reserve(PruneAbove + 1);
}

// The voices belong to the host's pool, not to this object, and would otherwise play on after it.
PreviewAudio::~PreviewAudio() { Stop(); }

int PreviewAudio::AudibleCard(int selection, bool locked, int cards) noexcept {
  return !locked && selection >= 0 && selection < cards ? selection : -1;
}

std::unique_ptr<PreviewAudio> PreviewAudio::Create(PreviewSandbox& sandbox, Heard heard) {
  AudioView* host = AudioView::Instance();
  if (host == nullptr || host->PreviewPool() == nullptr) return nullptr;
  return std::make_unique<PreviewAudio>(*host, sandbox, heard);
}

void PreviewAudio::SetAudible(bool audible) {
  if (audible == _audible) return;
  // Set before Stop, so that Play already refuses new voices when sound is being turned off.
  _audible = audible;
  Stop();
}

// The host is held by a reference that can go null, so callers check the result each time.
VoicePool* PreviewAudio::Pool() {
  AudioView* host = _host.Get();
  return host != nullptr ? host->PreviewPool() : nullptr;
}

platform::Vector3 PreviewAudio::ListenerPoint() { return _sandbox.CasterPosition(); }

Mix PreviewAudio::MixFor(std::string_view key, std::optional<platform::Vector3> at, int ownerId) {
  const CueSpec* spec = CueCatalog::Find(key);
  const platform::Camera* camera = _sandbox.SandboxCamera();
  // This centred mix stands when the cue is unknown or centred, has no position, or there is no
  // camera.
  Mix mix = SoundRules::For(CueMix::Centred, 0, 0, 0.5f, 0.0f);
  if (spec != nullptr && spec->Mix != CueMix::Centred && at && camera != nullptr) {
    const platform::Vector3 screen = camera->WorldToScreenPoint(*at);
    const platform::Rect rect = camera->PixelRect();
    // Screen pixels become a 0 to 1 position across the camera's rectangle: x 300 in one starting
    // at 100 and 400 wide gives 0.5. A rectangle without width, or a result that is not finite,
    // also falls back to the middle.
    float viewportX = rect.Width > 0.0f ? (screen.x - rect.X) / rect.Width : 0.5f;
    if (!std::isfinite(viewportX)) viewportX = 0.5f;
    const int local = _sandbox.Preview() != nullptr ? _sandbox.Preview()->PlayerId() : 0;
    mix = SoundRules::For(spec->Mix, ownerId, local, viewportX, Ground(*at, ListenerPoint()));
  }
  // A card preview loses its left-right placement, but the rest of the computed mix, such as its
  // gain, still applies.
  if (_heard == Heard::Card) {
    mix.GainDb += QuietDb;
    mix.Pan = 0.0f;
  }
  return mix;
}

Voice PreviewAudio::Play(std::string_view key, std::optional<platform::Vector3> at, int ownerId,
                         float pitchScale, float gainDb) {
  AudioView* host = _host.Get();
  if (!_audible || host == nullptr) return Voice::None();
  const Voice voice = host->PlayMixed(key, MixFor(key, at, ownerId), pitchScale, gainDb);
  if (!voice.Valid()) return voice;
  if (Played) Played(key);
  // Forgets voices the pool no longer owns, so that a long preview does not pile up finished ones.
  if (_mine.size() > PruneAbove) {
    const VoicePool* pool = host->PreviewPool();
    std::erase_if(_mine, [pool](Voice v) { return pool == nullptr || !pool->Owns(v); });
  }
  _mine.push_back(voice);
  return voice;
}

void PreviewAudio::Place(Voice voice, std::string_view key, platform::Vector3 at, int ownerId,
                         float gainDb) {
  if (AudioView* host = _host.Get()) host->SetMix(voice, key, MixFor(key, at, ownerId), gainDb);
}

float PreviewAudio::DistanceTo(const CueCall& call, platform::Vector3 listener) const {
  // A cue without a position counts as being at the listener.
  if (!call.Positional) return 0.0f;
  return Ground(game::SimSpace::ToWorld(call.Position, 0.0f), listener);
}

void PreviewAudio::Step(game::GameLoop& loop, int casterId, float seconds) {
  if (!_audible) return;
  // Advanced first, so that waits and holds set during this step are measured from its end.
  _now += seconds;
  const sim::SimWorld& world = loop.World();
  const std::span<const sim::SimEvent> events = loop.FrameEvents();
  _cues.BeginFrame(events, &world);
  _frame.clear();
  const game::GameLoop* lookup = &loop;
  const CueMap::FindEffect find = [lookup](int id) { return lookup->FindEffect(id); };
  // Ends the event binding even if the loop below is left by an exception. On the normal path the
  // explicit call after the loop has already ended it, before the pulses read the current world.
  struct Unbind {
    game::GameLoop& Loop;
    ~Unbind() { Loop.EndPresentationEvent(); }
  } unbind{loop};
  for (int i = 0; i < static_cast<int>(events.size()); ++i) {
    const sim::SimEvent& e = events[static_cast<std::size_t>(i)];
    loop.BindPresentationEvent(i);
    // Cues are resolved against the world bound to the event where there is one, and against the
    // current world otherwise.
    const sim::SimWorld* eventWorld = loop.EventWorld() != nullptr ? loop.EventWorld() : &world;
    if (e.Type == sim::SimEventType::EffectSpawned) {
      const sim::EffectState* effect = loop.EventWorld() != nullptr
                                           ? loop.EventWorld()->FindEffect(e.Subject)
                                           : loop.FindEffect(e.Subject);
      if (effect != nullptr) _loops.Spawned(*effect);
    } else if (e.Type == sim::SimEventType::EffectEnded) {
      _loops.Ended(e.Subject);
    } else if (e.Type == sim::SimEventType::EnemyDied) {
      // Runs before this event's own cues are added, so the death cuts what the enemy had sounding
      // or queued but not the cues of the death itself.
      Interrupt(e.Subject);
    }
    _calls.clear();
    _cues.For(e, eventWorld, find, casterId, _calls);
    const float age = loop.PresentationEventAge(i);
    for (const CueCall& call : _calls) _frame.push_back(call.AtAge(age));
  }
  loop.EndPresentationEvent();
  _pulses.Step(world.Effects, world.Tick, false, _frame, 0, &world);
  // Done once all events are gathered, so that cues collected this frame from a cancelled source
  // are dropped too.
  for (const int id : _pulses.Cancelled()) Interrupt(id);
  if (!_frame.empty()) {
    const platform::Vector3 ear = ListenerPoint();
    const platform::Vector3* earAt = &ear;
    // Thinning needs the whole frame's list, so nothing is dispatched before this point.
    SoundRules::OnePerKey(
        _frame, [this, earAt](const CueCall& call) { return DistanceTo(call, *earAt); }, casterId);
    // Interrupt erases from this list and must not be called from within this loop.
    for (const CueCall& call : _frame) Dispatch(call);
  }
  _loops.Update(loop, false);
  RunScheduled();
}

void PreviewAudio::Dispatch(const CueCall& call) {
  float clipSeconds = 0.0f;
  const AudioView* host = _host.Get();
  const bool playable = host != nullptr && host->TryClipSeconds(call.Key, clipSeconds);
  CueCall timed;
  float wait = 0.0f;
  // The clip's length is only passed for cues aligned by their end; others pass 0. A refused cue
  // is dropped.
  if (!game::PresentationCueTiming::TryTime(call, playable, call.AlignEnd ? clipSeconds : 0.0f,
                                            timed, wait))
    return;
  if (wait == 0.0f)
    Fire(timed, 0.0f);
  else
    _pending.emplace_back(_now + wait, timed);
}

void PreviewAudio::Fire(const CueCall& call, float late) {
  // Late is how far past its due time the cue fires. A hold of 0.5 fired 0.1 late ends 0.4 from
  // now, as it would have on time; one that has already run out is not started.
  if (call.Hold > 0.0f && call.Hold - late <= 0.0f) return;
  std::optional<platform::Vector3> at;
  if (call.Positional) at = game::SimSpace::ToWorld(call.Position, 0.0f);
  const Voice voice = Play(call.Key, at, call.Owner, call.Pitch, call.GainDb);
  if (call.Hold > 0.0f && voice.Valid())
    _holds.push_back(Held{_now + call.Hold - late, voice, call.Source});
}

void PreviewAudio::RunScheduled() {
  for (std::size_t i = 0; i < _pending.size();) {
    if (_pending[i].first <= _now) {
      // Copied out before the erase, which would invalidate a reference. The index stays put
      // because the next entry slides into its place.
      const CueCall call = _pending[i].second;
      const double due = _pending[i].first;
      _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
      Fire(call, static_cast<float>(_now - due));
    } else {
      ++i;
    }
  }
  for (std::size_t i = 0; i < _holds.size();) {
    if (_holds[i].EndsAt <= _now) {
      FadeOut(_holds[i].Handle);
      _holds.erase(_holds.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void PreviewAudio::FadeOut(Voice voice) {
  if (VoicePool* pool = Pool()) pool->FadeOut(voice, FadeSeconds);
}

void PreviewAudio::Interrupt(int source) {
  // Zero stands for no source here; without this test, every cue carrying 0 would be cut together.
  if (source == 0) return;
  std::erase_if(_frame, [source](const CueCall& call) { return call.Source == source; });
  std::erase_if(_pending, [source](const auto& entry) { return entry.second.Source == source; });
  // Walks backwards so that erasing does not skip an entry. Voices played without a hold are not
  // listed here and run on.
  for (std::size_t i = _holds.size(); i-- > 0;) {
    if (_holds[i].Source != source) continue;
    FadeOut(_holds[i].Handle);
    _holds.erase(_holds.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Cuts voices at once, where Interrupt fades them. The clock keeps running, which is harmless as
// nothing scheduled is left to compare with it.
void PreviewAudio::Stop() {
  _loops.StopAll();
  _pending.clear();
  _holds.clear();
  if (VoicePool* pool = Pool())
    for (const Voice voice : _mine) pool->Stop(voice);
  _mine.clear();
}

}  // namespace presentation

// The audio view's sounds of state and of other parts of the program: the
// boss drone, countdown ticks, the level-up sting, interface clicks, the
// Forge Colossus's feet, the making of a room's clips as it is built and the
// loading of spell clips on idle frames.
#include <array>

#include "platform/audio/Audio.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/VoicePool.h"
#include "presentation/bosses/forge/ForgeFootfalls.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/WardenState.h"

namespace presentation {

namespace {

// By `UiCue` value, None first.
constexpr std::array<std::string_view, 8> UiKeys = {
    std::string_view{}, Cues::UiHover,   Cues::UiClick,     Cues::UiConfirm,
    Cues::UiBack,       Cues::UiRefused, Cues::UiTreeHover, Cues::UiTreePlan};

// The cue's value indexes the table directly, so the table must keep the enum's order. None and
// values past the end both give an empty key, which PlayUi takes as silence.
std::string_view UiKey(game::UiCue cue) {
  const auto index = static_cast<std::size_t>(cue);
  return index < UiKeys.size() ? UiKeys[index] : std::string_view{};
}

}  // namespace

// Keeps at most one level-up subscription, on the current world view. Without `_subscribed` the
// wanted view is null, so the same call that binds on enable also unbinds on disable, and a
// repeated call for the same view changes nothing.
void AudioView::BindLevelUps() {
  WorldView* wanted = _subscribed ? World() : nullptr;
  if (WorldView* bound = _levelUpView.Get()) {
    if (bound == wanted) return;
    bound->RemoveLevelUpPlayed(_levelUpToken);
  }
  _levelUpView = wanted;
  _levelUpToken = 0;
  if (wanted != nullptr)
    _levelUpToken = wanted->AddLevelUpPlayed(
        [this](int playerId, int levels) { OnLevelUpPlayed(playerId, levels); });
}

// The three events belong to ForgeFootfalls rather than to an instance, and the handlers capture
// this view, so each token is kept for UnsubscribeFeet to remove when the view is disabled.
void AudioView::SubscribeFeet() {
  _landedToken = ForgeFootfalls::Landed.Add(
      [this](platform::Vector3 point, float db) { OnFootfall(point, db); });
  _liftedToken = ForgeFootfalls::Lifted.Add(
      [this](bool right, platform::Vector3 point) { OnLegLifted(right, point); });
  _settledToken = ForgeFootfalls::Settled.Add([this](bool right) { OnLegSettled(right); });
}

void AudioView::UnsubscribeFeet() {
  ForgeFootfalls::Landed.Remove(_landedToken);
  ForgeFootfalls::Lifted.Remove(_liftedToken);
  ForgeFootfalls::Settled.Remove(_settledToken);
}

// Keeps one boss drone in step with the world, the Warden's taking precedence over the Forge
// boss's. A change of wanted key, including to none, fades the old voice and forgets it before
// another is started.
void AudioView::TickDrone(const sim::SimWorld& world, bool quiet) {
  std::string_view wanted;
  if (world.Warden != nullptr)
    wanted = Cues::WardenDrone;
  else if (world.Boss != nullptr && world.Boss->Kind == sim::EnemyKind::ForgeBoss)
    wanted = Cues::ForgeDrone;
  if (_drone.Valid()) {
    // A voice the pool no longer owns is forgotten without a fade, since the handle no longer
    // stands for this drone.
    const bool owned = _pool != nullptr && _pool->Owns(_drone);
    if (owned && _droneKey != wanted) _pool->FadeOut(_drone, DroneFadeSeconds);
    if (!owned || _droneKey != wanted) {
      _drone = Voice::None();
      _droneKey = {};
    }
  }
  // Quiet only holds back a new drone; one already sounding goes on. If Play yields no voice, the
  // key stays unset and the next call tries again.
  if (!wanted.empty() && !_drone.Valid() && !quiet) {
    _drone = Play(wanted, std::nullopt, 0, wanted == Cues::WardenDrone ? 0.5f : 1.0f, 0.0f);
    if (_drone.Valid()) _droneKey = wanted;
  }
  // Kept for the footfall handlers, which are called by events and get no quiet argument.
  _feetQuiet = quiet;
}

// Follows the door countdown during a run and the start countdown in the hub. An end tick of zero
// means no countdown there, and if the music had already begun to leave it is seeded back to the
// hub.
void AudioView::TickCountdown(const sim::SimWorld& world, bool quiet) {
  MusicDirector* director = _musicPlayer != nullptr ? &_musicPlayer->Director : nullptr;
  const sim::HubState* hub = world.Run == nullptr ? world.Hub() : nullptr;
  int end = 0;
  if (world.Run != nullptr) {
    end = world.Run->DoorCountdownEndTick;
  } else if (hub != nullptr) {
    end = hub->CountdownEndTick;
    // A start countdown was cancelled.
    if (end == 0 && director != nullptr && director->State == MusicState::Leaving)
      director->SeedHub();
  }
  // Asked before `quiet` is looked at, so the count is followed in silence and the music can still
  // leave on the last one.
  if (!SoundRules::CountdownTicks(end, static_cast<int>(world.Tick), _countdownShown)) return;
  if (!quiet) Play(Cues::RunVoteCount, std::nullopt, 0, 1.0f, 0.0f);
  if (hub != nullptr && _countdownShown == 1 && director != nullptr) director->Leaving();
}

// Sounds only for the local player, and not while presentation is suppressed.
void AudioView::OnLevelUpPlayed(int playerId, int /*levels*/) {
  const game::SimRunner* runner = Runner();
  if (runner == nullptr || playerId != runner->PlayerId() || runner->PresentationSuppressed())
    return;
  const double now = Now();
  // A burst of level-ups makes one sound.
  if (_lastLevelUp >= 0.0 && now - _lastLevelUp < LevelUpGapSeconds) return;
  // Recorded only when a sound is let through, so the gap runs from the last sting, not the last
  // level-up. With a gap of 1 second, level-ups at 0, 0.6 and 1.1 would sound the first and third.
  _lastLevelUp = now;
  Play(Cues::StingLevelUp, std::nullopt, 0, 1.0f, 0.0f);
}

void AudioView::PlayUi(game::UiCue cue) {
  const std::string_view key = UiKey(cue);
  if (!key.empty()) Play(key, std::nullopt, 0, 1.0f, 0.0f);
}

void AudioView::OnFootfall(platform::Vector3 point, float db) {
  if (!_feetQuiet) Play(Cues::ForgeFootfall, point, 0, 1.0f, db);
}

// The leg's earlier voice is settled first, because its handle is about to be overwritten and
// could no longer be faded. This comes before the quiet test, so a lift in quiet still ends the
// old sound.
void AudioView::OnLegLifted(bool right, platform::Vector3 point) {
  OnLegSettled(right);
  if (_feetQuiet) return;
  (right ? _legRight : _legLeft) = Play(Cues::ForgeLeg, point, 0, 1.0f, 0.0f);
}

// Safe to repeat: an empty handle returns at once, and the handle is emptied after the fade. A
// voice the pool no longer owns is only forgotten.
void AudioView::OnLegSettled(bool right) {
  Voice& leg = right ? _legRight : _legLeft;
  if (!leg.Valid()) return;
  if (_pool != nullptr && _pool->Owns(leg)) _pool->FadeOut(leg, ForgeFootfalls::LegFadeSeconds);
  leg = Voice::None();
}

bool AudioView::IsSpellAudio(std::string_view key) noexcept {
  static constexpr std::array<std::string_view, 8> Prefixes = {
      "cast.", "facet.", "impact.", "loop.", "strike.", "effigy.", "cinder.", "freeze."};
  if (key.empty()) return false;
  if (key == Cues::PulseInferno) return true;
  for (const std::string_view prefix : Prefixes)
    if (key.starts_with(prefix)) return true;
  return false;
}

// Gives the group bit under which a key's clips are prepared. Unknown keys and music give 0, which
// matches no mask, so PrepareRoomSounds passes them over.
std::uint32_t AudioView::SoundsOf(std::string_view key) noexcept {
  const CueSpec* spec = CueCatalog::Find(key);
  if (spec == nullptr || spec->Group == CueGroup::Music) return 0;
  if (key.starts_with("forge.")) return ForgeSounds;
  if (key.starts_with("warden.")) return WardenSounds;
  // The elemental hazards' strikes (in the Warden's layers) sound wherever
  // a hazard is struck, the Forge's eruptions among them.
  static constexpr std::array<std::string_view, 4> FightPrefixes = {"enemy.", "hazard.", "death.",
                                                                    "boss."};
  for (const std::string_view prefix : FightPrefixes)
    if (key.starts_with(prefix)) return FightSounds;
  // A key with none of the prefixes above lands here and is prepared with the first room, whatever
  // that room holds.
  return EverySceneSounds;
}

// Builds the mask of groups a world can need. A run whose boss is the Forge boss gives the
// every-scene, fight and Forge bits; a null world gives the every-scene bit alone.
std::uint32_t AudioView::SoundsFor(const sim::SimWorld* world) noexcept {
  std::uint32_t sounds = EverySceneSounds;
  if (world == nullptr) return sounds;
  if (world->Run != nullptr || !world->Enemies.empty()) sounds |= FightSounds;
  if (world->Warden != nullptr) sounds |= FightSounds | WardenSounds;
  if (world->Boss != nullptr)
    sounds |=
        FightSounds | (world->Boss->Kind == sim::EnemyKind::ForgeBoss ? ForgeSounds : WardenSounds);
  return sounds;
}

// Makes clip data only for groups not yet made from this bank. After a hub has prepared the
// every-scene group, entering a run leaves just the fight bit in `wanted`; the next call finds 0
// and returns before walking the entries.
void AudioView::PrepareRoomSounds(const sim::SimWorld* world) {
  const SoundBank* bank = Bank();
  if (bank == nullptr) return;
  // The prepared bits describe one bank's clips, so another bank starts again from none.
  if (bank != _preparedBank) {
    _preparedBank = bank;
    _preparedSounds = 0;
  }
  const std::uint32_t wanted = SoundsFor(world) & ~_preparedSounds;
  if (wanted == 0) return;
  for (const SoundBank::Entry& entry : bank->Entries())
    if ((SoundsOf(entry.Key) & wanted) != 0)
      for (const platform::AudioClipPtr& clip : entry.Clips) platform::Audio::MakeData(clip);
  _preparedSounds |= wanted;
}

// Starts at most one clip load per call, so the cost is spread over idle frames. `_warmEntry` and
// `_warmClip` remember the place between calls, and once they pass the last entry further calls do
// nothing.
void AudioView::PrepareSpellAudio() {
  const SoundBank* bank = Bank();
  if (bank == nullptr) return;
  const std::vector<SoundBank::Entry>& entries = bank->Entries();
  for (; _warmEntry < entries.size(); ++_warmEntry, _warmClip = 0) {
    const SoundBank::Entry& entry = entries[_warmEntry];
    if (entry.Clips.empty() || !IsSpellAudio(entry.Key)) continue;
    for (; _warmClip < entry.Clips.size(); ++_warmClip) {
      const platform::AudioClipPtr& clip = entry.Clips[_warmClip];
      if (clip == nullptr || clip->DataState() != platform::AudioDataState::Unloaded) continue;
      // The cursor stays on this clip; the next call moves past it once its state is no longer
      // Unloaded.
      platform::Audio::LoadData(clip);
      return;
    }
  }
}

}  // namespace presentation

/*
 * Once per sample interval, reads the simulation into a PresenceState, turns it into two text
 * lines and an activity, and hands that to the DiscordIpcClient this component owns. Boot makes
 * the object, OnCreate builds and starts the client, and OnFrame drives Sample and then Push.
 * OnQuit stops the client but keeps it; OnDestroy stops it and lets it go. The settings and the
 * test pipe factory are process-wide. The id and the send and retry times are read once in
 * OnCreate, so a later Configure reaches only the sample interval and the party limit.
 */
#include "game/presence/DiscordPresence.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "game/presence/DiscordActivity.h"
#include "game/presence/DiscordPresenceText.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/Process.h"
#include "platform/sys/RandomId.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/records/PlayerState.h"

namespace game {

namespace {

// A function-local static exists from its first use, so Configure can run before anything else
// here.
DiscordPresence::Settings& SettingsStore() {
  static DiscordPresence::Settings settings;
  return settings;
}

DiscordIpcClient::PipeFactory& TestPipes() {
  static DiscordIpcClient::PipeFactory factory;
  return factory;
}

// One party id for the whole process, so friends' clients group the party.
const std::string& PartyId() {
  static const std::string id = "velmora-" + platform::NewRandomId();
  return id;
}

std::int64_t UnixSecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             platform::Clock::WallNow().time_since_epoch())
      .count();
}

}  // namespace

void DiscordPresence::Configure(Settings settings) { SettingsStore() = std::move(settings); }

const DiscordPresence::Settings& DiscordPresence::Configured() { return SettingsStore(); }

void DiscordPresence::SetPipeFactoryForTests(DiscordIpcClient::PipeFactory factory) {
  TestPipes() = std::move(factory);
}

void DiscordPresence::AddStartUpHooks() {
  platform::Application::AddLoadHook(platform::LoadHookTime::AfterFirstScene, Boot);
}

void DiscordPresence::Boot() {
  const Settings& settings = Configured();
  if (!settings.Enabled || platform::Application::BatchMode() ||
      !DiscordIpcClient::IsUsableId(settings.ApplicationId) ||
      platform::Application::Kind() != platform::PlatformKind::Windows ||
      platform::Objects::FindFirst<DiscordPresence>(true) != nullptr)
    return;
  platform::GameObject& holder = platform::GameObject::Create("DiscordPresence");
  holder.OutliveLoads();
  holder.AddComponent<DiscordPresence>();
}

void DiscordPresence::OnCreate() {
  // Copied, not moved out, so the factory stays set for presences made later.
  DiscordIpcClient::PipeFactory pipes = TestPipes();
  if (!pipes)
    pipes = [](std::int32_t index) {
      // Index 3 opens "discord-ipc-3". With 30 ms for each of the ten indexes, a full search
      // without Discord waits about 300 ms at most.
      return DiscordIpcClient::OpenNamedPipe("discord-ipc-" + std::to_string(index), PipeTimeoutMs);
    };
  _client = std::make_unique<DiscordIpcClient>(
      Configured().ApplicationId, std::move(pipes), platform::Process::Id(),
      Configured().MinSendSeconds, Configured().RetrySeconds,
      [](std::string_view line) { platform::Log::Info("", line); });
  _client->Start();
}

void DiscordPresence::OnFrame() {
  if (_client == nullptr) return;
  const float now = platform::Time::UnscaledTime();
  if (now < _nextSample) return;
  // Counted from this frame, not from the missed due time, so a long stall leads to one sample and
  // not a burst: due at 10.0 but reached at 10.4, the next is at 11.4.
  _nextSample = now + Configured().SampleSeconds;
  Push(Sample());
}

void DiscordPresence::OnQuit() {
  if (_client != nullptr) _client->Shutdown(QuitWaitMs);
}

void DiscordPresence::OnDestroy() {
  if (_client == nullptr) return;
  _client->Shutdown(DestroyWaitMs);
  _client.reset();
}

// Each early return hands back what is filled in so far; an untouched state means the hub with a
// party of 1.
PresenceState DiscordPresence::Sample() {
  PresenceState state;
  const SimRunner* runner = platform::Objects::FindFirst<SimRunner>();
  // A loop that only presents (an authority guest's) reads as the hub, alone.
  if (runner == nullptr || runner->Loop() == nullptr || runner->Loop()->Sim() == nullptr)
    return state;
  const sim::SimWorld& world = runner->Loop()->World();
  // Bots fill a solo player's empty seats; they make no party.
  std::int32_t people = 0;
  for (const auto& player : world.Players)
    if (player != nullptr && (world.Run == nullptr || !world.Run->IsBot(player->Id))) ++people;
  // The upper bound is kept at 1 or more because std::clamp needs low <= high. With MaxParty 4, 0
  // people give 1 and 6 give 4.
  state.PartySize = std::clamp(people, 1, std::max(1, Configured().MaxParty));
  if (runner->Mode() != SceneMode::Run || world.Run == nullptr) return state;
  const sim::RunState& run = *world.Run;
  // Practice has a run of its own, so it is told apart before floor and room are read.
  if (run.Practice != nullptr) {
    state.Scene = PresenceScene::Practice;
    return state;
  }
  state.Scene = PresenceScene::Run;
  state.Floor = run.Floor;
  state.Room = run.Room;
  const sim::RunPlayer* member = run.For(runner->PlayerId());
  state.ClassName = member != nullptr ? std::string(sim::NameOf(member->Class)) : std::string();
  return state;
}

void DiscordPresence::Push(const PresenceState& state) {
  if (_client == nullptr) return;
  const std::int64_t now = UnixSecondsNow();
  // The start time moves only when the scene changes, so new floors and rooms keep the elapsed
  // time running. The initial -1 matches no scene, so the first push sets it.
  if (static_cast<std::int32_t>(state.Scene) != _scene) {
    _scene = static_cast<std::int32_t>(state.Scene);
    _sceneStart = now;
  }
  const PresenceLines lines = DiscordPresenceText::Map(state);
  _client->SetActivity(DiscordActivity::Activity(lines.Details, lines.State, _sceneStart, PartyId(),
                                                 state.PartySize, Configured().MaxParty));
}

}  // namespace game

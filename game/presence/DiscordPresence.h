#pragma once
// Rich presence on Windows desktops: once a second the game is sampled (the
// hub, the practice room, or a run with class, floor and room; solo or a
// party of how many people: companions played by bots are not counted) and
// the activity, with the time its scene began, goes to the local Discord
// client. The component lives on its own object that
// outlives scene loads; on other platforms it is never made.
#include <cstdint>
#include <memory>
#include <string>

#include "game/presence/DiscordIpcClient.h"
#include "game/presence/PresenceTypes.h"
#include "platform/core/Component.h"

namespace game {

class DiscordPresence final : public platform::Component {
 public:
  struct Settings {
    // The application id registered with Discord (with the art asset
    // "velmora"), as decimal digits. Empty by default: no presence.
    std::string ApplicationId;
    bool Enabled = true;
    std::int32_t MaxParty = 4;
    float SampleSeconds = 1.0F;
    // Between two activity sends, and before the next try after a failure.
    double MinSendSeconds = 15.0;
    double RetrySeconds = 15.0;
  };

  static constexpr std::int32_t PipeTimeoutMs = 30;
  static constexpr std::int32_t QuitWaitMs = 300;
  static constexpr std::int32_t DestroyWaitMs = 50;

  // Main thread, before the first scene loads.
  static void Configure(Settings settings);
  static const Settings& Configured();
  // Runs Boot once the first scene has loaded.
  static void AddStartUpHooks();
  // Makes the presence object, unless the application runs without graphics,
  // the id is not usable, the platform is not Windows, or it exists already.
  static void Boot();

  // Where the first scene runner's game is now.
  static PresenceState Sample();
  // Builds the activity of state and hands it to the client.
  void Push(const PresenceState& state);

  // The pipes later presences open in place of Discord's named pipes; an
  // empty factory brings those back.
  static void SetPipeFactoryForTests(DiscordIpcClient::PipeFactory factory);
  const DiscordIpcClient* Client() const noexcept { return _client.get(); }

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnQuit() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<DiscordIpcClient> _client;
  float _nextSample = 0.0F;
  // The last sampled scene; -1 before the first sample.
  std::int32_t _scene = -1;
  std::int64_t _sceneStart = 0;
};

}  // namespace game

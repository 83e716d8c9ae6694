#pragma once
// Keeps a party alive while scenes come and go: a component on an object that
// outlives scene loads, made when a party connection lands or when a saved
// party is rejoined. Every frame it polls and flushes the relay transport,
// notices that the host closed or was lost, loads the party's scenes and goes
// home with a message when the party ends. It keeps the party code in the
// preferences store so that a dropped party can be rejoined, and runs the
// reconnection itself. It turns the party's comings and goings into join and
// leave announcements: from the authority network's presence changes when
// there is one, else from the roster's members (a newcomer is announced once
// its name arrives, or after NameWaitSeconds by its fallback name; the
// members found with a new connection are the party as it was). Main thread
// only.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/transport/RelayTransport.h"
#include "platform/core/Async.h"
#include "platform/core/Component.h"

namespace net {
class AuthorityGameNetwork;
}

namespace game {

class PartyPump final : public platform::Component {
 public:
  enum class RecoveryNotice : std::int32_t { None = 0, Interrupted = 1, Failed = 2 };

  static constexpr std::string_view HostClosedText = "The host closed the party";
  static constexpr std::size_t MaxAnnouncements = 8;
  static constexpr double NameWaitSeconds = 1.0;
  // After the session runner's update.
  static constexpr int ExecutionOrder = 100;

  using SceneLoader = std::function<platform::Async<platform::Unit>(const std::string& scene)>;
  using Connector = std::function<void(const std::string& code, net::PartyConnectDone done)>;

  // A new live pump on an object that outlives loads; an earlier live pump
  // keeps running (callers stop it first).
  static PartyPump& Attach(std::shared_ptr<net::RelayTransport> transport);
  static void StopLive();
  static void GoHome(std::optional<std::string> message);
  static void GoHomeSoon(float seconds, std::optional<std::string> message);
  static void ForgetRecovery();
  static void Reconnect();
  static void AcceptRecovery();
  static void DismissRecovery();
  static void ShowRecoveryOffer();
  // The hub's title card has gone.
  static void EnteredHub();
  static void ResetRecoveryOffer();
  static void PollFromAuthorityFrame(net::RelayTransport* transport);
  // Opens a recovery offer on a guest of an authority network whose link was
  // lost; true while an offer is open or a reconnect runs.
  static bool OfferAuthorityRecovery();
  // True exactly once for the network the last recovery reconnect built.
  static bool TakeRecoverySceneEntry(const net::AuthorityGameNetwork* network);
  static void ReturnFromBackground();
  static bool TryTakeAnnouncement(std::string& text);
  // Queues one; the ninth drops the oldest.
  static void Announce(std::string text);
  static platform::Async<platform::Unit> LoadPartySceneAsync(const std::string& scene);

  static bool RecoveryBusy();
  static bool RecoveryOffered();
  static bool RecoveryBlocksInput() { return RecoveryOffered() || RecoveryBusy(); }
  static bool HasRecoveryTarget();
  static RecoveryNotice RecoveryStatus();
  static void SetRecoveryStatus(RecoveryNotice notice);
  static PartyPump* Live();

  // "Velmora.PartyRecovery." + the "-profile" value (or "default") + ".Code".
  static std::string RecoveryPreferenceName(const std::optional<std::string>& profile);
  static std::string RecoveryCodePreference();
  static std::optional<std::string> SavedRecoveryCode();

  static SceneLoader& LoadPartyScene();
  static Connector& Connect();
  static float& ReconnectRetrySeconds();
  static float LeaveDeadline() { return net::RelayTransport::LeaveTimeoutSeconds; }

  void LoadNext(std::string scene) { _loadNext = std::move(scene); }
  void ReconnectAsync(std::optional<std::string> recoveryCode, std::function<void()> done = {});
  void Fail(std::optional<std::string> message);
  void Stop();
  void SceneLoadFailed(const std::string& error);

  const std::shared_ptr<net::RelayTransport>& Transport() const noexcept { return _transport; }
  bool Stopped() const noexcept { return _stopped; }
  bool Reconnecting() const noexcept { return _reconnecting; }

 protected:
  void OnFrame() override;
  void OnQuit() override;
  void OnDestroy() override;

 private:
  void Step();
  void ReconnectCore(std::string code, bool recovery, double started, std::function<void()> done);
  void SaveRecoveryCode(const std::string& code);
  void CachePresenceNames();
  void CollectAnnouncements();
  void CollectRosterAnnouncements();
  bool Gone() const { return _stopped || Destroying(); }

  float _homeAt = 0.0f;
  std::optional<std::string> _homeMessage;
  std::shared_ptr<net::RelayTransport> _transport;
  int _lastAuthorityPollFrame = -1;
  std::shared_ptr<net::AuthorityGameNetwork> _recoverySceneNetwork;
  // The network whose code was kept: the stored code is read once per
  // network, not every frame.
  std::weak_ptr<const net::AuthorityGameNetwork> _codeKeptFor;
  bool _reconnecting = false;
  bool _recoveryOffered = false;
  bool _stopped = false;
  bool _awaitingRecoveryBaseline = false;
  double _baselineStarted = 0.0;
  double _recoverySceneStarted = -1.0;
  double _foregroundAt = -1.0;
  // Last known name of each seat's player (by seat 1 to 4) and the occupant
  // it belongs to.
  std::array<std::string, 5> _presenceNames{};
  std::array<std::int32_t, 5> _presenceNameOccupants{};
  // The roster's other members as last seen, over the transport they were
  // seen on (held weakly: a new transport may take a freed one's address).
  struct Member {
    std::int32_t Id = 0;
    std::string Name;
    double Since = 0.0;
    bool Announced = false;
  };
  std::vector<Member> _members;
  std::vector<std::int32_t> _memberIds;
  std::weak_ptr<const net::RelayTransport> _membersOf;
  std::optional<std::string> _loadNext;
  std::optional<platform::Async<platform::Unit>> _sceneLoad;
  // Continuations of a reconnect reach the pump only while it lives.
  std::shared_ptr<PartyPump*> _self = std::make_shared<PartyPump*>(this);
};

}  // namespace game

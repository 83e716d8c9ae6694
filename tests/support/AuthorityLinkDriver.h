#pragma once
// A host and one to three guests playing over AuthorityGameNetwork on the
// loopback party, driven the way the game's authority loops drive them. Host
// frame: poll, pump, then for every due tick submit the host's input, prepare
// the tick's commands, step and observe the step, then pump again. Guest
// frame: poll, pump, capture the poses of each newly applied state and feed
// both playback clocks from it, reconcile the predicted caster with the
// newest receipt,
// and, while ready, send (and predict) an input for the host tick the timing
// chooses, made by a scripted mover or by a bot reading the guest's presented
// world. Each
// guest's lane can be cut off in both directions. Time is the loopback
// party's manual clock.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "net/authority/AuthorityGameDeltaCodec.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/authority/guest/AuthorityGameInterpolation.h"
#include "net/authority/guest/AuthorityGamePlaybackClock.h"
#include "net/authority/guest/AuthorityGamePrediction.h"
#include "net/transport/LoopbackParty.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "tools/common/SeatDriver.h"

namespace authority_testing {

// One loopback end with a switch that drops every authority datagram both
// ways; sends still report success, as they would on a dead route.
class CuttableEnd final : public net::IPartyTransport, public net::IAuthorityDatagrams {
 public:
  explicit CuttableEnd(net::LoopbackEnd& end) : _end(end) {
    _end.AuthorityReceived.Subscribe([this](int peer, std::span<const std::uint8_t> b, int n) {
      if (Cut || (Drop && Drop(b.first(static_cast<std::size_t>(n))))) return;
      ReceivedBytes += n;
      AuthorityReceived.Raise(peer, b, n);
    });
    _end.Joined.Subscribe([this](int peer) { Joined.Raise(peer); });
    _end.Left.Subscribe([this](int peer) { Left.Raise(peer); });
  }
  void Dispose() override { _end.Dispose(); }
  int LocalId() const override { return _end.LocalId(); }
  bool IsHost() const override { return _end.IsHost(); }
  int MaxFrameBytes() const override { return _end.MaxFrameBytes(); }
  void Send(std::span<const std::uint8_t> data, int length) override { _end.Send(data, length); }
  void Poll() override { _end.Poll(); }
  void EnableAuthorityDatagrams() override { _end.EnableAuthorityDatagrams(); }
  bool TrySendAuthority(int id, std::span<const std::uint8_t> data, int length) override {
    if (OnSend) OnSend(data.first(static_cast<std::size_t>(length)));
    if (!Cut) return _end.TrySendAuthority(id, data, length);
    ++CutSends;
    return true;
  }

  bool Cut = false;
  // Drops the received datagrams it answers true for.
  std::function<bool(std::span<const std::uint8_t>)> Drop;
  std::int64_t CutSends = 0;
  std::int64_t ReceivedBytes = 0;
  // Sees every datagram the guest hands the lane, cut or not.
  std::function<void(std::span<const std::uint8_t>)> OnSend;

 private:
  net::LoopbackEnd& _end;
};

class LinkDriver {
 public:
  static constexpr const char* Version = "0.9.0";
  static constexpr std::int32_t Session = 11;

  enum class Mover { Scripted, Bot };

  struct Guest {
    std::unique_ptr<CuttableEnd> Lane;
    std::unique_ptr<net::AuthorityGameNetwork> Network;
    Mover Moves = Mover::Scripted;
    std::unique_ptr<headless::SeatDriver> Bots;
    net::AuthorityGamePlaybackClock Buffered{true};
    net::AuthorityGamePlaybackClock Unbuffered{false};
    std::unique_ptr<net::AuthorityGameInterpolation> Poses =
        std::make_unique<net::AuthorityGameInterpolation>(2048, 8, 6.0f);
    std::int32_t CapturedRoom = 0;
    std::int32_t CapturedRecovery = 0;
    std::int64_t CaptureFailures = 0;
    std::unique_ptr<net::AuthorityGamePrediction> Predicted =
        std::make_unique<net::AuthorityGamePrediction>();
    std::int32_t AppliedSequence = 0;
    std::vector<std::pair<std::int32_t, std::uint64_t>> Applied;
    std::int32_t InputSequence = 0;
    std::int32_t LastInputTick = 0;
    std::int64_t SentInputs = 0;
    double RenderTick = 0;
    bool WasReady = false;
    // Ticks by which the render tick trails the host's, sampled every frame
    // once ready.
    double TrailSum = 0;
    double TrailWorst = 0;
    std::int64_t TrailFrames = 0;
  };

  LinkDriver(int guests, net::LoopbackImpairment impairment)
      : _party(guests + 1, impairment, 8192) {
    for (int i = 1; i <= guests; ++i) _party.Connect(i);
    for (int i = 0; i <= guests; ++i) _party.End(i).Poll();
    _host = net::AuthorityGameNetwork::Host(&_party.End(0), Session, Version,
                                            net::AuthorityGameLimits::Default());
    for (int i = 1; i <= guests; ++i) {
      Guest g;
      g.Lane = std::make_unique<CuttableEnd>(_party.End(i));
      std::vector<std::uint8_t> claim(32, 0);
      claim[0] = static_cast<std::uint8_t>(i);
      claim[31] = 0x5a;
      g.Network = net::AuthorityGameNetwork::Guest(g.Lane.get(), 0, Version, claim,
                                                   net::AuthorityGameLimits::Default());
      _guests.push_back(std::move(g));
    }
  }

  net::LoopbackParty& Party() noexcept { return _party; }
  net::AuthorityGameNetwork& Host() noexcept { return *_host; }
  net::AuthorityGameHostSession& HostSession() noexcept { return *_host->HostSession(); }
  Guest& GuestAt(int index) { return _guests.at(static_cast<std::size_t>(index)); }
  int Guests() const noexcept { return static_cast<int>(_guests.size()); }
  double Now() const noexcept { return static_cast<double>(_party.NowMs()) / 1000.0; }
  sim::Simulation* World() noexcept { return _world.get(); }
  const std::vector<std::pair<std::int32_t, std::uint64_t>>& Published() const noexcept {
    return _published;
  }

  // Frames until every guest holds an accepted welcome; false after `frames`.
  bool Admit(int frames = 300) {
    for (int f = 0; f < frames; ++f) {
      Frame(16);
      bool all = true;
      for (Guest& g : _guests)
        all = all && !g.Network->Admission()->AwaitingReply() &&
              g.Network->Admission()->Welcome().Status == net::AuthorityGameWelcomeStatus::Accepted;
      if (all) return true;
    }
    return false;
  }

  // Binds a run of `seed` with the host and every seated guest (seat s plays actor s).
  bool StartRun(int seed) {
    std::vector<sim::ClassId> classes;
    std::vector<net::AuthoritySeatActor> actors;
    for (int s = 1; s <= 4; ++s) {
      net::AuthoritySeatView view;
      if (!HostSession().Seats().TryGetSeat(s, view)) break;
      classes.push_back(static_cast<sim::ClassId>((s - 1) % 3));
      actors.emplace_back(s, view.OccupantGeneration, s);
    }
    _world = std::make_unique<sim::Simulation>(nullptr, seed);
    _world->StartRun(seed, classes);
    return HostSession().BindWorld(_world.get(), actors);
  }

  // The host's own player is a scripted mover unless a bot plays it.
  void SetHostBot() { _hostBots = std::make_unique<headless::SeatDriver>(4); }

  void SetMover(int guest, Mover mover) {
    Guest& g = GuestAt(guest);
    g.Moves = mover;
    if (mover == Mover::Bot) g.Bots = std::make_unique<headless::SeatDriver>(4);
  }

  // One frame of `ms` milliseconds for everyone.
  void Frame(int ms) {
    _party.Advance(ms);
    const double now = Now();
    HostFrame(now);
    for (Guest& g : _guests) GuestFrame(g, now, ms / 1000.0);
  }
  // The parts of a frame, for a caller that moves the clock itself.
  void Advance(int ms) { _party.Advance(ms); }
  void GuestFrame(int index, double frameSeconds) {
    GuestFrame(GuestAt(index), Now(), frameSeconds);
  }

  void HostFrame(double now) {
    _party.End(0).Poll();
    _host->Pump(now, 8);
    NotePublished();
    if (_world != nullptr && !HostSession().HostSuspended()) {
      _hostTime += _party.NowMs() - _lastHostMs;
      while (_hostTime >= 33 + (_ticks % 3 == 0 ? 1 : 0)) {
        _hostTime -= 33 + (_ticks % 3 == 0 ? 1 : 0);
        ++_ticks;
        HostTick();
      }
    }
    _lastHostMs = _party.NowMs();
    _host->Pump(now, 8);
    NotePublished();
  }

  std::int64_t HostTicks() const noexcept { return _ticks; }

  // Around each host step, for a recorder.
  std::function<void(std::span<const sim::PlayerCommand>)> BeforeStep;
  std::function<void(sim::SimWorld&)> AfterStep;
  // The events of each host step, after AfterStep.
  std::function<void(std::span<const sim::SimEvent>)> SteppedEvents;
  // Each tick's presentation batch, as the host's journal takes it.
  std::function<void(const net::AuthorityPresentationBatch&)> OnPresentation;

 private:
  static sim::PlayerCommand Scripted(std::int32_t actor, std::int32_t tick) {
    sim::PlayerCommand c;
    c.PlayerId = actor;
    static constexpr int Dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const auto& d = Dirs[(tick / 45 + actor) % 4];
    c.Move = sim::Vec2(d[0], d[1]);
    c.AimPoint = sim::Vec2(d[0] * 3, d[1] * 3);
    return c;
  }

  void HostTick() {
    sim::SimWorld& world = _world->World();
    if (world.Run != nullptr && world.Run->Over) return;
    net::AuthorityInput input;
    input.Sequence = ++_hostSequence;
    input.Tick = world.Tick + 1;
    input.Command = Scripted(1, world.Tick);
    if (_hostBots != nullptr) {
      for (const sim::PlayerCommand& c : _hostBots->Commands(world))
        if (c.PlayerId == 1) input.Command = c;
      input.Command.Actions.reset();
    }
    _host->SubmitLocalInput(input);
    const std::span<const sim::PlayerCommand> commands = HostSession().PrepareCommands();
    if (BeforeStep) BeforeStep(commands);
    const std::vector<sim::SimEvent> events = _world->Step(commands);
    if (AfterStep) AfterStep(world);
    if (SteppedEvents) SteppedEvents(events);
    HostSession().ObserveStep(&events);
    // The game loop presents each batch to the host's views and the journal,
    // then clears it.
    if (auto* presentation = HostSession().Presentation()) {
      if (OnPresentation) OnPresentation(presentation->Batch());
      _host->RetainPresentation(presentation->Batch());
      presentation->ClearBatch();
    }
  }

  void NotePublished() {
    const auto& publisher = HostSession().Publisher();
    if (publisher.Current() == nullptr || publisher.Sequence() == _lastPublished) return;
    _lastPublished = publisher.Sequence();
    _published.emplace_back(_lastPublished,
                            net::AuthorityGameDeltaCodec::Digest(*publisher.Current()));
  }

  void GuestFrame(Guest& g, double now, double frameSeconds) {
    g.Lane->Poll();
    net::AuthorityGameNetwork& n = *g.Network;
    n.Pump(now, 8);
    net::AuthorityGameStateClient* client = n.Client();
    if (client == nullptr) return;
    if (client->Sequence() != g.AppliedSequence && client->Sequence() > 0) {
      const bool reset = client->Sequence() < g.AppliedSequence || g.Applied.empty();
      g.AppliedSequence = client->Sequence();
      const net::AuthorityGameFrame* frame = client->Receiver().Confirmed();
      if (frame != nullptr)
        g.Applied.emplace_back(frame->Sequence, net::AuthorityGameDeltaCodec::Digest(*frame));
      const sim::SimWorld& presented = client->Receiver().ReadModel().World();
      const bool restart = g.Poses->Epoch() != client->Epoch() ||
                           g.CapturedRoom != client->RoomGeneration ||
                           g.CapturedRecovery != client->RecoveryGeneration;
      net::AuthorityGameFailure failure{};
      if (g.Poses->TryCapture(&presented, client->Epoch(), client->Sequence(), failure, restart,
                              &client->EffectEnds())) {
        g.CapturedRoom = client->RoomGeneration;
        g.CapturedRecovery = client->RecoveryGeneration;
        g.Buffered.Observe(presented.Tick, now, reset || restart);
        g.Unbuffered.Observe(presented.Tick, now, reset || restart);
      } else {
        ++g.CaptureFailures;
      }
    }
    if (!n.Ready() || !n.Timing().Fresh(now)) {
      g.Predicted->Reset();
      g.Poses->ClearLocalPrediction();
    } else if (n.LastInputReceipt().StateSequence != g.Predicted->ConfirmedSequence() ||
               !g.Predicted->Active()) {
      g.Predicted->Confirm(&client->Receiver().ReadModel().World(), n.LastInputReceipt(),
                           client->RoomGeneration, client->RecoveryGeneration, now,
                           client->ResetPresentation, frameSeconds);
    }
    if (!n.Ready()) {
      g.Buffered.Pause(now);
      g.Unbuffered.Pause(now);
      g.WasReady = false;
      return;
    }
    g.WasReady = true;
    g.RenderTick = g.Buffered.RenderTick(now);
    if (g.Poses->LatestTick() >= 0) g.Poses->SetRenderTick(g.RenderTick);
    g.Unbuffered.RenderTick(now);
    if (_world != nullptr) {
      const double trail = _world->World().Tick - g.RenderTick;
      g.TrailSum += trail;
      g.TrailWorst = std::max(g.TrailWorst, trail);
      ++g.TrailFrames;
    }
    if (!n.Timing().Fresh(now)) return;
    const int target = static_cast<int>(std::floor(n.Timing().HostTick(now))) +
                       n.Timing().InputLeadTicks(now, frameSeconds);
    if (target <= g.LastInputTick) return;
    const std::int32_t actor = n.Admission()->Welcome().Actor;
    net::AuthorityInput input;
    input.Sequence = g.InputSequence + 1;
    input.Tick = target;
    const sim::SimWorld& presented = client->Receiver().ReadModel().World();
    if (g.Moves == Mover::Bot && g.Bots != nullptr) {
      for (const sim::PlayerCommand& c : g.Bots->Commands(presented))
        if (c.PlayerId == actor) input.Command = c;
      input.Command.PlayerId = actor;
      input.Command.Actions.reset();  // actions travel on their own road
    } else {
      input.Command = Scripted(actor, target);
    }
    if (n.SendInput(input)) {
      g.InputSequence = input.Sequence;
      g.LastInputTick = target;
      ++g.SentInputs;
      g.Predicted->Predict(input, now);
    }
    if (g.Predicted->Active())
      g.Poses->SetLocalPrediction(g.Predicted->ActorId(), g.Predicted->Sample(now),
                                  g.Predicted->Facing());
    else
      g.Poses->ClearLocalPrediction();
  }

  net::LoopbackParty _party;
  // Before the networks, so the world outlives the host session bound to it.
  std::unique_ptr<sim::Simulation> _world;
  std::unique_ptr<net::AuthorityGameNetwork> _host;
  std::vector<Guest> _guests;
  std::unique_ptr<headless::SeatDriver> _hostBots;
  std::int64_t _hostTime = 0;
  std::int64_t _lastHostMs = 0;
  std::int64_t _ticks = 0;
  std::int32_t _hostSequence = 0;
  std::int32_t _lastPublished = 0;
  std::vector<std::pair<std::int32_t, std::uint64_t>> _published;
};

// Whether every (sequence, digest) pair a guest applied was published, in the order the host
// published them.
inline bool Subsequence(const std::vector<std::pair<std::int32_t, std::uint64_t>>& applied,
                        const std::vector<std::pair<std::int32_t, std::uint64_t>>& published) {
  std::size_t at = 0;
  for (const auto& pair : applied) {
    while (at < published.size() && published[at] != pair) ++at;
    if (at == published.size()) return false;
    ++at;
  }
  return true;
}

}  // namespace authority_testing

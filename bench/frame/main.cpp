// The cost of a whole presented frame: the game's own scenes, registered as
// the game registers them (the hub dressed as in the window) over the headless
// backend, each played in a process and a fresh data folder of its own.
// After a warm-up each frame's Platform::Step is timed on the thread's CPU
// clock, so other load on the machine counts less, and the heap allocations
// and draw records it made are counted. Prints min, median and p99 of the
// frame time, allocations per frame (and how many frames allocated at all),
// draw items per frame, and then, over as many frames again, the median frame
// split into its parts: input, the frame hooks of everything but the
// simulation's runner, the runner (its ticks), the views (presentation), the
// interface, the draw list, the overlays and the audio.
//
// The run scene is a solo run of four seats, every seat played by the bots'
// controller (the local seat's choices staged as the run screens stage
// them), played on untimed to floor 6 by the headless seat driver so the
// party has what the run earned, then staged into a crowded room of that
// floor (Horde and Escort) and warmed again, so the measured frames are a
// fight with effects alive; the party brought, the enemies alive, the
// effects in flight and the health the enemies lost are printed. The worst
// scene is played as long as the stress tool warms the worst room before it
// records, so its measured frames are the room's peak crowd, and is held to
// the stress tool's bar. Every scene times a native reference loop too
// (bench/support/ReferenceLoop.h) and prints its figures as multiples of it.
// With --long each scene plays ten minutes of game time after its warm-up,
// its allocations counted throughout and filed as a room's build (the frames
// in the second after its room changed), its crowd's build (the spawn
// reserve's seconds after that), the run archive's upload pass (from the
// frame it starts in to the one it ends in, and at least three seconds) or
// the steady state, minute by minute, and then what the fight's enemy
// records, the world pass's overlap marks and the reaction labels grew to
// beside what was made ahead for them (sized to the worst room's, the
// sandbox's and the run's peaks). The cards scene is the same run with the
// local seat left still, played on by the bots until its first level-up
// offers cards with their live previews; the render targets the last frame
// drew into are printed. The forge scene is the Forge Colossus's fight as
// the stress sandbox stages it (its room on the run's forge floor, the four
// stress mages never falling), warmed past the Colossus's rising so the
// measured frames are its blows with their bursts; the Forge's one-shots
// alive when measuring starts are printed.
//
// Under `valgrind --tool=callgrind --collect-atstart=no` only the measured
// frames are collected.
//
//   velmora_bench_frame [--frames N] [--warm N] [--long] [SCENE...]
//   scenes: hub, run, cards, stress, worst, phone, forge (all when none is named)
//
// With VELMORA_BENCH_DRAWS in the environment, a hash of every measured
// frame's draw records (path, mesh, material, queue, state, matrix, resolved
// properties, lights) is printed, so two builds can be shown to draw alike.
// With VELMORA_BENCH_TRACE=N in the environment, the call stacks of the
// measured frames' allocations (with --long, the steady frames') are kept, and the N commonest are
// printed after each scene's figures (named by addr2line; slow, and the frame times then include
// the keeping).
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VELMORA_MEASURED_FRAMES(on) CALLGRIND_TOGGLE_COLLECT
#else
#define VELMORA_MEASURED_FRAMES(on)
#endif

#include "bench/support/CountingNew.h"
#include "bench/support/CpuClock.h"
#include "bench/support/ReferenceLoop.h"
#include "game/archive/RunArchiveUploads.h"
#include "game/devtools/FrameStats.h"
#include "game/devtools/RoomStaging.h"
#include "game/diagnostics/StressMode.h"
#include "game/input/MobileInputMode.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/render/Pipeline.h"
#include "presentation/enemies/EnemySpawnReserve.h"
#include "presentation/kit/DisplayOptions.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/world/WorldView.h"
#include "sim/Simulation.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EnemyState.h"
#include "tools/common/SeatDriver.h"
#include "tools/velmora/GameRegistration.h"
#include "tools/velmora/PartyDriver.h"
#include "ui/hudview/HudView.h"
#include "ui/overlays/ReactionLabels.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kDefaultFrames = 300;

struct Scene {
  std::string_view Name;
  std::string_view First;
  std::vector<std::string> Arguments;
  // Frames before the measured ones: the scene built and its fight going.
  int Warm;
  // The bots' controller plays the local seat.
  bool Bots = false;
  // Before the first scene (after the game's own start-up hooks, which clear
  // whatever a run was queued with), what it starts with; after the warm-up,
  // where it is put to be measured (and warmed again).
  void (*Prepare)() = nullptr;
  void (*Stage)(platform::Platform& backend) = nullptr;
  // The device the scene plays on, set before the game registers; the
  // headless desktop without one.
  void (*Device)(platform::Platform& backend) = nullptr;
  // Frames measured unless --frames says otherwise; 0 for the default.
  int Frames = 0;
  // The bar the stress tool holds the scene to (its average and p99).
  bool Bar = false;
};

constexpr std::int32_t kRunSeed = 4;
constexpr int kRunSeats = 4;

void PrepareRun() {
  game::RunLaunch::QueueClass(sim::ClassId::Pyromancer);
  game::RunLaunch::QueueNew(kRunSeed);
  game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(kRunSeats);
}

game::SimRunner* Runner() { return platform::Objects::FindFirst<game::SimRunner>(); }

const sim::SimWorld* World() {
  game::SimRunner* runner = Runner();
  if (runner == nullptr || runner->Loop() == nullptr || runner->Loop()->Sim() == nullptr)
    return nullptr;
  return &runner->Loop()->Sim()->World();
}

// The run's own party is brought to the crowded room: the simulation is
// played on, untimed and undrawn, by the headless seat driver's bots up to
// kRunFloor, so the party has the levels, kits and relics the run earned
// there, and the room is staged on that floor. (Only the stand-in for the
// floors between: the game's views see the room staged, as after any
// staging.)
constexpr int kRunFloor = 6;
constexpr int kRunRoom = 4;
constexpr std::int64_t kMostLeadTicks = 200'000;

void BringParty() {
  sim::Simulation& simulation = game::RoomStaging::Sim(Runner());
  const sim::SimWorld& world = simulation.World();
  headless::SeatDriver driver(kRunSeats);
  std::vector<sim::SimEvent> events;
  std::int64_t lead = 0;
  while (world.Run != nullptr && world.Run->Floor < kRunFloor && !world.Run->Over &&
         lead < kMostLeadTicks) {
    simulation.Step(driver.Commands(world), events);
    ++lead;
  }
  int lowest = 1 << 30;
  int highest = 0;
  int abilities = 0;
  int relics = 0;
  if (world.Run != nullptr)
    for (const auto& member : world.Run->Players) {
      lowest = std::min(lowest, static_cast<int>(member->Level));
      highest = std::max(highest, static_cast<int>(member->Level));
      abilities += static_cast<int>(member->Spellbook.size());
      for (const sim::RelicId relic : member->Equipped) relics += relic != sim::RelicId::None;
    }
  std::printf("        run: party brought to floor %d in %" PRId64
              " ticks: levels %d to %d, %d abilities, %d relics%s\n",
              world.Run != nullptr ? static_cast<int>(world.Run->Floor) : 0, lead, lowest, highest,
              abilities, relics,
              world.Run != nullptr && world.Run->Over ? " (the run ended first)" : "");
}

void StageCrowd(platform::Platform&) {
  const sim::RoomMod crowd[] = {{sim::RoomModifier::Horde, 5}, {sim::RoomModifier::Escort, 5}};
  game::RoomStaging::Enter(Runner(), kRunFloor, kRunRoom,
                           sim::RoomSpec(sim::RoomReward::Xp, crowd));
}

void StageFight(platform::Platform& backend) {
  BringParty();
  StageCrowd(backend);
}

// The solo run played on by the bots until the first level-up's cards are
// offered to the local seat, which the bots' controller does not play here,
// so the cards stay up with their previews live.
void StageCards(platform::Platform& backend) {
  constexpr int kMostFrames = 60 * 60 * 6;
  for (int frame = 0; frame < kMostFrames && backend.Playing(); frame += 30) {
    game::SimRunner* runner = Runner();
    if (runner != nullptr && runner->Screens().Current() == game::RunScreen::Cards) return;
    backend.Step(kFrameSeconds, 30);
  }
  std::fprintf(stderr, "velmora_bench_frame: no cards were offered\n");
}

// A phone held sideways: a 2400 x 1080 screen, its camera hole on the left
// edge, rounded corners and the gesture bar kept out of the safe area (in
// screen pixels, y up). The phone scene is the crowded run on it: touch
// mode with the on-screen controls up, the mobile viewport, the safe area
// and the mobile graphics options applied at boot as the game does on a
// phone. The local seat is the player's own input and stands still while
// its three bot companions fight.
void PhoneDevice(platform::Platform& backend) {
  backend.SetPlatformKind(platform::PlatformKind::Android);
  backend.SetScreenSize(2400, 1080);
  backend.SetSafeArea({132.0f, 42.0f, 2136.0f, 1038.0f});
  backend.SetCutouts({{0.0f, 470.0f, 96.0f, 140.0f}});
}

void PreparePhone() {
  PrepareRun();
  presentation::DisplayOptions::ApplyAtBoot(game::Preferences::Current(), {});
}

void StagePhone(platform::Platform& backend) {
  StageCrowd(backend);
  const auto* hud = platform::Objects::FindFirst<ui::HudView>();
  std::printf("        phone: touch mode %s, on-screen controls %s, pipeline render scale %.2f\n",
              game::MobileInputMode::Enabled() ? "on" : "off",
              hud != nullptr && hud->TouchControls() != nullptr ? "built" : "missing",
              static_cast<double>(platform::Pipeline::Current().RenderScale));
}

// The sandbox stages the fight itself; played on until the Colossus's first
// blow bursts, so the frames warmed and measured after it are its blows.
void StageForge(platform::Platform& backend) {
  constexpr int kMostFrames = 60 * 60;
  int frame = 0;
  for (; frame < kMostFrames && backend.Playing(); ++frame) {
    if (!platform::Objects::FindAll<presentation::OneShotEffect>().empty()) break;
    backend.Step(kFrameSeconds, 1);
  }
  bool fighting = false;
  if (const sim::SimWorld* world = World())
    for (const auto& enemy : world->Enemies)
      fighting = fighting || (enemy->Kind == sim::EnemyKind::ForgeBoss && enemy->Alive());
  std::printf("        forge: the Colossus %s, its first burst %d frames after the warm-up\n",
              fighting ? "fighting" : "missing", frame);
}

// The bots' controller plays the local seat through its input, whose
// choices the game takes from the run screens alone: they are staged as the
// screens would stage them, between frames, so the seat learns, picks and
// buys as its companions do.
void StageLocalChoices() {
  game::SimRunner* runner = Runner();
  if (runner == nullptr) return;
  for (const sim::PlayerAction& action : velmora_tool::TakeBotChoices(runner->Input()))
    runner->Queue(action);
}

// Frames played untimed, the local bots' choices staged between them.
void Play(platform::Platform& backend, const Scene& scene, int frames) {
  if (!scene.Bots) {
    backend.Step(kFrameSeconds, frames);
    return;
  }
  for (int frame = 0; frame < frames && backend.Playing(); ++frame) {
    StageLocalChoices();
    backend.Step(kFrameSeconds, 1);
  }
}

int EnemiesAlive() {
  const sim::SimWorld* world = World();
  if (world == nullptr) return 0;
  int alive = 0;
  for (const auto& enemy : world->Enemies) alive += enemy->Alive() ? 1 : 0;
  return alive;
}

const std::vector<Scene>& Scenes() {
  static const std::vector<Scene> scenes = {
      {"hub", game::SimRunner::HubSceneName, {}, 120},
      {"run", game::SimRunner::RunSceneName, {}, 120, true, PrepareRun, StageFight},
      {"cards", game::SimRunner::RunSceneName, {}, 120, false, PrepareRun, StageCards},
      {"stress", game::SimRunner::StressSceneName, {"-velmora-stress"}, 240},
      // Played as long as the stress tool warms the worst room, so the
      // measured frames are its peak crowd, and measured as long as it
      // records them.
      {"worst",
       game::SimRunner::StressSceneName,
       {"-velmora-stress", "-velmora-stress-worst"},
       static_cast<int>(game::FrameStats::WorstRoomWarmUpSeconds / kFrameSeconds),
       false,
       nullptr,
       nullptr,
       nullptr,
       static_cast<int>(game::FrameStats::WorstRoomRecordSeconds / kFrameSeconds),
       true},
      {"phone",
       game::SimRunner::RunSceneName,
       {},
       120,
       false,
       PreparePhone,
       StagePhone,
       PhoneDevice},
      {"forge",
       game::SimRunner::StressSceneName,
       {"-velmora-stress", "-velmora-stress-worst", "-velmora-stress-boss", "F"},
       300,
       false,
       nullptr,
       StageForge},
  };
  return scenes;
}

// The split reads a clock around every outermost hook, a thousand and more a
// frame. The thread's CPU clock is a system call (about 0.4 us a read), which
// made the split's parts add up to three times the frame; the monotonic clock
// is read in user space (about 0.02 us), and on a core kept for the benchmark
// it differs little from CPU time.
std::int64_t SplitNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// FNV-1a over the bytes of what a frame drew.
struct DrawHash {
  std::uint64_t Value = 1469598103934665603ull;
  void Bytes(const void* data, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      Value ^= at[i];
      Value *= 1099511628211ull;
    }
  }
  // The text and its terminating zero.
  void Text(std::string_view text) {
    constexpr char kEnd = 0;
    Bytes(text.data(), text.size());
    Bytes(&kEnd, 1);
  }
  template <class T>
  void Plain(const T& value) {
    Bytes(&value, sizeof value);
  }
  void Frame(const std::vector<platform::DrawRecord>& records) {
    for (const platform::DrawRecord& record : records) {
      Text(record.Path);
      Text(record.Mesh);
      Text(record.Material);
      Plain(record.VertexCount);
      Plain(record.Queue);
      Plain(record.PointLights);
      Plain(record.State.SrcBlend);
      Plain(record.State.DstBlend);
      Plain(record.State.ZWrite);
      Plain(record.State.Cull);
      Plain(record.Matrix);
      for (const auto& [id, value] : record.Properties) {
        Text(id.Name());
        if (const float* f = std::get_if<float>(&value)) Plain(*f);
        if (const platform::Vector4* v = std::get_if<platform::Vector4>(&value)) Plain(*v);
        if (const platform::TexturePtr* t = std::get_if<platform::TexturePtr>(&value))
          Text(*t != nullptr ? (*t)->Name() : std::string());
      }
    }
  }
};

enum Part : int { Input, Hooks, Ticks, Views, Interface, DrawList, Overlays, Audio, PartCount };
constexpr std::array<const char*, PartCount> kPartNames = {
    "input", "hooks", "ticks", "views", "interface", "drawlist", "overlays", "audio"};

std::array<std::int64_t, PartCount> parts{};
std::int64_t partStart = 0;
int stepPart = Input;
// Time inside components' hooks, filed by who they are; nested hooks belong
// to the outermost.
int hookDepth = 0;
std::int64_t hookStart = 0;
int hookPart = Hooks;

int PartOf(const platform::Component& component) {
  if (dynamic_cast<const game::SimRunner*>(&component) != nullptr) return Ticks;
  const char* name = typeid(component).name();
  if (std::strncmp(name, "N12presentation", 15) == 0) return Views;
  if (std::strncmp(name, "N2ui", 4) == 0) return Interface;
  if (std::strncmp(name, "N8platform2ui", 13) == 0) return Interface;
  return Hooks;
}

void OnHook(const platform::Component& component, bool done) {
  if (!done) {
    if (hookDepth++ == 0) {
      hookStart = SplitNow();
      hookPart = PartOf(component);
    }
    return;
  }
  if (--hookDepth == 0) {
    const std::int64_t spent = SplitNow() - hookStart;
    parts[hookPart] += spent;
    // Hook time is taken out of the step part that ran it.
    parts[stepPart] -= spent;
  }
}

void OnStep(platform::Platform::StepPart part) {
  const std::int64_t now = SplitNow();
  parts[stepPart] += now - partStart;
  partStart = now;
  switch (part) {
    case platform::Platform::StepPart::Input:
      stepPart = Input;
      break;
    case platform::Platform::StepPart::Frame:
      stepPart = Hooks;
      break;
    case platform::Platform::StepPart::DrawList:
      stepPart = DrawList;
      break;
    case platform::Platform::StepPart::Overlays:
      stepPart = Overlays;
      break;
    case platform::Platform::StepPart::Audio:
    case platform::Platform::StepPart::End:
      stepPart = Audio;
      break;
  }
}

template <class T>
T Percentile(std::vector<T> values, double at) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(at * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

// A scene plays in a data folder of its own, made empty and removed after,
// unless the caller names one: what the player's folder holds (saved runs,
// uploads waiting for the run archive, whose pass then reads and sends them
// in a measured frame) neither changes the figures nor is added to.
class OwnDataFolder {
 public:
  OwnDataFolder() {
    if (std::getenv("VELMORA_DATA_DIR") != nullptr) return;
    std::string name =
        (std::filesystem::temp_directory_path() / "velmora-bench-frame-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) return;
    _path = name;
    setenv("VELMORA_DATA_DIR", _path.c_str(), 1);
  }
  ~OwnDataFolder() {
    if (_path.empty()) return;
    unsetenv("VELMORA_DATA_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  OwnDataFolder(const OwnDataFolder&) = delete;
  OwnDataFolder& operator=(const OwnDataFolder&) = delete;

 private:
  std::string _path;
};

// What a frame of the long mode is filed as: a room's build (the frame its
// room changed and the second after it, while its views and pools are made),
// its crowd's build (the seconds after that in which the spawn reserve copies
// the bodies of the room's crowd), the run archive's upload pass (10 s after
// the first scene and ten minutes after the last ended: from the frame it
// starts in to the one it ends in, and at least the seconds after its start
// in which what it used is let go), or the steady state.
enum FrameKind : int { Steady, RoomBuild, CrowdBuild, ArchivePass, KindCount };
constexpr std::array<const char*, KindCount> kKindNames = {"steady", "room builds", "crowd builds",
                                                           "archive pass"};
constexpr double kRoomBuildSeconds = 1.0;
constexpr double kCrowdBuildSeconds = presentation::EnemySpawnReserve::CrowdSeconds;
constexpr double kArchivePassSeconds = 3.0;
constexpr double kLongSeconds = 600.0;

// The pass is watched as it runs rather than expected by the clock: its
// service calls take wall time (a far or unreachable service takes
// seconds), so how long it lasts, and when the next one starts, differ from
// machine to machine while the scene plays the same frames.
struct ArchivePassWatch {
  bool Was = game::RunArchiveUploads::Passing();
  double StartedAt = -1e9;
  int Begun = 0;

  // Whether the frame just played, `seconds` into the process, is the pass's.
  bool Frame(double seconds) {
    const bool now = game::RunArchiveUploads::Passing();
    if (now && !Was) {
      StartedAt = seconds;
      ++Begun;
    }
    const bool in = Was || now || seconds - StartedAt < kArchivePassSeconds;
    Was = now;
    return in;
  }
};

int EffectsAlive() {
  const sim::SimWorld* world = World();
  return world != nullptr ? static_cast<int>(world->Effects.size()) : 0;
}

// Health the enemies lost from frame to frame (a death loses what was left)
// and how many died: a fight, not a standing crowd.
struct Fight {
  std::vector<std::pair<std::int32_t, std::int64_t>> Last;  // id, health raw
  double HealthLost = 0;
  int Deaths = 0;

  void Frame() {
    const sim::SimWorld* world = World();
    if (world == nullptr) return;
    for (const auto& [enemyId, health] : Last) {
      // Named apart: a lambda may not take a structured binding in clang 14.
      const auto id = enemyId;
      const auto found = std::find_if(world->Enemies.begin(), world->Enemies.end(),
                                      [&](const auto& enemy) { return enemy->Id == id; });
      if (found == world->Enemies.end() || !(*found)->Alive()) {
        ++Deaths;
        HealthLost += static_cast<double>(health);
        continue;
      }
      HealthLost += static_cast<double>(std::max<std::int64_t>(0, health - (*found)->Health.Raw));
    }
    Last.clear();
    for (const auto& enemy : world->Enemies)
      if (enemy->Alive()) Last.emplace_back(enemy->Id, enemy->Health.Raw);
  }
};

int Run(const Scene& scene, int frames, int warm, bool longMode) {
  const OwnDataFolder data;
  platform::Platform backend;
  // Every enemy kind and spell shows at once in the stress rooms; a view's
  // unknown name is logged rather than ending the measurement.
  backend.SetStrict(false);
  if (scene.Device != nullptr) scene.Device(backend);
  velmora_tool::RegisterGame({.Arguments = scene.Arguments, .HubView = true, .Bots = scene.Bots});
  game::StressMode::SetArguments(scene.Arguments);
  // The game's load hook clears the run it was queued before the first scene
  // (a seed and companions left from an earlier party never leak into the
  // next), after which the local companions would be drawn from the clock:
  // the scene queues its own once that has run, so every launch plays the
  // same run.
  if (scene.Prepare != nullptr)
    platform::Application::AddLoadHook(platform::LoadHookTime::BeforeFirstScene, scene.Prepare);
  // Timed before the scene's own work begins, on the same thread.
  const double reference = bench::ReferenceMs();
  backend.Start(scene.First);
  Play(backend, scene, warm);
  if (scene.Stage != nullptr) {
    scene.Stage(backend);
    Play(backend, scene, warm);
  }
  if (longMode) frames = static_cast<int>(kLongSeconds / kFrameSeconds);
  int fewestEnemies = EnemiesAlive();
  int mostEnemies = fewestEnemies;
  std::int64_t enemySum = 0;
  int fewestEffects = EffectsAlive();
  int mostEffects = fewestEffects;
  std::int64_t effectSum = 0;
  Fight fight;
  fight.Frame();
  double healthAtStart = 0;
  if (const sim::SimWorld* world = World())
    for (const auto& enemy : world->Enemies)
      if (enemy->Alive()) healthAtStart += static_cast<double>(enemy->Health.Raw);
  std::vector<std::int64_t> times;
  std::vector<std::uint64_t> allocations;
  std::vector<std::size_t> draws;
  std::vector<int> kinds;
  times.reserve(static_cast<std::size_t>(frames));
  allocations.reserve(static_cast<std::size_t>(frames));
  draws.reserve(static_cast<std::size_t>(frames));
  kinds.reserve(static_cast<std::size_t>(frames));
  const sim::RoomShape* room = World() != nullptr ? World()->Room().get() : nullptr;
  double roomBuiltAt = -1e9;
  ArchivePassWatch archivePass;
  VELMORA_MEASURED_FRAMES(on);
  const char* trace = std::getenv("VELMORA_BENCH_TRACE");
  const int traced = trace != nullptr ? std::atoi(trace) : 0;
  if (traced > 0) bench::StartTracing();
  const bool hashDraws = std::getenv("VELMORA_BENCH_DRAWS") != nullptr;
  DrawHash drawn;
  for (int frame = 0; frame < frames && backend.Playing(); ++frame) {
    const double seconds = static_cast<double>(platform::Time::FrameCount()) * kFrameSeconds;
    if (scene.Bots) StageLocalChoices();
    bench::Allocations = 0;
    bench::Counting = true;
    const std::int64_t start = bench::CpuNanos();
    backend.Step(kFrameSeconds, 1);
    const std::int64_t took = bench::CpuNanos() - start;
    bench::Counting = false;
    times.push_back(took);
    allocations.push_back(bench::Allocations);
    draws.push_back(backend.DrawRecords().size());
    if (hashDraws) drawn.Frame(backend.DrawRecords());
    const sim::RoomShape* now = World() != nullptr ? World()->Room().get() : nullptr;
    if (now != room) {
      room = now;
      roomBuiltAt = seconds;
    }
    const double sinceRoom = seconds - roomBuiltAt;
    const bool inPass = archivePass.Frame(seconds);
    kinds.push_back(sinceRoom <= kRoomBuildSeconds    ? RoomBuild
                    : sinceRoom <= kCrowdBuildSeconds ? CrowdBuild
                    : inPass                          ? ArchivePass
                                                      : Steady);
    // The long mode traces its steady frames alone: the builds allocate by design.
    if (traced > 0 && longMode && kinds.back() != Steady) bench::DropTracesSinceMark();
    bench::MarkTraces();
    const int enemies = EnemiesAlive();
    fewestEnemies = std::min(fewestEnemies, enemies);
    mostEnemies = std::max(mostEnemies, enemies);
    enemySum += enemies;
    const int effects = EffectsAlive();
    fewestEffects = std::min(fewestEffects, effects);
    mostEffects = std::max(mostEffects, effects);
    effectSum += effects;
    fight.Frame();
  }
  VELMORA_MEASURED_FRAMES(off);
  // The split is taken over as many frames again: reading a clock around
  // every hook is itself a cost, so it stays out of the times. The long
  // mode leaves it out.
  std::vector<std::array<std::int64_t, PartCount>> split;
  if (!longMode) {
    backend.ObserveSteps(OnStep);
    platform::Lifecycle::ObserveHooks(OnHook);
    for (int frame = 0; frame < frames && backend.Playing(); ++frame) {
      if (scene.Bots) StageLocalChoices();
      parts = {};
      partStart = SplitNow();
      backend.Step(kFrameSeconds, 1);
      split.push_back(parts);
    }
    platform::Lifecycle::ObserveHooks(nullptr);
    backend.ObserveSteps(nullptr);
  }
  if (times.empty()) {
    std::fprintf(stderr, "velmora_bench_frame: %s stopped before its first frame\n",
                 std::string(scene.Name).c_str());
    return 1;
  }
  const auto ms = [](std::int64_t ns) { return static_cast<double>(ns) / 1e6; };
  const double count = static_cast<double>(times.size());
  std::int64_t timeSum = 0;
  for (const std::int64_t took : times) timeSum += took;
  const double mean = ms(timeSum) / count;
  const double median = ms(Percentile(times, 0.5));
  const double p99 = ms(Percentile(times, 0.99));
  std::uint64_t allocationSum = 0;
  for (const std::uint64_t made : allocations) allocationSum += made;
  // A fight spawns and kills all the time, so the frames that allocate at
  // all say more about its steady state than the mean does.
  const auto allocating = std::count_if(allocations.begin(), allocations.end(),
                                        [](std::uint64_t made) { return made > 0; });
  std::printf(
      "%-7s frames %zu  cpu ms min %.3f median %.3f p99 %.3f mean %.3f  allocations/frame "
      "mean %.1f max %" PRIu64 " in %td frames  draw items/frame median %zu max %zu\n",
      std::string(scene.Name).c_str(), times.size(),
      ms(*std::min_element(times.begin(), times.end())), median, p99, mean,
      static_cast<double>(allocationSum) / count,
      *std::max_element(allocations.begin(), allocations.end()), allocating, Percentile(draws, 0.5),
      *std::max_element(draws.begin(), draws.end()));
  std::printf("        reference loop %.3f ms: median %.2f p99 %.2f mean %.2f references a frame\n",
              reference, median / reference, p99 / reference, mean / reference);
  if (scene.Bar) {
    using game::FrameStatsSummary;
    const auto spare = [](double value, double bar) { return 100.0 * (1.0 - value / bar); };
    std::printf(
        "        bar: mean %.2f ms of %.1f (%.0f %% to spare), p99 %.2f ms of %.1f (%.0f %% to "
        "spare): %s, %s with 40 %% to spare\n",
        mean, static_cast<double>(FrameStatsSummary::PassAverageMs),
        spare(mean, FrameStatsSummary::PassAverageMs), p99,
        static_cast<double>(FrameStatsSummary::PassP99Ms), spare(p99, FrameStatsSummary::PassP99Ms),
        mean <= FrameStatsSummary::PassAverageMs && p99 <= FrameStatsSummary::PassP99Ms ? "passes"
                                                                                        : "fails",
        mean <= 0.6 * FrameStatsSummary::PassAverageMs && p99 <= 0.6 * FrameStatsSummary::PassP99Ms
            ? "passes"
            : "fails");
  }
  std::vector<std::string> targets;
  for (const platform::DrawRecord& record : backend.DrawRecords())
    if (!record.Target.empty() &&
        std::find(targets.begin(), targets.end(), record.Target) == targets.end())
      targets.push_back(record.Target);
  game::SimRunner* runner = Runner();
  std::printf(
      "        enemies alive %d to %d (mean %.1f), effects in flight %d to %d (mean %.1f), render "
      "targets %zu, cards up %s\n",
      fewestEnemies, mostEnemies, static_cast<double>(enemySum) / count, fewestEffects, mostEffects,
      static_cast<double>(effectSum) / count, targets.size(),
      runner != nullptr && runner->Screens().Current() == game::RunScreen::Cards ? "yes" : "no");
  std::printf(
      "        the enemies lost %.0f health over the measured frames (%.0f %% of what those "
      "alive at the start held), %d died\n",
      fight.HealthLost / 4294967296.0,
      healthAtStart > 0 ? 100.0 * fight.HealthLost / healthAtStart : 0.0, fight.Deaths);
  if (longMode) {
    // Allocations of each kind of frame, and of the steady frames minute by
    // minute, so a slow return shows when it starts.
    std::array<std::uint64_t, KindCount> made{};
    std::array<std::size_t, KindCount> framesOf{};
    std::array<std::size_t, KindCount> allocatingOf{};
    const std::size_t perMinute = static_cast<std::size_t>(60.0 / kFrameSeconds);
    std::vector<std::uint64_t> steadyByMinute((times.size() + perMinute - 1) / perMinute, 0);
    for (std::size_t f = 0; f < times.size(); ++f) {
      const auto kind = static_cast<std::size_t>(kinds[f]);
      made[kind] += allocations[f];
      ++framesOf[kind];
      if (allocations[f] > 0) ++allocatingOf[kind];
      if (kinds[f] == Steady) steadyByMinute[f / perMinute] += allocations[f];
    }
    std::printf("        long: %.0f s of play:", static_cast<double>(times.size()) * kFrameSeconds);
    for (std::size_t k = 0; k < KindCount; ++k)
      std::printf("%s %s %" PRIu64 " allocations in %zu of %zu frames", k > 0 ? "," : "",
                  kKindNames[k], made[k], allocatingOf[k], framesOf[k]);
    std::printf(" (%d archive passes begun)", archivePass.Begun);
    std::printf("\n        long: steady allocations minute by minute:");
    for (const std::uint64_t minute : steadyByMinute) std::printf(" %" PRIu64, minute);
    std::printf("\n");
    // The fight's enemy records are filled to the worst room's peak: more
    // made than filled says it no longer fits.
    if (const sim::SimWorld* world = World())
      std::printf(
          "        long: the fight's records: %zu enemy bodies made (%zu filled), %zu enemy "
          "deliveries (%zu filled)\n",
          world->Spares.Enemies.Made(), sim::SimWorld::CrowdRecords,
          world->Spares.Deliveries.Made(), sim::SimWorld::DeliveryRecords);
    // The overlap marks made ahead are sized to the stress sandbox's peak:
    // a mark copied at a peak says it no longer fits.
    if (const auto* view = platform::Objects::FindFirst<presentation::WorldView>();
        view != nullptr && view->Settings().Effects != nullptr) {
      const presentation::OverlapMarkViews& overlaps = view->OverlapViews();
      std::printf("        long: overlap marks of the world pass:");
      for (const sim::ReactedState reaction : presentation::OverlapMarks::KeptRoom::Kinds) {
        const std::string& name = view->Settings().Effects->OverlapMark(reaction);
        const std::string_view named = sim::NameOf(reaction);
        std::printf(" %.*s %d held", static_cast<int>(named.size()), named.data(),
                    overlaps.WorldRoom().Held(name));
      }
      std::printf(", %d copied at a peak (world pass), %d (player pass)\n",
                  overlaps.WorldRoom().Views.Copied(), overlaps.PlayerRoom().Views.Copied());
    }
    // The reaction labels made ahead are sized to the run scene's peaks: a
    // label lent across kinds or made at a word says they no longer fit.
    if (const auto* reactions = platform::Objects::FindFirst<ui::ReactionLabels>();
        reactions != nullptr && reactions->Labels() != nullptr) {
      const ui::ReactionLabelLayer& labels = *reactions->Labels();
      std::printf(
          "        long: reaction labels: %d live at most beside %d plain and %d glowing made "
          "ahead, %d lent across kinds, %d made at a word\n",
          labels.PeakLive, ui::ReactionLabelLayer::PlainAhead, ui::ReactionLabelLayer::GlowingAhead,
          labels.Lent, labels.Made);
    }
  } else {
    std::printf("        median ms of the next %zu frames:", split.size());
    for (int part = 0; part < PartCount; ++part) {
      std::vector<std::int64_t> of;
      of.reserve(split.size());
      for (const auto& frame : split) of.push_back(frame[static_cast<std::size_t>(part)]);
      std::printf(" %s %.3f", kPartNames[static_cast<std::size_t>(part)], ms(Percentile(of, 0.5)));
    }
    // The whole split frame beside the parts shows what reading the clock added.
    std::vector<std::int64_t> whole;
    whole.reserve(split.size());
    for (const auto& frame : split) {
      std::int64_t sum = 0;
      for (const std::int64_t part : frame) sum += part;
      whole.push_back(sum);
    }
    std::printf("  (whole %.3f)\n", ms(Percentile(whole, 0.5)));
  }
  if (hashDraws)
    std::printf("        draws hash %016" PRIx64 " over %zu frames\n", drawn.Value, times.size());
  if (traced > 0) bench::PrintTraces(traced);
  std::fflush(stdout);
  backend.Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 0;
  int warm = 0;
  bool longMode = false;
  std::vector<const Scene*> chosen;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--long") {
      longMode = true;
      continue;
    }
    if ((arg == "--frames" || arg == "--warm") && i + 1 < argc) {
      const int value = std::atoi(argv[++i]);
      if (value < 1) {
        std::fprintf(stderr, "velmora_bench_frame: %s needs a positive number\n", argv[i - 1]);
        return 2;
      }
      if (arg == "--frames") {
        frames = value;
      } else {
        warm = value;
      }
      continue;
    }
    const auto found = std::find_if(Scenes().begin(), Scenes().end(),
                                    [&](const Scene& scene) { return scene.Name == arg; });
    if (found == Scenes().end()) {
      std::fprintf(stderr, "velmora_bench_frame: unknown scene or option '%s'\n", argv[i]);
      return 2;
    }
    chosen.push_back(&*found);
  }
  if (chosen.empty())
    for (const Scene& scene : Scenes()) chosen.push_back(&scene);
  // Each scene in a fresh process: the game's registrations are made once a
  // process, as in the game. One scene runs in this process, which is fresh,
  // so heap profilers that do not follow a fork see it.
  const auto framesOf = [&](const Scene& scene) {
    return frames > 0 ? frames : scene.Frames > 0 ? scene.Frames : kDefaultFrames;
  };
  if (chosen.size() == 1)
    return Run(*chosen.front(), framesOf(*chosen.front()), warm > 0 ? warm : chosen.front()->Warm,
               longMode);
  int failed = 0;
  for (const Scene* scene : chosen) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0)
      std::_Exit(Run(*scene, framesOf(*scene), warm > 0 ? warm : scene->Warm, longMode));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
  }
  return failed;
}

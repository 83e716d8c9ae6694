// Plays a generated run without a screen: bots on every seat, one line per
// room entered and per boss fight begun and ended, and a digest of every
// event; optionally the run's end-of-run report as raw report JSON.
//
//   velmora-headless [--seed N] [--seats N] [--ticks N] [--abandon-at N] [--time]
//                    [--report FILE] [--record FILE] [--wav FILE]
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "tools/common/NumberOption.h"
#include "tools/common/Output.h"
#include "tools/common/SeatDriver.h"
#include "tools/headless/EventDigest.h"
#if VELMORA_RUN_REPORTS
#include "net/recording/RunReportJson.h"
#include "net/recording/RunReportRecorder.h"
#include "platform/sys/Files.h"
#include "platform/sys/RandomId.h"
#include "tools/common/FindEffect.h"
#endif
#if VELMORA_RUN_RECORDINGS
#include "game/recording/RunRecordingFiles.h"
#endif
#if VELMORA_RUN_SOUND
#include "platform/audio/WavFile.h"
#include "platform/backend/headless/Platform.h"
#include "presentation/audio/RunSound.h"
#endif

namespace {

// The upper bound of every option that counts ticks. The usage text spells the number out, so the
// two must change together.
constexpr std::int64_t kMaxTicks = 100'000'000;

// Goes to standard output for --help and to standard error after a bad command line.
constexpr const char* kUsage =
    "usage: velmora-headless [--seed N] [--seats N] [--ticks N] [--abandon-at N]\n"
    "                        [--hash-every N] [--time] [--report FILE] [--record FILE]\n"
    "                        [--wav FILE]\n"
    "  --seed N         run seed, any 32-bit integer (default 1)\n"
    "  --seats N        seats played, 1 to 4 (default 1)\n"
    "  --ticks N        tick limit, 1 to 100000000 (default 36000, 20 minutes)\n"
    "  --abandon-at N   the first seat abandons the run on tick N, as a player leaving\n"
    "                   through the pause menu does: the run is over on that tick\n"
    "  --hash-every N   also print hash=0xHEX of the world every N ticks\n"
    "  --time           also print the ticks run per second to standard error\n"
    "  --report FILE    write the run's report to FILE as raw report JSON: the final\n"
    "                   report when the run ended, else the report at the tick limit\n"
    "  --record FILE    record the run: written as FILE.partial, renamed to FILE once\n"
    "                   its end is written\n"
    "  --wav FILE       play the run through the game's sound layer (two frames of\n"
    "                   1/60 s a tick) and write what the mixer renders to FILE:\n"
    "                   WAV, stereo, 32-bit float at 48 kHz\n"
    "  --help           this text\n"
    "Prints one line per room entered and per boss fight begun and ended\n"
    "  tick=N boss=KIND outcome=begun|won|lost|limit\n"
    "then\n"
    "  ticks=N rooms=N outcome=ended|limit digest=0xHEX hash=0xHEX\n"
    "where rooms counts the rooms cleared, the digest is FNV-1a over every event\n"
    "and the hash is the world hash of the final world.\n";

// Numbers are held as 64-bit because tools::Number writes that type. Parse checks their ranges,
// which is what lets Run narrow the seed and the seat count without loss.
struct Options {
  std::int64_t Seed = 1;
  std::int64_t Seats = 1;
  std::int64_t Ticks = 36000;
  std::int64_t HashEvery = 0;   // 0: only the final line carries the hash
  std::int64_t AbandonAt = -1;  // -1: the run is played to its end or the tick limit
  bool Time = false;
  bool Help = false;
  std::string Report;  // empty: no report
  std::string Record;  // empty: no recording
  std::string Wav;     // empty: no sound
};

// Empty when the command line was good.
std::string Parse(int argc, char** argv, Options& options) {
  std::set<std::string_view> seen;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Help ends the parsing at once, so nothing after it is checked; an error in an earlier
    // argument still wins.
    if (arg == "--help" || arg == "-h") {
      options.Help = true;
      return {};
    }
    if (arg.starts_with("--") && !seen.insert(arg).second) return std::string(arg) + " given twice";
    if (arg == "--time") {
      options.Time = true;
      continue;
    }
    if (arg != "--seed" && arg != "--seats" && arg != "--ticks" && arg != "--hash-every" &&
        arg != "--abandon-at" && arg != "--report" && arg != "--record" && arg != "--wav")
      return "unknown option '" + std::string(arg) + "'";
    if (i + 1 >= argc) return std::string(arg) + " needs a value";
    // The value is taken as it stands and skipped by the loop, so \"--seed -5\" works and a value
    // is never mistaken for an option or a repeat.
    const std::string_view value = argv[++i];
    // The file options are recognised in every build, so one that lacks the feature says so
    // instead of calling the option unknown.
    if (arg == "--report") {
#if VELMORA_RUN_REPORTS
      if (value.empty()) return "--report needs a file name";
      options.Report = value;
      continue;
#else
      return "--report is not in this build (it has no platform layer)";
#endif
    }
    if (arg == "--record") {
#if VELMORA_RUN_RECORDINGS
      if (value.empty()) return "--record needs a file name";
      options.Record = value;
      continue;
#else
      return "--record is not in this build (it has no platform layer)";
#endif
    }
    if (arg == "--wav") {
#if VELMORA_RUN_SOUND
      if (value.empty()) return "--wav needs a file name";
      options.Wav = value;
      continue;
#else
      return "--wav is not in this build (it has no platform layer)";
#endif
    }
    // The last branch below takes whatever is left, which is --ticks only because the name check
    // above let nothing else through. A new numeric option needs its own branch, or its value
    // would land in Ticks.
    std::string error;
    if (arg == "--seed")
      error = tools::Number(arg, value, INT32_MIN, INT32_MAX, options.Seed);
    else if (arg == "--seats")
      error = tools::Number(arg, value, 1, 4, options.Seats);
    else if (arg == "--hash-every")
      error = tools::Number(arg, value, 1, kMaxTicks, options.HashEvery);
    else if (arg == "--abandon-at")
      error = tools::Number(arg, value, 0, kMaxTicks, options.AbandonAt);
    else
      error = tools::Number(arg, value, 1, kMaxTicks, options.Ticks);
    if (!error.empty()) return error;
  }
  return {};
}

#if VELMORA_RUN_REPORTS
// A report replaces only a regular file, never a link, a fifo or a device.
bool WritableReport(const std::string& path) {
  std::error_code error;
  // symlink_status looks at the link itself, not at its target. A status that cannot be read has
  // neither accepted type, so it is refused too; a missing file is fine because the report will
  // create it.
  const auto status = std::filesystem::symlink_status(path, error);
  if (status.type() == std::filesystem::file_type::not_found ||
      status.type() == std::filesystem::file_type::regular)
    return true;
  std::fprintf(stderr,
               "velmora-headless: the report cannot be written to %s: it is not a regular file\n",
               path.c_str());
  return false;
}
#endif

std::string_view TypeName(std::int32_t type) {
  // A room type without a name prints as \"?\", so the type field of the line is never empty.
  const std::string_view name = sim::NameOf(static_cast<sim::RoomType>(type));
  return name.empty() ? std::string_view("?") : name;
}

// The boss of the world's fight, or nullopt when none is on.
std::optional<sim::EnemyKind> FightOf(const sim::SimWorld& world) {
  if (world.Warden != nullptr) return sim::EnemyKind::Warden;
  if (world.Boss != nullptr) return world.Boss->Kind;
  return std::nullopt;
}

// Asked once a fight has gone from the world, to tell a lost one from a won one. One living player
// is enough for a win; a world with no players counts as down.
bool PartyDown(const sim::SimWorld& world) {
  for (const auto& player : world.Players)
    if (player->Alive()) return false;
  return true;
}

void PrintFight(std::int64_t tick, sim::EnemyKind kind, const char* outcome) {
  const std::string name = sim::ToString(kind);
  std::printf("tick=%" PRId64 " boss=%s outcome=%s\n", tick, name.c_str(), outcome);
}

// Opens the requested outputs before the first tick, steps the world to its end or the limit, then
// closes the outputs and prints the summary. A sound or recording failure at the end still lets
// the summary print but returns 1; a report failure returns before it.
int Run(const Options& options) {
  const auto seed = static_cast<std::int32_t>(options.Seed);
  const int seats = static_cast<int>(options.Seats);

  // The seats take the three classes in turn.
  std::vector<sim::ClassId> classes;
  // Four seats get classes 0, 1, 2 and 0 again.
  for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));

  sim::Simulation simulation(nullptr, seed);
  simulation.StartRun(seed, classes);
  headless::SeatDriver driver(seats);
  headless::EventDigest digest;
  // The fight last announced. It is compared with the world after each step, so a line is printed
  // only when the fight changes.
  std::optional<sim::EnemyKind> fight;
#if VELMORA_RUN_REPORTS
  // The report names its recording: both carry one run id.
  const std::string runId = platform::NewRandomId();
  std::optional<net::RunReportRecorder> recorder;
  if (!options.Report.empty()) {
    // Tested before the run, so a bad target fails at once and not after every tick has been
    // played.
    if (!WritableReport(options.Report)) return 1;
    // The recorder and its lookup hold on to this world, which works because the simulation is
    // declared earlier and so is destroyed after them.
    const sim::SimWorld& world = simulation.World();
    // The project's version, as the game's own reports carry it.
    recorder.emplace(&world, VELMORA_VERSION, runId, nullptr,
                     [&world](int id) { return headless::FindEffect(world, id); });
  }
#endif
#if VELMORA_RUN_RECORDINGS
  std::shared_ptr<game::RunRecorder> recording;
  std::shared_future<bool> named;
  if (!options.Record.empty()) {
    try {
      recording =
          game::RunRecordingFiles::StartRun(simulation, seed, classes, options.Record, runId)
              .Recorder;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velmora-headless: cannot record to %s: %s\n", options.Record.c_str(),
                   e.what());
      return 1;
    }
    // Taken now: once the writer has finished, the table no longer knows it.
    named = game::RunRecordingFiles::WaitForRecording(options.Record);
  }
#endif

#if VELMORA_RUN_SOUND
  // The sound layer reads the world and never writes it: the run, its
  // digest and its hash are the same with or without it.
  std::optional<platform::Platform> engine;
  std::optional<platform::MixRecording> wav;
  std::optional<presentation::RunSound> sound;
  if (!options.Wav.empty()) {
    // The platform comes first, then the recording of its mix, then the sound layer. The teardown
    // after the loop goes the other way round.
    engine.emplace();
    try {
      wav.emplace(options.Wav);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velmora-headless: %s\n", e.what());
      return 1;
    }
    sound.emplace(simulation.World());
  }
#endif

  // Counts finished steps, so the first step's lines say tick=1.
  std::int64_t ticks = 0;
  int cleared = 0;
  // The clock covers the loop alone, leaving out the setup and the closing of files.
  const auto started = std::chrono::steady_clock::now();
  while (ticks < options.Ticks) {
    const std::vector<sim::PlayerCommand>& planned = driver.Commands(simulation.World());
    std::vector<sim::PlayerCommand> abandoning;  // empty, and so never allocated, but once
    // The count is read before the step, so --abandon-at 0 acts on the first step, whose lines say
    // tick=1. The default -1 never matches, and neither does a value at or above the tick limit.
    if (ticks == options.AbandonAt && !planned.empty()) {
      // The planned list belongs to the driver and is reused each tick, so the change is made on a
      // copy.
      abandoning = planned;
      // Replaces the first command's own actions for this tick; its other fields and the other
      // seats' commands stay as planned.
      abandoning[0].Actions =
          sim::ActionList{sim::PlayerAction(sim::ActionKind::Abandon, 0, sim::AbilityId::None)};
    }
    const std::vector<sim::PlayerCommand>& commands = abandoning.empty() ? planned : abandoning;
#if VELMORA_RUN_RECORDINGS
    // The recorder gets the same command list as the simulation, before the step, and the
    // resulting world after it.
    if (recording) recording->Step(commands);
#endif
    const std::vector<sim::SimEvent> events = simulation.Step(commands);
#if VELMORA_RUN_RECORDINGS
    if (recording) recording->Stepped(simulation.World());
#endif
    ++ticks;
    digest.Add(events);
#if VELMORA_RUN_SOUND
    if (sound) {
      // The tick's events go with the first frame and Between prepares the second. Two frames of
      // 1/60 s make a tick 1/30 s, which is how 36000 ticks come to 20 minutes.
      sound->Tick(events);
      engine->Step(presentation::RunSound::FrameSeconds);
      sound->Between();
      engine->Step(presentation::RunSound::FrameSeconds);
    }
#endif
#if VELMORA_RUN_REPORTS
    // Must run before the next step: the world keeps an ended effect only for the tick it ended
    // in, and the events may still name it.
    if (recorder) recorder->Read(events);
#endif
    for (const sim::SimEvent& e : events) {
      // For this event Other is the floor, Subject the room and Amount the room type. The name is
      // printed with an explicit length because a string_view need not end in a null.
      if (e.Type == sim::SimEventType::RoomStarted)
        std::printf("tick=%" PRId64 " floor=%d room=%d type=%.*s\n", ticks, e.Other, e.Subject,
                    static_cast<int>(TypeName(static_cast<int>(e.Amount)).size()),
                    TypeName(static_cast<int>(e.Amount)).data());
      else if (e.Type == sim::SimEventType::DoorsOpened)
        ++cleared;
    }
    const std::optional<sim::EnemyKind> now = FightOf(simulation.World());
    // An empty optional differs from any kind, so this catches a start, an end and a direct change
    // of boss, which prints the old fight's end before the new one's start.
    if (fight != now) {
      if (fight) PrintFight(ticks, *fight, PartyDown(simulation.World()) ? "lost" : "won");
      if (now) PrintFight(ticks, *now, "begun");
      fight = now;
    }
    // Zero is ruled out first, which also keeps the remainder from dividing by zero.
    if (options.HashEvery > 0 && ticks % options.HashEvery == 0)
      std::printf("tick=%" PRId64 " hash=0x%016" PRIX64 "\n", ticks,
                  net::WorldHash::Of(simulation.World()));
    // Checked last, so the final tick's events, fight lines and hash are out before the loop ends.
    if (simulation.World().Run->Over) break;
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  bool written = true;
#if VELMORA_RUN_SOUND
  if (wav) {
    sound.reset();
    if (!wav->Close()) {
      std::fprintf(stderr, "velmora-headless: the sound was not completely written to %s\n",
                   options.Wav.c_str());
      // The run itself is still good, so the summary is printed and only the exit code tells of
      // the failure.
      written = false;
    }
    engine.reset();
  }
#endif
#if VELMORA_RUN_RECORDINGS
  if (recording) {
    // Close hands over the final world; get then blocks until the writer is done, so the tool does
    // not exit with the file unfinished.
    recording->Close(simulation.World());
    // The writer finishes on its own thread; the file is named once it has.
    if (!named.get()) {
      std::fprintf(stderr, "velmora-headless: the recording %s was not completed%s%s\n",
                   options.Record.c_str(), recording->Failure() ? ": " : "",
                   recording->Failure() ? recording->Failure()->c_str() : "");
      written = false;
    }
  }
#endif
#if VELMORA_RUN_REPORTS
  // A report that cannot be written fails the run before its summary line.
  if (recorder) {
    // Tested again because the path may have become something else while the run was played.
    if (!WritableReport(options.Report)) return 1;
    try {
      platform::Files::ReplaceAtomically(options.Report,
                                         net::RunReportJson::Write(recorder->Report()));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velmora-headless: %s\n", e.what());
      return 1;
    }
  }
#endif

  const bool over = simulation.World().Run->Over;
  // A fight still open when the run is over, as after abandoning it, counts as lost; at the tick
  // limit it is undecided.
  if (fight) PrintFight(ticks, *fight, over ? "lost" : "limit");
  std::printf("ticks=%" PRId64 " rooms=%d outcome=%s digest=0x%016" PRIX64 " hash=0x%016" PRIX64
              "\n",
              ticks, cleared, over ? "ended" : "limit", digest.Value(),
              net::WorldHash::Of(simulation.World()));
  // Checked before the timing line, so lost output returns 1 even if the run went well.
  if (!tool_output::Flushed("velmora-headless")) return 1;
  if (options.Time) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // Timing varies from run to run, so it goes to standard error and leaves standard output
    // comparable. An elapsed time of zero prints a rate of 0.
    std::fprintf(stderr, "time: %" PRId64 " ticks in %.3f s, %.0f ticks/s\n", ticks, seconds,
                 seconds > 0 ? static_cast<double>(ticks) / seconds : 0.0);
  }
  return written ? 0 : 1;
}

}  // namespace

// Exit codes: 0 when all was written, 1 when the run or an output failed, 2 for a bad command
// line.
int main(int argc, char** argv) {
  // A file size limit then fails the write, which the tool reports, instead
  // of killing it.
  std::signal(SIGXFSZ, SIG_IGN);
  Options options;
  const std::string error = Parse(argc, argv, options);
  if (!error.empty()) {
    std::fprintf(stderr, "velmora-headless: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options.Help) {
    std::fputs(kUsage, stdout);
    return tool_output::Flushed("velmora-headless") ? 0 : 1;
  }
  try {
#if VELMORA_RUN_RECORDINGS
    game::RegisterRecordingTexts();
#endif
    return Run(options);
  } catch (const sim::Exception& e) {
    // This handler reads the text through Message() and, like the one below, falls through to the
    // return of 1.
    std::fprintf(stderr, "velmora-headless: the simulation failed: %s\n", e.Message().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora-headless: %s\n", e.what());
  }
  return 1;
}

// The game. It starts in the hub scene. With no option it opens its window
// (where there is a display) and plays until the window closes or SIGTERM
// comes; with --headless it runs on the headless backend for a fixed number
// of frames of 1/60 s and prints where it got to:
//   velmora [-profile NAME] [-screen-width N] [-screen-height N] [--wav FILE]
//           [--touch off|on|auto] [--touch-safe-area L,T,R,B]
//   velmora --headless --frames N [-profile NAME] [--wav FILE]
//   velmora -velmora-style-guide | -velmora-record FOLDER N
//   scene=NAME tick=N hash=0xHEX
// The profile is kept in the data folder ($VELMORA_DATA_DIR points it
// elsewhere).
#include <algorithm>
#include <array>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <chrono>
#include <ctime>
#include <thread>

#include "game/archive/RunArchiveUploads.h"
#include "game/devtools/FrameStats.h"
#include "game/devtools/RunServiceProbe.h"
#include "game/diagnostics/FrameRecorder.h"
#include "game/diagnostics/StressMode.h"
#include "game/hub/HubCourtyard.h"
#include "game/overlays/PauseMenu.h"
#include "game/presence/DiscordPresence.h"
#include "game/profile/Preferences.h"
#include "game/profile/ProfileData.h"
#include "game/profile/ProfileName.h"
#include "game/session/GameScenes.h"
#include "game/session/PartyStartUp.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "net/wire/WorldHash.h"
#include "platform/audio/WavFile.h"
#include "platform/backend/headless/Platform.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "presentation/kit/DisplayOptions.h"
#include "presentation/kit/MobileGraphicsOptions.h"
#include "presentation/kit/MobileRendererOptions.h"
#include "presentation/preview/CardPreviewSet.h"
#include "presentation/scene/GameSceneDressing.h"
#include "presentation/scene/RoomScene.h"
#include "presentation/world/WorldScene.h"
#include "sim/core/SimWorld.h"
#include "tools/common/NumberOption.h"
#include "tools/common/Output.h"
#include "tools/velmora/GameRegistration.h"
#include "tools/velmora/HubPanelDriver.h"
#include "tools/velmora/PartyDriver.h"
#include "ui/guide/GuidePages.h"
#include "ui/guide/UiKitView.h"
#include "ui/hub/HubView.h"
#include "ui/hudview/HudView.h"
#include "ui/menu/MenuView.h"
#include "ui/overlays/GameCursor.h"
#include "ui/screens/ReportTreeGraph.h"
#include "ui/screens/ScreensView.h"

namespace {

// Turns the command line into one play session and an exit status. main fills an Options through
// Parse, then hands it to RunWindow or RunHeadless; both register the game with those options
// before they start a scene. A session is a party, a stress run or plain play, tested in that
// order, and the party drivers and probes are called between frames. Problems come back as message
// strings from parsing and as exceptions or status codes from running. The status is 2 for a
// refused command line, 1 for a failed run, and otherwise 0 or the code of a finished smoke check.
constexpr double kFrameSeconds = 1.0 / 60.0;
// The ceiling for --frames. RunHeadless casts the count to int for Platform::Step, so a higher
// ceiling must still fit in an int.
constexpr std::int64_t kMaxFrames = 100'000'000;

// Goes to stdout for --help and to stderr after a parse error. The ranges quoted in it repeat the
// limits that Parse passes to tools::Number, so change both together.
constexpr const char* kUsage =
    "usage: velmora [-profile NAME] [-screen-width N] [-screen-height N] [--wav FILE]\n"
    "               [--touch off|on|auto] [--touch-safe-area L,T,R,B]\n"
    "       velmora --headless --frames N [-profile NAME] [--wav FILE]\n"
    "       velmora --help\n"
    "  with no option the game opens its window and plays until it is closed\n"
    "  -screen-width N, -screen-height N  the window's size; the stored size is\n"
    "                 then left alone\n"
    "  --headless     run on the headless backend (no window, no sound device)\n"
    "  --frames N     frames of 1/60 s to run, 1 to 100000000, then exit\n"
    "  -profile NAME  keep the profile in profile-NAME.json in the data folder;\n"
    "                 NAME is 1 to 30 letters, digits, '_' or '-'; another name\n"
    "                 is refused with a log line and profile.json is used\n"
    "  --help         this text\n"
    "  --wav FILE     write the sound of what is played to FILE, as the mixer hands\n"
    "                 it to the sound device (or the null device renders it): WAV,\n"
    "                 stereo, 32-bit float at the mixer's rate (48 kHz)\n"
    "  --touch off|on|auto  touch controls for this session in place of the\n"
    "                 settings' \"Touch controls\": the on-screen controls, touch\n"
    "                 aiming and the phone's layout; auto turns them on at a touch\n"
    "                 and off at the next key or mouse button press\n"
    "  --touch-safe-area L,T,R,B  in the window, keep the controls and the HUD\n"
    "                 L, T, R and B pixels in from the left, top, right and bottom\n"
    "                 edges, as a phone's system bars and rounded corners would\n"
    "prints scene=NAME tick=N hash=0xHEX: the scene reached, the tick of its\n"
    "world and the world hash.\n"
    "developer options that play a party (frames then pass in real time):\n"
    "  --party-host             host a party through the party door\n"
    "  --party-join CODE        join the party with that code\n"
    "  --party-join-file PATH   join by the code in PATH, once it exists\n"
    "  --party-code-file PATH   host: write the party code to PATH\n"
    "  --party-class N          claim class N (0 to 2) in the party's hub\n"
    "  --party-roster-file PATH write the roster to PATH whenever it changes\n"
    "  --party-close-file PATH  host: close the party once PATH exists\n"
    "  --party-until-file PATH  stop once PATH exists (or after --frames)\n"
    "  --party-version TEXT     run as product version TEXT\n"
    "  --party-rejoin           accept the offer to rejoin a saved party\n"
    "  --hub-view-file PATH     dress the hub as the window does and host or join\n"
    "                           through the waystone panel; write what the hub view\n"
    "                           shows to PATH whenever it changes\n"
    "  --party-bots             the bots' controller plays the local seat\n"
    "  --party-gate-file PATH   with --party-bots: stand still in the hub until PATH\n"
    "                           exists\n"
    "  --party-states-file PATH write each state published or applied (sequence digest)\n"
    "  --party-abandon-after S  host: abandon a run after S seconds in it\n"
    "  --party-ping-file PATH   with --hub-view-file: once PATH exists, walk out of the\n"
    "                           waystone's reach and ping the ground (Alt and a click)\n"
    "  --party-leave-file PATH  with --hub-view-file: once PATH exists, leave through\n"
    "                           the pause menu's \"Leave party\"\n"
    "  --party-background-file PATH  with --hub-view-file: the application in the\n"
    "                           background while PATH exists\n"
    "  --party-shot-file PATH   in the window, with --hub-view-file: write the first\n"
    "                           frame showing the whole party on the waystone panel\n"
    "  -velmora-party-service URL  the party services (default http://127.0.0.1:7780)\n"
    "  -velmora-style-guide     open the style guide instead of the hub (in the window);\n"
    "                           the left and right arrow keys turn its pages\n"
    "  -velmora-record FOLDER N record the first N frames (1 to 100000) as FOLDER/0000.png\n"
    "                           on, at 60 frames a second of game time, with the mixed\n"
    "                           sound in FOLDER/audio.wav (in the window)\n"
    "  -velmora-fps N           past the title card (pressed through with Enter) and 60\n"
    "                           frames of the hub, print the window's mean frame rate\n"
    "                           over the next N frames (1 to 100000) and quit (in the\n"
    "                           window)\n"
    "  -velmora-stress          run the stress sandbox (in the window, or with --headless),\n"
    "                           write stress.txt beside the data\n"
    "                           folder and quit\n"
    "  -velmora-stress-worst    with -velmora-stress: the worst room (floor 14, room 5)\n"
    "  -velmora-stress-boss W|F|L|H  with -velmora-stress: a boss room of that boss\n"
    "                           (Warden, Forge Colossus, Lich, Hound)\n"
    "  -velmora-stress-kit      with -velmora-stress: the worst room with full kits\n";

// What Parse collects. The defaults mean "not given", and Parse relies on them to notice an option
// that is repeated, so it must be handed a fresh object.
struct Options {
  bool Headless = false;
  std::int64_t Frames = 0;
  std::int64_t Width = 1280;
  std::int64_t Height = 720;
  // The whole command line after the program name, unfiltered. Parse only steps over some options,
  // such as -profile with its name and the letter of -velmora-stress-boss; they reach the game
  // through this list.
  std::vector<std::string> Arguments;
  std::string Wav;  // empty: no sound file
  bool Help = false;
  bool StyleGuide = false;
  std::string RecordFolder;
  // Kept within 1 to 100000 by Parse when a folder is given, so the later cast to int loses
  // nothing.
  std::int64_t RecordFrames = 0;
  std::int64_t FpsFrames = 0;  // 0: not measured
  bool Stress = false;
  velmora_tool::PartyOptions Party;
  // Unset unless --touch is given, which is distinct from an explicit "off"; the game is
  // registered with the optional itself.
  std::optional<game::TouchControls> Touch;
  // Pixels. Unset leaves the screen's safe area alone, while four zeros set it to the full window.
  std::optional<std::array<std::int64_t, 4>> SafeInsets;  // left, top, right, bottom
};

// Returns an empty string on success, like the other parsers here, or the message to print. A
// refused value leaves `out` as it was.
std::string ParseTouch(std::string_view value, std::optional<game::TouchControls>& out) {
  if (value == "off")
    out = game::TouchControls::Off;
  else if (value == "on")
    out = game::TouchControls::On;
  else if (value == "auto")
    out = game::TouchControls::Automatic;
  else
    return "--touch takes off, on or auto, not '" + std::string(value) + "'";
  return {};
}

// Cuts one number off the front of `value` in each pass. It returns an empty string or a message,
// and on an error the entries before the bad one are already written, so the caller must drop the
// result.
std::string ParseInsets(std::string_view value, std::array<std::int64_t, 4>& out) {
  static constexpr const char* kNames[4] = {"left", "top", "right", "bottom"};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t comma = value.find(',');
    const bool last = i + 1 == out.size();
    // The first three numbers must be followed by a comma and the fourth must not. "1,2,3" fails
    // at the third, which has no comma after it; "1,2,3,4,5" fails at the fourth, which still has
    // one.
    if (last != (comma == std::string_view::npos))
      return "--touch-safe-area takes four numbers L,T,R,B";
    // For the last number `comma` is npos, and substr then takes all that is left.
    const std::string part(value.substr(0, comma));
    const std::string error =
        tools::Number(std::string("--touch-safe-area ") + kNames[i], part.c_str(), 0, 4096, out[i]);
    if (!error.empty()) return error;
    if (!last) value.remove_prefix(comma + 1);
  }
  return {};
}

// Reads the arguments left to right and stops at the first problem, returning its message; an
// empty string means success. Options that take a value move `i` past it, so the value is not read
// as an option itself. Rules about combinations wait until the loop is over, because options may
// come in any order.
std::string Parse(int argc, char** argv, Options& options) {
  bool framesGiven = false;
  bool profileGiven = false;
  bool headlessGiven = false;
  bool widthGiven = false;
  bool heightGiven = false;
  // Copied before anything is checked, with values and flags in their given order. argv + 1 relies
  // on argc being at least 1.
  options.Arguments.assign(argv + 1, argv + argc);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      // Only noted, and parsing goes on. A mistake elsewhere on the line therefore wins over the
      // help text: "--help --frames" ends with "--frames needs a value" and status 2.
      options.Help = true;
    } else if (arg == "--headless") {
      if (headlessGiven) return "--headless is given more than once";
      headlessGiven = true;
      options.Headless = true;
    } else if (arg == "--frames") {
      if (framesGiven) return "--frames is given more than once";
      // Checked before ++i, so argv is not read past its last argument.
      if (i + 1 >= argc) return "--frames needs a value";
      const std::string error = tools::Number(arg, argv[++i], 1, kMaxFrames, options.Frames);
      if (!error.empty()) return error;
      framesGiven = true;
    } else if (arg == "--wav") {
      // A file name that is not empty doubles as the mark that the option was given, which is why
      // the next check refuses an empty one.
      if (!options.Wav.empty()) return "--wav is given more than once";
      if (i + 1 >= argc || *argv[i + 1] == '\0') return "--wav needs a file name";
      options.Wav = argv[++i];
    } else if (arg == "--touch" || arg == "--touch-safe-area") {
      const bool touch = arg == "--touch";
      if (touch ? options.Touch.has_value() : options.SafeInsets.has_value())
        return std::string(arg) + " is given more than once";
      if (i + 1 >= argc) return std::string(arg) + " needs a value";
      const std::string_view value = argv[++i];
      // Only the chosen side of the conditional runs, so --touch does not create SafeInsets by way
      // of emplace(). That matters because has_value() is what detects a repeated
      // --touch-safe-area.
      const std::string error = touch ? ParseTouch(value, options.Touch)
                                      : ParseInsets(value, options.SafeInsets.emplace());
      if (!error.empty()) return error;
    } else if (arg == "-profile") {
      if (i + 1 >= argc) return "-profile needs a name";
      if (profileGiven) return "-profile is given more than once";
      profileGiven = true;
      ++i;  // a name the rule refuses falls back to the default profile, with a log line
    } else if (arg == "-velmora-stress" || arg == "-velmora-stress-worst" ||
               arg == "-velmora-stress-kit" || arg == "-velmora-stress-bots") {
      // The variants alone do not start a stress run; they only shape one. The `||` keeps an
      // earlier request: in "-velmora-stress -velmora-stress-worst" the first sets the flag and
      // the second leaves it set.
      options.Stress = options.Stress || arg == "-velmora-stress";
    } else if (arg == "-velmora-style-guide") {
      options.StyleGuide = true;
    } else if (arg == "-velmora-record") {
      if (!options.RecordFolder.empty()) return "-velmora-record is given more than once";
      // Two values follow, so i + 2 must still be a valid index. With "-velmora-record out" as the
      // only arguments, i is 1 and argc is 3, and 3 >= 3 refuses it.
      if (i + 2 >= argc) return "-velmora-record needs a folder and a frame count";
      options.RecordFolder = argv[++i];
      // An empty folder means "not recording" everywhere else, so it cannot be accepted as a
      // value.
      if (options.RecordFolder.empty()) return "-velmora-record needs a folder";
      const std::string error = tools::Number(arg, argv[++i], 1, 100'000, options.RecordFrames);
      if (!error.empty()) return error;
    } else if (arg == "-velmora-fps") {
      // Zero stands for "not given". The lower limit of 1 below keeps a given count from looking
      // like that.
      if (options.FpsFrames != 0) return "-velmora-fps is given more than once";
      if (i + 1 >= argc) return "-velmora-fps needs a frame count";
      const std::string error = tools::Number(arg, argv[++i], 1, 100'000, options.FpsFrames);
      if (!error.empty()) return error;
    } else if (arg == "-velmora-stress-boss") {
      // The letter is checked with the other stress options.
      if (i + 1 < argc) ++i;
    } else if (arg == "-velmora-party-service" || arg == "-velmora-run-service") {
      if (i + 1 >= argc) return std::string(arg) + " needs an address";
      ++i;
    } else if (arg == "-velmora-smoke-solo-run" || arg == "-velmora-smoke-run-status" ||
               arg == "-velmora-smoke-class") {
      // An option without its value is ignored, as the probe ignores it.
      if (i + 1 < argc) ++i;
    } else if (arg == "-screen-width" || arg == "-screen-height") {
      const bool width = arg == "-screen-width";
      // The two flags are needed because the sizes have real defaults: 1280 may be the default or
      // a width that was asked for.
      if (width ? widthGiven : heightGiven) return std::string(arg) + " is given more than once";
      if (i + 1 >= argc) return std::string(arg) + " needs a value";
      const std::string error =
          tools::Number(arg, argv[++i], 1, 16384, width ? options.Width : options.Height);
      if (!error.empty()) return error;
      (width ? widthGiven : heightGiven) = true;
    } else {
      std::string error;
      // False means the option is unknown. True with a message means a known option with a bad
      // value, so the result must be tested before `error`.
      if (!velmora_tool::ParsePartyOption(argc, argv, i, options.Party, error))
        return "unknown option '" + std::string(arg) + "'";
      if (!error.empty()) return error;
    }
  }
  // A headless run has no window to close, so the frame count is what bounds it; a window run ends
  // by closing and takes no count.
  if (options.Headless && !framesGiven) return "--headless needs --frames N";
  if (!options.Headless && framesGiven) return "--frames needs --headless";
  if (options.Headless && options.StyleGuide) return "-velmora-style-guide needs the window";
  if (options.Headless && !options.RecordFolder.empty()) return "-velmora-record needs the window";
  if (options.Headless && options.FpsFrames != 0) return "-velmora-fps needs the window";
  if (options.StyleGuide && options.Stress)
    return "-velmora-style-guide and -velmora-stress exclude each other";
  return {};
}

// The only thing the signal handler touches. A volatile sig_atomic_t may be written from a
// handler, and the window loops read it between frames and do the actual quitting there.
volatile std::sig_atomic_t terminated = 0;

void OnTerminate(int) { terminated = 1; }

// Where SDL would find no display server to open a window on.
bool NoDisplay() {
  // A variable that is set but empty counts as missing. Either display server is enough, so a
  // session with only WAYLAND_DISPLAY set passes.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0');
}

// A person's devices on the headless backend, and through the window's own
// event queue as a device would put them there.
class HeadlessDevices final : public velmora_tool::PersonDevices {
 public:
  // Keeps a reference, so the platform must outlive this object.
  explicit HeadlessDevices(platform::Platform& backend) : _backend(backend) {}
  void Key(platform::Key key, bool down) override {
    down ? _backend.KeyDown(key) : _backend.KeyUp(key);
  }
  void MouseMove(platform::Vector2 pixel) override { _backend.MouseMove(pixel); }
  void MouseButton(bool down) override { down ? _backend.MouseDown() : _backend.MouseUp(); }
  void Background(bool paused) override { _backend.SetPaused(paused); }

 private:
  platform::Platform& _backend;
};

// The counterpart of HeadlessDevices for a real window. Keys and mouse go in through the window's
// Push methods, whereas Background notifies the runtime directly. The window must outlive it.
class WindowDevices final : public velmora_tool::PersonDevices {
 public:
  explicit WindowDevices(platform::Window& window) : _window(window) {}
  void Key(platform::Key key, bool down) override { _window.PushKey(key, down); }
  void MouseMove(platform::Vector2 pixel) override { _window.PushMouseMove(pixel); }
  void MouseButton(bool down) override {
    _window.PushMouseButton(platform::MouseButton::Left, down);
  }
  void Background(bool paused) override { platform::Runtime::NotifyPause(paused); }

 private:
  platform::Window& _window;
};

// A party played in the window with the developer options: the drivers run
// between frames, and the first frame that shows the whole party on the
// waystone panel is written as a PNG.
bool PlayPartyInWindow(platform::Window& window, const Options& options) {
  // The drivers are started before window.Start, since PartyDriver::Start has to come before the
  // first frame.
  velmora_tool::PartyDriver party(options.Party);
  party.Start();
  std::optional<velmora_tool::HubPanelDriver> panels;
  if (options.Party.ViaPanels()) panels.emplace(options.Party).Start();
  WindowDevices devices(window);
  window.Start(std::string(game::SimRunner::HubSceneName));
  // Starts as true when no file was asked for, which switches off both the capture and the write
  // below.
  bool shot = options.Party.ShotFile.empty();
  // Counts the frames that showed the whole party, from 0 up; -1 means a capture has been
  // requested and its pixels are due after the next window.Frame().
  int settle = 0;
  bool quitting = false;
  while (window.Frame()) {
    // Comes before the part that requests the capture, so it runs one frame later, once
    // window.Frame() has drawn the requested frame. Setting `shot` first makes this a single
    // attempt, even when writing fails.
    if (!shot && settle < 0) {
      shot = true;
      const bool written = platform::Capture::WritePng(options.Party.ShotFile, window.Width(),
                                                       window.Height(), window.CapturedPixels());
      std::printf("party shot %s\n", written ? "written" : "failed");
      std::fflush(stdout);
    }
    if (panels) panels->Frame(devices);
    // The panel is given a moment to fade in before its frame is read back.
    if (!shot && settle >= 0 && panels && panels->ShowsTheParty() && ++settle > 30) {
      settle = -1;
      window.CaptureNextFrame();
    }
    // party.Frame() stands first so that it still runs when a signal has arrived, and on the
    // frames between Quit and the end of the loop. `quitting` limits Quit to one call, because the
    // condition can stay true for several frames.
    if ((!party.Frame() || terminated != 0) && !quitting) {
      quitting = true;
      platform::Application::Quit();
    }
  }
  return true;
}

bool SoundWritten(std::optional<platform::MixRecording>& wav, const Options& options) {
  // Having no recording counts as success. Otherwise Close() finishes the file and reports whether
  // it is complete, so this belongs after the last frame.
  if (!wav || wav->Close()) return true;
  std::fprintf(stderr, "velmora: the sound was not completely written to %s\n",
               options.Wav.c_str());
  return false;
}

// `-velmora-fps N`: the window's mean frame rate over N frames. Every launch
// opens on the title card, whose frames are not the hub's: the probe presses
// Enter through the input queue, as a player would, and counts from the end of
// its fade. A scene without the menu (the style guide) is counted once it has
// loaded.
class FpsProbe {
 public:
  // A count of 0 makes Frame() return false at once, so RunWindow can build a probe whether or not
  // the option was given.
  explicit FpsProbe(std::int64_t frames) : _frames(frames) {}

  // One frame's part; true once the count is printed and the window may quit.
  bool Frame() {
    if (_frames == 0) return false;
    if (!_pastTitle) {
      _pastTitle = TitleGone();
      if (!_pastTitle) {
        // Alternates press and release from frame to frame, so the title sees a new press every
        // second frame, and one that arrives too early to be noticed is followed by another.
        _enterDown = !_enterDown;
        platform::InputSystem::QueueKey(platform::Key::Enter, _enterDown);
        return false;
      }
      // The title may go while Enter is still held; without this release the key would stay down
      // in the hub during the measurement.
      if (_enterDown) platform::InputSystem::QueueKey(platform::Key::Enter, false);
    }
    ++_shown;
    // The clock starts at the end of frame 60 and stops at the end of frame 60 + N, which spans
    // exactly N frames. With N = 300 it stops at frame 360; 5 seconds would print 60.00 fps and
    // 16.67 ms a frame.
    if (_shown == kWarmUp) _start = std::chrono::steady_clock::now();
    // An equality test, so the result is printed on one frame only.
    if (_shown != kWarmUp + _frames) return false;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    std::printf("window fps %.2f over %" PRId64 " frames of the %s (%.2f ms a frame)\n",
                static_cast<double>(_frames) / seconds, _frames,
                platform::Scenes::ActiveName().c_str(),
                seconds * 1e3 / static_cast<double>(_frames));
    return true;
  }

 private:
  // The first frames compile shaders, upload meshes and build the room.
  static constexpr std::int64_t kWarmUp = 60;

  // Decides in order: no active scene yet means keep waiting, a scene without a menu has no title
  // to pass, and otherwise both the title page and its fade must be over. A menu view with no
  // PauseMenu counts as not being on the title page.
  static bool TitleGone() {
    if (platform::Scenes::ActiveName().empty()) return false;
    const auto* menu = platform::Objects::FindFirst<ui::MenuView>();
    if (menu == nullptr) return true;
    const game::PauseMenu* pause = menu->Menu();
    return (pause == nullptr || pause->Page() != game::MenuPage::Title) && !menu->TitleFading();
  }

  std::int64_t _frames;
  std::int64_t _shown = 0;
  std::chrono::steady_clock::time_point _start;
  bool _pastTitle = false;
  bool _enterDown = false;
};

int RunWindow(const Options& options) {
  // Tested before the window is built, to give a message that names the headless alternative.
  if (NoDisplay()) {
    std::fprintf(stderr,
                 "velmora: no display to open the window on (DISPLAY is not set); "
                 "run velmora --headless --frames N to play without one\n");
    return 1;
  }
  std::signal(SIGTERM, OnTerminate);
  // Ctrl+C is treated like SIGTERM: the loops see the flag and quit normally, so the preferences
  // are saved and the sound file is closed.
  std::signal(SIGINT, OnTerminate);
  platform::Window window({.Title = "Velmora",
                           .Width = static_cast<int>(options.Width),
                           .Height = static_cast<int>(options.Height),
                           .ShaderDirectory = VELMORA_SHADER_DIR});
  // Declared after the window, so it is destroyed before it on every way out, exceptions included.
  std::optional<platform::MixRecording> wav;
  velmora_tool::RegisterGame({.Arguments = options.Arguments,
                              .Window = true,
                              .HubView = true,
                              .Bots = options.Party.Bots,
                              .BotsGateFile = options.Party.GateFile,
                              .Touch = options.Touch});
  // A party has its own loop and returns from this branch; the stress, recording and frame rate
  // steps below belong to the other sessions.
  if (options.Party.Any()) {
    // After the window: it resets the mixer for its device.
    if (!options.Wav.empty()) wav.emplace(options.Wav);
    PlayPartyInWindow(window, options);
    game::Preferences::Save();
    if (!SoundWritten(wav, options)) return 1;
    return tool_output::Flushed("velmora") ? 0 : 1;
  }
  if (options.Stress) {
    try {
      // Called for its check alone, with the result unused: it throws on a boss it refuses. Doing
      // this before the scene starts turns a bad value into a message and status 2, like other
      // command line errors.
      game::StressMode::BossRequested(options.Arguments);
    } catch (const std::invalid_argument& refused) {
      std::fprintf(stderr, "velmora: %s\n", refused.what());
      return 2;
    }
    game::StressMode::SetArguments(options.Arguments);
  }
  // Stress is tested first, but the order decides nothing, since Parse refuses a style guide
  // together with a stress run.
  window.Start(std::string(options.Stress       ? game::SimRunner::StressSceneName
                           : options.StyleGuide ? ui::UiKitView::SceneName
                                                : game::SimRunner::HubSceneName));
  // Once the first scene is built: the device pulls silence while it loads, which nothing drains
  // into the file until the first frame, and on a slow machine that wait outgrows the tap's ring.
  if (!options.Wav.empty()) wav.emplace(options.Wav);
  if (options.StyleGuide)
    platform::GameObject::Create("Style Guide Pages").AddComponent<ui::GuidePages>();
  if (!options.RecordFolder.empty())
    game::FrameRecorder::Record(options.RecordFolder, static_cast<int>(options.RecordFrames), 60,
                                true);
  // A stress run is measured by the frames' own unscaled time.
  std::optional<game::FrameStats> stats;
  // Has to follow window.Start, because the SimRunner it looks up belongs to the scene that was
  // started.
  if (options.Stress) stats.emplace(platform::Objects::FindFirst<game::SimRunner>());
  bool quitting = false;
  // Against the last frame's size, which the window keeps up to date.
  const auto fitSafeArea = [&options] {
    if (!options.SafeInsets) return;
    const auto& [left, top, right, bottom] = *options.SafeInsets;
    const float w = static_cast<float>(platform::Screen::Width());
    const float h = static_cast<float>(platform::Screen::Height());
    // The rectangle is measured from the bottom left corner, so y comes from the bottom inset.
    // Insets 40,20,60,30 in a 1280 by 720 window give x 40, y 30, width 1280 - 40 - 60 = 1180 and
    // height 720 - 30 - 20 = 670. The min and max keep insets larger than the window from giving
    // an origin outside it or a negative size.
    const float x = std::min(static_cast<float>(left), w);
    const float y = std::min(static_cast<float>(bottom), h);
    platform::Screen::SetSafeArea(platform::Rect{x, y,
                                                 std::max(w - x - static_cast<float>(right), 0.0f),
                                                 std::max(h - y - static_cast<float>(top), 0.0f)});
  };
  fitSafeArea();
  FpsProbe fps(options.FpsFrames);
  while (window.Frame()) {
    // Repeated after each frame because the window can be resized, and the insets are fixed in
    // pixels while the rectangle depends on the size.
    fitSafeArea();
    // Once quitting, the probe is no longer called, so the frames that follow Quit are not
    // counted.
    if (!quitting && fps.Frame()) {
      quitting = true;
      platform::Application::Quit();
    }
    if (stats) stats->Frame(platform::Time::UnscaledDeltaTime());
    if (terminated != 0 && !quitting) {
      quitting = true;
      platform::Application::Quit();
    }
  }
  game::Preferences::Save();
  presentation::MobileGraphicsOptions::Release();
  presentation::MobileRendererOptions::OnQuitting();
  // A sound file or output that could not be written makes the run fail with 1, even when a smoke
  // check has a code of its own to report.
  if (!SoundWritten(wav, options)) return 1;
  if (!tool_output::Flushed("velmora")) return 1;
  return game::RunServiceProbe::ExitCode().value_or(0);
}

// The stress sandbox: each frame is the fixed step of game time, which the
// warm-up counts, and costs its wall time, which is what is measured.
int RunStress(platform::Platform& backend, const Options& options) {
  const auto args = std::span<const std::string>(options.Arguments);
  try {
    // As in RunWindow, called only so that a refused boss ends the run with status 2 before a
    // scene is built.
    game::StressMode::BossRequested(args);
  } catch (const std::invalid_argument& refused) {
    std::fprintf(stderr, "velmora: %s\n", refused.what());
    return 2;
  }
  game::StressMode::SetArguments(options.Arguments);
  // Every enemy kind and spell shows at once here; a view's unknown name is
  // logged rather than ending the measurement.
  backend.SetStrict(false);
  backend.Start(game::SimRunner::StressSceneName);
  const game::SimRunner* runner = platform::Objects::FindFirst<game::SimRunner>();
  game::FrameStats stats(runner);
  // Ends at whichever comes first, the end of the measurement or the --frames budget.
  for (std::int64_t frame = 0; frame < options.Frames && !stats.Done(); ++frame) {
    const auto start = std::chrono::steady_clock::now();
    backend.Step(kFrameSeconds, 1);
    const std::chrono::duration<float> took = std::chrono::steady_clock::now() - start;
    // The first value is game time, the same 1/60 s for each frame; the second is what the step
    // really cost. A step that took 5 ms passes about 0.0167 and 0.005.
    stats.Frame(static_cast<float>(kFrameSeconds), took.count());
  }
  // Reached with the frame budget used up before the measurement was done; Finish then closes it
  // with the frames it has.
  if (!stats.Done()) stats.Finish();
  return 0;
}

int RunHeadless(const Options& options) {
  platform::Platform backend;
  // Applies to party and plain runs; RunStress relaxes it for its own.
  backend.SetStrict(true);
  std::optional<platform::MixRecording> wav;
  if (!options.Wav.empty()) wav.emplace(options.Wav);
  velmora_tool::RegisterGame({.Arguments = options.Arguments,
                              .Window = false,
                              .HubView = options.Party.ViaPanels(),
                              .PartyClient = options.Party.Any(),
                              .Bots = options.Party.Bots,
                              .BotsGateFile = options.Party.GateFile,
                              .Touch = options.Touch});
  if (options.Party.Any()) {
    velmora_tool::PartyDriver party(options.Party);
    party.Start();
    std::optional<velmora_tool::HubPanelDriver> panels;
    if (options.Party.ViaPanels()) panels.emplace(options.Party).Start();
    HeadlessDevices devices(backend);
    backend.Start(game::SimRunner::HubSceneName);
    // A party speaks to real services, so its frames pass in real time.
    const auto frame = std::chrono::duration<double>(kFrameSeconds);
    // The deadline advances by a fixed step instead of being taken from the current time, so a
    // slow frame is caught up rather than delaying the rest. If the first frame takes 20 ms, its
    // deadline of 16.7 ms has passed and the second starts at once, still due at 33.3 ms.
    auto next = std::chrono::steady_clock::now();
    // std::clock counts processor time, so the sleeps that pace the loop do not add to the figure
    // for each frame.
    const std::clock_t cpuStart = std::clock();
    std::int64_t frames = 0;
    for (; frames < options.Frames; ++frames) {
      backend.Step(kFrameSeconds, 1);
      if (panels) panels->Frame(devices);
      // Leaves before ++frames, so a party that stops during its first frame reports 0 frames; the
      // conditional in the printf below avoids dividing by that.
      if (!party.Frame()) break;
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
      std::this_thread::sleep_until(next);
    }
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf("party frames=%" PRId64 " cpu_per_frame_us=%.0f\n", frames,
                frames > 0 ? cpuSeconds * 1e6 / static_cast<double>(frames) : 0.0);
  } else if (options.Stress) {
    // Only a refused option returns here. A finished stress run returns 0 and goes on to print the
    // scene, tick and hash like the other headless runs.
    if (const int failed = RunStress(backend, options); failed != 0) return failed;
  } else {
    backend.Start(game::SimRunner::HubSceneName);
    // One call runs the whole budget, with no pacing, so a plain run goes as fast as the machine
    // allows. The cast fits because Parse limits the count to kMaxFrames.
    backend.Step(kFrameSeconds, static_cast<int>(options.Frames));
  }
  // A smoke check that finished has quit the application with its code.
  if (const auto code = game::RunServiceProbe::ExitCode()) {
    // The probe's code takes the place of the result line, which is not printed on this path. A
    // failed flush still turns the status into 1.
    backend.Quit();
    return tool_output::Flushed("velmora") ? *code : 1;
  }
  const game::SimRunner* runner = platform::Objects::FindFirst<game::SimRunner>();
  // Without a scene that runs a simulation there is no world to hash, so the run fails instead of
  // printing a partial line.
  if (runner == nullptr || runner->Loop() == nullptr) {
    std::fprintf(stderr, "velmora: the scene '%s' has no running simulation\n",
                 platform::Scenes::ActiveName().c_str());
    return 1;
  }
  // A reference into the running simulation, so the line is printed before backend.Quit() ends the
  // application.
  const sim::SimWorld& world = runner->Loop()->World();
  // The hash is padded to 16 hex digits, which gives the field a constant width for scripts that
  // compare runs.
  std::printf("scene=%s tick=%d hash=0x%016" PRIX64 "\n", platform::Scenes::ActiveName().c_str(),
              world.Tick, net::WorldHash::Of(world));
  backend.Quit();
  if (!SoundWritten(wav, options)) return 1;
  return tool_output::Flushed("velmora") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const std::string error = Parse(argc, argv, options);
  // An error is handled before --help is looked at, and the usage text follows the message on
  // stderr, which leaves stdout empty.
  if (!error.empty()) {
    std::fprintf(stderr, "velmora: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options.Help) {
    std::fputs(kUsage, stdout);
    // Even the help text reports failure when stdout could not take it, for example on a full
    // disk.
    return tool_output::Flushed("velmora") ? 0 : 1;
  }
  try {
    // Exceptions from either runner end up in the handler below as one line and status 1. By then
    // the runner's locals, including the window or backend and the sound recording, have been
    // destroyed.
    return options.Headless ? RunHeadless(options) : RunWindow(options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "velmora: %s\n", failure.what());
    return 1;
  }
}

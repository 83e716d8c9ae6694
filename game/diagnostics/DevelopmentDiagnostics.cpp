/*
 * Runs one timing capture at a time as a component on its own object and saves it as a folder of
 * files. Starting creates the object and a rolling probe; each frame OnFrame closes the row of the
 * frame before, and OnAfterFrame hands the probe the state of the current one. Save writes the
 * JSON summary, lets the probe write its files beside it and destroys the object. The active
 * capture, status text, source finder and graphics describer are static state shared by all
 * callers, with no locking.
 */
#include "game/diagnostics/DevelopmentDiagnostics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "game/party/GameVersion.h"
#include "game/profile/Preferences.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/sys/DataFolder.h"
#include "platform/sys/RandomId.h"

namespace game {

namespace {

DevelopmentDiagnostics::SourceFinder& FinderSlot() {
  static DevelopmentDiagnostics::SourceFinder find = nullptr;
  return find;
}

std::string& Status() {
  static std::string status(DevelopmentDiagnostics::IdleStatus);
  return status;
}

// A plain pointer that owns nothing: the component belongs to its game object. Save and the
// destructor clear it, so it does not outlive the capture.
DevelopmentDiagnostics*& ActiveCapture() {
  static DevelopmentDiagnostics* active = nullptr;
  return active;
}

std::function<std::string()>& Describer() {
  static std::function<std::string()> describe;
  return describe;
}

std::string GraphicsText() { return Describer() ? Describer()() : std::string(); }

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string CpuText() {
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);)
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      // Skips the colon and the space after it. When no such line is found, the number of hardware
      // threads is given instead.
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  return std::to_string(std::thread::hardware_concurrency()) + " cores";
}

std::string SystemText() {
  std::ifstream release("/etc/os-release");
  for (std::string line; std::getline(release, line);)
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      std::string name = line.substr(12);
      if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
      return name;
    }
  return "Linux";
}

std::filesystem::path NewCaptureFolder() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  // tm_year counts from 1900 and tm_mon from 0, hence the additions. Zero-padded fields from year
  // down to second make folder names sort by time, and the random part keeps apart two captures
  // saved within the same second.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return platform::DataFolder::Path() / DevelopmentDiagnostics::FolderName /
         (stamp + platform::NewRandomId().substr(0, 6));
}

}  // namespace

const std::string& DevelopmentDiagnostics::FrameStatus() { return Status(); }

bool DevelopmentDiagnostics::WatchingForHitches() noexcept {
  return ActiveCapture() != nullptr && ActiveCapture()->_watchForHitches;
}

DevelopmentDiagnostics* DevelopmentDiagnostics::Active() noexcept { return ActiveCapture(); }

// Only forgets the capture: its object stays, but a later Save on it returns at once because it is
// no longer the active one.
void DevelopmentDiagnostics::ResetState() {
  ActiveCapture() = nullptr;
  Status() = std::string(IdleStatus);
}

void DevelopmentDiagnostics::SetGraphicsDescriber(std::function<std::string()> describe) {
  Describer() = std::move(describe);
}

void DevelopmentDiagnostics::ResumeHitchCapture() {
  if (Preferences::Current().hitchCapture) StartHitchCapture();
}

void DevelopmentDiagnostics::StartHitchCapture() {
  platform::GameObject& object = platform::GameObject::Create("Hitch capture");
  // A capture spans scene changes, so its object must not go with the scene it was started in.
  object.OutliveLoads();
  DevelopmentDiagnostics& capture = object.AddComponent<DevelopmentDiagnostics>();
  ActiveCapture() = &capture;
  capture._watchForHitches = true;
  capture.Initialize(FrameSpikeProbe::BeginRolling());
  Status() = std::string(RecordingStatus);
}

// Switching on twice does nothing the second time. Switching off saves first and then stores the
// choice, even after a failed save, as Save turns standard exceptions into a status text. OnQuit
// calls Save directly and leaves the preference alone, which is what lets the capture resume.
void DevelopmentDiagnostics::SetHitchCapture(bool enabled) {
  if (enabled) {
    if (ActiveCapture() != nullptr) return;
    StartHitchCapture();
  } else if (WatchingForHitches()) {
    ActiveCapture()->Save();
  }
  Preferences::Change([enabled](ProfileData& profile) { profile.hitchCapture = enabled; });
}

DevelopmentDiagnostics::~DevelopmentDiagnostics() {
  // A capture that has been replaced or already saved must not clear the pointer to another one.
  if (ActiveCapture() == this) ActiveCapture() = nullptr;
}

void DevelopmentDiagnostics::Initialize(std::unique_ptr<FrameSpikeProbe> probe) {
  _probe = std::move(probe);
  // Scene and graphics text are taken now so that Save can set them beside the values at the end.
  _scene = platform::Scenes::ActiveName();
  _graphicsStart = GraphicsText();
}

void DevelopmentDiagnostics::SetSourceFinder(SourceFinder find) noexcept { FinderSlot() = find; }

void DevelopmentDiagnostics::OnFrame() {
  if (_probe) _probe->Update(platform::Time::UnscaledDeltaTime(), platform::Application::Focused());
}

void DevelopmentDiagnostics::OnAfterFrame() {
  if (!_probe) return;
  const double now = platform::Time::RealTime();
  // Looks for the source at most twice a second until one is found, and only while this capture's
  // probe is the rolling one. Until then the frames are described without a source.
  if (_source == nullptr && FinderSlot() != nullptr && FrameSpikeProbe::Rolling() == _probe.get() &&
      now >= _nextSourceSearch) {
    _nextSourceSearch = now + 0.5;
    _source = FinderSlot()();
  }
  FrameSpikeProbe::FrameState state;
  state.Frame = platform::Time::FrameCount();
  state.Seconds = now;
  state.UtcMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  if (_source != nullptr) _source->Describe(state);
  _probe->AfterUpdates(state);
}

void DevelopmentDiagnostics::OnQuit() {
  if (_watchForHitches) Save();
}

void DevelopmentDiagnostics::Save() {
  // Clearing the active pointer before any work makes a second call, such as quitting after
  // switching off, return here.
  if (ActiveCapture() != this) return;
  ActiveCapture() = nullptr;
  if (!_probe || !_probe->HasFrames()) {
    Status() = std::string(IdleStatus);
  } else {
    try {
      const std::filesystem::path folder = NewCaptureFolder();
      std::filesystem::create_directories(folder);
      const std::string graphicsEnd = GraphicsText();
      const std::string sceneAtEnd = platform::Scenes::ActiveName();
      std::string json = "{\n";
      const auto text = [&json](std::string_view key, std::string_view value, bool last = false) {
        json += "    " + Quoted(key) + ": " + Quoted(value) + (last ? "\n" : ",\n");
      };
      // For numbers and booleans, which JSON takes without quotes.
      const auto raw = [&json](std::string_view key, const std::string& value) {
        json += "    " + Quoted(key) + ": " + value + ",\n";
      };
      text("product", GameVersion::Current());
      text("engineVersion", "Velmora platform");
      text("platform", platform::NameOf(platform::Application::Kind()));
      text("scene", _scene);
      text("sceneAtEnd", sceneAtEnd);
      text("cpu", CpuText());
      text("gpu", "");
      text("graphicsApi", "OpenGL");
      text("operatingSystem", SystemText());
      raw("width", std::to_string(platform::Screen::Width()));
      raw("height", std::to_string(platform::Screen::Height()));
      raw("pointerBits", std::to_string(sizeof(void*) * 8));
#ifdef NDEBUG
      raw("development", "false");
#else
      raw("development", "true");
#endif
      text("graphicsAtStart", _graphicsStart);
      text("graphicsAtEnd", graphicsEnd);
      // Written by hand because the last member must not be followed by a comma.
      json += std::string("    \"graphicsChangedAtEndpoints\": ") +
              (_graphicsStart != graphicsEnd ? "true" : "false") + "\n}";
      const auto summary = folder / "frame-summary.json";
      {
        std::ofstream out(summary, std::ios::binary | std::ios::trunc);
        out << json;
        // Closing flushes the buffer, so a write that fails only then still shows in the stream's
        // state.
        out.close();
        if (!out) throw std::runtime_error("could not write " + summary.string());
      }
      // Needs the folder to exist already: the probe takes it from the summary's path.
      _probe->Finish(summary.string());
      Status() = "Saved timing capture: " + folder.string();
      platform::Log::Info({}, Status(), this);
    } catch (const std::exception& e) {
      Status() = std::string("Capture failed: ") + e.what();
      platform::Log::Error({}, Status(), this);
    }
  }
  // Reached after a save, a failure or an empty capture alike, so the object is gone in each case.
  platform::Destroy(GameObject());
}

}  // namespace game

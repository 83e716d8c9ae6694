#pragma once
// The "Hitch capture" switch: while on, the frame spike probe records every
// frame; turned off (or at quit) the capture is saved as a new folder under
// the data folder with a description of the device and build. The switch is
// kept in the profile, so a capture on at quit resumes at the next start.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "platform/core/Component.h"

namespace game {

class DevelopmentDiagnostics final : public platform::Component {
 public:
  static constexpr std::string_view IdleStatus =
      "When enabled, the game keeps timing around the worst hitches. Turn it off to save "
      "locally.";
  static constexpr std::string_view RecordingStatus = "Recording. Turn off Hitch capture to save.";
  static constexpr std::string_view FolderName = "Diagnostics";

  static const std::string& FrameStatus();
  static bool WatchingForHitches() noexcept;
  static void SetHitchCapture(bool enabled);
  static void StartHitchCapture();
  static void ResumeHitchCapture();
  static void ResetState();
  // The graphics settings text; set by the presentation (none: empty).
  static void SetGraphicsDescriber(std::function<std::string()> describe);
  static DevelopmentDiagnostics* Active() noexcept;
  // How a capture finds the scene's session, installed by the session layer
  // (none: frames carry no world).
  using SourceFinder = const FrameSpikeProbe::FrameSource* (*)();
  static void SetSourceFinder(SourceFinder find) noexcept;

  DevelopmentDiagnostics() = default;
  ~DevelopmentDiagnostics() override;
  void Initialize(std::unique_ptr<FrameSpikeProbe> probe);
  void Save();
  FrameSpikeProbe* Probe() const noexcept { return _probe.get(); }

  void OnFrame() override;
  void OnAfterFrame() override;
  void OnQuit() override;

 private:
  std::unique_ptr<FrameSpikeProbe> _probe;
  std::string _scene;
  std::string _graphicsStart;
  bool _watchForHitches = true;
  const FrameSpikeProbe::FrameSource* _source = nullptr;
  double _nextSourceSearch = 0;
};

}  // namespace game

/*
 * Turns the stored quality choice into pipeline settings and keeps them installed. Apply remembers
 * the settings it first finds, derives a capped copy from them for the chosen preset, installs it
 * and then lets the previous copy go. Release puts the remembered settings back and forgets
 * everything, so a later Apply starts afresh. All of this shares one state record, and the
 * renderer side of each copy is handed to MobileRendererOptions.
 */
#include "presentation/kit/MobileGraphicsOptions.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/profile/Preferences.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "presentation/kit/CameraRig.h"

namespace presentation::MobileGraphicsOptions {

namespace {

using game::MobileGraphicsQuality;

struct State {
  // Source and PreviousQuality are filled together by the first Apply and emptied by Release;
  // Source feeds every new copy, PreviousQuality is what Release reinstalls.
  std::optional<platform::PipelineSettings> Source;
  std::unique_ptr<PipelineCopy> Runtime;
  std::optional<platform::PipelineSettings> PreviousQuality;
  MobileGraphicsQuality Applied = MobileGraphicsQuality::Balanced;
  int CopiesMade = 0;
};

State& S() {
  static State state;
  return state;
}

bool StillActive(const PipelineCopy& copy) {
  // Compares setting values, so a change made to the current settings elsewhere makes the next
  // Apply build and install a new copy.
  return platform::Pipeline::Current() == copy.Settings;
}

}  // namespace

MobileGraphicsQuality Normalize(int stored) {
  if (stored == 0) return MobileGraphicsQuality::High;
  if (stored == 2) return MobileGraphicsQuality::BatterySaver;
  return MobileGraphicsQuality::Balanced;
}

std::string_view NameOf(MobileGraphicsQuality quality) {
  switch (quality) {
    case MobileGraphicsQuality::High:
      return "High";
    case MobileGraphicsQuality::BatterySaver:
      return "BatterySaver";
    default:
      return "Balanced";
  }
}

void Apply(const game::ProfileData& profile) {
  if (!platform::Application::IsMobile()) return;
  const MobileGraphicsQuality q = Normalize(static_cast<int>(profile.mobileGraphicsQuality));
  // Set before the early return below, so the camera switch is refreshed even when the preset has
  // not changed.
  CameraRig::SetMobileSmaa(q == MobileGraphicsQuality::High);
  State& s = S();
  if (s.Runtime && s.Applied == q && StillActive(*s.Runtime)) return;
  // Captured once only. Deriving from the installed copy instead would let the caps stick: after
  // Balanced at scale 0.75, High would stay at 0.75.
  if (!s.Source) {
    s.PreviousQuality = platform::Pipeline::Current();
    s.Source = platform::Pipeline::Current();
  }
  // Built before the state is touched, so if this throws the old copy stays installed and
  // recorded.
  std::unique_ptr<PipelineCopy> copy = CreatePipeline(&*s.Source, q);
  std::unique_ptr<PipelineCopy> replaced = std::move(s.Runtime);
  s.Runtime = std::move(copy);
  s.Applied = q;
  platform::Pipeline::Apply(s.Runtime->Settings);
  // The old copy goes only after the new settings are in place; its address is still the key its
  // renderers are filed under.
  if (replaced) DestroyPipeline(replaced.get());
}

std::unique_ptr<PipelineCopy> CreatePipeline(const platform::PipelineSettings* source,
                                             MobileGraphicsQuality quality) {
  if (source == nullptr)
    throw platform::ArgumentError("Value cannot be null. (Parameter 'source')");
  auto copy = std::make_unique<PipelineCopy>();
  copy->Name = "Velmora mobile " + std::string(NameOf(quality));
  copy->Settings = *source;
  platform::PipelineSettings& p = copy->Settings;
  // Sample counts are set outright, the rest are upper limits. A source with scale 1.0, 4 cascades
  // and a 2048 map becomes 0.75, 2 and 1024 in Balanced, while a source scale of 0.6 stays 0.6
  // there and drops to 0.5 in BatterySaver.
  switch (quality) {
    case MobileGraphicsQuality::High:
      p.MsaaSamples = 4;
      break;
    case MobileGraphicsQuality::Balanced:
      p.MsaaSamples = 2;
      p.RenderScale = std::min(source->RenderScale, 0.75f);
      p.ShadowCascades = std::min(source->ShadowCascades, 2);
      p.ShadowMapSize = std::min(source->ShadowMapSize, 1024);
      break;
    case MobileGraphicsQuality::BatterySaver:
      p.MsaaSamples = 1;
      p.RenderScale = std::min(source->RenderScale, 0.5f);
      p.ShadowCascades = std::min(source->ShadowCascades, 1);
      p.ShadowMapSize = std::min(source->ShadowMapSize, 512);
      break;
  }
  // The render module keeps no separate map for additional lights: the one
  // shadow map size serves both.
  MobileRendererOptions::Configure(copy.get(), quality);
  // Counted after Configure, so a copy whose set-up threw is not included.
  ++S().CopiesMade;
  return copy;
}

void DestroyPipeline(PipelineCopy* pipeline) { MobileRendererOptions::Release(pipeline); }

void Release() {
  State& s = S();
  // Settings that something else has installed meanwhile are left alone.
  if (s.Runtime && StillActive(*s.Runtime) && s.PreviousQuality)
    platform::Pipeline::Apply(*s.PreviousQuality);
  if (s.Runtime) DestroyPipeline(s.Runtime.get());
  s.Runtime.reset();
  s.Source.reset();
  s.PreviousQuality.reset();
  s.CopiesMade = 0;
}

void ConfigureCamera(platform::Camera& camera, MobileGraphicsQuality quality, bool mobile) {
  // The flag is false only on mobile below High.
  CameraRig::ConfigureRendering(camera, !mobile || quality == MobileGraphicsQuality::High);
}

std::string DescribeCurrent() {
  // The quality shown is the stored preference, while the pipeline figures are the ones in force.
  // snprintf cuts text that would overrun either buffer.
  char head[160];
  std::snprintf(
      head, sizeof head, "quality=%s; targetFps=%d; screen=%dx%d",
      std::string(
          NameOf(Normalize(static_cast<int>(game::Preferences::Current().mobileGraphicsQuality))))
          .c_str(),
      platform::Display::TargetFrameRate(), platform::Screen::Width(), platform::Screen::Height());
  const PipelineCopy* installed = Installed();
  const platform::PipelineSettings& p = platform::Pipeline::Current();
  char body[200];
  std::snprintf(body, sizeof body,
                "; renderScale=%.2f; msaa=%d; cascades=%d; mainShadowMap=%d; "
                "additionalShadowMap=%d; shadowDistance=%.1f; ",
                static_cast<double>(p.RenderScale), p.MsaaSamples, p.ShadowCascades,
                p.ShadowMapSize, p.ShadowMapSize, static_cast<double>(p.ShadowDistance));
  return std::string(head) + body + MobileRendererOptions::Describe(installed);
}

const PipelineCopy* Installed() { return S().Runtime.get(); }
int CopiesMade() { return S().CopiesMade; }

}  // namespace presentation::MobileGraphicsOptions

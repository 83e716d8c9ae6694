/*
 * Keeps, for each pipeline copy, the renderer and ambient occlusion feature made for it, in a
 * table keyed by the copy's address. Configure fills an entry and adjusts the copy's own settings
 * to match; Release takes the entry out and either destroys it or parks it in a pending list until
 * the next frame. OnQuitting empties both at once, since no later frame can be counted on.
 */
#include "presentation/kit/MobileRendererOptions.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"

namespace presentation {

namespace {

struct State {
  std::map<const PipelineCopy*, MobileRendererOptions::Owned> Copies;
  std::vector<std::shared_ptr<MobileRendererOptions::Owned>> Pending;
  bool Quitting = false;
  // Raised in Configure and lowered in DestroyOwned, so parked renderers still count.
  int LiveRenderers = 0;
};

State& S() {
  static State state;
  return state;
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

const char* NameOf(SoftShadowQuality quality) {
  switch (quality) {
    case SoftShadowQuality::Low:
      return "Low";
    case SoftShadowQuality::Medium:
      return "Medium";
    default:
      return "High";
  }
}

}  // namespace

void MobileRendererOptions::Configure(PipelineCopy* copy, game::MobileGraphicsQuality quality) {
  if (copy == nullptr) throw platform::ArgumentError("Value cannot be null. (Parameter 'copy')");
  State& s = S();
  // Checked before the entry is made, so the error leaves the existing entry untouched.
  if (s.Copies.contains(copy)) throw platform::Error("Configure requires a fresh pipeline copy.");
  // References into a std::map stay valid while other entries come and go.
  Owned& owned = s.Copies[copy];
  try {
    // The one forward renderer, its ambient occlusion mirrored as a feature.
    auto renderer = std::make_shared<Renderer>();
    renderer->Name = "Forward renderer (mobile)";
    ++s.LiveRenderers;
    owned.Renderers.push_back(renderer);
    auto ao = std::make_shared<Feature>();
    ao->Name = "Ambient occlusion (mobile)";
    ao->AmbientOcclusion = true;
    ao->Active = copy->Settings.AmbientOcclusion;
    // The feature is shared by this list and the renderer's own, so the preset changes below show
    // through both.
    owned.Features.push_back(ao);
    if (quality == game::MobileGraphicsQuality::Balanced) HalfResolution(*ao);
    if (quality == game::MobileGraphicsQuality::BatterySaver) ao->Active = false;
    renderer->Features.push_back(ao);
    // Written back after the preset has had its say, so the settings and the feature agree:
    // BatterySaver ends with both off, Balanced keeps the source's choice.
    copy->Settings.AmbientOcclusion = ao->Active;
    if (quality == game::MobileGraphicsQuality::Balanced)
      copy->SoftQuality = std::min(copy->SoftQuality, SoftShadowQuality::Medium);
    if (quality == game::MobileGraphicsQuality::BatterySaver) copy->Settings.SoftShadows = false;
  } catch (...) {
    // Takes the entry out again, so no key is left for an address the caller is about to free.
    Release(copy);
    throw;
  }
}

void MobileRendererOptions::HalfResolution(Feature& ao) {
  if (!ao.Ao.HasDownsample)
    throw platform::Error(
        "The ambient occlusion's downsample setting cannot be reached through its settings.");
  ao.Ao.Downsample = true;
}

// The pointer serves only as a key and is never followed, so the caller may free the copy straight
// afterwards. A null or unknown copy, or a second call, does nothing.
void MobileRendererOptions::Release(const PipelineCopy* copy) {
  if (copy == nullptr) return;
  State& s = S();
  auto found = s.Copies.find(copy);
  if (found == s.Copies.end()) return;
  auto owned = std::make_shared<Owned>(std::move(found->second));
  s.Copies.erase(found);
  if (platform::Application::Playing() && !s.Quitting) {
    s.Pending.push_back(owned);
    // The callback holds its own share of the objects. OnQuitting may have emptied the list first,
    // and the check for the end keeps erase from being given an invalid position.
    platform::Scheduler::NextFrame([owned] {
      State& state = S();
      auto pending = std::find(state.Pending.begin(), state.Pending.end(), owned);
      if (pending == state.Pending.end()) return;  // destroyed already
      DestroyOwned(*owned);
      state.Pending.erase(pending);
    });
  } else {
    DestroyOwned(*owned);
  }
}

void MobileRendererOptions::DestroyOwned(Owned& owned) {
  // Read before the lists are cleared; a second call on the same record then subtracts 0.
  S().LiveRenderers -= static_cast<int>(owned.Renderers.size());
  owned.Features.clear();
  owned.Renderers.clear();
}

std::string MobileRendererOptions::Describe(const PipelineCopy* pipeline) {
  if (pipeline == nullptr) return "SSAO=unavailable; softShadows=unavailable";
  std::string text = "SSAO=";
  // A Balanced copy with occlusion and soft shadows on gives
  // "SSAO=0/0(active=True,downsample=True); softShadows=True; softShadowQuality=Medium"; the two
  // numbers are renderer and feature index.
  const Owned* owned = OwnedBy(pipeline);
  bool any = false;
  if (owned != nullptr)
    for (std::size_t r = 0; r < owned->Renderers.size(); ++r)
      for (std::size_t f = 0; f < owned->Renderers[r]->Features.size(); ++f) {
        const Feature& feature = *owned->Renderers[r]->Features[f];
        if (!feature.AmbientOcclusion) continue;
        if (any) text += ",";
        text += std::to_string(r) + "/" + std::to_string(f) +
                "(active=" + TrueFalse(feature.Active) +
                ",downsample=" + TrueFalse(feature.Ao.Downsample) + ")";
        any = true;
      }
  if (!any) text += "none";
  text += std::string("; softShadows=") + TrueFalse(pipeline->Settings.SoftShadows) +
          "; softShadowQuality=" + NameOf(pipeline->SoftQuality);
  return text;
}

void MobileRendererOptions::OnQuitting() {
  State& s = S();
  // Must come first, as it makes Release destroy at once instead of waiting for a frame.
  s.Quitting = true;
  // The keys are copied out because Release erases from the map being walked.
  std::vector<const PipelineCopy*> keys;
  for (const auto& [copy, owned] : s.Copies) keys.push_back(copy);
  for (const PipelineCopy* copy : keys) Release(copy);
  for (const auto& owned : s.Pending) DestroyOwned(*owned);
  s.Pending.clear();
}

void MobileRendererOptions::Reset() {
  OnQuitting();
  S().Quitting = false;
}

const MobileRendererOptions::Owned* MobileRendererOptions::OwnedBy(const PipelineCopy* copy) {
  auto found = S().Copies.find(copy);
  // The pointer holds until that copy is released.
  return found != S().Copies.end() ? &found->second : nullptr;
}

int MobileRendererOptions::LiveRendererCopies() { return S().LiveRenderers; }
int MobileRendererOptions::PendingCount() { return static_cast<int>(S().Pending.size()); }

}  // namespace presentation

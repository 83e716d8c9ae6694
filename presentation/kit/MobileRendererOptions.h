#pragma once
// The renderer and feature copies each phone pipeline copy owns, with the
// ambient occlusion and soft shadows of its preset; their destruction waits
// a frame after their pipeline copy goes, so a frame in flight never draws
// with a freed renderer. Phones only; main thread.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/profile/ProfileData.h"
#include "platform/render/Pipeline.h"

namespace presentation {

enum class SoftShadowQuality : int { Low = 0, Medium = 1, High = 2 };

// A private copy of the pipeline's settings made for one preset. Never
// saved with anything; named after its source.
struct PipelineCopy {
  std::string Name;
  platform::PipelineSettings Settings;
  SoftShadowQuality SoftQuality = SoftShadowQuality::High;
  bool NeverSaved = true;
};

class MobileRendererOptions {
 public:
  // The forward renderer's own switches mirrored as one feature.
  struct AoSettings {
    bool Downsample = false;
    bool HasDownsample = true;
  };
  struct Feature {
    std::string Name;
    bool Active = true;
    bool AmbientOcclusion = false;
    AoSettings Ao;
  };
  struct Renderer {
    std::string Name;
    std::vector<std::shared_ptr<Feature>> Features;
  };
  struct Owned {
    std::vector<std::shared_ptr<Renderer>> Renderers;
    std::vector<std::shared_ptr<Feature>> Features;
  };

  // Gives the copy its renderer and feature copies. Throws ArgumentError
  // ("copy") for none and "Configure requires a fresh pipeline copy." for a
  // copy already configured; a failure releases what was made.
  static void Configure(PipelineCopy* copy, game::MobileGraphicsQuality quality);
  // Turns on an ambient-occlusion feature's half resolution.
  static void HalfResolution(Feature& ao);
  static void Release(const PipelineCopy* copy);
  static std::string Describe(const PipelineCopy* pipeline);
  static void OnQuitting();
  static void Reset();

  static const Owned* OwnedBy(const PipelineCopy* copy);
  // Renderer copies not yet destroyed, pending ones included.
  static int LiveRendererCopies();
  static int PendingCount();

 private:
  static void DestroyOwned(Owned& owned);
};

}  // namespace presentation

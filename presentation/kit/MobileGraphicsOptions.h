#pragma once
// The phone's three graphics presets: the chosen one becomes a private copy
// of the render pipeline's settings, installed in place of the settings in
// use before the first preset (which are never changed and come back on
// quitting). Phones only; main thread.
#include <memory>
#include <optional>
#include <string>

#include "game/profile/ProfileData.h"
#include "platform/render/Pipeline.h"
#include "presentation/kit/MobileRendererOptions.h"

namespace platform {
class Camera;
}

namespace presentation::MobileGraphicsOptions {

// 0 High, 2 BatterySaver, anything else Balanced.
game::MobileGraphicsQuality Normalize(int stored);
std::string_view NameOf(game::MobileGraphicsQuality quality);

void Apply(const game::ProfileData& profile);
// Throws ArgumentError ("source") without a source.
std::unique_ptr<PipelineCopy> CreatePipeline(const platform::PipelineSettings* source,
                                             game::MobileGraphicsQuality quality);
void DestroyPipeline(PipelineCopy* pipeline);
void Release();
void ConfigureCamera(platform::Camera& camera, game::MobileGraphicsQuality quality, bool mobile);
std::string DescribeCurrent();

// The installed copy, or none.
const PipelineCopy* Installed();
// Copies made since the last release.
int CopiesMade();

}  // namespace presentation::MobileGraphicsOptions

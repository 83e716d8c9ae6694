// The saved key bindings (the profile's "bindings" text) applied to the
// game's own action asset, as the local input applies them: overrides or a
// FormatError that changes nothing; what was applied saves as text that
// applies again to the same overrides.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/input/PlayerControls.h"
#include "platform/core/Errors.h"
#include "platform/input/ActionAsset.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  // The default asset with every binding rebound, as the rebinding screen
  // would save it, and the asset saved untouched.
  platform::ActionAsset asset(*game::PlayerControls::Default());
  const std::string none = asset.SaveBindingOverridesAsJson();
  int n = 0;
  for (const auto& map : asset.Maps())
    for (const auto& action : map->Actions())
      for (int b = 0; b < static_cast<int>(action->Bindings().size()); ++b)
        action->ApplyBindingOverride(b, n++ % 2 == 0 ? "<Keyboard>/k" : "<Mouse>/rightButton");
  return {FromText(none), FromText(asset.SaveBindingOverridesAsJson())};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  static const std::shared_ptr<const platform::ActionAsset> defaults =
      game::PlayerControls::Default();
  static const std::string untouched = defaults->SaveBindingOverridesAsJson();
  platform::ActionAsset asset(*defaults);
  try {
    asset.LoadBindingOverridesFromJson(fuzz::AsText(data, size));
  } catch (const platform::FormatError&) {
    if (asset.SaveBindingOverridesAsJson() != untouched) std::abort();
    return 0;
  }
  const std::string saved = asset.SaveBindingOverridesAsJson();
  platform::ActionAsset again(*defaults);
  again.LoadBindingOverridesFromJson(saved);
  if (again.SaveBindingOverridesAsJson() != saved) std::abort();
  return 0;
}

#pragma once
// Text held by the application: embedded files (see EmbedTextAssets.cmake)
// and style sheets, whose parsing belongs to the interface toolkit.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct TextAsset {
  std::string Name;
  std::string Text;

  // The text without leading and trailing white space.
  std::string_view Trimmed() const noexcept;
};

struct StyleSheetAsset {
  std::string Name;
  std::string Source;
};

using TextAssetPtr = std::shared_ptr<const TextAsset>;
using StyleSheetPtr = std::shared_ptr<const StyleSheetAsset>;

}  // namespace platform

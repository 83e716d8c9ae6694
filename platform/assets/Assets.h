#pragma once
// The registry of every asset, found by kind and name. There are no asset
// files: each asset is registered at start-up with a builder that makes it
// in code, runs on the first look-up, and is kept from then on.
//
// Names may hold folders ("RoomBackdrops/far"); FindAll lists a folder.
// An unknown name answers nullptr and logs one warning under "[Assets]" per
// kind and name (not every frame); in strict mode (the headless backend's
// SetStrict) it throws UnknownNameError "Unknown <kind> '<name>'.".
//
//   Assets::Register<Material>("RoomFoundation", [] { return std::make_shared<Material>(...); });
//   MaterialPtr floor = Assets::Find<Material>("RoomFoundation");
//   auto backdrops = Assets::FindAll<Texture>("RoomBackdrops");
//
// Templates (object trees copied by Instantiate) are in Templates.h. The
// registry is for the main thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetKind.h"
#include "platform/assets/Rig.h"
#include "platform/assets/TextAsset.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace platform {

class GlyphAtlas;

// The value type each kind holds: Find<T> answers std::shared_ptr<const T>
// for texts, style sheets, sounds and rigs, and std::shared_ptr<T> for the
// rest (materials, textures, meshes and fonts are shared, and changed only
// by whoever made them).
template <class T>
struct AssetTraits;
template <>
struct AssetTraits<Material> {
  static constexpr AssetKind Kind = AssetKind::Material;
  using Ptr = std::shared_ptr<Material>;
};
template <>
struct AssetTraits<Texture> {
  static constexpr AssetKind Kind = AssetKind::Texture;
  using Ptr = std::shared_ptr<Texture>;
};
template <>
struct AssetTraits<Mesh> {
  static constexpr AssetKind Kind = AssetKind::Mesh;
  using Ptr = std::shared_ptr<Mesh>;
};
template <>
struct AssetTraits<TextAsset> {
  static constexpr AssetKind Kind = AssetKind::Text;
  using Ptr = std::shared_ptr<const TextAsset>;
};
// A font asset: the regular and bold faces with their glyph table and atlas.
template <>
struct AssetTraits<GlyphAtlas> {
  static constexpr AssetKind Kind = AssetKind::Font;
  using Ptr = std::shared_ptr<GlyphAtlas>;
};
template <>
struct AssetTraits<AudioClip> {
  static constexpr AssetKind Kind = AssetKind::Sound;
  using Ptr = std::shared_ptr<const AudioClip>;
};
template <>
struct AssetTraits<StyleSheetAsset> {
  static constexpr AssetKind Kind = AssetKind::StyleSheet;
  using Ptr = std::shared_ptr<const StyleSheetAsset>;
};
template <>
struct AssetTraits<Rig> {
  static constexpr AssetKind Kind = AssetKind::Rig;
  using Ptr = std::shared_ptr<const Rig>;
};

template <class T>
using AssetPtr = typename AssetTraits<T>::Ptr;
template <class T>
using AssetBuilder = std::function<AssetPtr<T>()>;

namespace Assets {

namespace Detail {
using ErasedBuilder = std::function<std::shared_ptr<const void>()>;
void Register(AssetKind kind, std::string name, ErasedBuilder build);
// The built asset, or nullptr after the miss has been reported.
std::shared_ptr<const void> Find(AssetKind kind, std::string_view name);
std::vector<std::shared_ptr<const void>> FindAll(AssetKind kind, std::string_view folder);
// ArgumentError for a name that Register refuses.
void CheckName(std::string_view name);
// Strict: throws UnknownNameError; otherwise logs the first miss of a kind
// and name.
void ReportMiss(AssetKind kind, std::string_view name);
}  // namespace Detail

// A second registration under the same kind and name replaces the first
// (and drops what the first had built). Throws ArgumentError for an empty
// name or builder, or a name with an empty folder part ("a//b", "/a", "a/").
template <class T>
void Register(std::string name, AssetBuilder<T> build) {
  Detail::ErasedBuilder erased;
  if (build)
    erased = [build = std::move(build)]() -> std::shared_ptr<const void> { return build(); };
  Detail::Register(AssetTraits<T>::Kind, std::move(name), std::move(erased));
}

// The asset, built on first use; a builder that throws passes it out and is
// asked again next time, and one that makes nothing is an Error.
template <class T>
AssetPtr<T> Find(std::string_view name) {
  using Element = typename AssetPtr<T>::element_type;
  return std::const_pointer_cast<Element>(
      std::static_pointer_cast<const T>(Detail::Find(AssetTraits<T>::Kind, name)));
}

// Every asset of the kind whose name lies under `folder` (at any depth), in
// name order; an empty folder lists the whole kind. An empty answer is not
// a miss.
template <class T>
std::vector<AssetPtr<T>> FindAll(std::string_view folder) {
  using Element = typename AssetPtr<T>::element_type;
  std::vector<AssetPtr<T>> found;
  for (auto& erased : Detail::FindAll(AssetTraits<T>::Kind, folder))
    found.push_back(std::const_pointer_cast<Element>(std::static_pointer_cast<const T>(erased)));
  return found;
}

// Whether the name is registered; never logs or throws.
bool Has(AssetKind kind, std::string_view name);
// The registered names of the kind under `folder` (empty: all), in order.
std::vector<std::string> Names(AssetKind kind, std::string_view folder = {});

// Shorthands for the common kinds.
inline AssetPtr<TextAsset> Text(std::string_view name) { return Find<TextAsset>(name); }
void RegisterText(std::string name, std::string text);
void RegisterStyleSheet(std::string name, std::string source);

// Forgets every registration, built asset, template and reported miss (a
// fresh process, for tests).
void Reset();

}  // namespace Assets
}  // namespace platform

#include "platform/assets/StandInAssets.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/StandInRigs.h"
#include "platform/render/MeshBuilders.h"
#include "platform/text/GlyphAtlas.h"

namespace platform::StandInAssets {

namespace {

void RegisterMeshes() {
  // The lambdas capture nothing, so they convert to plain function pointers and fit one array; a
  // builder that needs captured state would not.
  const std::pair<const char*, MeshPtr (*)()> meshes[] = {
      {"Quad", [] { return MeshBuilders::Quad(); }},
      {"Box", [] { return MeshBuilders::Box(); }},
      {"Sphere", [] { return MeshBuilders::Sphere(); }},
      {"Cylinder", [] { return MeshBuilders::Cylinder(); }},
      {"Capsule", [] { return MeshBuilders::Capsule(); }},
      {"Cone", [] { return MeshBuilders::Cone(); }},
      {"Disc", [] { return MeshBuilders::Disc(); }},
      {"Ring", [] { return MeshBuilders::Ring(); }},
      {"DomePatch", [] { return MeshBuilders::DomePatch(); }},
  };
  for (const auto& [name, build] : meshes) Assets::Register<Mesh>(name, build);
}

void RegisterFonts() {
  Assets::Register<GlyphAtlas>("DejaVu Sans", [] {
    return std::make_shared<GlyphAtlas>(Font::Load(DefaultFontPath(false), FontPixelSize),
                                        Font::Load(DefaultFontPath(true), FontPixelSize));
  });
  Assets::Register<GlyphAtlas>("DejaVu Sans Bold", [] {
    // The one bold font fills both slots, where the entry above passes a regular and a bold.
    auto bold = Font::Load(DefaultFontPath(true), FontPixelSize);
    return std::make_shared<GlyphAtlas>(bold, bold);
  });
}

void RegisterRigs() {
  Assets::Register<Rig>("Rigs/Mage", [] { return StandInRigs::Mage(); });
  Assets::Register<Rig>("Rigs/BipedEnemy", [] { return StandInRigs::BipedEnemy(); });
  Assets::Register<Rig>("Rigs/QuadrupedEnemy", [] { return StandInRigs::QuadrupedEnemy(); });
}

}  // namespace

void Register() {
  RegisterMeshes();
  RegisterFonts();
  RegisterRigs();
}

}  // namespace platform::StandInAssets

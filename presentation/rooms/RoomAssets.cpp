/*
 * Fills the platform's registries with what the rooms draw with: shader property lists, three
 * materials and five pairs of painted backdrop textures. Register is the entry point; it declares
 * the shaders first, since the materials are made from shader names, and then hands the asset
 * registry a builder for each texture and material. The textures are computed pixel by pixel from
 * a theme's colours and a seed, so no image files are read here. RoomBackdrop calls Register
 * before it looks up its material and textures, and the names composed here have to match the ones
 * it asks for.
 */
#include "presentation/rooms/RoomAssets.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Noise.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/render/shaders/RoomShaders.h"

namespace presentation::RoomAssets {
namespace {

using platform::Color;
using platform::PropertyType;
using platform::ShaderProperty;
using platform::Vector4;

// Appends the tint and main texture that most surface shaders here share. The list comes in by
// value, so callers can pass a braced list of their own properties and get it back extended. The
// backdrop shader does not go through here because it needs a _Color with zero alpha, where this
// one gives opaque white.
std::vector<ShaderProperty> Base(std::vector<ShaderProperty> more) {
  more.push_back({"_Color", PropertyType::Rgba, Color(1.0f)});
  more.push_back({"_MainTex", PropertyType::Texture, platform::TexturePtr{}});
  return more;
}

// Each entry pairs a shader name with its properties and their starting values. A property that a
// material here does not set, such as the backdrop's _Color, is left at the value given in this
// list.
void RegisterShaders() {
  using platform::Shaders::Register;
  Register(std::make_shared<const platform::Shader>(std::string(FoundationShader),
                                                    Base({{"_Metal", PropertyType::Float, 0.0f}}),
                                                    std::vector<std::string>{}, 2000));
  // Transparent by default: the quad is placed on the screen by its own
  // program, so one without it draws nothing.
  Register(std::make_shared<const platform::Shader>(
      std::string(BackdropShader),
      std::vector<ShaderProperty>{{"_Color", PropertyType::Rgba, Color(1.0f, 1.0f, 1.0f, 0.0f)},
                                  {"_MainTex", PropertyType::Texture, platform::TexturePtr{}},
                                  {"_FarTex", PropertyType::Texture, platform::TexturePtr{}},
                                  {"_NearTex", PropertyType::Texture, platform::TexturePtr{}},
                                  {"_AnchorWS", PropertyType::Vector, Vector4(0.0f)},
                                  {"_RoomHalfSize", PropertyType::Vector, Vector4(0.0f)},
                                  {"_Exposure", PropertyType::Float, 1.0f},
                                  {"_SampleTime", PropertyType::Float, -1.0f},
                                  {"_SrcBlend", PropertyType::Float, 5.0f},
                                  {"_DstBlend", PropertyType::Float, 10.0f},
                                  {"_ZWrite", PropertyType::Float, 0.0f}},
      std::vector<std::string>{}, 1000));
  // The white _Color that Base adds is the default; the "FloorTreatments" material further down
  // replaces it with a translucent gold.
  Register(std::make_shared<const platform::Shader>(
      std::string(TreatmentShader),
      Base({{"_Theme", PropertyType::Float, 0.0f},
            {"_Size", PropertyType::Vector, Vector4(0.0f)},
            {"_Motif", PropertyType::Vector, Vector4(0.0f)},
            {"_SrcBlend", PropertyType::Float, 5.0f},
            {"_DstBlend", PropertyType::Float, 10.0f},
            {"_ZWrite", PropertyType::Float, 0.0f}}),
      std::vector<std::string>{}, 2450));
  Register(std::make_shared<const platform::Shader>(
      std::string(CrystalShader),
      Base({{"_GlowStrength", PropertyType::Float, 1.0f},
            {"_Honey", PropertyType::Rgba, Color(1.0f, 0.85f, 0.5f, 1.0f)}}),
      std::vector<std::string>{}, 2000));
  // The lava ring's values over the font atlas: drawn as colour times atlas.
  Register(std::make_shared<const platform::Shader>(
      std::string(EngraveShader),
      std::vector<ShaderProperty>{{"_Core", PropertyType::Rgba, Color(1.0f)},
                                  {"_Color", PropertyType::Rgba, Color(1.0f)},
                                  {"_Crust", PropertyType::Rgba, Color(0.0f, 0.0f, 0.0f, 1.0f)},
                                  {"_Glow", PropertyType::Rgba, Color(1.0f)},
                                  {"_BandWidth", PropertyType::Float, 0.9f},
                                  {"_LineWidth", PropertyType::Float, 0.16f},
                                  {"_MainTex", PropertyType::Texture, platform::TexturePtr{}},
                                  {"_SrcBlend", PropertyType::Float, 5.0f},
                                  {"_DstBlend", PropertyType::Float, 1.0f},
                                  {"_ZWrite", PropertyType::Float, 0.0f}},
      std::vector<std::string>{}, 3000));
  platform::RoomShaders::Register();
  Register(std::make_shared<const platform::Shader>(
      std::string(ServiceGlowShader),
      Base({{"_ServicePhase", PropertyType::Float, 0.0f},
            {"_ServicePotion", PropertyType::Float, 0.32f},
            {"_ServiceBody", PropertyType::Vector, Vector4(0.0f)}}),
      std::vector<std::string>{}, 2000));
}

// A seamless sky band: a vertical gradient with soft noise, ridges of
// mountains (far) or crags (near) cut against it, transparent above the
// ridge for the near layer.
platform::TexturePtr Backdrop(const std::string& name, Color sky, Color horizon, Color ridge,
                              bool near, float seed) {
  // The sky and horizon colours matter to the far layer alone; the near layer uses just its ridge
  // colour and leaves the rest clear.
  constexpr int W = 128;
  constexpr int H = 64;
  auto texture = std::make_shared<platform::Texture2D>(name, W, H);
  for (int x = 0; x < W; ++x) {
    // Dividing by W and not W - 1 makes column 128 the same as column 0, so the last column, at
    // 127/128, does not repeat the first when the texture wraps.
    const float u = static_cast<float>(x) / W;
    // Every sine runs a whole number of cycles across the width (2 or 3, plus 7), which is what
    // makes the ridge line meet itself at the wrap. A fractional count would leave a step at the
    // seam. The seed shifts the phases, so themes get different skylines.
    const float wave = 0.5f + 0.5f * std::sin(6.2831853f * (u * (near ? 3.0f : 2.0f)) + seed) +
                       0.25f * std::sin(6.2831853f * u * 7.0f + 2.0f * seed);
    // The wave stays within -0.25 and 1.25, so the ridge height lies between 0.275 and 0.545 for
    // the near layer and between 0.415 and 0.625 for the far one. It therefore never reaches 1,
    // which the division by 1 - top below depends on.
    const float top = (near ? 0.32f : 0.45f) + (near ? 0.18f : 0.14f) * wave;
    for (int y = 0; y < H; ++y) {
      // Here the divisor is H - 1, so the rows run from exactly 0 to exactly 1 and the last row
      // gets the full sky colour. With a ridge at 0.5, row 31 (0.492) is still rock and row 32
      // (0.508) is above it.
      const float v = static_cast<float>(y) / (H - 1);
      const float n = platform::Noise::Perlin(u * 8.0f + seed, v * 4.0f);
      Color c;
      if (v < top) {
        // Noise of 0 darkens the rock to 0.8 of its colour and noise of 1 lifts it to 1.1. Alpha
        // is set afterwards, so the scaling cannot leave the ridge partly see-through.
        c = ridge * (0.8f + 0.3f * n);
        c.a = 1.0f;
      } else if (near) {
        c = Color(0.0f);
      } else {
        // Rescales the part above the ridge to 0..1, so the horizon colour sits right on the ridge
        // whatever its height. With top at 0.45, a row at 0.725 gives 0.275 / 0.55 = 0.5, halfway
        // to the sky colour.
        const float t = std::clamp((v - top) / (1.0f - top), 0.0f, 1.0f);
        c = horizon + (sky - horizon) * t + Color(0.04f * n, 0.04f * n, 0.04f * n, 0.0f);
        c.a = 1.0f;
      }
      texture->SetPixel(x, y, c);
    }
  }
  return texture;
}

// Adding a theme takes a row here and a matching case in RoomBackdrop's ThemeName, or its textures
// are not found.
void RegisterTextures() {
  struct Pair {
    const char* Name;
    Color Sky, Horizon, Far, Near;
  };
  const Pair pairs[] = {
      {"Sanctum",
       {0.36f, 0.42f, 0.62f, 1},
       {0.95f, 0.72f, 0.45f, 1},
       {0.42f, 0.34f, 0.36f, 1},
       {0.22f, 0.18f, 0.17f, 1}},
      {"Library",
       {0.12f, 0.1f, 0.24f, 1},
       {0.45f, 0.32f, 0.55f, 1},
       {0.2f, 0.16f, 0.26f, 1},
       {0.1f, 0.08f, 0.12f, 1}},
      {"Forge",
       {0.12f, 0.05f, 0.04f, 1},
       {0.85f, 0.32f, 0.08f, 1},
       {0.25f, 0.12f, 0.08f, 1},
       {0.1f, 0.06f, 0.05f, 1}},
      {"Catacomb",
       {0.04f, 0.07f, 0.12f, 1},
       {0.22f, 0.36f, 0.45f, 1},
       {0.12f, 0.17f, 0.2f, 1},
       {0.06f, 0.08f, 0.1f, 1}},
      {"Valley",
       {0.42f, 0.62f, 0.9f, 1},
       {0.86f, 0.9f, 0.82f, 1},
       {0.36f, 0.5f, 0.42f, 1},
       {0.2f, 0.34f, 0.18f, 1}},
  };
  float seed = 0.0f;
  for (const Pair& p : pairs) {
    // Seeds run 1.7, 3.4, 5.1, 6.8 and 8.5 in table order, so reordering the rows changes the
    // skylines.
    seed += 1.7f;
    // The valley pair is spelled "ValleyFar" and "ValleyNear", the others like "Forge-far" and
    // "Forge-near"; ApplyLayout builds the same two spellings.
    const bool valley = std::string_view(p.Name) == "Valley";
    const std::string far = std::string("RoomBackdrops/") + p.Name + (valley ? "Far" : "-far");
    const std::string near = std::string("RoomBackdrops/") + p.Name + (valley ? "Near" : "-near");
    const Color sky = p.Sky, horizon = p.Horizon, ridgeFar = p.Far, ridgeNear = p.Near;
    const float s = seed;
    // The builders capture by value because they may run after this function has returned and its
    // table is gone.
    platform::Assets::Register<platform::Texture>(
        far, [=] { return Backdrop(far, sky, horizon, ridgeFar, false, s); });
    platform::Assets::Register<platform::Texture>(
        near, [=] { return Backdrop(near, sky, horizon, ridgeNear, true, s); });
  }
}

}  // namespace

void Register() {
  RegisterShaders();
  // One material stands for the whole set: it is registered together with the textures and the
  // other materials, so finding it means they are there too. The shaders above are declared again
  // on every call.
  if (platform::Assets::Has(platform::AssetKind::Material, "RoomFoundation")) return;
  RegisterTextures();
  platform::Assets::Register<platform::Material>("RoomFoundation", [] {
    auto material = std::make_shared<platform::Material>(FoundationShader, "RoomFoundation");
    // Drawn unlit, the shell would outshine the lit floor above it.
    material->SetColor("_Color", Color(0.55f, 0.55f, 0.6f, 1.0f));
    return material;
  });
  // No property is set here, so _Color keeps its zero alpha. RoomBackdrop copies this material and
  // sets the textures on the copy.
  platform::Assets::Register<platform::Material>("RoomBackdrop", [] {
    return std::make_shared<platform::Material>(BackdropShader, "RoomBackdrop");
  });
  platform::Assets::Register<platform::Material>("FloorTreatments", [] {
    auto material = std::make_shared<platform::Material>(TreatmentShader, "FloorTreatments");
    material->SetColor("_Color", Color(0.95f, 0.82f, 0.55f, 0.55f));
    return material;
  });
}

}  // namespace presentation::RoomAssets

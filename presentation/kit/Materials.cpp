/*
 * Builds shared materials from a shader name and a set of property values. The lit builders stack,
 * with Glowing calling Emissive and Emissive calling Lit, and so do the see-through ones, from
 * Translucent through Transparent to Layered. Additive and Blended differ only in the destination
 * factor they give to one private helper.
 */
#include "presentation/kit/Materials.h"

#include <memory>

#include "platform/render/RenderTypes.h"

namespace presentation::Materials {

namespace {

// Source alpha is the fixed source factor, so destination alone picks the look. A value of 0.8 at
// alpha 0.5 over 0.3 gives 0.7 with One and 0.55 with OneMinusSrcAlpha.
platform::MaterialPtr Particles(const std::string& name, platform::BlendFactor destination) {
  auto material = std::make_shared<platform::Material>("Velmora/Particle", name);
  material->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
  material->SetFloat("_DstBlend", static_cast<float>(destination));
  material->SetFloat("_ZWrite", 0.0f);
  return material;
}

}  // namespace

platform::MaterialPtr Lit(const std::string& name, platform::Color colour, float gloss) {
  auto material = std::make_shared<platform::Material>("Velmora/Lit", name);
  material->SetColor("_Color", colour);
  material->SetFloat("_Glossiness", gloss);
  return material;
}

platform::MaterialPtr Glowing(const std::string& name, platform::Color colour, float strength) {
  // Strength scales the three colour channels and alpha stays 1: (0.5, 0.25, 0) at strength 2
  // emits (1, 0.5, 0).
  return Emissive(name, colour, 0.6f, platform::Color(platform::Vector3(colour) * strength, 1.0f));
}

platform::MaterialPtr Emissive(const std::string& name, platform::Color colour, float gloss,
                               platform::Color emission) {
  auto material = Lit(name, colour, gloss);
  material->EnableKeyword("_EMISSION");
  material->SetColor("_EmissionColor", emission);
  return material;
}

platform::MaterialPtr Layered(const std::string& shader, const std::string& name,
                              platform::BlendFactor destination) {
  auto material = std::make_shared<platform::Material>(shader, name);
  material->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
  material->SetFloat("_DstBlend", static_cast<float>(destination));
  material->SetFloat("_ZWrite", 0.0f);
  material->SetQueue(platform::Queues::Transparent);
  return material;
}

platform::MaterialPtr Transparent(const std::string& shader, const std::string& name,
                                  platform::BlendFactor destination) {
  auto material = Layered(shader, name, destination);
  material->SetFloat("_Cull", 0.0f);
  return material;
}

platform::MaterialPtr Translucent(const std::string& shader, const std::string& name,
                                  platform::Color colour) {
  // Leaves out the destination, so the header's default of OneMinusSrcAlpha applies.
  auto material = Transparent(shader, name);
  material->SetColor("_Color", colour);
  return material;
}

platform::MaterialPtr Additive(const std::string& name) {
  return Particles(name, platform::BlendFactor::One);
}

platform::MaterialPtr Blended(const std::string& name) {
  return Particles(name, platform::BlendFactor::OneMinusSrcAlpha);
}

}  // namespace presentation::Materials

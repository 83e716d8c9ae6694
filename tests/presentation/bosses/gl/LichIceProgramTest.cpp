// The Lich the game ships draws its crystals and trace spikes with the ice
// shader, and the GL backend has a program of its own for that shader (not
// the unlit fallback) whose source reads the two tones and the hit flash
// the Lich's view writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/backend/sdl_gl/GlRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/LichShaders.h"
#include "presentation/bosses/lich/LichTemplate.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"

namespace {

int IceParts(const platform::Transform& t) {
  int n = 0;
  if (const auto* r = t.GameObject().GetComponent<platform::Renderer>())
    if (const platform::MaterialPtr m = r->SharedMaterial();
        m != nullptr && m->Shader().Name() == platform::LichShaders::Ice)
      ++n;
  for (int i = 0; i < t.ChildCount(); ++i) n += IceParts(t.Child(i));
  return n;
}

TEST(ShippedLichIce, TheLichsIceDrawsWithItsOwnProgramReadingTwoTonesAndAFlash) {
  platform::Platform host;
  presentation::RegisterEffectAssets();
  presentation::RegisterEnemyTemplates();
  host.Step(1.0 / 30.0);
  platform::GameObject* body =
      platform::Assets::Instantiate(presentation::EnemyTemplateName(sim::EnemyKind::CatacombBoss));
  ASSERT_NE(body, nullptr);
  // The ring of crystals at least; the spikes share the first one's material.
  EXPECT_GE(IceParts(body->Transform()), presentation::LichTemplate::CrystalCount);

  const platform::ShaderPtr schema = platform::Shaders::Find(platform::LichShaders::Ice);
  ASSERT_NE(schema, nullptr);
  EXPECT_TRUE(platform::GlRenderer::HasProgram(platform::LichShaders::Ice));

  std::ifstream file(std::string(VELMORA_SHADER_DIR) + "/LichIce.frag");
  ASSERT_TRUE(file.good());
  std::stringstream source;
  source << file.rdbuf();
  for (const char* property : presentation::LichView::IceProperties) {
    SCOPED_TRACE(property);
    EXPECT_NE(schema->Find(property), nullptr);
    const std::string& text = source.str();
    const bool declared = text.find(std::string("uniform vec4 ") + property) != std::string::npos ||
                          text.find(std::string("uniform float ") + property) != std::string::npos;
    EXPECT_TRUE(declared);
  }
}

}  // namespace

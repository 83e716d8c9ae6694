// The level-up card screen of a fixed hand (Meteor, Flame Wall, a Bolt
// facet) with a live preview on each card, in a real window; checks that
// each preview area is painted, not one colour, and unlike the others, and
// writes a PNG. With --effigy a Cryomancer's hand is shown once its Ice
// Effigy stands; with --flare the Pyromancer has learned Lingering Flames and
// the frame is taken while a dummy that died burning flares.
//   velmora_ui_cards_smoke [--frames N] [--out PATH] [--effigy] [--flare]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scenes.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/ScreenPanel.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/preview/PreviewSandbox.h"
#include "presentation/preview/PreviewStage.h"
#include "presentation/rooms/kits/RoomKits.h"
#include "presentation/world/WorldScene.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/stats/SkillTree.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/screens/CardScreen.h"
#include "ui/skilltext/SkillTooltip.h"

namespace ui {
void RegisterKitStyles();
}

namespace {

// The stage fills the window with one opaque colour and centres the card screen in it.
const char* Layout = R"(
.stage { position: absolute; left: 0; top: 0; right: 0; bottom: 0; background-color: #121115;
         align-items: center; justify-content: center; }
)";

}  // namespace

// Goes from the member's hand to a sandbox and texture for each card, then to the card screen that
// shows them, and last to the pixel checks. The member must be complete before the sandboxes
// begin, since each stage is made from it. A failed check is thrown and gives exit code 1.
int main(int argc, char** argv) {
  int frames = 40;
  std::string out = "cards.png";
  // A Cryomancer's hand with Ice Effigy in the middle, captured once its
  // effigy stands.
  bool effigy = false;
  bool flare = false;
  // The bare flags take no value, so this pass looks at each argument by itself.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--effigy") == 0) effigy = true;
    if (std::strcmp(argv[i], "--flare") == 0) flare = true;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    // Text that is not a number counts as 0 and is raised to 4, so the average further down never
    // divides by zero.
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(4, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    platform::Window window({.Title = "Velmora cards",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    // The window is started before any style, icon, world asset or scene object is set up.
    window.Start();
    ui::RegisterKitStyles();
    ui::RegisterSkillTextStyles();
    ui::RegisterScreenStyles();
    ui::KitIcons::Register();
    presentation::RegisterWorldAssets();
    // Clears what the sandboxes keep in statics before the first one is made.
    presentation::PreviewSandbox::ResetStatics();

    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.SetBackground({0.05f, 0.05f, 0.06f, 1.0f});

    // The one record that feeds both sides: the preview stages are made from it and the card
    // screen shows its hand.
    sim::RunPlayer member;
    member.PlayerId = 1;
    member.Class = sim::ClassId::Pyromancer;
    member.Level = 4;
    member.HandLevel = 4;
    member.PendingCards = 1;
    member.Hand = {
        sim::Card(sim::CardKind::NewAbility, sim::AbilityId::Meteor, sim::FacetId::None, 0),
        sim::Card(sim::CardKind::NewAbility, sim::AbilityId::FlameWall, sim::FacetId::None, 0),
        sim::Card(sim::CardKind::NewFacet, sim::AbilityId::Bolt, sim::FacetId::Fork, 1)};
    // Class and hand are replaced together, so the cards fit the Cryomancer. Ice Effigy has to
    // stay at index 1, because the wait below looks into the second sandbox.
    if (effigy) {
      member.Class = sim::ClassId::Cryomancer;
      member.Hand = {
          sim::Card(sim::CardKind::NewAbility, sim::AbilityId::FrostNova, sim::FacetId::None, 0),
          sim::Card(sim::CardKind::NewAbility, sim::AbilityId::IceEffigy, sim::FacetId::None, 0),
          sim::Card(sim::CardKind::NewAbility, sim::AbilityId::GlacialField, sim::FacetId::None,
                    0)};
    }

    if (flare) {
      const sim::SkillTree& tree = *sim::SkillTree::Full();
      const sim::SkillNode* lingering = tree.Find("Lingering Flames");
      // The node is found by its display name, so renaming it in the tree ends the run here
      // instead of at a null pointer.
      if (lingering == nullptr) throw std::runtime_error("no Lingering Flames in the tree");
      // The path is worked out from what is already learned, so the class's start node has to be
      // in the list first. The nodes on the way to Lingering Flames are then added behind it.
      member.Learned = {tree.StartFor(sim::ClassId::Pyromancer)};
      const std::vector<std::int32_t> path = tree.PathTo(lingering->Id, member.Learned);
      member.Learned.insert(member.Learned.end(), path.begin(), path.end());
    }

    // One set of assets serves the three sandboxes. It also stays in use after they begin, because
    // the flare check reads its effect catalogue.
    presentation::PreviewAssets assets;
    assets.Player = std::string(presentation::MageTemplateName);
    assets.Enemies =
        std::make_shared<const presentation::EnemyTemplates>(presentation::EnemyTemplateTable());
    assets.Effects = presentation::EffectCatalogue();
    assets.Floor = presentation::RoomKits::Build().Practice;
    // The game's scenes light the previews with the room's key light.
    auto& key = platform::GameObject::Create("Key light");
    key.Transform().SetRotation(platform::Euler(50.0f, 25.0f, 0.0f));
    key.AddComponent<platform::Light>(platform::LightType::Directional);
    auto& previews = platform::GameObject::Create("Card previews");
    // The sandboxes are components of their game objects, so these are plain pointers that own
    // nothing. The textures are shared with the panel and held here for the rest of the run.
    std::array<presentation::PreviewSandbox*, 3> sandboxes{};
    std::array<std::shared_ptr<platform::RenderTexture>, 3> textures{};
    // Card i, sandbox i and texture i belong together, and the later steps rely on this shared
    // index.
    for (std::size_t i = 0; i < 3; ++i) {
      sandboxes[i] =
          &platform::GameObject::Create("Preview " + std::to_string(i), &previews.Transform())
               .AddComponent<presentation::PreviewSandbox>();
      std::optional<presentation::PreviewStage> stage;
      // TryFor reports failure by its result and fills the optional on success, so the stage is
      // read only after this test. Each card in the hand must have a stage.
      if (!presentation::PreviewStage::TryFor(&member, member.Hand[i], stage))
        throw std::runtime_error("no stage");
      textures[i] = sandboxes[i]->Begin(&*stage, assets);
      // A null texture means that the sandbox did not begin.
      if (!textures[i]) throw std::runtime_error("a sandbox did not begin");
    }

    auto& screen = platform::GameObject::Create("Screens").AddComponent<platform::ui::ScreenPanel>(
        "Screens",
        platform::ui::PanelSettings{.Mode = platform::ui::PanelScale::ConstantPixelSize});
    auto& panel = screen.Panel();
    const auto icons = ui::KitIcons::ImageSource();
    // Lets the panel find the live previews by texture name, as it finds icons. Previews are tried
    // first and any other name goes on to the icons. The first match wins, so the three textures
    // need names that differ from each other and from the icons'.
    panel.SetImageSource([&textures, icons](std::string_view name) -> platform::TexturePtr {
      for (const auto& texture : textures)
        if (texture && texture->Name() == name) return texture;
      return icons(name);
    });
    // Each sheet is checked, because a missing one would change the cards' layout and with it the
    // areas measured below.
    if (!panel.AddStyleSheet("styles/Kit")) throw std::runtime_error("no kit sheet");
    if (!panel.AddStyleSheet("styles/SkillText")) throw std::runtime_error("no skill text sheet");
    if (!panel.AddStyleSheet("styles/CardScreen")) throw std::runtime_error("no card sheet");
    panel.AddStyleSheet(platform::ui::StyleSheet::Parse("cards-smoke.uss", Layout));
    auto& stageElement = screen.Root().Make<platform::ui::Element>();
    stageElement.AddClass("stage");
    auto& cards =
        stageElement.Make<ui::CardScreen>(&ui::KitIcons::Abilities(), &ui::KitIcons::Run());
    // The hand is shown first, then each card is given its texture by index.
    cards.Show(&member, 1, 1);
    for (int i = 0; i < 3; ++i) cards.SetPreview(i, textures[static_cast<std::size_t>(i)]);

    // Frame cost with the three previews live, then with them held.
    const auto timeFrames = [&window](int count) {
      const auto start = std::chrono::steady_clock::now();
      for (int f = 0; f < count; ++f) window.Frame();
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count() /
             count;
    };
    // These five frames are drawn but their time is thrown away, so the cost of the first frames
    // does not count in the average.
    timeFrames(5);
    const double live = timeFrames(frames);
    // Holding the sandboxes while the screen goes on drawing shows what the previews themselves
    // cost. Three frames pass before timing starts again.
    for (auto* sandbox : sandboxes) sandbox->Live = false;
    timeFrames(3);
    const double held = timeFrames(frames);
    // The previews must run again, or the waits below would never see an effigy or a flare appear.
    for (auto* sandbox : sandboxes) sandbox->Live = true;
    // The two times are only printed. No limit is set on them, so a slow machine does not fail the
    // run.
    std::printf("frame ms with three live previews %.2f, held %.2f\n", live, held);
    if (effigy) {
      // True only when the simulation has an effigy and the sandbox also has a view for it. The
      // world can be null and the list empty, so both are tested before front() is read.
      const auto standing = [&sandboxes]() {
        const sim::SimWorld* world = sandboxes[1]->World();
        return world != nullptr && !world->Effigies.empty() &&
               sandboxes[1]->EffigyViewOf(world->Effigies.front()->Id) != nullptr;
      };
      // The preview restarts its scenario, so the summon comes round again;
      // a frame later it has risen (software GL frames are long).
      int waited = 0;
      while (standing() && waited++ < 300) window.Frame();
      while (!standing() && waited++ < 300) window.Frame();
      window.Frame();
      // Asked again because the loops also end at their limit. Both share one count of 300: if an
      // old effigy takes 120 frames to go, 180 are left for the new one.
      if (!standing()) throw std::runtime_error("the Ice Effigy card shows no effigy");
      std::printf("effigy standing after %d frames\n", waited);
    }
    if (flare) {
      // Flares are recognised by the name of the template they are made from, so the check relies
      // on a copy keeping that name.
      const std::string name = platform::Assets::Template(assets.Effects->FireFlare)->Name();
      // Looks through the scene's root objects afresh on each call. A flare that is already being
      // destroyed is still in the list and must not count as burning.
      const auto flaring = [&name] {
        std::vector<platform::GameObject*> roots;
        platform::Scenes::RootObjects(roots);
        return std::any_of(roots.begin(), roots.end(), [&name](const platform::GameObject* root) {
          return root->Name() == name && !root->Destroying();
        });
      };
      // Set-up only: a dummy that has caught fire is left with half a point
      // of health, so its burn finishes it the way a fight would.
      // The previews restart their scenarios: a flare of the last round
      // goes first, so the frame is taken as a new one flares up.
      int waited = 0;
      while (flaring() && waited++ < 400) window.Frame();
      while (!flaring() && waited++ < 800) {
        // Done before each frame in all three previews, since any of the dummies may be the one
        // that catches fire. An enemy counts as burning when its view has a burn stored. Health is
        // only ever lowered: 30 becomes 0.5, while 0.3 stays as it is.
        for (auto* sandbox : sandboxes)
          if (sim::SimWorld* world = sandbox->World())
            for (const auto& enemy : world->Enemies)
              if (const presentation::EnemyView* view = sandbox->EnemyViewOf(enemy->Id);
                  view != nullptr && view->LastBurnStored(0) > 0.0f &&
                  enemy->Health > sim::SimScalar::Decimal("0.5"))
                enemy->Health = sim::SimScalar::Decimal("0.5");
        window.Frame();
      }
      window.Frame();
      // The limit of 800 may have ended the wait without a flare, so the state is tested once
      // more. The first wait uses up about 400 at most, which leaves about as many for the second.
      if (!flaring()) throw std::runtime_error("no burning dummy flared under Lingering Flames");
      std::printf("a burning dummy flared after %d frames\n", waited);
    }
    // Asked for only now, so the picture shows the effigy or flare that was waited for.
    window.CaptureNextFrame();
    window.Frame();
    const auto& pixels = window.CapturedPixels();
    // Keeps each preview's pixels in reading order, so that two previews can be compared as whole
    // pictures.
    std::array<std::vector<std::array<int, 3>>, 3> areas;
    for (int c = 0; c < 3; ++c) {
      const platform::Rect box = cards.Card(c).Preview->Layout();
      std::printf("preview %d: %.0f %.0f %.0f %.0f, loop tick %d\n", c, box.X, box.Y, box.Width,
                  box.Height, sandboxes[static_cast<std::size_t>(c)]->LoopTick());
      // An area under 40 pixels either way is a layout failure, not a picture worth judging. The
      // PNG is written before the throw so that the broken layout can be seen.
      if (box.Width < 40.0f || box.Height < 40.0f) {
        platform::Capture::WritePng(out, window.Width(), window.Height(), pixels);
        throw std::runtime_error("a preview has no size");
      }
      // A set keeps each colour once, so its size is the number of different colours and not of
      // differing pixels.
      std::set<std::array<int, 3>> colours;
      for (int y = static_cast<int>(box.Y); y < static_cast<int>(box.Y + box.Height); ++y)
        for (int x = static_cast<int>(box.X); x < static_cast<int>(box.X + box.Width); ++x) {
          const std::size_t i =
              (static_cast<std::size_t>(y) * static_cast<std::size_t>(window.Width()) +
               static_cast<std::size_t>(x)) *
              4;
          const std::array<int, 3> colour{pixels[i], pixels[i + 1], pixels[i + 2]};
          // The same pixel goes to both places: the set answers whether this preview is painted,
          // the list whether it matches another.
          colours.insert(colour);
          areas[static_cast<std::size_t>(c)].push_back(colour);
        }
      std::printf("colours in preview %d: %zu\n", c, colours.size());
      // A flat area with a border or a few shades still has very few colours, so fewer than 8
      // counts as not painted.
      if (colours.size() < 8) throw std::runtime_error("a preview is uniform");
    }
    // Compares each pair once: 0 with 1, 0 with 2 and 1 with 2. Vectors are equal only with the
    // same length and the same pixels in the same order, so a single differing pixel is enough to
    // pass.
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b)
        if (areas[static_cast<std::size_t>(a)] == areas[static_cast<std::size_t>(b)])
          throw std::runtime_error("two previews are the same picture");
    // A failed write is reported with its path and returns directly, without going through the
    // handler below.
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(), pixels)) {
      std::fprintf(stderr, "cards smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());
    // The sandboxes are ended last, once nothing more is drawn or read from them.
    for (auto* sandbox : sandboxes) sandbox->End();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cards smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}

// The title backdrop's geometry and motion, and the boot fade's cover and
// its master-volume fade.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/ui/paint/MeshWriter.h"
#include "platform/ui/paint/Painter.h"
#include "presentation/audio/SoundRules.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/kit/DisplayOptions.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/kit/UiLayers.h"
#include "ui/menu/BootFade.h"
#include "ui/menu/TitleArt.h"
#include "ui/menu/TitleBackdrop.h"

namespace {

using ui::BootFade;
using ui::TitleBackdrop;
using velmora::testing::MenuTest;

class BackdropTest : public MenuTest {
 protected:
  TitleBackdrop& Make(float width, float height) {
    auto& box = Box(Root(), "box");
    box.SetStyle("width", std::to_string(width) + "px");
    box.SetStyle("height", std::to_string(height) + "px");
    box.SetStyle("position", "absolute");
    auto& backdrop = box.Make<TitleBackdrop>();
    Ui.Update(0.0f);
    Ui.Update(0.0f);
    return backdrop;
  }
};

TEST_F(BackdropTest, TheArtworkCoversTheBackdropCutAtTheLongerSides) {
  struct Case {
    float W, H;
    platform::Rect Art;
  };
  // 21:9 fills the width and is cut top and bottom; 4:3 fills the height and
  // is cut at the sides; 16:9 near enough fits both.
  const float wide = 2520.0f / 1672.0f;
  const float tall = 960.0f / 940.0f;
  for (const Case c : {
           Case{2520.0f, 1080.0f, {0.0f, (1080.0f - 940.0f * wide) / 2, 2520.0f, 940.0f * wide}},
           Case{1280.0f, 960.0f, {(1280.0f - 1672.0f * tall) / 2, 0.0f, 1672.0f * tall, 960.0f}},
       }) {
    const platform::Rect got = TitleBackdrop::CoverRect(c.W, c.H);
    EXPECT_NEAR(got.X, c.Art.X, 1e-3f);
    EXPECT_NEAR(got.Y, c.Art.Y, 1e-3f);
    EXPECT_NEAR(got.Width, c.Art.Width, 1e-3f);
    EXPECT_NEAR(got.Height, c.Art.Height, 1e-3f);
  }
  // And laid out: the artwork element takes that rectangle.
  TitleBackdrop& backdrop = Make(2520.0f, 1080.0f);
  const platform::Rect art = backdrop.Art().Layout();
  EXPECT_NEAR(art.Width, 2520.0f, 0.01f);
  EXPECT_NEAR(art.Height, 940.0f * wide, 0.01f);
  EXPECT_LT(art.Y, 0.0f);
  EXPECT_NEAR(art.Y + art.Height / 2, 540.0f, 0.01f);
  // Pieces are placed in art units: the crystal's box at 1116, 243 of 1672 x 940.
  const platform::Rect crystal = backdrop.Crystal().Layout();
  EXPECT_NEAR(crystal.X - art.X, 1116.0f * wide, 0.05f);
  EXPECT_NEAR(crystal.Width, 238.0f * wide, 0.05f);
}

TEST_F(BackdropTest, ATickWithinAThirtiethChangesNothingButADepartureAlwaysApplies) {
  TitleBackdrop& backdrop = Make(1672.0f, 940.0f);
  backdrop.Tick(2.0f, 0.0f);
  const float opacity = backdrop.LightOpacity(3);
  const float next = backdrop.NextTick();
  EXPECT_FLOAT_EQ(next, 2.0f + 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(backdrop.Motes().Time(), 2.0f);
  backdrop.Tick(2.0f, 0.0f);
  backdrop.Tick(2.02f, 0.0f);
  EXPECT_FLOAT_EQ(backdrop.NextTick(), next);
  EXPECT_FLOAT_EQ(backdrop.Motes().Time(), 2.0f);
  EXPECT_FLOAT_EQ(backdrop.LightOpacity(3), opacity);
  // During the departure every tick lands.
  backdrop.Tick(2.02f, 0.5f);
  EXPECT_FLOAT_EQ(backdrop.Motes().Time(), 2.02f);
  EXPECT_FLOAT_EQ(backdrop.ArtScale(), 1.0f + 0.085f * 0.5f);
  // Light 0 never breathes; the others stay within their range.
  EXPECT_FLOAT_EQ(backdrop.LightOpacity(0), 0.12f);
  EXPECT_FLOAT_EQ(backdrop.LightScale(0), 1.0f);
  for (int i = 1; i < TitleBackdrop::LightCount; ++i) {
    EXPECT_GE(backdrop.LightOpacity(i), 0.08f);
    EXPECT_LE(backdrop.LightOpacity(i), 0.32f);
  }
  EXPECT_FLOAT_EQ(backdrop.CrystalOpacity(), 0.97f + 0.03f * std::sin(0.8f * 2.02f));
}

TEST_F(BackdropTest, AtDepartureOneTheArtworkGrowsByTheZoomAboutTheCrystal) {
  TitleBackdrop& backdrop = Make(1672.0f, 940.0f);
  backdrop.Tick(1.0f, 1.0f);
  EXPECT_FLOAT_EQ(backdrop.ArtScale(), 1.085f);
  Ui.Update(0.0f);
  const platform::OverlayTransform t = backdrop.Art().LocalTransform();
  // The point at 73.8 % x 39 % of the box stays where it was.
  const platform::Rect art = backdrop.Art().Layout();
  const platform::Vector2 pivot{art.X + 0.738f * art.Width, art.Y + 0.39f * art.Height};
  const platform::Vector2 corner{art.X, art.Y};
  const platform::Vector2 moved = t.Apply(corner);
  EXPECT_NEAR(moved.x, pivot.x + (corner.x - pivot.x) * 1.085f, 0.05f);
  EXPECT_NEAR(moved.y, pivot.y + (corner.y - pivot.y) * 1.085f, 0.05f);
  EXPECT_NEAR(t.Apply(pivot).x, pivot.x, 0.05f);
  // ResetMotion undoes the zoom and the throttle.
  backdrop.ResetMotion();
  EXPECT_FLOAT_EQ(backdrop.ArtScale(), 1.0f);
  EXPECT_FLOAT_EQ(backdrop.NextTick(), 0.0f);
}

// The overlay items the panel paints for pieces whose path ends so.
std::vector<platform::OverlayItem> Items(platform::ui::Panel& panel, std::string_view piece) {
  platform::OverlayFrame frame;
  panel.PaintOverlay(frame, 1280, 720);
  std::vector<platform::OverlayItem> out;
  for (const auto& item : frame.Items())
    if (item.Path.ends_with(piece)) out.push_back(item);
  return out;
}

TEST_F(BackdropTest, TheClothAndTheStoneAreMeshesTexturedWithTheSheetsPictures) {
  Ui.SetImageSource([](std::string_view name) -> platform::TexturePtr {
    if (!platform::Assets::Has(platform::AssetKind::Texture, name)) return nullptr;
    return platform::Assets::Find<platform::Texture>(name);
  });
  TitleBackdrop& backdrop = Make(1672.0f, 940.0f);
  backdrop.Tick(3.0f, 0.0f);
  const auto banner = platform::Assets::Find<platform::Texture>(ui::TitleArt::BannerPicture);
  const auto art = platform::Assets::Find<platform::Texture>(ui::TitleArt::ArtPicture);
  ASSERT_NE(banner, nullptr);
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(banner->Width(), ui::TitleArt::BannerWidth);
  // Each banner is one cloth mesh over its picture, never a flat box of it.
  const auto cloth = Items(Ui, "/title-banner");
  ASSERT_EQ(cloth.size(), 2u);
  for (const auto& item : cloth) {
    EXPECT_EQ(item.Kind, platform::OverlayKind::Mesh);
    EXPECT_EQ(item.Atlas, banner);
    EXPECT_EQ(item.VertexCount, 225u);
    EXPECT_EQ(item.IndexCount, 1152u);
  }
  // The stone repeats the artwork's picture in front of the rings.
  const auto stone = Items(Ui, "/title-stone");
  ASSERT_EQ(stone.size(), 1u);
  EXPECT_EQ(stone[0].Atlas, art);
  EXPECT_EQ(stone[0].VertexCount, 23u);
  EXPECT_EQ(stone[0].IndexCount, 63u);
  // The artwork itself is its box's picture.
  const auto artwork = Items(Ui, "/title-artwork");
  ASSERT_FALSE(artwork.empty());
  EXPECT_EQ(artwork[0].Kind, platform::OverlayKind::Box);
  EXPECT_EQ(artwork[0].Box.Image, art);
}

TEST_F(BackdropTest, WithoutPicturesTheClothAndStoneDrawNothingWhileTheCodedPiecesDraw) {
  TitleBackdrop& backdrop = Make(1672.0f, 940.0f);
  // A sheet without the pictures.
  backdrop.Art().SetStyle("background-image", "none");
  backdrop.Banner(0).SetStyle("background-image", "none");
  backdrop.Banner(1).SetStyle("background-image", "none");
  Ui.Update(0.0f);
  backdrop.Tick(3.0f, 0.0f);
  EXPECT_TRUE(Items(Ui, "/title-banner").empty());
  EXPECT_TRUE(Items(Ui, "/title-stone").empty());
  for (std::string_view piece :
       {"/title-orbit-front", "/title-orbit-back", "/title-motes", "/title-light"})
    EXPECT_FALSE(Items(Ui, piece).empty()) << piece;
  // The artwork is then drawn live by the same painter.
  const auto artwork = Items(Ui, "/title-artwork");
  ASSERT_FALSE(artwork.empty());
  EXPECT_EQ(artwork.back().Kind, platform::OverlayKind::Mesh);
  // The two orbit halves split the 48 segments between them.
  int front = 0;
  for (int j = 0; j < TitleBackdrop::CrystalOrbit::Segments; ++j)
    front += TitleBackdrop::CrystalOrbit::FrontSegment(j) ? 1 : 0;
  EXPECT_GT(front, 0);
  EXPECT_LT(front, 48);
  // The meshes the pictures are drawn on.
  const auto cloth = TitleBackdrop::BannerCloth::Build(95.0f, 295.0f, 0.0f, 0.0f);
  EXPECT_EQ(cloth.Vertices.size(), 225u);
  EXPECT_EQ(cloth.Indices.size(), 1152u);
  // The top row stays pinned and spans the width.
  EXPECT_FLOAT_EQ(cloth.Vertices[0].Position.y, 0.0f);
  EXPECT_FLOAT_EQ(cloth.Vertices[8].Position.x, 95.0f);
  EXPECT_FLOAT_EQ(cloth.Vertices[0].Uv.x, 130.0f / 724.0f);
  const auto stone = TitleBackdrop::StoneFace::Build(1672.0f, 940.0f);
  EXPECT_EQ(stone.Vertices.size(), 23u);
  EXPECT_EQ(stone.Indices.size(), 63u);
  EXPECT_FLOAT_EQ(stone.Vertices[0].Uv.y, 1.0f - 186.0f / 940.0f);
  EXPECT_TRUE(TitleBackdrop::BannerCloth::Build(0.0f, 10.0f, 0.0f, 0.0f).Vertices.empty());
}

class BootFadeTest : public MenuTest {
 protected:
  void SetUp() override { BootFade::ResetForDomainReloadOff(); }
  void TearDown() override {
    BootFade::ResetForDomainReloadOff();
    presentation::BootFadeLevel::SetOpacity(0.0f);
  }
};

TEST_F(BootFadeTest, OnlyTheFirstAttachOfTheProcessMakesACoverOnTheBootLayer) {
  EXPECT_EQ(BootFade::AttachOnce(nullptr), nullptr);
  BootFade* fade = BootFade::AttachOnce(&Root());
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(fade->HasClass("boot-fade"));
  EXPECT_EQ(fade->Picking(), platform::ui::PickingMode::Ignore);
  ASSERT_NE(ui::UiLayers::RankOf(*fade), nullptr);
  EXPECT_EQ(ui::UiLayers::RankOf(*fade)->Layer, ui::UiLayer::Boot);
  EXPECT_FLOAT_EQ(presentation::BootFadeLevel::Opacity(), 1.0f);
  // Coming back to the hub from a run attaches again: no second cover.
  EXPECT_EQ(BootFade::AttachOnce(&Root()), nullptr);
  EXPECT_EQ(Root().ChildCount(), 1u);
}

TEST_F(BootFadeTest, ASlowFirstFrameStillGetsTheWholeSecondAndTheMasterComesInWithIt) {
  ASSERT_NE(BootFade::AttachOnce(&Root()), nullptr);
  const auto mixer = presentation::StandInSounds::Mixer();
  game::ProfileData profile;  // master at 50: its set level is 0 dB
  float db = 1.0f;
  const auto master = [&] {
    presentation::AudioVolumes::Apply(mixer.get(), &profile, true,
                                      1.0f - presentation::BootFadeLevel::Opacity());
    EXPECT_TRUE(platform::Audio::GetParameter(presentation::AudioVolumes::Master, db));
    return db;
  };
  EXPECT_FLOAT_EQ(master(), -80.0f);
  // A first frame of four seconds: seen, then the fade waits for the next.
  Frame(4.0);
  EXPECT_FLOAT_EQ(presentation::BootFadeLevel::Opacity(), 1.0f);
  Frame(4.0);
  EXPECT_FLOAT_EQ(presentation::BootFadeLevel::Opacity(), 1.0f);
  EXPECT_FLOAT_EQ(master(), -80.0f);
  // From here each frame counts at most a thirtieth: 30 frames of 0.1 s.
  int frames = 0;
  while (Root().ChildCount() > 0 && frames < 100) {
    Frame(0.1);
    ++frames;
    if (Root().ChildCount() > 0) {
      EXPECT_GT(presentation::BootFadeLevel::Opacity(), 0.0f);
      EXPECT_LT(master(), 0.0f);
    }
  }
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 31);
  EXPECT_FLOAT_EQ(presentation::BootFadeLevel::Opacity(), 0.0f);
  EXPECT_FLOAT_EQ(master(), 0.0f);
}

TEST_F(BootFadeTest, RemovingTheCoverWhileItIsUpUnmutes) {
  auto& host = Box(Root(), "interface");
  ASSERT_NE(BootFade::AttachOnce(&host), nullptr);
  Frame();
  Frame();
  Frame();
  ASSERT_GT(presentation::BootFadeLevel::Opacity(), 0.5f);
  auto kept = host.RemoveFromParent();
  EXPECT_FLOAT_EQ(presentation::BootFadeLevel::Opacity(), 0.0f);
}

}  // namespace

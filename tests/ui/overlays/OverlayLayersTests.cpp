// The letter-by-letter ultimate name, the blind veil and the reaction words
// on plain elements: their timing, fades, slots and geometry.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/Assets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Panel.h"
#include "sim/core/SimEvent.h"
#include "ui/kit/OverlayWrite.h"
#include "ui/overlays/BlindVeilLayer.h"
#include "ui/overlays/OverlayStyles.h"
#include "ui/overlays/ReactionLabelLayer.h"
#include "ui/overlays/UltimateName.h"

namespace {

using platform::Vector2;
using platform::Vector3;
using sim::AbilityId;
using ui::BlindVeilLayer;
using ui::ReactionLabelLayer;
using ui::UltimateName;

TEST(UltimateName, InfernoShowsItsFirstLetterFirstAndHidesAt2035Ms) {
  UltimateName name;
  name.Cast(AbilityId::Inferno, 5.0f);
  ASSERT_EQ(name.LetterCount(), 7u);
  EXPECT_EQ(name.Letter(0).Text(), "I");
  EXPECT_EQ(name.Letter(6).Text(), "O");
  EXPECT_FALSE(name.Step(4.99f));  // before the cast
  EXPECT_TRUE(name.Step(5.03f));
  EXPECT_NEAR(name.Shown(0), 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(name.Shown(1), 0.0f);
  EXPECT_TRUE(name.Step(5.0f + 2.034f));
  EXPECT_FALSE(name.Step(5.0f + 2.035f));
}

TEST(UltimateName, AShorterNameHidesTheSpareLetterAndNoUltimateShowsNothing) {
  UltimateName name;
  name.Cast(AbilityId::Whiteout, 0.0f);
  ASSERT_TRUE(name.Step(0.5f));
  name.Cast(AbilityId::Inferno, 1.0f);
  ASSERT_EQ(name.LetterCount(), 8u);
  EXPECT_EQ(name.Letter(0).Text(), "I");
  EXPECT_TRUE(name.Step(1.5f));
  UltimateName none;
  none.Cast(AbilityId::None, 0.0f);
  EXPECT_EQ(none.LetterCount(), 0u);
  EXPECT_FALSE(none.Step(0.1f));
  const auto sample = UltimateName::Sample(AbilityId::Tempest);
  EXPECT_EQ(sample->LetterCount(), 7u);
  EXPECT_FLOAT_EQ(sample->Shown(0), 1.0f);
}

// A projection of one pixel per centimetre on the ground plane.
Vector2 Flat(Vector3 p) { return {p.x * 100.0f, p.z * 100.0f}; }

TEST(BlindVeilLayer, TheFadeTurnsAroundFromWhereItWas) {
  platform::Platform host;
  platform::ui::Element parent;
  parent.Add(std::make_unique<platform::ui::Element>());
  BlindVeilLayer veil(parent, 0);
  EXPECT_EQ(parent.ChildCount(), 2u);
  EXPECT_EQ(&parent.Child(0), &veil.Root());
  const BlindVeilLayer::Projector project = Flat;
  const sim::Vec2 at{};
  // Not blind: never shown. The first blind frame is still at 0.
  veil.Step(false, at, 0.1f, project);
  EXPECT_TRUE(veil.Hidden());
  veil.Step(true, at, 0.05f, project);
  EXPECT_FLOAT_EQ(veil.Shown(), 0.0f);
  EXPECT_TRUE(veil.Hidden());
  veil.Step(true, at, 0.1f, project);
  EXPECT_NEAR(veil.Shown(), 0.5f, 1e-6f);
  EXPECT_FALSE(veil.Hidden());
  // Sight returns half-way: down from 0.5 over the next 0.1 s.
  veil.Step(false, at, 0.05f, project);
  EXPECT_NEAR(veil.Shown(), 0.5f, 1e-6f);
  veil.Step(false, at, 0.05f, project);
  EXPECT_NEAR(veil.Shown(), 0.25f, 1e-6f);
  veil.Step(false, at, 0.05f, project);
  EXPECT_NEAR(veil.Shown(), 0.0f, 1e-6f);
  EXPECT_TRUE(veil.Hidden());
  // A sight circle under a pixel hides it even when fully blind.
  const BlindVeilLayer::Projector point = [](Vector3) { return Vector2{10.0f, 10.0f}; };
  veil.Step(true, at, 0.05f, point);
  veil.Step(true, at, 1.0f, point);
  EXPECT_FLOAT_EQ(veil.Shown(), 1.0f);
  EXPECT_TRUE(veil.Hidden());
}

TEST(BlindVeilLayer, TheTextureIsClearInsideAndDarkBeyondTheSightRadius) {
  platform::Platform host;
  const auto texture = std::static_pointer_cast<platform::Texture2D>(BlindVeilLayer::Texture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 128);
  EXPECT_EQ(texture->Wrap(), platform::WrapMode::Clamp);
  EXPECT_EQ(BlindVeilLayer::Texture(), texture);
  EXPECT_EQ(platform::Assets::Find<platform::Texture>(BlindVeilLayer::TextureName), texture);
  const auto alpha = [&](int i, int j) { return texture->Pixels()[(i * 128 + j) * 4 + 3]; };
  EXPECT_EQ(alpha(64, 64), 0);
  EXPECT_EQ(alpha(0, 0), 230);  // 0.9 of full
  // Radius 0.14 of the half-size is clear, 0.2 dark: texel 64 + 9 and 64 + 13.
  EXPECT_EQ(alpha(64, 72), 0);
  EXPECT_EQ(alpha(64, 77), 230);
}

sim::SimEvent Reaction(sim::ReactedState state, sim::Vec2 at) {
  sim::SimEvent e;
  e.Type = sim::SimEventType::Reaction;
  e.Reaction = state;
  e.Position = at;
  return e;
}

TEST(ReactionLabelLayer, CrowdedLabelsTakeSlotsAndDieAtTheirLifetime) {
  platform::Platform host;
  platform::ui::Element layer;
  ReactionLabelLayer labels(layer);
  labels.Spawn(Reaction(sim::ReactedState::Steam, {1, 1}));
  labels.Spawn(Reaction(sim::ReactedState::Plasma, {2, 1}));
  labels.Spawn(Reaction(sim::ReactedState::Blizzard, {1, 3}));
  labels.Spawn(Reaction(sim::ReactedState::None, {1, 1}));
  sim::SimEvent hit = Reaction(sim::ReactedState::Steam, {1, 1});
  hit.Type = sim::SimEventType::EnemyHit;
  labels.Spawn(hit);
  ASSERT_EQ(labels.LiveCount(), 3);
  EXPECT_EQ(layer.ChildCount(), 3u);
  const Vector2 slots[] = {{0.0f, 0.0f}, {46.0f, -38.0f}, {-46.0f, -76.0f}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(labels.Live()[i].Slot, slots[i]) << i;
  // The same spot and effects still tilt apart: the salt rises per label.
  EXPECT_NE(labels.Live()[0].Tilt, labels.Live()[1].Tilt);
  EXPECT_EQ(labels.PeakLive, 3);
  // 0.31 s on, the spot is free again; far away never counts.
  labels.Update(0.31f, nullptr, nullptr);
  labels.Spawn(Reaction(sim::ReactedState::Steam, {1, 1}));
  labels.Spawn(Reaction(sim::ReactedState::Steam, {9, 9}));
  EXPECT_EQ(labels.Live()[3].Slot, Vector2(0.0f, 0.0f));
  EXPECT_EQ(labels.Live()[4].Slot, Vector2(0.0f, 0.0f));
  // The first three die at exactly 0.8 s, labels and all.
  labels.Update(0.49f, nullptr, nullptr);
  EXPECT_EQ(labels.LiveCount(), 2);
  EXPECT_EQ(layer.ChildCount(), 2u);
  // The triple reaction lives 1.2 s.
  labels.Clear();
  EXPECT_EQ(layer.ChildCount(), 0u);
  labels.Spawn(Reaction(sim::ReactedState::Velmora, {0, 0}));
  labels.Update(1.1f, nullptr, nullptr);
  EXPECT_EQ(labels.LiveCount(), 1);
  labels.Update(0.1f, nullptr, nullptr);
  EXPECT_EQ(labels.LiveCount(), 0);
}

TEST(ReactionLabelLayer, WordsUnderTheTopStatusBandDropBelowItAndOthersStayPut) {
  platform::Platform host;
  platform::ui::Panel panel{"Overlays", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  auto& layer = panel.Root().Make<platform::ui::Element>("reaction-labels");
  ui::OverlayStyles::Use(layer);
  auto& eye = platform::GameObject::Create("Main Camera");
  const platform::Camera& camera = eye.AddComponent<platform::Camera>();
  // Ground x picks the panel's y, so each word has a spot of its own.
  const ReactionLabelLayer::Projector project = [](Vector3 p) {
    return Vector2{640.0f, 10.0f * p.x};
  };
  ReactionLabelLayer labels(layer);
  labels.Spawn(Reaction(sim::ReactedState::Steam, {4, 0}));    // under the band
  labels.Spawn(Reaction(sim::ReactedState::Velmora, {9, 0}));  // a bigger word, under it
  labels.Spawn(Reaction(sim::ReactedState::Plasma, {30, 0}));  // well below it
  constexpr float band = 120.0f;
  // Unlaid-out labels stop at the band's edge.
  labels.Update(0.0f, &camera, &project, band);
  EXPECT_EQ(labels.Live()[0].Top, band);
  EXPECT_EQ(labels.Live()[1].Top, band);
  EXPECT_EQ(labels.Live()[2].Top, 300.0f);
  panel.Update(0.0f);
  // Settled (scale 1, the triple reaction's 1.2), half a word's height
  // hangs above its top, and that half clears the band too.
  labels.Update(0.3f, &camera, &project, band);
  const float half = 0.5f * labels.Live()[0].Label->Layout().Height;
  ASSERT_GT(half, 0.0f);
  EXPECT_FLOAT_EQ(labels.Live()[0].Top, band + half);
  EXPECT_FLOAT_EQ(labels.Live()[1].Top, band + 1.2f * half);
  EXPECT_EQ(labels.Live()[2].Top, 300.0f);
  // Without a band, the words sit where their reactions are.
  labels.Update(0.01f, &camera, &project, 0.0f);
  EXPECT_EQ(labels.Live()[0].Top, 40.0f);
  EXPECT_EQ(labels.Live()[1].Top, 90.0f);
}

TEST(ReactionLabelLayer, WordsAndNumbersAreOutlinedAndTheTripleReactionGlows) {
  platform::Platform host;
  platform::ui::Panel panel{"Overlays", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  auto& layer = panel.Root().Make<platform::ui::Element>("reaction-labels");
  ui::OverlayStyles::Use(layer);
  ReactionLabelLayer labels(layer);
  labels.Spawn(Reaction(sim::ReactedState::Steam, {1, 1}));
  labels.Spawn(Reaction(sim::ReactedState::Velmora, {4, 4}));
  auto& number = layer.Make<platform::ui::Label>("12");
  number.AddClass("damage-number");
  panel.Update(0.0f);
  const platform::Color outline{0.0f, 0.0f, 0.0f, 0.85f};
  const platform::ui::TextShadow steam = labels.Live()[0].Label->Resolved().Shadow;
  EXPECT_EQ(steam.Offset, Vector2(0.0f, 2.0f));
  EXPECT_EQ(steam.Blur, 3.0f);
  EXPECT_EQ(steam.Colour, outline);
  EXPECT_EQ(number.Resolved().Shadow.Colour, outline);
  // The glow of the triple reaction's tone at 0.9, centred, blurred 10 px.
  const platform::ui::TextShadow triple = labels.Live()[1].Label->Resolved().Shadow;
  const platform::Color glow = presentation::UiPalette::Velmora.Glow;
  EXPECT_EQ(triple.Offset, Vector2(0.0f, 0.0f));
  EXPECT_EQ(triple.Blur, 10.0f);
  EXPECT_NEAR(triple.Colour.r, glow.r, 1e-5f);
  EXPECT_NEAR(triple.Colour.g, glow.g, 1e-5f);
  EXPECT_NEAR(triple.Colour.b, glow.b, 1e-5f);
  EXPECT_NEAR(triple.Colour.a, 0.9f, 1e-6f);
  labels.Clear();
}

}  // namespace

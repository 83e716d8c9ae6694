// What the overlays keep for the next one: a reaction word's label taken
// back after its life and a status frame given to another enemy show, lay
// out and paint exactly what new ones would, under the game's own sheets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/ui/Panel.h"
#include "sim/core/SimEvent.h"
#include "tests/support/WorldBuilder.h"
#include "tests/ui/kit/SameElements.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/overlays/OverlayStyles.h"
#include "ui/overlays/ReactionLabelLayer.h"
#include "ui/overlays/StatusFrame.h"

namespace ui {
void RegisterKitStyles();
}

namespace {

using platform::Vector2;
using platform::Vector3;
using platform::ui::Element;
using presentation::StatusVisual;
using sim::ReactedState;

constexpr float Dt = 1.0f / 60.0f;

class OverlayReuse : public ::testing::Test {
 protected:
  OverlayReuse() {
    ui::RegisterKitStyles();
    for (platform::ui::Panel* panel : {&Kept, &Fresh}) {
      EXPECT_TRUE(panel->AddStyleSheet("styles/Kit"));
      ui::OverlayStyles::Use(panel->Root());
    }
  }

  // The items of `panel`'s paint that lie in `box` (a text's content box).
  static platform::OverlayFrame PaintIn(platform::ui::Panel& panel, platform::Rect box) {
    platform::OverlayFrame all;
    panel.PaintOverlay(all, 1280, 720);
    return velmora::testing::ItemsWhere(
        all, [&](const platform::OverlayItem& item) { return item.Box.Box == box; });
  }

  platform::Platform Host;
  platform::ui::Panel Kept{"Overlays", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  platform::ui::Panel Fresh{"Overlays", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
};

sim::SimEvent Reaction(ReactedState state, int x, int z, int subject) {
  sim::SimEvent e;
  e.Type = sim::SimEventType::Reaction;
  e.Reaction = state;
  e.Position = sim_testing::At(x, z);
  e.Subject = subject;
  e.Other = subject + 1;
  return e;
}

TEST_F(OverlayReuse, AKeptReactionLabelShowsWhatANewOneWouldWithItsGlowGivenOrTaken) {
  auto& eye = platform::GameObject::Create("Main Camera");
  const platform::Camera& camera = eye.AddComponent<platform::Camera>();
  // A flat map of metres to panel units, the same for both layers.
  const ui::ReactionLabelLayer::Projector project = [](Vector3 p) {
    return Vector2{640.0f + 20.0f * p.x, 360.0f - 20.0f * p.z - 10.0f * p.y};
  };
  Element& keptLayer = Kept.Root().Make<Element>("reaction-labels");
  Element& freshLayer = Fresh.Root().Make<Element>("reaction-labels");
  keptLayer.AddClass("reaction-layer");
  freshLayer.AddClass("reaction-layer");
  // Without labels made ahead, so the kept side's come from earlier words.
  ui::ReactionLabelLayer kept(keptLayer, 0, 0), fresh(freshLayer, 0, 0);
  auto advance = [&](float seconds) {
    for (float t = 0.0f; t < seconds; t += Dt) {
      kept.Update(Dt, &camera, &project);
      fresh.Update(Dt, &camera, &project);
      Kept.Update(Dt);
      Fresh.Update(Dt);
    }
  };
  auto step = [&](float seconds, const char* what) {
    advance(seconds);
    SCOPED_TRACE(what);
    const Element& a = *kept.Live().back().Label;
    const Element& b = *fresh.Live().back().Label;
    velmora::testing::ExpectSameElement(a, b, what);
    velmora::testing::ExpectSamePaint(PaintIn(Kept, a.ContentRect()),
                                      PaintIn(Fresh, b.ContentRect()));
  };

  // Far off, the kept side's word ends first (a pair's 0.8 s against the
  // triple's 1.2 s), so its label waits while the fresh side's lives on.
  kept.Spawn(Reaction(ReactedState::Steam, -20, 20, 1));
  fresh.Spawn(Reaction(ReactedState::Velmora, -20, 20, 1));
  advance(0.9f);
  ASSERT_EQ(kept.LiveCount(), 0);
  EXPECT_EQ(kept.KeptCount(), 1);

  // The triple reaction on the kept side takes the steam label and gains the
  // glow; on the fresh side a new label is made.
  kept.Spawn(Reaction(ReactedState::Velmora, 2, 1, 5));
  fresh.Spawn(Reaction(ReactedState::Velmora, 2, 1, 5));
  EXPECT_EQ(kept.KeptCount(), 0);
  EXPECT_EQ(keptLayer.ChildCount(), 1u);
  EXPECT_EQ(freshLayer.ChildCount(), 2u);
  for (int i = 0; i < 6; ++i) step(0.05f, "a kept label given the glow");
  ASSERT_EQ(fresh.KeptCount(), 1);  // the fresh side's first word has ended

  // Now the other way: the fresh side's glowing label is kept and taken by
  // a pair's word, which loses the glow; the kept side has none to give.
  kept.Spawn(Reaction(ReactedState::Blizzard, -3, -2, 9));
  fresh.Spawn(Reaction(ReactedState::Blizzard, -3, -2, 9));
  EXPECT_EQ(fresh.KeptCount(), 0);
  // Swapped: here the fresh side's label is the kept one.
  for (int i = 0; i < 8; ++i) step(0.06f, "a kept label losing the glow");
  advance(1.3f);
  EXPECT_EQ(kept.LiveCount(), 0);
  EXPECT_EQ(kept.KeptCount(), 2);
  EXPECT_EQ(keptLayer.ChildCount(), 0u);
  kept.Clear();
  fresh.Clear();
  platform::Destroy(eye);
}

// Labels made with the layer, of both kinds and taken as words come, show
// what labels made at the word would, and the pool gives them back after.
TEST_F(OverlayReuse, ReactionLabelsMadeAheadShowWhatLabelsMadeAtTheWordWould) {
  auto& eye = platform::GameObject::Create("Main Camera");
  const platform::Camera& camera = eye.AddComponent<platform::Camera>();
  const ui::ReactionLabelLayer::Projector project = [](Vector3 p) {
    return Vector2{640.0f + 20.0f * p.x, 360.0f - 20.0f * p.z - 10.0f * p.y};
  };
  Element& aheadLayer = Kept.Root().Make<Element>("reaction-labels");
  Element& freshLayer = Fresh.Root().Make<Element>("reaction-labels");
  aheadLayer.AddClass("reaction-layer");
  freshLayer.AddClass("reaction-layer");
  ui::ReactionLabelLayer ahead(aheadLayer), fresh(freshLayer, 0, 0);
  const int made = ui::ReactionLabelLayer::PlainAhead + ui::ReactionLabelLayer::GlowingAhead;
  ASSERT_EQ(ahead.KeptCount(), made);
  EXPECT_EQ(aheadLayer.ChildCount(), 0u);
  const sim::SimEvent words[] = {
      Reaction(ReactedState::Velmora, 2, 1, 5), Reaction(ReactedState::Steam, -3, -2, 9),
      Reaction(ReactedState::Plasma, 3, 2, 11), Reaction(ReactedState::Blizzard, 2, 1, 13)};
  for (const sim::SimEvent& e : words) {
    ahead.Spawn(e);
    fresh.Spawn(e);
  }
  EXPECT_EQ(ahead.KeptCount(), made - 4);
  for (int i = 0; i < 10; ++i) {
    ahead.Update(0.05f, &camera, &project);
    fresh.Update(0.05f, &camera, &project);
    Kept.Update(0.05f);
    Fresh.Update(0.05f);
    ASSERT_EQ(ahead.LiveCount(), fresh.LiveCount());
    for (int k = 0; k < ahead.LiveCount(); ++k) {
      const Element& a = *ahead.Live()[static_cast<std::size_t>(k)].Label;
      const Element& b = *fresh.Live()[static_cast<std::size_t>(k)].Label;
      const std::string what = "word " + std::to_string(k) + " at step " + std::to_string(i);
      velmora::testing::ExpectSameElement(a, b, what);
      SCOPED_TRACE(what);
      velmora::testing::ExpectSamePaint(PaintIn(Kept, a.ContentRect()),
                                        PaintIn(Fresh, b.ContentRect()));
    }
  }
  for (int i = 0; i < 30; ++i) ahead.Update(0.05f, &camera, &project);
  EXPECT_EQ(ahead.LiveCount(), 0);
  EXPECT_EQ(ahead.KeptCount(), made);
  ahead.Clear();
  fresh.Clear();
  platform::Destroy(eye);
}

// A frame made for one enemy's burning, shown with stacks, hidden and put
// back, then given to another enemy's burning, against a new one.
TEST_F(OverlayReuse, AResetStatusFrameLaysOutAndPaintsAsANewOne) {
  ui::KitIcons::Register();
  const ui::IconImage& burning = ui::KitIcons::Statuses().For(StatusVisual::Burning);
  Element& keptRow = Kept.Root().Make<Element>();
  Element& freshRow = Fresh.Root().Make<Element>();
  keptRow.AddClass("status-row");
  freshRow.AddClass("status-row");

  auto& used = keptRow.Make<ui::StatusFrame>();
  used.SetStatus(StatusVisual::Burning, &burning);
  used.Set(0.35f, 4);
  Kept.Update(Dt);
  used.SetStyle("display", platform::ui::Display::None);
  Kept.Update(Dt);
  std::unique_ptr<Element> owned = used.RemoveFromParent();
  auto& frame = static_cast<ui::StatusFrame&>(*owned);
  frame.Reset();
  frame.SetStatus(StatusVisual::Burning, &burning);
  frame.Set(0.8f, 1);
  keptRow.Add(std::move(owned));

  auto& made = freshRow.Make<ui::StatusFrame>();
  made.SetStatus(StatusVisual::Burning, &burning);
  made.Set(0.8f, 1);
  Kept.Update(Dt);
  Fresh.Update(Dt);

  // The kept frame still holds the count label it grew, empty.
  ASSERT_TRUE(frame.HasStacks());
  EXPECT_EQ(frame.Stacks().Text(), "");
  ASSERT_EQ(frame.ChildCount(), made.ChildCount() + 1);
  velmora::testing::ExpectSameElement(frame, made, "frame");
  for (std::size_t i = 0; i < made.ChildCount(); ++i) {
    velmora::testing::ExpectSameElement(frame.Child(i), made.Child(i), std::to_string(i));
    for (std::size_t k = 0; k < made.Child(i).ChildCount(); ++k)
      velmora::testing::ExpectSameElement(frame.Child(i).Child(k), made.Child(i).Child(k),
                                          std::to_string(i) + "/" + std::to_string(k));
  }
  platform::OverlayFrame a, b;
  Kept.PaintOverlay(a, 1280, 720);
  Fresh.PaintOverlay(b, 1280, 720);
  velmora::testing::ExpectSamePaint(a, b);
  EXPECT_GT(a.Items().size(), 0u);
}

}  // namespace

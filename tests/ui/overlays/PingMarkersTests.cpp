// The ping badges on a headless panel through a camera: hidden without a
// camera or while hidden, the tag only in games of more than one player,
// the fade and the glyph's pop, pinning at 0.8 with the arrow, two pinned
// badges on one edge kept apart, and the far-to-near stacking.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/kit/pings/PingBoard.h"
#include "presentation/kit/pings/PingLook.h"
#include "sim/core/ids/ClassId.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/overlays/CalloutLook.h"
#include "ui/overlays/PingMarkers.h"

namespace {

using platform::Rect;
using platform::Vector2;
using platform::Vector3;
using presentation::LivePing;
using presentation::PingBoard;
using ui::PingMarkers;

class PingMarkersTest : public velmora::testing::UiTest {
 protected:
  PingMarkersTest() {
    auto& eye = platform::GameObject::Create("Main Camera");
    Camera = &eye.AddComponent<platform::Camera>();
    eye.Transform().SetPosition({0.0f, 20.0f, -16.0f});
    eye.Transform().SetRotation(platform::Euler(50.0f, 0.0f, 0.0f));
  }

  void Place(int player, Vector3 at, sim::Callout callout, float now,
             sim::ClassId classId = sim::ClassId::Pyromancer) {
    Board.Place(player, static_cast<int>(classId), at, static_cast<int>(callout), now, 0, 0,
                presentation::PingLook::GroundHeight, 0.55f, 0);
  }
  // Twice, so the second placement finds the badges laid out. From the
  // board as the interface holds it: const, so the lapsed pings are still on
  // it and the markers must leave them out.
  void Show(float now, const std::vector<Rect>* pinned = nullptr, bool hidden = false,
            const platform::Camera* camera = nullptr) {
    const PingBoard& shown = Board;
    for (int i = 0; i < 2; ++i) {
      Markers.Show(&shown.All(), now, camera != nullptr ? camera : Camera, {}, nullptr, hidden,
                   pinned, 1.0f / 60.0f);
      Ui.Refresh();
    }
  }
  static float Opacity(const platform::ui::Element& e) { return e.Resolved().Opacity; }

  platform::Camera* Camera = nullptr;
  PingBoard Board;
  PingMarkers Markers{Root()};
};

TEST_F(PingMarkersTest, ABadgeShowsOnlyWithACameraAndNotHiddenAndFadesWithItsPing) {
  Markers.Bind(&Board);
  Place(1, {0.0f, 0.0f, 0.0f}, sim::Callout::Attack, 10.0f);
  Markers.Show(&Board.Live(10.0f), 10.0f, nullptr, {}, nullptr, false, nullptr, 0.016f);
  EXPECT_EQ(Markers.BadgeOf(1), nullptr);  // no camera, no badge made
  Show(10.0f, nullptr, true);
  EXPECT_EQ(Markers.BadgeOf(1), nullptr);

  Show(10.0f);
  platform::ui::Element* badge = Markers.BadgeOf(1);
  ASSERT_NE(badge, nullptr);
  const PingMarkers::Marker* m = Markers.MarkerOf(1);
  EXPECT_TRUE(badge->HasClass("ping-badge--fire"));
  EXPECT_EQ(static_cast<PingMarkers::Badge*>(badge)->Rim(),
            presentation::PingLook::PlayerColour(sim::ClassId::Pyromancer));
  EXPECT_EQ(m->Icon->Callout(), sim::Callout::Attack);
  EXPECT_EQ(m->Icon->Tint(), ui::CalloutLook::Colour(sim::Callout::Attack));
  // A one-player game: no tag.
  EXPECT_EQ(m->Tag->Resolved().DisplayMode, platform::ui::Display::None);
  // Standing on screen: pin 0, its centre on the projected bobbing point.
  EXPECT_EQ(Markers.PinOf(1), 0.0f);
  const Vector2 anchor = Markers.ThroughCamera(
      {0.0f, presentation::PingLook::GroundHeight + PingMarkers::Bob(0.0f), 0.0f});
  EXPECT_NEAR(m->Pin->Placed().x, anchor.x, 1e-3f);
  EXPECT_NEAR(m->Pin->Placed().y, anchor.y, 1e-3f);
  EXPECT_NEAR(badge->Layout().Width, 48.0f, 1e-3f);

  // The pop: 1.45 at placement, 1 + 0.45 x 0.25 at t = 0.5, 1 once settled.
  EXPECT_FLOAT_EQ(m->ScaleX, 1.45f);
  Show(10.08f);
  EXPECT_FLOAT_EQ(m->ScaleX, 1.0f + 0.45f * 0.25f);
  Show(13.75f);
  EXPECT_FLOAT_EQ(m->ScaleX, 1.0f);
  EXPECT_FLOAT_EQ(Opacity(*badge), 0.5f);

  Markers.Numbered = true;
  Show(13.8f);
  EXPECT_NE(m->Tag->Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_EQ(m->Tag->Text(), "P1");

  // Gone at 4 s; the badge goes with it.
  Show(14.0f);
  ASSERT_EQ(Board.All().size(), 1u);
  EXPECT_EQ(Markers.BadgeOf(1), nullptr);
  Markers.Hide();
  EXPECT_EQ(badge->Resolved().DisplayMode, platform::ui::Display::None);
}

TEST_F(PingMarkersTest, OffScreenBadgesPinAtEightyPercentWithArrowsAndKeepApartOnOneEdge) {
  Markers.Bind(&Board);
  const Vector3 far{400.0f, 0.0f, 10.0f};  // well right of the screen
  Place(1, far, sim::Callout::Rally, 5.0f);
  Place(2, far, sim::Callout::Attack, 5.0f, sim::ClassId::Cryomancer);
  Show(5.0f);
  const PingMarkers::Marker* a = Markers.MarkerOf(1);
  const PingMarkers::Marker* b = Markers.MarkerOf(2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Markers.PinOf(1), 1.0f);
  EXPECT_EQ(Markers.PinOf(2), 1.0f);
  EXPECT_EQ(ui::EdgePin::ScaleAt(Markers.PinOf(1)), ui::EdgePin::PinnedScale);
  EXPECT_NE(a->Pin->Arrow().Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_FLOAT_EQ(a->Pin->Arrow().Resolved().Opacity, 1.0f);
  Rect ra{}, rb{};
  ASSERT_TRUE(a->Pin->TryGetPinnedBounds(ra));
  ASSERT_TRUE(b->Pin->TryGetPinnedBounds(rb));
  // Both on the right edge, the second stepped around the first's square.
  EXPECT_GT(ra.X, 1000.0f);
  EXPECT_NEAR(rb.X, ra.X, 0.5f);
  const bool overlap = ra.X < rb.XMax() && rb.X < ra.XMax() && ra.Y < rb.YMax() && rb.Y < ra.YMax();
  EXPECT_FALSE(overlap);

  // Pinned blockers are stepped around at once by the first badge.
  const std::vector<Rect> panel{{ra.X - 20.0f, ra.Y - 20.0f, 200.0f, ra.Height + 40.0f}};
  Show(5.1f, &panel);
  ASSERT_TRUE(a->Pin->TryGetPinnedBounds(ra));
  EXPECT_FALSE(ra.Y < panel[0].YMax() && panel[0].Y < ra.YMax() && ra.X < panel[0].XMax());

  // A new ping of a pinned player snaps its badge to the new place.
  Place(1, {0.0f, 0.0f, 0.0f}, sim::Callout::Attack, 5.2f);
  Show(5.2f);
  EXPECT_EQ(Markers.PinOf(1), 0.0f);
}

TEST_F(PingMarkersTest, NearerBadgesStackAboveFartherOnesAndTiesGoByPlayerId) {
  Markers.Bind(&Board);
  Place(3, {0.0f, 0.0f, 8.0f}, sim::Callout::Ping, 1.0f);   // far: high on screen
  Place(1, {0.0f, 0.0f, -4.0f}, sim::Callout::Ping, 1.0f);  // near
  Place(2, {2.0f, 0.0f, 8.0f}, sim::Callout::Ping, 1.0f);   // as far as 3
  Show(1.0f);
  const auto& order = Markers.Stacked();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0]->Id, 2);
  EXPECT_EQ(order[1]->Id, 3);
  EXPECT_EQ(order[2]->Id, 1);
  // The nearest badge is the layer's last child: drawn on top.
  const platform::ui::Element& layer = Markers.Layer();
  EXPECT_EQ(&layer.Child(layer.ChildCount() - 1), Markers.BadgeOf(1));
}

}  // namespace

namespace {

TEST_F(PingMarkersTest, ABoardGoneBeforeItsMarkersIsNeverCalledAgain) {
  auto board = std::make_unique<PingBoard>();
  Markers.Bind(board.get());
  board.reset();
  Markers.Bind(nullptr);  // would call into the freed board
  EXPECT_EQ(Markers.Board(), nullptr);
  PingBoard fresh;
  Markers.Bind(&fresh);
  fresh.Place(1, 0, {0.0f, 0.0f, 0.0f}, 0, 1.0f, 0, 0, 3.0f, 0.55f, 0);
  Markers.Show(&fresh.Live(1.0f), 1.0f, Camera, {}, nullptr, false, nullptr, 0.016f);
  EXPECT_NE(Markers.BadgeOf(1), nullptr);
  Markers.Bind(nullptr);
}

}  // namespace

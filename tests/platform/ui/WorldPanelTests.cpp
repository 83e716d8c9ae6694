#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/WorldPanel.h"

using namespace platform;
using namespace platform::ui;

TEST(WorldPanelTest, APanelBeforeTheCameraIsPickedWhereItIsDrawnAndNotAPixelOutside) {
  Platform host;
  auto& camera = GameObject::Create("Main Camera").AddComponent<Camera>();
  auto& object = GameObject::Create("Sign");
  object.Transform().SetPosition({0.3f, -0.2f, 6.0f});
  auto& sign = object.AddComponent<WorldPanel>("Sign", Vector2{200.0f, 100.0f}, 100.0f);
  auto& board = sign.Root().Make<Element>("board");
  board.SetStyleText("width: 100%; height: 100%");
  host.Step(1.0 / 60.0);

  // The drawn corners on screen (y up): panel top left and bottom right.
  const Vector3 topLeft = camera.WorldToScreenPoint(sign.PanelToWorld({0.0f, 0.0f}));
  const Vector3 bottomRight = camera.WorldToScreenPoint(sign.PanelToWorld({200.0f, 100.0f}));
  const float left = topLeft.x, right = bottomRight.x;
  const float top = topLeft.y, bottom = bottomRight.y;
  ASSERT_LT(left, right);
  ASSERT_GT(top, bottom);
  const float midX = (left + right) * 0.5f;
  const float midY = (top + bottom) * 0.5f;
  EXPECT_EQ(sign.Pick({midX, midY}, camera), &board);
  // Half a pixel inside each edge picks; half a pixel outside does not.
  struct Probe {
    Vector2 Inside;
    Vector2 Outside;
  };
  for (const Probe& p : {Probe{{left + 0.5f, midY}, {left - 0.5f, midY}},
                         Probe{{right - 0.5f, midY}, {right + 0.5f, midY}},
                         Probe{{midX, top - 0.5f}, {midX, top + 0.5f}},
                         Probe{{midX, bottom + 0.5f}, {midX, bottom - 0.5f}}}) {
    EXPECT_EQ(sign.Pick(p.Inside, camera), &board) << p.Inside.x << ", " << p.Inside.y;
    EXPECT_EQ(sign.Pick(p.Outside, camera), nullptr) << p.Outside.x << ", " << p.Outside.y;
  }
  // The panel point under the pixel is where the element lies.
  const auto at = sign.ScreenToPanel({left + 0.5f, top - 0.5f}, camera);
  ASSERT_TRUE(at.has_value());
  EXPECT_LT(at->x, 1.0f);
  EXPECT_LT(at->y, 1.0f);
  // Behind the camera nothing is picked.
  object.Transform().SetPosition({0.3f, -0.2f, -6.0f});
  EXPECT_EQ(sign.Pick({midX, midY}, camera), nullptr);
}

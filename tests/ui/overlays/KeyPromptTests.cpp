// The key prompt's split of "[key] label" and the key cap in touch mode.
#include <gtest/gtest.h>

#include <string>

#include "game/input/MobileInputMode.h"
#include "platform/backend/headless/Platform.h"
#include "ui/overlays/KeyPrompt.h"

namespace {

using ui::KeyPrompt;

TEST(KeyPrompt, TrySplitFindsTheKeyOnlyInTheWellFormedText) {
  const struct {
    const char* Text;
    bool Split;
    const char* Key;
    const char* Label;
  } cases[] = {
      {"[F] Shop", true, "F", "Shop"},
      {"[Space] Reset Tree", true, "Space", "Reset Tree"},
      {"[] Shop", false, "", ""},      // an empty key
      {"F] Shop", false, "", ""},      // no opening bracket
      {"[F]Shop", false, "", ""},      // no space after the bracket
      {"Back to Hub", false, "", ""},  // no key at all
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string key = "x", label = "y";
    EXPECT_EQ(KeyPrompt::TrySplit(c.Text, key, label), c.Split) << c.Text;
    if (c.Split) {
      EXPECT_EQ(key, c.Key) << c.Text;
      EXPECT_EQ(label, c.Label) << c.Text;
    }
  }
}

TEST(KeyPrompt, TheKeyCapShowsOnDesktopAndHidesOnTouchWithTheSameLabel) {
  platform::Platform backend;
  KeyPrompt prompt;
  EXPECT_EQ(prompt.Text(), "");
  prompt.Set("[F] Shop");
  EXPECT_TRUE(prompt.ShowsKey());
  EXPECT_EQ(prompt.Key().Key(), "F");
  EXPECT_EQ(prompt.Label().Text(), "Shop");
  prompt.Set("[F]Shop");
  EXPECT_EQ(prompt.Label().Text(), "[F]Shop");

  game::MobileInputMode::SetPreview(true);
  prompt.Set("[F] Shop");
  EXPECT_FALSE(prompt.ShowsKey());
  EXPECT_EQ(prompt.Label().Text(), "Shop");
  // Switching modes with the same text rewrites the prompt.
  game::MobileInputMode::Reset();
  prompt.Set("[F] Shop");
  EXPECT_TRUE(prompt.ShowsKey());
  EXPECT_EQ(prompt.Text(), "[F] Shop");
}

}  // namespace

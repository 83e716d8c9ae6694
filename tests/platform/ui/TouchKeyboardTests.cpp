// The phone's keyboard follows the focus of text fields: it shows with the
// field's kind of keyboard while one has the focus, and only on a phone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/TouchKeyboard.h"
#include "tests/platform/ui/UiFixture.h"

namespace velmora::testing {
namespace {

using platform::ui::KeyboardKind;
using platform::ui::KeyboardRequest;
using platform::ui::TextField;
namespace TouchKeyboard = platform::ui::TouchKeyboard;

class TouchKeyboardTest : public UiTest {
 public:
  TouchKeyboardTest() {
    Host.SetPlatformKind(platform::PlatformKind::Android);
    // A null request tells the presenter to hide. Each call adds one entry to both lists, so
    // Shown[i] and Open[i] describe the same call; a hide is logged as Default, so Shown[i] means
    // something only where Open[i] is true.
    TouchKeyboard::SetPresenter([this](const KeyboardRequest* shown) {
      Shown.push_back(shown != nullptr ? shown->Kind : KeyboardKind::Default);
      Open.push_back(shown != nullptr);
    });
    Code = &Root().Make<TextField>("code");
    Code->Keyboard = KeyboardKind::AsciiCapable;
    Code->Autocorrection = false;
    Code->SetValue("K7Q");
    Name = &Root().Make<TextField>("name");
  }
  // The presenter captures this and is held outside the fixture, so it is replaced here, before
  // the two lists and then the base class's panel are destroyed.
  ~TouchKeyboardTest() override { TouchKeyboard::SetPresenter({}); }

  TextField* Code = nullptr;
  TextField* Name = nullptr;
  std::vector<KeyboardKind> Shown;
  std::vector<bool> Open;
};

TEST_F(TouchKeyboardTest, AFocusedFieldShowsItsKeyboardUntilTheFocusLeaves) {
  Ui.Focus(Code);
  ASSERT_TRUE(TouchKeyboard::Visible());
  EXPECT_EQ(TouchKeyboard::Owner(), Code);
  const KeyboardRequest& asked = TouchKeyboard::Request();
  EXPECT_EQ(asked.Kind, KeyboardKind::AsciiCapable);
  EXPECT_FALSE(asked.Autocorrection);
  EXPECT_FALSE(asked.Multiline);
  EXPECT_FALSE(asked.HideInput);
  EXPECT_EQ(asked.Text, "K7Q");

  // Moving to another field: the first one's keyboard hides, the next shows.
  Ui.Focus(Name);
  EXPECT_EQ(TouchKeyboard::Owner(), Name);
  EXPECT_EQ(TouchKeyboard::Request().Kind, KeyboardKind::Default);
  EXPECT_TRUE(TouchKeyboard::Request().Autocorrection);
  Ui.Focus(nullptr);
  EXPECT_FALSE(TouchKeyboard::Visible());
  // Focusing Code shows, moving to Name hides and then shows again, and dropping the focus hides:
  // four calls in this order.
  EXPECT_EQ(Open, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(Shown[0], KeyboardKind::AsciiCapable);
}

TEST_F(TouchKeyboardTest, AFieldThatGoesTakesItsKeyboardWithIt) {
  Ui.Focus(Code);
  // The returned pointer keeps the detached field alive, so the next check covers removal alone
  // and those after the reset cover destruction.
  std::unique_ptr<platform::ui::Element> gone = Code->RemoveFromParent();
  Code = nullptr;
  EXPECT_FALSE(TouchKeyboard::Visible()) << "off its panel, no keyboard";
  gone.reset();
  EXPECT_FALSE(TouchKeyboard::Visible());
  EXPECT_EQ(TouchKeyboard::Owner(), nullptr);
}

TEST_F(TouchKeyboardTest, ADesktopHasNone) {
  // The kind changes before the focus moves, and the empty log shows that the presenter is not
  // called even to hide.
  Host.SetPlatformKind(platform::PlatformKind::Linux);
  Ui.Focus(Code);
  EXPECT_FALSE(TouchKeyboard::Visible());
  EXPECT_TRUE(Open.empty());
}

}  // namespace
}  // namespace velmora::testing

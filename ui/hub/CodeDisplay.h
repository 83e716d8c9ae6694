#pragma once
// The party code as a host or member reads it out: "JOIN CODE", one large
// key cap per character and a "Copy" button that reads "Copied!" for 1.5 s
// after the last click.
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Element.h"
#include "ui/kit/Kit.h"

namespace ui {

class CodeDisplay : public platform::ui::Element {
 public:
  static constexpr std::string_view CopyText = "Copy";
  static constexpr std::string_view CopiedText = "Copied!";
  static constexpr int CopiedMs = 1500;
  static constexpr std::string_view CaptionText = "JOIN CODE";

  // The copy action runs on every click of "Copy"; it may be none.
  explicit CodeDisplay(std::function<void()> copy = {});

  platform::ui::Label& Caption() const noexcept { return *_caption; }
  platform::ui::Element& Caps() const noexcept { return *_caps; }
  KitButton& Copy() const noexcept { return *_copy; }
  const std::string& Code() const noexcept { return _code; }

  // The same code as shown changes nothing; the empty code leaves no caps.
  void SetCode(std::string_view code);

 private:
  void Copied();

  std::function<void()> _copyAction;
  platform::ui::Label* _caption = nullptr;
  platform::ui::Element* _caps = nullptr;
  KitButton* _copy = nullptr;
  std::string _code;
  int _revert = 0;
};

}  // namespace ui

#pragma once
// The party code input: one text field under six large key caps that show
// what was typed, upper-cased and cut to the code's six letters and digits,
// with an optional "Join" button. Its owner decides what a join of an
// incomplete code does.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "ui/kit/Kit.h"

namespace ui {

class CodeEntry : public platform::ui::Element {
 public:
  static constexpr int Length = 6;
  static constexpr int FieldMaxLength = 64;
  static constexpr std::string_view EmberClass = "k-keycap--ember";

  using JoinAction = std::function<void(const std::string& code)>;

  explicit CodeEntry(JoinAction join = {}, bool withJoinButton = false);

  platform::ui::TextField& Field() const noexcept { return *_field; }
  platform::ui::Element& Boxes() const noexcept { return *_boxes; }
  KeyCap& Cap(int index) const { return *_caps.at(static_cast<std::size_t>(index)); }
  // None unless made with a join button.
  KitButton* Join() const noexcept { return _join; }
  bool Focused() const noexcept { return _focused; }

  const std::string& Value() const noexcept { return _field->Value(); }
  bool Complete() const noexcept { return static_cast<int>(Value().size()) == Length; }
  // The text on the cap of that index.
  const std::string& Box(int index) const { return Cap(index).Key(); }
  // Empties the field with notification (so Changed is raised).
  void Clear();
  void FocusField();

  void Normalise();
  void Refresh();
  void CaretToEnd();
  // Raised after every normalisation.
  void OnChanged(std::function<void()> handler) { _changed.push_back(std::move(handler)); }

 private:
  void CallJoin();

  JoinAction _joinAction;
  platform::ui::TextField* _field = nullptr;
  platform::ui::Element* _boxes = nullptr;
  std::vector<KeyCap*> _caps;
  KitButton* _join = nullptr;
  bool _focused = false;
  std::vector<std::function<void()>> _changed;
};

}  // namespace ui

/*
 * Builds small element trees for menus and HUD pieces, tags them with style classes and hands them
 * to the caller through unique_ptr. Kit makes the framed basics; MenuKit's Panel and ButtonFor
 * call their Kit counterparts and add menu classes on top. KitButton and KeyCap keep a plain
 * pointer to a label that lives among their own children. Tabs joins the two layers: its buttons
 * share one callback, and each reports its own page through it. Motion only toggles a class for a
 * moment or computes a wave value.
 */
#include "ui/kit/Kit.h"

#include <cmath>
#include <utility>

namespace ui {

using platform::ui::Event;
using platform::ui::EventType;
using platform::ui::PickingMode;

std::string_view NameOf(SettingsTab tab) noexcept {
  switch (tab) {
    case SettingsTab::Display:
      return "Display";
    case SettingsTab::Readability:
      return "Readability";
    case SettingsTab::Controls:
      return "Controls";
    case SettingsTab::Performance:
      return "Performance";
    case SettingsTab::Audio:
      return "Audio";
  }
  // Reached only by a value that none of the cases names.
  return "";
}

KitButton::KitButton(std::function<void()> onClick) {
  Clicked = std::move(onClick);
  RemoveClass("k-button");  // the toolkit's own block class, added again below
  AddClass("k-button");
  SetFocusable(false);
  // The frame goes in before the label is made, which leaves the children in the order edge, face,
  // label.
  Kit::FrameElement(*this, ShapeKind::Chamfer);
  _label = &Make<Label>();
  _label->SetPicking(PickingMode::Ignore);
  _label->AddClass("k-button-text");
  // After the toolkit's click handler, so the action has run.
  On(EventType::Click, [this](Event&) {
    // Cue is read at click time, so Kit::Button can still change it after construction. Because
    // the action has already run, a button that its own action disabled stays silent.
    if (EnabledInHierarchy()) game::UiSounds::Play(Cue);
  });
  On(EventType::PointerEnter, [this](Event& e) {
    // The target check limits the hover sound to an enter event aimed at the button itself, not at
    // one of its children.
    if (e.Target == this && EnabledInHierarchy()) game::UiSounds::Play(game::UiCue::Hover);
  });
}

void KitButton::SetText(std::string_view text) {
  if (_label->Text() != text) _label->SetText(text);
}

KeyCap::KeyCap(std::string_view key) {
  SetPicking(PickingMode::Ignore);
  AddClass("k-keycap");
  // A key cap has a face but no edge, so it makes its one shape here instead of calling
  // Kit::FrameElement.
  auto& face = Make<ShapeElement>(ShapeKind::Chamfer);
  face.AddClass("shape--fill");
  face.AddClass("k-face");
  _label = &Make<Label>(key);
  _label->SetPicking(PickingMode::Ignore);
  _label->AddClass("k-keycap-text");
  _label->AddClass("t-num");
}

void KeyCap::SetKey(std::string_view key) {
  if (_label->Text() != key) _label->SetText(key);
}

namespace Kit {

std::unique_ptr<Label> Text(std::string_view className, std::string_view text) {
  auto label = std::make_unique<Label>(text);
  label->SetPicking(PickingMode::Ignore);
  label->AddClass(className);
  return label;
}

// Returns the same element so calls can be chained. The extra class is tested first so that an
// empty name is not passed to AddClass.
Element& Classed(Element& element, std::string_view className, std::string_view extraClass) {
  element.AddClass(className);
  if (!extraClass.empty()) element.AddClass(extraClass);
  return element;
}

void FrameElement(Element& host, ShapeKind kind) {
  auto face = std::make_unique<ShapeElement>(kind);
  face->AddClass("shape--fill");
  face->AddClass("k-face");
  auto edge = std::make_unique<ShapeElement>(kind);
  edge->AddClass("shape--fill");
  edge->AddClass("k-edge");
  // Both shapes go in at index 0, so the one inserted last comes first. Swapping these two lines
  // would put the face ahead of the edge.
  host.Insert(0, std::move(face));
  host.Insert(0, std::move(edge));
}

std::unique_ptr<Element> Hex(std::string_view extraClass, std::string_view text) {
  auto hex = std::make_unique<Element>();
  hex->SetPicking(PickingMode::Ignore);
  Classed(*hex, "k-hex", extraClass);
  hex->Make<ShapeElement>(ShapeKind::Hex).AddClass("shape--fill");
  auto label = Text("k-hex-text", text);
  label->AddClass("t-num");
  hex->Add(std::move(label));
  return hex;
}

std::unique_ptr<Element> Panel(std::string_view extraClass) {
  auto panel = std::make_unique<Element>();
  Classed(*panel, "k-panel", extraClass);
  Framed(*panel, ShapeKind::Chamfer);
  return panel;
}

std::unique_ptr<Element> Card(std::string_view extraClass) {
  auto card = std::make_unique<Element>();
  Classed(*card, "k-card", extraClass);
  Framed(*card, ShapeKind::Chamfer);
  return card;
}

std::unique_ptr<Element> Tooltip() {
  auto tip = std::make_unique<Element>();
  tip->SetPicking(PickingMode::Ignore);
  tip->AddClass("k-tooltip");
  Framed(*tip, ShapeKind::Chamfer);
  return tip;
}

// `main` changes both the look and the click sound, while `danger` only adds a class. The two are
// independent, so a button may carry both.
std::unique_ptr<KitButton> Button(std::string_view text, std::function<void()> onClick, bool main,
                                  bool danger) {
  auto button = std::make_unique<KitButton>(std::move(onClick));
  button->SetText(text);
  if (main) {
    button->AddClass("k-button--main");
    button->Cue = game::UiCue::Confirm;
  }
  if (danger) button->AddClass("k-button--danger");
  return button;
}

}  // namespace Kit

namespace MenuKit {

std::unique_ptr<Element> Panel(std::string_view extraClass) {
  // Kit::Panel has room for one extra class and "m-panel" takes it, so the caller's own class is
  // added separately below.
  auto panel = Kit::Panel("m-panel");
  if (!extraClass.empty()) panel->AddClass(extraClass);
  panel->AddClass("motion");
  return panel;
}

std::unique_ptr<Label> Title(std::string_view text) {
  auto label = std::make_unique<Label>(text);
  label->AddClass("m-title");
  label->AddClass("k-title");
  label->AddClass("t-display");
  return label;
}

std::unique_ptr<Label> Text(std::string_view className, std::string_view text) {
  auto label = std::make_unique<Label>(text);
  label->AddClass(className);
  return label;
}

std::unique_ptr<KitButton> ButtonFor(std::string_view text, std::function<void()> onClick,
                                     bool main, bool danger) {
  auto button = Kit::Button(text, std::move(onClick), main, danger);
  button->AddClass("m-button");
  return button;
}

std::unique_ptr<Element> Row(std::vector<std::unique_ptr<Element>> children) {
  auto row = std::make_unique<Element>();
  row->AddClass("m-row");
  // Null entries are skipped, so a caller can leave a slot empty for a piece it does not want. The
  // others move into the row, which then owns them.
  for (auto& child : children)
    if (child) row->Add(std::move(child));
  return row;
}

std::unique_ptr<Element> Tabs(SettingsTab on, std::function<void(SettingsTab)> pick) {
  auto bar = std::make_unique<Element>();
  bar->AddClass("m-tabs");
  // One callable is shared by all the tab handlers instead of being copied into each. It lives as
  // long as some handler still holds it, so it outlasts this call.
  auto shared = std::make_shared<std::function<void(SettingsTab)>>(std::move(pick));
  for (const SettingsTab tab : SettingsTabs) {
    auto button = ButtonFor(NameOf(tab), [shared, tab] {
      // An empty `pick` is allowed: the tab can still be clicked, but no page is reported.
      if (*shared) (*shared)(tab);
    });
    button->AddClass("m-tab");
    button->EnableClass("is-on", tab == on);
    auto& underline = button->Make<Element>();
    underline.SetPicking(PickingMode::Ignore);
    underline.AddClass("m-tab-bar");
    bar->Add(std::move(button));
  }
  return bar;
}

}  // namespace MenuKit

namespace Motion {

void Enter(Element* element) {
  if (element == nullptr) return;
  element->AddClass("motion-enter");
  element->Schedule(EnterSeconds, [element] { element->RemoveClass("motion-enter"); });
}

// The sine is shifted and halved to stay within 0 to 1: time 0 gives 0.5, 0.4 s gives about 1 and
// 1.2 s about 0.
float Pulse(float time) noexcept { return 0.5f + 0.5f * std::sin(time * 3.926991f); }

}  // namespace Motion

}  // namespace ui

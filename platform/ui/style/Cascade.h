#pragma once
// Resolves the style of elements from the panel's sheets: matching rules by
// specificity, then order (sheets in the order added, rules in sheet
// order), the inline style last; custom properties inherit and var()
// reads them; text properties inherit. A changed value of a property that
// transitions starts a transition from the value shown now.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/ui/style/StyleSheet.h"

namespace platform::ui {

class Element;

// What an element's custom properties were last built from, and the map
// built: restyled with the same, the element keeps the map rather than
// build an equal one again.
struct CustomPropertiesMemo {
  // Room an element holds from its making for what its custom properties are
  // built from, so its first restyle (a pooled element shown mid-fight)
  // allocates nothing; enough for the interface's sheets and rules.
  static constexpr std::size_t SheetsRoom = 16;
  static constexpr std::size_t DeclarationsRoom = 16;
  // Makes room in such lists for at least `sheets` and `declarations`, and
  // then some.
  static void Reserve(std::vector<std::shared_ptr<const StyleSheet>>& sheetList,
                      std::vector<const StyleDeclaration*>& declarationList, std::size_t sheets,
                      std::size_t declarations) {
    if (sheetList.capacity() < sheets) sheetList.reserve(std::max(sheets, SheetsRoom));
    if (declarationList.capacity() < declarations)
      declarationList.reserve(std::max(declarations, DeclarationsRoom));
  }
  void Reserve(std::size_t sheets, std::size_t declarations) {
    Reserve(Sheets, Declarations, sheets, declarations);
  }

  bool Valid = false;
  std::shared_ptr<const CustomProperties> Base;  // the inherited map
  // Held so that the declarations' addresses stay theirs.
  std::vector<std::shared_ptr<const StyleSheet>> Sheets;
  std::vector<const StyleDeclaration*> Declarations;
  std::uint64_t InlineVersion = 0;
  std::shared_ptr<const CustomProperties> Built;
};

class Cascade {
 public:
  using Sheets = std::span<const std::shared_ptr<const StyleSheet>>;

  // Restyles `element` and, where dirty (or `force`), its subtree; appends
  // each restyled element to `restyled` and those with running transitions
  // to `animating`.
  static void Restyle(Element& element, Sheets sheets, bool force, std::vector<Element*>& restyled,
                      std::vector<Element*>& animating);
  // Moves running transitions on by dt; false once none runs. Children of
  // an element whose inherited values move are marked for restyle.
  static bool Advance(Element& element, float dt);
  // Whether a change of `property` under `style` would start a transition.
  static bool Transitions(const ResolvedStyle& style, const PropertyDef& property);

 private:
  static void RestyleTree(Element& element, Sheets sheets, bool force,
                          std::vector<Element*>& restyled, std::vector<Element*>& animating);
};

}  // namespace platform::ui

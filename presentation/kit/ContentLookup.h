#pragma once
// A piece a view reads from the game's content, by the name the view knows
// it by, with the test that the content holds it. A view keeps its list
// beside the code that reads it; the shipped-content test walks every list
// against what the game registers, so a lookup added without its content
// fails there rather than drawing nothing in the game.
#include <span>

namespace presentation {

template <class Content>
struct ContentLookup {
  const char* Name;
  bool (*Held)(const Content&);
};

template <class Content>
using ContentLookups = std::span<const ContentLookup<Content>>;

}  // namespace presentation

#pragma once
// Parts of renderers that are gone, kept with their storage for the ones
// made next. Effects come and go all through a fight; a new one that takes
// a gone one's parts reuses its buffers instead of allocating them. The
// taker sets every value it needs: a part comes back as it was left.
#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

template <class T, std::size_t Most>
class RecycleBin {
 public:
  // A kept part, or a new one when none is kept.
  static std::unique_ptr<T> Take() {
    std::vector<std::unique_ptr<T>>& bin = Bin();
    if (bin.empty()) return std::make_unique<T>();
    std::unique_ptr<T> part = std::move(bin.back());
    bin.pop_back();
    return part;
  }
  // Kept while fewer than `Most` wait, so a burst of gone effects does not
  // hold its memory for ever.
  static void Give(std::unique_ptr<T> part) {
    std::vector<std::unique_ptr<T>>& bin = Bin();
    if (part && bin.size() < Most) bin.push_back(std::move(part));
  }

 private:
  static std::vector<std::unique_ptr<T>>& Bin() {
    // Never destroyed: renderers may go after the statics do, at exit.
    static std::vector<std::unique_ptr<T>>& bin = *[] {
      auto* made = new std::vector<std::unique_ptr<T>>;
      made->reserve(Most);
      return made;
    }();
    return bin;
  }
};

}  // namespace platform

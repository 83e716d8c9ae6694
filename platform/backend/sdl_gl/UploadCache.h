#pragma once
// What the window has uploaded, by the address of the resource it came
// from. A resource does not tell the window when it goes, so an entry not
// drawn for a while is let go (its GPU objects released): a gone mesh's
// buffers are freed within two sweeps instead of held for the whole
// session. A resource drawn again after a long rest is simply uploaded
// again; one made where a gone one lay shows a version the entry never had
// (see Revision), so it is uploaded afresh too.
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace platform {

template <class Resource, class Entry>
class UploadCache {
 public:
  // Frames an entry may go undrawn before a sweep lets it go; sweeps run
  // this often too.
  static constexpr std::uint64_t ForgetAfterFrames = 600;

  // The entry of a resource drawn this frame, made empty on first sight.
  Entry& Use(const Resource* resource) {
    Kept& kept = _entries[resource];
    kept.DrawnFrame = _frame;
    return kept.Value;
  }
  // Starts a frame; every ForgetAfterFrames frames, entries drawn in none of
  // the last ForgetAfterFrames frames are handed to release and erased.
  template <class Release>
  void BeginFrame(Release&& release) {
    ++_frame;
    if (_frame % ForgetAfterFrames != 0) return;
    for (auto at = _entries.begin(); at != _entries.end();) {
      if (at->second.DrawnFrame + ForgetAfterFrames < _frame) {
        release(at->second.Value);
        at = _entries.erase(at);
      } else {
        ++at;
      }
    }
  }
  // Every entry, for releasing them all.
  template <class Visit>
  void ForEach(Visit&& visit) {
    for (auto& [resource, kept] : _entries) visit(kept.Value);
  }
  std::size_t Size() const noexcept { return _entries.size(); }
  bool Holds(const Resource* resource) const { return _entries.contains(resource); }

 private:
  struct Kept {
    Entry Value{};
    std::uint64_t DrawnFrame = 0;
  };
  std::unordered_map<const Resource*, Kept> _entries;
  std::uint64_t _frame = 0;
};

}  // namespace platform

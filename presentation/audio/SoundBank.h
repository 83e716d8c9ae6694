#pragma once
// The sound asset: clips and levels per cue key; and the mixer the voices
// play through, a master over the groups "Sfx" (with "Stings"), "UI" and
// "Music", each with its exposed volume parameter in decibels.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Audio.h"

namespace presentation {

class SoundBank {
 public:
  struct Entry {
    std::string Key;
    std::vector<platform::AudioClipPtr> Clips;
    float VolumeDb = 0.0f;
    float PitchJitter = 0.0f;
    float VolumeJitterDb = 0.0f;
    float Bpm = 0.0f;
    int BeatsPerBar = 4;

    double BarSeconds() const noexcept;
  };

  void Configure(std::vector<Entry> entries);
  const std::vector<Entry>& Entries() const noexcept { return _entries; }
  // Found only with at least one clip; the later of two equal keys wins.
  bool TryGet(std::string_view key, const Entry*& entry) const;

 private:
  std::vector<Entry> _entries;
  mutable std::map<std::string, std::size_t, std::less<>> _byKey;
  mutable bool _indexed = false;
};

class AudioMixer {
 public:
  struct Group {
    std::string Name;
    platform::AudioGroup Handle;
  };

  // Groups already in the platform mixer, by name.
  explicit AudioMixer(std::vector<Group> groups) : _groups(std::move(groups)) {}

  // Every group matching the name, in mixer order.
  std::vector<const Group*> FindMatchingGroups(std::string_view name) const;
  const std::vector<Group>& Groups() const noexcept { return _groups; }
  // Writes an exposed parameter; false for a name the platform does not know.
  bool Set(std::string_view parameter, float db) const;
  bool Get(std::string_view parameter, float& db) const;

 private:
  std::vector<Group> _groups;
};

}  // namespace presentation

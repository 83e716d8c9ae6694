// The stand-in bank's clips are made with it, so a fight's first cue of a
// kind synthesises nothing; what is made ahead is what a load would make.
#include "presentation/audio/StandInSounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/backend/headless/Platform.h"
#include "presentation/kit/CueCatalog.h"

namespace presentation {
namespace {

TEST(StandInSounds, EveryClipButTheMusicIsMadeWithTheBankAsItsLoadWouldMakeIt) {
  platform::Platform host;
  const auto bank = StandInSounds::Bank();
  ASSERT_NE(bank, nullptr);
  ASSERT_EQ(bank->Entries().size(), CueCatalog::All().size());
  int ahead = 0;
  int music = 0;
  for (const CueSpec& spec : CueCatalog::All()) {
    const SoundBank::Entry* entry = nullptr;
    ASSERT_TRUE(bank->TryGet(spec.Key, entry)) << spec.Key;
    ASSERT_FALSE(entry->Clips.empty()) << spec.Key;
    for (const platform::AudioClipPtr& clip : entry->Clips) {
      ASSERT_NE(clip, nullptr) << spec.Key;
      ASSERT_TRUE(clip->Maker) << spec.Key;
      if (spec.Group == CueGroup::Music) {
        // A stem waits for its first play; its length is known before.
        EXPECT_EQ(clip->DataState(), platform::AudioDataState::Unloaded) << spec.Key;
        EXPECT_GT(clip->Frames(), 0u) << spec.Key;
        ++music;
        continue;
      }
      ASSERT_EQ(clip->DataState(), platform::AudioDataState::Loaded) << spec.Key;
      // Made again fresh, sample for sample, at the length declared.
      const std::vector<float> fresh = clip->Maker();
      EXPECT_EQ(clip->Samples, fresh) << clip->Name;
      EXPECT_EQ(clip->Frames(), clip->DeclaredFrames) << clip->Name;
      EXPECT_EQ(clip->SampleRate, platform::Audio::Rate()) << clip->Name;
      ++ahead;
    }
  }
  EXPECT_GT(ahead, 0);
  EXPECT_GT(music, 0);
}

}  // namespace
}  // namespace presentation

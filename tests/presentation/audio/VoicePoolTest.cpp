/*
 * Tests voice slot allocation on its own, then the pool that plays cues through those slots on a
 * headless backend. A claim hands out a handle of slot and second number; once the slot is claimed
 * again, the earlier handle is stale and must change nothing. The pool tests build four sources on
 * a GameObject, play generated clips, and advance time by hand, with FadeFrame for fades and
 * Backend.Step for playback. Checks therefore depend on the order of claims and steps.
 */
#include "presentation/audio/VoicePool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace presentation {
namespace {

platform::AudioClipPtr Clip(double seconds) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->Name = "test";
  clip->Samples.assign(static_cast<std::size_t>(seconds * clip->SampleRate), 0.25f);
  return clip;
}

TEST(VoiceAllocator, ALowerRequestLosesAndAnEqualOneTakesTheOldest) {
  VoiceAllocator voices(32);
  std::vector<Voice> held;
  // Slot 5 is claimed at 35 and the other slots at 45. The cap of 40 exceeds the 32 slots, so
  // these claims fill the table without reusing one.
  for (int i = 0; i < 32; ++i)
    held.push_back(voices.Claim("enemy.death", 40, 35 + (i == 5 ? 0 : 10)));
  EXPECT_EQ(voices.Free(), -1);
  EXPECT_EQ(voices.Lowest(), 5);
  EXPECT_EQ(voices.Claim("death.ash", 3, 34), Voice::None());
  // 34 lost to the lowest holder at 35, but an equal 35 wins. The 2 marks the second claim of slot
  // 5, which is why held[5] no longer owns it.
  const Voice taken = voices.Claim("death.ash", 3, 35);
  EXPECT_EQ(taken, (Voice{5, 2}));
  EXPECT_FALSE(voices.Owns(held[5]));
  EXPECT_TRUE(voices.Owns(taken));
  // Among equals the oldest goes first.
  VoiceAllocator equal(3);
  // The cap of 4 is above the 3 slots, so age decides here. Slot 0 becomes the newest once
  // retaken, which leaves slot 1 as the next oldest.
  for (int i = 0; i < 3; ++i) equal.Claim("enemy.attack", 4, 45);
  EXPECT_EQ(equal.Claim("enemy.attack.slam", 4, 45).Slot, 0);
  EXPECT_EQ(equal.Claim("enemy.attack.slam", 4, 45).Slot, 1);
}

TEST(VoiceAllocator, AKeyAtItsCapReusesItsOldestEvenWithFreeSlots) {
  VoiceAllocator voices(8);
  const Voice a = voices.Claim("cinder.hit", 2, 45);
  const Voice b = voices.Claim("cinder.hit", 2, 45);
  // The cap of 2 is already met, so this takes over slot 0 although six slots are free.
  const Voice c = voices.Claim("cinder.hit", 2, 45);
  EXPECT_EQ(c.Slot, a.Slot);
  EXPECT_FALSE(voices.Owns(a));
  EXPECT_TRUE(voices.Owns(b));
  EXPECT_EQ(voices.CountOf("cinder.hit"), 2);
  EXPECT_EQ(voices.Oldest("cinder.hit"), b.Slot);
  voices.Release(a);  // stale: changes nothing
  EXPECT_EQ(voices.CountOf("cinder.hit"), 2);
  voices.Release(c);
  EXPECT_EQ(voices.CountOf("cinder.hit"), 1);
  EXPECT_EQ(voices.Free(), 0);
  // Covers no voice, a negative slot, the first index past eight slots, and one far beyond.
  for (Voice bad : {Voice::None(), Voice{-3, 1}, Voice{8, 1}, Voice{99, 0}})
    EXPECT_FALSE(voices.Owns(bad));
}

class VoicePoolTest : public testing::Test {
 protected:
  void SetUp() override {
    Backend.SetStrict(true);
    auto& object = platform::GameObject::Create("Voices");
    Pool = &object.AddComponent<VoicePool>();
    Pool->Build(4);
  }
  float Volume(Voice voice) const { return Pool->Source(voice)->Volume(); }

  platform::Platform Backend;
  VoicePool* Pool = nullptr;
  // The two numbers are the cap per key and the importance; the final flag makes the cue loop.
  CueSpec OneShot{"impact.fire", CueGroup::Sfx, CueMix::Spell, 4, 50, false};
  CueSpec Looping{"loop.flame_wall", CueGroup::Sfx, CueMix::Spell, 3, 55, true};
};

TEST_F(VoicePoolTest, BuildsNamedTwoDimensionalSilentSources) {
  ASSERT_EQ(Pool->Capacity(), 4);
  const platform::Transform& root = Pool->Transform();
  ASSERT_EQ(root.ChildCount(), 4);
  EXPECT_EQ(root.Child(0).GameObject().Name(), "Voice 0");
  EXPECT_EQ(root.Child(3).GameObject().Name(), "Voice 3");
  for (const platform::VoiceInfo& row : Backend.Voices()) EXPECT_FALSE(row.Playing);
  EXPECT_EQ(Pool->Play(OneShot, nullptr, {}, 1, 1, 0), Voice::None());
}

TEST_F(VoicePoolTest, StaleAndOutOfRangeHandlesChangeNothing) {
  // A cap of 1 makes the second Play take the first one's slot, which turns old into a stale
  // handle for a slot still in use.
  const CueSpec capped{"cinder.hit", CueGroup::Sfx, CueMix::Spell, 1, 45, false};
  const Voice old = Pool->Play(capped, Clip(2), {}, 0.8f, 1, 0);
  const Voice now = Pool->Play(capped, Clip(2), {}, 0.6f, 1, 0.3f);
  ASSERT_EQ(old.Slot, now.Slot);
  for (Voice bad : {old, Voice::None(), Voice{-2, 1}, Voice{4, 1}}) {
    Pool->Set(bad, 0.1f, -1);
    Pool->FadeOut(bad, 0.1f);
    Pool->SetPitch(bad, 2);
    Pool->Stop(bad);
  }
  ASSERT_TRUE(Pool->Owns(now));
  EXPECT_FLOAT_EQ(Volume(now), 0.6f);
  EXPECT_FLOAT_EQ(Pool->Source(now)->Pan(), 0.3f);
  EXPECT_FLOAT_EQ(Pool->Source(now)->Pitch(), 1.0f);
  EXPECT_EQ(Pool->FadeRate(now), 0.0f);
}

TEST_F(VoicePoolTest, AQuietVoiceStillEndsOnTimeAndAFadingOneIgnoresSet) {
  // The fade rate has a floor: 0.005 over 1 s would give 0.005, yet 0.01 is expected. The voice
  // thus reaches zero after 0.5 s: 49 frames cover 0.49 s and the last one passes the end.
  const Voice quiet = Pool->Play(Looping, Clip(1), {}, 0.005f, 1, 0);
  Pool->FadeOut(quiet, 1.0f);
  EXPECT_FLOAT_EQ(Pool->FadeRate(quiet), 0.01f);
  Pool->Set(quiet, 1.0f, 0.5f);
  EXPECT_FLOAT_EQ(Volume(quiet), 0.005f);
  for (int i = 0; i < 49; ++i) Pool->FadeFrame(0.01f);
  EXPECT_TRUE(Pool->Owns(quiet));
  Pool->FadeFrame(0.0101f);
  EXPECT_FALSE(Pool->Owns(quiet));

  const Voice loud = Pool->Play(OneShot, Clip(2), {}, 1.0f, 1, 0);
  Pool->FadeOut(loud, 0.0f);  // over 0.01 s
  EXPECT_FLOAT_EQ(Pool->FadeRate(loud), 100.0f);
  Pool->FadeFrame(0.0101f);
  EXPECT_FALSE(Pool->Owns(loud));
}

TEST_F(VoicePoolTest, OneShotsAreFreedOnceDoneAndLoopsNever) {
  const Voice shot = Pool->Play(OneShot, Clip(0.05), {}, 1, 1, 0);
  const Voice loop = Pool->Play(Looping, Clip(0.05), {}, 1, 1, 0);
  Backend.Step(1.0 / 60.0);
  EXPECT_TRUE(Pool->Owns(shot));
  // Seven steps in all make about 0.117 s, well past the 0.05 s clip.
  Backend.Step(1.0 / 60.0, 6);
  EXPECT_FALSE(Pool->Owns(shot));
  EXPECT_TRUE(Pool->Owns(loop));
  Pool->StopAll();
  EXPECT_FALSE(Pool->Owns(loop));
}

TEST_F(VoicePoolTest, SeekWrapsFarIntoALoopJustShortOfItsLength) {
  const Voice loop = Pool->Play(Looping, Clip(3), {}, 1, 1, 0);
  Pool->Seek(loop, 10.0);
  // 10 - 3 x 2.997
  EXPECT_NEAR(Pool->Source(loop)->Position(), 1.009, 1e-4);
  // A negative time wraps from the end: -1 + 2.997 = 1.997.
  Pool->Seek(loop, -1.0);
  EXPECT_NEAR(Pool->Source(loop)->Position(), 1.997, 1e-4);
}

}  // namespace
}  // namespace presentation

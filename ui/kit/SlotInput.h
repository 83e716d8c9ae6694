#pragma once
// What a skill slot needs to pick its look, built each frame from the world.
namespace ui {

struct SlotInput {
  bool HasAbility = false;
  // Held, channelled or otherwise live.
  bool Active = false;
  float ActiveLeft = 0.0f;
  bool Recastable = false;
  float CooldownFraction = 0.0f;
  float SecondsLeft = 0.0f;
  // Casting is not possible now (a screen open, dead, channelling another slot).
  bool Blocked = false;
  int MaxCharges = 1;
  int ChargesReady = 1;
  // Spent charges come back over time (not so for thrown orbs).
  bool Refills = true;
};

}  // namespace ui

#pragma once
// The Warden view's shared timings.
namespace presentation::WardenLook {

// The bosses' emerge time in seconds (the staging tuning's, as a float).
float EmergeSeconds() noexcept;

}  // namespace presentation::WardenLook

/*
 * Keeps one store in a function-local static that Store fills whenever it is empty; Use destroys
 * the previous store, so references obtained earlier must not outlive it.
 */
#include "net/transport/PartyPreferences.h"

namespace net::PartyPreferences {

namespace {
std::unique_ptr<platform::PreferenceStore>& Slot() {
  static std::unique_ptr<platform::PreferenceStore> store;
  return store;
}
}  // namespace

platform::PreferenceStore& Store() {
  if (!Slot())
    Slot() = std::make_unique<platform::PreferenceStore>(platform::PreferenceStore::Open());
  return *Slot();
}

void Use(std::unique_ptr<platform::PreferenceStore> store) { Slot() = std::move(store); }

}  // namespace net::PartyPreferences

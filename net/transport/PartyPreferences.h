#pragma once
// The process's key-value preferences store, which the party keeps its
// session ids, resume claims and recovery code in (an owner-only file in the
// data folder). Opened on first use; tests install their own.
#include <memory>

#include "platform/sys/PreferenceStore.h"

namespace net::PartyPreferences {

platform::PreferenceStore& Store();
// Replaces the store (none: the data folder's again on next use).
void Use(std::unique_ptr<platform::PreferenceStore> store);

}  // namespace net::PartyPreferences

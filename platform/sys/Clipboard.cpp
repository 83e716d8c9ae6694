/*
 * Sends reads and writes to the installed provider, or to a string held here when that function is
 * missing; one mutex guards both.
 */
#include "platform/sys/Clipboard.h"

#include <mutex>

namespace platform::Clipboard {

namespace {
std::mutex guard;
Provider provider;
std::string own;
}  // namespace

std::string Text() {
  std::function<std::string()> get;
  {
    std::lock_guard lock(guard);
    if (!provider.Get) return own;
    get = provider.Get;
  }
  // Called without the lock, so a provider may use this clipboard itself.
  return get();
}

void SetText(std::string_view text) {
  std::function<void(std::string_view)> set;
  {
    std::lock_guard lock(guard);
    if (!provider.Set) {
      own.assign(text);
      return;
    }
    set = provider.Set;
  }
  set(text);
}

void Install(Provider next) {
  std::lock_guard lock(guard);
  provider = std::move(next);
}

}  // namespace platform::Clipboard

// The party service's address from the command line: an address or none
// with a reason; an address read back from its own text is the same.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/online/ServiceAddress.h"
#include "tests/fuzz/FuzzSupport.h"

namespace online = platform::online;

namespace fuzz {

std::vector<Bytes> Seeds() {
  return {FromText(online::DefaultPartyService), FromText("https://party.example.org"),
          FromText("https://[::1]:8443"), FromText("http://localhost:7780"),
          FromText("http://[::1]:65535")};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::string reason;
  const auto address = online::ParseServiceAddress(fuzz::AsText(data, size), reason);
  if (!address) {
    if (reason.empty()) std::abort();
    return 0;
  }
  std::string again;
  const auto reread = online::ParseServiceAddress(address->Text(), again);
  if (!reread || reread->Text() != address->Text() || reread->Port != address->Port ||
      reread->Secure != address->Secure)
    std::abort();
  const std::vector<std::string> args{"-velmora-party-service",
                                      std::string(fuzz::AsText(data, size)), "-profile",
                                      std::string(fuzz::AsText(data, size))};
  (void)online::PartyServiceFrom(args);
  if (const auto profile = online::ProfileFrom(args); profile && !online::IsValidProfile(*profile))
    std::abort();
  return 0;
}

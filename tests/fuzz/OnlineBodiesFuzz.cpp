// Every reader of the sign-in and session JSON bodies, the access token and
// base64url: outside text never throws, and what a reader accepts writes back
// to something it accepts again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/online/wire/AccessToken.h"
#include "platform/online/wire/Bodies.h"
#include "platform/online/wire/Impairment.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
namespace wire = platform::online::wire;

// Copies the characters without a terminating zero, just as the fuzzer delivers its inputs.
fuzz::Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }
}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  const std::string id(32, 'a');
  // The seeds need no kind byte, because the target hands the same text to all its readers; a text
  // meant for one also tests how the others refuse it. The last seed is not JSON but the settings
  // text for Impairment::Parse.
  return {
      Text(wire::Write(wire::SignInBody{std::string(64, 'b')})),
      Text(wire::Write(wire::SignInReply{"p1", "e30.abc", 3600})),
      Text(wire::Write(
          wire::CreateSessionBody{4, true, {{"velmora_version", "7", wire::Visibility::Member}}})),
      Text(wire::Write(wire::JoinBody{"ABC123"})),
      Text(wire::Write(wire::SessionReply{
          id, "ABC123", {{"velmora_version", "7", {}}}, {"127.0.0.1", 4000, "AAAA", true}})),
      Text(wire::Write(wire::MembershipsReply{{id}})),
      Text(wire::Write(wire::ErrorReply{"SessionFull", "the session is full"})),
      Text("loss=0.1,delay=40,jitter=20,duplicate=0.02,reorder=0.02,seed=7"),
  };
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  // The view has no terminating zero, so a reader must stop by its size.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Passed to one reader after another; its text is not looked at, as only acceptance matters
  // here.
  std::string reason;
  // This and the four checks after it have the same form: a body that was accepted is written out
  // and must be accepted again. The contents of the two bodies are not compared, so a value lost
  // on the way would pass unnoticed here.
  if (const auto body = wire::ReadCreateSessionBody(text, reason))
    if (!wire::ReadCreateSessionBody(wire::Write(*body), reason)) std::abort();
  if (const auto body = wire::ReadSessionReply(text, reason))
    if (!wire::ReadSessionReply(wire::Write(*body), reason)) std::abort();
  if (const auto body = wire::ReadSignInBody(text, reason))
    if (!wire::ReadSignInBody(wire::Write(*body), reason)) std::abort();
  if (const auto body = wire::ReadSignInReply(text, reason))
    if (!wire::ReadSignInReply(wire::Write(*body), reason)) std::abort();
  if (const auto body = wire::ReadMembershipsReply(text, reason))
    if (!wire::ReadMembershipsReply(wire::Write(*body), reason)) std::abort();
  // From here on the results are dropped: these calls only have to return for any text, and
  // nothing is written back.
  wire::ReadJoinBody(text, reason);
  wire::ReadErrorReply(text, reason);
  wire::Impairment::Parse(text);
  wire::FromBase64Url(text);
  // Derived once and kept for all inputs, which saves the work on each run. The fixed text gives
  // the same key every time, so a finding can be repeated.
  static const wire::Digest key = wire::DeriveKey(platform::AsBytes("fuzz"), wire::TokenPurpose);
  wire::VerifyAccessToken(key, text, 0);
  return 0;
}

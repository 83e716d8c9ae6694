/*
 * Builds and parses the first frame a joiner sends, and words the refusal when versions differ.
 * The frame is a kind byte, a version length byte, the admission version in ASCII, and then an
 * optional identity made of an id length byte, the id and a class byte. Building throws on
 * oversized input, while the readers check each length against the received data and report
 * failure through their return value. The version's length byte locates the identity, so both
 * readers start from it.
 */
#include "net/wire/PartyVersion.h"

#include "net/wire/BytePrimitives.h"
#include "net/wire/SimulationFormat.h"
#include "sim/core/Errors.h"

namespace net {

namespace {

// ASCII as the wire knows it: a byte outside it travels as '?'.
char Ascii(char c) { return static_cast<unsigned char>(c) < 0x80 ? c : '?'; }

}  // namespace

namespace JoinEnvelope {

int IdentityBytes(const std::optional<std::string>& authId) {
  // A missing id and an empty one look the same on the wire: a zero length byte and the class
  // byte. A 10-byte id takes 12.
  if (!authId.has_value() || authId->empty()) return 2;
  const auto bytes = static_cast<int>(authId->size());
  if (bytes > MaxAuthIdBytes)
    throw sim::ArgumentException("an auth player id is at most " + std::to_string(MaxAuthIdBytes) +
                                     " bytes of UTF-8, and this one is " + std::to_string(bytes),
                                 "authId");
  return 2 + bytes;
}

void WriteIdentity(const Identity& identity, std::span<std::uint8_t> buffer, int& offset) {
  // IdentityBytes throws on an oversized id before anything is written. With no id the count is 0,
  // so the loop never dereferences the empty optional.
  const int bytes = IdentityBytes(identity.AuthId) - 2;
  WorldSnapshot::WriteByte(buffer, offset, static_cast<std::uint8_t>(bytes));
  for (int i = 0; i < bytes; ++i)
    WorldSnapshot::WriteByte(
        buffer, offset, static_cast<std::uint8_t>((*identity.AuthId)[static_cast<std::size_t>(i)]));
  WorldSnapshot::WriteByte(buffer, offset, static_cast<std::uint8_t>(identity.Class));
}

bool TryReadIdentity(std::span<const std::uint8_t> data, int offset, int length,
                     Identity& identity) {
  identity = Identity{};
  // length is the end of the received data counted from the start of data, not from offset. At
  // least the length byte and the class byte must fit.
  if (data.data() == nullptr || offset < 0 || length < 0 ||
      static_cast<std::size_t>(length) > data.size() || offset + 2 > length)
    return false;
  const int bytes = data[static_cast<std::size_t>(offset)];
  // With offset 7 and length 20, an 11-byte id just fits, since 7 + 11 + 2 = 20; its class is then
  // at index 19. Bytes left over after the class are tolerated.
  if (bytes > MaxAuthIdBytes || offset + bytes + 2 > length) return false;
  const auto cls = static_cast<sim::ClassId>(data[static_cast<std::size_t>(offset + 1 + bytes)]);
  if (!WorldSnapshot::IsGameEnum(cls)) return false;
  // A zero length leaves AuthId unset, so an id sent as empty comes back as none. Nothing is
  // stored in identity until all the checks above have passed.
  if (bytes > 0) {
    const auto* first = reinterpret_cast<const char*>(data.data()) + offset + 1;
    identity.AuthId = std::string(first, static_cast<std::size_t>(bytes));
  }
  identity.Class = cls;
  return true;
}

}  // namespace JoinEnvelope

namespace PartyVersion {

std::optional<std::string> Refusal(const std::optional<std::string>& hostVersion,
                                   const std::optional<std::string>& localVersion) {
  // Compares the optionals exactly, so a missing version and an empty one count as different.
  if (hostVersion == localVersion) return std::nullopt;
  const std::string host =
      hostVersion.has_value() && !hostVersion->empty() ? *hostVersion : "0.8.0 or older";
  return "Host runs " + host + ", you run " + localVersion.value_or("");
}

namespace {

std::vector<std::uint8_t> Frame(std::string_view version, const JoinEnvelope::Identity* identity) {
  std::string admission = SimulationFormat::AdmissionVersion(version);
  for (char& c : admission) c = Ascii(c);
  const auto n = static_cast<int>(admission.size());
  if (n > MaxBytes)
    throw sim::ArgumentOutOfRangeException(
        "version", std::to_string(n),
        "an admission version is at most " + std::to_string(MaxBytes) + " bytes");
  // Sized before the frame is allocated; an oversized id throws here. A 5-byte version with a
  // 10-byte id makes 2 + 5 + 12 = 19 bytes.
  const int identityBytes = identity != nullptr ? JoinEnvelope::IdentityBytes(identity->AuthId) : 0;
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(2 + n + identityBytes));
  frame[0] = ListeningFrameKind;
  frame[1] = static_cast<std::uint8_t>(n);
  for (int i = 0; i < n; ++i)
    frame[static_cast<std::size_t>(2 + i)] =
        static_cast<std::uint8_t>(admission[static_cast<std::size_t>(i)]);
  int offset = 2 + n;
  if (identity != nullptr) JoinEnvelope::WriteIdentity(*identity, frame, offset);
  return frame;
}

}  // namespace

std::vector<std::uint8_t> ListeningFrame(std::string_view version) {
  return Frame(version, nullptr);
}

std::vector<std::uint8_t> ListeningFrame(std::string_view version,
                                         const JoinEnvelope::Identity& identity) {
  return Frame(version, &identity);
}

std::optional<std::string> ReadListening(std::span<const std::uint8_t> data, int length) {
  if (data.data() == nullptr || length < 2 || static_cast<std::size_t>(length) > data.size())
    return std::nullopt;
  const int n = data[1];
  // An empty version counts as no version. Bytes after the version are ignored, so a frame
  // carrying an identity reads the same here. The kind byte is not examined; the caller must
  // already know which frame it holds.
  if (n < 1 || n > MaxBytes || 2 + n > length) return std::nullopt;
  std::string version;
  version.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    version.push_back(Ascii(static_cast<char>(data[static_cast<std::size_t>(2 + i)])));
  return version;
}

bool TryReadIdentity(std::span<const std::uint8_t> data, int length,
                     JoinEnvelope::Identity& identity) {
  identity = JoinEnvelope::Identity{};
  if (data.data() == nullptr || length < 2 || static_cast<std::size_t>(length) > data.size())
    return false;
  const int n = data[1];
  // Only the upper limit matters here; whether the version and identity fit in length is settled
  // by the call below. A frame sent without an identity ends at 2 + n and so returns false.
  if (n > MaxBytes) return false;
  return JoinEnvelope::TryReadIdentity(data, 2 + n, length, identity);
}

}  // namespace PartyVersion

}  // namespace net

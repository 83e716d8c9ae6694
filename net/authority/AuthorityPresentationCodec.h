#pragma once
// The byte form of a presentation batch (VQXP revision 2, layout in
// FORMAT.md) and the packed form of one SimEvent. Writing throws on misuse;
// reading answers false with a failure code and leaves the target as it was.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/authority/AuthorityGameFrame.h"
#include "net/authority/AuthorityGameStateWire.h"
#include "net/authority/AuthorityPresentationBatch.h"
#include "net/authority/AuthorityPresentationRecords.h"

namespace net {

class AuthorityPresentationCodec {
 public:
  static constexpr std::int32_t Magic = AuthorityMagic("VQXP");
  static constexpr std::int32_t Revision = 2;
  static constexpr int HeaderBytes = 41;
  static constexpr int EventBytes = 110;
  static constexpr std::uint8_t Full = 1;
  static constexpr std::uint8_t Patch = 2;
  static constexpr int SimEventBytes = 90;
  static constexpr int EventMaskBytes = 12;
  static constexpr int EndedBytes = 16;
  static constexpr int BurstBytes = 294;
  static constexpr int StrikeBytes = 142;
  static constexpr int FrostBytes = 45;  // beyond the presence flag

  struct Writer {
    std::span<std::uint8_t> _bytes;
    int Written = 0;
    void Byte(std::uint8_t v) { _bytes[static_cast<std::size_t>(Written++)] = v; }
    void Bool(bool v) { Byte(v ? 1 : 0); }
    void I32(std::int32_t v);
    void Scalar(sim::SimScalar v);
    void Vec(sim::Vec2 v);
    void Capsule(const sim::Capsule& v);
    void Frost(const std::optional<sim::FrostPatch>& v);
    void Bytes(std::span<const std::uint8_t> v);
  };

  // Every read past the end or of a bad value throws an ArgumentException
  // with the reader's fixed text; TryRead turns it into false.
  struct Reader {
    std::span<const std::uint8_t> _bytes;
    int _at = 0;
    int Remaining() const noexcept { return static_cast<int>(_bytes.size()) - _at; }
    std::uint8_t Byte();
    bool Bool();
    std::int32_t I32();
    std::int32_t Count(std::int32_t maximum);
    sim::SimScalar Scalar();
    sim::Vec2 Vec();
    sim::Capsule Capsule();
    std::optional<sim::FrostPatch> Frost();
    std::span<const std::uint8_t> Bytes(int count);
  };

  AuthorityPresentationCodec()
      : AuthorityPresentationCodec(AuthorityPresentationLimits::Default()) {}
  explicit AuthorityPresentationCodec(const AuthorityPresentationLimits& limits);

  const AuthorityPresentationLimits& Limits() const noexcept { return _staging.Limits(); }

  static int BytesFor(const AuthorityPresentationBatch& batch);
  // Throws ArgumentException "Presentation output buffer too small" or
  // "Invalid presentation stamp", InvalidOperationException "Presentation
  // byte budget mismatch".
  static int Write(const AuthorityPresentationBatch& batch, std::span<std::uint8_t> buffer,
                   int offset);
  bool TryRead(std::span<const std::uint8_t> bytes, AuthorityPresentationBatch* target,
               AuthorityGameFailure& failure);

  // With an empty output only the length is returned.
  static int PackSimEvent(std::span<std::uint8_t> output, const sim::SimEvent& value);
  static sim::SimEvent ReadPackedSimEvent(std::span<const std::uint8_t> input, int& consumed);
  // Every field but Cause.
  static bool SameEvent(const sim::SimEvent& a, const sim::SimEvent& b) noexcept;

  static void WriteRawEvent(Writer& w, const sim::SimEvent& value);
  static sim::SimEvent ReadRawEvent(Reader& r);

 private:
  void ReadBody(Reader& r);

  AuthorityPresentationBatch _staging;
  std::vector<std::uint8_t> _record;
  std::vector<AuthorityPresentationObject> _validated;
};

}  // namespace net

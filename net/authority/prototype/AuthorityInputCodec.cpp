/*
 * Packs a guest's input into a fixed header followed by the encoded command, and unpacks it again.
 * Write measures the command first, because its size goes into the header ahead of the command
 * itself. Read checks identity, ranges and size before it decodes the command, and fills its
 * outputs only when everything has passed.
 */
#include "net/authority/prototype/AuthorityInputCodec.h"

#include "net/authority/prototype/AuthorityCodec.h"
#include "net/wire/CommandCodec.h"
#include "sim/core/Errors.h"

namespace net::AuthorityInputCodec {
using AuthorityCodec::Word;

int Write(const AuthorityInput& input, std::int32_t epoch, std::int32_t eventAck, bool recovery,
          std::span<std::uint8_t> buffer, std::int32_t recoveryToken) {
  const int actions = input.Command.Actions ? static_cast<int>(input.Command.Actions->size()) : 0;
  // All limits are checked before the first byte is written, so a refused call leaves the buffer
  // untouched.
  if (buffer.data() == nullptr || recoveryToken < 1 || actions > MaxActions ||
      static_cast<int>(buffer.size()) < Header + CommandCodec::BytesFor(actions))
    throw sim::ArgumentOutOfRangeException("buffer", "Input packet out of range");
  const int size = CommandCodec::BytesFor(actions);
  AuthorityCodec::Writer w{buffer, 0};
  // Twelve 4-byte words fill the 48-byte header. Read takes them by fixed offset, so a change of
  // order here must be made there too.
  w.Put(Magic);
  w.Put(AuthorityCodec::Revision);
  w.Put(input.Sequence);
  w.Put(input.Tick);
  w.Put(epoch);
  w.Put(eventAck);
  w.Put(recovery ? 1 : 0);
  w.Put(size);
  w.Put(recoveryToken);
  w.Put(input.PressSequence);
  w.Put(input.Pressed);
  w.Put(input.PressExpires);
  CommandCodec::Write(input.Command, buffer, Header);
  return Header + size;
}

bool Read(std::span<const std::uint8_t> buffer, int length, AuthorityInput& input,
          std::int32_t& epoch, std::int32_t& eventAck, bool& recovery,
          std::int32_t& recoveryToken) noexcept {
  input = AuthorityInput{};
  epoch = 0;
  eventAck = 0;
  recovery = false;
  recoveryToken = 0;
  if (buffer.data() == nullptr || length < Header + CommandCodec::HeaderSize ||
      length > static_cast<int>(buffer.size()))
    return false;
  if (Word(buffer, 0) != Magic || Word(buffer, 4) != AuthorityCodec::Revision) return false;
  const std::int32_t sequence = Word(buffer, 8), tick = Word(buffer, 12);
  const std::int32_t e = Word(buffer, 16), ack = Word(buffer, 20), flag = Word(buffer, 24);
  const std::int32_t size = Word(buffer, 28), token = Word(buffer, 32);
  if (sequence < 1 || tick < 1 || e < 0 || ack < 0 || (flag != 0 && flag != 1) || token < 1)
    return false;
  // The stated size must match exactly: a packet of 48 + n bytes must say n, so a cut or padded
  // packet is refused.
  if (size != length - Header || size > CommandCodec::BytesFor(MaxActions)) return false;
  sim::PlayerCommand command;
  int consumed = 0;
  // The function is noexcept, so an exception escaping the decoder would end the program; it
  // becomes a plain refusal instead.
  try {
    // The decoder must also use up the whole command, leaving no bytes over.
    if (!CommandCodec::TryRead(buffer, Header, size, command, consumed) || consumed != size)
      return false;
  } catch (...) {
    return false;
  }
  // Nothing is assigned before this point, so a failed read leaves the zeroed outputs.
  input.Sequence = sequence;
  input.Tick = tick;
  input.Command = std::move(command);
  input.PressSequence = Word(buffer, 36);
  input.Pressed = Word(buffer, 40);
  input.PressExpires = Word(buffer, 44);
  epoch = e;
  eventAck = ack;
  recovery = flag == 1;
  recoveryToken = token;
  return true;
}

bool Read(std::span<const std::uint8_t> buffer, int length, AuthorityInput& input,
          std::int32_t& epoch, std::int32_t& eventAck, bool& recovery) noexcept {
  // The token is dropped for the caller but must still be at least 1.
  std::int32_t token = 0;
  return Read(buffer, length, input, epoch, eventAck, recovery, token);
}

}  // namespace net::AuthorityInputCodec

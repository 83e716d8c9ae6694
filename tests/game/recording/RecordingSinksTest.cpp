#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <streambuf>

#include "game/recording/BackgroundRunRecordingSink.h"
#include "game/recording/RunRecordingStreamSink.h"
#include "platform/sys/Deflate.h"
#include "tests/net/recording/RecordingBytes.h"

namespace {

using game::BackgroundRunRecordingSink;
using net_testing::Bytes;

// Holds every write until it is opened, as a stalled disk holds the writer,
// and tells when the first write reached it.
struct Stall {
  std::promise<void> Reached;
  std::promise<void> Open;
  std::shared_future<void> Opened = Open.get_future().share();
  std::once_flag Told;
  void Wait() {
    std::call_once(Told, [&] { Reached.set_value(); });
    Opened.wait();
  }
};

// Keeps what reaches it in a shared string; with failAfterFlushes set, every
// write after that many flushes fails; with a stall, writes wait for it.
class SharedBuf final : public std::streambuf {
 public:
  SharedBuf(std::shared_ptr<std::string> text, int failAfterFlushes,
            std::shared_ptr<Stall> stall = {})
      : _text(std::move(text)), _failAfter(failAfterFlushes), _stall(std::move(stall)) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (_stall) _stall->Wait();
    if (Broken()) return 0;
    _text->append(s, static_cast<std::size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (Broken() || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
    _text->push_back(traits_type::to_char_type(c));
    return c;
  }
  int sync() override {
    ++_flushes;
    return 0;
  }

 private:
  bool Broken() const { return _failAfter >= 0 && _flushes >= _failAfter; }
  std::shared_ptr<std::string> _text;
  int _failAfter;
  std::shared_ptr<Stall> _stall;
  int _flushes = 0;
};

class SharedStream final : public std::ostream {
 public:
  SharedStream(std::shared_ptr<std::string> text, int failAfterFlushes,
               std::shared_ptr<Stall> stall = {})
      : std::ostream(nullptr), _buf(std::move(text), failAfterFlushes, std::move(stall)) {
    rdbuf(&_buf);
  }

 private:
  SharedBuf _buf;
};

struct Background {
  explicit Background(int failAfterFlushes = -1, std::shared_ptr<Stall> stall = {})
      : Text(std::make_shared<std::string>()),
        Sink(std::make_unique<SharedStream>(Text, failAfterFlushes, std::move(stall))) {}
  Bytes Finished() {
    EXPECT_EQ(Sink.Completion().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    return Bytes(Text->begin(), Text->end());
  }
  std::shared_ptr<std::string> Text;
  BackgroundRunRecordingSink Sink;
};

const Bytes kHeader{1, 2, 3};
const Bytes kRecords{5, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0};

TEST(BackgroundRunRecordingSink, HeaderAndEndMakeTheSmallestCompleteFile) {
  Background b;
  b.Sink.WriteHeader(kHeader);
  b.Sink.WriteEnd(net::RunEndReason::Closed, 0, 42);
  b.Sink.Dispose();
  const Bytes file = b.Finished();
  Bytes expected = net_testing::Prologue();
  net_testing::Append(expected, net_testing::Frame(net::RunRecordingFrameType::Header, kHeader));
  net_testing::Append(expected, net_testing::EndFrame(net::RunEndReason::Closed, 0, 42));
  EXPECT_EQ(file, expected);
  EXPECT_EQ(file.size(), 28u + 5 + 3 + 4);
  EXPECT_TRUE(b.Sink.Completion().get());
  EXPECT_TRUE(b.Sink.EndWritten());
}

TEST(BackgroundRunRecordingSink, DisposalDrainsWhatWasQueuedAndDropsLaterWrites) {
  Background b;
  b.Sink.WriteHeader(kHeader);
  Bytes reused = kRecords;
  b.Sink.WriteChunk(reused);
  reused.assign(reused.size(), 0xEE);  // the sink copied the records already
  b.Sink.WriteEnd(net::RunEndReason::RunOver, 300, 9);
  b.Sink.Dispose();
  b.Sink.Dispose();
  b.Sink.WriteChunk(kRecords);
  const Bytes file = b.Finished();
  Bytes expected = net_testing::Prologue();
  net_testing::Append(expected, net_testing::Frame(net::RunRecordingFrameType::Header, kHeader));
  net_testing::Append(expected, net_testing::ChunkFrame(kRecords));
  net_testing::Append(expected, net_testing::EndFrame(net::RunEndReason::RunOver, 300, 9));
  EXPECT_EQ(file, expected);
  EXPECT_TRUE(b.Sink.Completion().get());
}

// Chunks travel in kept buffers: more chunks than the buffers kept, a long
// one before short ones, each written as it was handed over and no byte of
// an earlier, longer chunk left in a later one.
TEST(BackgroundRunRecordingSink, ChunksThroughKeptBuffersAreWrittenAsHandedOver) {
  Background b;
  b.Sink.WriteHeader(kHeader);
  Bytes expected = net_testing::Prologue();
  net_testing::Append(expected, net_testing::Frame(net::RunRecordingFrameType::Header, kHeader));
  for (int i = 0; i < 40; ++i) {
    const std::size_t length = i % 7 == 0 ? 300 : static_cast<std::size_t>(1 + i % 5);
    Bytes records(length, static_cast<std::uint8_t>(i));
    records.front() = static_cast<std::uint8_t>(0xA0 + i % 3);
    const Bytes handed = records;
    b.Sink.WriteChunk(records);
    records.assign(records.size(), 0xEE);  // the sink keeps its own copy
    net_testing::Append(expected, net_testing::ChunkFrame(handed));
  }
  b.Sink.WriteEnd(net::RunEndReason::RunOver, 300, 9);
  b.Sink.Dispose();
  net_testing::Append(expected, net_testing::EndFrame(net::RunEndReason::RunOver, 300, 9));
  EXPECT_EQ(b.Finished(), expected);
  EXPECT_TRUE(b.Sink.Completion().get());
}

// A writer stalled in its first write holds every kept buffer once eight
// chunks are handed over: each later chunk takes new room rather than wait,
// is counted so, and is still written in its turn.
TEST(BackgroundRunRecordingSink, ChunksPastAStalledWritersKeptRoomAreCountedAndWritten) {
  const auto stall = std::make_shared<Stall>();
  Background b(-1, stall);
  b.Sink.WriteHeader(kHeader);
  ASSERT_EQ(stall->Reached.get_future().wait_for(std::chrono::seconds(10)),
            std::future_status::ready);
  Bytes expected = net_testing::Prologue();
  net_testing::Append(expected, net_testing::Frame(net::RunRecordingFrameType::Header, kHeader));
  for (int i = 0; i < 12; ++i) {
    const Bytes records(static_cast<std::size_t>(3 + i), static_cast<std::uint8_t>(i));
    b.Sink.WriteChunk(records);
    net_testing::Append(expected, net_testing::ChunkFrame(records));
    EXPECT_EQ(b.Sink.ChunksPastKeptRoom(), i < 8 ? 0 : i - 7) << "chunk " << i;
  }
  stall->Open.set_value();
  b.Sink.Dispose();
  EXPECT_EQ(b.Finished(), expected);
  EXPECT_TRUE(b.Sink.Completion().get());
}

TEST(BackgroundRunRecordingSink, AStreamFailingOnTheSecondFrameFailsTheRecording) {
  Background b(1);
  b.Sink.WriteHeader(kHeader);
  b.Sink.WriteChunk(kRecords);
  b.Sink.WriteEnd(net::RunEndReason::Closed, 300, 9);
  b.Sink.Dispose();
  const Bytes file = b.Finished();
  Bytes first = net_testing::Prologue();
  net_testing::Append(first, net_testing::Frame(net::RunRecordingFrameType::Header, kHeader));
  EXPECT_EQ(file, first);
  EXPECT_TRUE(b.Sink.Failed());
  EXPECT_FALSE(b.Sink.Completion().get());
  EXPECT_FALSE(b.Sink.EndWritten());
}

TEST(RunRecordingStreamSink, WritesNothingUntilTheFirstFrameAndNothingAfterAFailure) {
  std::ostringstream out;
  {
    game::RunRecordingStreamSink sink(out);
    sink.Dispose();
  }
  EXPECT_EQ(out.str(), "");
  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  game::RunRecordingStreamSink sink(broken);
  sink.WriteHeader(kHeader);
  EXPECT_TRUE(sink.Failed());
}

// One sink deflates every chunk into its kept buffer: long and short chunks,
// one past the room it keeps from the start, and easy and hard to compress,
// each give the bytes a fresh deflate of that chunk alone gives, and inflate
// back to the records handed over.
TEST(RunRecordingStreamSink, AKeptBufferWritesEachChunkAsAFreshDeflateWould) {
  const auto records = [](std::size_t length, std::uint32_t seed, bool noisy) {
    Bytes made(length);
    std::uint32_t s = seed;
    for (std::size_t i = 0; i < length; ++i) {
      s = s * 1664525u + 1013904223u;
      made[i] = noisy ? static_cast<std::uint8_t>(s >> 24) : static_cast<std::uint8_t>(i % 13);
    }
    return made;
  };
  const std::vector<Bytes> chunks = {records(90000, 1, true),  records(13, 2, false),
                                     records(300000, 3, true), records(1, 4, true),
                                     records(40000, 5, false), records(0, 6, true)};
  std::ostringstream out;
  game::RunRecordingStreamSink sink(out);
  Bytes expected = net_testing::Prologue();
  for (const Bytes& chunk : chunks) {
    sink.WriteChunk(chunk);
    net_testing::Append(expected, net_testing::ChunkFrame(chunk));
  }
  EXPECT_FALSE(sink.Failed());
  const std::string text = out.str();
  ASSERT_EQ(Bytes(text.begin(), text.end()), expected);

  // Frame by frame: a head of type and length, the payload, its CRC.
  std::size_t at = net::RunRecordingFormat::PrologueBytes;
  for (const Bytes& chunk : chunks) {
    ASSERT_LT(at + net::RunRecordingFormat::FrameHeadBytes, expected.size());
    std::int32_t length = 0;
    std::memcpy(&length, expected.data() + at + 1, sizeof length);
    at += net::RunRecordingFormat::FrameHeadBytes;
    Bytes inflated;
    ASSERT_TRUE(platform::Inflate(
        std::span<const std::uint8_t>(expected.data() + at, static_cast<std::size_t>(length)),
        chunk.size(), inflated));
    EXPECT_EQ(inflated, chunk);
    at += static_cast<std::size_t>(length) + net::RunRecordingFormat::CrcBytes;
  }
  EXPECT_EQ(at, expected.size());
}

}  // namespace

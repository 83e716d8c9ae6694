// The run recorder hands a chunk to its writer inside the tick that flushes
// it. A run played faster than real time can flush again before the writer
// has put the last chunk's buffer back; that flush must still allocate
// nothing on the game's thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <vector>

#include "game/recording/BackgroundRunRecordingSink.h"
#include "net/recording/RunRecordWriter.h"
#include "tests/support/CountedNew.h"

namespace {

// Holds every write until it is opened, so the writer stays behind for as
// long as the test needs.
class GateBuf final : public std::streambuf {
 public:
  void Open() {
    {
      std::lock_guard lock(_mutex);
      _open = true;
    }
    _wake.notify_all();
  }
  std::size_t Written() const { return _written; }

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    Wait();
    _written += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    Wait();
    ++_written;
    return traits_type::not_eof(c);
  }

 private:
  void Wait() {
    std::unique_lock lock(_mutex);
    _wake.wait(lock, [this] { return _open; });
  }
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _open = false;
  std::size_t _written = 0;  // writer thread only
};

class GateStream final : public std::ostream {
 public:
  explicit GateStream(GateBuf& buf) : std::ostream(&buf) {}
};

TEST(RecorderFlush, ChunksHandedOverWhileTheWriterIsBehindAllocateNothing) {
#ifdef VELMORA_SANITIZED
  GTEST_SKIP() << "a sanitizer owns operator new";
#endif
  GateBuf gate;
  game::BackgroundRunRecordingSink sink(std::make_unique<GateStream>(gate));
  sink.WriteHeader({1, 2, 3});
  // Seven chunks as long as a busy chunk of four seats, none yet written:
  // the header and these fill the writer's kept room of eight.
  const std::vector<std::uint8_t> chunk(net::RunRecordWriter::InitialBytes / 2, 7);
  testsupport::CountedNews = 0;
  testsupport::CountingNew = true;
  for (int i = 0; i < 7; ++i) sink.WriteChunk(chunk);
  testsupport::CountingNew = false;
  EXPECT_EQ(testsupport::CountedNews.load(), 0)
      << "a flush grew a buffer while the writer was behind";
  gate.Open();
  sink.Dispose();
  ASSERT_EQ(sink.Completion().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_TRUE(sink.Completion().get());
  EXPECT_GT(gate.Written(), 0u);
}

}  // namespace

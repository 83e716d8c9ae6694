// A thread_local named in a comment, a string and longer names is no state;
// the one declaration below is.
namespace planted {

struct Scratch {
  int ThreadLocalCount = 0;
};

const char* Name() { return "thread_local"; }

Scratch& Kept() {
  thread_local Scratch scratch;
  return scratch;
}

constexpr int thread_locals = 0;

}  // namespace planted

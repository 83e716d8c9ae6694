#pragma once
// A look that keeps run-time state of its own beside a pooled effect view.
// When the pool hands the view out again, the view resets every such look
// in its tree, so the next effect starts from what a fresh copy of the
// template would show: a look keeps its run-time state in one value and
// resets by making it anew, so a field added later starts fresh too.
namespace presentation {

class ReuseReset {
 public:
  virtual void ResetForReuse() = 0;

 protected:
  ReuseReset() = default;
  ReuseReset(const ReuseReset&) = default;
  ReuseReset& operator=(const ReuseReset&) = default;
  ~ReuseReset() = default;
};

}  // namespace presentation

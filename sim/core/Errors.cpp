/*
 * Each function throws one exception type and never returns, so code that sees only its
 * declaration can raise that failure.
 */
#include "sim/core/Errors.h"

#include "sim/core/ScalarErrors.h"

namespace sim::detail {

void ThrowOverflow() { throw OverflowException(); }
void ThrowOverflow(const char* message) { throw OverflowException(message); }
void ThrowDivideByZero() { throw DivideByZeroException(); }
void ThrowArithmetic(const char* message) { throw ArithmeticException(message); }
void ThrowArgument(const char* paramName, const char* message) {
  // ArgumentException takes the message first, unlike ArgumentOutOfRangeException below; swapped
  // strings would still compile.
  throw ArgumentException(message, paramName);
}
void ThrowArgumentOutOfRange(const char* paramName, const char* message) {
  throw ArgumentOutOfRangeException(paramName, message);
}
void ThrowIndexOutOfRange() { throw IndexOutOfRangeException(); }

}  // namespace sim::detail

#pragma once
// Out-of-line throwers for the fixed-point hot paths: keeping them cold and
// out of line keeps the inline arithmetic tiny, and a constant expression that
// reaches one fails to compile.

namespace sim::detail {

[[noreturn]] [[gnu::cold]] void ThrowOverflow();
[[noreturn]] [[gnu::cold]] void ThrowOverflow(const char* message);
[[noreturn]] [[gnu::cold]] void ThrowDivideByZero();
[[noreturn]] [[gnu::cold]] void ThrowArithmetic(const char* message);
[[noreturn]] [[gnu::cold]] void ThrowArgument(const char* paramName, const char* message);
[[noreturn]] [[gnu::cold]] void ThrowArgumentOutOfRange(const char* paramName, const char* message);
[[noreturn]] [[gnu::cold]] void ThrowIndexOutOfRange();

inline constexpr const char kResultOutOfRange[] = "Q31.32 result out of range";
inline constexpr const char kProductOutOfRange[] = "Q31.32 product out of range";
inline constexpr const char kQuotientOutOfRange[] = "Q31.32 quotient out of range";
inline constexpr const char kProductQuotientOutOfRange[] = "Q31.32 product quotient out of range";

}  // namespace sim::detail

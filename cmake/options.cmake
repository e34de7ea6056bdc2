# Compiler settings shared by every diffthread target.
#
# The arithmetic relies on long double intermediates that are rounded to
# double only where a value is stored or printed, so no contraction into
# fused multiply-adds and no fast-math.
function(diffthread_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_17)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -ffp-contract=off
      $<$<BOOL:${DIFFTHREAD_WERROR}>:-Werror>)
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4 /fp:precise
      $<$<BOOL:${DIFFTHREAD_WERROR}>:/WX>)
  endif()
endfunction()

# AddressSanitizer and UndefinedBehaviorSanitizer for everything built in
# this directory and below; any report ends the process with an error. A
# fuzzing build also instruments the code for libFuzzer's coverage.
macro(diffthread_sanitize)
  set(_diffthread_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  if(DIFFTHREAD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "DIFFTHREAD_FUZZ needs clang++ (libFuzzer)")
    endif()
    list(APPEND _diffthread_san -fsanitize=fuzzer-no-link)
  endif()
  add_compile_options(${_diffthread_san})
  add_link_options(-fsanitize=address,undefined)
endmacro()

# Is long double the x87 80-bit format here? Checked once, at configure time.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64 &&
              std::numeric_limits<long double>::max_exponent == 16384, "not x87");
int main() { return 0; }
]=] DIFFTHREAD_LONG_DOUBLE_IS_X87)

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

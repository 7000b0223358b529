list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/polynomial_solvers.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/closed_forms.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/monic.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/lin_bairstow.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sequences.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/bisection.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/filter_roots.cpp")
# The closed forms take square roots of values they have just tested to be
# non-negative, or of NaNs, which the square root passes through. Without errno
# semantics the compiler emits the bare square-root instruction in place of a
# guarded library call, and the short solvers need no stack frame. Every result
# keeps its value (the square root is correctly rounded either way, and a NaN
# stays a NaN).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/closed_forms.cpp" PROPERTIES COMPILE_OPTIONS "-fno-math-errno")
endif()

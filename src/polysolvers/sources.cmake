list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/polynomial_solvers.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/closed_forms.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/monic.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/lin_bairstow.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sequences.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/bisection.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/filter_roots.cpp")
# The closed forms take square roots only of values they have just tested to
# be non-negative; without errno semantics the compiler emits the bare square
# root instruction instead of a guarded library call, and the short solvers
# need no stack frame. Results are unchanged (the square root is correctly
# rounded either way).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/closed_forms.cpp" PROPERTIES COMPILE_OPTIONS "-fno-math-errno")
endif()

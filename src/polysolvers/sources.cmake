list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/polynomial_solvers.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/closed_forms.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/monic.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/lin_bairstow.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sequences.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/bisection.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/filter_roots.cpp")

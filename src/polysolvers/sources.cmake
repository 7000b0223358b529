list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/polynomial_solvers.cpp")

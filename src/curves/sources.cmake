list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/trace_curves.cpp")

list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/objects.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/regions.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/step.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/targets.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/solve.cpp")

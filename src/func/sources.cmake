list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/func_objects.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/refine.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/monotonic.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/solve.cpp")

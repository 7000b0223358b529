list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/certify.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/find_roots.cpp")
list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/real_roots.cpp")

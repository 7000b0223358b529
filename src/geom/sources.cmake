list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/quaternion.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/ray_box.cpp")

list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/gaussian_elimination.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/inverse4x4.cpp")

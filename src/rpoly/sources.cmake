list(APPEND ORV_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/shift_stages.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/jenkins_traub.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/quartic.cpp")

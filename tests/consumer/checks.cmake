# Packaging checks under CTest, label `consumer`: host programs built against
# this build of orv installed to a moved prefix (find_package, pkg-config),
# against this build folder (export()), as a subdirectory, and against a static
# build; plus two configure checks (a missing source list, no GoogleTest).
# Included from the top-level CMakeLists.txt when ORV_TEST_CONSUMERS is on; the
# `package` preset runs them. The subdirectory and static checks compile the
# library again, so they take turns with each other.
find_program(ORV_PKG_CONFIG NAMES pkg-config pkgconf)
if(NOT ORV_PKG_CONFIG)
  message(FATAL_ERROR "orv: the packaging checks need pkg-config")
endif()
if(NOT ORV_INSTALL)
  message(FATAL_ERROR "orv: the packaging checks need the install rules (ORV_INSTALL)")
endif()

set(ORV_CONSUMER_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/check.cmake")
set(ORV_CONSUMER_WORK "${PROJECT_BINARY_DIR}/consumer")
set(ORV_CONSUMER_ARGS
  "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
  "-DBINARY_DIR=${PROJECT_BINARY_DIR}"
  "-DWORK_DIR=${ORV_CONSUMER_WORK}"
  "-DGENERATOR=${CMAKE_GENERATOR}"
  "-DCXX=${CMAKE_CXX_COMPILER}"
  "-DPKG_CONFIG=${ORV_PKG_CONFIG}"
  "-DLIBDIR=${CMAKE_INSTALL_LIBDIR}"
  "-DSHARED=${ORV_BUILD_SHARED}")

function(orv_add_consumer_check name)
  add_test(NAME consumer.${name}
    COMMAND ${CMAKE_COMMAND} -DCHECK=${name} ${ORV_CONSUMER_ARGS} -P "${ORV_CONSUMER_SCRIPT}")
  set_tests_properties(consumer.${name} PROPERTIES LABELS consumer TIMEOUT 900 ${ARGN})
endfunction()

orv_add_consumer_check(install FIXTURES_SETUP orv_installed)
orv_add_consumer_check(find_package FIXTURES_REQUIRED orv_installed)
orv_add_consumer_check(pkg_config FIXTURES_REQUIRED orv_installed)
orv_add_consumer_check(build_tree)
orv_add_consumer_check(subdirectory RESOURCE_LOCK orv_library_build)
orv_add_consumer_check(static RESOURCE_LOCK orv_library_build)
orv_add_consumer_check(source_lists)
orv_add_consumer_check(without_gtest)

# One packaging check, run by CTest as
#   cmake -DCHECK=<name> -DSOURCE_DIR=... -DBINARY_DIR=... -DWORK_DIR=... -DGENERATOR=...
#         -DCXX=... -DPKG_CONFIG=... -DLIBDIR=... -DSHARED=ON|OFF -P check.cmake
# BINARY_DIR is the build folder of orv that registered the checks; WORK_DIR is
# scratch space of its own. The checks build the host program in this folder
# (main.cpp, CMakeLists.txt) and run it: it exits non-zero unless every family
# answers correctly through the library it was linked to.
cmake_minimum_required(VERSION 3.20)

set(consumer_src "${SOURCE_DIR}/tests/consumer")
set(installed "${WORK_DIR}/prefix")  # the install check's tree, after it was moved
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL} AND NOT "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}" STREQUAL "")
  set(jobs "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}")
else()
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()

# run(<what> <command>...): runs the command, stops with its output on failure.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${ARGN}\n${out}")
  endif()
endfunction()

# fails(<what> <expected text> <command>...): the command must fail and say so.
function(fails what expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${what} succeeded but should have failed:\n${ARGN}\n${out}")
  endif()
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what} failed without saying \"${expected}\":\n${out}")
  endif()
endfunction()

# cached(<out> <build dir> <variable>): a value from a build folder's cache.
function(cached out dir var)
  file(STRINGS "${dir}/CMakeCache.txt" line REGEX "^${var}:[A-Z]+=")
  string(REGEX REPLACE "^${var}:[A-Z]+=" "" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# cmake_consumer(<name> <expected orv_DIR prefix or "">  <cache args>...): configures,
# builds and runs the host program with CMake in WORK_DIR/<name>.
function(cmake_consumer name expect_dir)
  set(dir "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${dir}")
  run("configuring the ${name} consumer" "${CMAKE_COMMAND}" -S "${consumer_src}" -B "${dir}" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF ${ARGN})
  if(expect_dir)
    # The package found must be the one under test, not one installed elsewhere.
    cached(found "${dir}" orv_DIR)
    file(REAL_PATH "${found}" found)
    file(REAL_PATH "${expect_dir}" expect_dir)
    string(FIND "${found}/" "${expect_dir}/" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "the ${name} consumer found orv in ${found}, not under ${expect_dir}")
    endif()
  endif()
  run("building the ${name} consumer" "${CMAKE_COMMAND}" --build "${dir}" --parallel ${jobs})
  run("running the ${name} consumer" "${dir}/consumer")
endfunction()

# pkg_config_consumer(<name> <prefix> <pkg-config args>...): compiles the host
# program with the flags the installed orv.pc gives, and runs it.
function(pkg_config_consumer name prefix)
  set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
  execute_process(COMMAND "${PKG_CONFIG}" ${ARGN} --cflags --libs orv
    RESULT_VARIABLE rc OUTPUT_VARIABLE flags ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config ${ARGN} --cflags --libs orv failed:\n${err}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(exe "${WORK_DIR}/${name}-consumer")
  run("compiling with pkg-config's flags" "${CXX}" -std=c++17 "${consumer_src}/main.cpp" -o "${exe}" ${flags}
    "-Wl,-rpath,${prefix}/${LIBDIR}")
  run("running the pkg-config consumer" "${exe}")
endfunction()

if(CHECK STREQUAL "install")
  # Install to a prefix that is not the configured one, then move the tree: an
  # installed orv must not remember where it was built or first installed.
  set(staged "${WORK_DIR}/staged")
  file(REMOVE_RECURSE "${staged}" "${installed}")
  run("installing" "${CMAKE_COMMAND}" --install "${BINARY_DIR}" --prefix "${staged}")
  file(RENAME "${staged}" "${installed}")

  set(pc "${installed}/${LIBDIR}/pkgconfig/orv.pc")
  file(READ "${pc}" text)
  cached(configured "${BINARY_DIR}" CMAKE_INSTALL_PREFIX)
  foreach(path IN ITEMS "${staged}" "${configured}")
    string(FIND "${text}" "${path}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${pc} names ${path}:\n${text}")
    endif()
  endforeach()
  file(GLOB_RECURSE cmake_files "${installed}/${LIBDIR}/cmake/orv/*.cmake")
  foreach(file IN LISTS cmake_files)
    file(READ "${file}" text)
    foreach(path IN ITEMS "${staged}" "${BINARY_DIR}" "${SOURCE_DIR}")
      string(FIND "${text}" "${path}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${file} names ${path}")
      endif()
    endforeach()
  endforeach()

  # pkg-config resolves the moved prefix and its headers.
  set(ENV{PKG_CONFIG_PATH} "${installed}/${LIBDIR}/pkgconfig")
  foreach(var IN ITEMS prefix includedir libdir)
    execute_process(COMMAND "${PKG_CONFIG}" --variable=${var} orv OUTPUT_VARIABLE value
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH "${value}" value)
    set(${var} "${value}")
  endforeach()
  file(REAL_PATH "${installed}" real_installed)
  if(NOT prefix STREQUAL real_installed)
    message(FATAL_ERROR "orv.pc's prefix is ${prefix}, the tree is at ${real_installed}")
  endif()
  foreach(file IN ITEMS "${includedir}/orv/orv.h" "${includedir}/orv/orv_export.h")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "orv.pc's includedir has no ${file}")
    endif()
  endforeach()
  if(SHARED AND CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
    # The soname carries the major version only.
    if(NOT EXISTS "${libdir}/liborv.so.1")
      message(FATAL_ERROR "${libdir}/liborv.so.1 missing")
    endif()
    find_program(OBJDUMP objdump)
    if(OBJDUMP)
      execute_process(COMMAND "${OBJDUMP}" -p "${libdir}/liborv.so" OUTPUT_VARIABLE dump)
      if(NOT dump MATCHES "SONAME +liborv\\.so\\.1\n")
        message(FATAL_ERROR "liborv.so's SONAME is not liborv.so.1")
      endif()
    endif()
  endif()

elseif(CHECK STREQUAL "find_package")
  cmake_consumer(find_package "${installed}" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_PREFIX_PATH=${installed}")

elseif(CHECK STREQUAL "pkg_config")
  pkg_config_consumer(pkg-config "${installed}")

elseif(CHECK STREQUAL "build_tree")
  # The build folder itself is a package: orvConfig.cmake beside the export()ed targets.
  cmake_consumer(build_tree "${BINARY_DIR}" -DCMAKE_BUILD_TYPE=Release "-Dorv_DIR=${BINARY_DIR}")

elseif(CHECK STREQUAL "subdirectory")
  # No build type given: orv must leave the host's cache without one.
  cmake_consumer(subdirectory "" -DORV_CONSUME=subdirectory "-DORV_SOURCE_DIR=${SOURCE_DIR}")
  cached(type "${WORK_DIR}/subdirectory" CMAKE_BUILD_TYPE)
  if(NOT type STREQUAL "")
    message(FATAL_ERROR "orv as a subproject set the host's CMAKE_BUILD_TYPE to '${type}'")
  endif()

elseif(CHECK STREQUAL "static")
  set(build "${WORK_DIR}/static-build")
  set(prefix "${WORK_DIR}/static-prefix")
  file(REMOVE_RECURSE "${build}" "${prefix}")
  run("configuring a static orv" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -DORV_BUILD_TESTS=OFF -DORV_BUILD_EXAMPLES=OFF)
  run("building a static orv" "${CMAKE_COMMAND}" --build "${build}" --parallel ${jobs})
  run("installing a static orv" "${CMAKE_COMMAND}" --install "${build}" --prefix "${prefix}")
  if(NOT EXISTS "${prefix}/${LIBDIR}/liborv.a")
    message(FATAL_ERROR "static install has no ${LIBDIR}/liborv.a")
  endif()
  cmake_consumer(static "${prefix}" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_PREFIX_PATH=${prefix}")
  pkg_config_consumer(pkg-config-static "${prefix}" --static)

elseif(CHECK STREQUAL "source_lists")
  # A copy of the tree without one subsystem's source list must not configure.
  set(tree "${WORK_DIR}/source-lists")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${tree}")
  file(COPY "${SOURCE_DIR}/CMakeLists.txt" "${SOURCE_DIR}/cmake" "${SOURCE_DIR}/include" "${SOURCE_DIR}/src"
    DESTINATION "${tree}")
  file(GLOB lists "${tree}/src/*/sources.cmake")
  list(GET lists 0 victim)
  file(REMOVE "${victim}")
  fails("configuring without ${victim}" "sources.cmake is missing" "${CMAKE_COMMAND}" -S "${tree}"
    -B "${tree}/build" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}" -DORV_BUILD_TESTS=OFF
    -DORV_BUILD_EXAMPLES=OFF -DORV_INSTALL=OFF)

elseif(CHECK STREQUAL "without_gtest")
  # Without GoogleTest a plain configure succeeds and says the tests are skipped;
  # asking for the tests makes it an error.
  set(dir "${WORK_DIR}/without-gtest")
  file(REMOVE_RECURSE "${dir}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${dir}" -G "${GENERATOR}"
      "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DORV_BUILD_EXAMPLES=OFF
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring without GoogleTest failed:\n${out}")
  endif()
  string(FIND "${out}" "GoogleTest not found, the test suite is skipped" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "configuring without GoogleTest did not say the tests are skipped:\n${out}")
  endif()
  file(REMOVE_RECURSE "${dir}")
  fails("configuring without GoogleTest with ORV_REQUIRE_TESTS" "GTest" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}"
    -B "${dir}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DORV_REQUIRE_TESTS=ON -DORV_BUILD_EXAMPLES=OFF)

else()
  message(FATAL_ERROR "unknown check '${CHECK}'")
endif()

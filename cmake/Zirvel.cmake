# Helpers shared by the build files.

# Sources of a folder tree, without its tests.
function(zirvel_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  list(FILTER found EXCLUDE REGEX "/tests/")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(zirvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(ZIRVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One test program per folder that has a tests/ subfolder: engine/base/tests -> test_engine_base.
function(zirvel_add_test_programs)
  file(GLOB_RECURSE test_files CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/*/tests/*.cpp ${CMAKE_SOURCE_DIR}/*/*/tests/*.cpp ${CMAKE_SOURCE_DIR}/*/*/*/tests/*.cpp)
  list(FILTER test_files EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/build/")
  # Folders inside a tests/ folder hold helper programs that are built on their own.
  list(FILTER test_files EXCLUDE REGEX "/tests/[^/]+/")
  set(dirs)
  foreach(f ${test_files})
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${d})
    string(REGEX REPLACE "/tests$" "" rel ${rel})
    string(REPLACE "/" "_" name ${rel})
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    add_executable(test_${name} ${srcs})
    target_link_libraries(test_${name} PRIVATE zirvel_testkit GTest::gtest_main)
    zirvel_warnings(test_${name})
    gtest_discover_tests(test_${name}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "ZIRVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endforeach()
endfunction()

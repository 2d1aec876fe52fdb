# Helpers shared by the build files.
#
# Libraries and their include paths
# ---------------------------------
# Every engine module and every game folder is one library (zirvel_library below): static, or
# shared when ZIRVEL_SHARED_LIBS is on (the sanitizer build, whose sixty test programs would
# otherwise each carry the whole game and its sanitizer data, gigabytes per build folder). Code
# includes headers by their path from the checkout ("engine/scene/GameObject.h",
# "resources/ResourceManager.h"), but no library gets the checkout itself as an include
# directory: that would let any file include any header, and a wrong include would compile.
#
# Instead each library's headers are staged at configure time under the build folder:
#
#   build/<preset>/include/<target>/<folder>/<Header>.h    -> link to <folder>/<Header>.h
#   build/<preset>/include/<target>.internal/<folder>/internal -> link to <folder>/internal
#
# The first root is the library's PUBLIC include directory, so a library sees the headers of
# itself and of the libraries it links (its DEPENDS, and theirs), and nothing else: including a
# header of a library that is not linked, above all one higher in the stack, fails with "No such
# file or directory". The second root is PRIVATE: headers in a folder's internal/ subfolder are
# seen by that library's own files and its tests only. Tests reach the helpers of every tests/
# folder through a third root (include/tests/<folder>/tests). Only the top level headers of a
# folder are staged; the staging is redone whenever a folder gains or loses a header (the globs
# are CONFIGURE_DEPENDS). scripts/check-includes checks the same rules, and the fixed order of the
# game's layers, straight from the sources.

set(ZIRVEL_STAGE_DIR ${CMAKE_BINARY_DIR}/include)
file(REMOVE_RECURSE ${ZIRVEL_STAGE_DIR})

function(zirvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(ZIRVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Stages the headers of `folder` for `target` (see above); only the named ones when more
# arguments name header files of the folder.
function(zirvel_stage_headers target folder)
  set(public ${ZIRVEL_STAGE_DIR}/${target})
  if(ARGN)
    list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/${folder}/ OUTPUT_VARIABLE headers)
  else()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  endif()
  file(MAKE_DIRECTORY ${public}/${folder})
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${public}/${folder}/${name} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${public})
  else()
    target_include_directories(${target} PUBLIC ${public})
  endif()
  # A first header in internal/ stages the folder anew.
  file(GLOB internal_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/internal/*.h)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}/internal)
    set(private ${ZIRVEL_STAGE_DIR}/${target}.internal)
    file(MAKE_DIRECTORY ${private}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder}/internal ${private}/${folder}/internal SYMBOLIC)
    target_include_directories(${target} PRIVATE ${private})
  endif()
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}/tests)
    file(MAKE_DIRECTORY ${ZIRVEL_STAGE_DIR}/tests/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder}/tests ${ZIRVEL_STAGE_DIR}/tests/${folder}/tests SYMBOLIC)
  endif()
endfunction()

# The test program of a folder with a tests/ subfolder: engine/base/tests -> test_engine_base.
# It links the folder's library and `links`; folders inside tests/ hold helper programs that are
# built on their own.
function(zirvel_test_program folder library)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT ZIRVEL_BUILD_TESTS OR NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${folder})
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${library} ${ARGN} GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${ZIRVEL_STAGE_DIR}/tests)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}/internal)
    target_include_directories(test_${name} PRIVATE ${ZIRVEL_STAGE_DIR}/${library}.internal)
  endif()
  zirvel_warnings(test_${name})
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "ZIRVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# zirvel_library(<target> FOLDERS <folder>... [DEPENDS <library>...] [PACKAGES <target>...]
#                [TEST_LINKS <target>...] [EXCLUDE <regex>])
# A library (static, or shared with ZIRVEL_SHARED_LIBS) of the sources of its folders (tests/ excluded), linking DEPENDS and PACKAGES
# publicly, with its headers staged; every folder with tests gets its test program, linking the
# library and TEST_LINKS.
function(zirvel_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCLUDE" "FOLDERS;DEPENDS;PACKAGES;TEST_LINKS")
  set(sources)
  foreach(folder ${arg_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
    list(FILTER found EXCLUDE REGEX "/tests/")
    list(APPEND sources ${found})
  endforeach()
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  if(sources)
    if(ZIRVEL_SHARED_LIBS)
      add_library(${target} SHARED ${sources})
    else()
      add_library(${target} STATIC ${sources})
    endif()
    zirvel_warnings(${target})
    set(scope PUBLIC)
  else()
    # A folder of headers only, or one that is not there yet.
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_link_libraries(${target} ${scope} ${arg_DEPENDS} ${arg_PACKAGES})
  foreach(folder ${arg_FOLDERS})
    zirvel_stage_headers(${target} ${folder})
  endforeach()
  foreach(folder ${arg_FOLDERS})
    zirvel_test_program(${folder} ${target} ${arg_TEST_LINKS})
  endforeach()
endfunction()

# zirvel_engine_module(<module> [DEPENDS <module>...] [PACKAGES ...] [TEST_LINKS ...]):
# engine/<module> as zirvel_engine_<module> ("ui/gui" -> zirvel_engine_ui_gui). DEPENDS names
# engine modules by their folder under engine/. Its tests link the engine part of testkit.
function(zirvel_engine_module module)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;PACKAGES;TEST_LINKS")
  string(REPLACE "/" "_" id ${module})
  set(depends)
  foreach(dep ${arg_DEPENDS})
    string(REPLACE "/" "_" dep ${dep})
    list(APPEND depends zirvel_engine_${dep})
  endforeach()
  zirvel_library(zirvel_engine_${id} FOLDERS engine/${module} DEPENDS ${depends} PACKAGES ${arg_PACKAGES}
    TEST_LINKS zirvel_testkit_engine ${arg_TEST_LINKS})
  set_property(GLOBAL APPEND PROPERTY ZIRVEL_ENGINE_MODULES zirvel_engine_${id})
endfunction()

# zirvel_game_library(<folder> [DEPENDS <library>...] [PACKAGES ...] [TEST_LINKS ...]): a game
# folder as zirvel_<folder> ("core/base" -> zirvel_core_base). Its tests link testkit (both parts).
# A folder without sources (or not there yet) is a library that passes its DEPENDS on.
function(zirvel_game_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;PACKAGES;TEST_LINKS")
  string(REPLACE "/" "_" id ${folder})
  zirvel_library(zirvel_${id} FOLDERS ${folder} DEPENDS ${arg_DEPENDS} PACKAGES ${arg_PACKAGES}
    TEST_LINKS zirvel_testkit ${arg_TEST_LINKS})
endfunction()

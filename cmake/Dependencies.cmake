# Libraries from Debian's packages (scripts/deps.txt). Each library of ours links the ones it
# uses by their imported targets; these are ours for the packages that have none:
#   zirvel_pkg_lua      LuaJIT with the native script libraries
#   zirvel_pkg_stb      stb's single-file image readers and writers
#   zirvel_pkg_httplib  cpp-httplib, for the test fixtures' loopback server
#   zirvel_pkg_recast   Recast (navigation mesh building) and Detour (path queries)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Protobuf REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

add_library(zirvel_pkg_stb INTERFACE)
target_include_directories(zirvel_pkg_stb SYSTEM INTERFACE /usr/include/stb)

add_library(zirvel_pkg_httplib INTERFACE)
pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
if(HTTPLIB_FOUND)
  target_link_libraries(zirvel_pkg_httplib INTERFACE PkgConfig::HTTPLIB)
endif()

# Native script libraries from Debian's Lua 5.1 packages, used with LuaJIT's headers; LuaJIT is
# named again after them so their references resolve. Linked statically, except into the shared
# libraries of ZIRVEL_SHARED_LIBS (the archives are not position independent): there their
# shared forms, which resolve the Lua API from the LuaJIT the program loads.
# Each form has its own cache entry, so a build folder switched between the two finds the other.
if(ZIRVEL_SHARED_LIBS)
  set(ZIRVEL_LUA_LIB_KIND so)
else()
  set(ZIRVEL_LUA_LIB_KIND a)
endif()
set(ZIRVEL_LUA_NATIVE_LIBS)
foreach(lib cjson lpeg socket mime)
  set(var ZIRVEL_LUA_${lib}_${ZIRVEL_LUA_LIB_KIND}_LIB)
  find_library(${var} NAMES liblua5.1-${lib}.${ZIRVEL_LUA_LIB_KIND} REQUIRED)
  list(APPEND ZIRVEL_LUA_NATIVE_LIBS ${${var}})
endforeach()
add_library(zirvel_pkg_lua INTERFACE)
target_link_libraries(zirvel_pkg_lua INTERFACE PkgConfig::LUAJIT ${ZIRVEL_LUA_NATIVE_LIBS} PkgConfig::LUAJIT ${CMAKE_DL_LIBS})

# Recast and Detour ship no pkg-config or CMake files.
find_path(ZIRVEL_RECAST_INCLUDE Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(ZIRVEL_RECAST_LIB Recast REQUIRED)
find_library(ZIRVEL_DETOUR_LIB Detour REQUIRED)
# The path corridor lives in DetourCrowd.
find_library(ZIRVEL_DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(zirvel_pkg_recast INTERFACE)
target_include_directories(zirvel_pkg_recast SYSTEM INTERFACE ${ZIRVEL_RECAST_INCLUDE})
target_link_libraries(zirvel_pkg_recast INTERFACE ${ZIRVEL_RECAST_LIB} ${ZIRVEL_DETOUR_CROWD_LIB} ${ZIRVEL_DETOUR_LIB})

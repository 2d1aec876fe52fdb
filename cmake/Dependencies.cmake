# Libraries from Debian's packages (scripts/deps.txt). Targets:
#   zirvel_deps_engine   what the platform layer links
#   zirvel_deps_testkit  what the test fixtures link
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

add_library(zirvel_deps_engine INTERFACE)
target_include_directories(zirvel_deps_engine SYSTEM INTERFACE /usr/include/stb)
target_link_libraries(zirvel_deps_engine INTERFACE
  Threads::Threads OpenSSL::Crypto OpenSSL::SSL nlohmann_json::nlohmann_json
  protobuf::libprotobuf CURL::libcurl PkgConfig::LIBZIP PkgConfig::SNDFILE PkgConfig::LUAJIT ${CMAKE_DL_LIBS})

add_library(zirvel_deps_testkit INTERFACE)
pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
if(HTTPLIB_FOUND)
  target_link_libraries(zirvel_deps_testkit INTERFACE PkgConfig::HTTPLIB)
endif()

# Native script libraries from Debian's Lua 5.1 packages, linked statically and used with
# LuaJIT's headers; LuaJIT is named again after them so their references resolve.
set(ZIRVEL_LUA_NATIVE_LIBS)
foreach(lib cjson lpeg socket mime)
  find_library(ZIRVEL_LUA_${lib}_LIB NAMES liblua5.1-${lib}.a REQUIRED)
  list(APPEND ZIRVEL_LUA_NATIVE_LIBS ${ZIRVEL_LUA_${lib}_LIB})
endforeach()
target_link_libraries(zirvel_deps_engine INTERFACE ${ZIRVEL_LUA_NATIVE_LIBS} PkgConfig::LUAJIT)

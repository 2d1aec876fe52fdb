# Libraries from Debian's packages (scripts/deps.txt). Targets:
#   zirvel_deps_engine   what the platform layer links
#   zirvel_deps_testkit  what the test fixtures link
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

add_library(zirvel_deps_engine INTERFACE)
target_link_libraries(zirvel_deps_engine INTERFACE Threads::Threads)

add_library(zirvel_deps_testkit INTERFACE)

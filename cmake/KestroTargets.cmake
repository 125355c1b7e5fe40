# Warnings are errors for our own code only, never for JUCE's.
add_library(kestro_warnings INTERFACE)
target_compile_options(kestro_warnings INTERFACE
    -Wall -Wextra -Wno-unused-parameter -Wshadow=local -Werror)

# kestro_module(<name>)
# A static library from every .cpp in the current source folder (and its
# subfolders), with src/ on the include path. The engine-side libraries call
# each other in both directions (the manager owns the riffs, the riffs report
# to the manager), so executables link them as one group: kestro_core.
#
# kestro_module(<name> [EXCLUDE_DIRS <subfolders...>]) leaves out the sources of the named
# subfolders (an executable's entry point that lives beside the library's sources).
function(kestro_module name)
    cmake_parse_arguments(ARG "" "" "EXCLUDE_DIRS" ${ARGN})
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    foreach(_dir IN LISTS ARG_EXCLUDE_DIRS)
        list(FILTER _sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/")
    endforeach()
    if(NOT _sources)
        set(_empty "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
        file(WRITE "${_empty}" "// ${name} has no sources yet\n")
        set(_sources "${_empty}")
    endif()
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC kestro_juce Boost::headers PRIVATE kestro_warnings)
endfunction()

# kestro_test(<name> DEPS <libs...> [XVFB])
# One GoogleTest executable from every .cpp in the current tests folder.
function(kestro_test name)
    cmake_parse_arguments(ARG "XVFB" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(NOT _sources)
        return()
    endif()
    add_executable(${name} ${_sources})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} kestro_testsupport GTest::gtest kestro_warnings)
    if(ARG_XVFB)
        add_test(NAME ${name}
                 COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()

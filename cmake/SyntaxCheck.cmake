# Writes a Ninja file that compiles, syntax only, every translation unit of a configured build folder: each
# source alone in a build configured with KES_UNITY_BUILD=OFF, each target as one batch in a build configured
# with CMAKE_UNITY_BUILD_BATCH_SIZE=0. A target of a single source is left out of both: every build compiles it
# alone.
# Run as: cmake -D KES_BUILD_DIR=<build folder> -P cmake/SyntaxCheck.cmake, then ninja -C <build folder>/syntax-check
cmake_minimum_required(VERSION 3.25)
if(NOT KES_BUILD_DIR)
    message(FATAL_ERROR "KES_BUILD_DIR is not set")
endif()
get_filename_component(_build "${KES_BUILD_DIR}" ABSOLUTE)
file(READ "${_build}/compile_commands.json" _json)
string(JSON _count LENGTH "${_json}")
math(EXPR _last "${_count} - 1")

# The sources of each target, by the object folder in their command: a target of one source is one translation
# unit in every build, so the build itself checks it.
set(_out "${_build}/syntax-check")
foreach(_i RANGE ${_last})
    string(JSON _command GET "${_json}" ${_i} command)
    if(_command MATCHES " -o ([^ ]+/CMakeFiles/|CMakeFiles/)([^ /]+)\\.dir/")
        math(EXPR _sources_${CMAKE_MATCH_2} "0${_sources_${CMAKE_MATCH_2}} + 1")
    endif()
endforeach()
set(_edges)
set(_checked 0)
file(REMOVE_RECURSE "${_out}")
file(MAKE_DIRECTORY "${_out}")
foreach(_i RANGE ${_last})
    string(JSON _dir GET "${_json}" ${_i} directory)
    string(JSON _file GET "${_json}" ${_i} file)
    string(JSON _command GET "${_json}" ${_i} command)
    string(FIND "${_file}" "${_build}/" _in_build)
    if(_in_build EQUAL 0)
        if(NOT _file MATCHES "/Unity/unity_[^/]*\\.cxx$")
            # A generated source: no code of ours.
            continue()
        endif()
        file(STRINGS "${_file}" _includes REGEX "^#include ")
        list(LENGTH _includes _n)
        if(_n LESS 2)
            continue()
        endif()
        # The batch is checked without the generated sources it includes (the embedded pictures): no code of
        # ours, and generating them would build the libraries below first.
        set(_kept)
        foreach(_include ${_includes})
            string(FIND "${_include}" "\"${_build}/" _generated)
            if(_generated LESS 0)
                string(APPEND _kept "${_include}\n")
            endif()
        endforeach()
        string(MD5 _name "${_file}")
        set(_copy "${_out}/batch_${_name}.cxx")
        file(WRITE "${_copy}" "${_kept}")
        string(REPLACE "${_file}" "${_copy}" _command "${_command}")
    elseif(_command MATCHES " -o ([^ ]+/CMakeFiles/|CMakeFiles/)([^ /]+)\\.dir/")
        if("${_sources_${CMAKE_MATCH_2}}" EQUAL 1)
            continue()
        endif()
    endif()
    # The compile command without its object: "-o <object> -c <source>" becomes "-fsyntax-only <source>".
    string(REGEX REPLACE " -o [^ ]+" "" _command "${_command}")
    string(REGEX REPLACE " -c " " -fsyntax-only " _command "${_command}")
    string(REPLACE "$" "$$" _command "${_command}")
    string(REPLACE "$" "$$" _dir "${_dir}")
    math(EXPR _checked "${_checked} + 1")
    string(APPEND _edges "build check_${_i}: check\n  dir = ${_dir}\n  cmd = ${_command}\n"
                         "  description = ${_file}\n")
endforeach()

set(_ninja "rule check\n  command = cd $dir && $cmd\n  description = $description\n")
string(APPEND _ninja "${_edges}")
file(WRITE "${_out}/build.ninja" "${_ninja}")
message(STATUS "Syntax check of ${_build}: ${_checked} translation units")

# Runs the layering check (cmake/CheckLayers.cmake) on each small source tree here and compares its verdict:
# each tree but "downward" holds one include that runs upward in a way the check must see.
# Run as: cmake -D KES_SOURCE_DIR=<source folder> -P tests/layering/CheckFixtures.cmake
cmake_minimum_required(VERSION 3.25)

# tree | what the check reports (empty: it passes)
set(_cases
    "downward|"
    "model_includes_app|upward include: app/model/Model.h -> app/Plain.h"
    "angle_brackets|upward include: engine/Search.cpp -> app/KesDoc.h"
    "other_extension|upward include: engine/Tables.inc -> game/Game.h"
    "through_macro|engine/Search.cpp includes through a macro")

set(_failed)
foreach(_case ${_cases})
    string(REPLACE "|" ";" _f "${_case}")
    list(GET _f 0 _tree)
    list(LENGTH _f _n)
    set(_expected "")
    if(_n GREATER 1)
        list(GET _f 1 _expected)
    endif()
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -D "KES_SOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/${_tree}"
                -D "KES_LAYER_EXCEPTIONS=${CMAKE_CURRENT_LIST_DIR}/none.txt"
                -P "${KES_SOURCE_DIR}/cmake/CheckLayers.cmake"
        RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
    if(_expected STREQUAL "")
        if(NOT _result EQUAL 0)
            list(APPEND _failed "${_tree}: the check fails a tree that only includes downward:\n${_output}")
        endif()
    else()
        string(FIND "${_output}" "${_expected}" _at)
        if(_result EQUAL 0 OR _at LESS 0)
            list(APPEND _failed "${_tree}: the check does not report \"${_expected}\":\n${_output}")
        endif()
    endif()
endforeach()
if(_failed)
    list(JOIN _failed "\n" _text)
    message(FATAL_ERROR "${_text}")
endif()
list(LENGTH _cases _count)
message(STATUS "Layering check: ${_count} fixtures as expected")

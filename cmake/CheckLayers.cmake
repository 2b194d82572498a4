# Checks that the production code includes only downward through the layers (see the top-level
# CMakeLists.txt). Run as: cmake -D KES_SOURCE_DIR=<source folder> -P cmake/CheckLayers.cmake
# (-D KES_LAYER_EXCEPTIONS=<file> reads another list of exceptions: the fixtures of tests/layering/ use none).
#
# Fails on an include that runs upward and is not in cmake/LayerExceptions.txt, and on a line of that
# list that no longer happens, so that the list only shrinks as the structure is mended. Fails also on a
# folder of sources that has no layer below, so that a new folder is placed on purpose.
cmake_minimum_required(VERSION 3.25)
if(NOT KES_SOURCE_DIR)
    get_filename_component(KES_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# folder | rank | unit | kind | home
#   rank: a folder includes only folders of a lower rank, or of its own unit (side by side is no tie);
#   kind: core (kescore: standard C++ only, and only core folders), wx (kesui or a program), or mixed;
#   home: the program folder a shared folder still lies in; only that program reaches into it.
set(_layers
    "platform|0|platform|core|"
    "platform/wx|1|platform-wx|wx|"
    "engine|2|engine|core|"
    "game|3|game|core|"
    "draw|3|draw|wx|"
    "database|4|database|core|"
    "viewers|5|viewers|core|"
    "controls|6|controls|wx|"
    "controls/model|6|controls|core|"
    "database/ui|7|database-ui|wx|"
    "viewers/ui|7|viewers-ui|wx|"
    "app|8|kes|mixed|"
    "app/model|8|kes|core|"
    "viewers/lumo|8|lumo|wx|"
    "viewers/yaxo|8|yaxo|wx|")
# Top-level folders that hold no production code.
set(_not_production bench cmake data resources scripts tests tools)

foreach(_entry ${_layers})
    string(REPLACE "|" ";" _f "${_entry}")
    list(GET _f 0 _folder)
    list(GET _f 1 _rank_${_folder})
    list(GET _f 2 _unit_${_folder})
    list(GET _f 3 _kind_${_folder})
    list(LENGTH _f _n)
    set(_home_${_folder} "")
    if(_n GREATER 4)
        list(GET _f 4 _home_${_folder})
    endif()
endforeach()

# The production sources: every top-level folder but the ones above, build folders and hidden ones.
file(GLOB _top RELATIVE "${KES_SOURCE_DIR}" LIST_DIRECTORIES true "${KES_SOURCE_DIR}/*")
set(_files)
foreach(_dir ${_top})
    if(NOT IS_DIRECTORY "${KES_SOURCE_DIR}/${_dir}" OR _dir IN_LIST _not_production
       OR _dir MATCHES "^(\\.|build)" OR EXISTS "${KES_SOURCE_DIR}/${_dir}/CMakeCache.txt")
        continue()
    endif()
    # Every file, whatever its extension: a fragment included by name (".inc", ".ipp", ".cc") counts too.
    file(GLOB_RECURSE _found RELATIVE "${KES_SOURCE_DIR}" "${KES_SOURCE_DIR}/${_dir}/*")
    list(APPEND _files ${_found})
    list(APPEND _project_roots "${_dir}")
endforeach()
list(SORT _files)
# Folders an include in angle brackets can name in the project: the repository root is an include folder, so
# <app/...> reaches app/ as "app/..." does.
file(GLOB _top_dirs RELATIVE "${KES_SOURCE_DIR}" LIST_DIRECTORIES true "${KES_SOURCE_DIR}/*")
foreach(_dir ${_top_dirs})
    if(IS_DIRECTORY "${KES_SOURCE_DIR}/${_dir}")
        list(APPEND _project_roots "${_dir}")
    endif()
endforeach()

set(_errors)
set(_found_ties)
foreach(_file ${_files})
    get_filename_component(_from "${_file}" DIRECTORY)
    if(NOT DEFINED _rank_${_from})
        list(APPEND _errors "folder ${_from}/ (${_file}) has no layer: add it to cmake/CheckLayers.cmake")
        continue()
    endif()
    file(STRINGS "${KES_SOURCE_DIR}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include")
    foreach(_line ${_lines})
        if(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*<wx/")
            if("${_kind_${_from}}" STREQUAL "core")
                list(APPEND _found_ties "${_file} -> <wx/...>")
            endif()
            continue()
        endif()
        if(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
            set(_inc "${CMAKE_MATCH_1}")
        elseif(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
            set(_inc "${CMAKE_MATCH_1}")
            # A system header unless its first folder is one of the project's.
            string(REGEX REPLACE "/.*" "" _root "${_inc}")
            if(NOT _inc MATCHES "/" OR NOT _root IN_LIST _project_roots)
                continue()
            endif()
        elseif(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*([^ \t/]|/[^/*])")
            # Through a macro (or split over lines): what it reaches cannot be read here.
            list(APPEND _errors "${_file} includes through a macro (${_line}): name the header itself")
            continue()
        else()
            continue()
        endif()
        get_filename_component(_to "${_inc}" DIRECTORY)
        if("${_to}" STREQUAL "${_from}")
            continue()
        endif()
        if(NOT DEFINED _rank_${_to})
            list(APPEND _errors "${_file} includes ${_inc}, whose folder has no layer")
            continue()
        endif()
        set(_upward FALSE)
        if(NOT "${_unit_${_to}}" STREQUAL "${_unit_${_from}}" AND NOT "${_rank_${_to}}" LESS "${_rank_${_from}}")
            set(_upward TRUE)
        endif()
        # A core folder (kescore) includes only core folders: app/model none of app/, wx-free headers included.
        if("${_kind_${_from}}" STREQUAL "core" AND NOT "${_kind_${_to}}" STREQUAL "core")
            set(_upward TRUE)
        endif()
        set(_home "${_home_${_to}}")
        if(_home AND NOT "${_from}" STREQUAL "${_home}" AND NOT "${_from}" MATCHES "^${_home}/")
            set(_upward TRUE)
        endif()
        if(_upward)
            list(APPEND _found_ties "${_file} -> ${_inc}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES _found_ties)

# The known exceptions: "file -> included file" a line; # starts a comment.
set(_list_file "${CMAKE_CURRENT_LIST_DIR}/LayerExceptions.txt")
if(DEFINED KES_LAYER_EXCEPTIONS)
    set(_list_file "${KES_LAYER_EXCEPTIONS}")
endif()
set(_known)
if(EXISTS "${_list_file}")
    file(STRINGS "${_list_file}" _list_lines)
    foreach(_line ${_list_lines})
        string(REGEX REPLACE "#.*" "" _line "${_line}")
        string(STRIP "${_line}" _line)
        string(REGEX REPLACE "[ \t]*->[ \t]*" " -> " _line "${_line}")
        if(_line)
            list(APPEND _known "${_line}")
        endif()
    endforeach()
endif()

foreach(_tie ${_found_ties})
    if(NOT _tie IN_LIST _known)
        list(APPEND _errors "upward include: ${_tie}")
    endif()
endforeach()
foreach(_tie ${_known})
    if(NOT _tie IN_LIST _found_ties)
        list(APPEND _errors "no longer upward (remove it from cmake/LayerExceptions.txt): ${_tie}")
    endif()
endforeach()

list(LENGTH _files _nfiles)
list(LENGTH _known _nknown)
if(_errors)
    list(JOIN _errors "\n  " _text)
    message(FATAL_ERROR "Layering check failed:\n  ${_text}")
endif()
message(STATUS "Layering: ${_nfiles} files, ${_nknown} known upward includes, none new")

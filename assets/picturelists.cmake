# The lists of pictures that the build shares with the program and with the
# drawing script (tools/pictures/lists.py reads the same files the same way):
#
#   read_mascot_pictures(<var>)  the mascot pictures' file names without "@2x"
#                                and suffix (Fool01;Fool02_0;...;FoolHit), in
#                                order, from the list GAME_PICTURES in
#                                game/pictures.h
#   read_icon_sizes(<var>)       the desktop icon's sizes in pixels, from
#                                assets/icons/sizes.txt
#
# Both stop with an error at anything they do not understand, so that a picture
# is never left out unnoticed, and make CMake configure again when the file
# changes. parse_picture_list(mascot_pictures|icon_sizes <file> <var>
# <error-var>) reads a given file and hands back the error instead.
#
# The lines are taken one by one with string(FIND) rather than as a CMake list,
# in which a ';' or a '[' in a description would split or join lines.

# The functions keep these policies wherever they are called from, a script
# run with cmake -P included.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _picture_lists_root)

# Takes the first line, without its newline, off the text in <text-var>.
function(_picture_lists_take_line text_var line_var)
    string(FIND "${${text_var}}" "\n" end)
    if(end EQUAL -1)
        set(${line_var} "${${text_var}}" PARENT_SCOPE)
        set(${text_var} "" PARENT_SCOPE)
        return()
    endif()
    string(SUBSTRING "${${text_var}}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${${text_var}}" ${end} -1 rest)
    set(${line_var} "${line}" PARENT_SCOPE)
    set(${text_var} "${rest}" PARENT_SCOPE)
endfunction()

function(parse_picture_list what file out error)
    file(READ "${file}" text)
    set(result "")
    set(message "")
    cmake_language(CALL _picture_lists_parse_${what} "${text}" "${file}" result message)
    set(${out} "${result}" PARENT_SCOPE)
    set(${error} "${message}" PARENT_SCOPE)
endfunction()

function(_picture_lists_parse_mascot_pictures text file out error)
    set(define "#define GAME_PICTURES(STILL, FRAME) \\\n")
    string(FIND "\n${text}" "\n${define}" first)
    string(FIND "\n${text}" "\n${define}" last REVERSE)
    if(first EQUAL -1)
        set(${error} "${file}: no line '#define GAME_PICTURES(STILL, FRAME) \\'" PARENT_SCOPE)
        return()
    endif()
    if(NOT first EQUAL last)
        set(${error} "${file}: GAME_PICTURES is defined twice" PARENT_SCOPE)
        return()
    endif()
    string(LENGTH "${define}" skip)
    math(EXPR first "${first} + ${skip}")
    string(SUBSTRING "${text}" ${first} -1 text)

    set(name "[A-Za-z][A-Za-z0-9_]*")
    set(description "\"[^\"\\\\]+\"")
    set(comma "[ \t]*,[ \t]*")
    set(end "[ \t]*\\)[ \t]*(\\\\?)$")
    set(stems "")
    set(more TRUE)
    while(more)
        string(LENGTH "${text}" left)
        if(left EQUAL 0)
            set(${error} "${file}: GAME_PICTURES ends after a backslash" PARENT_SCOPE)
            return()
        endif()
        _picture_lists_take_line(text line)
        if(line MATCHES "^[ \t]*STILL\\([ \t]*(${name})${comma}${description}${end}")
            set(stem "${CMAKE_MATCH_1}")
            set(continued "${CMAKE_MATCH_2}")
        elseif(line MATCHES
               "^[ \t]*FRAME\\([ \t]*(${name})${comma}(0|[1-9][0-9]*)${comma}${description}${end}")
            set(stem "${CMAKE_MATCH_1}_${CMAKE_MATCH_2}")
            set(continued "${CMAKE_MATCH_3}")
        else()
            set(${error} "${file}: not a row of GAME_PICTURES: ${line}" PARENT_SCOPE)
            return()
        endif()
        if(stem IN_LIST stems)
            set(${error} "${file}: ${stem} is listed twice" PARENT_SCOPE)
            return()
        endif()
        list(APPEND stems "${stem}")
        if(NOT continued)
            set(more FALSE)
        endif()
    endwhile()
    set(${out} "${stems}" PARENT_SCOPE)
endfunction()

function(_picture_lists_parse_icon_sizes text file out error)
    set(sizes "")
    string(LENGTH "${text}" left)
    while(left GREATER 0)
        _picture_lists_take_line(text line)
        string(LENGTH "${text}" left)
        if(line MATCHES "^#" OR line MATCHES "^[ \t]*$")
            continue()
        endif()
        if(NOT line MATCHES "^[ \t]*[1-9][0-9]*([ \t]+[1-9][0-9]*)*[ \t]*$")
            set(${error} "${file}: not a list of sizes: ${line}" PARENT_SCOPE)
            return()
        endif()
        string(REGEX MATCHALL "[0-9]+" numbers "${line}")
        foreach(px IN LISTS numbers)
            if(px IN_LIST sizes)
                set(${error} "${file}: ${px} is listed twice" PARENT_SCOPE)
                return()
            endif()
            list(APPEND sizes ${px})
        endforeach()
    endwhile()
    if(NOT sizes)
        set(${error} "${file}: no size" PARENT_SCOPE)
        return()
    endif()
    set(${out} "${sizes}" PARENT_SCOPE)
endfunction()

# Reads one of the files above, stopping at an error.
function(_picture_lists_read what file out)
    parse_picture_list(${what} "${file}" result error)
    if(error)
        message(FATAL_ERROR "${error}")
    endif()
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    endif()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(read_mascot_pictures out)
    _picture_lists_read(mascot_pictures "${_picture_lists_root}/game/pictures.h" result)
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(read_icon_sizes out)
    _picture_lists_read(icon_sizes "${_picture_lists_root}/assets/icons/sizes.txt" result)
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

cmake_policy(POP)

# Runs the drawing script into an empty folder and checks that it writes
# exactly the committed picture files and no others: byte for byte, except the
# PNG icons, whose bytes change with Pillow's version, as pictures (same_picture.py).
# Arguments: PYTHON, SCRIPT, COMMITTED (the assets folder), OUT (scratch folder),
# SAME_PICTURE (the script that compares two pictures).

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the drawing script failed (${rc})")
endif()

file(GLOB_RECURSE pictures RELATIVE "${COMMITTED}"
    "${COMMITTED}/*.gif" "${COMMITTED}/*.png" "${COMMITTED}/*.svg" "${COMMITTED}/*.ico")

file(GLOB_RECURSE written RELATIVE "${OUT}" "${OUT}/*")
list(SORT written)
list(SORT pictures)
if(NOT written STREQUAL pictures)
    message(FATAL_ERROR "the script wrote [${written}], expected [${pictures}]")
endif()

set(differ "")
foreach(f IN LISTS pictures)
    if(f MATCHES "\\.png$")
        execute_process(COMMAND "${PYTHON}" "${SAME_PICTURE}" "${COMMITTED}/${f}" "${OUT}/${f}"
            RESULT_VARIABLE same)
    else()
        execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${COMMITTED}/${f}" "${OUT}/${f}"
            RESULT_VARIABLE same)
    endif()
    if(NOT same EQUAL 0)
        list(APPEND differ "${f}")
    endif()
endforeach()
if(differ)
    message(FATAL_ERROR "regenerated pictures differ from the committed ones: ${differ}\n"
        "run /usr/bin/python3 tools/make_pictures.py and commit the result")
endif()
list(LENGTH pictures count)
message(STATUS "all ${count} pictures regenerate identically (the PNG files as pictures)")

# Prints what assets/picturelists.cmake reads from a file, for
# test_picture_lists.py: "-- read: A;B;C" or "-- error: MESSAGE".
#   cmake -DPICTURE_LISTS=... -DWHAT=mascot_pictures|icon_sizes -DFILE=... -P print_picture_list.cmake

include("${PICTURE_LISTS}")
parse_picture_list(${WHAT} "${FILE}" result error)
if(error)
    message(STATUS "error: ${error}")
else()
    message(STATUS "read: ${result}")
endif()

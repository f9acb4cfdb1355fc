# Run by cpack after it has written the .deb (CPACK_POST_BUILD_SCRIPTS).
#
# CPack gives the three members of the ar archive (debian-binary, control.tar.*,
# data.tar.*) the modes of its scratch files, and so the umask of whoever runs
# it. dpkg-deb writes 100644 for every member; so do we, in place: each member
# header is 60 bytes of text (name 16, date 12, owner 6, group 6, mode 8,
# size 10, "`\n"), the first after the 8-byte "!<arch>\n", each member's data
# padded to an even length.

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE "${deb}" total)
    file(READ "${deb}" magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${deb} is not an ar archive")
    endif()
    set(offset 8)
    while(offset LESS total)
        file(READ "${deb}" header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 58 2 trailer)
        string(SUBSTRING "${header}" 48 10 size)
        string(STRIP "${size}" size)
        if(NOT trailer STREQUAL "`\n" OR NOT size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${deb}: no ar member header at byte ${offset}")
        endif()
        math(EXPR mode_at "${offset} + 40")
        execute_process(
            COMMAND printf "%-8s" 100644
            COMMAND dd "of=${deb}" bs=1 seek=${mode_at} conv=notrunc status=none
            COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
    endwhile()
endforeach()

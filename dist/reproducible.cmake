# What makes two builds of one commit give the same package, byte for byte:
#
#   SOURCE_DATE_EPOCH   the time every time stamp of the build takes: the
#                       caller's SOURCE_DATE_EPOCH if set, else the date of the
#                       newest entry of dist/changelog (as dpkg-buildpackage
#                       does with debian/changelog), else the commit's time.
#   debian_build_flags  the compiler and linker flags Debian builds its
#                       packages with, all hardening on.

set(release_changelog ${PROJECT_SOURCE_DIR}/dist/changelog)
# A new release date must reach the build without a manual reconfigure.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${release_changelog})

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    set(epoch_origin "the environment")
else()
    set(SOURCE_DATE_EPOCH "")
    find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
    if(DPKG_PARSECHANGELOG)
        execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${release_changelog} -S Timestamp
            OUTPUT_VARIABLE SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET)
        set(epoch_origin "dist/changelog")
    endif()
    if(NOT SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        find_package(Git QUIET)
        if(GIT_FOUND)
            execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
            set(epoch_origin "the commit")
        endif()
    endif()
endif()
if(NOT SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(WARNING "No release date found (SOURCE_DATE_EPOCH, dpkg-parsechangelog on "
        "dist/changelog, git): the package will carry the build's own times.")
    set(SOURCE_DATE_EPOCH "")
else()
    message(STATUS "SOURCE_DATE_EPOCH ${SOURCE_DATE_EPOCH}, from ${epoch_origin}")
endif()

# Directories that the install makes are asked for as 0755 rather than 0777, so
# a umask that gives the group write access (002) does not reach them; mkdir
# still narrows this by a stricter umask, which the package undoes for its own
# (staging-modes.cmake).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# Sets <cpp>, <cxx> and <ld> to CPPFLAGS, CXXFLAGS and LDFLAGS as
# dpkg-buildflags gives them with all hardening on. Where dpkg-buildflags is
# missing, the same set as Debian 12's. Both leave out the map of the source
# folder's name (-ffile-prefix-map), which a name with a space would split:
# the caller gives it as an option of its own.
function(debian_build_flags cpp cxx ld)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        # The caller's own maintainer options come after ours and so win.
        set(options "hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}")
        foreach(pair cpp:CPPFLAGS cxx:CXXFLAGS ld:LDFLAGS)
            string(REPLACE ":" ";" pair ${pair})
            list(GET pair 0 out)
            list(GET pair 1 flag)
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env
                    DEB_BUILD_MAINT_OPTIONS=${options}
                    DEB_BUILD_PATH=${PROJECT_SOURCE_DIR}
                    ${DPKG_BUILDFLAGS} --get ${flag}
                OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE rc)
            if(NOT rc EQUAL 0)
                message(FATAL_ERROR "dpkg-buildflags --get ${flag} failed (${rc})")
            endif()
            string(REPLACE "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "" value "${value}")
            string(REGEX REPLACE "  +" " " value "${value}")
            string(STRIP "${value}" value)
            set(${${out}} "${value}" PARENT_SCOPE)
        endforeach()
    else()
        set(${cpp} "-Wdate-time -D_FORTIFY_SOURCE=2" PARENT_SCOPE)
        set(${cxx} "-g -O2 -fstack-protector-strong -Wformat -Werror=format-security" PARENT_SCOPE)
        set(${ld} "-Wl,-z,relro -Wl,-z,now" PARENT_SCOPE)
    endif()
endfunction()

# cmake -DSOURCE=<file> -DDEST=<file> -P copy_if_missing.cmake
# Puts a default file in place only when none is there: the one there may be the user's.
if(NOT SOURCE OR NOT DEST)
    message(FATAL_ERROR "copy_if_missing: SOURCE and DEST are required")
endif()
if(NOT EXISTS "${DEST}")
    get_filename_component(_dir "${DEST}" DIRECTORY)
    file(MAKE_DIRECTORY "${_dir}")
    file(COPY_FILE "${SOURCE}" "${DEST}")
    message(STATUS "Default file: ${DEST}")
endif()

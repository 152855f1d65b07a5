# Files the programs read from their own directory (build/bin): pictures and icons
# rendered from the SVG sources, SVG pictures shipped as they are, default settings
# files and the graphs program's help file.

add_subdirectory(${PROJECT_SOURCE_DIR}/tools/render_pictures ${CMAKE_BINARY_DIR}/tools/render_pictures)

set(_shipped_pictures ${PROJECT_SOURCE_DIR}/resources/pictures)
set(_shipped_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set(_shipped_outputs)

# Re-rendered whenever its SVG source or the tool changes.
macro(_ship_rendered svg out width height)
    add_custom_command(
        OUTPUT ${_shipped_bin}/${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_shipped_bin}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:render_pictures> ${ARGN} ${svg} ${_shipped_bin}/${out} ${width} ${height}
        DEPENDS ${svg} render_pictures
        COMMENT "Rendering ${out}"
        VERBATIM)
    list(APPEND _shipped_outputs ${_shipped_bin}/${out})
endmacro()

_ship_rendered(${_shipped_pictures}/cover.svg cover.bmp 640 480)
_ship_rendered(${_shipped_pictures}/Binder32.svg Binder32.bmp 600 60)
foreach(_icon IN ITEMS Dir Dir_r Link Copy Paste)
    _ship_rendered(${_shipped_pictures}/${_icon}.svg ${_icon}.ico 32 32)
endforeach()

# Hazard symbols: "<stem>c.ico" when set, "<stem>b.ico" (the same drawing greyed) when not.
foreach(_pair IN ITEMS explosive:iex oxidising:iox highly_flammable:ihf extremely_flammable:iet
                       irritant:iir toxic:ito very_toxic:ivt corrosive:ico harmful:iha environment:ien)
    string(REPLACE ":" ";" _pair ${_pair})
    list(GET _pair 0 _symbol)
    list(GET _pair 1 _stem)
    _ship_rendered(${_shipped_pictures}/hazard/${_symbol}.svg ${_stem}c.ico 32 32)
    _ship_rendered(${_shipped_pictures}/hazard/${_symbol}.svg ${_stem}b.ico 32 32 --greyed)
endforeach()

# Qt cannot read the metafiles the pictures once were; these are loaded as SVG.
foreach(_svg IN ITEMS aldmere.svg binder_v.svg compass.svg corvane.svg)
    add_custom_command(
        OUTPUT ${_shipped_bin}/${_svg}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_shipped_pictures}/${_svg} ${_shipped_bin}/${_svg}
        DEPENDS ${_shipped_pictures}/${_svg}
        VERBATIM)
    list(APPEND _shipped_outputs ${_shipped_bin}/${_svg})
endforeach()

add_custom_target(shipped_pictures ALL DEPENDS ${_shipped_outputs})

# Settings files are the user's once they exist, so a build only adds missing ones.
set(_shipped_copy_commands)
macro(_ship_if_missing source name)
    list(APPEND _shipped_copy_commands
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DDEST=${_shipped_bin}/${name}
                 -P ${PROJECT_SOURCE_DIR}/tools/copy_if_missing.cmake)
endmacro()
foreach(_name IN ITEMS aldmere.dat Version.dat Titles.dat auto.dat)
    _ship_if_missing(${PROJECT_SOURCE_DIR}/resources/config/${_name} ${_name})
endforeach()
# The graphs program reads its help from its own directory.
_ship_if_missing(${PROJECT_SOURCE_DIR}/resources/help/corvane.hlp Corvane.hlp)
add_custom_target(shipped_settings ALL ${_shipped_copy_commands} VERBATIM)

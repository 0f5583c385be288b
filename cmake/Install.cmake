# Installs the game where the games rules of the file system hierarchy put it, relative to the
# installation prefix (/usr for the Debian package, /usr/local by default): the program and its
# launcher under games/, the shipped texts under share/games/elephant, the manual pages in section 6,
# the desktop entry, its icon and the AppStream metadata. The program itself is installed by the
# top-level install(TARGETS ...) rule into the same games folder.
set(ElephantGamesDir games)
set(ElephantDataDir share/games/elephant)
set(ElephantManDir share/man/man6)

configure_file(${PROJECT_SOURCE_DIR}/docs/elephant-play.sh.in ${PROJECT_BINARY_DIR}/elephant-play
               @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/elephant-play DESTINATION ${ElephantGamesDir})
install(FILES ${PROJECT_SOURCE_DIR}/elephant.led DESTINATION ${ElephantDataDir})

# The manual pages carry the project's version and release date in their headers.
foreach(page elephant.6 elephant-play.6)
    configure_file(${PROJECT_SOURCE_DIR}/docs/${page}.in ${PROJECT_BINARY_DIR}/docs/${page} @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/docs/${page} DESTINATION ${ElephantManDir})
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/docs/elephant.desktop DESTINATION share/applications)
configure_file(${PROJECT_SOURCE_DIR}/docs/elephant.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/docs/${ElephantAppStreamId}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/docs/${ElephantAppStreamId}.metainfo.xml
        DESTINATION share/metainfo)

# The icon goes into the hicolor theme's folder of its own size, read from the PNG's header (the
# width and height, big-endian, at bytes 16 to 23), so that a redrawn icon of another size needs no
# edit here.
set(ElephantIcon ${PROJECT_SOURCE_DIR}/docs/elephant.png)
if(EXISTS ${ElephantIcon})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ElephantIcon})
    file(READ ${ElephantIcon} ElephantIconHeader OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${ElephantIconHeader} 0 8 ElephantIconWidth)
    string(SUBSTRING ${ElephantIconHeader} 8 8 ElephantIconHeight)
    math(EXPR ElephantIconWidth "0x${ElephantIconWidth}")
    math(EXPR ElephantIconHeight "0x${ElephantIconHeight}")
    install(FILES ${ElephantIcon}
            DESTINATION share/icons/hicolor/${ElephantIconWidth}x${ElephantIconHeight}/apps)
endif()

# Installs the game where the games rules of the file system hierarchy put it, relative to the
# installation prefix (/usr for the Debian package, /usr/local by default): the program and its
# launcher under games/, the shipped texts under share/games/elephant, the manual pages in section 6,
# the desktop entry, its icons and the AppStream metadata, and the player's README and the NEWS
# under share/doc/elephant. The program itself is installed by the top-level install(TARGETS ...)
# rule into the same games folder.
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

# The icon in the hicolor theme's usual sizes, each drawn afresh by the project's tool at that size,
# so that none is a scaled copy of another, and drawn whenever the program is built, so that an
# install after `--target elephant` finds them; the 16-pixel one is the whole picture reduced. Without the
# tool (no libpng) the committed 64-pixel icon goes into the folder of its size, read from the
# PNG's header (the width and height, big-endian, at bytes 16 to 23).
if(TARGET elephant_icon)
    set(ElephantIconSizes 16 32 48 64 128 256)
    set(ElephantIcons)
    foreach(size IN LISTS ElephantIconSizes)
        set(icon ${PROJECT_BINARY_DIR}/icons/${size}x${size}/elephant.png)
        add_custom_command(OUTPUT ${icon}
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
                           COMMAND elephant_icon ${size} ${icon}
                           DEPENDS elephant_icon
                           COMMENT "Drawing the ${size}x${size} icon" VERBATIM)
        list(APPEND ElephantIcons ${icon})
        install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(elephant_icons DEPENDS ${ElephantIcons})
    add_dependencies(elephant elephant_icons)
else()
    set(ElephantIcon ${PROJECT_SOURCE_DIR}/docs/elephant.png)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ElephantIcon})
    file(READ ${ElephantIcon} ElephantIconHeader OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${ElephantIconHeader} 0 8 ElephantIconWidth)
    string(SUBSTRING ${ElephantIconHeader} 8 8 ElephantIconHeight)
    math(EXPR ElephantIconWidth "0x${ElephantIconWidth}")
    math(EXPR ElephantIconHeight "0x${ElephantIconHeight}")
    install(FILES ${ElephantIcon}
            DESTINATION share/icons/hicolor/${ElephantIconWidth}x${ElephantIconHeight}/apps)
endif()

# A player's short README and the release notes, where Debian's documentation lies.
install(FILES ${PROJECT_SOURCE_DIR}/docs/README.player DESTINATION share/doc/elephant RENAME README)
install(FILES ${PROJECT_SOURCE_DIR}/NEWS DESTINATION share/doc/elephant)

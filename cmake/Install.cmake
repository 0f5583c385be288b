# Installs the game as a terminal game: the program and its launcher under games/, the texts that
# the program reads from its working directory under share/games/elephant, and the manual page in
# section 6. The program itself is installed by the top-level install(TARGETS ...) rule into the
# same games folder.
set(ElephantGamesDir games)
set(ElephantDataDir share/games/elephant)
set(ElephantManDir share/man/man6)

configure_file(${PROJECT_SOURCE_DIR}/docs/elephant-play.sh.in ${PROJECT_BINARY_DIR}/elephant-play
               @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/elephant-play DESTINATION ${ElephantGamesDir})
install(FILES ${PROJECT_SOURCE_DIR}/elephant.led DESTINATION ${ElephantDataDir})
install(FILES ${PROJECT_SOURCE_DIR}/docs/elephant.6 DESTINATION ${ElephantManDir})

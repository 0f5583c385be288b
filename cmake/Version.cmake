# The version, set once in the top-level project(), and the date of the release, written into the
# build tree for the program (ElephantVersion.h, through the elephant_version target), the manual
# pages and the AppStream metadata. debian/changelog carries the same version; a test checks that.
set(ElephantReleaseDate 2026-12-20)
# The name of the AppStream component, and so of its metadata file.
set(ElephantAppStreamId org.example.elephant)
set(ElephantGeneratedDir ${PROJECT_BINARY_DIR}/generated)

configure_file(${PROJECT_SOURCE_DIR}/cmake/ElephantVersion.h.in
               ${ElephantGeneratedDir}/ElephantVersion.h @ONLY)
add_library(elephant_version INTERFACE)
target_include_directories(elephant_version INTERFACE ${ElephantGeneratedDir})

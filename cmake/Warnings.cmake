# The production code's warnings: the console and its hosts (console/), the game, the program
# (main.cpp) and the project's tools take a stricter set than -Wall -Wextra, every warning an error
# under ELEPHANT_WERROR (test.sh and scripts/web-build.sh turn it on, and so CI). The tests, the
# benchmarks and the fuzz targets keep -Wall -Wextra alone. Included at the end of the top-level
# list, once every target exists.
set(ElephantStrictWarnings
    -Wshadow -Wconversion -Wpedantic -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
# Clang's -Wconversion takes in -Wsign-conversion, which GCC's leaves out for C++: the page's build
# (emscripten) checks what the native one does.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    list(APPEND ElephantStrictWarnings -Wno-sign-conversion)
endif()
if(ELEPHANT_WERROR)
    list(APPEND ElephantStrictWarnings -Werror)
endif()

# Gives the strict set to each compiled target defined in `dir`, and with `recurse` in the folders
# below it, so that a library added there later takes it too.
function(elephant_strict_warnings dir recurse)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            target_compile_options(${target} PRIVATE ${ElephantStrictWarnings})
        endif()
    endforeach()
    if(recurse)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        foreach(subdir IN LISTS subdirs)
            elephant_strict_warnings(${subdir} ON)
        endforeach()
    endif()
endfunction()

# The top folder holds the game's library and the program; tests/, bench/ and fuzz/ are left out.
elephant_strict_warnings(${PROJECT_SOURCE_DIR} OFF)
elephant_strict_warnings(${PROJECT_SOURCE_DIR}/console ON)
if(NOT EMSCRIPTEN)
    elephant_strict_warnings(${PROJECT_SOURCE_DIR}/tools ON)
endif()

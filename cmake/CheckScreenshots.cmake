# Draws the README's pictures afresh and compares them, pixel by pixel, with the committed ones, so
# that docs/title.png and docs/round.png (4:3) and docs/title-square.png and docs/round-square.png
# (square pixels) follow the game, the shipped texts, the font and the
# rasterizer. Run with cmake -P and
#   -DShotTool=<elephant_screenshots>  -DTexts=<elephant.led>  -DDocs=<the docs folder>
#   -DScratch=<a folder for the fresh pictures>  -DCompareTool=<png_same_pixels>
file(MAKE_DIRECTORY ${Scratch})
execute_process(COMMAND ${ShotTool} ${Texts} ${Scratch}/title.png ${Scratch}/round.png
                        ${Scratch}/title-square.png ${Scratch}/round-square.png
                RESULT_VARIABLE DrawResult)
if(NOT DrawResult EQUAL 0)
    message(FATAL_ERROR "elephant_screenshots failed: ${DrawResult}")
endif()
foreach(picture title.png round.png title-square.png round-square.png)
    execute_process(COMMAND ${CompareTool} ${Scratch}/${picture} ${Docs}/${picture}
                    RESULT_VARIABLE CompareResult)
    if(NOT CompareResult EQUAL 0)
        message(FATAL_ERROR "${Docs}/${picture} is not what elephant_screenshots draws now: run "
                            "elephant_screenshots elephant.led docs/title.png docs/round.png "
                            "docs/title-square.png docs/round-square.png "
                            "from the repository's root and commit the result")
    endif()
endforeach()

# Draws the icon afresh and compares it, pixel by pixel, with the committed one, so that
# docs/elephant.png follows the font and the rasterizer. Run with cmake -P and
#   -DIconTool=<elephant_icon>  -DSize=<pixels>  -DCommitted=<the committed PNG>  -DFresh=<scratch PNG>
#   -DCompareTool=<png_same_pixels>
execute_process(COMMAND ${IconTool} ${Size} ${Fresh} RESULT_VARIABLE DrawResult)
if(NOT DrawResult EQUAL 0)
    message(FATAL_ERROR "elephant_icon failed: ${DrawResult}")
endif()
execute_process(COMMAND ${CompareTool} ${Fresh} ${Committed} RESULT_VARIABLE CompareResult)
if(NOT CompareResult EQUAL 0)
    message(FATAL_ERROR "${Committed} is not what elephant_icon ${Size} draws now: "
                        "run elephant_icon ${Size} ${Committed} and commit the result")
endif()

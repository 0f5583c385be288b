# Turns the PC's 8x16 console font (PSF 1, gzip-compressed) into a C++ source holding its 256
# glyphs, so that the program reads no font file at run time. Run with cmake -P and
#   -DFontFile=<the .psf.gz>  -DGzip=<gzip>  -DPsfFile=<where the plain .psf goes>
#   -DOutput=<the generated .cpp>
# The plain .psf is kept for the tests, which read the font's own bitmap and Unicode table.
set(PsfMagic "3604")
set(GlyphCount 256)
set(GlyphHeight 16)
set(HeaderBytes 4)

execute_process(COMMAND ${Gzip} -dc ${FontFile} OUTPUT_FILE ${PsfFile} RESULT_VARIABLE GzipResult)
if(NOT GzipResult EQUAL 0)
    message(FATAL_ERROR "Cannot decompress the console font ${FontFile}: ${GzipResult}")
endif()

file(READ ${PsfFile} Psf HEX)
string(LENGTH "${Psf}" PsfHexLength)
math(EXPR NeededHexLength "(${HeaderBytes} + ${GlyphCount} * ${GlyphHeight}) * 2")
if(PsfHexLength LESS NeededHexLength)
    message(FATAL_ERROR "The console font ${FontFile} is too short for ${GlyphCount} glyphs")
endif()
string(SUBSTRING "${Psf}" 0 4 Magic)
string(SUBSTRING "${Psf}" 6 2 CharSize)
if(NOT Magic STREQUAL PsfMagic)
    message(FATAL_ERROR "The console font ${FontFile} is no PSF 1 font (magic ${Magic})")
endif()
math(EXPR CharSizeValue "0x${CharSize}")
if(NOT CharSizeValue EQUAL GlyphHeight)
    message(FATAL_ERROR "The console font ${FontFile} has ${CharSizeValue}-line glyphs, not ${GlyphHeight}")
endif()

set(Body "")
math(EXPR LastGlyph "${GlyphCount} - 1")
foreach(code RANGE ${LastGlyph})
    math(EXPR At "(${HeaderBytes} + ${code} * ${GlyphHeight}) * 2")
    math(EXPR HexLength "${GlyphHeight} * 2")
    string(SUBSTRING "${Psf}" ${At} ${HexLength} GlyphHex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " GlyphRows "${GlyphHex}")
    string(STRIP "${GlyphRows}" GlyphRows)
    math(EXPR CodeHex "${code}" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND Body "    {{${GlyphRows}}},  // ${CodeHex}\n")
endforeach()

set(Source "// Generated from ${FontFile} at build time; do not edit.
#include \"console/raster/TextFont.h\"

namespace TextFont {
namespace {
constexpr std::array<Glyph, GlyphCount> Glyphs = {{
${Body}}};
}  // namespace

const Glyph& glyph(std::uint8_t code) { return Glyphs[code]; }
}  // namespace TextFont
")
# Written only when it changed, so that a rebuild recompiles nothing it need not.
set(Previous "")
if(EXISTS ${Output})
    file(READ ${Output} Previous)
endif()
if(NOT Previous STREQUAL Source)
    file(WRITE ${Output} "${Source}")
endif()

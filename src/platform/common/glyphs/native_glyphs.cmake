# SPDX-License-Identifier: MIT
# The text screen's glyphs for a cross build (the browser's, Windows'), made by the desktop build's
# glyph maker (SNV_NATIVE_BUILD) from the same console font, as the target snv_text_glyphs.
find_file(SNV_CONSOLE_FONT default8x16.psf.gz PATHS /usr/share/consolefonts NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(SNV_TEXT_GLYPHS ${CMAKE_BINARY_DIR}/generated/text_glyphs.cpp)
add_custom_command(
  OUTPUT ${SNV_TEXT_GLYPHS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${SNV_NATIVE_BUILD}/src/platform/snv_make_text_glyphs ${SNV_CONSOLE_FONT} ${SNV_TEXT_GLYPHS}
  DEPENDS ${SNV_NATIVE_BUILD}/src/platform/snv_make_text_glyphs ${SNV_CONSOLE_FONT}
  COMMENT "Making the text screen's glyphs")
add_custom_target(snv_text_glyphs DEPENDS ${SNV_TEXT_GLYPHS})

# Font: the game's typeface is Lato (SIL Open Font License), copied at build time from the Debian
# package fonts-lato into generated/fonts/ together with its licence.

set(FONT_SOURCE_DIR "/usr/share/fonts/truetype/lato")
set(FONT_OUTPUT_DIR "${TAVVIK_GENERATED_DIR}/fonts")
set(FONT_FILES Lato-Regular.ttf Lato-Bold.ttf Lato-Black.ttf)

set(font_outputs "")
foreach(font ${FONT_FILES})
  if(NOT EXISTS "${FONT_SOURCE_DIR}/${font}")
    message(FATAL_ERROR "${FONT_SOURCE_DIR}/${font} not found: install fonts-lato (scripts/install-deps.sh)")
  endif()
  add_custom_command(OUTPUT "${FONT_OUTPUT_DIR}/${font}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${FONT_OUTPUT_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy "${FONT_SOURCE_DIR}/${font}" "${FONT_OUTPUT_DIR}/${font}"
    DEPENDS "${FONT_SOURCE_DIR}/${font}"
    COMMENT "Copying font ${font}"
    VERBATIM)
  list(APPEND font_outputs "${FONT_OUTPUT_DIR}/${font}")
endforeach()

# The licence travels with the font files.
set(FONT_LICENCE "/usr/share/doc/fonts-lato/copyright")
if(EXISTS "${FONT_LICENCE}")
  add_custom_command(OUTPUT "${FONT_OUTPUT_DIR}/Lato-LICENSE.txt"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${FONT_OUTPUT_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy "${FONT_LICENCE}" "${FONT_OUTPUT_DIR}/Lato-LICENSE.txt"
    DEPENDS "${FONT_LICENCE}"
    COMMENT "Copying the font licence"
    VERBATIM)
  list(APPEND font_outputs "${FONT_OUTPUT_DIR}/Lato-LICENSE.txt")
endif()

add_custom_target(content_font DEPENDS ${font_outputs})
add_dependencies(content content_font)

# Art: every SVG under content/art/sprites/ becomes generated/art/<name>.png, and the bird skins
# (content/art/skins.json over the one bird drawing) become bird_sprite_NN_* and particle_bird_NN.
# One build step per sprite, so Ninja rasterises in parallel and only what changed.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(TAVVIK_RSVG_CONVERT rsvg-convert)
if(NOT TAVVIK_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install librsvg2-bin (scripts/install-deps.sh)")
endif()

set(ART_SOURCE_DIR "${CMAKE_SOURCE_DIR}/content/art")
set(ART_TOOLS_DIR "${CMAKE_SOURCE_DIR}/tools/art")
set(ART_OUTPUT_DIR "${TAVVIK_GENERATED_DIR}/art")
set(ART_SKIN_SVG_DIR "${CMAKE_BINARY_DIR}/art-skins")
set(ART_RASTERISE "${ART_TOOLS_DIR}/rasterise.sh")
file(MAKE_DIRECTORY "${ART_OUTPUT_DIR}" "${ART_SKIN_SVG_DIR}")

set(art_outputs "")
set(art_names "")

# Adds the build step that turns one drawing into generated/art/<name>.png.
function(tavvik_art_sprite name svg)
  set(png "${ART_OUTPUT_DIR}/${name}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E env "RSVG_CONVERT=${TAVVIK_RSVG_CONVERT}"
            bash "${ART_RASTERISE}" "${svg}" "${png}"
    DEPENDS "${svg}" "${ART_RASTERISE}"
    COMMENT "Drawing sprite ${name}"
    VERBATIM)
  set(art_outputs ${art_outputs} "${png}" PARENT_SCOPE)
endfunction()

# --- hand-drawn sprites ---------------------------------------------------------------------
file(GLOB_RECURSE art_svgs CONFIGURE_DEPENDS "${ART_SOURCE_DIR}/sprites/*.svg")
list(SORT art_svgs)
foreach(svg ${art_svgs})
  get_filename_component(name "${svg}" NAME_WE)
  if(name IN_LIST art_names)
    message(FATAL_ERROR "content/art: two drawings are named ${name}; sprite names must be unique")
  endif()
  list(APPEND art_names "${name}")
  tavvik_art_sprite("${name}" "${svg}")
  # A sidecar next to the drawing carries pixels per unit, pivot or 9-slice border.
  get_filename_component(dir "${svg}" DIRECTORY)
  if(EXISTS "${dir}/${name}.json")
    add_custom_command(OUTPUT "${ART_OUTPUT_DIR}/${name}.json"
      COMMAND ${CMAKE_COMMAND} -E copy "${dir}/${name}.json" "${ART_OUTPUT_DIR}/${name}.json"
      DEPENDS "${dir}/${name}.json"
      COMMENT "Sprite settings ${name}"
      VERBATIM)
    list(APPEND art_outputs "${ART_OUTPUT_DIR}/${name}.json")
  endif()
endforeach()

# --- bird skins -----------------------------------------------------------------------------
set(ART_SKINS "${ART_SOURCE_DIR}/skins.json")
set(ART_BIRD "${ART_SOURCE_DIR}/bird/bird.svg")
set(ART_GEN_SKINS "${ART_TOOLS_DIR}/gen_skins.py")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${ART_SKINS}" "${ART_BIRD}" "${ART_GEN_SKINS}")
set(gen_skins ${Python3_EXECUTABLE} "${ART_GEN_SKINS}" --skins "${ART_SKINS}" --bird "${ART_BIRD}")

execute_process(COMMAND ${gen_skins} --list
  OUTPUT_VARIABLE skin_sprites ERROR_VARIABLE skin_error RESULT_VARIABLE skin_result)
if(NOT skin_result EQUAL 0)
  message(FATAL_ERROR "Bird skins: ${skin_error}")
endif()
execute_process(COMMAND ${gen_skins} --list-sidecars
  OUTPUT_VARIABLE skin_sidecars RESULT_VARIABLE skin_result)
string(REPLACE "\n" ";" skin_sprites "${skin_sprites}")
string(REPLACE "\n" ";" skin_sidecars "${skin_sidecars}")
list(FILTER skin_sprites EXCLUDE REGEX "^$")
list(FILTER skin_sidecars EXCLUDE REGEX "^$")

set(skin_svgs "")
foreach(name ${skin_sprites})
  if(name IN_LIST art_names)
    message(FATAL_ERROR "content/art: the drawing ${name} clashes with a bird skin sprite")
  endif()
  list(APPEND skin_svgs "${ART_SKIN_SVG_DIR}/${name}.svg")
endforeach()
set(skin_jsons "")
foreach(name ${skin_sidecars})
  list(APPEND skin_jsons "${ART_OUTPUT_DIR}/${name}.json")
endforeach()

# The generator rewrites only drawings whose text changed; as byproducts, Ninja re-checks their
# times, so changing one palette re-rasterises only that skin.
add_custom_command(OUTPUT "${ART_SKIN_SVG_DIR}/skins.stamp"
  BYPRODUCTS ${skin_svgs} ${skin_jsons}
  COMMAND ${gen_skins} --svg-dir "${ART_SKIN_SVG_DIR}" --art-dir "${ART_OUTPUT_DIR}"
          --stamp "${ART_SKIN_SVG_DIR}/skins.stamp"
  DEPENDS "${ART_SKINS}" "${ART_BIRD}" "${ART_GEN_SKINS}"
  COMMENT "Making the bird skin drawings"
  VERBATIM)
list(APPEND art_outputs "${ART_SKIN_SVG_DIR}/skins.stamp" ${skin_jsons})
foreach(name ${skin_sprites})
  tavvik_art_sprite("${name}" "${ART_SKIN_SVG_DIR}/${name}.svg")
endforeach()

add_custom_target(content_art DEPENDS ${art_outputs})
add_dependencies(content content_art)

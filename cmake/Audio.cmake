# Sounds and music: tools/sfxgen synthesises one WAV per recipe of content/audio/sounds/ into
# generated/audio/, named after the recipe. A sound is made again only when its recipe (or the
# tool) changed.
add_executable(sfxgen ${CMAKE_SOURCE_DIR}/tools/sfxgen/sfxgen.cpp)
target_link_libraries(sfxgen PRIVATE nlohmann_json::nlohmann_json)

file(GLOB TAVVIK_SOUND_RECIPES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/audio/sounds/*.json)
set(TAVVIK_AUDIO_DIR ${TAVVIK_GENERATED_DIR}/audio)
set(TAVVIK_SOUND_FILES)
foreach(recipe ${TAVVIK_SOUND_RECIPES})
  get_filename_component(sound ${recipe} NAME_WLE)
  set(wav ${TAVVIK_AUDIO_DIR}/${sound}.wav)
  add_custom_command(OUTPUT ${wav}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVVIK_AUDIO_DIR}
    COMMAND sfxgen ${recipe} ${wav}
    DEPENDS ${recipe} sfxgen
    COMMENT "Synthesising sound ${sound}"
    VERBATIM)
  list(APPEND TAVVIK_SOUND_FILES ${wav})
endforeach()
add_custom_target(audio_content DEPENDS ${TAVVIK_SOUND_FILES})
add_dependencies(content audio_content)

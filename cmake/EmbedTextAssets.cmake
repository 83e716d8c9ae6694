# velmora_embed_text_assets(<target> NAMESPACE <ns> FUNCTION <name> BASE <dir> FILES <files...>)
#
# Embeds text files into <target> as text assets: a generated source defines
# `void <ns>::<name>()`, which registers each file with platform::Assets under
# its path below BASE without the extension ("Styles/Hud.uss" -> "Styles/Hud").
# Files ending in .uss register as style sheets, the rest as text assets. The
# source is generated again whenever a file changes.
set(VELMORA_EMBED_TEXT_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedTextAssetsScript.cmake")

function(velmora_embed_text_assets target)
  cmake_parse_arguments(EMBED "" "NAMESPACE;FUNCTION;BASE" "FILES" ${ARGN})
  if(NOT EMBED_FUNCTION OR NOT EMBED_BASE OR NOT EMBED_FILES)
    message(FATAL_ERROR "velmora_embed_text_assets needs FUNCTION, BASE and FILES")
  endif()
  set(files "")
  foreach(file IN LISTS EMBED_FILES)
    get_filename_component(absolute "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND files "${absolute}")
  endforeach()
  get_filename_component(base "${EMBED_BASE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE ";" "|" joined "${files}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_${EMBED_FUNCTION}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" "-DOUT=${out}" "-DNAMESPACE=${EMBED_NAMESPACE}"
            "-DFUNCTION=${EMBED_FUNCTION}" "-DBASE=${base}" "-DFILES=${joined}"
            -P "${VELMORA_EMBED_TEXT_SCRIPT}"
    DEPENDS ${files} "${VELMORA_EMBED_TEXT_SCRIPT}"
    COMMENT "Embedding text assets for ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()

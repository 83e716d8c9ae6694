# Run by velmora_embed_text_assets: writes OUT from FILES ('|'-separated).
string(REPLACE "|" ";" files "${FILES}")
set(arrays "")
set(calls "")
set(index 0)
foreach(file IN LISTS files)
  file(RELATIVE_PATH relative "${BASE}" "${file}")
  get_filename_component(folder "${relative}" DIRECTORY)
  get_filename_component(stem "${relative}" NAME_WLE)
  get_filename_component(extension "${relative}" LAST_EXT)
  if(folder)
    set(name "${folder}/${stem}")
  else()
    set(name "${stem}")
  endif()
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char Text${index}[] = {${bytes}0};\n")
  if(extension STREQUAL ".uss")
    set(call "RegisterStyleSheet")
  else()
    set(call "RegisterText")
  endif()
  string(APPEND calls
    "  platform::Assets::${call}(\"${name}\", std::string(reinterpret_cast<const char*>(Text${index}), ${size}));\n")
  math(EXPR index "${index} + 1")
endforeach()
if(NAMESPACE)
  set(open "namespace ${NAMESPACE} {\n")
  set(close "}  // namespace ${NAMESPACE}\n")
else()
  set(open "")
  set(close "")
endif()
set(content "// Generated from text files by EmbedTextAssets.cmake; do not edit.
#include <string>

#include \"platform/assets/Assets.h\"

namespace {
${arrays}}  // namespace

${open}void ${FUNCTION}();
void ${FUNCTION}() {
${calls}}
${close}")
# Rewritten only when it changes, so an unchanged text compiles nothing.
set(previous "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" previous)
endif()
if(NOT previous STREQUAL content)
  file(WRITE "${OUT}" "${content}")
endif()

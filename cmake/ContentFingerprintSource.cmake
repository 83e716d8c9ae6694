# cmake -DIN=<fingerprint file or empty> -DOUT=<source> -P ContentFingerprintSource.cmake
#
# Writes the source of services::OwnContentFingerprint(), which answers the
# trimmed text of IN (empty without IN). OUT is rewritten only on a change.
set(text "")
if(IN)
  file(READ "${IN}" text)
  string(STRIP "${text}" text)
endif()
if(NOT text MATCHES "^[A-Za-z0-9._:+-]*$")
  message(FATAL_ERROR "the content fingerprint holds characters a fingerprint cannot")
endif()
set(source "// Made by the build from the content fingerprint.\n#include \"services/archive/Archive.h\"\nnamespace services {\nstd::string OwnContentFingerprint() { return \"${text}\"; }\n}  // namespace services\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL source)
  file(WRITE "${OUT}" "${source}")
endif()

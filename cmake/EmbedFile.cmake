# Turns a file into a C++ source that defines it as a std::string_view.
# cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=ns::symbol -DHEADER=declaring/header.h -P EmbedFile.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR bytes "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${NAME}")
set(ns "${CMAKE_MATCH_1}")
set(symbol "${CMAKE_MATCH_2}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n#include \"${HEADER}\"\n\n"
  "namespace {\nconst char kBytes[${bytes}] = {${body}};\n}\n\n"
  "namespace ${ns} {\nconst std::string_view ${symbol}(kBytes, sizeof kBytes);\n}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

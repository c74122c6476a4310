# cmake -DDIR=<folder> -DOUT=<file.cpp> -P embed.cmake
# Writes every *.png of DIR as a byte array, with a table sorted by file name and the lookup.
file(GLOB files RELATIVE ${DIR} ${DIR}/*.png)
list(SORT files)
set(body "// Made by resources/embed.cmake from the files of resources/; do not edit.\n")
string(APPEND body "#include \"platform/basic/resources.h\"\n\n#include <algorithm>\n\nnamespace {\n\n")
set(table "")
string(REPEAT "[0-9a-f]" 64 line)
set(n 0)
foreach(f IN LISTS files)
  if(NOT f MATCHES "^[A-Za-z0-9_.-]+$")
    message(FATAL_ERROR "resources/${f}: a name of letters, digits, '_', '-' and '.' only")
  endif()
  file(READ ${DIR}/${f} hex HEX)
  string(LENGTH "${hex}" len)
  math(EXPR size "${len} / 2")
  # 32 bytes a line
  string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(APPEND body "const unsigned char r${n}[${size}] = {\n${hex}};\n")
  string(APPEND table "    {\"${f}\", r${n}, ${size}},\n")
  math(EXPR n "${n} + 1")
endforeach()
string(APPEND body "
struct Entry {
    std::string_view name;
    const unsigned char* data;
    size_t size;
};

const Entry kTable[] = {
${table}    {{}, nullptr, 0},  // keeps the table valid when the folder is empty
};
constexpr size_t kCount = ${n};

}  // namespace

namespace basic {

std::span<const uint8_t> ResourceBytes(std::string_view name) {
    const Entry* end = kTable + kCount;
    const Entry* e = std::lower_bound(kTable, end, name, [](const Entry& a, std::string_view b) { return a.name < b; });
    if (e == end || e->name != name) return {};
    return {e->data, e->size};
}

std::vector<std::string_view> ResourceNames() {
    std::vector<std::string_view> names;
    for (size_t i = 0; i < kCount; ++i) names.push_back(kTable[i].name);
    return names;
}

}  // namespace basic
")
file(WRITE ${OUT} "${body}")

# Writes OUTPUT, a C++ source holding the bytes of INPUT (a compiled .res)
# and registering them with the Win32 layer before main runs.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}"
"// Generated from a compiled resource file; do not edit.\n"
"#include <stddef.h>\n"
"extern \"C\" void w32_register_resources(const unsigned char *data, size_t size);\n"
"alignas(4) static const unsigned char ${SYMBOL}_data[${size}] = {\n${bytes}\n};\n"
"namespace {\n"
"struct Registrar { Registrar() { w32_register_resources(${SYMBOL}_data, ${size}); } };\n"
"Registrar registrar;\n"
"}\n")

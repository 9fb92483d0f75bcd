// Texts from outside (file names, arguments, file contents) as a terminal or a JSON reader
// can show them whole.
#pragma once

#include <string>
#include <string_view>

namespace q7 {

// A byte as text that any terminal shows as it is: "\r", "\n", "\t", "\\", "\x00", "\xE9";
// printable ASCII stays itself.
std::string EchappeOctet(unsigned char octet);

// A text that may hold any bytes, such as a file name: valid UTF-8 stays as it is, a byte
// that is not part of valid UTF-8, a control character (C0, DEL, C1) and the line and
// paragraph separators U+2028 and U+2029 are escaped byte by byte as EchappeOctet does, and
// a backslash is doubled, so that two texts never give the same result. The result is
// always valid UTF-8.
std::string Lisible(std::string_view texte);

} // namespace q7

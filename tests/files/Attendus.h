// Files the tool must write right after start-up, byte for byte.
#pragma once

#include <string>

inline const std::string ImageDefaut = ":0400000078EF3FF066\r\n"
                                       ":107c00004523B7CE0A000021100806040201002116\r\n"
                                       ":107c10001008060402010021100806040201640095\r\n"
                                       ":107c20006400052D000086939DA7B3A1CDE0F7DE8B\r\n"
                                       ":107c3000BC00000000000000000000000000000088\r\n"
                                       ":00000001FF\r\n";

// The four data records, as echoed on standard output.
inline const std::string EchoDefaut = ImageDefaut.substr(21, 4 * 45);

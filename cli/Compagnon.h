// The companion as a function: the program's arguments in, its exit status out, its output
// on the standard streams. The program (cli/main.cpp) and the page (web/Web.cpp) call it.
#pragma once

namespace q7 {

int Compagnon(int argc, char** argv);

} // namespace q7

// configq7-cli: the companion's commands in a process of their own.
#include <clocale>

#include "cli/Compagnon.h"

int main(int argc, char** argv) {
    // The messages' language only: numbers are read and written the same in every locale.
    std::setlocale(LC_MESSAGES, "");
    return q7::Compagnon(argc, argv);
}

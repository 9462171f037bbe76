// korvane-export: the records of korvane's data files as CSV or JSON Lines.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "export/command_line.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::current_path(ec);
    return korvexport::run(args, std::cout, std::cerr, ec ? std::filesystem::path(".") : dir);
}

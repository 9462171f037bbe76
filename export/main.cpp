// korvane-export: the records of korvane's data files as CSV or JSON Lines.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "export/command_line.h"

int main(int argc, char** argv) {
    // Whatever goes wrong ends with a message and status 1, never an uncaught exception.
    try {
        std::ios::sync_with_stdio(false);
        const std::vector<std::string> args(argv + 1, argv + argc);
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::current_path(ec);
        return korvexport::run(args, std::cout, std::cerr, ec ? std::filesystem::path(".") : dir);
    } catch (const std::bad_alloc&) {
        std::fputs("korvane-export: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane-export: %s\n", e.what());
    } catch (...) {
        std::fputs("korvane-export: failed\n", stderr);
    }
    return 1;
}
